#include "host/services/voucherco/voucher_save_stock.h"

#include "host/db/account/sql_util.h"
#include "host/services/voucherco/voucher_save_rows.h"
#include "host/services/voucherco/voucher_stock_check.h"
#include "platform/values/values.h"

#include <cmath>

namespace host::vouchersave {
namespace {

using namespace rows;

// The document columns both kinds fill themselves: id, number, voucher
// type, direction flag, audit and workflow.
const QSet<QString> kOwnStockHeadColumns{
    QStringLiteral("id"),       QStringLiteral("ccode"),     QStringLiteral("cvouchtype"),    QStringLiteral("brdflag"),
    QStringLiteral("chandler"), QStringLiteral("dveridate"), QStringLiteral("iswfcontrolled")};

// One kind as data: its voucher kind for the shared steps, its type code,
// and whether its stock leaves the warehouse (when not red).
struct StockProfile {
  VoucherKind kind;
  const char* typeCode;
  bool issues;
  bool shipsDispatchLines;  // its lines may name the dispatch-note line they ship (iDLsID)
};

const StockProfile kStockProfiles[] = {
    {{"0303",
      u"Wareside.Host.Voucher.Kind.SalesOut",
      {QStringLiteral("rdrecord32"), QStringLiteral("rdrecord32"), QStringLiteral("rdrecords32"),
       QStringLiteral("rdrecords32")},
      "ddate",
      "ccode",
      "cCode",
      kOwnStockHeadColumns,
      {"iquantity", "inum", "cbatch", "isotype", "isodid", "impoids", "iomomid"},
      {"IssQty", "iSendQTY", "iSendNum"}},
     "32",
     true,
     true},
    {{"0301",
      u"Wareside.Host.Voucher.Kind.OtherIn",
      {QStringLiteral("rdrecord08"), QStringLiteral("rdrecord08"), QStringLiteral("rdrecords08"),
       QStringLiteral("rdrecords08")},
      "ddate",
      "ccode",
      "cCode",
      kOwnStockHeadColumns,
      {"iquantity", "inum", "cbatch", "isotype", "isodid", "impoids", "iomomid"},
      {"IssQty", "iSendQTY", "iSendNum"}},
     "08",
     false,
     false},
};

const StockProfile& profileOf(StockVoucherType type) {
  return kStockProfiles[type == StockVoucherType::SalesOut ? 0 : 1];
}

// Refuses a voucher whose line names a dispatch-note line that does not
// exist (before anything is written).
void checkDispatchLinks(db::Connection& c, const StockProfile& profile, const SaveRequest& request) {
  if (!profile.shipsDispatchLines || !request.body) return;
  int number = 0;
  for (const xml::Node& row : request.body->selectNodes(QStringLiteral("//z:row"))) {
    ++number;
    QString link;
    for (const xml::Attribute& a : row.attributes())
      if (a.name.compare(QLatin1String("idlsid"), Qt::CaseInsensitive) == 0) link = a.value.trimmed();
    if (link.isEmpty()) continue;
    const std::optional<qlonglong> id = values::wholeId(link);
    if (!id || sql::rows(c, QStringLiteral("select autoid from DispatchLists where autoid = @id"),
                         {{QStringLiteral("@id"), *id}})
                   .empty())
      throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.NoDispatchLine").arg(number).arg(link)};
  }
}

// Counts the quantities of voucher `id`'s lines as shipped on the
// dispatch-note lines they name (`sign` 1), or takes them back (-1). The
// lines hold their signed quantities, so a red voucher takes back what it
// returns.
void countShipped(db::Connection& c, const StockProfile& profile, const QVariant& id, int sign) {
  if (!profile.shipsDispatchLines) return;
  sql::exec(
      c,
      QStringLiteral("update DispatchLists set fOutQuantity = isnull(fOutQuantity, 0) + @sign * (select "
                     "sum(isnull(r.iQuantity, 0)) from %1 r where r.ID = @id and r.iDLsID = DispatchLists.autoid) "
                     "where autoid in (select iDLsID from %1 where ID = @id and iDLsID is not null)")
          .arg(profile.kind.tables.lineTable),
      {{QStringLiteral("@sign"), sign}, {QStringLiteral("@id"), id}});
}

}  // namespace

bool stockVoucherTypeOf(const QString& vouchType, StockVoucherType& type) {
  const QString code = vouchType.trimmed();
  if (code == QLatin1String("32"))
    type = StockVoucherType::SalesOut;
  else if (code == QLatin1String("08"))
    type = StockVoucherType::OtherIn;
  else
    return false;
  return true;
}

bool saveStockVoucher(db::Connection& c, StockVoucherType type, ColumnMap& columns, const SaveRequest& request,
                      QString& error, QString& voucherId, xml::DomDocument& check) {
  const StockProfile& profile = profileOf(type);
  const VoucherKind& kind = profile.kind;
  columns.load(c, kind.tables);
  return runSave(error, voucherId, check, [&](SeriesTurn& turn) {
    QString warehouse;
    VoucherDocument voucher = readVoucher(
        c, request, kind, turn, [&](const DocumentRow& head) { warehouse = headWarehouse(c, request, head); });
    for (Line& line : voucher.lines) {
      if (values::roundStored(line.quantity) == 0)
        throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.ZeroQuantity").arg(line.number)};
      // Quantities are read as their size: the direction is the kind's and
      // the red flag's, whatever sign a line was typed with.
      line.quantity = std::fabs(line.quantity);
      line.pieces = std::fabs(line.pieces);
      line.key.warehouse = warehouse;
    }
    const KeyTotals keys = totalsOf(voucher.lines);
    const bool issues = profile.issues != request.red;

    std::vector<ShortLine> shortage;
    bool okOnly = false;
    if (issues && request.checkStock)
      shortage = shortLines(c, kind, request, voucher, keys,
                            option(c, QStringLiteral("ST"), QStringLiteral("bAllowZeroOut")), okOnly);
    if (okOnly) {
      writeCheckDocument(check, true, shortage, {}, request.language);
      return false;
    }
    checkDispatchLinks(c, profile, request);

    // Written from here on: number, head, lines, stock, shipped quantities.
    const QVariant id = writeVoucher(c, request, kind, columns, voucher, request.red, [&](db::Recordset& head) {
      head.Fields(QStringLiteral("cVouchType")).setValue(QString::fromLatin1(profile.typeCode));
      head.Fields(QStringLiteral("bRdFlag")).setValue(profile.issues ? 0 : 1);
    });
    const double sign = issues ? -1 : 1;
    for (const auto& [name, total] : keys)
      moveStockOf(c, kind, request, total.key, sign * total.quantity, sign * total.pieces);
    countShipped(c, profile, id, 1);

    voucherId = id.toString();
    if (shortage.empty()) return true;
    writeCheckDocument(check, false, shortage, {}, request.language);
    return false;
  });
}

bool deleteStockVoucher(db::Connection& c, StockVoucherType type, const QString& voucherId, const QString& language,
                        QString& error) {
  const StockProfile& profile = profileOf(type);
  const VoucherKind& kind = profile.kind;
  error.clear();
  SaveRequest request;
  request.language = language;
  const auto refuse = [&](const char16_t* key) {
    error = clerkText(request, key).arg(clerkText(request, kind.nameKey), voucherId);
    return false;
  };
  const std::optional<qlonglong> id = values::wholeId(voucherId);
  if (!id) return refuse(u"Wareside.Host.Voucher.Delete.NoSuchVoucher");
  // The head is locked first: a second clerk deleting the same voucher
  // waits here and then finds it gone.
  const auto head =
      sql::rows(c,
                QStringLiteral("select isnull(cHandler, N''), isnull(cWhCode, N'') from %1 with (updlock) "
                               "where ID = @id")
                    .arg(kind.tables.headTable),
                {{QStringLiteral("@id"), *id}});
  if (head.empty()) return refuse(u"Wareside.Host.Voucher.Delete.NoSuchVoucher");
  if (!head[0][0].toString().isEmpty()) return refuse(u"Wareside.Host.Voucher.Delete.Audited");
  const QString warehouse = head[0][1].toString();
  // The stock the voucher moved goes back: its lines hold their signed
  // quantities (negative on a red voucher).
  const auto lines = sql::rows(c,
                               QStringLiteral("select cInvCode, isnull(cFree1, N''), isnull(cFree2, N''), "
                                              "isnull(cFree3, N''), isnull(cFree4, N''), isnull(cFree5, N''), "
                                              "isnull(cFree6, N''), isnull(cFree7, N''), isnull(cFree8, N''), "
                                              "isnull(cFree9, N''), isnull(cFree10, N''), isnull(cBatch, N''), "
                                              "isnull(cvmivencode, N''), isnull(iQuantity, 0), isnull(iNum, 0) "
                                              "from %1 where ID = @id order by AutoID")
                                   .arg(kind.tables.lineTable),
                               {{QStringLiteral("@id"), *id}});
  KeyTotals keys;
  for (const auto& row : lines) {
    Line line;
    line.key.item = row[0].toString();
    for (int f = 0; f < 10; ++f) line.key.frees[static_cast<std::size_t>(f)] = row[1 + f].toString();
    line.key.batch = row[11].toString();
    line.key.vendor = row[12].toString();
    line.key.warehouse = warehouse;
    line.quantity = row[13].toDouble();
    line.pieces = row[14].toDouble();
    addTo(keys, line.key, line);
  }
  // What an issue took comes back, what a receipt put in goes out.
  const double sign = profile.issues ? 1 : -1;
  try {
    for (const auto& [name, total] : keys)
      moveStockOf(c, kind, request, total.key, sign * total.quantity, sign * total.pieces);
    countShipped(c, profile, *id, -1);
  } catch (const Refusal& refusal) {
    error = refusal.text;
    return false;
  }
  sql::exec(c, QStringLiteral("delete from %1 where ID = @id").arg(kind.tables.lineTable),
            {{QStringLiteral("@id"), *id}});
  sql::exec(c, QStringLiteral("delete from %1 where ID = @id").arg(kind.tables.headTable),
            {{QStringLiteral("@id"), *id}});
  return true;
}

}  // namespace host::vouchersave
