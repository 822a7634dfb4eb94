// The reference pickers of the result list's cells (frm_refer_pickers.h).

#include "issuedesk/forms/frm_refer_pickers.h"

#include "common/module/pass_over.h"
#include "hostapi/def_pro.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/refer_client.h"
#include "hostapi/services.h"
#include "hostapi/vouch_list.h"
#include "hostapi/voucher_co.h"
#include "issuedesk/forms/frm_refer.h"
#include "issuedesk/forms/frm_refer_result_row.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <exception>
#include <stdexcept>

namespace issuedesk::pickers {
namespace {

// One width for each of the two columns, code and name, that every list query of listPickerOf
// selects. A query with another number of columns would need its own widths.
const QString kWidths = QStringLiteral("2000,3000");

// A step whose failure is passed over; false when it failed. A database
// fault is not passed over.
template <typename F>
bool pickerStep(F&& run) {
  return modsvc::passOver(std::forward<F>(run));
}

QString fieldText(const db::Recordset& rs, const QString& name) {
  return hostapi::hostHelper().FieldText(rs.Fields(name));
}

// Writes a cell from a field of the chosen row; a field that cannot be read
// writes nothing.
void writeFrom(resultlines::LineCells& line, const QString& column, const db::Recordset& rs, const QString& field) {
  // Reading and writing are separate steps so that a failed read cannot overwrite the cell with
  // the empty text. A null field is not a failed read, which is why vmiPicker tests notNull first
  // where the old value must stay.
  QString text;
  if (pickerStep([&] { text = fieldText(rs, field); })) pickerStep([&] { line.setCell(column, text); });
}

// The chosen row, or null when the clerk chose none (or cancelled).
std::shared_ptr<db::Recordset> chosenRow(hostapi::ReferClient& client) {
  // The two steps are independent: recmx is still asked after a failed Show. If either leaves no
  // recordset, the result is null.
  std::shared_ptr<db::Recordset> rs;
  pickerStep([&] { client.Show(); });
  pickerStep([&] { rs = client.recmx(); });
  // A closed or exhausted recordset counts as no choice, so a caller that gets a pointer can read
  // the fields of a current row at once.
  if (rs && (rs->State() != db::adStateOpen || rs->Eof())) return nullptr;
  return rs;
}

// The context may supply its own way of making the client; otherwise the registered class is
// created. Null means creation failed, and each picker then ends without changing anything.
std::shared_ptr<hostapi::ReferClient> newClient(const PickerContext& context) {
  std::shared_ptr<hostapi::ReferClient> client;
  pickerStep([&] {
    client = context.newReferClient
                 ? context.newReferClient()
                 : com::create<hostapi::ReferClient>(QString::fromUtf16(hostapi::kReferClientClassName));
  });
  return client;
}

// The choice goes two ways: the companion cell is written straight into the row, while the pressed
// cell's own value goes back through retValue. For cdepname the row's cdepcode takes the code and
// retValue takes the name. Leaving early changes neither.
void listPicker(PickerContext& context, const QString& column, resultlines::LineCells& row, QVariant& retValue) {
  // Rights that cannot be read open no list: an unrestricted list would
  // offer what the user may not use.
  QString rights;
  if (!pickerStep([&] { rights = pickerRights(column, context.rules); })) return;
  const std::optional<ListPicker> picker = listPickerOf(column, rights);
  if (!picker) return;
  std::shared_ptr<hostapi::ReferClient> client = newClient(context);
  if (!client) return;
  bool ready = false;
  long reserved = 0;
  // The client can fail by throwing or by answering false, so both are tested; showing it after
  // either would open a list that was never set up.
  if (!pickerStep([&] {
        ready = client->StrRefInit_SetColWidth(context.login, false, QString(), picker->sql, picker->captions, kWidths,
                                               0, 0, reserved, 0);
      }) ||
      !ready)
    return;
  const std::shared_ptr<db::Recordset> chosen = chosenRow(*client);
  if (!chosen) return;
  writeFrom(row, picker->companion, *chosen, picker->companionField);
  pickerStep([&] { retValue = fieldText(*chosen, picker->valueField); });
}

// Here the code is the pressed cell's value and the name is the companion, the reverse of the
// department list. The first query supplies departments and the second the persons.
void keeperPicker(PickerContext& context, resultlines::LineCells& row, QVariant& retValue) {
  std::shared_ptr<hostapi::ReferClient> client = newClient(context);
  if (!client) return;
  bool ready = false;
  long reserved = 0;
  if (!pickerStep([&] {
        ready = client->StrRefInit(context.login, false, QStringLiteral("select cDepCode,cDepName from Department "),
                                   QStringLiteral("select * from Person order by cPersonCode"), QString(),
                                   QStringLiteral("Person"), 0, 0, reserved, 0);
      }) ||
      !ready)
    return;
  const std::shared_ptr<db::Recordset> chosen = chosenRow(*client);
  if (!chosen) return;
  writeFrom(row, QStringLiteral("cwhpersonname"), *chosen, QStringLiteral("cPersonName"));
  pickerStep([&] { retValue = fieldText(*chosen, QStringLiteral("cPersonCode")); });
}

// A field that cannot be read counts as null, so a stock statement lacking one of the optional
// columns leaves that cell of the line alone.
bool notNull(const db::Recordset& rs, const QString& field) {
  bool present = false;
  pickerStep([&] { present = !rs.Fields(field).Value().isNull(); });
  return present;
}

// Reads the line's present values from current and writes the choice to row. The stock statement
// is asked for this warehouse, item, free items, batch and demand, so a change to any of those
// cells changes what is offered.
void vmiPicker(PickerContext& context, const QString& warehouse, const QString& item, bool peItem,
               const resultlines::LineCells& current, resultlines::LineCells& row, QVariant& retValue) {
  Demand demand;
  if (!pickerStep([&] { demand = vmiDemand(context.rules.mode, peItem, current); })) return;
  QStringList free;
  // Empty free items are kept in the list: position n - 1 must always hold cfree n, or the
  // statement would compare the wrong columns.
  for (int n = 1; n <= 10; ++n) free << current.cell(QStringLiteral("cfree%1").arg(n));
  QString sql;
  // No statement maker, a failed one and a blank statement all end the picker quietly. The blank
  // test matters because the wrapping below would turn an empty text into invalid SQL.
  if (!context.vmiStockSql || !pickerStep([&] {
        sql = context.vmiStockSql(warehouse, item, free, current.cell(QStringLiteral("cbatch")), demand);
      }) ||
      sql.trimmed().isEmpty())
    return;
  // The statement becomes a derived table, so it must be a select that can stand inside
  // parentheses; SQL Server refuses a bare order by there.
  sql = QStringLiteral("select * from ( ") + sql + QStringLiteral(" ) VMI ");
  std::shared_ptr<hostapi::ReferClient> client = newClient(context);
  if (!client) return;
  bool ready = false;
  long reserved = 0;
  if (!pickerStep([&] {
        ready = client->StrRefInit(context.systemLogin, false, QString(), sql, QString(), QStringLiteral("STvmiven"), 0,
                                   0, reserved, 0);
      }) ||
      !ready)
    return;
  const std::shared_ptr<db::Recordset> chosen = chosenRow(*client);
  if (!chosen) return;
  // A null free item or batch property in the stock row keeps the line's own value; only those
  // with a value are copied.
  for (int n = 1; n <= 10; ++n) {
    const QString freeColumn = QStringLiteral("cfree%1").arg(n);
    if (notNull(*chosen, freeColumn)) writeFrom(row, freeColumn, *chosen, freeColumn);
    const QString property = QStringLiteral("cbatchproperty%1").arg(n);
    if (notNull(*chosen, property)) writeFrom(row, property, *chosen, property);
  }
  // A Null batch clears the line's batch; a Null date leaves the line's.
  writeFrom(row, QStringLiteral("cbatch"), *chosen, QStringLiteral("cbatch"));
  // Each pair is the line's column and the stock row's field. They differ only for the made date,
  // which is read from dmdate and written to dmadedate.
  const std::pair<const char*, const char*> dates[] = {{"dmadedate", "dmdate"},
                                                       {"dvdate", "dvdate"},
                                                       {"imassdate", "imassdate"},
                                                       {"cexpirationdate", "cexpirationdate"}};
  for (const auto& [column, field] : dates)
    if (notNull(*chosen, QLatin1String(field))) writeFrom(row, QLatin1String(column), *chosen, QLatin1String(field));
  // The vendor's code goes into the line and the name goes back as the cell's value, so the two
  // stay in step only if both fields come from the same chosen row.
  writeFrom(row, QStringLiteral("cbvencode"), *chosen, QStringLiteral("cvmivencode"));
  pickerStep([&] { retValue = fieldText(*chosen, QStringLiteral("cvmivenname")); });
}

// Decides between three outcomes: a refusal with a message, the stock-based picker when the
// issuing warehouse is a proxy one, or the plain vendor list when only the receiving one is.
void vendorPicker(PickerContext& context, resultlines::LineCells& row, const resultlines::LineCells& current,
                  QVariant& retValue) {
  const int mode = context.rules.mode;
  const bool transfer = mode == 2 || mode == 3;
  const QString warehouse = row.cell(QStringLiteral("cwhcode"));
  const QString item = row.cell(QStringLiteral("cinvcode"));
  // Only modes 2 and 3 have a receiving warehouse; in the others the code stays empty.
  const QString receiving = transfer ? row.cell(QStringLiteral("cwhcode1")) : QString();
  bool tracked = false;
  bool peItem = false;
  // An item that is not found or cannot be read leaves both flags false: it is then treated as
  // untracked and its demand is taken from the line's own cells.
  pickerStep([&] {
    db::Recordset rs = resultlines::boundQuery(
        context.rules.conn,
        QStringLiteral("select bInvBatch,bTrack,cinvcode,cSRPolicy  from inventory where cinvcode =?"), {item});
    if (rs.Eof()) return;
    const QVariant track = rs.Fields(QStringLiteral("bTrack")).Value();
    tracked = !track.isNull() && values::toBool(track);
    const QVariant policy = rs.Fields(QStringLiteral("cSRPolicy")).Value();
    // The policy is compared in lower case, so "PE" and "pe" are both recognised.
    peItem = values::text(policy).toLower() == QLatin1String("pe");
  });
  // This refusal comes before the warehouse test, so a tracked item gets this message even when
  // its warehouse is no proxy warehouse either.
  if (tracked && !transfer && !context.rules.tl) {
    ShowMessage(ClerkText("Wareside.Issuedesk.Line.TrackedNotEditable"), ui::Information);
    return;
  }
  bool proxy = false;
  bool proxyReceiving = false;
  if (context.rules.proxyWarehouse) {
    // Each warehouse is asked in its own step: a failure for one leaves its flag false without
    // losing the answer for the other.
    pickerStep([&] { proxy = context.rules.proxyWarehouse(warehouse); });
    pickerStep([&] { proxyReceiving = context.rules.proxyWarehouse(receiving); });
  }
  if (!proxy && !proxyReceiving) {
    ShowMessage(ClerkText("Wareside.Issuedesk.Line.NotProxyWarehouse"), ui::Information);
    return;
  }
  // The issuing warehouse takes precedence. When both are proxy warehouses the vendor must come
  // from stock on hand, so the plain list is reached only if the receiving one alone qualifies.
  if (proxy) {
    vmiPicker(context, warehouse, item, peItem, current, row, retValue);
    return;
  }
  listPicker(context, QStringLiteral("cvenname"), row, retValue);
}

// Works on the whole list at once: the document is taken out of the list, changed by the reference
// and loaded back. The pressed cell gets nothing through retValue.
void referencePicker(PickerContext& context, const QString& column) {
  if (!context.resultDocument || !context.reference || !context.reload) return;
  // Without the list's document there is nothing to load back: the list stays.
  xml::DomDocument document;
  if (!pickerStep([&] { document = context.resultDocument(); })) return;
  QString sErr;
  int current = 0;
  // A row that cannot be read, or no way to ask for it, leaves 0 and does not stop the reference.
  pickerStep([&] { current = context.currentRow ? context.currentRow() : 0; });
  // An error inside the reference is not shown: what it wrote into the
  // document before it is loaded back like any other change.
  pickerStep([&] { context.reference(column, sErr, current, document); });
  // Error text is handled differently from a thrown error: it is shown and the document is
  // dropped, so the list keeps its former content.
  if (!sErr.isEmpty()) {
    ShowMessage(sErr, ui::Information);
    return;
  }
  pickerStep([&] { context.reload(document); });
}

// A free item that belongs to the item's structure may not be picked here. If that setting cannot
// be read, structural stays false and the picker goes on.
void freeItemPicker(PickerContext& context, const QString& column, resultlines::LineCells& row,
                    const resultlines::LineCells& current, QVariant& retValue) {
  bool structural = false;
  if (context.configFree)
    pickerStep([&] { structural = context.configFree(row.cell(QStringLiteral("cinvcode")), freeItemNumber(column)); });
  if (structural) {
    ShowMessage(ClerkText("Wareside.Issuedesk.Line.StructureFreeItem"), ui::Information);
    return;
  }
  // Two kinds of "nothing" are kept apart: no value means the service could not answer, an empty
  // text means nothing was chosen. Both leave the cell unchanged.
  std::optional<QString> value;
  if (!context.freeItemValue ||
      !pickerStep([&] { value = context.freeItemValue(current.cell(QStringLiteral("cinvcode")), column); }) || !value)
    return;
  // Nothing chosen leaves the cell as it was rather than clear it.
  if (value->isEmpty()) return;
  // Set in both places: retValue for the list's pressed cell and the row for code that reads the
  // line directly.
  retValue = *value;
  pickerStep([&] { row.setCell(column, *value); });
}

}  // namespace

// Names are compared exactly and in lower case, so "cDepName" would give None. The cfree* pattern
// covers cfree1 to cfree10 in one test. A column given the kind List needs a branch in
// listPickerOf too, or its picker ends without opening.
PickerKind pickerKindOf(const QString& c) {
  if (c == QLatin1String("cdepname") || c == QLatin1String("cwhname1") || c == QLatin1String("crdname") ||
      c == QLatin1String("crdname1"))
    return PickerKind::List;
  if (c == QLatin1String("cwhpersoncode")) return PickerKind::Keeper;
  if (c == QLatin1String("cwhname")) return PickerKind::List;
  if (c == QLatin1String("cvenname")) return PickerKind::Vendor;
  if (c == QLatin1String("cbatch")) return PickerKind::BatchReference;
  if (c == QLatin1String("cinvouchcode")) return PickerKind::InVouchReference;
  if (values::like(c, QStringLiteral("cfree*"))) return PickerKind::FreeItem;
  return PickerKind::None;
}

// The rights text is placed inside "in ( ... )" as it stands, so it must already be a valid
// comma-separated list; empty means unrestricted. Rights '01','02' for departments give "where
// bDepEnd = 1 and cDepCode IN ('01','02') order by cdepcode". The order by is added last because
// the filter must precede it.
std::optional<ListPicker> listPickerOf(const QString& column, const QString& rights) {
  const bool limited = !rights.isEmpty();
  if (column == QLatin1String("cdepname")) {
    QString sql = QStringLiteral(" select cdepcode,cdepname from Department where bDepEnd = 1 ");
    if (limited) sql += QStringLiteral(" and ") + QStringLiteral("cDepCode IN (") + rights + QStringLiteral(") ");
    // A picker shows its rows as they come: in key order, as the warehouses'.
    sql += QStringLiteral(" order by cdepcode");
    return ListPicker{sql, ClerkText("Wareside.Issuedesk.Picker.DrawingDepartment"), QStringLiteral("cdepcode"),
                      QStringLiteral("cDepCode"), QStringLiteral("cDepName")};
  }
  if (column == QLatin1String("cwhname") || column == QLatin1String("cwhname1")) {
    const QString sql =
        limited ? QStringLiteral(" select cwhcode, cwhname from Warehouse where ") + QStringLiteral("(cWhCode In (") +
                      rights + QStringLiteral(") OR ISNULL(cWhCode,N'') = N'')") + QStringLiteral(" order by cwhcode")
                : QStringLiteral(" select cwhcode, cwhname from Warehouse order by cwhcode");
    // The name cell takes the warehouse's code, as the rule of the cell
    // then reads it.
    return ListPicker{sql, ClerkText("Wareside.Issuedesk.Picker.Warehouse"),
                      column == QLatin1String("cwhname") ? QStringLiteral("cwhcode") : QStringLiteral("cwhcode1"),
                      QStringLiteral("cwhcode"), QStringLiteral("cwhcode")};
  }
  if (column == QLatin1String("crdname") || column == QLatin1String("crdname1")) {
    // The trailing 1 marks the receiving side: crdname1 lists classes with bRdFlag = 1 and fills
    // crdcode1, crdname those with 0 and fills crdcode.
    const bool in = column == QLatin1String("crdname1");
    QString sql = in ? QStringLiteral("select crdcode,crdname from Rd_Style where bRdFlag = 1 and bRdEnd = 1")
                     : QStringLiteral("select crdcode,crdname from Rd_Style where bRdFlag = 0 and bRdEnd = 1");
    if (limited) sql += QStringLiteral(" and  crdcode in ( ") + rights + QStringLiteral(" )");
    sql += QStringLiteral(" order by crdcode");
    return ListPicker{sql,
                      ClerkText(in ? "Wareside.Issuedesk.Picker.ReceiptClass" : "Wareside.Issuedesk.Picker.IssueClass"),
                      in ? QStringLiteral("crdcode1") : QStringLiteral("crdcode"), QStringLiteral("crdcode"),
                      QStringLiteral("crdname")};
  }
  if (column == QLatin1String("cvenname")) {
    QString sql = QStringLiteral(" select cvencode,cvenname from vendor with (nolock) ");
    // Vendor rights are matched on iid, not on the vendor code as in the other lists. The base
    // query has no condition yet, so the filter begins with "where" instead of "and".
    if (limited) sql += QStringLiteral(" where  iid in (") + rights + QStringLiteral(") ");
    sql += QStringLiteral(" order by cvencode");
    return ListPicker{sql, ClerkText("Wareside.Issuedesk.Picker.Vendor"), QStringLiteral("cbvencode"),
                      QStringLiteral("cvencode"), QStringLiteral("cVenName")};
  }
  return std::nullopt;
}

// Errors are left to the caller, because an empty result already means "no restriction". Returning
// empty on a failure would open the full list.
QString pickerRights(const QString& column, const resultlines::RuleContext& context) {
  if (column == QLatin1String("cdepname")) return context.authString(QStringLiteral("department"));
  if (column == QLatin1String("crdname") || column == QLatin1String("crdname1"))
    return context.authString(QStringLiteral("rd_style"));
  if (column == QLatin1String("cvenname")) return context.authString(QStringLiteral("Vendor"));
  // With checkTransOut set, the receiving warehouse list is unrestricted; the issuing one is
  // limited by the warehouse rights in either case.
  if (column == QLatin1String("cwhname1")) return context.checkTransOut ? QString() : context.warehouseRights();
  if (column == QLatin1String("cwhname")) return context.warehouseRights();
  return QString();
}

// The demand is a type and an id that narrow the stock statement. A PE item takes them from its
// order line, as the mode decides; others take them from isotype and isodid.
Demand vmiDemand(int mode, bool peItem, const resultlines::LineCells& current) {
  if (peItem)
    return references::orderLineDemand(mode, [&current](const QString& column) { return current.cell(column); });
  return {values::wholeNumber(current.cell(QStringLiteral("isotype"))), current.cell(QStringLiteral("isodid"))};
}

// cfree10 needs its last two characters: the last one alone would give 0, while cfree3 gives 3
// from one.
int freeItemNumber(const QString& column) {
  return static_cast<int>(values::val(column == QLatin1String("cfree10") ? column.right(2) : column.right(1)));
}

void browseResultCell(PickerContext& context, const QString& column, resultlines::LineCells& row,
                      const resultlines::LineCells& current, QVariant& retValue) {
  switch (pickerKindOf(column)) {
    case PickerKind::None:
      return;
    case PickerKind::List:
      return listPicker(context, column, row, retValue);
    case PickerKind::Keeper:
      return keeperPicker(context, row, retValue);
    case PickerKind::Vendor:
      return vendorPicker(context, row, current, retValue);
    case PickerKind::BatchReference:
      return referencePicker(context, QStringLiteral("cBatch"));
    case PickerKind::InVouchReference:
      return referencePicker(context, QStringLiteral("cinvouchcode"));
    case PickerKind::FreeItem:
      return freeItemPicker(context, column, row, current, retValue);
  }
}

namespace {

// A line that reads empty and keeps nothing written to it.
class NoLine final : public resultlines::LineCells {
 public:
  QString cell(const QString&) const override { return QString(); }
  void setCell(const QString&, const QString&) override {}
};

}  // namespace

// Only list columns can be picked for a batch change, since the other kinds need a line to read
// from. The companion value is written to NoLine and lost, so the caller gets the cell's own value
// alone.
void browseBatchModifyValue(PickerContext& context, const QString& column, QVariant& retValue) {
  if (pickerKindOf(column) != PickerKind::List) return;
  NoLine none;
  listPicker(context, column, none, retValue);
}

}  // namespace issuedesk::pickers

// ---- the refer form's side -------------------------------------------------

namespace issuedesk {
namespace {

// The result list's current line through the form's cell accessors.
class CurrentLineCells final : public resultlines::LineCells {
 public:
  explicit CurrentLineCells(frmRefer& form) : form_(form) {}
  QString cell(const QString& name) const override { return form_.GetResultCell(name); }
  void setCell(const QString& name, const QString& text) override { form_.SetResultGridCell(name, text); }

 private:
  frmRefer& form_;
};

}  // namespace

// Runs in two parts: first the column, row and rules are settled, then the context is filled with
// callbacks into the form and session. They capture the form, grid and session by reference, so
// the context must not outlive this call.
void frmRefer::ResultBrowUser(QVariant& RetValue, int& Row, int& col) {
  pickgrid::RefMakeVouchOfNq& g = grid();
  pickers::PickerContext context;
  QString column;
  bool picks = false;
  // picks is set as the last act of the step, so a failure anywhere before it ends the call with
  // nothing opened.
  modsvc::passOver([&] {
    column = g.ResultList().GetColName(col);
    if (pickers::pickerKindOf(column) == pickers::PickerKind::None) return;
    // The pickers read the pressed cell's line as the list's current line.
    if (g.ResultList().Row() != Row) g.setNowResultRow(Row);
    context.rules = resultRuleContext();
    picks = true;
  });
  if (!picks) return;
  const Session& s = session();
  context.login = LoginObj();
  context.systemLogin = s.g_oSys ? s.g_oSys->OldLogin() : nullptr;
  context.configFree = [this](const QString& item, int number) { return BConfigFree(item, number); };
  context.vmiStockSql = [&s](const QString& warehouse, const QString& item, const QStringList& free,
                             const QString& batch, const pickers::Demand& demand) {
    // The local shared pointer keeps the component alive through the call. The throw on a missing
    // one is caught by vmiPicker's step and ends that picker.
    const std::shared_ptr<hostapi::VoucherCO> voucher = s.g_oVoucherCO;
    if (!voucher) throw std::runtime_error("The voucher component is not prepared.");
    QString sql;
    voucher->GetVmiStockSql(sql, warehouse, item, free, batch, QString::number(demand.type), demand.id, QString(),
                            false);
    return sql;
  };
  // Login and service maker are copied when the lambda is made, so both must already be set in the
  // context by then.
  context.freeItemValue = [login = context.login, make = context.rules.makeDefPro](
                              const QString& item, const QString& column) -> std::optional<QString> {
    if (!make || !login) return std::nullopt;
    const std::shared_ptr<hostapi::DefPro> service = make();
    if (!service || !service->Init(false, login->KoDbName(), login->cUserId())) return std::nullopt;
    return service->GetStruFreeRefVal(item, column, QString(), false, 5, 1);
  };
  context.resultDocument = [&g] { return g.GetResultDom(false); };
  context.currentRow = [&g] { return g.ResultList().Row(); };
  context.reference = [this](const QString& column, QString& sErr, int row, xml::DomDocument& document) {
    QString sNote;
    Refrence(false, column, false, QString(), sErr, sNote, row, document);
  };
  context.reload = [this](const xml::DomDocument& document) { ReloadResultList(document, true); };
  // Both objects address the same line, because the current row was moved to the pressed one
  // above: row by its number, current through the form's accessors.
  ResultRowCells row(g, Row);
  CurrentLineCells current(*this);
  pickers::browseResultCell(context, column, row, current, RetValue);
}

void frmRefer::BatchModifyBrowUser(QVariant& RetValue, const QString& colkey) {
  pickers::PickerContext context;
  // Without the rules the rights could not be read, so a failure here opens no list.
  if (!modsvc::passOver([&] { context.rules = resultRuleContext(); })) return;
  context.login = LoginObj();
  pickers::browseBatchModifyValue(context, colkey, RetValue);
}

// The order matters: all conversions come first, so one that throws leaves the list as it was.
// Only then is the old recordset released, if asked, the new content set, and the record count
// given to match it.
void frmRefer::ReloadResultList(const xml::DomDocument& document, bool emptyFirst) {
  pickgrid::RefMakeVouchOfNq& g = grid();
  const hostapi::HostHelper& helper = hostapi::hostHelper();
  // The new content is made before the list lets go of the old one.
  db::Recordset rows = helper.DomToRecordset(document);
  const xml::DomDocument reloaded = helper.RecordsetToDom(rows);
  const int count = static_cast<int>(helper.DomToRecordset(document).RecordCount());
  if (emptyFirst) g.ResultList().SetVchLstRst(nullptr);
  g.SetResultDom(QVariant::fromValue(reloaded));
  g.ResultList().setRecordCount(count);
}

}  // namespace issuedesk
