#pragma once
// LP reservation vouchers: stock under the reservation policy LP is reserved
// by moving it, with an other-in voucher, from the key it lies under to the
// key of the demand that reserves it; a release moves it back. One voucher
// per warehouse, two lines per source row: an in line under the target key
// and an out line of the negated quantity under the source key.
//
//               target key (in line)          source key (out line)
//   reserve     the row's isotype/isodid      the stock's sisotype/sisodid
//   release     free stock (0, '')            the row's isotype/isodid
//
// The maker works inside the caller's transaction on the data source's
// connection and never begins, commits or rolls one back. What differs
// between the sources that make these vouchers (tables, business type,
// card, texts) is a profile.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace hostapi {
class HostHelper;
class QsLogin;
class VoucherCO;
class VoucherBO;
class OtherIn;
class OtherInData;
}  // namespace hostapi

namespace reservation {

// What a source's LP vouchers are: the voucher type and its code, the
// business type, the numbering card, the stock-record line tables ("rdrecords"
// + the record's type) and the message keys of the texts the maker gives.
struct LPVoucherProfile {
  int vouchType = 8;
  QString busType = QString::fromUtf16(u"预留入库");
  QString card = QStringLiteral("0301");
  QString lineTablePrefix = QStringLiteral("rdrecords");
  QString emptySourceKey = QStringLiteral("Vela.SCM.ST.DataManager.lprefsource.00013");
  QString saveFailedKey = QStringLiteral("Vela.SCM.ST.DataManager.eqrefsource.00008");
  QString stockChangedKey = QStringLiteral("Vela.SCM.ST.STReference.frmlpreference.00102");
};

// Where the maker works: the host login (its user, date, account and own
// connection), the host helper, the data source's connection, and how the
// host's objects are made (by class name unless a test puts its own).
struct LPVoucherSite {
  std::shared_ptr<hostapi::QsLogin> login;
  hostapi::HostHelper* helper = nullptr;
  db::Connection conn;
  std::function<std::shared_ptr<hostapi::VoucherCO>()> makeVoucherCO;
};

// The in line's conversion rate by the item's unit group: 1 the row's own
// rate; 2 quantity / number when the number is not 0, else null; any other
// group leaves the rate unset (nullopt).
std::optional<QVariant> exchangeRateOf(int groupType, const QVariant& rowRate, double quantity, double number);

// The in line's amounts: `found` when the stock's source record was read,
// with its unit cost, quantity and price. The unit costs are the record's;
// the prices are the record's (absolute, null kept) when its quantity and
// the line's agree at the account's quantity format, else unit cost ×
// quantity to two places (null when the unit cost is null).
struct LinePrices {
  QVariant unitCost, pUnitCost, price, pPrice;
  bool costsSet = false;  // the unit costs come from the record
};
LinePrices inLinePrices(bool found, const QVariant& recordUnitCost, double recordQuantity, const QVariant& recordPrice,
                        double lineQuantity, const QVariant& lineUnitCost, const QVariant& linePUnitCost,
                        const std::function<double(double)>& roundQuantity,
                        const std::function<double(double)>& roundAmount);

class LPVoucherMaker {
 public:
  LPVoucherMaker(LPVoucherSite site, LPVoucherProfile profile = {});

  // Makes and saves the vouchers of `source` (one row per LP allocation or
  // release row); `reserve` true for a reservation, false for a release.
  // True when every voucher was saved; False with `error` set otherwise
  // (vouchers already saved stay in the caller's transaction, which the
  // caller rolls back). `connection` is the caller's; the vouchers are
  // saved on the site's connection, which is the same one.
  bool MakeOtherVouch(db::Connection& connection, bool reserve, db::Recordset& source, QString& error);

  // The origin of a stock record line: its own id and type when it has
  // none recorded. False, results untouched, when the record is not found
  // or its type names no stock-record table; a read that fails throws.
  bool GetOriTRackID(db::Connection& cn, long trackId, const QString& vouchType, long& oriTrackId,
                     QString& oriTrackType);

  // The steps, open for the tests.
  void BuildOtherInDom(bool reserve, db::Recordset& source, hostapi::OtherIn& voucher, hostapi::VoucherBO& bo);
  void GetRdStyle(hostapi::OtherIn& voucher);
  // The source record's unit cost, quantity and price; False when there is
  // no such record; a read that fails throws.
  bool GetRdCost(const QString& autoId, const QString& vouchType, QVariant& unitCost, double& quantity,
                 QVariant& price);
  QString BuildGroupFilter(const db::Recordset& source, const QStringList& columns) const;
  static QString BuildSortString(const db::Recordset& source, const QStringList& columns);
  static QString GetVouchTypeCode(long vouchType);

  // The stock-record line table of a record type, only when the account has
  // it ("rdrecords08"); empty otherwise.
  QString recordTable(const QString& vouchType);

 private:
  QString text(const QString& key) const;

  LPVoucherSite site_;
  LPVoucherProfile profile_;
};

}  // namespace reservation
