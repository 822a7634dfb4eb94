#pragma once
// searchstock: the stock search control. Two host grids side by side, the
// demand lines on the left and the stock lines of the clicked demand line on
// the right, under the host toolbar. The control owns no data: the left list
// is loaded through SetLeftDom, the right one by the form through
// VouchListRight; clicks, edits and toolbar commands reach the form as the
// searchstockEvents.

#include "hostapi/toolbar.h"
#include "hostapi/vouch_list.h"
#include "pickgrid/searchstock_events.h"
#include "platform/xml/dom.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace hostapi {
class VelaLogin;
}

namespace pickgrid {

class searchstock : public QWidget, private hostapi::KoToolbarEvents {
 public:
  explicit searchstock(QWidget* parent = nullptr);
  ~searchstock() override;

  void setEvents(searchstockEvents* events) { events_ = events; }  // not owned; nullptr: none

  int Mode = 0;          // the last answer of the column-setting dialog
  QVariant oInvVOCache;  // kept for the form

  // With a login: the login fields are copied and InitData is raised.
  void Init(const hostapi::VelaLogin* login = nullptr);
  // The tlbLM button becomes a drop-down of the left and right column sets.
  void InintCaption();

  // An xml::DomDocument or a db::Recordset* in the QVariant loads the left
  // grid; anything else changes nothing.
  void SetLeftDom(const QVariant& oDom);
  xml::DomDocument GetLeftDom(bool bSelect) const { return left_->GetListDom(bSelect); }
  xml::DomDocument GetRightDom(bool bSelect) const { return right_->GetListDom(bSelect); }

  QString LeftColSetXml, RightColSetXml;  // stored for the form

  // The column is sIndex as a whole number; a text that is not one throws
  // std::invalid_argument.
  QString LeftTextMatrix(int Row, const QVariant& sIndex) const;
  QString RightTextMatrix(int Row, const QVariant& sIndex) const;
  void setLeftTextMatrix(int Row, const QVariant& sIndex, const QVariant& value);
  void setRightTextMatrix(int Row, const QVariant& sIndex, const QVariant& value);

  hostapi::VouchList& VouchListLeft() const { return *left_; }
  hostapi::VouchList& VouchListRight() const { return *right_; }
  hostapi::KoToolbar& KoToolbar() const { return *toolbar_; }
  const hostapi::ButtonStrip& strip() const { return strip_; }

  QString cAccName, cUserId, cUserName, KoDbName;  // copied from the login
  QWidget* SplitterV() const { return splitterV_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class LeftEvents;
  class RightEvents;

  void OnCommand(int enumType, const QString& buttonId, const QString& menuId) override;
  searchstockEvents& host() { return events_ ? *events_ : noListener_; }

  searchstockEvents* events_ = nullptr;
  searchstockEvents noListener_;
  hostapi::KoToolbar* toolbar_ = nullptr;  // child widgets
  hostapi::VouchList* left_ = nullptr;
  hostapi::VouchList* right_ = nullptr;
  std::unique_ptr<LeftEvents> leftEvents_;
  std::unique_ptr<RightEvents> rightEvents_;
  hostapi::ButtonStrip strip_;
  hostapi::ImageList imageList_;  // the toolbar's pictures
  QWidget* splitterV_ = nullptr;
  bool dragging_ = false;
  const hostapi::VelaLogin* login_ = nullptr;
  QVariant kept_;
};

}  // namespace pickgrid
