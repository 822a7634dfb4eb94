#include "host/services/voucherco/voucher_save_rows.h"

#include "common/listdoc/listdoc.h"
#include "host/db/account/sql_util.h"
#include "host/services/core/text_service.h"
#include "host/services/core/voucher_numbering.h"
#include "platform/db/errors.h"
#include "platform/db/key_list.h"
#include "platform/sqlite/sqlite_statement.h"
#include "platform/values/dates.h"
#include "platform/values/text.h"
#include "platform/values/values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace host::vouchersave {

namespace rows {
namespace {

using listdoc::ListDoc;

DocumentRow headRow(const SaveRequest& request) {
  if (request.headRows) {
    if (request.headRows->rows.empty()) throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.NoHead")};
    return DocumentRow(*request.headRows, 0);
  }
  const xml::Node row = request.head->selectSingleNode(QStringLiteral("//z:row"));
  if (row.isNull()) throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.NoHead")};
  return DocumentRow(row);
}

// The voucher's lines, in order.
std::vector<DocumentRow> lineRows(const SaveRequest& request) {
  std::vector<DocumentRow> lines;
  if (request.bodyRows) {
    lines.reserve(request.bodyRows->rows.size());
    for (std::size_t i = 0; i < request.bodyRows->rows.size(); ++i) lines.emplace_back(*request.bodyRows, i);
    return lines;
  }
  const xml::NodeList rows = request.body->selectNodes(QStringLiteral("//z:row"));
  lines.reserve(static_cast<std::size_t>(rows.length()));
  for (int i = 0; i < rows.length(); ++i) lines.emplace_back(rows.item(i));
  return lines;
}

QDateTime voucherDate(const SaveRequest& request, const DocumentRow& head, const char* column) {
  const QString dateText = text(head, column).trimmed();
  if (dateText.isEmpty()) throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.NoDate")};
  const QDateTime date = values::dateTimeFromText(dateText);
  if (!date.isValid()) throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.BadDate").arg(dateText)};
  return date;
}

// A row version as the list documents carry it: bytes as hex digits.
QString rowVersionText(const QVariant& v) {
  if (v.isNull()) return QString();
  if (v.typeId() == QMetaType::QByteArray) return QString::fromLatin1(v.toByteArray().toHex());
  return v.toString();
}

QString componentRowText(const SaveRequest& request, bool production, qlonglong id) {
  return clerkText(request,
                   production ? u"Wareside.Host.Voucher.Wait.Production" : u"Wareside.Host.Voucher.Wait.Outsourcing")
      .arg(id);
}

// The item of `code`, read once per save into `items`; throws an empty
// Refusal when the account does not hold it.
Item readItem(db::Connection& c, Items& items, const QString& code) {
  auto it = items.constFind(code);
  if (it == items.constEnd()) {
    const auto rows =
        sql::rows(c,
                  QStringLiteral("select cInvName, isnull(cSRPolicy, N''), isnull(bspecialorder, 0), "
                                 "isnull(iTopSum, 0), isnull(iLowSum, 0) from Inventory where cInvCode = @inv"),
                  {{QStringLiteral("@inv"), code}});
    std::optional<Item> item;
    if (!rows.empty()) {
      item = Item{};
      item->name = rows[0][0].toString();
      item->heldPerDemand =
          rows[0][1].toString().compare(QLatin1String("LP"), Qt::CaseInsensitive) == 0 && rows[0][2].toDouble() != 0;
      item->top = rows[0][3].toDouble();
      item->low = rows[0][4].toDouble();
    }
    it = items.insert(code, item);
  }
  if (!*it) throw Refusal{QString()};
  return **it;
}

// What the attribute names of a document's rows stand for, each looked up
// once per document. The rows of a voucher document carry their columns in
// one order, a null one left out: a row's next attribute is mostly the name
// after the one found last, or a few further on, and is told by comparing
// names, without a lookup. A name met nowhere on that way (a row in another
// order) is looked up and kept in its place, up to a bound past which a name
// out of order is looked up each time.
template <typename T>
class NamesInOrder {
 public:
  // Where a walk of one row's attributes stands: one per row, from its first attribute.
  struct Walk {
    std::size_t next = 0;
  };

  // What `name` stands for, `lookUp(name)` the first time.
  template <typename LookUp>
  T find(Walk& walk, const char* name, LookUp&& lookUp) {
    for (std::size_t k = walk.next; k < names_.size(); ++k) {
      if (std::strcmp(names_[k].name.c_str(), name) != 0) continue;
      walk.next = k + 1;
      return names_[k].value;
    }
    T value = lookUp(name);
    if (names_.size() < kMost) {
      names_.insert(names_.begin() + static_cast<std::ptrdiff_t>(walk.next), Name{std::string(name), value});
      ++walk.next;
    }
    return value;
  }

 private:
  static constexpr std::size_t kMost = 1024;
  struct Name {
    std::string name;
    T value;
  };
  std::vector<Name> names_;
};

// The columns of a document line that readLine reads, found in one walk of
// the line's attributes: a line carries a hundred or so, which a lookup a
// column would walk again for each of the twenty. The values point into the
// document, which stays as it is while the voucher is read.
class LineValues {
 public:
  enum Column : std::size_t {
    Item,
    Quantity,
    Pieces,
    Free1,
    Batch = Free1 + 10,
    Vendor,
    DemandType,
    DemandId,
    Allocation,
    Material,
    Count
  };

  // The names of the columns for a kind's lines, and which of them each
  // attribute name of the voucher's lines is (Count: none).
  struct Names {
    std::array<std::string_view, Count> names;
    NamesInOrder<std::size_t> ofAttributes;
    explicit Names(const LineColumns& columns) {
      static constexpr const char* kFrees[] = {"cfree1", "cfree2", "cfree3", "cfree4", "cfree5",
                                               "cfree6", "cfree7", "cfree8", "cfree9", "cfree10"};
      names[Item] = "cinvcode";
      names[Quantity] = columns.quantity;
      names[Pieces] = columns.pieces;
      for (std::size_t f = 0; f < 10; ++f) names[Free1 + f] = kFrees[f];
      names[Batch] = columns.batch;
      names[Vendor] = "cvmivencode";
      names[DemandType] = columns.demandType;
      names[DemandId] = columns.demandId;
      names[Allocation] = columns.allocation;
      names[Material] = columns.material;
    }
    // The column `name` is, Count for none (the first of the list that is it).
    std::size_t columnOf(const char* name) const {
      const std::string_view wanted(name);
      for (std::size_t i = 0; i < Count; ++i)
        if (names[i] == wanted) return i;
      return Count;
    }
  };

  LineValues(Names& names, const DocumentRow& row) {
    NamesInOrder<std::size_t>::Walk walk;
    row.forEachAttributeUtf8([&](const char* rawName, const char* rawValue) {
      const std::size_t first =
          names.ofAttributes.find(walk, rawName, [&](const char* name) { return names.columnOf(name); });
      if (first == Count) return;
      // The first attribute of a name counts, as a lookup finds it; a column
      // named twice in the list takes the value under each of its places.
      const std::string_view name(rawName);
      for (std::size_t i = first; i < Count; ++i)
        if (!values_[i] && names.names[i] == name) values_[i] = rawValue;
    });
  }

  // The column's text; "" when the line lacks it.
  QString text(Column column) const {
    const char* value = values_[column];
    return value ? values::fromUtf8(QByteArrayView(value, static_cast<qsizetype>(std::strlen(value)))) : QString();
  }

 private:
  std::array<const char*, Count> values_{};
};

// The component line a voucher line moves stock for: the production
// allocation line or the outsourcing material line.
void readComponent(const SaveRequest& request, const LineValues& values, Line& line) {
  const QString allocation = values.text(LineValues::Allocation).trimmed();
  const QString material = values.text(LineValues::Material).trimmed();
  const QString id = !allocation.isEmpty() ? allocation : material;
  if (id.isEmpty()) return;
  const std::optional<qlonglong> n = values::wholeId(id);
  if (!n)
    throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.ComponentNotWhole").arg(line.number).arg(id)};
  line.component = !allocation.isEmpty() ? Component::Production : Component::Outsourcing;
  line.componentId = *n;
}

// A document line: its item, quantity, stock key (but the warehouse) and
// component line.
Line readLine(db::Connection& c, const SaveRequest& request, Items& items, LineValues::Names& columns,
              const DocumentRow& row, int number) {
  const LineValues values(columns, row);
  Line line;
  line.number = number;
  line.row = row;
  const QString code = values.text(LineValues::Item);
  if (code.isEmpty()) throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.NoItem").arg(number)};
  Item item;
  try {
    item = readItem(c, items, code);
  } catch (const Refusal&) {
    throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.NoSuchItem").arg(number).arg(code)};
  }
  line.quantityText = values.text(LineValues::Quantity);
  const std::optional<double> quantity = values::toNumber(line.quantityText);
  if (!quantity)
    throw Refusal{
        clerkText(request, u"Wareside.Host.Voucher.Refused.QuantityNotNumber").arg(number).arg(line.quantityText)};
  line.quantity = *quantity;
  line.pieces = values::toNumber(values.text(LineValues::Pieces)).value_or(0);
  line.key.item = code;
  for (std::size_t f = 0; f < 10; ++f) line.key.frees[f] = values.text(LineValues::Column(LineValues::Free1 + f));
  line.key.batch = values.text(LineValues::Batch);
  line.key.vendor = values.text(LineValues::Vendor);
  if (item.heldPerDemand) {
    line.key.demandType = static_cast<int>(values::toNumber(values.text(LineValues::DemandType)).value_or(0));
    line.key.demandId = values.text(LineValues::DemandId);
  }
  readComponent(request, values, line);
  return line;
}

// The row versions of a voucher's component lines, by id, read in one
// query per kind of line (a line whose component line is gone has none).
struct ComponentVersions {
  QHash<qlonglong, QVariant> production, outsourcing;
};

// The one component line of `ids` that another transaction holds, asked
// line by line without waiting; the first of `ids` when none is held (any
// more).
qlonglong heldComponent(db::Connection& c, bool production, const std::vector<qlonglong>& ids) {
  const QString probe =
      production ? QStringLiteral("select AllocateId from mom_moallocate with (updlock, nowait) where AllocateId = @id")
                 : QStringLiteral(
                       "select MOMaterialsID from OM_MOMaterials with (updlock, nowait) "
                       "where MOMaterialsID = @id");
  for (const qlonglong id : ids) {
    try {
      sql::rows(c, probe, {{QStringLiteral("@id"), id}});
    } catch (const db::Error& e) {
      if (db::isLockTimeout(e)) return id;
      throw;
    }
  }
  return ids.front();
}

ComponentVersions readComponentVersions(db::Connection& c, const VoucherKind& voucherKind, const SaveRequest& request,
                                        const std::vector<Line>& lines) {
  ComponentVersions versions;
  for (const bool production : {true, false}) {
    const Component kind = production ? Component::Production : Component::Outsourcing;
    std::vector<qlonglong> ids;
    QSet<qlonglong> seen;
    for (const Line& line : lines) {
      if (line.component != kind || seen.contains(line.componentId)) continue;
      seen.insert(line.componentId);
      ids.push_back(line.componentId);
    }
    // Locked in the order of their ids, as every save locks them.
    std::sort(ids.begin(), ids.end());
    const QString select =
        production ? QStringLiteral(
                         "select AllocateId, Kots from mom_moallocate with (updlock) where AllocateId in (%1) "
                         "order by AllocateId")
                   : QStringLiteral(
                         "select MOMaterialsID, kots from OM_MOMaterials with (updlock) "
                         "where MOMaterialsID in (%1) order by MOMaterialsID");
    QHash<qlonglong, QVariant>& found = production ? versions.production : versions.outsourcing;
    // Sixteen ids at most a query (eight or sixteen places, as
    // db::keyListLength says): each text of a longer list is translated and
    // planned anew on a run's connection, which costs more than the queries
    // it spares; a long voucher's queries go in the order of their ids.
    constexpr std::size_t kIdsPerQuery = 16;
    for (std::size_t from = 0; from < ids.size(); from += kIdsPerQuery) {
      const std::size_t count = std::min(ids.size() - from, kIdsPerQuery);
      const std::size_t length = db::keyListLength(count);
      sql::Args args;
      QStringList marks;
      for (std::size_t i = 0; i < length; ++i) {
        const QString mark = values::numbered(u"@id", i);
        marks << mark;
        args.push_back({mark, ids[from + std::min(i, count - 1)]});
      }
      std::vector<std::vector<QVariant>> rows;
      // A lock time-out is followed by probes in the same transaction.
      db::StatementGuard guard(c);
      try {
        rows = sql::rows(c, select.arg(marks.join(QStringLiteral(", "))), args);
      } catch (const db::Error& e) {
        if (!db::isLockTimeout(e)) throw;
        const std::vector<qlonglong> part(ids.begin() + static_cast<std::ptrdiff_t>(from),
                                          ids.begin() + static_cast<std::ptrdiff_t>(from + count));
        throw Refusal{lockTimeOutText(voucherKind, request,
                                      componentRowText(request, production, heldComponent(c, production, part)))};
      }
      for (const auto& row : rows) found.insert(row[0].toLongLong(), row[1]);
    }
  }
  return versions;
}

// Refuses a line whose component line is gone or, when the line carries the
// row version the list read, was changed since.
void checkComponent(const SaveRequest& request, const ComponentVersions& versions, const Line& line) {
  if (line.component == Component::None) return;
  const bool production = line.component == Component::Production;
  const QHash<qlonglong, QVariant>& found = production ? versions.production : versions.outsourcing;
  const auto version = found.constFind(line.componentId);
  if (version == found.constEnd())
    throw Refusal{clerkText(request, production ? u"Wareside.Host.Voucher.Refused.NoProductionComponent"
                                                : u"Wareside.Host.Voucher.Refused.NoOutsourcingComponent")
                      .arg(line.number)
                      .arg(line.componentId)};
  const QString listed = text(line.row, "corkots").trimmed();
  if (listed.isEmpty()) return;
  if (listed.compare(rowVersionText(*version), Qt::CaseInsensitive) != 0)
    throw Refusal{
        clerkText(request, u"Wareside.Host.Voucher.Refused.ComponentChanged").arg(line.number).arg(line.componentId)};
}

bool isTextType(db::DataType type) {
  switch (type) {
    case db::DataType::BSTR:
    case db::DataType::Char:
    case db::DataType::WChar:
    case db::DataType::VarChar:
    case db::DataType::LongVarChar:
    case db::DataType::VarWChar:
    case db::DataType::LongVarWChar:
      return true;
    default:
      return false;
  }
}

// Writes `value` into the current record's column; a value the column cannot
// hold is a refusal naming it and the head (line 0) or the line it was for.
void setValue(const SaveRequest& request, db::Field& field, const QString& column, const QVariant& value, int line) {
  try {
    field.setValue(value);
  } catch (const db::Error&) {
    const QString where = line == 0 ? clerkText(request, u"Wareside.Host.Voucher.Where.Head")
                                    : clerkText(request, u"Wareside.Host.Voucher.Where.Line").arg(line);
    throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.DoesNotFit").arg(where, value.toString(), column)};
  }
}

// Writes a document value as setValue does; an empty text in a column that
// holds no text is null.
void setColumn(const SaveRequest& request, db::Field& field, const QString& column, const QString& value, int line) {
  setValue(request, field, column, value.isEmpty() && !isTextType(field.Type()) ? QVariant() : QVariant(value), line);
}

void setColumn(const SaveRequest& request, db::Recordset& rs, const QString& column, const QString& value, int line) {
  db::Field field = rs.Fields(column);
  setColumn(request, field, column, value, line);
}

// The fields of a recordset's kept columns, by KeptColumns::Column::ordinal,
// each looked up by name on its first use: the rows of a voucher are written
// column by column through them. Whether a column is left out of the rows
// (fillRow's `own`) is settled on its first use too.
struct KeptFields {
  explicit KeptFields(std::size_t count) : fields(count), leftOut(count) {}
  std::vector<std::optional<db::Field>> fields;
  std::vector<std::optional<bool>> leftOut;
  // The kept column each attribute name of the rows is (null: none).
  NamesInOrder<const KeptColumns::Column*> columns;
};

// Line columns the save fills itself: ids and row numbers.
const QSet<QString> kOwnLineColumns{QStringLiteral("autoid"), QStringLiteral("id"), QStringLiteral("irowno")};
// Line columns that a red voucher holds negative.
const QSet<QString> kSignedLineColumns{QStringLiteral("iquantity"), QStringLiteral("inum"), QStringLiteral("iprice")};

// Writes every document column of `row` that `kept` names into the current
// record, except the columns in `own`; `negate` holds the signed line
// columns negative. `line` is the line's number, 0 for the head.
void fillRow(const SaveRequest& request, db::Recordset& rs, KeptFields& fields, const DocumentRow& row,
             const KeptColumns& kept, const QSet<QString>& own, int line, bool negate) {
  // A document line has many more columns than the table keeps: only the
  // values of kept ones are made into text. Written in document order.
  struct Write {
    const KeptColumns::Column* target;
    QString value;
  };
  std::vector<Write> writes;
  NamesInOrder<const KeptColumns::Column*>::Walk walk;
  row.forEachAttributeUtf8([&](const char* rawName, const char* rawValue) {
    const KeptColumns::Column* target =
        fields.columns.find(walk, rawName, [&](const char* name) { return kept.find(name); });
    if (!target) return;  // a document column the table does not keep
    std::optional<bool>& leftOut = fields.leftOut[static_cast<std::size_t>(target->ordinal)];
    if (!leftOut) leftOut = ListDoc::isNamespaceDeclaration(target->name) || own.contains(target->name);
    if (*leftOut) return;
    const QByteArrayView value(rawValue, static_cast<qsizetype>(std::strlen(rawValue)));
    writes.push_back({target, values::fromUtf8(value)});
  });
  for (Write& w : writes) {
    if (negate && kSignedLineColumns.contains(w.target->name)) {
      if (const std::optional<double> n = values::toNumber(w.value)) w.value = numberText(-std::fabs(*n));
    }
    std::optional<db::Field>& field = fields.fields[static_cast<std::size_t>(w.target->ordinal)];
    if (!field) field.emplace(rs.Fields(w.target->column));
    setColumn(request, *field, w.target->column, w.value, line);
  }
}

QStringList columnsOf(const db::Recordset& rs) {
  QStringList names;
  const db::FieldCollection fields = rs.Fields();
  for (int i = 0; i < fields.Count(); ++i) names << fields.Item(i).Name();
  return names;
}

QStringList columnsOf(db::Connection& c, const QString& source) {
  db::Recordset rs;
  rs.Open(QStringLiteral("select * from %1 where 1=2").arg(source), c);
  return columnsOf(rs);
}

// The document (view) columns that are also columns of the table (whose
// columns are `table`), to the table's spelling.
KeptColumns mapColumns(db::Connection& c, const QString& view, const QStringList& table) {
  QHash<QString, QString> tableColumns;
  for (const QString& name : table) tableColumns.insert(name.toLower(), name);
  KeptColumns map;
  for (const QString& name : columnsOf(c, view)) {
    const auto it = tableColumns.constFind(name.toLower());
    if (it != tableColumns.constEnd()) map.insert(name, *it);
  }
  return map;
}

}  // namespace

std::optional<QString> DocumentRow::value(const char* column) const {
  if (!rows_) return ListDoc::value(node_, QLatin1String(column));
  for (const db::ListRows::Value& v : rows_->rows[index_])
    if (std::strcmp(rows_->nameOf(v), column) == 0) {
      const char* t = rows_->textOf(v);
      return values::fromUtf8(QByteArrayView(t, static_cast<qsizetype>(std::strlen(t))));
    }
  return std::nullopt;
}

QString text(const DocumentRow& row, const char* column) { return row.value(column).value_or(QString()); }

bool option(db::Connection& c, const QString& system, const QString& name) {
  return options(c, system, {name}).front();
}

std::vector<bool> options(db::Connection& c, const QString& system, const QStringList& names) {
  sql::Args args{{QStringLiteral("@sys"), system}};
  QStringList marks;
  for (int i = 0; i < names.size(); ++i) {
    marks << values::numbered(u"@name", i);
    args.push_back({marks.back(), names[i]});
  }
  const auto rows = sql::rows(
      c,
      QStringLiteral("select cName, case when isnull(cValue, N'') = N'' then isnull(cDefault, N'') else cValue end "
                     "from accinformation where cSysID = @sys and cName in (%1)")
          .arg(marks.join(QStringLiteral(", "))),
      args);
  std::vector<bool> result(static_cast<std::size_t>(names.size()), false);
  std::vector<bool> seen(result.size(), false);
  for (const auto& row : rows) {
    const QString name = row[0].toString();
    for (std::size_t i = 0; i < result.size(); ++i) {
      // The first row of a name counts, as a single read takes it.
      if (seen[i] || name.compare(names[static_cast<int>(i)], Qt::CaseInsensitive) != 0) continue;
      seen[i] = true;
      try {
        result[i] = !row[1].isNull() && values::toBool(row[1].toString());
      } catch (const values::Error&) {
        result[i] = false;
      }
    }
  }
  return result;
}

QString clerkText(const SaveRequest& request, const char16_t* key) { return host::clerkText(request.language, key); }

QString lockTimeOutText(const VoucherKind& kind, const SaveRequest& request, const QString& row) {
  return clerkText(request, u"Wareside.Host.Voucher.LockTimeOut").arg(clerkText(request, kind.nameKey), row);
}

QString stockRowText(const SaveRequest& request, const StockKey& key) {
  return clerkText(request, u"Wareside.Host.Voucher.Wait.Stock").arg(key.item, key.warehouse);
}

void moveStockOf(db::Connection& c, const VoucherKind& kind, const SaveRequest& request, const StockKey& key,
                 double quantity, double pieces) {
  waitingFor(
      kind, request, [&] { return stockRowText(request, key); }, [&] { moveStock(c, key, quantity, pieces); });
}

VoucherDocument readVoucher(db::Connection& c, const SaveRequest& request, const VoucherKind& kind, SeriesTurn& turn,
                            const std::function<void(const DocumentRow& head)>& checkHead) {
  VoucherDocument voucher;
  voucher.head = headRow(request);
  voucher.date = voucherDate(request, voucher.head, kind.dateColumn);
  checkHead(voucher.head);
  const std::vector<DocumentRow> rows = lineRows(request);
  if (rows.empty()) throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.NoLines")};
  voucher.lines.reserve(rows.size());
  LineValues::Names names(kind.line);
  for (std::size_t i = 0; i < rows.size(); ++i)
    voucher.lines.push_back(readLine(c, request, voucher.items, names, rows[i], static_cast<int>(i) + 1));
  waitingFor(
      kind, request,
      [&] { return clerkText(request, u"Wareside.Host.Voucher.Wait.Numbering").arg(QLatin1String(kind.card)); },
      [&] {
        turn = SeriesTurn{&c, QString::fromLatin1(kind.card), voucher.date.date(), false};
        turn.madeSeed = lockVoucherSeries(c, turn.card, turn.date);
      });
  const ComponentVersions versions = readComponentVersions(c, kind, request, voucher.lines);
  for (const Line& line : voucher.lines) checkComponent(request, versions, line);
  return voucher;
}

QString headWarehouse(db::Connection& c, const SaveRequest& request, const DocumentRow& head) {
  const QString warehouse = text(head, "cwhcode").trimmed();
  if (warehouse.isEmpty()) throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.NoWarehouse")};
  if (sql::rows(c, QStringLiteral("select cWhCode from Warehouse where cWhCode = @wh"),
                {{QStringLiteral("@wh"), warehouse}})
          .empty())
    throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.NoSuchWarehouse").arg(warehouse)};
  return warehouse;
}

void addTo(KeyTotals& totals, const StockKey& key, const Line& line, const QVariant& made, const QVariant& expiry) {
  KeyTotal& total = totals[key.text()];
  total.key = key;
  total.quantity += line.quantity;
  total.pieces += line.pieces;
  if (total.made.isNull()) total.made = made;
  if (total.expiry.isNull()) total.expiry = expiry;
}

KeyTotals totalsOf(const std::vector<Line>& lines) {
  KeyTotals totals;
  for (const Line& line : lines) addTo(totals, line.key, line);
  return totals;
}

std::vector<StockFigures> lockTotals(db::Connection& c, const VoucherKind& kind, const SaveRequest& request,
                                     const KeyTotals& totals) {
  std::vector<StockKey> keys;
  keys.reserve(totals.size());
  for (const auto& [name, total] : totals) keys.push_back(total.key);
  // A lock time-out is followed by probes in the same transaction.
  db::StatementGuard guard(c);
  try {
    return lockStocks(c, keys);
  } catch (const db::Error& e) {
    if (!db::isLockTimeout(e)) throw;
    throw Refusal{lockTimeOutText(kind, request, stockRowText(request, keys[heldStockKey(c, keys)]))};
  }
}

std::vector<ShortLine> shortLines(db::Connection& c, const VoucherKind& kind, const SaveRequest& request,
                                  const VoucherDocument& voucher, const KeyTotals& totals, bool zeroOutAllowed,
                                  bool& okOnly) {
  std::map<QString, StockFigures> shortKeys;
  const std::vector<StockFigures> locked = lockTotals(c, kind, request, totals);
  std::size_t k = 0;
  for (const auto& [name, total] : totals) {
    const StockFigures& figures = locked[k++];
    if (total.quantity <= 0 || values::roundStored(total.quantity) <= values::roundStored(figures.available)) continue;
    shortKeys.emplace(name, figures);
    if (!zeroOutAllowed && values::roundStored(total.quantity) > values::roundStored(figures.onHand)) okOnly = true;
  }
  std::vector<ShortLine> result;
  for (const Line& line : voucher.lines) {
    const auto it = shortKeys.find(line.key.text());
    if (it == shortKeys.end()) continue;
    const KeyTotal& total = totals.at(it->first);
    ShortLine s;
    s.item = line.key.item;
    s.itemName = (*voucher.items.value(line.key.item)).name;
    s.inboundCode = text(line.row, "cinvouchcode");
    s.vendor = line.key.vendor;
    s.batch = line.key.batch;
    s.frees = line.key.frees;
    s.quantityText = line.quantityText;
    s.piecesText = text(line.row, kind.line.pieces);
    s.rateText = text(line.row, "iinvexchrate");
    s.stock = it->second;
    s.keyQuantity = total.quantity;
    s.keyPieces = total.pieces;
    result.push_back(std::move(s));
  }
  return result;
}

QVariant writeVoucher(db::Connection& c, const SaveRequest& request, const VoucherKind& kind, ColumnMap& columns,
                      const VoucherDocument& voucher, bool negate,
                      const std::function<void(db::Recordset& head)>& fillOwnHead) {
  const QString numberField = QLatin1String(kind.numberField);
  db::Recordset headRs = columns.emptyRows(c, kind.tables.headTable);
  headRs.AddNew();
  KeptFields headFields(static_cast<std::size_t>(columns.head.size()));
  fillRow(request, headRs, headFields, voucher.head, columns.head, kind.ownHeadColumns, 0, false);
  // The proposal must fit the number's column before a number is taken.
  const QString proposal = text(voucher.head, kind.codeColumn);
  setColumn(request, headRs, numberField, proposal, 0);
  fillOwnHead(headRs);
  db::Recordset lineRs = columns.emptyRows(c, kind.tables.lineTable);
  KeptFields lineFields(static_cast<std::size_t>(columns.line.size()));
  db::Field rowNumber = lineRs.Fields(QStringLiteral("irowno"));
  db::Field lineHead = lineRs.Fields(QStringLiteral("ID"));
  for (const Line& line : voucher.lines) {
    lineRs.AddNew();
    fillRow(request, lineRs, lineFields, line.row, columns.line, kOwnLineColumns, line.number, negate);
    rowNumber.setValue(line.number);
    lineHead.setValue(0);
    lineRs.Update();
  }

  // Written from here on: number, head, lines.
  // readVoucher took the series' turn before the checks.
  const QString code = takeVoucherCodeInTurn(c, QString::fromLatin1(kind.card), proposal, voucher.date.date());
  headRs.Fields(numberField).setValue(code);
  // What only the number decides goes in with the rows, not after them.
  std::optional<hostapi::NumberedColumns> numbered;
  if (request.numbered && *request.numbered) numbered = (*request.numbered)(code);
  if (numbered && !numbered->headColumn.isEmpty()) {
    db::Field field = headRs.Fields(numbered->headColumn);
    setValue(request, field, numbered->headColumn, numbered->headValue, 0);
  }
  std::optional<db::Field> numberedLine;
  if (numbered && !numbered->lineColumn.isEmpty() && numbered->lineValue)
    numberedLine = lineRs.Fields(numbered->lineColumn);
  headRs.Update();
  headRs.UpdateBatch();
  const QVariant id = headRs.Fields(QStringLiteral("ID")).Value();
  auto line = voucher.lines.begin();
  for (lineRs.MoveFirst(); !lineRs.Eof(); lineRs.MoveNext(), ++line) {
    lineHead.setValue(id);
    if (numberedLine)
      setValue(request, *numberedLine, numbered->lineColumn, numbered->lineValue(line->number), line->number);
    lineRs.Update();
  }
  lineRs.UpdateBatch();
  return id;
}

void countOnComponents(db::Connection& c, const VoucherKind& kind, const std::vector<Line>& lines, bool red) {
  // What the voucher moves on each component line, summed over its lines in
  // the order of their ids (the order the save locked them in).
  struct Counted {
    double quantity = 0;
    double pieces = 0;
  };
  std::map<qlonglong, Counted> production, outsourcing;
  for (const Line& line : lines) {
    if (line.component == Component::None) continue;
    Counted& counted = (line.component == Component::Production ? production : outsourcing)[line.componentId];
    counted.quantity += red ? -std::fabs(line.quantity) : line.quantity;
    counted.pieces += red ? -std::fabs(line.pieces) : line.pieces;
  }
  // One statement a kind of component line for up to sixteen lines: each
  // line's row picks its own figure out of the list. A longer list makes a
  // longer text for each power of two, translated and planned anew on a
  // run's connection, and a longer case for every row it updates. The column
  // names are the kind's own constants, never outside values.
  constexpr std::size_t kIdsPerStatement = 16;
  const auto count = [&](const std::map<qlonglong, Counted>& counted, bool isProduction) {
    std::vector<std::pair<qlonglong, Counted>> entries(counted.begin(), counted.end());
    for (std::size_t from = 0; from < entries.size(); from += kIdsPerStatement) {
      const std::size_t n = std::min(entries.size() - from, kIdsPerStatement);
      const std::size_t length = db::keyListLength(n);
      const QString idColumn = isProduction ? QStringLiteral("AllocateId") : QStringLiteral("MOMaterialsID");
      QStringList ids, quantities, pieces;
      sql::Args args;
      for (std::size_t i = 0; i < length; ++i) {
        // The padding repeats the last line, which its first case already
        // answers: a row is counted once.
        const auto& [id, figures] = entries[from + std::min(i, n - 1)];
        const QString mark = values::numbered(u"@id", i);
        ids << mark;
        quantities << QStringLiteral("when %1 = %2 then %3").arg(idColumn, mark, values::numbered(u"@q", i));
        args.push_back({mark, id});
        args.push_back({values::numbered(u"@q", i), figures.quantity});
        if (!isProduction) {
          pieces << QStringLiteral("when %1 = %2 then %3").arg(idColumn, mark, values::numbered(u"@n", i));
          args.push_back({values::numbered(u"@n", i), figures.pieces});
        }
      }
      const QString statement =
          isProduction
              ? QStringLiteral("update mom_moallocate set %1 = isnull(%1, 0) + case %2 end where AllocateId in (%3)")
                    .arg(QLatin1String(kind.counted.allocationQuantity), quantities.join(QLatin1Char(' ')),
                         ids.join(QStringLiteral(", ")))
              : QStringLiteral(
                    "update OM_MOMaterials set %1 = isnull(%1, 0) + case %2 end, "
                    "%3 = isnull(%3, 0) + case %4 end where MOMaterialsID in (%5)")
                    .arg(QLatin1String(kind.counted.materialQuantity), quantities.join(QLatin1Char(' ')),
                         QLatin1String(kind.counted.materialPieces), pieces.join(QLatin1Char(' ')),
                         ids.join(QStringLiteral(", ")));
      sql::exec(c, statement, args);
    }
  };
  count(production, true);
  count(outsourcing, false);
}

bool runSave(QString& error, QString& voucherId, xml::DomDocument& check,
             const std::function<bool(SeriesTurn& turn)>& save) {
  error.clear();
  voucherId.clear();
  writeCheckDocument(check, false, {}, {});
  SeriesTurn turn;
  const auto giveBack = [&] {
    if (turn.madeSeed) forgetVoucherSeries(*turn.connection, turn.card, turn.date);
  };
  try {
    const bool saved = save(turn);
    if (voucherId.isEmpty()) giveBack();
    return saved;
  } catch (const Refusal& refusal) {
    error = refusal.text;
    voucherId.clear();
    giveBack();
    return false;
  }
}

}  // namespace rows

void KeptColumns::insert(const QString& name, const QString& column) {
  const QString lower = name.toLower();
  const auto known = byName_.constFind(lower);
  const Column kept{lower, column, known != byName_.constEnd() ? known->ordinal : size()};
  byName_.insert(lower, kept);
  // A name is ASCII when its UTF-8 takes one byte a character.
  const QByteArray bytes = lower.toUtf8();
  if (bytes.size() == lower.size()) byAscii_.insert_or_assign(bytes.toStdString(), kept);
}

const KeptColumns::Column* KeptColumns::find(const char* utf8Name) const {
  // An ASCII name lower-cases byte by byte; a longer one or one with other
  // characters is lower-cased as text.
  char lower[64];
  std::size_t n = 0;
  for (const char* p = utf8Name; *p; ++p, ++n) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte >= 0x80 || n == sizeof lower) {
      const auto it = byName_.constFind(QString::fromUtf8(utf8Name).toLower());
      return it == byName_.constEnd() ? nullptr : &*it;
    }
    lower[n] = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : static_cast<char>(byte);
  }
  const auto it = byAscii_.find(std::string_view(lower, n));
  return it == byAscii_.end() ? nullptr : &it->second;
}

db::Recordset ColumnMap::emptyRows(db::Connection& c, const QString& table) {
  if (!emptyOn_ || *emptyOn_ != c) {
    empty_.clear();
    emptyOn_ = c;
  }
  auto it = empty_.find(table);
  if (it == empty_.end()) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select * from %1 where 1=2").arg(table), c, db::adOpenStatic, db::adLockBatchOptimistic);
    it = empty_.emplace(table, std::move(rs)).first;
  }
  db::Recordset copy = it->second.CopyWithoutRows();
  copy.setActiveConnection(c);
  return copy;
}

void ColumnMap::load(db::Connection& c, const VoucherTables& tables) {
  if (loaded) return;
  // A table's columns are those of the empty rows a voucher is written in,
  // read once for both.
  const db::Recordset headRows = emptyRows(c, tables.headTable);
  head = rows::mapColumns(c, tables.headView, rows::columnsOf(headRows));
  const db::Recordset lineRows = emptyRows(c, tables.lineTable);
  line = rows::mapColumns(c, tables.lineView, rows::columnsOf(lineRows));
  loaded = true;
}

}  // namespace host::vouchersave
