#include "issuedesk/mod_main.h"

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "hostapi/services.h"
#include "hostapi/system_services.h"
#include "issuedesk/session.h"
#include "platform/com/dictionary.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/sys/files.h"
#include "platform/ui/services.h"

#include <QApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QToolBar>
#include <QWidget>
#include <stdexcept>
#include <typeinfo>

#if defined(__GNUG__)
#include <cstdlib>
#endif

namespace issuedesk {
namespace {

const QString kMark = QStringLiteral("$$$");

struct ArchiveKind {
  const char* kind;
  const char* table;
  const char* nameColumn;
  const char* codeColumn;
};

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

// The name column's trimmed value of the first row; a null QVariant when
// there is none. The code is bound as a parameter, so a quote in a typed code
// cannot change the statement.
QVariant QueryArchiveName(const ArchiveKind& kind, const QString& code) {
  db::Command command;
  command.setActiveConnection(session().g_Conn);
  command.setCommandType(db::adCmdText);
  command.setCommandText(QStringLiteral("select ") + QLatin1String(kind.nameColumn) + QStringLiteral(" as name from ") +
                         QLatin1String(kind.table) + QStringLiteral(" where ") + QLatin1String(kind.codeColumn) +
                         QStringLiteral("=?"));
  command.Parameters().Append(
      command.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 0, code));
  db::Recordset rs = command.Execute();
  if (rs.State() != db::adStateOpen || rs.Eof()) return QVariant();
  const QVariant value = rs.Fields(QStringLiteral("Name")).Value();
  if (value.isNull()) return QVariant();
  return value.toString().trimmed();
}

hostapi::VelaLogin& login() {
  if (!session().g_oLogin) throw std::runtime_error("Issuedesk is not logged in");
  return *session().g_oLogin;
}

QString messageText(const char* key) { return hostapi::hostHelper().GetString(QString::fromLatin1(key)); }

}  // namespace

QString GetGuid(bool replace) {
  Session& s = session();
  if (s.g_sGuid.isEmpty()) s.g_sGuid = hostapi::hostHelper().NewGuid();
  if (replace) return ReplaceText(s.g_sGuid, QStringLiteral("-"), QStringLiteral("_"), true);
  return s.g_sGuid;
}

QString NewGuid() { return GetGuid(true); }

QString GetSessionId() {
  try {
    auto terminal = com::create<hostapi::TerminalService>(QString::fromUtf16(hostapi::kTerminalClassName));
    return terminal->GetSessionID();
  } catch (const std::runtime_error&) {
    return QString();
  }
}

QString GetInstanceId() {
  return QStringLiteral("Korvane_") + ReplaceText(NewGuid(), QStringLiteral("-"), QStringLiteral("_"), true) +
         QLatin1Char('_') + GetSessionId();
}

bool TaskBeginEnd(const QString& taskCode, bool endTask) {
  hostapi::VelaLogin& l = login();
  if (endTask) {
    l.TaskExec(taskCode, hostapi::TaskEnd, 0);
    l.ClearError();
    return true;
  }
  if (!l.TaskExec(taskCode, hostapi::TaskCheck, 0)) {
    ShowMessage(messageText("Vela.ST.QsKCGLSQL.modmain.03079"), ui::Exclamation);
    l.ClearError();
    return false;
  }
  l.ClearError();
  if (l.TaskExec(taskCode, hostapi::TaskBegin, 0)) return true;
  ShowMessage(messageText("Vela.ST.QsKCGLSQL.modmain.03080") + QStringLiteral("\r\n") + l.ShareString(), ui::OkOnly);
  l.ClearError();
  return false;
}

bool HasTaskRight(const QString& taskCode) {
  hostapi::VelaLogin& l = login();
  const bool granted = l.TaskExec(taskCode, hostapi::TaskCheck, 0);
  if (granted) l.TaskExec(taskCode, hostapi::TaskEnd, 0);
  l.ClearError();
  return granted;
}

void ShowError(const std::exception& error) { ShowMessage(QString::fromUtf8(error.what()), 0); }

QString ClerkText(const char* key) { return hostapi::hostHelper().GetString(QString::fromLatin1(key)); }

int ShowMessage(const QString& prompt, int style, const QString&, const QString&, int) {
  try {
    return ui::services().msgBox(prompt, style, ClerkText(kMessageTitleKey));
  } catch (const std::exception&) {
    return ui::NoAnswer;
  }
}

void WriteErrLog(const QString& procName, bool write, const ErrorInfo& error) {
  if (!write) return;
  const QString crlf = QStringLiteral("\r\n");
  QString record;
  record += QString(70, QLatin1Char('-')) + crlf;
  record += QStringLiteral("Time             : ") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + crlf;
  record += QStringLiteral("[Program Information]") + crlf;
  record += QStringLiteral("  Name           : ") + QLatin1String(kProgramName) + crlf;
  record += QStringLiteral("  Function       : ") + procName + crlf;
  record += QStringLiteral("[Error Information]") + crlf;
  record += QStringLiteral("  Source         : ") + error.source + crlf;
  record += QStringLiteral("  Number         : ") + QString::number(error.number) + crlf;
  record += QStringLiteral("  Description    : ") + error.description;
  sys::appendTextCapped(sys::programFile(QStringLiteral("error.log")), record + crlf, sys::LogCapBytes);
}

QString ReplaceText(const QString& text, const QString& find, const QString& replacement, bool all) {
  // Found texts are first marked with "$$$" and the marks then replaced, so a
  // replacement that holds the text to find is not searched again. An empty
  // text to find would be found forever; so would one inside the mark itself,
  // or a replacement holding the mark, when every occurrence is replaced:
  // those are replaced in one plain pass instead.
  if (find.isEmpty()) return text;
  if (all && (kMark.contains(find) || replacement.contains(kMark))) return QString(text).replace(find, replacement);
  QString s = text;
  for (qsizetype p = s.indexOf(find); p >= 0; p = s.indexOf(find)) {
    s = s.left(p) + kMark + s.mid(p + find.size());
    if (!all) break;
  }
  if (!all) {
    const qsizetype p = s.indexOf(kMark);
    if (p >= 0) s.replace(p, kMark.size(), replacement);
    return s;
  }
  for (qsizetype p = s.indexOf(kMark); p >= 0; p = s.indexOf(kMark)) s.replace(p, kMark.size(), replacement);
  return s;
}

QString GetArchiveName(const QString& code, const QString& kind) {
  for (const ArchiveKind& k : kArchiveKinds) {
    if (kind != QLatin1String(k.kind)) continue;
    try {
      const QVariant name = QueryArchiveName(k, code);
      return name.isNull() ? QString() : name.toString();
    } catch (const std::runtime_error&) {
      return QString();
    }
  }
  return QString();
}

void InitReferContext(std::shared_ptr<hostapi::QsLogin>& system, std::shared_ptr<hostapi::ReferObject>& refer,
                      com::Dictionary& caller) {
  if (!refer) throw std::invalid_argument("no refer object to bind");
  Session& s = session();
  s.g_oRefer = refer;
  s.g_dicCaller = caller;
  s.g_oSys = system;
  s.g_oRefer->init(system, GetInstanceId());
  s.g_sReferType = ClassName(*s.g_oRefer).toLower();
}

QString ClassName(const com::Object& object) { return com::className(object); }

bool IsWin9x() { return false; }

bool CheckSystemResources() { return true; }

QString GetRegString(const QString& keyPath, const QString& valueName) {
  auto registry = com::create<hostapi::RegistryService>(QString::fromUtf16(hostapi::kRegistryClassName));
  long type = 0;
  long size = 128;
  QString data;
  if (registry->RegQueryValueExA(keyPath, valueName, 0, type, data, size) != hostapi::RegOk) return QString();
  const qsizetype nul = data.indexOf(QChar(u'\0'));
  return nul < 0 ? data : data.left(nul);
}

namespace {

bool isHostToolbar(const QWidget& w) {
  QString name = QString::fromLatin1(w.metaObject()->className());
  name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
  return name == QLatin1String("CTBCtrl") || name.toLower() == QLatin1String("kotoolbar");
}

void invoke(QWidget& target, const char* member, QGenericArgument argument) {
  if (!QMetaObject::invokeMethod(&target, member, Qt::DirectConnection, argument))
    throw std::runtime_error(std::string("the host toolbar has no member ") + member);
}

void PlaceHostToolbar(QWidget& form, QToolBar& standard, QWidget& host) {
  invoke(host, "SetToolbar", Q_ARG(QWidget*, &standard));
  invoke(host, "SetDisplayStyle", Q_ARG(int, 1));
  standard.setVisible(false);
  host.setVisible(true);
  // Six pixels narrower than the form, as the host's toolbars sit.
  host.setGeometry(standard.x(), standard.y(), form.width() - 6, standard.height());
}

}  // namespace

void RestyleToolbars() {
  for (QWidget* form : QApplication::topLevelWidgets()) {
    QToolBar* standard = nullptr;
    QWidget* host = nullptr;
    for (QWidget* control : form->findChildren<QWidget*>()) {
      if (!standard) standard = qobject_cast<QToolBar*>(control);
      if (!host && isHostToolbar(*control)) host = control;
      if (standard && host) {
        PlaceHostToolbar(*form, *standard, *host);
        break;
      }
    }
  }
}

}  // namespace issuedesk
