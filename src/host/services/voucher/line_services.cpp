/*
 * Provides two services for voucher lines: one rounds quantities up to whole issue lots, the other
 * describes, checks and picks values of user-defined columns. The quota service works directly on
 * the rows of the body document, reading each item's lot through the login's account connection.
 * The free-item service holds its own connection, which Init must open before the checks are used,
 * and leaves the defined-item rules and the pickers to separate functions.
 */
#include "host/services/voucher/line_services.h"

#include "host/services/voucher/free_item_reference.h"
#include "host/services/voucher/user_defined_items.h"

#include "hostapi/login.h"
#include "platform/com/object.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/format.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QHash>

#include <cmath>
#include <mutex>
#include <optional>

namespace host {
namespace {

// Values fill the question marks in the order given, and all are sent as text.
db::Recordset bound(const db::Connection& conn, const QString& sql, const QVariantList& values) {
  return db::openText(conn, sql, db::positional(values, db::DataType::VarWChar));
}

// Keeps nothing between calls. The result is true when the rows were gone through, and false with
// a reason in the message otherwise; quantities are changed in place, so rows settled before a
// database error keep their new value.
class Quota final : public hostapi::QuotaService {
 public:
  bool ApplyQuota(int /*voucherType*/, xml::DomDocument& /*head*/, xml::DomDocument& body, QString& message,
                  std::shared_ptr<hostapi::QsLogin>& login, xml::DomDocument& /*bodyTemplate*/) override {
    message.clear();
    const xml::NodeList rows = body.selectNodes(QStringLiteral("//z:row"));
    if (rows.isEmpty()) {
      message = QStringLiteral("没有需要配额的记录！");
      return false;
    }
    if (!login) {
      message = QStringLiteral("配额服务没有登录。");
      return false;
    }
    const db::Connection conn = login->AccountConnection();
    // Items without a lot are stored too, as an empty entry, so an item on many rows is queried
    // once. Keys are in lower case, so "ab1" and "AB1" share an entry.
    QHash<QString, std::optional<double>> lots;  // item -> issue lot when it rounds up
    try {
      for (int i = 0; i < rows.length(); ++i) {
        xml::Node row = rows.item(i);
        const QString item = row.getAttribute(QStringLiteral("cinvcode")).value_or(QString());
        if (!lots.contains(item.toLower())) {
          db::Recordset rs = bound(
              conn, QStringLiteral("select iDrawBatch, bKCCutMantissa from Inventory where cInvCode = ?"), {item});
          std::optional<double> lot;
          if (!rs.Eof()) {
            const QVariant cut = rs.Fields(QStringLiteral("bKCCutMantissa")).Value();
            const QVariant batch = rs.Fields(QStringLiteral("iDrawBatch")).Value();
            // A lot counts only when it is above zero, because the quantity is divided by it
            // below.
            if (!cut.isNull() && values::toBool(cut) && !batch.isNull() && batch.toDouble() > 0) lot = batch.toDouble();
          }
          lots.insert(item.toLower(), lot);
        }
        const std::optional<double> lot = lots.value(item.toLower());
        const std::optional<QString> quantity = row.getAttribute(QStringLiteral("iquantity"));
        // A row without a lot or without a quantity attribute is left as it came.
        if (!lot || !quantity) continue;
        // With a lot of 12, a quantity of 25 gives 2.083, so 3 lots and 36. The quotient is
        // rounded before the ceiling, or a floating-point trace above a whole number would add a
        // lot.
        const double q = values::val(*quantity);
        // Whole lots, away from zero; a quantity already whole stays.
        const double lots_ = std::ceil(values::roundStored(std::fabs(q) / *lot));
        // The lots were counted on the absolute quantity, so the sign is put back here: -25
        // becomes -36.
        const double settled = std::copysign(lots_ * *lot, q);
        row.setAttribute(QStringLiteral("iquantity"), values::format(settled, QString()));
      }
    } catch (const std::exception& error) {
      message = QString::fromStdString(error.what());
      return false;
    }
    return true;
  }
};

// Holds the open connection for the checks and the connection text for the pickers, which read
// through the text instead.
class FreeItems final : public hostapi::DefPro {
 public:
  bool Init(bool /*silent*/, const QString& connectionText, const QString& /*userId*/) override {
    if (connectionText.trimmed().isEmpty()) return false;
    try {
      conn_.Open(connectionText);
      // Stored only once the connection has opened, so after a failed first Init the pickers still
      // see an empty text and return what was typed.
      connectionText_ = connectionText;
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  // Returns 0 for a value that passes and -1 for one not listed. On a match the value is
  // overwritten with the stored spelling. `archived` is only read, and when it is false no query
  // is made.
  int ValidateFreeArEx(const QString& /*itemCode*/, const QString& /*reserved*/, const QString& column, QString& value,
                       bool& archived) override {
    if (!archived || value.isEmpty()) return 0;
    db::Recordset rs = bound(conn_,
                             QStringLiteral("select d.cValue from UserDefine d inner join UserDef u on u.cID = d.cId "
                                            "where u.cdicdbname = ? and d.cValue = ?"),
                             {column, value});
    if (rs.Eof()) return -1;
    value = rs.Fields(0).Value().toString();
    return 0;
  }
  QString GetStruFreeRefVal(const QString& /*itemCode*/, const QString& column, const QString& current, bool /*flag*/,
                            int /*number1*/, int /*number2*/) override {
    if (connectionText_.isEmpty()) return current;
    return chooseFreeItemValue(connectionText_, column, current);
  }
  std::vector<hostapi::DefinedItem> DefinedItems(const QString& columnPrefix) override {
    return definedItems(conn_, columnPrefix);
  }
  // The section and the reserved text have no influence on the check.
  int ValidateAr(int& length, int /*section*/, const QString& column, QString& type, QString& fixedLength,
                 QString& value, QString& name, const QString& /*reserved*/, bool& refuse) override {
    return validateDefinedItem(conn_, column, length, type, fixedLength, value, name, refuse);
  }
  QString GetRefVal(int dataSource, int /*mode*/, const QString& fieldName, const QString& tableName,
                    const QString& valueField, QString& /*context*/, const QString& typed, bool /*flag*/, int /*rows*/,
                    int /*number*/) override {
    if (connectionText_.isEmpty()) return typed;
    return chooseDefinedItemValue(connectionText_, dataSource, fieldName, tableName, valueField, typed);
  }

 private:
  db::Connection conn_;
  QString connectionText_;
};

}  // namespace

// Each call makes a separate object; a DefPro therefore needs its own Init.
std::shared_ptr<hostapi::QuotaService> makeQuotaService() { return std::make_shared<Quota>(); }
std::shared_ptr<hostapi::DefPro> makeDefPro() { return std::make_shared<FreeItems>(); }

void registerLineServiceClasses() {
  static std::mutex mutex;
  const std::lock_guard<std::mutex> lock(mutex);
  com::registerClassOnce(QString::fromUtf16(hostapi::kQuotaServiceClassName), [] { return makeQuotaService(); });
  com::registerClassOnce(QString::fromUtf16(hostapi::kDefProClassName), [] { return makeDefPro(); });
}

}  // namespace host
