#pragma once
// Small host objects the components create by class name: the voucher-format
// service, the user-defined item definitions and the resource log.

#include "platform/com/object.h"
#include "platform/db/connection.h"

#include <QString>

#include <memory>

#include "platform/db/fwd.h"

namespace hostapi {

inline constexpr char16_t kVoucherFormatClassName[] = u"{2B508986-0872-49E9-B32C-C01D939AECA0}";
inline constexpr char16_t kUserDefineClassName[] = u"{92AF033C-6B1D-4D3E-8537-44994B0D41BB}";
inline constexpr char16_t kResLogClassName[] = u"Mirrond.ResLog";
inline constexpr char16_t kVoucherServiceClassName[] = u"QsERPCO.VoucherService";

// The display format of a voucher template: one row per header item, in
// display order, with the columns the voucher-head panel loads (FieldName,
// CardItemName, ...). Throws db::Error when the query fails.
class VoucherFormatService : public com::Object {
 public:
  virtual std::shared_ptr<db::Recordset> GetVoucherFormat(const db::Connection& connection, const QString& cardNumber,
                                                          const QString& templateId) = 0;
};

// The account's definitions of user-defined items: the entry of a key
// ("def" + column name in lower case, e.g. "defcdefine5") is the number of
// decimal places of a numeric item, "" for an item that is not numeric or not
// defined. Needs its connection before the first read.
class UserDefine : public com::Object {
 public:
  virtual void SetConnection(const db::Connection& connection) = 0;
  // Throws com::Error (5) before SetConnection.
  virtual QString Item(const QString& key) = 0;
};

// The host's resource log; components tell it when they unload.
class ResLog : public com::Object {
 public:
  virtual void Unload() = 0;
};

// The host's voucher service: one per process (its class name gives the
// same object on every creation). The reservation's voucher maker sets its
// switch before it reads a voucher template; the switch means to the host
// that the vouchers now saved are reservation stock-in vouchers.
class VoucherService : public com::Object {
 public:
  virtual bool ReservationVoucher() const = 0;
  virtual void setReservationVoucher(bool on) = 0;
};

}  // namespace hostapi
