/*
 * Serves components with texts by key, message boxes, login tasks, names built from GUIDs, an
 * error log, registry texts, account options and archive names. Boxes go through showMessage,
 * which turns an exception into ui::NoAnswer, so that askYes reads a failed box as a refusal. The
 * task functions share the login's error state: a refusal's text and number must be read before
 * ClearError. Option and archive lookups bind the caller's values as parameters and put only
 * constants of this code into the SQL as column or table names. Lasting state lies with the caller
 * or in ContextKeeper, which keeps one context for the last login asked about.
 */
#include "common/module/module_services.h"

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/system_services.h"
#include "hostapi/text.h"
#include "platform/com/object.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/files.h"
#include "platform/sys/system.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <algorithm>
#include <stdexcept>

namespace modsvc {
namespace {

Q_LOGGING_CATEGORY(lcMessageBox, "wareside.module.messagebox")

struct ArchiveKind {
  // Compared exactly, case included: "INVENTORYstd" is found, "INVENTORYSTD" is not.
  const char* kind;
  // Table and column names go into the statement as they stand, since a parameter cannot carry
  // them; they must stay constants.
  const char* table;
  // The column that is read as the answer, which need not be a name: INVENTORYC answers with
  // cInvCCode.
  const char* nameColumn;
  const char* codeColumn;
};

// archiveName takes the first row whose kind matches, so a second row with the same kind would
// have no effect. Several kinds may read one table: for the same cInvCode, INVENTORY answers with
// cInvName and INVENTORYstd with cInvStd.
constexpr ArchiveKind kArchiveKinds[] = {
    {"INVENTORY", "Inventory", "cInvName", "cInvCode"},
    {"INVENTORYC", "Inventory", "cInvCCode", "cInvCode"},
    {"INVENTORYstd", "Inventory", "cInvStd", "cInvCode"},
    {"INVENTORYAdd", "Inventory", "cInvAddCode", "cInvCode"},
    {"VENDOR", "Vendor", "cVenAbbName", "cVenCode"},
    {"CUSTOMER", "Customer", "cCusAbbName", "cCusCode"},
    {"CUSTOMERALL", "Customer", "cCusAbbName", "cCusCode"},
    {"WAREHOUSE", "Warehouse", "cWhName", "cWhCode"},
    {"WAREHOUSE1", "Warehouse", "cWhCode", "cWhName"},  // reverse: the code of a name
    {"RDSTYLE", "Rd_Style", "cRdName", "cRdCode"},
    {"PERSON", "Person", "cPersonName", "cPersonCode"},
    {"SETTLESTYLE", "SettleStyle", "cSSName", "cSSCode"},
    {"INVENTORYCLASS", "InventoryClass", "cInvCName", "cInvCCode"},
    {"VENDORCLASS", "VendorClass", "cSCName", "cSCCode"},
    {"CUSTOMERCLASS", "CustomerClass", "cCCName", "cCCCode"},
    {"BANK", "Bank", "cBName", "cBCode"},
    {"FOREIGNCURRENCY", "ForeignCurrency", "cExchName", "cExchCode"},
    {"DEPARTMENT", "Department", "cDepName", "cDepCode"},
    {"EXPENSEITEM", "ExpenseItem", "cExpName", "cExpCode"},
    {"ECOCLASS", "EcoClass", "cEcoName", "cEcoCode"},
    {"PURCHASETYPE", "PurchaseType", "cPTName", "cPTCode"},
    {"SALETYPE", "SaleType", "cSTName", "cSTCode"},
    {"SHIPPINGCHOICE", "ShippingChoice", "cSCName", "cSCCode"},
    {"PAYCONDITION", "PayCondition", "cPayName", "cPayCode"},
};

// The name column's trimmed value of the first row; the empty text when there
// is none. The code is bound as a parameter, so a quote in a typed code
// cannot change the statement.
QString queryArchiveName(db::Connection& conn, const ArchiveKind& kind, const QString& code) {
  db::Command command;
  command.setActiveConnection(conn);
  command.setCommandType(db::adCmdText);
  // For the kind VENDOR this gives: select cVenAbbName as name from Vendor where cVenCode=?
  command.setCommandText(QStringLiteral("select ") + QLatin1String(kind.nameColumn) + QStringLiteral(" as name from ") +
                         QLatin1String(kind.table) + QStringLiteral(" where ") + QLatin1String(kind.codeColumn) +
                         QStringLiteral("=?"));
  command.Parameters().Append(
      command.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 0, code));
  db::Recordset rs = command.Execute();
  // The state is tested first, so that Eof is asked only of an open recordset.
  if (rs.State() != db::adStateOpen || rs.Eof()) return QString();
  const QVariant value = rs.Fields(QStringLiteral("Name")).Value();
  // A Null name and a missing row both come back as the empty text; the caller cannot tell them
  // apart.
  return value.isNull() ? QString() : value.toString().trimmed();
}

}  // namespace

QString text(const QString& key, const QString& language, const QStringList& params) {
  return hostapi::textService().GetResStringWithParams(key, languageOr(language), params);
}

QString text(const char* key, const QString& language, const QStringList& params) {
  return text(QString::fromLatin1(key), language, params);
}

QString hostText(const QString& key) { return hostapi::hostHelper().GetString(key); }

QString hostText(const char* key) { return hostText(QString::fromLatin1(key)); }

// Without a helper of the caller's own, the shared host helper answers.
QString hostText(const QString& key, const hostapi::HostHelper* helper) {
  return helper ? helper->GetString(key) : hostText(key);
}

QString loginLanguage(const hostapi::VelaLogin* login) {
  return login ? languageOr(login->LanguageRegion()) : defaultLanguage();
}

// Only the caption's key is stored; its text is looked up at each caption() call. Without a login
// the user id stays as ComponentContext sets it and the language is the default one.
ComponentContext ComponentContext::of(const hostapi::VelaLogin* login, const char* captionKey,
                                      const char* programName) {
  ComponentContext context;
  if (login) context.userId = login->cUserId();
  context.language = loginLanguage(login);
  context.captionKey = QString::fromLatin1(captionKey);
  context.programName = QString::fromLatin1(programName);
  return context;
}

// The reference leads to the kept context, which a later call with another login overwrites; copy
// it to hold on to the old values. While the login object stays the same nothing is read again, so
// a change of its user or language does not show.
const ComponentContext& ContextKeeper::of(const std::shared_ptr<hostapi::VelaLogin>& login) {
  // A login that has gone is never taken for the one now asked about, even
  // where the new one stands at its address.
  const bool kept = context_ && (login ? login_.lock() == login : forNone_);
  if (!kept) {
    context_ = ComponentContext::of(login.get(), captionKey_, programName_);
    login_ = login;
    // A login that has gone also locks to null, so a context built for no login needs a flag of
    // its own to be recognised.
    forNone_ = !login;
  }
  return *context_;
}

QString ComponentContext::text(const QString& key, const QStringList& params) const {
  return modsvc::text(key, language, params);
}

QString ComponentContext::text(const char* key, const QStringList& params) const {
  return modsvc::text(key, language, params);
}

// An empty key gives an untitled box without asking the text service.
QString ComponentContext::caption() const { return captionKey.isEmpty() ? QString() : text(captionKey); }

int ComponentContext::message(const QString& prompt, int style) const { return showMessage(prompt, style, caption()); }

bool ComponentContext::askYes(const QString& prompt, int style) const {
  return modsvc::askYes(prompt, style, caption());
}

void restoreOverrideCursor(bool every) {
  // The cast gives null both when there is no application object yet and when it is not a
  // graphical one, so one test covers both cases.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  // Qt keeps override cursors as a stack: one restore takes off the top one, and overrideCursor()
  // is null once the stack is empty, which ends the loop below.
  if (!every) {
    QGuiApplication::restoreOverrideCursor();
    return;
  }
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

// A call granted at once returns early: text and number keep their defaults and clearAfter is not
// applied. With error22Granted, a refusal with number 22 comes back as granted but still carries
// errorNumber 22 and the login's text.
TaskAnswer runTask(hostapi::VelaLogin& login, const QString& taskCode, hostapi::TaskMode mode, TaskRule rule) {
  if (rule.clearBefore) login.ClearError();
  TaskAnswer answer;
  answer.granted = login.TaskExec(taskCode, mode, 0);
  if (answer.granted) return answer;
  // Text and number are taken before ClearError, which would otherwise wipe what the caller is to
  // show.
  answer.hostText = login.ShareString();
  answer.errorNumber = login.ErrorNumber();
  answer.granted = rule.error22Granted && answer.errorNumber == kTaskAlreadyRegistered;
  if (rule.clearAfter) login.ClearError();
  return answer;
}

// Each character of `strip` is removed wherever it stands; `plain` removes hyphens and braces as
// well. From {AB-CD}, a strip of "-" leaves {ABCD}, and plain leaves ABCD.
QString newGuidText(const QString& strip, bool plain) {
  QString guid = sys::newGuidText();
  for (const QChar c : strip) guid.remove(c);
  if (plain)
    for (const QChar c : {QChar(u'-'), QChar(u'{'), QChar(u'}')}) guid.remove(c);
  return guid;
}

// Drops the braces and turns hyphens into underscores: {1A-2B} becomes 1A_2B.
QString hostGuidToken() {
  QString guid = hostapi::hostHelper().NewGuid();
  guid.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
  return guid.replace(QLatin1Char('-'), QLatin1Char('_'));
}

// Hyphens are replaced in the joined text, so those in the prefix change too: "T-" and "a-b" give
// T_a_b.
QString workTableName(const QString& prefix, const QString& stem) {
  return QString(prefix + stem).replace(QLatin1Char('-'), QLatin1Char('_'));
}

void tellRowsHiddenByDataRights(qlonglong hidden, const QString& title) {
  if (hidden <= 0) return;
  showMessage(hostText("Wareside.Host.DataRights.HideEveryRow").arg(hidden), ui::Information, title);
}

int showMessage(const QString& prompt, int style, const QString& title) {
  try {
    return ui::services().msgBox(prompt, style, title);
  } catch (const std::exception& e) {
    qCWarning(lcMessageBox) << "a message box of style" << style << "could not be shown:" << e.what();
  } catch (...) {
    // Takes thrown objects that are no std::exception, without which the promise never to throw
    // would not hold.
    qCWarning(lcMessageBox) << "a message box of style" << style << "could not be shown";
  }
  return ui::NoAnswer;
}

// The style decides which button counts. With Yes, No and Cancel only Yes gives leave; with OK and
// Cancel only OK does; with OK alone there is no such button, so even a pressed OK gives false.
bool givesLeave(int answer, int style) {
  const std::vector<int> buttons = ui::decodeStyle(style).answers;
  const auto has = [&](int button) { return std::find(buttons.begin(), buttons.end(), button) != buttons.end(); };
  // The button that gives leave; a box with no such button asks nothing.
  const int leave = has(ui::Yes) ? ui::Yes : (has(ui::Ok) && has(ui::Cancel) ? ui::Ok : ui::NoAnswer);
  // The first test keeps a box that could not be shown from passing in a style without a leave
  // button, where NoAnswer would equal NoAnswer.
  return leave != ui::NoAnswer && answer == leave;
}

// The same style draws the box and judges the answer; two different styles could take the wrong
// button for leave.
bool askYes(const QString& prompt, int style, const QString& title) {
  return givesLeave(showMessage(prompt, style, title), style);
}

void showError(const std::exception& error, const QString& title) {
  showMessage(QString::fromUtf8(error.what()), ui::OkOnly, title);
}

// Beginning takes two calls, a check of the right and then the registration, each with its own box
// on refusal. Ending ignores the login's answer. Each path clears the login's error before it
// returns, so a caller cannot read it afterwards.
bool beginEndTask(hostapi::VelaLogin& login, const QString& taskCode, bool endTask, const QString& title) {
  if (endTask) {
    login.TaskExec(taskCode, hostapi::TaskEnd, 0);
    login.ClearError();
    return true;
  }
  if (!login.TaskExec(taskCode, hostapi::TaskCheck, 0)) {
    showMessage(hostText("Vela.ST.QsKCGLSQL.modmain.03079"), ui::Exclamation, title);
    login.ClearError();
    return false;
  }
  // Cleared between the two calls, so that an error left by the check is not mixed up with one
  // from the registration.
  login.ClearError();
  if (login.TaskExec(taskCode, hostapi::TaskBegin, 0)) return true;
  // The login's own reason is added on a second line and has to be read before the ClearError
  // below.
  showMessage(hostText("Vela.ST.QsKCGLSQL.modmain.03080") + QStringLiteral("\r\n") + login.ShareString(), ui::OkOnly,
              title);
  login.ClearError();
  return false;
}

bool hasTaskRight(hostapi::VelaLogin& login, const QString& taskCode) {
  const bool granted = login.TaskExec(taskCode, hostapi::TaskCheck, 0);
  // Only a granted check is ended again; a refused one has nothing to give back.
  if (granted) login.TaskExec(taskCode, hostapi::TaskEnd, 0);
  login.ClearError();
  return granted;
}

void writeErrorLog(const QString& programName, const QString& procName, const ErrorInfo& error) {
  const QString crlf = QStringLiteral("\r\n");
  QString record;
  // A line of 70 hyphens opens each record and sets it apart from the one before.
  record += QString(70, QLatin1Char('-')) + crlf;
  record += QStringLiteral("Time             : ") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + crlf;
  record += QStringLiteral("[Program Information]") + crlf;
  record += QStringLiteral("  Name           : ") + programName + crlf;
  record += QStringLiteral("  Function       : ") + procName + crlf;
  record += QStringLiteral("[Error Information]") + crlf;
  record += QStringLiteral("  Source         : ") + error.source + crlf;
  record += QStringLiteral("  Number         : ") + QString::number(error.number) + crlf;
  record += QStringLiteral("  Description    : ") + error.description;
  // The record is handed over in one piece, with the line break that its last line still lacks.
  sys::appendTextCapped(sys::programFile(QStringLiteral("error.log")), record + crlf, sys::LogCapBytes);
}

QString regString(const QString& keyPath, const QString& valueName) {
  auto registry = com::create<hostapi::RegistryService>(QString::fromUtf16(hostapi::kRegistryClassName));
  long type = 0;
  long size = 128;
  QString data;
  // The size goes in as the buffer's length, 128; any answer but RegOk gives the empty text.
  if (registry->RegQueryValueExA(keyPath, valueName, 0, type, data, size) != hostapi::RegOk) return QString();
  // Text after the first NUL is dropped; a value without one is taken whole.
  const qsizetype nul = data.indexOf(QChar(u'\0'));
  return nul < 0 ? data : data.left(nul);
}

// The caller owns `kept` and must pass the same string each time: the first call fills it, later
// calls return it unchanged.
QString sessionGuid(QString& kept) {
  if (kept.isEmpty()) kept = hostapi::hostHelper().NewGuid();
  return kept;
}

QString terminalSessionId() {
  try {
    auto terminal = com::create<hostapi::TerminalService>(QString::fromUtf16(hostapi::kTerminalClassName));
    return terminal->GetSessionID();
  } catch (const std::runtime_error&) {
    return QString();
  }
}

namespace {

// An option's value, or its default where the value is Null or empty.
constexpr char kValueOrDefault[] = "(Case When IsNull(cValue,'') = '' Then cDefault Else cValue End)";

// The first value of the options of a system where `column` (a column of the
// table's own, never a caller's text) is `key`.
std::optional<QVariant> optionValueWhere(const db::Connection& conn, const QString& systemId, const char* column,
                                         const QVariant& key) {
  // The column name is filled in through %1, while system and key are bound in the order of their
  // question marks. The nolock hint reads without waiting for other transactions, so a value not
  // yet committed may be seen.
  db::Recordset rs =
      db::openText(conn,
                   QStringLiteral("Select cValue From Accinformation with (nolock) Where cSysId=? And %1=?")
                       .arg(QLatin1String(column)),
                   db::positional({systemId, key}));
  // No value means that there is no such option; a Null QVariant means that the option exists but
  // its cValue is Null.
  if (rs.Eof()) return std::nullopt;
  return rs.Fields(0).Value();
}

// `where` must hold one question mark for each entry of `keys`, in the same order. Each row
// carries the stored value and the effective one: a Null cValue with a cDefault of 1 gives Null
// and 1. The statement sets no order of rows.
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

// A missing option and a Null value both give the empty text; cDefault is not consulted here.
QString accountOption(const db::Connection& conn, const QString& systemId, const QString& name) {
  const std::optional<QVariant> value = accountOptionValue(conn, systemId, name);
  return value && !value->isNull() ? value->toString() : QString();
}

std::optional<QString> accountOptionOrDefault(const db::Connection& conn, const QString& systemId,
                                              const QString& name) {
  db::Recordset rs =
      db::openText(conn,
                   QStringLiteral("Select %1 As cValue From Accinformation Where cSysid = ? And cName = ?")
                       .arg(QLatin1String(kValueOrDefault)),
                   db::positional({systemId, name}));
  // Tells a missing option from one whose value and default are empty.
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
  // Without names the brackets below would be empty, which is not valid SQL.
  if (names.isEmpty()) return {};
  QStringList same;
  QVariantList keys{systemId};
  for (const QString& name : names) {
    same << QStringLiteral("cName = ?");
    keys << name;
  }
  // Two names give cSysId = ? And (cName = ? Or cName = ?), with the system first among the keys.
  // The brackets are needed because And binds tighter than Or: without them the second name would
  // match in any system.
  return optionRows(conn, QStringLiteral("cSysId = ? And (%1)").arg(same.join(QLatin1String(" Or "))), keys);
}

// The pointer leads into `rows` and is valid only while that list lives unchanged. Names are
// compared with case; null means that none matched.
const AccountOptionRow* firstAccountOption(const AccountOptionRows& rows, const QString& name) {
  for (const AccountOptionRow& row : rows)
    if (row.name == name) return &row;
  return nullptr;
}

// The condition and its three values belong together: in a larger statement they must be bound at
// the place where the condition stands. A Null cValue counts as empty, but a missing option
// fulfils no condition, not even one for the empty value.
SqlCondition accountOptionIs(const QString& systemId, const QString& name, const QString& value) {
  return {QStringLiteral("exists (select 1 from Accinformation with (nolock) where cSysId = ? and cName = ? and "
                         "IsNull(cValue,'') = ?)"),
          db::positional({systemId, name, value})};
}

// With prefix "P", GUID "a-b" and session "3" this gives Pa_b_3. Only the GUID's hyphens are
// replaced, and a session that cannot be had leaves the name ending in an underscore.
QString instanceId(const QString& prefix, const QString& guid) {
  return prefix + QString(guid).replace(QLatin1Char('-'), QLatin1Char('_')) + QLatin1Char('_') + terminalSessionId();
}

// An unknown kind gives the empty text without a query. So does a std::runtime_error from the
// query, which makes a failed lookup look like a missing name.
QString archiveName(db::Connection& conn, const QString& code, const QString& kind) {
  for (const ArchiveKind& k : kArchiveKinds) {
    if (kind != QLatin1String(k.kind)) continue;
    try {
      return queryArchiveName(conn, k, code);
    } catch (const std::runtime_error&) {
      return QString();
    }
  }
  return QString();
}

}  // namespace modsvc
