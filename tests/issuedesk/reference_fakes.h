#pragma once
// Stand-ins for the host's item loader and voucher component in the tests of
// the stock references: the item's switches are what the test sets, every
// load is written down, and the voucher component's conditions spell out
// what they were built from.

#include "hostapi/voucher_co.h"
#include "hostapi/voucher_services.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace issuedesktest {

// The switches of every item the loader gives.
struct ItemSwitches {
  bool batchManaged = true, outTracksIn = true, demandTracked = false;
  int groupType = 0;
};

class FakeItem final : public hostapi::Inventory {
 public:
  explicit FakeItem(ItemSwitches switches) : s_(switches) {}
  QString cInvCode() const override { return {}; }
  QString cInvName() const override { return {}; }
  bool IsDemandTracked() const override { return s_.demandTracked; }
  bool FreeItemPriced(int) const override { return false; }
  QVariant LatestCost() const override { return {}; }
  QVariant ReferenceCost() const override { return {}; }
  QVariant PlannedPrice() const override { return {}; }
  QString ValuationMethod() const override { return {}; }
  bool BatchManaged() const override { return s_.batchManaged; }
  bool OutTracksIn() const override { return s_.outTracksIn; }
  int GroupType() const override { return s_.groupType; }

 private:
  ItemSwitches s_;
};

// Gives items with the switches `switches` holds at the time of the load and
// writes "load <code>" into `log`.
class FakeItemLoader final : public hostapi::InventoryPst {
 public:
  FakeItemLoader(const ItemSwitches* switches, QStringList* log) : switches_(switches), log_(log) {}
  std::shared_ptr<hostapi::QsLogin> Login() const override { return login_; }
  void setLogin(std::shared_ptr<hostapi::QsLogin> login) override { login_ = std::move(login); }
  bool Load(const QString& code, std::shared_ptr<hostapi::Inventory>& item, int, int, const QString&) override {
    *log_ << QStringLiteral("load %1").arg(code);
    item = std::make_shared<FakeItem>(*switches_);
    return true;
  }
  void GetValuationPrice(const QString&, const QString&, const QString&, const QString&, QString&) override {}
  void GetValuationPriceByFree(const QString&, const QString&, const QString&, const QString&, const QStringList&,
                               QString&) override {}
  void GetPlannedPriceByFree(const QString&, const QStringList&, QString&) override {}

 private:
  const ItemSwitches* switches_;
  QStringList* log_;
  std::shared_ptr<hostapi::QsLogin> login_;
};

// Conditions that spell out their arguments: "batch <warehouse> <item>
// [<batch>] <type> <demand> <vendor>" and "inbound <warehouse> <item> issue
// <0|1> [<batch>] <type> <demand> <vendor>".
class FakeVoucherCO final : public hostapi::VoucherCO {
 public:
  bool IniLogin(std::shared_ptr<hostapi::VelaLogin>, QString&) override { return true; }
  std::shared_ptr<hostapi::QsLogin> Login() const override { return nullptr; }
  bool GetVoucherTemplates(const QString&, db::Recordset&, QVariant&, long&, const QString&, int) override {
    return false;
  }
  bool Save(const QString&, const xml::DomDocument&, const xml::DomDocument&, QString&, db::Connection&, QString&,
            xml::DomDocument&, bool&, bool&, bool, const QString&, long) override {
    return false;
  }
  bool Audit(const QString&, const QString&, QString&, db::Connection&) override { return false; }
  bool GetBatchReferWhere(QString& where, const QString&, const QString& warehouse, const QString& item,
                          const QStringList&, const QString& batch, int, int soType, const QString& soDid,
                          const QString& vmi) override {
    where = QStringLiteral("batch %1 %2 [%3] %4 %5 %6").arg(warehouse, item, batch).arg(soType).arg(soDid, vmi);
    return true;
  }
  bool GetInVouchReferWhere(QString& where, const QString&, const QString& warehouse, const QString& item,
                            const QStringList&, const QString&, bool issue, const QString& batch, int soType,
                            const QString& soDid, const QString& vmi) override {
    where = QStringLiteral("inbound %1 %2 issue %3 [%4] %5 %6 %7")
                .arg(warehouse, item)
                .arg(issue)
                .arg(batch)
                .arg(soType)
                .arg(soDid, vmi);
    return true;
  }
};

}  // namespace issuedesktest
