/*
 * Saves a material-out voucher with its effects on stock and order components, and marks a saved
 * one as audited. The save reads the voucher, totals it by stock key and runs the checks before
 * the first write, so a voucher stopped by them leaves no trace. After that it writes the voucher,
 * moves the stock and counts the issued quantities. The audit is a separate call that rests on a
 * single conditional update.
 */
#include "host/services/voucherco/voucher_save.h"
#include "host/services/voucherco/voucher_save_rows.h"

#include "host/db/account/sql_util.h"
#include "host/services/voucherco/voucher_stock_check.h"
#include "platform/values/values.h"

#include <cmath>

namespace host::vouchersave {
namespace {

using namespace rows;

// Passed to the reading, checking, writing and stock steps, so that they work on this kind's
// tables and columns. It is filled by position, so entries must keep the order of VoucherKind's
// fields.
const VoucherKind kMaterialOut{
    "0412",
    u"Wareside.Host.Voucher.Kind.MaterialOut",
    {QStringLiteral("RecordOutQ"), QStringLiteral("rdrecord11"), QStringLiteral("recordoutsq"),
     QStringLiteral("rdrecords11")},
    "ddate",
    "ccode",
    "cCode",
    // Document columns the save fills itself: id, number, voucher type,
    // audit and workflow.
    {QStringLiteral("id"), QStringLiteral("ccode"), QStringLiteral("cvouchtype"), QStringLiteral("chandler"),
     QStringLiteral("dveridate"), QStringLiteral("iswfcontrolled")},
    {"iquantity", "inum", "cbatch", "isotype", "isodid", "impoids", "iomomid"},
    {"IssQty", "iSendQTY", "iSendNum"},
};

// The lines of items that the voucher takes beyond their stock limits: the
// item's stock in the voucher's warehouse (`byWarehouse`, bTopLowByWh) or in all, less all
// the voucher takes of it, below its low or above its top limit.
std::vector<LimitLine> limitLines(db::Connection& c, const VoucherDocument& voucher, const QString& warehouse,
                                  bool byWarehouse) {
  // Summed before any comparison, because an item may stand on several lines that together cross a
  // limit none of them crosses alone.
  QHash<QString, double> taken;
  for (const Line& line : voucher.lines) taken[line.key.item] += line.quantity;
  // Holds the answer for each item already looked at, an empty one meaning within its limits, so
  // the stock is read once per item.
  QHash<QString, std::optional<LimitLine>> beyond;
  std::vector<LimitLine> result;
  for (const Line& line : voucher.lines) {
    const QString& code = line.key.item;
    if (!beyond.contains(code)) {
      // Relies on voucher.items having an entry for the item of each line.
      const Item item = *voucher.items.value(code);
      std::optional<LimitLine> limit;
      // A limit of zero or less counts as not set, and an item with neither limit costs no stock
      // query.
      if (item.top > 0 || item.low > 0) {
        const double now = readItemStock(c, code, byWarehouse ? warehouse : QString());
        const double after = now - taken.value(code);
        // Both sides are rounded the same way, so a tiny floating-point remainder does not count
        // as crossing a limit. With 12 in stock and lines of 3 and 4, 5 remain: a low limit of 6
        // is reported, one of 5 is not.
        const double stored = values::roundStored(after);
        if ((item.low > 0 && stored < values::roundStored(item.low)) ||
            (item.top > 0 && stored > values::roundStored(item.top)))
          limit = LimitLine{code, item.name, QString(), now, item.top, item.low, after};
      }
      beyond.insert(code, limit);
    }
    // Each line of the item gets its own row, with the item's shared figures and the line's own
    // quantity text.
    if (const std::optional<LimitLine> limit = beyond.value(code)) {
      LimitLine row = *limit;
      row.quantityText = line.quantityText;
      result.push_back(std::move(row));
    }
  }
  return result;
}

}  // namespace

bool saveMaterialOut(db::Connection& c, ColumnMap& columns, const SaveRequest& request, QString& error,
                     QString& voucherId, xml::DomDocument& check) {
  columns.load(c, kMaterialOut.tables);
  return runSave(error, voucherId, check, [&](SeriesTurn& turn) {
    QString warehouse;
    // The callback keeps the head's warehouse for the steps below and refuses a blank one by
    // throwing, before anything is written.
    VoucherDocument voucher = readVoucher(c, request, kMaterialOut, turn, [&](const DocumentRow& head) {
      warehouse = text(head, "cwhcode").trimmed();
      if (warehouse.isEmpty()) throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.NoWarehouse")};
    });
    // Must come before totalsOf, as the warehouse is part of the stock key that the totals and the
    // stock movements go by.
    for (Line& line : voucher.lines) line.key.warehouse = warehouse;
    // What the voucher takes from each stock key.
    const KeyTotals keys = totalsOf(voucher.lines);
    // The account's options the save follows, read together.
    const std::vector<bool> options = rows::options(
        c, QStringLiteral("ST"),
        {QStringLiteral("bAllowZeroOut"), QStringLiteral("bTopLowByWh"), QStringLiteral("bMaterialOutWorkflow")});
    // Read by position, in the order of the names asked for above.
    const bool zeroOutAllowed = options[0], topLowByWarehouse = options[1], workflow = options[2];

    // Stock checks: a red voucher brings stock back and is not checked.
    std::vector<ShortLine> shortage;
    std::vector<LimitLine> limits;
    // Stays false when the stock check is skipped, so a red voucher never takes the early return
    // below.
    bool okOnly = false;
    if (request.checkStock && !request.red)
      shortage = shortLines(c, kMaterialOut, request, voucher, keys, zeroOutAllowed, okOnly);
    if (request.checkLimits && !request.red) limits = limitLines(c, voucher, warehouse, topLowByWarehouse);
    // Stops before the first write. The limits have been worked out by now, so the report carries
    // both lists.
    if (okOnly) {
      writeCheckDocument(check, true, shortage, limits, request.language);
      return false;
    }

    // Written from here on: number, head, lines, stock, issued quantities.
    const QVariant id = writeVoucher(c, request, kMaterialOut, columns, voucher, request.red, [&](db::Recordset& head) {
      head.Fields(QStringLiteral("cVouchType")).setValue(QStringLiteral("11"));
      head.Fields(QStringLiteral("iswfcontrolled")).setValue(workflow ? 1 : 0);
    });
    // An ordinary 5 moves stock by -5. A red voucher's 5 or -5 both move it by +5, since the sign
    // is dropped first; an ordinary total keeps its sign, so -2 would add 2.
    const double sign = request.red ? 1 : -1;
    for (const auto& [name, total] : keys) {
      const double quantity = request.red ? std::fabs(total.quantity) : total.quantity;
      const double pieces = request.red ? std::fabs(total.pieces) : total.pieces;
      moveStockOf(c, kMaterialOut, request, total.key, sign * quantity, sign * pieces);
    }
    countOnComponents(c, kMaterialOut, voucher.lines, request.red);

    // Set before the report is decided, so a caller that gets false with a check document still
    // learns the id of the written voucher.
    voucherId = id.toString();
    if (shortage.empty() && limits.empty()) return true;
    writeCheckDocument(check, false, shortage, limits, request.language);
    return false;
  });
}

// An empty handler is what marks a voucher as not audited, so the name passed in must not be
// empty.
bool auditMaterialOut(db::Connection& c, const QString& voucherId, const QString& handler, const QDate& date,
                      const QString& language, QString& error) {
  error.clear();
  const auto noSuchVoucher = [&] {
    error = clerkText(language, u"Wareside.Host.Voucher.Audit.NoSuchVoucher").arg(voucherId);
    return false;
  };
  // Text that is no whole id is answered as an unknown voucher, without a query.
  const std::optional<qlonglong> id = values::wholeId(voucherId);
  if (!id) return noSuchVoucher();
  const auto rows = sql::rows(c, QStringLiteral("select isnull(cHandler, N'') from rdrecord11 where ID = @id"),
                              {{QStringLiteral("@id"), *id}});
  if (rows.empty()) return noSuchVoucher();
  const auto alreadyAudited = [&] {
    error = clerkText(language, u"Wareside.Host.Voucher.Audit.AlreadyAudited").arg(voucherId);
    return false;
  };
  // This first read lets a missing voucher and an audited one get different messages, which the
  // update's row count alone could not tell apart.
  if (!rows[0][0].toString().isEmpty()) return alreadyAudited();
  // Audited only while nobody else has: a clerk who audits the voucher at
  // the same time waits for the other's update and then finds it done.
  const long long audited = sql::exec(c,
                                      QStringLiteral("update rdrecord11 set cHandler = @handler, dVeriDate = @date "
                                                     "where ID = @id and isnull(cHandler, N'') = N''"),
                                      {{QStringLiteral("@handler"), handler},
                                       {QStringLiteral("@date"), date.startOfDay()},
                                       {QStringLiteral("@id"), *id}});
  // No row changed although the voucher was open a moment ago, so another clerk's audit came in
  // between and is kept.
  if (audited == 0) return alreadyAudited();
  return true;
}

}  // namespace host::vouchersave
