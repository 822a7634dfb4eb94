#pragma once
// The account object: decimal places and display formats of the account,
// and its options, read from accinformation when it is made.

#include "hostapi/login.h"

#include <QHash>
#include <QString>
#include <memory>

#include "platform/db/fwd.h"

namespace host {

class Account final : public hostapi::Account {
 public:
  // Reads the account's options on `connection`. Throws std::runtime_error
  // when a decimal place the account must have is missing or not a number,
  // and db::Error when the options cannot be read.
  static std::shared_ptr<Account> load(db::Connection& connection);
  // The quantity decimal places alone (option AA 19), as load reads them,
  // for a caller that needs nothing else of the account.
  static int loadQuantityPlaces(db::Connection& connection);

  // "#,##0" for 0 decimals, "#,##0.00" for 2.
  static QString formatOfDecimals(int decimals);

  int QuanDecDgt() const override { return quan_; }
  int NumDecDgt() const override { return num_; }
  int ExchRateDecDgt() const override { return exch_; }
  int PriceDecDgt() const override { return price_; }
  QString FormatQuanDecString() const override { return formatOfDecimals(quan_); }
  QString FormatNumDecString() const override { return formatOfDecimals(num_); }
  QString FormatExchDecString() const override { return formatOfDecimals(exch_); }
  QString FormatPriceDecString() const override { return formatOfDecimals(price_); }
  QString SysVersion() const override;
  // By option name, or by system id and name run together
  // ("STbComplementMustApply"); case does not matter.
  QVariant AccountInfo(const QString& name) const override;
  // Options of the stock system ("ST").
  QVariant AutoPriceMatout() const override;
  QVariant AutoPriceTrans() const override;
  QString OutPrice() const override;
  QVariant ValueStyle() const override;
  // The control switches of the data-right kinds "warehouse", "department"
  // and "rd_style" as the account held them when it was read.
  QVariant WarehouseCheck() const override { return checks_.value(QStringLiteral("warehouse")); }
  QVariant DepartmentCheck() const override { return checks_.value(QStringLiteral("department")); }
  QVariant RdFlagCheck() const override { return checks_.value(QStringLiteral("rd_style")); }
  // Made afresh at each call from the stock options of available stock
  // (bOnCheck, bOnDispatch, bOnTransOut, bOnTransWay: on unless "false"),
  // which the account holds once for batch-managed and other items alike.
  std::shared_ptr<xml::DomDocument> ControlFormula() const override;
  // The stock options BatchOut and InOutTrace; "" when the account lacks them.
  QString BatchOut() const override;
  QString InOutTrace() const override;
  // The stock option FloatRateRule read as a truth value; False when absent.
  bool FloatRateRule() const override;
  // The stock option dSTFirstDate as a date; invalid when absent or no date.
  QDate STStartDate() const override;

 private:
  Account() = default;
  int quan_ = 2;
  int num_ = 2;
  int exch_ = 2;
  int price_ = 2;
  QHash<QString, QString> bySystemAndName_;  // lower(cSysID + cName) -> value
  QHash<QString, QString> byName_;
  QHash<QString, QVariant>
      checks_;  // lower(cAuthKind) -> bControl           // lower(cName) -> value (the first system's, by id order)
};

}  // namespace host
