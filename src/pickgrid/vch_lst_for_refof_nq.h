#pragma once
// VchLstForRefofNq: one list of the refer grid control. It wraps the host's
// voucher-list grid and adds the row-selection rule (chosen rows must agree
// with the first chosen row), select-all and unselect-all that respect the rule
// and leave sum rows alone, and the shift-click range. The grid's
// notifications are passed on as the wrapper's own events to one listener
// (the refer grid control, which turns them into its head, body and result
// events).

#include "hostapi/vouch_list.h"
#include "pickgrid/selection_rule.h"

#include <QString>
#include <QVariant>
#include <QWidget>

class QCheckBox;

namespace pickgrid {

// The wrapper's events, one to one with the grid's notifications; arguments by
// reference carry the listener's answer back to the grid.
class VchLstForRefofNqEvents {
 public:
  virtual ~VchLstForRefofNqEvents() = default;
  virtual void ListBrowUser(QVariant& /*RetValue*/, int& /*Row*/, int& /*col*/) {}
  virtual void ListCellValueChanged(int /*Row*/, int /*col*/, QVariant& /*NewValue*/, QVariant& /*oldValue*/,
                                    bool& /*KeepFocus*/) {}
  virtual void ListClick() {}
  virtual void ListDblClick() {}
  virtual void ListDragDrop(QVariant& /*Source*/, double& /*X*/, double& /*Y*/) {}
  virtual void ListDragOver(QVariant& /*Source*/, double& /*X*/, double& /*Y*/, int& /*State*/) {}
  virtual void ListFillList(int /*R*/, int /*C*/, QVariant& /*pCom*/) {}
  virtual void ListGotFocus() {}
  virtual void ListKeyDown(int /*KeyCode*/, int /*Shift*/) {}
  virtual void ListKeyPress(int /*KeyAscii*/) {}
  virtual void ListKeyUp(int /*KeyCode*/, int /*Shift*/) {}
  virtual void ListLostFocus() {}
  virtual void ListMouseDown(int /*Button*/, int /*Shift*/, double /*X*/, double /*Y*/) {}
  virtual void ListMouseUp(int /*Button*/, int /*Shift*/, double /*X*/, double /*Y*/) {}
  virtual void ListPrintSettingChanged(const QVariant& /*varLocalSettings*/, const QVariant& /*varModuleSettings*/) {}
  virtual void ListResize() {}
  virtual void ListScroll() {}
  virtual void ListSelectClick(bool /*Selected*/) {}
  virtual void ListValidate(bool& /*Cancel*/) {}
  virtual void ListAfterSort(int /*col*/, bool /*bAsc*/) {}
  virtual void ListBeforeSort(int /*col*/, bool /*bAsc*/) {}
  virtual void ListShiftSelect(int /*lFromRow*/, int /*lToRow*/, QVariant& /*other*/) {}
  virtual void ListSumStyle(bool /*Selected*/) {}
  virtual void BatchModfiy(QString& /*sItemXML*/) {}
  virtual void ListIsAllowBatchModify(bool& /*bCanModify*/, int /*Row*/, const QString& /*colkey*/) {}
  virtual void ListBatchModifyBrowUser(QVariant& /*RetValue*/, const QString& /*colkey*/) {}
  virtual void ListSelectAll(bool /*Selected*/, bool& /*IsOverWrite*/) {}
};

class VchLstForRefofNq : public QWidget, private hostapi::VouchListEvents {
 public:
  explicit VchLstForRefofNq(QWidget* parent = nullptr);
  ~VchLstForRefofNq() override;

  void setEvents(VchLstForRefofNqEvents* events) { events_ = events; }  // not owned; nullptr: none

  QString LocalID = QStringLiteral("zh-CN");  // language of the wrapper's texts

  // Writing any value hides the sum-style box.
  void setIsShowSum(bool show);
  void SelectAll();
  void UnSelectAll();
  bool IsSelSum() const { return false; }
  QString Rule() const { return rule_.rule(); }
  void setRule(const QString& text) { rule_.setRule(text); }
  const SelectionRule& selectionRule() const { return rule_; }
  QCheckBox* KoSumStyle() const { return chkSumStyle_; }
  hostapi::VouchList& VouchList() const { return *grid_; }

  int anchorRow() const { return anchorRow_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Grid;  // the grid as the selection rule sees it

  // The grid's notifications.
  void Click() override;
  void DblClick() override;
  void MouseDown(int button, int shift, int x, int y) override;
  void MouseUp(int button, int shift, int x, int y) override;
  void KeyDown(int& keyCode, int shift) override;
  void KeyPress(int& keyAscii) override;
  void KeyUp(int& keyCode, int shift) override;
  void Scroll() override;
  void Resize() override;
  void GotFocus() override;
  void LostFocus() override;
  void DragDrop(QObject*& source, int x, int y) override;
  void Validate(bool& cancel) override;
  void SelectClick(bool selected) override;
  void CellValueChanged(int row, int col, QString& newValue, QString& oldValue, bool& keepFocus) override;
  void Browse(QString& retValue, int& row, int& col) override;
  void FillList(int row, int col, QStringList& choices) override;
  void PrintSettingsChanged(const QString& local, const QString& module) override;
  void BeforeSort(int col, bool ascending) override;
  void AfterSort(int col, bool ascending) override;
  void BatchModify(QString& itemXml) override;
  void AllowBatchModify(bool& canModify, int row, const QString& colKey) override;
  void BatchModifyBrowse(QString& retValue, const QString& colKey) override;
  void SelectAll(bool selected, bool& isOverWrite) override;

  void showRuleMessage(const QString& text) const;

  hostapi::VouchList* grid_ = nullptr;  // a child widget, deleted with this one
  QCheckBox* chkSumStyle_ = nullptr;
  VchLstForRefofNqEvents* events_ = nullptr;
  SelectionRule rule_;
  int anchorRow_ = 0;
  int clickedRow_ = 0;  // the row and first cell of the last plain click
  QString clickedMark_;
};

}  // namespace pickgrid
