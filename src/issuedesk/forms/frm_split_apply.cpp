// The rows chosen in a split row's batch or inbound-voucher reference,
// written into the split list: one chosen row in place, several as new rows
// after all others in place of the split row. The frame is the one the
// result list uses (reference_apply.h); what goes where is the splitter's
// own tables below.

#include "issuedesk/forms/frm_split_form.h"

#include "issuedesk/core/reference_apply.h"

namespace issuedesk {
namespace {

using references::ApplyTables;
using references::From;
using references::Step;
using references::Steps;
using references::When;

// The arguments are not in the order of Step's members: the condition comes before the return
// field here and after it there. A step copied from the split row itself needs no field name.
void add(Steps& steps, const QString& column, From from, const QString& field = QString(), When when = When::Always,
         const QString& returnField = QString()) {
  steps.push_back(Step{column, from, field, returnField, when});
}

// Only the column takes the caller's prefix; the field read is spelled in lower case either way.
// With prefix "cFree", number 3 fills column cFree3 from field cfree3.
void freeItems(Steps& steps, const QString& prefix, From from) {
  for (int i = 1; i <= 10; ++i) add(steps, prefix + QString::number(i), from, QStringLiteral("cfree%1").arg(i));
}

void batchProperties(Steps& steps) {
  for (int i = 1; i <= 10; ++i)
    add(steps, QStringLiteral("cbatchproperty%1").arg(i), From::RowOrEmpty, QStringLiteral("cbatchproperty%1").arg(i));
}

// One chosen row in place: plain copies with Null as the empty text.
Steps inPlace(bool inbound) {
  // No step names the order, item or warehouse columns: the row is rewritten in place and has them
  // already.
  Steps s;
  const From e = From::RowOrEmpty;
  add(s, QStringLiteral("cMassUnit"), e, QStringLiteral("保质期单位"));
  add(s, QStringLiteral("cBatch"), e, QStringLiteral("批号"));
  // Quantity and pieces name two source fields each, the issued amount and the returned one; the
  // other steps name one.
  add(s, QStringLiteral("iquantity"), e, QStringLiteral("出库数量"), When::Always, QStringLiteral("退回数量"));
  add(s, QStringLiteral("inum"), e, QStringLiteral("出库件数"), When::Always, QStringLiteral("退回件数"));
  if (inbound) {
    add(s, QStringLiteral("coutvouchtype"), e, QStringLiteral("coutvouchtype"), When::Returning);
    add(s, QStringLiteral("coutvouchid"), e, QStringLiteral("出库系统编号"), When::Returning);
  }
  add(s, QStringLiteral("dmadedate"), e, QStringLiteral("生产日期"));
  add(s, QStringLiteral("imassdate"), e, QStringLiteral("保质期"));
  add(s, QStringLiteral("dvdate"), e, QStringLiteral("失效日期"));
  // Both references fill the same two vendor columns, an inbound voucher from its supplier fields,
  // a batch from its consignment vendor fields.
  add(s, QStringLiteral("cbvencode"), e, inbound ? QStringLiteral("供货单位编码") : QStringLiteral("代管商编码"));
  add(s, QStringLiteral("cvenname"), e, inbound ? QStringLiteral("供货单位") : QStringLiteral("代管商"));
  if (inbound) {
    // Two different numbers: cInVouchCode takes the voucher number, cvouchcode the system number.
    add(s, QStringLiteral("cInVouchCode"), e, QStringLiteral("入库单号"));
    add(s, QStringLiteral("cvouchcode"), e, QStringLiteral("入库系统编号"));
    add(s, QStringLiteral("cinvouchtype"), e, QStringLiteral("cvouchtype"));
  }
  batchProperties(s);
  add(s, QStringLiteral("iexpiratdatecalcu"), From::Expiry, QStringLiteral("有效期推算方式"));
  add(s, QStringLiteral("cexpirationdate"), e, QStringLiteral("有效期至"));
  freeItems(s, QStringLiteral("cfree"), e);
  return s;
}

// A new row per chosen row, for the production (modes 0, 2) or the
// outsourcing (1, 3) branch.
Steps copy(bool inbound, bool production) {
  Steps s;
  const From line = From::Line;
  // Copies columns of the split row under their own names. A new row starts without them, so a
  // column the list needs must be named here or be filled from the chosen row.
  auto same = [&](std::initializer_list<const char*> columns, When when = When::Always) {
    for (const char* c : columns) add(s, QLatin1String(c), line, QString(), when);
  };
  same({"cmocode"});
  // From here on the branches differ in what ties a row to its order; the matching keys follow
  // further down.
  if (production)
    same({"imoseq", "cdepcode", "cdepname"});
  else
    same({"cVenAbbName"});
  same({"invcode", "invname", "crdcode", "crdname", "cwhpersoncode", "cwhpersonname", "cwhcode", "cwhname", "cinvcode",
        "cinvname"});
  // The two references differ only in how the column is spelled, not in the fields read.
  freeItems(s, inbound ? QStringLiteral("cfree") : QStringLiteral("cFree"), From::RowText);
  if (inbound) add(s, QStringLiteral("cvouchcode"), From::Row, QStringLiteral("入库系统编号"));
  same({"isotype", "isodid", "isocode", "isoseq"});
  add(s, QStringLiteral("cBatch"), From::Row, QStringLiteral("批号"));
  add(s, QStringLiteral("dmadedate"), From::Row, QStringLiteral("生产日期"));
  add(s, QStringLiteral("cMassUnit"), From::Row, QStringLiteral("保质期单位"));
  add(s, QStringLiteral("imassdate"), From::Row, QStringLiteral("保质期"));
  add(s, QStringLiteral("dvdate"), From::Row, QStringLiteral("失效日期"));
  if (inbound) {
    add(s, QStringLiteral("cInVouchCode"), From::Row, QStringLiteral("入库单号"));
    add(s, QStringLiteral("cInVouchtype"), From::RowOrEmpty, QStringLiteral("cvouchtype"));
  } else {
    // A batch choice brings no inbound voucher fields into this table, so the new rows keep what
    // the split row had.
    same({"cInVouchCode", "cInVouchtype"});
  }
  add(s, QStringLiteral("cbvencode"), From::Row,
      inbound ? QStringLiteral("供货单位编码") : QStringLiteral("代管商编码"));
  add(s, QStringLiteral("cvenname"), From::Row, inbound ? QStringLiteral("供货单位") : QStringLiteral("代管商"));
  // The unit and the conversion rate stay those of the split row, while the quantity and pieces
  // after them come from the chosen row.
  same({"citemcname", "cinva_unit", "iinvexchrate"});
  add(s, QStringLiteral("iquantity"), From::Row, QStringLiteral("出库数量"), When::Always, QStringLiteral("退回数量"));
  add(s, QStringLiteral("inum"), From::Row, QStringLiteral("出库件数"), When::Always, QStringLiteral("退回件数"));
  if (inbound) {
    add(s, QStringLiteral("coutvouchtype"), From::RowOrEmpty, QStringLiteral("coutvouchtype"), When::Returning);
    add(s, QStringLiteral("coutvouchid"), From::RowOrEmpty, QStringLiteral("出库系统编号"), When::Returning);
  } else {
    // On a return, the link to the issue voucher comes from the chosen row for an inbound voucher,
    // but from the split row for a batch.
    same({"coutvouchtype", "coutvouchid"}, When::Returning);
  }
  // The keys of the order line: one for production, two for outsourcing. AllocateId below goes
  // with production only.
  if (production)
    same({"iomodid"});
  else
    same({"MoDetailsID", "MOMaterialsID"});
  same({"iOpSeq"}, When::IssueMode);
  if (production) same({"AllocateId"});
  // The receiving side's warehouse and type, which only a transfer carries.
  same({"crdname1", "crdcode1", "cwhname1", "cwhcode1"}, When::TransferMode);
  batchProperties(s);
  add(s, QStringLiteral("iexpiratdatecalcu"), From::Expiry, QStringLiteral("有效期推算方式"));
  add(s, QStringLiteral("cexpirationdate"), From::RowOrEmpty, QStringLiteral("有效期至"));
  return s;
}

// Builds the full set for one reference: one list for a single chosen row and one per branch for
// several. A change in copy therefore reaches both branches, one in inPlace neither.
ApplyTables tablesOf(bool inbound) {
  ApplyTables t;
  t.inPlace = inPlace(inbound);
  t.production = copy(inbound, true);
  t.outsourcing = copy(inbound, false);
  t.expiry.none = {QStringLiteral("不推算"), QString()};
  // The inbound reference may give the monthly method as "1" besides the word; for a batch "1" is
  // in neither list. An empty text counts as no calculation for both.
  t.expiry.byMonth =
      inbound ? QStringList{QStringLiteral("按月"), QStringLiteral("1")} : QStringList{QStringLiteral("按月")};
  // These are the four source fields that the iquantity and inum steps read; a field renamed there
  // must be renamed here too.
  t.quantities = {QStringLiteral("出库数量"), QStringLiteral("出库件数"), QStringLiteral("退回数量"),
                  QStringLiteral("退回件数")};
  // The same field that fills cBatch in the steps above.
  t.batchField = QStringLiteral("批号");
  return t;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const references::ApplyTables& splitBatchTables() {
  static const ApplyTables tables = tablesOf(false);
  return tables;
}

// A separate set from the batch one, because field names, conditions and the expiry words differ
// between the references.
const references::ApplyTables& splitInVouchTables() {
  static const ApplyTables tables = tablesOf(true);
  return tables;
}

}  // namespace issuedesk
