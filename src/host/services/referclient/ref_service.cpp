/*
 * Lets the clerk pick rows of a reference named by its id and hands the chosen ones back as a
 * recordset. The id is looked up in the built-in table first and then among the registered
 * references, and query() joins its select, conditions and order into one statement. ShowRef and
 * ShowRefSecond both go through show(), which reads the rows, copies them into a PickList, ticks
 * those the caller named and opens the picker. Captions match select columns by position, and list
 * rows match recordset rows by position, so neither side may be reordered alone.
 */
#include "host/services/referclient/ref_service.h"

#include "host/services/core/dialog_seam.h"
#include "host/services/referclient/picker_dialogs.h"
#include "host/services/referclient/refer_client.h"
#include "host/services/referclient/refer_texts.h"
#include "host/services/referclient/reference_rows.h"
#include "hostapi/login.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/values/quoting.h"

#include <QRegularExpression>

#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace host::referclient {
namespace {

// The parts are joined as they stand: a condition goes between `select` and `order`, so `select`
// must not end in a where clause and `order` must begin with a blank. A null `where` or
// `qualifier` becomes an empty string in referenceOf and then counts as absent.
struct Reference {
  const char* id;
  const char* select;  // up to the condition
  const char* order;
  std::vector<CaptionKey> captions;  // of the select's columns in their order
  const char* where = nullptr;       // the reference's own condition, before the caller's
  const char* qualifier = nullptr;   // what "#FN[column]" in the caller's condition is qualified with
};

// The item references: the items the caller's condition names.
const char kInventorySelect[] =
    "select i.cInvCode as cinvcode, i.cInvName as cinvname, i.cInvStd as cinvstd, i.cInvAddCode as cinvaddcode, "
    "i.cInvMnemCode as cinvmnemcode from Inventory i";
// kReferences copies these captions when it is initialized, so they must stay defined above it;
// the same holds for the product-inventory captions.
const std::vector<CaptionKey> kInventoryCaptions = {
    {"ItemCode"}, {"ItemName"}, {"ItemSizeModel"}, {"ItemAltCode"}, {"MnemonicCode"}};
// The product-inventory reference: each item once per set of free items it
// is kept in stock with (once with none when it has no stock), so that the
// chosen row brings its free items along.
const char kProductInventorySelect[] =
    "select i.cInvCode as cinvcode, i.cInvName as cinvname, i.cInvStd as cinvstd, i.cInvAddCode as cinvaddcode, "
    "i.cInvMnemCode as cinvmnemcode, f.cfree1, f.cfree2, f.cfree3, f.cfree4, f.cfree5, f.cfree6, f.cfree7, f.cfree8, "
    "f.cfree9, f.cfree10 from Inventory i left join (select distinct cInvCode as freecode, cFree1 as cfree1, "
    "cFree2 as cfree2, cFree3 as cfree3, cFree4 as cfree4, cFree5 as cfree5, cFree6 as cfree6, cFree7 as cfree7, "
    "cFree8 as cfree8, cFree9 as cfree9, cFree10 as cfree10 from CurrentStock) f on f.freecode = i.cInvCode";
// Five item captions followed by ten numbered ones, in step with the fifteen columns of the select
// above. A column added there without a caption here would shift the captions after it.
const std::vector<CaptionKey> kProductInventoryCaptions = {
    {"ItemCode"},    {"ItemName"},    {"ItemSizeModel"}, {"ItemAltCode"}, {"MnemonicCode"},
    {"FreeItem", 1}, {"FreeItem", 2}, {"FreeItem", 3},   {"FreeItem", 4}, {"FreeItem", 5},
    {"FreeItem", 6}, {"FreeItem", 7}, {"FreeItem", 8},   {"FreeItem", 9}, {"FreeItem", 10}};

// Ids are compared without regard to case and the first match wins, so an id here hides a
// registered reference of the same name.
const Reference kReferences[] = {
    {"Warehouse_AA",
     "select cWhCode as cwhcode, cWhName as cwhname from Warehouse",
     " order by cWhCode",
     {{"WarehouseCode"}, {"WarehouseName"}}},
    {"mom_orderdetailref",
     "select v.MoDId as modid, v.MDept as depcode, v.deptname as depname, v.Mocode as mocode, v.MoSeq as moseq, "
     "v.InvCode as invcode, v.invaddcode as invaddcode, v.InvName as invname, v.InvStd as invstd, "
     "v.unitcode as unitid, v.free1 as free1, v.free2 as free2, v.free3 as free3, v.free4 as free4, "
     "v.free5 as free5, v.free6 as free6, v.free7 as free7, v.free8 as free8, v.free9 as free9, "
     "v.free10 as free10, isnull(enumname,'') as sstate, v.MrpQty as fqty "
     "from v_mom_orderdetail v left join inventory i on v.invcode = i.cinvcode "
     "left join v_aa_enum on v.Status = enumcode and enumtype = 'MO.Status'",
     " order by v.Mocode, v.MoSeq",
     {{"OrderLineId"}, {"DepartmentCode"}, {"DepartmentName"}, {"OrderCode"},   {"LineNo"},      {"ItemCode"},
      {"ItemAltCode"}, {"ItemName"},       {"ItemSizeModel"},  {"Unit"},        {"FreeItem", 1}, {"FreeItem", 2},
      {"FreeItem", 3}, {"FreeItem", 4},    {"FreeItem", 5},    {"FreeItem", 6}, {"FreeItem", 7}, {"FreeItem", 8},
      {"FreeItem", 9}, {"FreeItem", 10},   {"Status"},         {"Quantity"}}},
    // The factories, for pickers that narrow warehouses by factory.
    {"Factory_AA",
     "select f.cfactorycode as cfactorycode, f.cfactoryname as cfactoryname from factory f",
     " order by f.cfactorycode",
     {{"FactoryCode"}, {"FactoryName"}},
     nullptr,
     "f"},
    {"Inventory_AA", kInventorySelect, " order by i.cInvCode", kInventoryCaptions, nullptr, "i"},
    {"ProductInvRef", kProductInventorySelect,
     " order by i.cInvCode, f.cfree1, f.cfree2, f.cfree3, f.cfree4, f.cfree5, f.cfree6, f.cfree7, f.cfree8, f.cfree9, "
     "f.cfree10",
     kProductInventoryCaptions, nullptr, "i"},
};

// "#FN[column]" of a condition as the reference's qualified column; a text
// in brackets that is not a plain column name is refused.
QString expandColumnMacros(const QString& condition, const QString& qualifier) {
  // The brackets may hold anything but a closing bracket, even nothing; whether it is a usable
  // column name is checked separately below.
  static const QRegularExpression macro(QStringLiteral("#FN\\[([^\\]]*)\\]"),
                                        QRegularExpression::CaseInsensitiveOption);
  QString out;
  qsizetype at = 0;
  for (auto it = macro.globalMatch(condition); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString column = m.captured(1).trimmed();
    // The name goes into the SQL text unquoted and cannot be bound as a parameter, so it is
    // checked before anything is built from it.
    if (values::sqlNameProblem(column) != values::SqlNameProblem::None)
      throw std::runtime_error(referText("Picker.UnknownReference").arg(column).toStdString());
    out += condition.mid(at, m.capturedStart() - at);
    // With the qualifier "i", "#FN[cInvCode] like 'A%'" becomes "i.cInvCode like 'A%'".
    out += qualifier.isEmpty() ? column : qualifier + QLatin1Char('.') + column;
    at = m.capturedEnd();
  }
  // Adds the text after the last macro; a condition without macros comes back whole.
  return out + condition.mid(at);
}

// Ticks the rows of `list` that `named` names: a row is named when, in each
// column it shares with `named` (by name, in any case), it holds the text of
// that column in one of `named`'s rows, both trimmed. `named` is read
// through a cursor of its own, so that the caller's stays where it was.
void tickNamedRows(PickList& list, const QStringList& fieldNames, db::Recordset& named) {
  if (named.State() != db::adStateOpen) return;
  db::Recordset cursor = named.Clone();
  std::vector<std::pair<int, int>> shared;  // the list's column, the named rows' column
  for (int j = 0; j < cursor.Fields().Count(); ++j)
    for (int i = 0; i < fieldNames.size(); ++i)
      if (fieldNames[i].compare(cursor.Fields(j).Name(), Qt::CaseInsensitive) == 0) shared.emplace_back(i, j);
  // Without a shared column every key would be the same empty list and every row would be ticked,
  // so this must return early. The second test avoids MoveFirst on an empty recordset.
  if (shared.empty() || (cursor.Bof() && cursor.Eof())) return;
  // A null counts as an empty text, so a null cell and a blank one match each other.
  const auto textOf = [](const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); };
  // Each key holds the texts of one named row, so the columns must agree together: with (A, 1) and
  // (B, 2) named, a list row (A, 2) is not ticked.
  std::set<QStringList> wanted;
  for (cursor.MoveFirst(); !cursor.Eof(); cursor.MoveNext()) {
    QStringList key;
    for (const auto& [column, field] : shared) key << textOf(cursor.Fields(field).Value());
    wanted.insert(key);
  }
  for (int r = 0; r < list.rowCount(); ++r) {
    QStringList key;
    for (const auto& [column, field] : shared) key << textOf(list.row(r).value(column));
    // In a single-choice list each call drops the previous choice, so the last matching row stays
    // ticked. The list must therefore know whether several rows are allowed before this runs.
    if (wanted.count(key)) list.choose(r, true);
  }
}

// The reference of `id`: the host's own, else one a component registered.
std::optional<hostapi::OfferedReference> referenceOf(const QString& id) {
  for (const Reference& r : kReferences) {
    if (id.compare(QLatin1String(r.id), Qt::CaseInsensitive) != 0) continue;
    hostapi::OfferedReference offered{.id = QString::fromLatin1(r.id),
                                      .select = QString::fromUtf8(r.select),
                                      .order = QString::fromUtf8(r.order),
                                      .captions = {},
                                      .where = QString::fromUtf8(r.where),
                                      .qualifier = QString::fromLatin1(r.qualifier)};
    for (const CaptionKey& caption : r.captions)
      offered.captions.push_back({hostapi::hostReferenceCaption(caption.name), caption.number});
    return offered;
  }
  for (hostapi::OfferedReference& r : hostapi::registeredReferences())
    if (id.compare(r.id, Qt::CaseInsensitive) == 0) return std::move(r);
  // An unknown id is no exception here: query() turns it into an empty text, show() into an error
  // message.
  return std::nullopt;
}

}  // namespace

QString RefService::query() const {
  const std::optional<hostapi::OfferedReference> r = referenceOf(refId_);
  if (!r) return QString();
  QString sql = r->select;
  QStringList conditions;
  if (!r->where.isEmpty()) conditions << r->where;
  // The caller's filter gets parentheses so that an "or" in it cannot undo the reference's own
  // condition: "x = 1 or y = 2" is joined as "and (x = 1 or y = 2)". A blank filter adds nothing,
  // as "()" would not be valid SQL.
  if (!filter_.trimmed().isEmpty())
    conditions << QLatin1Char('(') + expandColumnMacros(filter_, r->qualifier) + QLatin1Char(')');
  if (!conditions.isEmpty()) sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
  return sql + r->order;
}

bool RefService::several() const {
  // Accepts either kind of quote and blanks around the equals sign. Any other value, or no such
  // attribute, means a single choice.
  static const QRegularExpression multi(QStringLiteral("bMultiSel\\s*=\\s*['\"]1['\"]"));
  return multi.match(meta_).hasMatch();
}

bool RefService::ShowRef(std::shared_ptr<hostapi::VelaLogin> login, std::shared_ptr<db::Recordset>& rows,
                         std::shared_ptr<db::Recordset>& result, QString& error) {
  // The incoming recordset only says which rows start out ticked; it may be null, and then none
  // are.
  return show(login, rows.get(), result, error);
}

bool RefService::ShowRefSecond(std::shared_ptr<hostapi::VelaLogin> login, std::shared_ptr<db::Recordset>& first,
                               std::shared_ptr<db::Recordset>& second, QString& error) {
  // The first recordset is always emptied, and the choice comes back through the second. No rows
  // are ticked beforehand.
  first.reset();
  return show(login, nullptr, second, error);
}

// Returns false, with `error` set, when the reference is unknown, the login is missing or the rows
// cannot be read. Cancelling, or confirming with nothing chosen, returns true with `result` null,
// so callers must test `result` as well.
bool RefService::show(const std::shared_ptr<hostapi::VelaLogin>& login, db::Recordset* named,
                      std::shared_ptr<db::Recordset>& result, QString& error) {
  result.reset();
  const std::optional<hostapi::OfferedReference> reference = referenceOf(refId_);
  std::unique_ptr<db::Recordset> rows;
  try {
    if (!reference) throw std::runtime_error(referText("Picker.UnknownReference").arg(refId_).toStdString());
    if (!login) throw std::runtime_error(referText("Picker.NeedsLogin").toStdString());
    rows = readRows(login->ConnectionString(), query());
  } catch (const std::exception& e) {
    // The messages thrown above were made with toStdString, which gives UTF-8, so they are read
    // back as UTF-8.
    error = QString::fromUtf8(e.what());
    return false;
  }
  PickList list;
  list.setSeveral(several());
  list.setSearchable(true);
  // Only narrows what the picker shows at first; all rows are still loaded, and the clerk can
  // change the search text.
  list.setSearch(fillText_);
  QStringList names;
  const int fields = rows->Fields().Count();
  for (int i = 0; i < fields; ++i) names << rows->Fields(i).Name();
  QStringList captions;
  for (const hostapi::ReferenceCaption& caption : reference->captions)
    captions << captionText(caption.key, caption.number);
  list.setColumns(names, captions, QString());
  // Every row is added, in recordset order, because the chosen list positions are later used to
  // find the rows in the recordset. Skipping or sorting rows here would return the wrong ones.
  for (; !rows->Eof(); rows->MoveNext()) {
    QVariantList values;
    for (int i = 0; i < fields; ++i) values << rows->Fields(i).Value();
    list.addRow(std::move(values));
  }
  // Runs after setSeveral and after the rows are added, since it depends on both.
  if (named) tickNamedRows(list, names, *named);
  if (!dialogsOf<PickerDialogs>().pick(list)) return true;
  const std::vector<int> chosen = list.chosenRows();
  if (!chosen.empty()) result = ReferClient::chosenRows(*rows, chosen);
  return true;
}

void registerRefServiceClass() {
  const QString name = QString::fromUtf16(hostapi::kRefServiceClassName);
  // The factory makes a new RefService for each object created, so id, filter and search text are
  // not shared between callers.
  com::registerClassOnce(name, [] { return std::make_shared<RefService>(); });
}

}  // namespace host::referclient
