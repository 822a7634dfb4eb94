#pragma once
// The host's shared helper: texts, list-document conversions and number
// formats that every component uses.

#include <QString>
#include <QVariant>

namespace db { class Recordset; }
namespace xml { class DomDocument; }

namespace hostapi {

class QsLogin;

class HostHelper {
 public:
  virtual ~HostHelper() = default;
  // Text of a message key in the logged-in user's language.
  virtual QString GetString(const QString& key) const = 0;
  // A recordset saved into a new list document.
  virtual xml::DomDocument RecordsetToDom(db::Recordset& rs) const = 0;
  // A list document opened as an updatable recordset detached from any connection.
  virtual db::Recordset DomToRecordset(const xml::DomDocument& doc) const = 0;
  // A number rounded as a format text shows it ("#,##0.00" rounds to 2 places).
  virtual double RoundByFormat(double value, const QString& format) const = 0;
  // A display format with a whole number of decimal places ("#,##0.000").
  virtual QString FormatOfDecimals(int decimals) const = 0;
  // A field's value, or "" when it is null.
  virtual QVariant NullToEmpty(const QVariant& value) const = 0;
  // A new GUID text ("{XXXXXXXX-...}").
  virtual QString NewGuid() const = 0;
  // Whether one material-out voucher may gather the lines of several
  // departments (option "bMaterialOutMultiDept" of the system object's
  // account; an account without the option allows it). `condition` is kept
  // for the callers that name a voucher kind; "" asks the account's rule.
  // False makes the issue workbench split its vouchers by department.
  virtual bool IsMultiDepartmentOut(const QsLogin& system, const QString& condition) const = 0;
};

}  // namespace hostapi
