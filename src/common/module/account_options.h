#pragma once
// The account options (Accinformation): the one reader a component uses, so
// that a Null value, a missing row, an empty value and the default are told
// apart in one place.

#include "platform/db/fwd.h"
#include "platform/db/text_command.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace modsvc {

// The text of an account option (Accinformation) of a system; "" when it
// has no row or a Null value. A failed read throws.
QString accountOption(const db::Connection& conn, const QString& systemId, const QString& name);
// The value of an account option as stored (a Null value stays Null);
// nullopt when the option has no row. A failed read throws.
std::optional<QVariant> accountOptionValue(const db::Connection& conn, const QString& systemId, const QString& name);
// The same where an empty or Null value reads as the option's default
// (cDefault); nullopt when the option has no row. A failed read throws.
std::optional<QString> accountOptionOrDefault(const db::Connection& conn, const QString& systemId, const QString& name);
// The value of the option of a system with id `id` (cID), or with caption
// `caption` (cCaption), as stored; nullopt when none has a row (the first
// row when several do). A failed read throws.
std::optional<QVariant> accountOptionValueById(const db::Connection& conn, const QString& systemId, int id);
std::optional<QVariant> accountOptionValueByCaption(const db::Connection& conn, const QString& systemId,
                                                    const QString& caption);

// An option's row: its name as stored (its case kept), its value as stored
// (a Null value stays Null) and the value the default stands in for (cValue,
// or cDefault when cValue is Null or empty, as accountOptionOrDefault reads).
struct AccountOptionRow {
  QString name;
  QVariant value;
  QVariant valueOrDefault;
};
using AccountOptionRows = std::vector<AccountOptionRow>;

// Every option of a system, in the order the engine gives them, in one
// statement. The system is matched as every option reader matches it (case
// does not count). A failed read throws.
AccountOptionRows accountOptions(const db::Connection& conn, const QString& systemId);
// The options of a system named in `names`, matched as accountOptionValue
// matches a name, in one statement; nothing is read for no names. Several
// rows may answer one name: each reader says which one counts.
AccountOptionRows accountOptions(const db::Connection& conn, const QString& systemId, const QStringList& names);
// The first of `rows` whose name is `name` (exactly: case counts); null when
// none is.
const AccountOptionRow* firstAccountOption(const AccountOptionRows& rows, const QString& name);

// A condition a statement carries, with the values of its "?" markers in
// their order: they follow the values of the markers before it.
struct SqlCondition {
  QString sql;
  db::BoundValues values;
};
// "The system has an option `name` whose value, Null as empty, is `value`",
// compared as the engine compares text: for a statement that reads its own
// rows only while an option holds, in the same read.
SqlCondition accountOptionIs(const QString& systemId, const QString& name, const QString& value);

}  // namespace modsvc
