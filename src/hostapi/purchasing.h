#pragma once
// The host's purchasing services as components reach them: the voucher
// numbering component, the business API (a call context and a broker that
// runs a named service over named business objects) and the purchase voucher
// component that saves purchase requisitions. All are created by class name.

#include "platform/com/object.h"

#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

#include "platform/db/fwd.h"
namespace xml {
class DomDocument;
}  // namespace xml

namespace hostapi {

class VelaLogin;

inline constexpr char16_t kHostNumberingClassName[] = u"HostNumbering.Numbering";
inline constexpr char16_t kHostApiContextClassName[] = u"HostApi.Context";
inline constexpr char16_t kHostApiBrokerClassName[] = u"HostApi.Broker";
inline constexpr char16_t kVoucherCOPUClassName[] = u"VoucherCO_PU.clsVoucherCO_PU";

// The purchase order service of the business API.
inline constexpr char kPurchaseOrderSaveService[] = "VelaAPI/PurchaseOrder/VoucherSave";

// Voucher numbering: the account's rules per voucher type as a document
// (elements 单据编号 and its 前缀 children), and the next number for a
// rules document. A number is only proposed here: the save that keeps it
// takes it inside its own transaction, so a number asked for and not saved
// is proposed again.
class HostNumbering : public com::Object {
 public:
  // Opens the account of `connectionString` for voucher type `vouchType`
  // ("88" purchase orders, "27" purchase requisitions). False for a type
  // without rules or an account that cannot be opened.
  virtual bool Init(const QString& connectionString, const QString& vouchType) = 0;
  // The rules document of the type, as text.
  virtual QString RulesXml() const = 0;
  // Where the numbers live: the source table and its code column, the
  // voucher's current number and the seed the number is built from.
  virtual bool SetNumberSource(const QString& table, const QString& column, const QString& current, const QString& seed,
                               const QString& reserved) = 0;
  // The number the rules document (with its prefixes seeded) gives now.
  virtual QString GetNumber(const QString& rulesXml, short flag) = 0;
  // The number of the last failure, 0 when none.
  virtual long LastErrorNumber() const = 0;
};

// A call context of the business API: who calls, and named text values.
class HostApiContext : public com::Object {
 public:
  virtual bool Login(std::shared_ptr<VelaLogin> login) = 0;
  virtual std::shared_ptr<VelaLogin> login() const = 0;
  virtual void setValue(const QString& name, const QString& value) = 0;
  virtual QString value(const QString& name) const = 0;
};

// A named input of a service: rows of named fields.
class HostApiBusinessObject {
 public:
  int RowCount() const { return static_cast<int>(rows_.size()); }
  void setRowCount(int count) { rows_.resize(count < 0 ? 0 : static_cast<std::size_t>(count)); }
  // Appends an empty row; its index.
  int AppendRow() {
    rows_.emplace_back();
    return RowCount() - 1;
  }
  void setField(int row, const QString& name, const QVariant& value) {
    rows_.at(static_cast<std::size_t>(row))[name.toLower()] = value;
  }
  // The field's value; null when the row has none.
  QVariant field(int row, const QString& name) const {
    const auto& r = rows_.at(static_cast<std::size_t>(row));
    const auto it = r.find(name.toLower());
    return it == r.end() ? QVariant() : it->second;
  }
  bool has(int row, const QString& name) const {
    return rows_.at(static_cast<std::size_t>(row)).count(name.toLower()) > 0;
  }

 private:
  std::vector<std::map<QString, QVariant>> rows_;
};

// Runs one service of the business API for a context.
class HostApiBroker : public com::Object {
 public:
  // Binds the broker to a service path and a context; false for an unknown
  // service.
  virtual bool Open(const QString& servicePath, std::shared_ptr<HostApiContext> context) = 0;
  // The named input (created empty on first use).
  virtual HostApiBusinessObject& BusinessObject(const QString& name) = 0;
  virtual void setParameter(const QString& name, const QVariant& value) = 0;
  // Runs the service. False when it refused or failed: ErrorText() says why
  // and ResultCode() is 0 for a refusal, 1 for a failure.
  virtual bool Invoke() = 0;
  virtual QString ErrorText() const = 0;
  virtual long ResultCode() const = 0;
  virtual QVariant ReturnValue() const = 0;
  virtual QVariant Output(const QString& name) const = 0;
};

// The host's purchase voucher component.
class VoucherCOPU : public com::Object {
 public:
  // Logs the component in: `login` and `connection` come back as the ones it
  // works with. False with ShareString-like text in `error`.
  virtual bool Init(short mode, std::shared_ptr<VelaLogin>& login, db::Connection& connection, const QVariant& reserved,
                    bool withLines, const QString& vouchType, const QString& busType, QString& error) = 0;
  // False: the component saves in its own transaction; true: in the
  // caller's open one.
  virtual void setbOutTrans(bool value) = 0;
  // The voucher number of the head document (its first z:row's ddate seeds
  // it): True with the number in `number`; False with the reason in `error`.
  virtual bool GetVoucherNO(xml::DomDocument& head, const QString& vouchType, QString& error, QString& number) = 0;
  // Saves the head and body documents; the empty text on success, else the
  // reason. Nothing is written on a refusal.
  virtual QString VoucherSave(xml::DomDocument& head, xml::DomDocument& body, short state, QString& reserved) = 0;
};

}  // namespace hostapi
