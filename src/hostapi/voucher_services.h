#pragma once
// Host objects of the voucher run that components create by class name: the
// voucher helper, the in/out-type service, the warehouse loader with its
// warehouse record, and the item loader with its item object.

#include "platform/com/object.h"
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

#include "platform/db/fwd.h"

namespace hostapi {

class QsLogin;

inline constexpr char16_t kVoucherHelperClassName[] = u"QsERPCO.VoucherHelper";
inline constexpr char16_t kVouchRdTypeClassName[] = u"Daskett.VouchRdType";
inline constexpr char16_t kWareHouseClassName[] = u"QsERPVO.WareHouse";
inline constexpr char16_t kWarehouseServiceClassName[] = u"QsERPDMO.WarehouseService";
inline constexpr char16_t kInventoryClassName[] = u"QsERPVO.Inventory";
inline constexpr char16_t kInventoryPstClassName[] = u"QsERPDMO.InventoryPst";

// An item as the item loader fills it.
class Inventory : public com::Object {
 public:
  virtual QString cInvCode() const = 0;
  virtual QString cInvName() const = 0;
  // The item's stock is held per demand (sales-order type and line).
  virtual bool IsDemandTracked() const = 0;
  // Free item `index` (1 to 10) takes part in the item's price; false outside.
  virtual bool FreeItemPriced(int index) const = 0;
  // Unit costs; null when the item has none.
  virtual QVariant LatestCost() const = 0;
  virtual QVariant ReferenceCost() const = 0;
  virtual QVariant PlannedPrice() const = 0;
  // The item's valuation method text ("" when it has none).
  virtual QString ValuationMethod() const = 0;
  // The item's stock is kept by batch.
  virtual bool BatchManaged() const { return false; }
  // Issues of the item must name the inbound voucher they take from.
  virtual bool OutTracksIn() const { return false; }
  // The kind of the item's unit group: 0 single unit, 1 fixed rate, 2 floating rate.
  virtual int GroupType() const { return 0; }
};

// The item loader: logged in with the server-side login, it fills item
// objects from the account.
class InventoryPst : public com::Object {
 public:
  virtual std::shared_ptr<QsLogin> Login() const = 0;
  virtual void setLogin(std::shared_ptr<QsLogin> login) = 0;
  // Puts a new item object for `code` into `item`: true when the account
  // holds the item, else false with an empty item object (no code, nothing
  // tracked, no cost). The two numbers and the rights mode are accepted for
  // the callers' sake. Throws com::Error (5) without a login, db::Error when
  // the account cannot be read.
  virtual bool Load(const QString& code, std::shared_ptr<Inventory>& item, int reserved1, int reserved2,
                    const QString& rightsMode) = 0;

  // Unit prices for an issue, each answered as text in `price` ("" when
  // none is found): by valuation method for an item leaving `warehouse` on
  // `date` ("yyyy-MM-dd"), with or without the free-item key texts (ten
  // entries, free item 1 first, "" where the item's price ignores that free
  // item); and the planned price by free items. Throw like Load.
  virtual void GetValuationPrice(const QString& method, const QString& warehouse, const QString& itemCode,
                                 const QString& date, QString& price) = 0;
  virtual void GetValuationPriceByFree(const QString& method, const QString& warehouse, const QString& itemCode,
                                       const QString& date, const QStringList& freeKeys, QString& price) = 0;
  virtual void GetPlannedPriceByFree(const QString& itemCode, const QStringList& freeKeys, QString& price) = 0;
};

// A warehouse as the warehouse loader fills it.
class WareHouse : public com::Object {
 public:
  virtual QString cWhCode() const = 0;
  virtual QString cWhName() const = 0;
  // The warehouse's valuation style text ("" when none is set).
  virtual QString cWhValueStyle() const = 0;
  virtual bool bProxyWh() const = 0;
  // The warehouse's department code; empty when it has none.
  virtual QString Department() const { return QString(); }
};

// The warehouse loader, logged in like the item loader.
class WarehouseService : public com::Object {
 public:
  virtual std::shared_ptr<QsLogin> Login() const = 0;
  virtual void setLogin(std::shared_ptr<QsLogin> login) = 0;
  // Puts a new warehouse record for `code` into `warehouse`: true when the
  // account holds it, else false with an empty record and `result` telling
  // why. Throws com::Error (5) without a login, db::Error when the account
  // cannot be read.
  virtual bool Load(const QString& code, std::shared_ptr<WareHouse>& warehouse, int reserved1, int reserved2,
                    QString& result) = 0;
};

// The default receive/dispatch types of a business type, within the user's
// rights over them.
class VouchRdType : public com::Object {
 public:
  // The user's rights over receive/dispatch types (the login's
  // GetAuthString("rd_style", "", "W")): the inside of an IN list of codes,
  // or empty when the user is not limited.
  virtual QString sVenAuth() const = 0;
  virtual void setsVenAuth(const QString& auth) = 0;
  // Reads the defaults of `businessType` (its name, "领料", "委外发料") for
  // `voucherType`, or, with an empty business type, those of the voucher
  // type itself ("12": the transfer's send and receive types); true when
  // the type has a default dispatch type the user may
  // use, which OutRdCode/OutRDName then give (InRdCode/InRDName the receive
  // type, empty when none). Throws db::Error when the account cannot be read.
  virtual bool GetRdtype(const db::Connection& connection, const QString& voucherType, const QString& businessType) = 0;
  virtual QString OutRdCode() const = 0;
  virtual QString OutRDName() const = 0;
  virtual QString InRdCode() const = 0;
  virtual QString InRDName() const = 0;
};

// The host's pass over a finished voucher's lines.
class VoucherHelper : public com::Object {
 public:
  // Called once per voucher with the filled line recordset; may leave another
  // recordset in its place, which the caller then keeps.
  virtual void PrepareBody(db::Recordset& body) = 0;
  // The item's price is held per free item.
  virtual bool IsCostedByFreeItems(const std::shared_ptr<Inventory>& item) const = 0;
};

}  // namespace hostapi
