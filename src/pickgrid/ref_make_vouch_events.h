#pragma once
// The events of the refer-and-make grid control RefMakeVouchOfNq, as a
// listener interface that the hosting form implements. Arguments passed by
// reference carry the host's answer back to the control (a replacement value,
// a refusal, an error text). Every member has an empty default, so a host
// overrides only the events it handles; the comment before each group gives
// the dispatch ids the events keep.
//
// Types: a Variant is a QVariant (objects such as a dragged control or a
// toolbar button travel inside it), Integer and Long are int, Single is
// double, a DOM document travels as a QVariant holding an xml::DomDocument.

#include <QString>
#include <QVariant>

namespace pickgrid {

// The three lists of the control.
enum class ListKind { Head, Body, Result };

class RefMakeVouchOfNqEvents {
 public:
  virtual ~RefMakeVouchOfNqEvents() = default;

  // 1 to 10 and 108: toolbar, filter header and batch-modify events.
  virtual void btnLmClick(int /*i*/) {}
  virtual void CheckValueChangeBefore(int /*intIndex*/, const QString& /*strName*/, const QString& /*strCaption*/,
                                      const QString& /*strProgID*/, bool& /*bCancel*/) {}
  virtual void CkckChange() {}
  virtual void btnQueryClick() {}
  virtual void CkrqLostFocus() {}
  virtual void GetBodyListClickedRow(int /*Row*/) {}
  virtual void onBodyUnSelected(int /*Row*/, QString& /*sErr*/) {}
  virtual void BatchModify(QString& /*sItemXML*/) {}
  virtual void IsAllowBatchModify(bool& /*bCanModify*/, int /*Row*/, const QString& /*colkey*/) {}
  // The batch-modify dialog's reference button for column `colkey`: the
  // chosen value goes into RetValue, no line is written.
  virtual void BatchModifyBrowUser(QVariant& /*RetValue*/, const QString& /*colkey*/) {}
  virtual void SelectAll(bool /*IsHead*/, bool /*Selected*/, bool& /*IsOverWrite*/) {}
  virtual void onHeadUnSelected(int /*Row*/, QString& /*sErr*/) {}

  // 11 to 13: a select click; bChange set to False sets the row's mark back.
  virtual void onHeadSelecting(int /*Row*/, bool& /*bChange*/, QString& /*sErr*/) {}
  virtual void onBodySelecting(int /*Row*/, bool& /*bChange*/, QString& /*sErr*/) {}
  virtual void onResultSelecting(int /*Row*/, bool& /*bChange*/, QString& /*sErr*/) {}
  // 14 to 16: the select click ended with the row marked.
  virtual void onHeadSelected(int /*Row*/, QString& /*sErr*/) {}
  virtual void onBodySelected(int /*Row*/, QString& /*sErr*/) {}
  virtual void onResultSelected(int /*Row*/, QString& /*sErr*/) {}
  // 17 to 19: sRet becomes the cell's reference result.
  virtual void onHeadBrowUser(int /*Row*/, int /*col*/, const QString& /*sKey*/, QString& /*sRet*/, QString& /*sErr*/) {
  }
  virtual void onBodyBrowUser(int /*Row*/, int /*col*/, const QString& /*sKey*/, QString& /*sRet*/, QString& /*sErr*/) {
  }
  virtual void onResultBrowUser(int /*Row*/, int /*col*/, const QString& /*sKey*/, QString& /*sRet*/,
                                QString& /*sErr*/) {}
  // 20: part of the interface, never raised.
  virtual void onVoucherheadBrowUser(const QVariant& /*Index*/, QVariant& /*sRet*/) {}
  // 21 to 23: bChange True lets the cell take sRet, False keeps the old value.
  virtual void onHeadCellCheck(const QString& /*sKey*/, QString& /*sRet*/, bool& /*bChange*/, int /*Row*/, int /*col*/,
                               QString& /*sErr*/) {}
  virtual void onBodyCellCheck(const QString& /*sKey*/, QString& /*sRet*/, bool& /*bChange*/, int /*Row*/, int /*col*/,
                               QString& /*sErr*/) {}
  virtual void onResultCellCheck(const QString& /*sKey*/, QString& /*sRet*/, bool& /*bChange*/, int /*Row*/,
                                 int /*col*/, QString& /*sErr*/) {}
  // 24, 25, 27, 28: part of the interface, never raised.
  virtual void onVoucherheadCellCheck(QVariant& /*Index*/, QVariant& /*strRetValue*/, QVariant& /*strBChanged*/) {}
  virtual void onPage(const QVariant& /*domFilters*/, int& /*iPageSize*/, int& /*iPageCount*/, int& /*iCurPage*/,
                      QVariant& /*domHead*/, QVariant& /*domBody*/, QString& /*sErr*/, QVariant& /*domResult*/) {}
  // 26: every toolbar command, after ButtonOnCommand.
  virtual void onButtonClick(const QString& /*sBtnKey*/, QString& /*sErr*/) {}
  virtual void onHelp() {}
  virtual void GetFilter(const QString& /*sName*/, QVariant& /*domFilter*/, QString& /*sErr*/) {}
  // 29, 30: the head panel's reference and check questions.
  virtual void VoucherHeadBrowUser(QVariant& /*Index*/, QVariant& /*RetValue*/) {}
  virtual void VoucherHeadCellCheck(QVariant& /*Index*/, QString& /*RetValue*/, QVariant& /*bChanged*/) {}

  // 31 to 51: the head list.
  virtual void HeadBrowUser(QVariant& /*RetValue*/, int& /*Row*/, int& /*col*/) {}
  virtual void HeadCellValueChanged(int /*Row*/, int /*col*/, QVariant& /*NewValue*/, QVariant& /*oldValue*/,
                                    bool& /*KeepFocus*/) {}
  virtual void HeadClick() {}
  virtual void HeadDblClick() {}
  virtual void HeadDragDrop(QVariant& /*Source*/, double& /*X*/, double& /*Y*/) {}
  virtual void HeadDragOver(QVariant& /*Source*/, double& /*X*/, double& /*Y*/, int& /*State*/) {}
  virtual void HeadFillList(int /*R*/, int /*C*/, QVariant& /*pCom*/) {}
  virtual void HeadGotFocus() {}
  virtual void HeadKeyDown(int /*KeyCode*/, int /*Shift*/) {}
  virtual void HeadKeyPress(int /*KeyAscii*/) {}
  virtual void HeadKeyUp(int /*KeyCode*/, int /*Shift*/) {}
  virtual void HeadLostFocus() {}
  virtual void HeadMouseDown(int /*Button*/, int /*Shift*/, double /*X*/, double /*Y*/) {}
  virtual void HeadMouseUp(int /*Button*/, int /*Shift*/, double /*X*/, double /*Y*/) {}
  virtual void HeadPrintSettingChanged(const QVariant& /*varLocalSettings*/, const QVariant& /*varModuleSettings*/) {}
  virtual void HeadResize() {}
  virtual void HeadScroll() {}
  virtual void HeadSelectClick(bool /*Selected*/) {}
  virtual void HeadValidate(bool& /*Cancel*/) {}
  virtual void HeadShiftSelect(int /*lFromRow*/, int /*lToRow*/, QVariant& /*other*/) {}
  virtual void HeadSumStyle(bool /*Selected*/) {}

  // 52 to 72: the body list (its select click also gives the row).
  virtual void BodyBrowUser(QVariant& /*RetValue*/, int& /*Row*/, int& /*col*/) {}
  virtual void BodyCellValueChanged(int /*Row*/, int /*col*/, QVariant& /*NewValue*/, QVariant& /*oldValue*/,
                                    bool& /*KeepFocus*/) {}
  virtual void BodyClick() {}
  virtual void BodyDblClick() {}
  virtual void BodyDragDrop(QVariant& /*Source*/, double& /*X*/, double& /*Y*/) {}
  virtual void BodyDragOver(QVariant& /*Source*/, double& /*X*/, double& /*Y*/, int& /*State*/) {}
  virtual void BodyFillList(int /*R*/, int /*C*/, QVariant& /*pCom*/) {}
  virtual void BodyGotFocus() {}
  virtual void BodyKeyDown(int /*KeyCode*/, int /*Shift*/) {}
  virtual void BodyKeyPress(int /*KeyAscii*/) {}
  virtual void BodyKeyUp(int /*KeyCode*/, int /*Shift*/) {}
  virtual void BodyLostFocus() {}
  virtual void BodyMouseDown(int /*Button*/, int /*Shift*/, double /*X*/, double /*Y*/) {}
  virtual void BodyMouseUp(int /*Button*/, int /*Shift*/, double /*X*/, double /*Y*/) {}
  virtual void BodyPrintSettingChanged(const QVariant& /*varLocalSettings*/, const QVariant& /*varModuleSettings*/) {}
  virtual void BodyResize() {}
  virtual void BodyScroll() {}
  virtual void BodySelectClick(bool /*Selected*/, int /*Row*/) {}
  virtual void BodyValidate(bool& /*Cancel*/) {}
  virtual void BodyShiftSelect(int /*lFromRow*/, int /*lToRow*/, QVariant& /*other*/) {}
  virtual void BodySumStyle(bool /*Selected*/) {}

  // 73 to 93: the result list.
  virtual void ResultBrowUser(QVariant& /*RetValue*/, int& /*Row*/, int& /*col*/) {}
  virtual void ResultCellValueChanged(int /*Row*/, int /*col*/, QVariant& /*NewValue*/, QVariant& /*oldValue*/,
                                      bool& /*KeepFocus*/) {}
  virtual void ResultClick() {}
  virtual void ResultDblClick() {}
  virtual void ResultDragDrop(QVariant& /*Source*/, double& /*X*/, double& /*Y*/) {}
  virtual void ResultDragOver(QVariant& /*Source*/, double& /*X*/, double& /*Y*/, int& /*State*/) {}
  virtual void ResultFillList(int /*R*/, int /*C*/, QVariant& /*pCom*/) {}
  virtual void ResultGotFocus() {}
  virtual void ResultKeyDown(int /*KeyCode*/, int /*Shift*/) {}
  virtual void ResultKeyPress(int /*KeyAscii*/) {}
  virtual void ResultKeyUp(int /*KeyCode*/, int /*Shift*/) {}
  virtual void ResultLostFocus() {}
  virtual void ResultMouseDown(int /*Button*/, int /*Shift*/, double /*X*/, double /*Y*/) {}
  virtual void ResultMouseUp(int /*Button*/, int /*Shift*/, double /*X*/, double /*Y*/) {}
  virtual void ResultPrintSettingChanged(const QVariant& /*varLocalSettings*/, const QVariant& /*varModuleSettings*/) {}
  virtual void ResultResize() {}
  virtual void ResultScroll() {}
  virtual void ResultSelectClick(bool /*Selected*/) {}
  virtual void ResultValidate(bool& /*Cancel*/) {}
  virtual void ResultShiftSelect(int /*lFromRow*/, int /*lToRow*/, QVariant& /*other*/) {}
  virtual void ResultSumStyle(bool /*Selected*/) {}

  // 94 to 107: the hidden button strip, the host toolbar and the filter header.
  virtual void ButtonClick(const QVariant& /*Button*/) {}
  virtual void ButtonDropDown(const QVariant& /*Button*/) {}
  virtual void ButtonMenuClick(const QVariant& /*ButtonMenu*/) {}
  virtual void ButtonOnCommand(const QVariant& /*enumType*/, const QString& /*cButtonId*/, const QString& /*cMenuId*/) {
  }
  virtual void ButtonOnPreCommand(const QVariant& /*enumType*/, const QString& /*cButtonId*/,
                                  const QString& /*cMenuId*/) {}
  virtual void CheckClick(int /*Index*/, const QString& /*name*/, const QString& /*caption*/,
                          const QString& /*progID*/) {}
  virtual void DisplayStyleChange(const QString& /*style*/, int /*Index*/, int /*data*/) {}
  virtual void EdtAccepted() {}
  virtual void ShowBody(int /*value*/) {}
  virtual void ShowResult(int /*value*/) {}  // part of the interface, never raised
  virtual void BtnClick() {}
  virtual void CkckLostFoucs() {}
  virtual void CkckGotFoucs() {}
  virtual void BtnClickGotFocus() {}
};

}  // namespace pickgrid
