#include "earmarklot/mod_public.h"

#include "common/module/account_options.h"
#include "common/module/field_kinds.h"
#include "common/module/ids.h"
#include "common/module/messages.h"
#include "common/module/pass_over.h"
#include "common/module/registry.h"
#include "common/module/tasks.h"
#include "common/module/texts.h"
#include "hostapi/colset.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/system_services.h"
#include "platform/com/object.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/sys/system.h"
#include "platform/ui/services.h"
#include "platform/values/quoting.h"

#include <exception>

namespace earmarklot {
namespace {

// The first row of a statement whose texts are bound parameters, or a
// closed recordset when it returned none.
db::Recordset openBound(db::Connection& connection, const QString& text, const QStringList& params) {
  db::Command command;
  command.setActiveConnection(connection);
  command.setCommandType(db::adCmdText);
  command.setCommandText(text);
  for (const QString& p : params)
    command.Parameters().Append(
        command.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 0, p));
  return command.Execute();
}

bool hasRow(const db::Recordset& rs) { return rs.State() == db::adStateOpen && !rs.Eof(); }

}  // namespace

int ShowMessage(const QString& message, int style, const QString& /*title*/, const QString& /*helpFile*/,
                const QVariant& /*helpContext*/) {
  QString caption;
  // The box shows without its caption rather than not at all.
  modsvc::passOver([&] {
    modsvc::restoreOverrideCursor(false);
    caption = modsvc::hostText(kMessageCaptionKey);
  });
  return modsvc::showMessage(message, style, caption);
}

bool AskYes(const QString& message, int style) { return modsvc::givesLeave(ShowMessage(message, style), style); }

QString GetRegString(const QString& keyPath, const QString& valueName) {
  QString text;
  modsvc::passOver([&] { text = modsvc::regString(keyPath, valueName); });
  return text;
}

void SaveRegString(const QString& keyPath, const QString& valueName, const QString& value) {
  // Nothing is written when the registry cannot be had.
  modsvc::passOver([&] {
    auto registry = com::create<hostapi::RegistryService>(QString::fromUtf16(hostapi::kRegistryClassName));
    // The length the service counts in: the text's bytes with its NUL, so
    // that a text of wide characters is written whole.
    const long size = static_cast<long>(value.toUtf8().size()) + 1;
    registry->RegSetValueExA(keyPath, valueName, 0, hostapi::kRegSz, value, size);
  });
}

bool TaskBeginEnd(hostapi::VelaLogin& login, const QString& taskId, const QString& mode) {
  // The login's error is left as the login set it: a caller may read it.
  const modsvc::TaskRule keepError{.clearAfter = false};
  if (mode == QLatin1String("-1")) {
    const modsvc::TaskAnswer answer = modsvc::runTask(login, taskId, hostapi::TaskBegin, keepError);
    if (!answer.granted) ShowMessage(answer.hostText, ui::Information);
    return answer.granted;
  }
  if (mode == QLatin1String("1")) return modsvc::runTask(login, taskId, hostapi::TaskCheck, keepError).granted;
  if (mode == QLatin1String("0")) {
    modsvc::runTask(login, taskId, hostapi::TaskEnd, keepError);
    return true;
  }
  return false;
}

QString NewGuidString(const QString& remove) { return modsvc::newGuidText(remove, true); }

QString NewGuidToken() { return modsvc::hostGuidToken(); }

QString NewTempTablePrefix() {
  return modsvc::workTableName(QStringLiteral("Ko_"),
                               NewGuidToken() + QLatin1Char('_') + hostapi::hostHelper().WorkTableSessionText());
}

QVariant SqlStr(db::DataType type, const QVariant& value) {
  switch (modsvc::fieldKind(type)) {
    case modsvc::FieldKind::Number:
      return value.isNull() ? QVariant(0.0) : QVariant(value.toDouble());
    case modsvc::FieldKind::Text:
      return value.isNull() ? QVariant(QString()) : value;
    case modsvc::FieldKind::Boolean:
      // A Null truth value counts as false: the callers add it up and compare.
      return QVariant(value.isNull() ? 0 : (value.toBool() ? 1 : 0));
    case modsvc::FieldKind::Other:
      break;
  }
  return value.isNull() ? QVariant(QStringLiteral("NULL")) : QVariant(values::sqlLiteral(value.toString()));
}

QVariant SqlStr(const db::Field& field) { return SqlStr(field.Type(), field.Value()); }

void DropTable(db::Connection& connection, const QString& tableName) {
  // Not passOver: a table that is not there is an engine's error, and no
  // failure here; the guard keeps the caller's transaction usable.
  try {
    db::StatementGuard guard(connection);
    connection.Execute(QStringLiteral("Drop table ") + tableName);
  } catch (const std::exception&) {
  }
}

QString WorkTableKey(const QString& prefix, const QString& tableName) {
  const QString name = tableName.toLower();
  return name.startsWith(QLatin1Char('#')) ? prefix.toLower() + name : name;
}

const KeptWorkTable* KeptWorkTableOf(const KeptWorkTables& kept, const QString& key) {
  const auto found = kept.constFind(key);
  return found == kept.constEnd() ? nullptr : &found.value();
}

void KeepWorkTables(KeptWorkTables& kept, const KeptWorkTables& tables) {
  for (auto t = tables.constBegin(); t != tables.constEnd(); ++t) kept.insert(t.key(), t.value());
}

void ForgetWorkTableIn(KeptWorkTables& tables, const QString& tableName) {
  // A #temp table goes by its workbench's prefix and its name: forgotten
  // for every workbench, which only costs one of them a table made anew.
  const QString name = tableName.toLower();
  for (auto t = tables.begin(); t != tables.end();) {
    if (t.key().endsWith(name) || t.value().definition.contains(name, Qt::CaseInsensitive))
      t = tables.erase(t);
    else
      ++t;
  }
}

bool TableHasRows(db::Connection& connection, const QString& tableName) {
  try {
    db::StatementGuard guard(connection);
    db::Recordset rs;
    connection.Execute(QStringLiteral("select top 1 * from ") + tableName + QStringLiteral(" with (nolock) "), rs);
    return hasRow(rs);
  } catch (const std::exception&) {
    return false;  // a work table not made yet holds no row: an engine's error, not passed over by passOver
  }
}

bool HasPositiveQty(const hostapi::Account& account, db::Connection& connection, const QString& tableName,
                    const QString& qtyColumn, const QString& numColumn, QString& errMsg) {
  QString condition = QStringLiteral("convert(decimal(38,") + QString::number(account.QuanDecDgt()) +
                      QStringLiteral("),isnull(") + qtyColumn + QStringLiteral(",0))>0 ");
  if (!numColumn.isEmpty())
    condition += QStringLiteral(" or (igrouptype = 2 and convert(decimal(38,") + QString::number(account.NumDecDgt()) +
                 QStringLiteral("),isnull(") + numColumn + QStringLiteral(",0))>0 )");
  errMsg.clear();
  try {
    db::StatementGuard guard(connection);
    db::Recordset rs;
    connection.Execute(QStringLiteral("select top 1 * from ") + tableName + QStringLiteral(" where ") + condition, rs);
    if (hasRow(rs)) return true;
  } catch (const std::exception& e) {
    errMsg = QString::fromStdString(e.what());
    return false;
  }
  errMsg = modsvc::hostText(kNothingPositiveKey);
  return false;
}

QString GetAccOption(db::Connection& connection, const QString& systemId, const QString& optionName) {
  // An option that cannot be read reads as unset; a database fault is no
  // unset option: it ends the caller's run.
  QString value;
  modsvc::passOver([&] {
    db::StatementGuard guard(connection);
    value = modsvc::accountOption(connection, systemId, optionName);
  });
  return value;
}

QString UserText(modsvc::ContextKeeper& context, const std::shared_ptr<hostapi::QsLogin>& login, const char* key) {
  return context.of(login ? login->OldLogin() : nullptr).text(key);
}

QString UserText(const std::shared_ptr<hostapi::QsLogin>& login, const char* key) {
  return modsvc::ComponentContext::of(login ? login->OldLogin().get() : nullptr, kMessageCaptionKey, "Earmarklot")
      .text(key);
}

std::shared_ptr<hostapi::Account> AccountOf(const std::shared_ptr<hostapi::QsLogin>& login) {
  std::shared_ptr<hostapi::Account> account = login ? login->GetAccount() : nullptr;
  if (!account) throw std::runtime_error("The data source has no login with an account object.");
  return account;
}

QString GetAccountUnitName(const hostapi::QsLogin& login) {
  db::Connection connection = login.AccountConnection();
  db::Recordset rs = openBound(connection, QStringLiteral(" Select * From KoSystem..Ua_Account Where cAcc_Id =?"),
                               {login.OldLogin()->cAcc_Id()});
  return rs.Fields(QStringLiteral("cUnitName")).Value().toString();
}

QString GetPrintFormatXml(const hostapi::QsLogin& login, const QString& moduleId) {
  db::Connection connection = login.AccountConnection();
  db::Recordset rs = openBound(connection, QStringLiteral("select * from prn_format where moduleid=?"),
                               {moduleId + QStringLiteral("_Print_") + login.OldLogin()->cUserId()});
  return hasRow(rs) ? rs.Fields(QStringLiteral("formatxml")).Value().toString() : QString();
}

void InitListControl(const QString& columnSetKey, hostapi::ColumnSetService& columnSet,
                     const hostapi::VelaLogin& login) {
  columnSet.init(login.KoDbName(), login.cUserId());
  columnSet.setColMode(columnSetKey);
}

}  // namespace earmarklot
