/*
 * Reads the definitions of user-defined columns from UserDef and uses them to list the columns,
 * check a value and offer values to the clerk. Both the listing and the check go through
 * definitionOf, so they see the same trimmed, lower-case form of a definition. A column's values
 * come either from its own list in UserDefine or from a column of another table, and the data
 * source number decides which. The picker takes the source from its arguments instead of reading
 * the definition again.
 */
#include "host/services/voucher/user_defined_items.h"

#include "host/services/voucher/free_item_reference.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace host {

namespace {

// One UserDef row with nulls already replaced by empty text, zero or false. A length of 0 sets no
// limit.
struct Definition {
  QString column;
  QString name;
  QString itemClass;
  QString type;
  int length = 0;
  bool fixedLength = false;
  bool listOnly = false;
  // 2 means the table and column named in dataRule. The check treats any other number as the
  // item's own list, while the picker wants 1 for that and offers nothing for the rest.
  int dataSource = 0;
  QString dataRule;
  int id = 0;
};

QString fieldText(db::Recordset& rs, const char* name) {
  const QVariant v = rs.Fields(QString::fromLatin1(name)).Value();
  return v.isNull() ? QString() : v.toString().trimmed();
}
// Flags may arrive as a Bool variant, which is turned into 1 or 0 before the whole-number reading;
// null or anything not whole counts as 0.
int fieldNumber(db::Recordset& rs, const char* name) {
  const QVariant v = rs.Fields(QString::fromLatin1(name)).Value();
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
  return static_cast<int>(values::wholeId(v).value_or(0));
}

// Ends in a blank because callers append their where clause directly. The names must cover the
// fields definitionOf reads.
const char kDefinitionColumns[] =
    "select cID, cClass, cItemName, citemlang, cdicdbname, barchive, ctype, ilength, bfixedlength, ndatasource, "
    "sdatarule from UserDef ";

Definition definitionOf(db::Recordset& rs) {
  Definition d;
  d.id = fieldNumber(rs, "cID");
  d.column = fieldText(rs, "cdicdbname").toLower();
  d.name = fieldText(rs, "cItemName");
  // A blank item name falls back to citemlang.
  if (d.name.isEmpty()) d.name = fieldText(rs, "citemlang");
  d.itemClass = fieldText(rs, "cClass");
  d.type = fieldText(rs, "ctype");
  d.length = fieldNumber(rs, "ilength");
  d.fixedLength = fieldNumber(rs, "bfixedlength") != 0;
  d.listOnly = fieldNumber(rs, "barchive") != 0;
  d.dataSource = fieldNumber(rs, "ndatasource");
  d.dataRule = fieldText(rs, "sdatarule");
  return d;
}

// Takes the first matching row; a column without a definition gives nothing, which the check
// treats as no restriction.
std::optional<Definition> definitionOf(const db::Connection& conn, const QString& column) {
  db::Recordset rs =
      db::openText(conn, QString::fromLatin1(kDefinitionColumns) + QStringLiteral("where cdicdbname = ?"),
                   db::positional({column.toLower()}, db::DataType::VarWChar));
  if (rs.Eof()) return std::nullopt;
  return definitionOf(rs);
}

// The number at the end of a column name (csndefine10: 10), for ordering.
int columnNumber(const QString& column) {
  static const QRegularExpression tail(QStringLiteral("(\\d+)$"));
  const QRegularExpressionMatch m = tail.match(column);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// A table source's table and column, each a plain name; nothing else of
// the rule reaches SQL.
std::optional<std::pair<QString, QString>> tableSource(const QString& table, const QString& column) {
  // Table and column names cannot be bound as parameters, so each must pass the plain-name test
  // before being put into the SQL text.
  if (values::sqlNameProblem(table) != values::SqlNameProblem::None ||
      values::sqlNameProblem(column) != values::SqlNameProblem::None)
    return std::nullopt;
  return std::make_pair(table, column);
}

// Reads a rule such as "Vendor, cVenName" as table and column, with blanks trimmed. Further parts
// are ignored, and a rule without a comma names no source.
std::optional<std::pair<QString, QString>> tableSource(const QString& rule) {
  const QStringList parts = rule.split(QLatin1Char(','));
  if (parts.size() < 2) return std::nullopt;
  return tableSource(parts.at(0).trimmed(), parts.at(1).trimmed());
}

}  // namespace

std::vector<hostapi::DefinedItem> definedItems(const db::Connection& conn, const QString& columnPrefix) {
  db::Recordset rs = db::openText(
      conn,
      QString::fromLatin1(kDefinitionColumns) + QStringLiteral("where cdicdbname like ? and cItemName is not null"),
      db::positional({columnPrefix.toLower() + QLatin1Char('%')}, db::DataType::VarWChar));
  std::vector<hostapi::DefinedItem> out;
  for (; !rs.Eof(); rs.MoveNext()) {
    const Definition d = definitionOf(rs);
    // An underscore or percent sign in the prefix is a wildcard to LIKE, so the query may return
    // columns that do not really start with it.
    if (!d.column.startsWith(columnPrefix.toLower())) continue;
    hostapi::DefinedItem item;
    item.column = d.column;
    item.caption = d.name;
    item.dataSource = d.dataSource;
    item.dataRule = d.dataRule;
    item.fieldName = d.column;
    // For source 1 this is the class the picker's query compares with cClass; for source 2 the
    // table stands in dataRule.
    item.tableName = d.itemClass;
    out.push_back(item);
  }
  // Sorted by number because text order would put cfree10 before cfree2.
  std::sort(out.begin(), out.end(), [](const hostapi::DefinedItem& a, const hostapi::DefinedItem& b) {
    return columnNumber(a.column) < columnNumber(b.column);
  });
  return out;
}

// Returns 0 when the value passes, -2 when its form is wrong and -1 when it is not among the
// values offered; refuse is set with both negative results. For a column without a definition the
// other outputs keep what the caller put in.
int validateDefinedItem(const db::Connection& conn, const QString& column, int& length, QString& type,
                        QString& fixedLength, QString& value, QString& name, bool& refuse) {
  refuse = false;
  const std::optional<Definition> d = definitionOf(conn, column);
  if (!d) return 0;
  // Filled in before the value is looked at, so the caller learns the item's type, length and name
  // even when the value is empty or refused.
  length = d->length;
  type = d->type;
  fixedLength = d->fixedLength ? QStringLiteral("1") : QStringLiteral("0");
  name = d->name;
  if (value.isEmpty()) return 0;
  // Both types need a number, and type 3 a whole one: "2.5" is refused for 3 and passes for 4.
  if (type == QLatin1String("3") || type == QLatin1String("4")) {
    const std::optional<double> number = values::toNumber(value);
    if (!number || (type == QLatin1String("3") && *number != std::floor(*number))) {
      refuse = true;
      return -2;
    }
  }
  if (!d->fixedLength && d->length > 0 && value.size() > d->length) {
    refuse = true;
    return -2;
  }
  if (!d->listOnly) return 0;
  // Only what the item offers: its own list by value or by description,
  // or the values of its table's column.
  if (d->dataSource == 2) {
    const auto source = tableSource(d->dataRule);
    // A list-only item whose rule names no usable source can offer nothing, so the value is
    // refused.
    if (!source) {
      refuse = true;
      return -1;
    }
    db::Recordset rs =
        db::openText(conn, QStringLiteral("select %1 from %2 where %1 = ?").arg(source->second, source->first),
                     db::positional({value}, db::DataType::VarWChar));
    if (rs.Eof()) {
      refuse = true;
      return -1;
    }
    // A match in the other table leaves the value as typed, unlike the item's own list below.
    return 0;
  }
  // The ordering puts a match by value ahead of one by description. If "A" is described as "B" and
  // "B" is also a value, typing "B" gives "B", not "A".
  db::Recordset rs =
      db::openText(conn,
                   QStringLiteral("select cValue from UserDefine where cId = ? and (cValue = ? or cAlias = ?) "
                                  "order by case when cValue = ? then 0 else 1 end, cValue"),
                   db::positional({d->id, value, value, value}, db::DataType::VarWChar));
  if (rs.Eof()) {
    refuse = true;
    return -1;
  }
  // A typed description is replaced by the value it belongs to.
  value = rs.Fields(0).Value().toString();
  return 0;
}

// What was typed narrows the list to entries containing it, and an empty text lists them all. It
// is also the result when the clerk chooses nothing or the source cannot be used.
QString chooseDefinedItemValue(const QString& connectionText, int dataSource, const QString& fieldName,
                               const QString& tableName, const QString& valueField, const QString& typed) {
  QString sql;
  // Typing "1" makes this text contain %1, which QString::arg would take for a placeholder. The
  // clauses below therefore fill in their own piece before joining it to the query, and arg must
  // not be run on the joined text.
  const QString holding = values::sqlLiteral(QLatin1Char('%') + typed + QLatin1Char('%'));
  if (dataSource == 1) {
    sql = QStringLiteral(
              "select d.cValue as cvalue, d.cAlias as calias from UserDefine d inner join UserDef u "
              "on u.cID = d.cId where u.cdicdbname = ") +
          values::sqlLiteral(fieldName.toLower()) + QStringLiteral(" and u.cClass = ") + values::sqlLiteral(tableName);
    if (!typed.isEmpty()) sql += QStringLiteral(" and (d.cValue like %1 or d.cAlias like %1)").arg(holding);
    sql += QStringLiteral(" order by d.cValue");
  } else if (dataSource == 2) {
    const auto source = tableSource(tableName, valueField);
    if (!source) return typed;
    // The other table has no description to show, so a null column keeps the value and description
    // layout chooseListedValue expects.
    sql = QStringLiteral("select distinct %1 as cvalue, null as calias from %2 where %1 is not null")
              .arg(source->second, source->first);
    if (!typed.isEmpty()) sql += QStringLiteral(" and %1 like %2").arg(source->second, holding);
    sql += QStringLiteral(" order by cvalue");
  } else {
    return typed;
  }
  return chooseListedValue(connectionText, sql, "DefinedItemValue", typed);
}

}  // namespace host
