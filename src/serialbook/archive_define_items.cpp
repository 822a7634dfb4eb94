/*
 * Reaches the host's service for defined items to list columns, open references and validate
 * values. Each operation starts a service of its own through startedService and keeps nothing
 * between calls. When the service does not start, the lists and references come back empty, while
 * CheckItemValue answers with a message. That check passes a free item through the database check
 * first, then asks the service, and last applies the length and size limits.
 */
#include "serialbook/archive_define_items.h"

#include "serialbook/mod_pulic.h"
#include "serialbook/session.h"

#include "common/module/pass_over.h"
#include "hostapi/login.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/values/values.h"

#include <cmath>
#include <memory>

namespace serialbook {

namespace {

const QString kServiceFailedKey = QStringLiteral("Vela.SA.xsglsql.01.frmbillvouch.00147");
const QString kTooLargeKey = QStringLiteral("Vela.SA.xsglsql.01.frmbillvouch.00148");
const QString kWrongLengthKey = QStringLiteral("Vela.SA.xsglsql.01.frmbillvouch.00150");
const QString kBreaksRuleKey = QStringLiteral("Vela.SA.xsglsql.01.frmbillvouch.00152");
const QString kNotOfferedKey = QStringLiteral("Vela.SA.xsglsql.01.frmbillvouch.00153");

// The service, started on the module connection for the module's user; none
// when it cannot be.
std::shared_ptr<hostapi::DefPro> startedService(const Session& s) {
  std::shared_ptr<hostapi::DefPro> service;
  // A failure to create the service is passed over here and becomes a null result, which callers
  // must test for.
  if (!modsvc::passOver([&] { service = com::create<hostapi::DefPro>(QString::fromUtf16(hostapi::kDefProClassName)); }))
    return nullptr;
  const QString user = s.g_oLogin ? s.g_oLogin->cUserId() : QString();
  if (!service || !service->Init(false, s.g_Conn.ConnectionString(), user)) return nullptr;
  return service;
}

// The result stays at its default 2, so refused() is false: the cell is emptied and the message
// shown, but the answer does not count as a refusal.
CellCheck cleared(const QString& key, const QStringList& params = {}) {
  CellCheck c;
  c.messageKey = key;
  c.params = params;
  return c;
}

}  // namespace

std::vector<hostapi::DefinedItem> archiveDefineColumns(const Session& s) {
  const std::shared_ptr<hostapi::DefPro> service = startedService(s);
  return service ? service->DefinedItems(QStringLiteral("csndefine")) : std::vector<hostapi::DefinedItem>{};
}

std::vector<hostapi::DefinedItem> archiveFreeColumns(const Session& s) {
  const std::shared_ptr<hostapi::DefPro> service = startedService(s);
  return service ? service->DefinedItems(QStringLiteral("cfree")) : std::vector<hostapi::DefinedItem>{};
}

QString RefDefineItem(const Session& s, const hostapi::DefinedItem& column, const QString& typed, const QString& card) {
  const std::shared_ptr<hostapi::DefPro> service = startedService(s);
  if (!service) return QString();
  // A rule "T1,C1" sends T1 and C1 in the places of table and field, with T1 as context too. An
  // empty rule splits into one empty part, so it takes the branch below, which uses the column's
  // own table and field with the card as context.
  const QStringList rule = column.dataRule.split(QLatin1Char(','));
  if (rule.size() < 2) {
    QString context = card;
    return service->GetRefVal(column.dataSource, 1, column.fieldName, column.tableName, column.fieldName, context,
                              typed, false, 100, 1);
  }
  QString context = rule.at(0);
  return service->GetRefVal(column.dataSource, 1, column.fieldName, rule.at(0), rule.at(1), context, typed, false, 100,
                            1);
}

QString RefFreeItem(const Session& s, const QString& code, const QString& column, const QString& typed) {
  const std::shared_ptr<hostapi::DefPro> service = startedService(s);
  if (!service) return QString();
  return service->GetStruFreeRefVal(code, column, typed, false, 100000, 1);
}

CellCheck CheckItemValue(const Session& s, db::Connection& conn, const QString& code, const QString& column,
                         const QString& value) {
  CellCheck c;
  if (value.isEmpty()) return c;
  const QString k = column.toLower();
  const bool freeItem = k.startsWith(QLatin1String("cfree"));
  if (freeItem) {
    // The item must use the free item at all.
    c = checkFreeItemCell(conn, code, k, value);
    // The value was not empty on entry, so an empty one here means the database check turned it
    // down. Its result 1 is changed to 2 to match the other answers of this function, and any
    // message is kept.
    if (c.value.isEmpty()) {
      c.result = 2;
      return c;
    }
  }
  const std::shared_ptr<hostapi::DefPro> service = startedService(s);
  if (!service) return cleared(kServiceFailedKey);
  QString checked = value;
  bool refuse = false;
  int length = 0;
  QString type, fixedLength, name;
  int code_ = 0;
  // The free-item call fills neither type nor fixedLength, so the length and size limits further
  // down apply to user-defined columns only.
  if (freeItem) {
    code_ = service->ValidateFreeArEx(code, QString(), k, checked, refuse);
  } else {
    code_ = service->ValidateAr(length, 1, k, type, fixedLength, checked, name, QString(), refuse);
  }
  QString result;
  // Treats the codes as itemCheckByCode does, so a change in their meaning concerns both places.
  // For -2 and -1 the refuse flag decides between a message and keeping the service's value.
  switch (code_) {
    case -2:
      if (refuse) return cleared(kBreaksRuleKey);
      result = checked;
      break;
    case 0:
    case 1:
      result = checked;
      break;
    case -1:
      if (refuse) return cleared(kNotOfferedKey);
      result = checked;
      break;
    default:
      // Any other code empties the cell without a message.
      return cleared(QString());
  }
  if (!result.isEmpty() && fixedLength == QLatin1String("1") && AnsiByteLength(result) != length)
    return cleared(kWrongLengthKey, {QString::number(length)});
  if (!result.isEmpty() && type == QLatin1String("3")) {
    // Text that cannot be read as a number counts as 0 and so passes the size limit.
    const double number = values::toNumber(result).value_or(0);
    if (std::fabs(number) > 2147483647.0) return cleared(kTooLargeKey, {result});
  }
  // Starts afresh so that nothing from the free-item check above remains in the answer.
  c = CellCheck{};
  c.value = result;
  return c;
}

}  // namespace serialbook
