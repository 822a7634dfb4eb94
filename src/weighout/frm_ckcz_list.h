#pragma once
// The weighing desk's window: caption bar, the input band (parcel count,
// batch weighing, the weight, the waybill scanner), the toolbar and the
// weighing list. Everything it decides is the desk's (weigh_desk.h).

#include "weighout/session.h"
#include "weighout/weigh_desk.h"

#include "hostapi/form_controls.h"
#include "hostapi/scan_control.h"
#include "hostapi/toolbar.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace hostapi {
class VouchList;
class ColumnSetService;
}  // namespace hostapi

namespace weighout {

class FrmCKCZList : public QWidget,
                    private hostapi::ScanControlEvents,
                    private hostapi::CommonToolbarEvents,
                    private hostapi::RefEditEvents {
  Q_OBJECT

 public:
  // The desk of `session`, its entry's.
  explicit FrmCKCZList(std::shared_ptr<Session> session, QWidget* parent = nullptr);
  ~FrmCKCZList() override;

  // The form's load: options, list, toolbar, audit timer.
  void load();

  WeighDesk& desk() { return desk_; }
  // The clerk's actions, as the controls raise them.
  void scanWaybill(const QString& code);
  void setParcelCountText(const QString& text);
  void setBatchWeighing(bool ticked);
  void setTypedWeight(const QString& weight);
  void RunToolbarCommand(const QString& key);
  void SetToolbarEnable();
  hostapi::KoToolbar* toolbar() const { return toolbar_; }
  hostapi::VouchList* list() const { return list_; }
  // The hidden strip the toolbar shows, bound under the column set's key.
  const hostapi::CommonToolbar& toolbarStrip() const { return strip_; }
  // F1: the desk's page of the help book in the clerk's language.
  void ShowDeskHelp();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CodeScanned(const QString& code, const QString& source, QString& scanType, QVariant& spare1, QVariant& spare2,
                   QVariant& spare3, short& result, QString& message, QString& progress) override;
  void ButtonClick(const hostapi::ToolButton& button) override;
  void ButtonMenuClick(const hostapi::ToolButton& button, const hostapi::ButtonMenu& menu) override;
  void EntryEnded() override;
  void showDesk();
  void QueryList();
  void ArrangeControls();
  Session& session() const { return *session_; }
  const modsvc::ComponentContext& context() const { return session_->context; }

  std::shared_ptr<Session> session_;
  WeighDesk desk_;
  QLabel* caption_ = nullptr;
  QWidget* band_ = nullptr;
  QLineEdit* parcels_ = nullptr;
  QCheckBox* batch_ = nullptr;
  hostapi::RefEdit* weight_ = nullptr;
  hostapi::ScanControl* scanner_ = nullptr;
  hostapi::KoToolbar* toolbar_ = nullptr;
  hostapi::CommonToolbar strip_;
  hostapi::VouchList* list_ = nullptr;
  std::shared_ptr<hostapi::ColumnSetService> columns_;
  bool restoring_ = false;
};

}  // namespace weighout
