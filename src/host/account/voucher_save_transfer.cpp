#include "host/account/voucher_save_transfer.h"

#include "host/account/sql_util.h"
#include "host/account/voucher_save_rows.h"
#include "host/account/voucher_stock_check.h"
#include "host/services/voucher_numbering.h"
#include "platform/db/recordset.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"

#include <map>
#include <vector>

namespace host::vouchersave {
namespace {

using namespace rows;

constexpr char kTransferCard[] = "0304";

// Quantities are compared at the six places the stock tables keep.
double six(double x) { return values::roundHalfEven(x, 6); }

// A transfer line: what it takes from the issuing warehouse (`line.key`)
// and where it puts it (`into`).
struct TransferLine {
  Line line;
  StockKey into;
  QVariant made;    // production date of the batch, null when none
  QVariant expiry;  // expiry date of the batch, null when none
};

// The stock keys a voucher moves, with what it moves.
struct KeyTotal {
  StockKey key;
  double quantity = 0;
  double pieces = 0;
  QVariant made;
  QVariant expiry;
};

// Document columns the save fills itself: ids, row numbers, the number and
// the audit.
const QSet<QString> kOwnHeadColumns{QStringLiteral("id"), QStringLiteral("ctvcode"), QStringLiteral("cverifyperson"),
                                    QStringLiteral("dverifydate")};
const QSet<QString> kOwnLineColumns{QStringLiteral("autoid"), QStringLiteral("id"), QStringLiteral("irowno")};

QVariant dateOf(const xml::Node& row, const char* column) {
  const QDateTime d = values::dateTimeFromText(text(row, column).trimmed());
  return d.isValid() ? QVariant(d) : QVariant();
}

// A warehouse of the voucher; true when it keeps vendors' consignment stock.
bool checkWarehouse(db::Connection& c, const QString& code, const QString& what) {
  if (code.isEmpty()) throw Refusal{QStringLiteral("The voucher has no %1 warehouse.").arg(what)};
  const auto found = sql::rows(c, QStringLiteral("select isnull(bProxyWh, 0) from Warehouse where cWhCode = @wh"),
                               {{QStringLiteral("@wh"), code}});
  if (found.empty()) throw Refusal{QStringLiteral("The %1 warehouse \"%2\" does not exist.").arg(what, code)};
  return found[0][0].toInt() != 0;
}

// The two warehouses of a voucher. Only a proxy warehouse keeps stock by
// consignment vendor: the line's vendor keys the stock on that side alone.
struct Warehouses {
  QString from, to;
  bool fromProxy = false, toProxy = false;
};

// The component line a transfer line moves stock for: the production
// allocation line (imoids) or the outsourcing material line (iomids).
void readComponent(Line& line) {
  const QString allocation = text(line.row, "imoids").trimmed();
  const QString material = text(line.row, "iomids").trimmed();
  const QString id = !allocation.isEmpty() ? allocation : material;
  if (id.isEmpty()) return;
  const std::optional<qlonglong> n = wholeNumber(id);
  if (!n)
    throw Refusal{QStringLiteral("Line %1: the component line \"%2\" is not a whole number.").arg(line.number).arg(id)};
  line.component = !allocation.isEmpty() ? Component::Production : Component::Outsourcing;
  line.componentId = *n;
}

TransferLine readLine(db::Connection& c, QHash<QString, std::optional<Item>>& items, const xml::Node& row, int number,
                      const Warehouses& wh) {
  TransferLine t;
  Line& line = t.line;
  line.number = number;
  line.row = row;
  const QString code = text(row, "cinvcode");
  if (code.isEmpty()) throw Refusal{QStringLiteral("Line %1 has no item.").arg(number)};
  Item item;
  try {
    item = readItem(c, items, code);
  } catch (const Refusal&) {
    throw Refusal{QStringLiteral("Line %1: the item \"%2\" does not exist.").arg(number).arg(code)};
  }
  line.quantityText = text(row, "itvquantity");
  const std::optional<double> quantity = values::toNumber(line.quantityText);
  if (!quantity)
    throw Refusal{QStringLiteral("Line %1: the quantity \"%2\" is not a number.").arg(number).arg(line.quantityText)};
  line.quantity = *quantity;
  line.pieces = values::toNumber(text(row, "itvnum")).value_or(0);
  line.key.item = code;
  for (int f = 0; f < 10; ++f) line.key.frees[f] = text(row, QStringLiteral("cfree%1").arg(f + 1).toLatin1().constData());
  line.key.batch = text(row, "ctvbatch");
  t.into = line.key;
  line.key.warehouse = wh.from;
  t.into.warehouse = wh.to;
  const QString vendor = text(row, "cvmivencode");
  if (wh.fromProxy) line.key.vendor = vendor;
  if (wh.toProxy) t.into.vendor = vendor;
  // Stock held for a demand leaves the sending demand and enters the
  // receiving one.
  if (item.heldPerDemand) {
    line.key.demandType = static_cast<int>(values::toNumber(text(row, "issotype")).value_or(0));
    line.key.demandId = text(row, "issodid");
    t.into.demandType = static_cast<int>(values::toNumber(text(row, "idsotype")).value_or(0));
    t.into.demandId = text(row, "idsodid");
  }
  t.made = dateOf(row, "dmadedate");
  t.expiry = dateOf(row, "ddisdate");
  readComponent(line);
  return t;
}

void add(std::map<QString, KeyTotal>& keys, const StockKey& key, const TransferLine& t) {
  KeyTotal& total = keys[key.text()];
  total.key = key;
  total.quantity += t.line.quantity;
  total.pieces += t.line.pieces;
  if (total.made.isNull()) total.made = t.made;
  if (total.expiry.isNull()) total.expiry = t.expiry;
}

// The lines whose issuing stock key the voucher takes beyond what is
// available there; `okOnly` set when a key goes below what is on hand and
// the account forbids negative stock.
std::vector<ShortLine> shortLines(db::Connection& c, const std::vector<TransferLine>& lines,
                                  const std::map<QString, KeyTotal>& out,
                                  const QHash<QString, std::optional<Item>>& items, bool& okOnly) {
  const bool zeroOutAllowed = option(c, QStringLiteral("ST"), QStringLiteral("bAllowZeroOut"));
  std::map<QString, StockFigures> shortKeys;
  for (const auto& [name, total] : out) {
    const StockFigures figures = readStock(c, total.key);
    if (total.quantity <= 0 || six(total.quantity) <= six(figures.available)) continue;
    shortKeys.emplace(name, figures);
    if (!zeroOutAllowed && six(total.quantity) > six(figures.onHand)) okOnly = true;
  }
  std::vector<ShortLine> result;
  for (const TransferLine& t : lines) {
    const auto it = shortKeys.find(t.line.key.text());
    if (it == shortKeys.end()) continue;
    const KeyTotal& total = out.at(it->first);
    ShortLine s;
    s.item = t.line.key.item;
    s.itemName = (*items.value(t.line.key.item)).name;
    s.inboundCode = text(t.line.row, "cinvouchcode");
    s.vendor = t.line.key.vendor;
    s.batch = t.line.key.batch;
    s.frees = t.line.key.frees;
    s.quantityText = t.line.quantityText;
    s.piecesText = text(t.line.row, "itvnum");
    s.rateText = text(t.line.row, "iinvexchrate");
    s.stock = it->second;
    s.keyQuantity = total.quantity;
    s.keyPieces = total.pieces;
    result.push_back(std::move(s));
  }
  return result;
}

}  // namespace

void TransferColumns::load(db::Connection& c) {
  if (loaded) return;
  head = mapColumns(c, QStringLiteral("TransM"), QStringLiteral("TransVouch"));
  line = mapColumns(c, QStringLiteral("TransD"), QStringLiteral("TransVouchs"));
  loaded = true;
}

bool saveTransfer(db::Connection& c, TransferColumns& columns, const SaveRequest& request, QString& error,
                  QString& voucherId, xml::DomDocument& check) {
  error.clear();
  voucherId.clear();
  writeCheckDocument(check, false, {}, {});
  try {
    // Head: date and the two warehouses.
    const xml::Node head = headRow(*request.head);
    const QDateTime date = voucherDate(head, "dtvdate");
    Warehouses wh;
    wh.from = text(head, "cowhcode").trimmed();
    wh.to = text(head, "ciwhcode").trimmed();
    wh.fromProxy = checkWarehouse(c, wh.from, QStringLiteral("issuing"));
    wh.toProxy = checkWarehouse(c, wh.to, QStringLiteral("receiving"));

    // Lines: item, quantity, the two stock keys and the component line.
    const xml::NodeList rows = request.body->selectNodes(QStringLiteral("//z:row"));
    if (rows.isEmpty()) throw Refusal{QStringLiteral("The voucher has no lines.")};
    QHash<QString, std::optional<Item>> items;
    std::vector<TransferLine> lines;
    lines.reserve(rows.length());
    for (int i = 0; i < rows.length(); ++i) lines.push_back(readLine(c, items, rows.item(i), i + 1, wh));
    for (const TransferLine& t : lines) checkComponent(c, t.line);

    std::map<QString, KeyTotal> out;
    std::map<QString, KeyTotal> in;
    for (const TransferLine& t : lines) {
      add(out, t.line.key, t);
      add(in, t.into, t);
    }

    std::vector<ShortLine> shortage;
    bool okOnly = false;
    if (request.checkStock) shortage = shortLines(c, lines, out, items, okOnly);
    if (okOnly) {
      writeCheckDocument(check, true, shortage, {});
      return false;
    }

    // The voucher's rows, filled before anything is written, so that a value
    // a column refuses writes nothing.
    db::Recordset headRs;
    headRs.Open(QStringLiteral("select * from TransVouch where 1=2"), c, db::adOpenStatic, db::adLockBatchOptimistic);
    headRs.AddNew();
    fillRow(headRs, head, columns.head, kOwnHeadColumns, QStringLiteral("The voucher head"), false);
    // The proposal must fit the number's column before a number is taken.
    const QString proposal = text(head, "ctvcode");
    setColumn(headRs, QStringLiteral("cTVCode"), proposal, QStringLiteral("The voucher head"));
    db::Recordset lineRs;
    lineRs.Open(QStringLiteral("select * from TransVouchs where 1=2"), c, db::adOpenStatic, db::adLockBatchOptimistic);
    for (const TransferLine& t : lines) {
      lineRs.AddNew();
      fillRow(lineRs, t.line.row, columns.line, kOwnLineColumns, QStringLiteral("Line %1").arg(t.line.number), false);
      lineRs.Fields(QStringLiteral("irowno")).setValue(t.line.number);
      lineRs.Fields(QStringLiteral("ID")).setValue(0);
      lineRs.Update();
    }

    // Written from here on: number, head, lines, stock, transferred quantities.
    const QString code = takeVoucherCode(c, QString::fromLatin1(kTransferCard), proposal, date.date());
    headRs.Fields(QStringLiteral("cTVCode")).setValue(code);
    headRs.Update();
    headRs.UpdateBatch();
    const QVariant id = headRs.Fields(QStringLiteral("ID")).Value();
    for (lineRs.MoveFirst(); !lineRs.Eof(); lineRs.MoveNext()) {
      lineRs.Fields(QStringLiteral("ID")).setValue(id);
      lineRs.Update();
    }
    lineRs.UpdateBatch();

    for (const auto& [name, total] : out) moveStock(c, total.key, -total.quantity, -total.pieces);
    for (const auto& [name, total] : in) {
      moveStock(c, total.key, total.quantity, total.pieces);
      keepStockDates(c, total.key, total.made, total.expiry);
    }
    for (const TransferLine& t : lines) {
      const Line& line = t.line;
      if (line.component == Component::Production)
        sql::exec(c,
                  QStringLiteral("update mom_moallocate set TransQty = isnull(TransQty, 0) + @qty where AllocateId = @id"),
                  {{QStringLiteral("@qty"), line.quantity}, {QStringLiteral("@id"), line.componentId}});
      else if (line.component == Component::Outsourcing)
        sql::exec(c,
                  QStringLiteral("update OM_MOMaterials set fTransQty = isnull(fTransQty, 0) + @qty, "
                                 "fTransNum = isnull(fTransNum, 0) + @num where MOMaterialsID = @id"),
                  {{QStringLiteral("@qty"), line.quantity}, {QStringLiteral("@num"), line.pieces},
                   {QStringLiteral("@id"), line.componentId}});
    }

    voucherId = id.toString();
    if (shortage.empty()) return true;
    writeCheckDocument(check, false, shortage, {});
    return false;
  } catch (const Refusal& refusal) {
    error = refusal.text;
    voucherId.clear();
    return false;
  }
}

}  // namespace host::vouchersave
