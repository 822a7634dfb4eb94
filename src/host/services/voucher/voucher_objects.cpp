/*
 * Reads items, warehouses and send and receive types from the account's tables and hands them to
 * callers behind the hostapi interfaces. The item and warehouse loaders need a login set before
 * their first lookup. They take the connection from it on each call, and what they load is a
 * snapshot that later table changes don't reach. The type lookup instead runs on the connection
 * passed in and keeps its last result in its own fields. The make functions build the objects, and
 * the registration at the end puts those same functions behind class names.
 */
#include "host/services/voucher/voucher_objects.h"

#include "host/db/account/sql_util.h"
#include "host/services/voucher/item_prices.h"
#include "hostapi/login.h"
#include "platform/db/recordset.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <array>
#include <mutex>
#include <stdexcept>

namespace host {
namespace {

using values::text;
// Null counts as false and a non-zero number as true, so bit columns and the queries' "case ... 1
// else 0" columns are read alike.
bool flag(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }

// Every query of the two loaders passes through here, so a loader without a login fails with a
// com::Error of code 5 before it touches the database. `who` opens the message: "The item loader
// is not logged in."
db::Connection connectionOf(const std::shared_ptr<hostapi::QsLogin>& login, const char* who) {
  if (!login) throw com::Error(QStringLiteral("%1 is not logged in.").arg(QLatin1String(who)), 5);
  return login->AccountConnection();
}

// One row of the item query as plain values. The three prices stay variants so that a null column
// reaches the caller as null and not as a price of 0. The defaults describe an item that was not
// found.
struct ItemValues {
  QString code, name, valuation;
  bool demandTracked = false, batchManaged = false, outTracksIn = false;
  int groupType = 0;
  std::array<bool, 10> freePriced{};
  QVariant latest, reference, planned;
};

// Read-only once built: the loader fills an ItemValues and moves it in. Built without values, it
// is the empty item that stands for an unknown code.
class Item final : public hostapi::Inventory {
 public:
  Item() = default;
  explicit Item(ItemValues v) : v_(std::move(v)) {}
  QString cInvCode() const override { return v_.code; }
  QString cInvName() const override { return v_.name; }
  bool IsDemandTracked() const override { return v_.demandTracked; }
  // `index` counts from 1 while the array counts from 0: free item 1 reads freePriced[0] and free
  // item 10 reads freePriced[9]. An index outside 1 to 10, such as 0 or 11, answers false instead
  // of reading past the array.
  bool FreeItemPriced(int index) const override {
    return index >= 1 && index <= 10 && v_.freePriced[static_cast<size_t>(index - 1)];
  }
  QVariant LatestCost() const override { return v_.latest; }
  QVariant ReferenceCost() const override { return v_.reference; }
  QVariant PlannedPrice() const override { return v_.planned; }
  QString ValuationMethod() const override { return v_.valuation; }
  bool BatchManaged() const override { return v_.batchManaged; }
  bool OutTracksIn() const override { return v_.outTracksIn; }
  int GroupType() const override { return v_.groupType; }

 private:
  ItemValues v_;
};

// The column order is a contract with ItemLoader::Load, which reads by position: ten fixed columns
// at 0 to 9, then the ten free items at 10 to 19. A column added or moved here must be moved there
// too.
QString makeItemQuery() {
  QString columns = QStringLiteral(
      "cInvCode, cInvName, case when upper(isnull(cSRPolicy,''))=N'LP' and isnull(bspecialorder,0)=1 then 1 else 0 "
      "end, "
      "iInvNCost, iInvRCost, iInvSPrice, cValueType, isnull(bInvBatch,0), isnull(bTrack,0), "
      "isnull((select g.igrouptype from ComputationGroup g where g.cGroupCode = Inventory.cGroupCode), 0)");
  // A free item counts as priced only when both of its flags are set; a null flag counts as 0. The
  // one arg(i) fills both places, so i = 3 tests bfree3 and BConfigFree3.
  for (int i = 1; i <= 10; ++i)
    columns += QStringLiteral(", case when isnull(bfree%1,0)=1 and isnull(BConfigFree%1,0)=1 then 1 else 0 end").arg(i);
  return QStringLiteral("select %1 from Inventory where cInvCode = @code").arg(columns);
}

// Asked for every line of a run.
const QString& itemQuery() {
  // Built on the first call and kept for the life of the process; C++ makes this first
  // initialisation thread-safe. The returned reference therefore stays valid for callers.
  static const QString query = makeItemQuery();
  return query;
}

class ItemLoader final : public hostapi::InventoryPst {
 public:
  std::shared_ptr<hostapi::QsLogin> Login() const override { return login_; }
  void setLogin(std::shared_ptr<hostapi::QsLogin> login) override { login_ = std::move(login); }
  // `item` is replaced on a miss as well, by an empty item, so the pointer is not null after
  // either outcome. Callers must tell a hit from a miss by the return value.
  bool Load(const QString& code, std::shared_ptr<hostapi::Inventory>& item, int, int, const QString&) override {
    db::Connection c = connectionOf(login_, "The item loader");
    const auto rows = sql::rows(c, itemQuery(), {{QStringLiteral("@code"), code}});
    if (rows.empty()) {
      item = std::make_shared<Item>();
      return false;
    }
    const auto& r = rows.front();
    ItemValues v;
    v.code = text(r[0]);
    v.name = text(r[1]);
    v.demandTracked = flag(r[2]);
    // Copied as variants, without conversion, to keep a null price apart from 0.
    v.latest = r[3];
    v.reference = r[4];
    v.planned = r[5];
    v.valuation = text(r[6]);
    v.batchManaged = flag(r[7]);
    v.outTracksIn = flag(r[8]);
    v.groupType = r[9].isNull() ? 0 : r[9].toInt();
    // The free items follow the ten fixed columns: free item 1 comes from r[10] and free item 10
    // from r[19].
    for (size_t i = 0; i < 10; ++i) v.freePriced[i] = flag(r[10 + i]);
    item = std::make_shared<Item>(std::move(v));
    return true;
  }
  // Prices from the account's receipts (host/services/voucher/item_prices.h).
  void GetValuationPrice(const QString& method, const QString& warehouse, const QString& itemCode, const QString& date,
                         QString& price) override {
    db::Connection c = connectionOf(login_, "The item loader");
    // The empty list means no free-item keys. The variant below runs the same calculation with the
    // caller's keys.
    price = valuationPrice(c, method, warehouse, itemCode, date, {});
  }
  void GetValuationPriceByFree(const QString& method, const QString& warehouse, const QString& itemCode,
                               const QString& date, const QStringList& freeKeys, QString& price) override {
    db::Connection c = connectionOf(login_, "The item loader");
    price = valuationPrice(c, method, warehouse, itemCode, date, freeKeys);
  }
  // The free-item keys are not used: the planned price is looked up by item code alone, so two
  // calls that differ only in their keys ask for the same price.
  void GetPlannedPriceByFree(const QString& itemCode, const QStringList&, QString& price) override {
    db::Connection c = connectionOf(login_, "The item loader");
    price = plannedPrice(c, itemCode);
  }

 private:
  std::shared_ptr<hostapi::QsLogin> login_;
};

// Holds one Warehouse row. The default-built object, with empty texts and no proxy flag, is what
// the loader returns for an unknown code.
class Warehouse final : public hostapi::WareHouse {
 public:
  Warehouse() = default;
  Warehouse(QString code, QString name, QString style, bool proxy, QString department)
      : code_(std::move(code)),
        name_(std::move(name)),
        style_(std::move(style)),
        department_(std::move(department)),
        proxy_(proxy) {}
  QString cWhCode() const override { return code_; }
  QString cWhName() const override { return name_; }
  QString cWhValueStyle() const override { return style_; }
  bool bProxyWh() const override { return proxy_; }
  QString Department() const override { return department_; }

 private:
  QString code_, name_, style_, department_;
  bool proxy_ = false;
};

class WarehouseLoader final : public hostapi::WarehouseService {
 public:
  std::shared_ptr<hostapi::QsLogin> Login() const override { return login_; }
  void setLogin(std::shared_ptr<hostapi::QsLogin> login) override { login_ = std::move(login); }
  // Both outcomes set `warehouse` and `result`. A miss gives an empty warehouse, a message naming
  // the code, and false; a hit clears `result`, so no message of an earlier call is left in it.
  bool Load(const QString& code, std::shared_ptr<hostapi::WareHouse>& warehouse, int, int, QString& result) override {
    db::Connection c = connectionOf(login_, "The warehouse loader");
    const auto rows = sql::rows(
        c,
        QStringLiteral(
            "select cWhCode, cWhName, cWhValueStyle, bProxyWh, cDepCode from Warehouse where cWhCode = @code"),
        {{QStringLiteral("@code"), code}});
    if (rows.empty()) {
      warehouse = std::make_shared<Warehouse>();
      result = QStringLiteral("仓库 %1 不存在").arg(code);
      return false;
    }
    const auto& r = rows.front();
    warehouse = std::make_shared<Warehouse>(text(r[0]), text(r[1]), text(r[2]), flag(r[3]), text(r[4]));
    result.clear();
    return true;
  }

 private:
  std::shared_ptr<hostapi::QsLogin> login_;
};

// Finds the send (out) and receive (in) type for a voucher, within the codes that sVenAuth
// permits. The right must be set before GetRdtype, because it is applied during the lookup;
// changing it later leaves the stored codes as they are.
class RdType final : public hostapi::VouchRdType {
 public:
  QString sVenAuth() const override { return auth_; }
  void setsVenAuth(const QString& auth) override { auth_ = auth; }

  bool GetRdtype(const db::Connection& connection, const QString& voucherType, const QString& businessType) override {
    // Cleared before the query, so that a lookup that fails does not leave the codes of the
    // previous one to be read through the getters.
    outCode_.clear();
    outName_.clear();
    inCode_.clear();
    inName_.clear();
    db::Connection c = connection;
    // A business type names its row; without one the voucher type does (a
    // transfer, "12", has both a send and a receive type). Two types of one
    // name: the first by key is taken.
    const bool byName = !businessType.trimmed().isEmpty();
    // The left joins keep a row whose code has no Rd_Style entry; its name then comes back empty.
    // Just one key is bound: an empty business type with voucher type " 12 " searches cVBTID for
    // "12", while a filled business type searches cVBTName and the voucher type is not used.
    const auto rows =
        sql::rows(c,
                  QStringLiteral("select c.cVRSCode, s.cRdName, c.cVRRCode, r.cRdName from VouchRdContrapose c "
                                 "left join Rd_Style s on s.cRdCode = c.cVRSCode "
                                 "left join Rd_Style r on r.cRdCode = c.cVRRCode where ") +
                      (byName ? QStringLiteral("c.cVBTName = @key") : QStringLiteral("c.cVBTID = @key")) +
                      QStringLiteral(" order by c.cVBTID"),
                  {{QStringLiteral("@key"), byName ? businessType : voucherType.trimmed()}});
    if (rows.empty()) return false;
    const auto& r = rows.front();
    const QString out = text(r[0]);
    // The send code decides the result: if it is empty or not permitted, the lookup fails and all
    // four fields stay empty.
    if (out.isEmpty() || !allowed(out)) return false;
    outCode_ = out;
    outName_ = text(r[1]);
    // The receive code is optional. If the right lists only the send code, the call still returns
    // true, with the receive code and name left empty.
    if (allowed(text(r[2]))) {
      inCode_ = text(r[2]);
      inName_ = text(r[3]);
    }
    return true;
  }
  QString OutRdCode() const override { return outCode_; }
  QString OutRDName() const override { return outName_; }
  QString InRdCode() const override { return inCode_; }
  QString InRDName() const override { return inName_; }

 private:
  // An empty right means no limit; a right that is no list of codes allows
  // nothing.
  bool allowed(const QString& code) const {
    // Tested before parsing, so that a right of blanks only also counts as no limit.
    if (auth_.trimmed().isEmpty()) return true;
    try {
      return values::parseSqlLiteralList(auth_).contains(code);
    } catch (const std::invalid_argument&) {
      return false;
    }
  }

  QString auth_, outCode_, outName_, inCode_, inName_;
};

// Stateless, so one helper can be used for many lines and items.
class LineHelper final : public hostapi::VoucherHelper {
 public:
  // The lines need no further pass: the recordset stays as the builder left it.
  void PrepareBody(db::Recordset&) override {}
  // True as soon as one of the ten free items is priced. A null item answers false, and so does
  // the empty item of a failed load, since none of its flags are set.
  bool IsCostedByFreeItems(const std::shared_ptr<hostapi::Inventory>& item) const override {
    if (!item) return false;
    for (int i = 1; i <= 10; ++i)
      if (item->FreeItemPriced(i)) return true;
    return false;
  }
};

}  // namespace

// Each call builds a new object, so a login or a right set on one does not show in another.
std::shared_ptr<hostapi::VoucherHelper> makeVoucherHelper() { return std::make_shared<LineHelper>(); }
std::shared_ptr<hostapi::VouchRdType> makeVouchRdType() { return std::make_shared<RdType>(); }
std::shared_ptr<hostapi::WareHouse> makeWareHouse() { return std::make_shared<Warehouse>(); }
std::shared_ptr<hostapi::WarehouseService> makeWarehouseService() { return std::make_shared<WarehouseLoader>(); }
std::shared_ptr<hostapi::Inventory> makeInventory() { return std::make_shared<Item>(); }
std::shared_ptr<hostapi::InventoryPst> makeInventoryPst() { return std::make_shared<ItemLoader>(); }

void registerVoucherClasses() {
  static std::mutex mutex;
  // The static mutex makes callers on different threads register one after the other, so each
  // finds the classes of the one before complete.
  const std::lock_guard<std::mutex> lock(mutex);
  com::registerClassOnce(QString::fromUtf16(hostapi::kVoucherHelperClassName), [] { return makeVoucherHelper(); });
  com::registerClassOnce(QString::fromUtf16(hostapi::kVouchRdTypeClassName), [] { return makeVouchRdType(); });
  com::registerClassOnce(QString::fromUtf16(hostapi::kWareHouseClassName), [] { return makeWareHouse(); });
  com::registerClassOnce(QString::fromUtf16(hostapi::kWarehouseServiceClassName),
                         [] { return makeWarehouseService(); });
  com::registerClassOnce(QString::fromUtf16(hostapi::kInventoryClassName), [] { return makeInventory(); });
  com::registerClassOnce(QString::fromUtf16(hostapi::kInventoryPstClassName), [] { return makeInventoryPst(); });
}

}  // namespace host
