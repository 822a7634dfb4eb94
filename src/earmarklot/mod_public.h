#pragma once
// Earmarklot's module procedures: the message box, registry texts, task
// registration, GUID texts and the work-table prefix, reading a field's value
// safely, dropping and testing work tables, account options, the account's
// unit name, the user's print format and the preparing of a column set.
//
// Procedures that need the login take the one they serve, so that a caller
// with a login of its own (another reservation component) uses them alike.

#include "common/module/component_context.h"
#include "platform/db/types.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include "platform/db/fwd.h"

namespace hostapi {
class Account;
class ColumnSetService;
class QsLogin;
class VelaLogin;
}  // namespace hostapi

namespace earmarklot {

// Message keys the procedures show.
inline constexpr char kMessageCaptionKey[] = "Vela.ST.QsKCGLSQL.modmain.03048";
inline constexpr char kNothingPositiveKey[] = "Vela.ST.V870.00503";

// Registry key of the workbench's layout values.
inline constexpr char kLayoutKeyPath[] = "SOFTWARE\\KoSoft\\Lq\\V8.700\\KCGL";

// Shows the message in the host's box; `style` holds the message-box flags
// (64 information, 36 question with Yes and No, 16 error). The caption is
// always the text of kMessageCaptionKey, whatever `title` says. Returns the
// button pressed (1 OK, 6 Yes, 7 No); never throws.
int ShowMessage(const QString& message, int style, const QString& title = QString(),
                const QString& helpFile = QString(), const QVariant& helpContext = QVariant());
// A question in that box that asks leave to go on: true only when the clerk
// answered Yes (OK in a box of OK and Cancel); a box that fails is a No.
bool AskYes(const QString& message, int style);

// A string value under HKEY_LOCAL_MACHINE; the empty text when the key or
// value is missing or does not fit the 128-character buffer.
QString GetRegString(const QString& keyPath, const QString& valueName);
// Writes a string value under HKEY_LOCAL_MACHINE, creating the key; writes
// nothing when the registry cannot be written.
void SaveRegString(const QString& keyPath, const QString& valueName, const QString& value);

// Task registration through the login: mode "-1" begins (the host's refusal
// text is shown and false answered when refused), "1" asks, "0" ends (always
// true); any other mode text calls nothing and answers false.
bool TaskBeginEnd(hostapi::VelaLogin& login, const QString& taskId, const QString& mode);

// A new GUID as 32 upper-case hexadecimal digits, the characters of
// `remove` taken out as well.
QString NewGuidString(const QString& remove = QString());
// A new GUID text of the host, "-" as "_" (braces left out).
QString NewGuidToken();
// "Ko_" + a new GUID token + "_" + the host's session text: the prefix of a
// data source's work tables, new on every call.
QString NewTempTablePrefix();

// A field's value made safe when it is Null, by the field's type: numbers
// (Null 0) as doubles, dates and texts (Null "") as they are, a Boolean as 1
// or 0 (Null 0), anything else (a GUID, binary) as an N'' literal ("NULL"
// when Null).
QVariant SqlStr(db::DataType type, const QVariant& value);
QVariant SqlStr(const db::Field& field);

// Drops the table (a complete name such as tempdb..[name]); every error is
// passed over, so a table that does not exist is no failure. Whoever keeps
// what runs made of the table forgets it (ForgetWorkTableIn): the data
// source's own DropTable does both.
void DropTable(db::Connection& connection, const QString& tableName);

// A work table a reservation run made and keeps for the next run of its
// data source, which empties and fills it again instead of making it anew:
// the text that made it, and the columns (its identity left out) a fill
// names.
struct KeptWorkTable {
  QString definition;
  QString columns;
};
// The kept tables of one data source, by WorkTableKey.
using KeptWorkTables = QHash<QString, KeptWorkTable>;
// The key a kept work table goes by: its name, in lower case; a #temp
// table's with the workbench's prefix in front, as each connection has its own.
QString WorkTableKey(const QString& prefix, const QString& tableName);
// The table of `key` as the last committed run left it in `kept`; null when
// none keeps it.
const KeptWorkTable* KeptWorkTableOf(const KeptWorkTables& kept, const QString& key);
// Keeps the tables a run made or filled (by key) once its transaction is committed.
void KeepWorkTables(KeptWorkTables& kept, const KeptWorkTables& tables);
// Forgets the table `tableName` and every kept table whose definition reads
// it in `tables` (by WorkTableKey): the next run makes them anew.
void ForgetWorkTableIn(KeptWorkTables& tables, const QString& tableName);
// Whether the table holds a row; false as well when it cannot be read.
bool TableHasRows(db::Connection& connection, const QString& tableName);
// Whether the table holds a row of positive quantity (rounded to the
// account's places) or, when `numColumn` is named, a row of conversion group
// 2 with a positive number. False with the text of kNothingPositiveKey in
// `errMsg` otherwise; when the table cannot be read, false with the
// database's own text, so that a failed read is not told as an empty list.
bool HasPositiveQty(const hostapi::Account& account, db::Connection& connection, const QString& tableName,
                    const QString& qtyColumn, const QString& numColumn, QString& errMsg);

// The value of an account option of a system; "" when it has no row, is
// Null, or the read is refused by the database objects. A database fault
// on the read (db::Error) goes to the caller.
QString GetAccOption(db::Connection& connection, const QString& systemId, const QString& optionName);
// The text of message key `key` in the language of the login's user (the
// host's default language without a login), from the context `context`
// keeps for that login (an entry's Session::context, a data source's own):
// the login's language is asked once while the same login is handed over.
QString UserText(modsvc::ContextKeeper& context, const std::shared_ptr<hostapi::QsLogin>& login, const char* key);
// The same from a context built for this one text.
QString UserText(const std::shared_ptr<hostapi::QsLogin>& login, const char* key);
// The login's account object (decimal places, options, formulas). Throws
// std::runtime_error when there is no login or it has no account.
std::shared_ptr<hostapi::Account> AccountOf(const std::shared_ptr<hostapi::QsLogin>& login);
// The unit name of the login's account. Throws when the account has no row.
QString GetAccountUnitName(const hostapi::QsLogin& login);
// The user's stored print format of a module; "" when there is none.
QString GetPrintFormatXml(const hostapi::QsLogin& login, const QString& moduleId);
// Prepares a column set for one list of the login's user.
void InitListControl(const QString& columnSetKey, hostapi::ColumnSetService& columnSet,
                     const hostapi::VelaLogin& login);

}  // namespace earmarklot
