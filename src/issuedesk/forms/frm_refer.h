#pragma once
// The refer form: the issue workbench window, one at a time, in one of four
// modes (issue or transfer, by production or by outsourcing order). Its whole
// surface is the grid control with the head, body and result lists, a status
// bar and a progress bar. The form listens to the grid control's events.
//
// Its routines are split by concern: the life cycle and the command dispatch
// here (frm_refer.cpp), the lookups (frm_refer_lookups.cpp), the list set-up
// and column formats (frm_refer_columns.cpp), the loading of the head and
// component lists (frm_refer_lists.cpp), the selection handlers
// (frm_refer_selection.cpp), the filter header with its two boxes
// (frm_refer_filter_header.cpp), the commands that turn component lines into
// result lines and vouchers (frm_refer_commands.cpp), and the handlers of cell
// edits and of the filter header's references and checks (frm_refer_edits.cpp).

#include "hostapi/kitting.h"
#include "issuedesk/core/frm_refer_state.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_events.h"
#include "platform/db/fwd.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QStatusBar;

namespace hostapi {
class PopMenu;
class VelaLogin;
class VouchList;
class VoucherCO;
}  // namespace hostapi
namespace pickgrid {
class RefMakeVouchOfNq;
}

namespace issuedesk::resultlines {
struct RuleContext;
}

namespace issuedesk {

class ReferStockSearch;
struct CellEditContext;
struct HeaderRefContext;
struct QuantityContext;
struct ReferLists;
struct VoucherBuild;
struct VoucherBuildContext;
struct VoucherRunSite;
struct VoucherTexts;
struct WorkingWay;

class frmRefer : public QWidget, public pickgrid::RefMakeVouchOfNqEvents, public hostapi::KittingForm {
 public:
  // A form of `session`'s entry object in `mode`.
  frmRefer(Session& session, int mode, QWidget* parent = nullptr);
  ~frmRefer() override;

  // The session of the entry object that opened the form, and its refer object.
  Session& session() const { return *state_.session; }
  hostapi::ReferObject& referObject() const { return issuedesk::referObject(session()); }

  // The load of the form (runs once; an error abandons it and reaches the caller).
  void Form_Load();
  // The unload: drops the caches, hands the caller dictionary back, ends the
  // task. Runs once; errors are passed over.
  void Form_Unload();
  void Form_Resize();
  bool isUnloaded() const { return unloaded_; }

  ReferState& state() { return state_; }
  const ReferState& state() const { return state_; }
  pickgrid::RefMakeVouchOfNq& grid() const { return *ctlReferMakeVouch1_; }
  QStatusBar* statusBar() const { return KoStatusBarCtl1_; }
  QProgressBar* progressBar() const { return ProgressBar1_; }
  QLabel* captionControl() const { return KoFrmCaption1_; }

  // Public members other forms call.
  QVariant init();
  void ExitForm();
  void LoadLMString(long selector);
  int QuanDgt() const;
  int NumDgt() const;
  int ExchDgt() const;
  bool BConfigFree(const QString& itemCode, int number) const;
  bool bln() const;
  bool BProxyWh(const QString& warehouseCode) const;
  QString CkCode(const QString& businessType) const;
  QString RkCode(const QString& businessType) const;
  QString CkName(const QString& typeCode) const;
  QString RkName(const QString& typeCode) const;
  xml::DomDocument GetDataResult() const;
  std::shared_ptr<db::Recordset> GetVoucherFormat(const QString& templateId, const QString& cardNumber) const;

  // The login object: g_oLogin, an empty one made when there is none. A value
  // that is no login object is written to the error log and not taken.
  std::shared_ptr<hostapi::VelaLogin> LoginObj() const;
  void setLoginObj(const std::shared_ptr<com::Object>& value);

  // The kitting service asks for the accepted issue warehouses (sCkck's codes).
  QStringList AcceptedWarehouses() const override;
  // Voucher generation of the result lines ("sd", frm_refer_vouchers.cpp;
  // the run is voucher_run_core.h).
  void setCkDbData();
  // The save loop of a run that capped a voucher: every voucher saved again.
  QString Shengdan(const std::vector<VoucherTexts>& vouchers, db::Connection& cnRun, const QString& sVouchType,
                   QStringList& arrVouchIds, hostapi::VoucherCO& oVoucherCO);
  // The material-out voucher builders of the run, modes 0 and 1
  // (frm_refer_material_out.cpp). `context` is what voucherBuildContext read
  // of the form at the run's first voucher.
  void BuildMoMaterialOut(VoucherBuild& build, VoucherBuildContext& context);
  void BuildOmMaterialOut(VoucherBuild& build, VoucherBuildContext& context);
  // The transfer voucher builders of the run, modes 2 and 3
  // (frm_refer_transfer.cpp).
  void BuildMoTransfer(VoucherBuild& build, const VoucherBuildContext& context);
  void BuildOmTransfer(VoucherBuild& build, const VoucherBuildContext& context);
  // The stock search's result lines appended to the result list.
  void setResultData();
  // The conversion kind of an item, as the stock search form reads it.
  QString GetRateFlg(const QString& cInvCode);
  // The form's side of the stock search (made on first use).
  ReferStockSearch& stockSearch();
  // The filter buttons' menu items of the form's mode (the load's step 17).
  void AddFilterMenus();
  // What the quantity, cell-edit and header-reference routines read of the
  // form as it stands (frm_refer_edits.cpp). A head edit reads the return box
  // as box 4, a component edit through the control's "tl".
  QuantityContext quantityContext();
  CellEditContext cellEditContext(bool headEdit);
  HeaderRefContext headerRefContext();

  // Cell edits, clicks and the filter header's references and checks.
  void BodyCellValueChanged(int Row, int col, QVariant& NewValue, QVariant& oldValue, bool& KeepFocus) override;
  void HeadCellValueChanged(int Row, int col, QVariant& NewValue, QVariant& oldValue, bool& KeepFocus) override;
  void BodySelectClick(bool Selected, int Row) override;
  void BodyShiftSelect(int lFromRow, int lToRow, QVariant& other) override;
  void HeadShiftSelect(int lFromRow, int lToRow, QVariant& other) override;
  void BodyClick() override;
  void HeadClick() override;
  void BodyLostFocus() override;
  void VoucherHeadBrowUser(QVariant& Index, QVariant& RetValue) override;
  void VoucherHeadCellCheck(QVariant& Index, QString& RetValue, QVariant& bChanged) override;

  // The kitting command's body condition on the refer object.
  void BuildBodyCondition(const xml::DomDocument& components);
  // The toolbar's commands by key (lower-cased) and menu id.
  void ToolbarCommand(const QString& key, const QString& menuId);
  // Whether ToolbarCommand runs a command for the key (any case).
  static bool handlesCommand(const QString& key);
  // Whether result lines not yet made into vouchers may go: true when there
  // are none, else the clerk's answer to the question.
  bool mayDropResultLines();
  // The key-hook control's key event (frm_refer_hotkeys.cpp): F8 (119)
  // runs the query button, Ctrl+B, E, Q and O the result lines' references.
  // The key code as the handler leaves it: 0 when the key was consumed.
  int HotKey(int keyCode, int shift);

  // Grid control events.
  void btnQueryClick() override;
  void SelectAll(bool IsHead, bool Selected, bool& IsOverWrite) override;
  void ButtonOnCommand(const QVariant& enumType, const QString& cButtonId, const QString& cMenuId) override;
  void onHeadSelected(int Row, QString& sErr) override;
  void onHeadUnSelected(int Row, QString& sErr) override;
  void onBodyUnSelected(int Row, QString& sErr) override;
  void ShowBody(int value) override;
  void btnLmClick(int i) override;
  void CheckValueChangeBefore(int intIndex, const QString& strName, const QString& strCaption, const QString& strProgID,
                              bool& bCancel) override;
  void GetBodyListClickedRow(int Row) override;
  void BtnClick() override;
  void CkckGotFoucs() override;
  void BtnClickGotFocus() override;
  void CkckLostFoucs() override;
  void CkrqLostFocus() override;

  // The head and component lists (frm_refer_lists.cpp). LoadHeadList merges
  // one page of heads into the list; LoadHeadAndBodyLists rebuilds the lists
  // (only the component list while g_bBodyMenu is set); LoadBodyList merges
  // the component lines of the heads the refer object's AppendCondition names.
  void LoadHeadList(bool bAll);
  void LoadHeadAndBodyLists(bool bAll);
  void LoadBodyList(xml::DomDocument& domHead);
  // The head rows of the grid rows listed in `rows` (numbers joined by ",").
  xml::DomDocument CollectHeadLines(const QString& rows) const;
  // The refer object's AppendCondition from the ticked heads (" 1=2 " for none).
  void BuildHeadCondition();
  // The ticked component lines into dicBodyIds (and dicBodyIdsOm in modes 1, 3).
  void GetCheckedBodyIds();

  // The filter header and its boxes (frm_refer_filter_header.cpp).
  void UpdateFiter();
  void ChkInv(const xml::DomDocument& rows);
  bool ChkWareInv() const;
  // Issue quantities of the component lines (refer_quantities.h).
  void setdataBodyUpdate();
  bool RefreshQuantities(const xml::DomDocument& domHead, xml::DomDocument& domBody);

  // ---- The result list (frm_refer_result_*.cpp) ----
  // A result cell edit: the frame (last row, rework check, the column's
  // rule, write-back of an accepted quantity) over the rules of
  // result_line_rules.h; a click marks the line's component line.
  void ResultCellValueChanged(int Row, int col, QVariant& NewValue, QVariant& oldValue, bool& KeepFocus) override;
  void ResultClick() override;
  // What the rules read of the form and the account at this edit.
  resultlines::RuleContext resultRuleContext();
  // The warehouse-item pair is listed, or the clerk goes on without it.
  bool CheckWhInvContrapose(const QString& warehouse, const QString& item);
  // The context menu on the right button and its three commands.
  void ResultMouseDown(int Button, int Shift, double X, double Y) override;
  void PopMenuItemClick(QString& key);
  void mnuBatchGenerate_Click();  // split hand-off
  void mnuPiGai_Click();          // batch modify
  void mnuPeie_Click();           // quota
  // The splitter's rows take the place of the current result line.
  void SetResultDataHcf(const xml::DomDocument& returned);
  // The reference button of a result cell (frm_refer_pickers.cpp).
  void ResultBrowUser(QVariant& RetValue, int& Row, int& col) override;
  // Loads the result list again from a list document, through a recordset
  // as the host turns it; `emptyFirst` lets the list go of its rows first.
  void ReloadResultList(const xml::DomDocument& document, bool emptyFirst);
  void BatchModify(QString& sItemXML) override;
  void IsAllowBatchModify(bool& bCanModify, int Row, const QString& colkey) override;
  void BatchModifyBrowUser(QVariant& RetValue, const QString& colkey) override;
  // ---- Result-line references (frm_refer_references.cpp, pickers in
  // frm_refer_pickers.cpp, hot keys in frm_refer_hotkeys.cpp) ----
  // The batch ("cBatch") or inbound-voucher ("cinvouchcode") reference of
  // result row `iRow` (from 1, made current by the caller) into `domResult`;
  // `sErr` a refusal, `sNote` the service's note. Errors of the host or the
  // list reach the caller.
  void Refrence(bool bAutoRefer, const QString& sColumn, bool bRecordQty, const QString& sBatch, QString& sErr,
                QString& sNote, int iRow, xml::DomDocument& domResult);
  // The stock of the typed batch `sBatch` of the current line.
  void RefrenceBatch(bool bAutoRefer, const QString& sColumn, bool bRecordQty, const QString& sBatch, QString& sErr,
                     QString& sNote, int iRow, xml::DomDocument& domResult);
  // The current result row's cell of a column (name matched without regard to case).
  QString GetResultCell(const QString& sColumn);
  void SetResultGridCell(const QString& sColumn, const QString& sText);
  hostapi::PopMenu* popMenu() const { return PopMenuMgr_; }
  QMenu* resultMenu() const { return mnuMain_; }

  // The working-way check boxes as they stand.
  WorkingWay workingWay() const;
  // The three grids for the row routines.
  ReferLists lists() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Command {
    const char* key;  // lower case
    void (*run)(frmRefer& form, const QString& menuId);
  };
  static const std::vector<Command>& commands();
  // A toolbar button that neither the grid control nor ToolbarCommand does
  // anything for is disabled, so that no button the clerk can press is dead.
  void disableUnhandledButtons();
  bool closeAsked_ = false;  // the exit button asked about the result lines
  // The commands of frm_refer_commands.cpp, by key.
  void filterSetupCommand(const QString& menuId);   // "tlbfiltersetup"
  void groupingRuleCommand();                       // "fdgz"
  void makeVouchersCommand();                       // "sd"
  void confirmIssueCommand(const QString& menuId);  // "tlbqrfl"
  void kittingCommand(const QString& menuId);       // "tlbqt"
  void stockSearchCommand(const QString& menuId);   // "tlbsskc"
  void tellNoComponentTicked();
  // What the voucher run reads and calls of the form.
  VoucherRunSite voucherRunSite();
  // Sets an attribute on the rows of a list document (voucher_run_core.h).
  static void SetRowAttribute(xml::DomDocument& document, const QString& name, const QString& value, long& row);
  std::shared_ptr<hostapi::KittingService> kitting_;  // the last kitting run's service
  std::unique_ptr<ReferStockSearch> stockSearch_;

  void selectAllBody();
  void selectAllHead();
  // Unselect-all of the component or head list; false when the clerk
  // declined to have the lines that hang on them removed (nothing changed).
  bool unselectAllBody();
  bool unselectAllHead();
  bool anyBodyChecked() const;
  void filterCommand(const QString& menuId);
  // Loads a list document into a list (emptied when it has no rows) and sets its row count.
  void showList(int list, const xml::DomDocument& doc);
  void emptyHeadAndBody();  // both lists empty, row counts 0
  bool inExclusion_ = false;

  ReferState state_;
  pickgrid::RefMakeVouchOfNq* ctlReferMakeVouch1_ = nullptr;
  QStatusBar* KoStatusBarCtl1_ = nullptr;
  QLabel* KoFrmCaption1_ = nullptr;
  QProgressBar* ProgressBar1_ = nullptr;
  QMenu* mnuMain_ = nullptr;
  QAction* mnuBatchGenerate_ = nullptr;
  QAction* mnuPiGai_ = nullptr;
  QAction* mnuPeie_ = nullptr;
  // The result list's popup control and the component row its last click marked.
  hostapi::PopMenu* PopMenuMgr_ = nullptr;
  int iResultBodyRow_ = 0;
  bool loaded_ = false;
  bool unloaded_ = false;
};

}  // namespace issuedesk
