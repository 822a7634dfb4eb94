#pragma once
// The reservation workbench "整单预留": the host toolbar, the condition
// strip, five list grids in three bands with the step bar and the due-date
// strip between them. It reaches the data source, the login and the column
// sets only through the session; what differs by order kind comes from its
// profile.
//
// Every event handler and command runs through guard(): an error is shown
// to the clerk and the window stays as the failing step left it, open and
// usable.

#include "earmarklot/frm_stock_reserv.h"
#include "earmarklot/workbench_profile.h"
#include "hostapi/toolbar.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QCheckBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace db { class Connection; }
namespace hostapi { class VouchList; class ColumnSetService; }

namespace earmarklot {

class ReservationDataSource;

class StockReservForm final : public frmStockReserv, private hostapi::KoToolbarEvents {
 public:
  // Without a profile the load takes the one of the data source's order type.
  explicit StockReservForm(std::optional<WorkbenchProfile> profile = std::nullopt);
  ~StockReservForm() override;

  // frmStockReserv
  bool IsRelease() const override;
  void Showform() override;
  void InitData() override;
  void ZOrder() override;
  int WindowState() const override;
  void setWindowState(int state) override;
  void Unload() override;

  // Runs the load now if it has not run (the first use of a control or the
  // first show runs it).
  void ensureLoaded();
  bool isLoaded() const { return loaded_; }

  // The window and its controls by the names the design gives them.
  QWidget* window() const;
  QWidget* control(const QString& name) const;
  hostapi::VouchList& grid(const QString& name) const;
  hostapi::KoToolbar& hostToolbar() const { return *CTBCtrl1_; }
  // The workbench's own button strip behind the host toolbar.
  const hostapi::ButtonStrip& Toolbar1() const { return toolbar1_; }
  const WorkbenchProfile& profile() const { return profile_; }
  QString caption() const;
  QString helpFile() const { return helpFile_; }
  int helpContextId() const { return helpContext_; }
  long midHeight() const { return m_lMidHeight; }
  bool showBottom() const { return m_bShowBottom; }
  QString activeList() const { return m_sActiveList; }

  // Applies the account's number formats to a grid's columns; errors per
  // column are passed over.
  void SetGridFormats(hostapi::VouchList& list);

  // Runs an event handler or command: any error is shown as its text.
  void guard(const std::function<void()>& handler);

  // Toolbar1's click: the dispatcher of every command (button keys in any
  // case).
  void ButtonClick(const QString& key);

  // -- public: order heads and lines, ticks, toolbar commands

  // -- public: reservation steps, grid edits, save
  // The step buttons: 1 single level, 2 lowest level, 3 all levels in
  // reserve mode; 4 and 5 release. A run not refused keeps its code in the
  // session's g_iLastStep.
  void AllStepButton_Click();
  void SigleStepButton_Click();
  void EndStepButton_Click();
  // The level box has been left: a negative level is refused and cleared.
  void BomStep_EntryEnded();
  // Cell edits of the three work grids: a refused edit puts the old value
  // into newValue.
  void ListMid_CellValueChanged(int row, int col, QString& newValue, const QString& oldValue);
  void ListbottomLeft_CellValueChanged(int row, int col, QString& newValue, const QString& oldValue);
  void Listbottomright_CellValueChanged(int row, int col, QString& newValue, const QString& oldValue);
  // Row changes: the locks of the new current row; the stock grid's also
  // shows that stock row's allocation rows.
  void ListMid_RowChanged();
  void ListbottomLeft_RowChanged();
  void Listbottomright_RowChanged();
  // A click on one of the five grids (by its name): it becomes the grid the
  // toolbar's grid commands act on; a click on an order line also moves the
  // order heads to the line's order.
  void GridClicked(const QString& gridName);
  // "tlbok": the save as a host task; "tlbbatchpos": automatic allocation.
  void SaveReservation();
  void AutoAllocate();
  // The save's task id by sub-system, order kind, mode and run.
  static QString SaveFunctionId(const QString& subId, const QString& orderType, bool reserve, bool forProductionOrders);

  // -- public: band layout and mode switch

 private:
  void OnCommand(int enumType, const QString& buttonId, const QString& menuId) override;

  void buildWindow();
  void buildToolbar();
  void Form_Load();
  void Form_Unload();
  void EnableStepControls(bool enabled);
  void LoadCaptions();
  void LoadDefineDigits(db::Connection& conn);
  void refreshHostToolbar();
  // Places the pictures and grids in the window; the band-layout model
  // takes its place.
  void placeControls();
  void showHelp();
  void resetColumns(hostapi::VouchList& list, hostapi::ColumnSetService& set);
  std::shared_ptr<hostapi::ColumnSetService> newColumnSet(const QString& key);
  void applyWindowState(int state);

  // -- private: order heads and lines, ticks, toolbar commands

  // -- private: reservation steps, grid edits, save
  struct StepRows;  // the rows last read for the three work grids
  bool ReservationStepRunner(long iStep, int iLevel);
  bool runStep(long iStep, int iLevel);
  QString warehouseCondition() const;
  bool hasDemandRows() const;
  void wireStepsAndEdits();
  StepRows& stepRows();
  std::shared_ptr<StepRows> stepRows_;
  QString m_sErr;

  // -- private: band layout and mode switch


  class Window;
  friend class Window;

  std::optional<WorkbenchProfile> givenProfile_;
  WorkbenchProfile profile_;
  QDialog* window_ = nullptr;  // a Window
  hostapi::KoToolbar* CTBCtrl1_ = nullptr;
  hostapi::ButtonStrip toolbar1_;
  bool toolbar1Visible_ = true;
  std::map<QString, QWidget*> controls_;  // by lower-case name
  std::map<QString, hostapi::VouchList*> grids_;

  // What the load opened, released by the unload (not whatever the module's
  // globals hold by then).
  struct Opened {
    std::shared_ptr<ReservationDataSource> source;
    QString handedOverTable;
    bool forProductionOrders = false;
  } opened_;

  bool loaded_ = false;
  bool loading_ = false;
  bool unloaded_ = false;
  QString helpFile_;
  int helpContext_ = 0;
  std::optional<std::map<QString, QString>> m_dicDefineDigits;

  bool m_bFirstLayout = true;
  long m_lLastWidth = 0;
  long m_lLastHeight = 0;
  QString m_sActiveList;
  long m_lMidHeight = 0;
  bool m_bShowBottom = false;
  bool m_bNlReverting = false;
  bool m_bSkipModeClick = false;
  bool m_bMOEntry = false;
};


}  // namespace earmarklot
