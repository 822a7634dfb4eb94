// The frame that applies chosen reference rows to a list, and the refer
// form's tables for the batch and the inbound-voucher reference.

#include "issuedesk/core/reference_apply.h"

#include "common/listdoc/listdoc.h"
#include "common/module/pass_over.h"
#include "hostapi/host_helper.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"

#include <QVariant>

#include <exception>
#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace issuedesk::references {
namespace {

const QString kExpiryField = QStringLiteral("有效期推算方式");

bool issueMode(int mode) { return mode == 0 || mode == 1; }
bool productionList(int mode) { return mode == 0 || mode == 2; }

bool runs(When when, int mode, bool returning) {
  switch (when) {
    case When::Always:
      return true;
    case When::Returning:
      return returning;
    case When::IssueMode:
      return issueMode(mode);
    case When::TransferMode:
      return mode == 2 || mode == 3;
  }
  return false;
}

// The return case: asked of the box in the issue modes only. A box that
// cannot be read is taken as not ticked, so that an issue never takes the
// return quantities by accident.
bool returnCase(const ApplySite& site) {
  if (!issueMode(site.mode) || !site.returnTicked) return false;
  bool ticked = false;
  modsvc::passOver([&] { ticked = site.returnTicked(); });
  return ticked;
}

QString fieldOf(const Step& s, bool returning) {
  if (returning && !s.returnField.isEmpty()) return s.returnField;
  return s.field.isEmpty() ? s.column : s.field;
}

// One step: passed over when it fails, unless the site raises failures.
template <class Run>
void step(const ApplySite& site, Run&& run) {
  if (site.raiseFailures) {
    run();
    return;
  }
  modsvc::passOver([&] { run(); });
}

QString expiryOf(const ApplyTables& tables, const Step& s, db::Recordset& chosen, const hostapi::HostHelper& helper,
                 bool raise) {
  QString text;
  try {
    text = helper.FieldText(chosen.Fields(s.field.isEmpty() ? kExpiryField : s.field));
  } catch (const std::exception&) {
    if (raise) throw;
    return QStringLiteral("0");
  }
  return expiryCode(tables.expiry, text);
}

// The attribute of `row` that stands for `column`: the one it has under that
// name in any letter case, else the schema's column of that name, else the
// name as given. So an update reaches the column the list shows and never
// leaves a second attribute of another spelling beside it.
QString attributeFor(const xml::Node& row, const QStringList& schema, const QString& column) {
  for (const xml::Attribute& a : row.attributes())
    if (a.name.compare(column, Qt::CaseInsensitive) == 0) return a.name;
  for (const QString& c : schema)
    if (c.compare(column, Qt::CaseInsensitive) == 0) return c;
  return column;
}

void applyInPlace(const ApplyTables& tables, db::Recordset& chosen, int row, xml::DomDocument& list,
                  const ApplySite& site) {
  xml::Node line = list.selectNodes(QStringLiteral("//z:row")).item(row - 1);
  if (line.isNull()) return;
  const listdoc::ListDoc doc(list);
  const QStringList schema = doc.columnNames();
  const hostapi::HostHelper& helper = *site.helper;
  const bool returning = returnCase(site);
  for (const Step& s : tables.inPlace) {
    if (!runs(s.when, site.mode, returning) || s.from == From::Line) continue;
    step(site, [&] {
      const QString value = s.from == From::Expiry ? expiryOf(tables, s, chosen, helper, site.raiseFailures)
                                                   : helper.FieldText(chosen.Fields(fieldOf(s, returning)));
      const QString attribute = attributeFor(line, schema, s.column);
      // A number or a date the chosen row lacks leaves the cell empty: null,
      // which is what an empty cell of such a column is in the document.
      if (value.isEmpty() && !doc.holdsText(attribute))
        line.removeAttribute(attribute);
      else
        line.setAttribute(attribute, value);
    });
  }
}

QVariant copyValue(const ApplyTables& tables, const Step& s, db::Recordset& chosen, db::Recordset& current,
                   bool returning, const ApplySite& site) {
  const hostapi::HostHelper& helper = *site.helper;
  switch (s.from) {
    case From::Line:
      return current.Fields(s.column).Value();
    case From::Row:
      return chosen.Fields(fieldOf(s, returning)).Value();
    case From::RowOrEmpty: {
      const QVariant v = chosen.Fields(fieldOf(s, returning)).Value();
      return v.isNull() ? QVariant(QString(QLatin1String(""))) : v;
    }
    case From::RowText:
      return helper.FieldText(chosen.Fields(fieldOf(s, returning)));
    case From::Expiry:
      return expiryOf(tables, s, chosen, helper, site.raiseFailures);
  }
  return {};
}

// A quantity handed over: Null and the empty text are 0.
double takenNumber(const QVariant& value) {
  if (value.isNull()) return 0;
  if (values::isNumberType(value.metaType().id())) return value.toDouble();
  const QString text = value.toString().trimmed();
  if (text.isEmpty()) return 0;
  const std::optional<double> n = values::toNumber(text);
  if (!n) throw values::Error(QStringLiteral("Type mismatch"));
  return *n;
}

TakenStock takenOf(const ApplyTables& tables, db::Recordset& chosen, bool returning,
                   const hostapi::HostHelper& helper) {
  const QuantityFields& q = tables.quantities;
  TakenStock taken;
  taken.quantity = takenNumber(chosen.Fields(returning ? q.returnQuantity : q.quantity).Value());
  taken.pieces = takenNumber(chosen.Fields(returning ? q.returnPieces : q.pieces).Value());
  taken.batch = helper.FieldText(chosen.Fields(tables.batchField));
  return taken;
}

void applyCopies(const ApplyTables& tables, db::Recordset& chosen, int row, xml::DomDocument& list,
                 const ApplySite& site) {
  const hostapi::HostHelper& helper = *site.helper;
  db::Recordset work = helper.DomToRecordset(list);
  if (row < 1 || row > work.RecordCount()) return;
  // Without the line itself the copies would lack its order, item and
  // warehouse: the line is then left as it is.
  if (!site.currentLine) throw std::logic_error("The list gives no current line.");
  db::Recordset current = helper.DomToRecordset(site.currentLine(row));
  if (current.Eof()) throw std::runtime_error("The current line cannot be read.");

  const Steps& steps = productionList(site.mode) ? tables.production : tables.outsourcing;
  std::vector<TakenStock> taken;
  chosen.MoveFirst();
  while (!chosen.Eof()) {
    const bool returning = returnCase(site);
    work.AddNew();
    for (const Step& s : steps) {
      if (!runs(s.when, site.mode, returning)) continue;
      step(site, [&] { work.Fields(s.column).setValue(copyValue(tables, s, chosen, current, returning, site)); });
    }
    work.Update();
    if (site.handOver) step(site, [&] { taken.push_back(takenOf(tables, chosen, returning, helper)); });
    chosen.MoveNext();
  }
  // The copies stand after every line the list held, so the line keeps its place.
  work.MoveFirst();
  work.Move(row - 1);
  work.Delete();
  list = helper.RecordsetToDom(work);
  for (const TakenStock& t : taken) step(site, [&] { site.handOver(t); });
}

// ---- the refer form's tables -----------------------------------------------

Step line(const char16_t* column, When when = When::Always) {
  return {QString::fromUtf16(column), From::Line, QString(), QString(), when};
}
Step row(const char16_t* column, From from, const char16_t* field = nullptr, When when = When::Always) {
  return {QString::fromUtf16(column), from, field ? QString::fromUtf16(field) : QString(), QString(), when};
}
Step pair(const char16_t* column, From from, const char16_t* field, const char16_t* returnField) {
  return {QString::fromUtf16(column), from, QString::fromUtf16(field), QString::fromUtf16(returnField), When::Always};
}
void add(Steps& steps, std::initializer_list<Step> more) { steps.insert(steps.end(), more); }
void addLines(Steps& steps, std::initializer_list<const char16_t*> columns, When when = When::Always) {
  for (const char16_t* c : columns) steps.push_back(line(c, when));
}
// Columns stem1..stem10 from the chosen row's fields fieldStem1..fieldStem10.
void addNumbered(Steps& steps, const QString& stem, From from, const QString& fieldStem) {
  for (int i = 1; i <= 10; ++i)
    steps.push_back({stem + QString::number(i), from, fieldStem + QString::number(i), QString(), When::Always});
}

const QuantityFields kQuantities{QStringLiteral("出库数量"), QStringLiteral("出库件数"), QStringLiteral("退回数量"),
                                 QStringLiteral("退回件数")};
const ExpiryCodes kReferExpiry{{QStringLiteral("不推算"), QString(), QStringLiteral("0")},
                               {QStringLiteral("按月"), QStringLiteral("1")}};

Step quantity(From from) { return pair(u"iquantity", from, u"出库数量", u"退回数量"); }
Step pieces(From from) { return pair(u"inum", from, u"出库件数", u"退回件数"); }

// The columns every copy takes from the line it replaces, before its free items.
void addLineKeys(Steps& s) {
  addLines(s, {u"invcode", u"invname", u"crdcode", u"crdname", u"cwhpersoncode", u"cwhpersonname", u"cwhcode",
               u"cwhname", u"cinvcode", u"cinvname"});
}
void addReceivingSide(Steps& s) {
  addLines(s, {u"crdname1", u"crdcode1", u"cwhname1", u"cwhcode1"}, When::TransferMode);
}
void addTail(Steps& s) {
  addNumbered(s, QStringLiteral("cbatchproperty"), From::RowOrEmpty, QStringLiteral("cbatchproperty"));
  add(s, {row(u"iexpiratdatecalcu", From::Expiry, u"有效期推算方式"),
          row(u"cexpirationdate", From::RowOrEmpty, u"有效期至")});
}

// A batch-reference copy: stock from the chosen row, the inbound voucher and
// the out voucher of a return from the line.
Steps batchCopy(bool production) {
  Steps s;
  addLines(s, {u"cmocode"});
  if (production)
    addLines(s, {u"imoseq"});
  else
    addLines(s, {u"cVenAbbName"});
  addLines(s, {u"cdepcode", u"cdepname"});
  addLineKeys(s);
  addNumbered(s, QStringLiteral("cFree"), From::RowText, QStringLiteral("cFree"));
  addLines(s, {u"isotype", u"isodid", u"isocode", u"isoseq"});
  add(s, {row(u"cBatch", From::Row, u"批号"), row(u"dmadedate", From::Row, u"生产日期"),
          row(u"cMassUnit", From::Row, u"保质期单位"), row(u"imassdate", From::Row, u"保质期"),
          row(u"dvdate", From::Row, u"失效日期")});
  addLines(s, {u"cInVouchCode", u"cInVouchtype"});
  add(s, {row(u"cbvencode", From::Row, u"代管商编码"), row(u"cvenname", From::Row, u"代管商")});
  addLines(s, {u"citemcname", u"cinva_unit", u"iinvexchrate"});
  add(s, {quantity(From::Row), pieces(From::Row)});
  addLines(s, {u"coutvouchtype", u"coutvouchid"}, When::Returning);
  if (production)
    addLines(s, {u"iomodid", u"AllocateId"});
  else
    addLines(s, {u"MoDetailsID", u"MOMaterialsID"});
  addLines(s, {u"iOpSeq"}, When::IssueMode);
  addReceivingSide(s);
  addTail(s);
  return s;
}

// An inbound-voucher copy: the inbound voucher and, in the return case, the
// out voucher from the chosen row as well.
Steps inVouchCopy(bool production) {
  Steps s;
  addLines(s, {u"cmocode"});
  if (production)
    addLines(s, {u"imoseq", u"cdepcode", u"cdepname"});
  else
    addLines(s, {u"cvenabbname"});
  addLineKeys(s);
  addNumbered(s, QStringLiteral("cfree"), From::RowText, QStringLiteral("cfree"));
  add(s, {row(u"cvouchcode", From::Row, u"入库系统编号")});
  addLines(s, {u"isotype", u"isodid", u"isocode", u"isoseq"});
  add(s, {row(u"cbatch", From::Row, u"批号"), row(u"dmadedate", From::Row, u"生产日期"),
          row(u"cmassunit", From::Row, u"保质期单位"), row(u"imassdate", From::Row, u"保质期"),
          row(u"dvdate", From::Row, u"失效日期"), row(u"cinvouchcode", From::Row, u"入库单号"),
          row(u"cinvouchtype", From::RowOrEmpty, u"cvouchtype"), row(u"cbvencode", From::Row, u"供货单位编码"),
          row(u"cvenname", From::Row, u"供货单位")});
  addLines(s, {u"citemcname", u"cinva_unit", u"iinvexchrate"});
  add(s, {quantity(From::Row), pieces(From::Row),
          row(u"coutvouchtype", From::RowOrEmpty, u"coutvouchtype", When::Returning),
          row(u"coutvouchid", From::RowOrEmpty, u"出库系统编号", When::Returning)});
  if (production) {
    addLines(s, {u"iomodid"});
    addLines(s, {u"iopseq"}, When::IssueMode);
    addLines(s, {u"AllocateId"});
    addReceivingSide(s);
  } else {
    addLines(s, {u"modetailsid", u"momaterialsid"});
    addLines(s, {u"iopseq"}, When::IssueMode);
    addReceivingSide(s);
    addLines(s, {u"cdepcode", u"cdepname"});
  }
  addTail(s);
  return s;
}

// The in-place update: every value as a text, Null as the empty text.
Steps inPlace(bool inVouch) {
  Steps s;
  add(s, {row(u"cmassunit", From::RowText, u"保质期单位"), row(u"cbatch", From::RowText, u"批号"),
          quantity(From::RowText), pieces(From::RowText)});
  if (inVouch)
    add(s, {row(u"coutvouchtype", From::RowText, u"coutvouchtype", When::Returning),
            row(u"coutvouchid", From::RowText, u"出库系统编号", When::Returning)});
  add(s, {row(u"dmadedate", From::RowText, u"生产日期"), row(u"imassdate", From::RowText, u"保质期"),
          row(u"dvdate", From::RowText, u"失效日期")});
  if (inVouch)
    add(s, {row(u"cbvencode", From::RowText, u"供货单位编码"), row(u"cvenname", From::RowText, u"供货单位"),
            row(u"cinvouchcode", From::RowText, u"入库单号"), row(u"cvouchcode", From::RowText, u"入库系统编号"),
            row(u"cinvouchtype", From::RowText, u"cvouchtype")});
  else
    add(s, {row(u"cbvencode", From::RowText, u"代管商编码"), row(u"cvenname", From::RowText, u"代管商")});
  addNumbered(s, QStringLiteral("cbatchproperty"), From::RowText, QStringLiteral("cbatchproperty"));
  add(s, {row(u"iexpiratdatecalcu", From::Expiry, u"有效期推算方式"),
          row(u"cexpirationdate", From::RowText, u"有效期至")});
  addNumbered(s, QStringLiteral("cfree"), From::RowText, QStringLiteral("cfree"));
  return s;
}

ApplyTables referTables(bool inVouch) {
  ApplyTables t;
  t.inPlace = inPlace(inVouch);
  t.production = inVouch ? inVouchCopy(true) : batchCopy(true);
  t.outsourcing = inVouch ? inVouchCopy(false) : batchCopy(false);
  t.expiry = kReferExpiry;
  t.quantities = kQuantities;
  t.batchField = QStringLiteral("批号");
  return t;
}

}  // namespace

QString expiryCode(const ExpiryCodes& codes, const QString& text) {
  // Exact texts: a blank in front of "按月" is another method.
  for (const QString& c : codes.none)
    if (c == text) return QStringLiteral("0");
  for (const QString& c : codes.byMonth)
    if (c == text) return QStringLiteral("1");
  return QStringLiteral("2");
}

const ApplyTables& batchReferenceTables() {
  static const ApplyTables tables = referTables(false);
  return tables;
}

const ApplyTables& inVouchReferenceTables() {
  static const ApplyTables tables = referTables(true);
  return tables;
}

void applyChosenRows(const ApplyTables& tables, db::Recordset& chosen, int row, xml::DomDocument& list,
                     const ApplySite& site) {
  if (!site.helper) throw std::logic_error("Applying chosen rows needs the host helper.");
  try {
    chosen.MoveFirst();
    const long long count = chosen.RecordCount();
    if (count == 1)
      applyInPlace(tables, chosen, row, list, site);
    else if (count > 1)
      applyCopies(tables, chosen, row, list, site);
  } catch (const std::exception&) {
    // A step that fails inside either path was passed over there; what
    // reaches here stopped the path before the list was replaced.
    if (site.raiseFailures) throw;
  }
}

}  // namespace issuedesk::references
