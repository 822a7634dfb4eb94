/*
 * Reads option rows from Accinformation and keeps the outcomes apart: no row becomes std::nullopt,
 * while a stored Null stays a null QVariant. The single-value readers by name, id and caption go
 * through optionValueWhere, and the readers of several rows through optionRows. firstAccountOption
 * searches rows already read, and accountOptionIs runs nothing itself but returns a condition for
 * another statement to carry.
 */
#include "common/module/account_options.h"

#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

namespace modsvc {
namespace {

// An option's value, or its default where the value is Null or empty.
constexpr char kValueOrDefault[] = "(Case When IsNull(cValue,'') = '' Then cDefault Else cValue End)";

// The first value of the options of a system where `column` (a column of the
// table's own, never a caller's text) is `key`.
std::optional<QVariant> optionValueWhere(const db::Connection& conn, const QString& systemId, const char* column,
                                         const QVariant& key) {
  // A marker can stand for a value but not for a column name, so the column goes into the text and
  // the values are bound in marker order.
  db::Recordset rs =
      db::openText(conn,
                   QStringLiteral("Select cValue From Accinformation with (nolock) Where cSysId=? And %1=?")
                       .arg(QLatin1String(column)),
                   db::positional({systemId, key}));
  if (rs.Eof()) return std::nullopt;
  return rs.Fields(0).Value();
}

// `where` needs one "?" per entry of `keys`, in the same order; the select list adds no markers of
// its own.
AccountOptionRows optionRows(const db::Connection& conn, const QString& where, const QVariantList& keys) {
  db::Recordset rs = db::openText(
      conn,
      QStringLiteral("Select cName, cValue, %1 From Accinformation Where ").arg(QLatin1String(kValueOrDefault)) + where,
      db::positional(keys));
  AccountOptionRows rows;
  for (; !rs.Eof(); rs.MoveNext())
    rows.push_back({values::text(rs.Fields(0).Value()), rs.Fields(1).Value(), rs.Fields(2).Value()});
  return rows;
}

}  // namespace

std::optional<QVariant> accountOptionValue(const db::Connection& conn, const QString& systemId, const QString& name) {
  return optionValueWhere(conn, systemId, "cName", name);
}

QString accountOption(const db::Connection& conn, const QString& systemId, const QString& name) {
  const std::optional<QVariant> value = accountOptionValue(conn, systemId, name);
  // A missing row and a Null value both end as the empty text here; accountOptionValue tells them
  // apart.
  return value && !value->isNull() ? value->toString() : QString();
}

std::optional<QString> accountOptionOrDefault(const db::Connection& conn, const QString& systemId,
                                              const QString& name) {
  db::Recordset rs =
      db::openText(conn,
                   QStringLiteral("Select %1 As cValue From Accinformation Where cSysid = ? And cName = ?")
                       .arg(QLatin1String(kValueOrDefault)),
                   db::positional({systemId, name}));
  if (rs.Eof()) return std::nullopt;
  return values::text(rs.Fields(0).Value());
}

std::optional<QVariant> accountOptionValueById(const db::Connection& conn, const QString& systemId, int id) {
  return optionValueWhere(conn, systemId, "cID", id);
}

std::optional<QVariant> accountOptionValueByCaption(const db::Connection& conn, const QString& systemId,
                                                    const QString& caption) {
  return optionValueWhere(conn, systemId, "cCaption", caption);
}

AccountOptionRows accountOptions(const db::Connection& conn, const QString& systemId) {
  return optionRows(conn, QStringLiteral("cSysId = ?"), {systemId});
}

AccountOptionRows accountOptions(const db::Connection& conn, const QString& systemId, const QStringList& names) {
  // No names would leave "And ()", which is not valid SQL.
  if (names.isEmpty()) return {};
  QStringList same;
  QVariantList keys{systemId};
  // Two names give "cSysId = ? And (cName = ? Or cName = ?)" with three keys, the system first.
  // Without the parentheses And would bind tighter than Or, and the second name would match in
  // every system. A repeated name repeats a condition, not a row.
  for (const QString& name : names) {
    same << QStringLiteral("cName = ?");
    keys << name;
  }
  return optionRows(conn, QStringLiteral("cSysId = ? And (%1)").arg(same.join(QLatin1String(" Or "))), keys);
}

// The result points into `rows`, so it holds only while that vector lives unchanged.
const AccountOptionRow* firstAccountOption(const AccountOptionRows& rows, const QString& name) {
  for (const AccountOptionRow& row : rows)
    if (row.name == name) return &row;
  return nullptr;
}

SqlCondition accountOptionIs(const QString& systemId, const QString& name, const QString& value) {
  return {QStringLiteral("exists (select 1 from Accinformation with (nolock) where cSysId = ? and cName = ? and "
                         "IsNull(cValue,'') = ?)"),
          db::positional({systemId, name, value})};
}

}  // namespace modsvc
