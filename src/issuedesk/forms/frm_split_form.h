#pragma once
// The result-line splitter "拆分行": a modal dialog whose list holds the
// result line the refer form hands it (row 1, never deleted) and the rows the
// clerk adds to share its quantity over other warehouses, batches, free
// items, dates, vendors or inbound vouchers. OK hands every row back to the
// refer form; Cancel or closing the window hands nothing back.
//
// Its routines are split by concern: the form, its toolbar commands and the
// list fill here (frm_split_form.cpp), the columns and formats
// (frm_split_columns.cpp), the cell rules (frm_split_cells.cpp), the
// references and pickers (frm_split_references.cpp, frm_split_pickers.cpp)
// and the hot keys (frm_split_keys.cpp). The rules that need no window are in
// frm_split_rules.h.
//
// The splitter writes nothing to the database.

#include "hostapi/toolbar.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/core/frm_split_rules.h"
#include "issuedesk/forms/frm_split.h"
#include "platform/xml/dom.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QDialog;

namespace hostapi {
class VelaLogin;
}

namespace issuedesk {

namespace references {
struct ApplyTables;
struct CallSite;
}  // namespace references
namespace resultlines {
class LineCells;
struct Outcome;
struct RuleContext;
}  // namespace resultlines

class SplitForm final : public frmSplit, private hostapi::VouchListEvents, private hostapi::KoToolbarEvents {
 public:
  // Loads the form: the window with its toolbar and list laid out. It works
  // on `session`, the session of the entry object whose refer form opens it.
  explicit SplitForm(Session& session);
  ~SplitForm() override;

  Session& session() const { return session_; }

  // frmSplit
  void setCaller(SplitCaller* caller) override { caller_ = caller; }
  void setDomListFormat(const xml::DomDocument& formats) override { domListFormat_ = formats; }
  void init(xml::DomDocument& split) override;
  void showModal(frmRefer& refer) override;

  // Public members.
  void LoadLMString();
  int NowResultRow() const;
  void setNowResultRow(int row);
  // Whether a warehouse keeps stock for vendors (the refer form's query);
  // a failure is shown and answers false.
  bool BProxyWh(const QString& warehouseCode);
  // The typed batch `sBatch` of the current row checked against the stock of
  // the row's key: `sErr` the refusal, left as it is when the batch is in
  // stock. Acts only for the column "cbatch" (any letter case).
  void RefrenceBatch(bool bWithInfo, const QString& sColName, bool bTrackTaken, const QString& sBatch, QString& sErr,
                     QString& sInfo, int iRow, xml::DomDocument& domList);
  // The batch ("cBatch") or inbound-voucher ("cinvouchcode") reference of
  // split row `iRow`: the chosen rows written into `domList` (in place for
  // one row, as new rows for several). `sInfo` the service's note, with the
  // item code in front when it says something. Errors reach the caller.
  void Refrence(bool bWithInfo, const QString& sColName, bool bTrackTaken, const QString& sExtra, QString& sInfo,
                int iRow, xml::DomDocument& domList);
  // The text of a column of the list's current row (name in any letter case).
  // Throws std::out_of_range for a column the list lacks.
  QString GetSplitCell(const QString& column) const;

  // The toolbar's command by button key (compared in lower case).
  void OnCommand(int enumType, const QString& buttonId, const QString& menuId) override;
  // The key hook: Ctrl+B, Ctrl+Q, Ctrl+E, Ctrl+O and Enter.
  void HotKey(int& keyCode, int shift);

  // What tests and the refer form look at.
  QDialog* window() const { return dialog_; }
  hostapi::VouchList& list() const { return *list_; }
  hostapi::KoToolbar& toolbar() const { return *toolbar_; }
  bool isUnloaded() const { return unloaded_; }
  // The remaining quantity (null until the first recomputation) and number.
  const QVariant& remainingQuantity() const { return remainingQuantity_; }
  double remainingNumber() const { return remainingNumber_; }
  split::ColumnBounds columnBounds() const { return bounds_; }
  const xml::Node& originalRow() const { return original_; }

 private:
  // hostapi::VouchListEvents
  void CellValueChanged(int row, int col, QString& newValue, QString& oldValue, bool& keepFocus) override;
  void Browse(QString& retValue, int& row, int& col) override;

  // Layout (frm_split_form.cpp).
  void ArrangeControls();
  void SetButtonImages();
  void SetHostToolbar();
  // The list (frm_split_form.cpp).
  void FillSplitList();
  // Loads the list from `doc` through a recordset; false when the document
  // does not convert.
  bool reload(const xml::DomDocument& doc);
  // The grid shown afresh from the list document after a reference.
  void redisplay(const xml::DomDocument& doc);
  void addRow(xml::DomDocument& doc);
  void deleteRow(xml::DomDocument& doc);
  void unload();
  // Formats (frm_split_columns.cpp).
  void SetListFormats(hostapi::VouchList& list);

  // Cell rules (frm_split_cells.cpp).
  resultlines::RuleContext ruleContext();
  void recomputeRemaining();
  resultlines::Outcome quantityRule(const QString& column, resultlines::LineCells& line, const QString& typed,
                                    double rate, const resultlines::RuleContext& context);
  resultlines::Outcome rateRule(resultlines::LineCells& line, const QString& typed,
                                const resultlines::RuleContext& context);
  // References (frm_split_references.cpp): the module's host login (made
  // when it has none) and the list as a reference call sees it.
  std::shared_ptr<hostapi::VelaLogin> hostLogin() const;
  references::CallSite referenceSite() const;
  // The pickers of the list's reference button (frm_split_pickers.cpp).
  void pickInto(QString& retValue, int row, const QString& column);
  void pickFreeItem(QString& retValue, int row, const QString& column);

  int mode() const;
  bool returnBox() const;

  Session& session_;
  SplitCaller* caller_ = nullptr;
  QDialog* dialog_ = nullptr;              // owned (deleted with the form)
  hostapi::VouchList* list_ = nullptr;     // child of the dialog
  hostapi::KoToolbar* toolbar_ = nullptr;  // child of the dialog
  hostapi::ImageList images_;
  xml::DomDocument domListFormat_;
  xml::DomDocument rowDocument_;
  xml::Node original_;
  QVariant remainingQuantity_;
  double remainingNumber_ = 0;
  split::ColumnBounds bounds_;
  bool unloaded_ = false;
};

// What the splitter writes of a batch and an inbound-voucher reference's
// chosen rows (frm_split_apply.cpp).
const references::ApplyTables& splitBatchTables();
const references::ApplyTables& splitInVouchTables();

}  // namespace issuedesk
