/*
 * Ties a run's session to its connection, its key and its work tables. InitSession reopens the
 * connection, claims a key and reads the account's figures; WorkTableNames builds the table names
 * of the session, which DropWorkTables removes. It therefore has to run before the calls that use
 * the session's connection or key. Order kinds are rows of one constant table: a translated name
 * is matched to an index, and the index picks the tables and columns put into statements. The
 * other functions report task refusals to the clerk and build or run small SQL texts.
 */
#include "kitwatch/kit_module.h"

#include "common/module/ids.h"
#include "common/module/pass_over.h"
#include "common/module/tasks.h"
#include "hostapi/login.h"
#include "kitwatch/session.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QSysInfo>

namespace kitwatch {

namespace {

// The row number is the kind's index, so the order must stay as it is; the last row answers for no
// kind. Column texts begin with a dot, and the quantity also ends with a comma, so they are
// spliced as they stand after a table name or alias.
const OrderKind kOrderKinds[] = {
    {"Vela.Rb.Zr_Kitwatch.Res140", "SO_SOMain", "SO_SODetailsQL", ".iQuantity,", ".cSoCode", ".cInvCode", ".dDate",
     ".cFree"},
    {"Vela.Rb.Zr_Kitwatch.Res150", "mom_order", "mom_orderdetail", ".Qty,", ".MoId", ".InvCode", ".CreateDate",
     ".Free"},
    {"Vela.Rb.Zr_Kitwatch.Res170", "mps_forecast", "mps_forecastdetail_invcode", ".FQty,", ".ForecastId", ".InvCode",
     ".CreateDate", ".Free"},
    {"Vela.Rb.Zr_Kitwatch.Res160", "ex_order", "ex_orderdetailQL", ".fQuantity,", ".id", ".cInvCode", ".dDate",
     ".Free"},
    {"Vela.Rb.Zr_Kitwatch.Res180", "OM_MOMain", "OM_MODetailsQL", ".iQuantity,", ".MOID", ".cInvCode", ".dDate",
     ".Free"},
    {"", "", "", "", "", ".cInvCode", ".dDate", ".CFree"},
};

// A suffix has to match the created table's name letter for letter; a table left out here is not
// dropped by DropWorkTables.
const char* const kWorkTableSuffixes[] = {
    "_Temp1",         "_Temp1_LP", "_Temp1_LPconditon", "_Temp2",        "_Temp2_LP",
    "_Temp3",         "_Temp4",    "_Temp4_LP",         "_Temp6",        "_Temp7",
    "_priority",      "_curqty",   "_curqty_actual",    "_Temp6_Report", "_Temp_GridHead",
    "_Temp_GridBody",
};
const char* const kReservationSuffixes[] = {"_TempReserv", "_TempReservSum", "_TempMod", "_TempDis"};

}  // namespace

// "PC-01" with session "3" gives "PC_01_3". The key ends up in table names that stand unquoted in
// the SQL, where a "-" would be read as a minus.
QString GetSessionKey(const QString& computerName, const QString& terminalSession) {
  QString key = computerName + QLatin1Char('_') + terminalSession;
  return key.replace(QLatin1Char('-'), QLatin1Char('_'));
}

// With 1 and 2 held for a base, the next claim gets 3 and the key "<base>_E3"; once 1 is given
// back, the next claim gets the plain base key again.
std::shared_ptr<const SessionKeyClaim> SessionKeyClaims::claim(const QString& base) {
  // The deleter below keeps this copy, so a claim may outlive the SessionKeyClaims object that
  // made it.
  std::shared_ptr<Taken> taken = taken_;
  int number = 1;
  {
    const std::lock_guard<std::mutex> lock(taken->mutex);
    // The reference is used only under the lock, since a claim on another base may move the hash's
    // entries.
    QSet<int>& numbers = taken->numbers[base];
    while (numbers.contains(number)) ++number;
    numbers.insert(number);
  }
  const QString key = number == 1 ? base : base + QStringLiteral("_E") + QString::number(number);
  // The deleter runs on whatever thread drops the last copy, hence its own lock. It finds the set
  // again by base instead of keeping a reference to it.
  return std::shared_ptr<const SessionKeyClaim>(new SessionKeyClaim{base, key}, [taken, number](SessionKeyClaim* c) {
    {
      const std::lock_guard<std::mutex> lock(taken->mutex);
      auto it = taken->numbers.find(c->base);
      if (it != taken->numbers.end()) {
        it->remove(number);
        // A base whose numbers are all free leaves the hash, so unused bases do not pile up.
        if (it->isEmpty()) taken->numbers.erase(it);
      }
    }
    delete c;
  });
}

bool InitSession(Session& s, SessionKeyClaims& claims) {
  if (!s.g_Login) return false;
  if (!s.g_Conn) s.g_Conn = std::make_shared<db::Connection>();
  if (s.g_Conn->State() != 0) s.g_Conn->Close();
  s.g_Conn->setConnectionTimeout(0);
  s.g_Conn->setCommandTimeout(0);
  s.g_Conn->Open(s.g_Login->ConnectionString(), QString(), QString());
  const QString base = GetSessionKey(QSysInfo::machineHostName(), modsvc::terminalSessionId());
  // Claiming the same base again while holding it would give another number, and the tables of the
  // earlier run would no longer be found. On a changed base the new claim is made before the old
  // one is let go.
  if (!s.keyClaim || s.keyClaim->base != base) s.keyClaim = claims.claim(base);
  s.g_sSessionKey = s.keyClaim->key;
  if (s.g_Account) {
    s.g_iQuanDecDgt = s.g_Account->QuanDecDgt();
    // The edition is "2" for exactly this version text and "1" for every other; without an account
    // both figures stay as they were.
    s.g_sEdition = s.g_Account->SysVersion() == QString::fromUtf8("工业") ? QStringLiteral("2") : QStringLiteral("1");
  }
  return true;
}

QStringList WorkTableNames(const Session& s) {
  QStringList names;
  for (const char* suffix : kWorkTableSuffixes) names << s.workTableName(QLatin1String(suffix));
  // "Rb" goes in front of the whole work-table name, not in front of the suffix.
  for (const char* suffix : kReservationSuffixes)
    names << (QStringLiteral("Rb") + s.workTableName(QLatin1String(suffix)));
  // The run's chosen warehouses.
  names << s.workTableName(QStringLiteral("_Warehouse"));
  return names;
}

void DropWorkTables(Session& s) {
  if (!s.g_Conn || s.g_Conn->State() == 0 || s.g_sSessionKey.isEmpty()) return;
  for (const QString& name : WorkTableNames(s)) {
    // Each drop has its own try, so one table that fails does not keep the later ones from going.
    try {
      db::executeText(*s.g_Conn, dropTableSql(name));
    } catch (const std::exception&) {
      // A table that cannot go now is made afresh by the next run.
    }
  }
}

bool AuthTaskBeginEnd(Session& s, const QString& taskCode, bool begin) {
  hostapi::VelaLogin* login = s.g_Login.get();
  if (!login) return false;
  const modsvc::TaskAnswer answer =
      modsvc::runTask(*login, taskCode, begin ? hostapi::TaskBegin : hostapi::TaskEnd, {.error22Granted = true});
  if (answer.granted) return true;
  // The trimmed text only decides whether the host said anything; what is shown is the untrimmed
  // text.
  const QString host = answer.hostText.trimmed();
  QString name;
  if (host.isEmpty()) {
    // The message goes out without the name; a database fault is shown first.
    modsvc::passOverOrShow([&] { name = GetAuthName(s, taskCode); },
                           [&s](const db::Error& fault) { s.ShowHostMessage(QString::fromUtf8(fault.what())); });
  }
  s.ShowHostMessage(host.isEmpty()
                        ? QLatin1Char('[') + name + QLatin1Char(']') + s.KitText("Vela.Rb.Zr_Kitwatch.mod090")
                        : answer.hostText);
  return false;
}

QString GetAuthName(Session& s, const QString& authId) { return modsvc::rightName(*s.g_Conn, authId, s.g_sLanguage); }

// The -1 of orderKindOfName lands on the last row, so an unknown name gives "" as its main table.
const OrderKind& orderKind(int index) { return kOrderKinds[index >= 0 && index <= 4 ? index : 5]; }

int orderKindOfName(const Session& s, const QString& name) {
  for (int i = 0; i <= 4; ++i)
    if (s.KitText(kOrderKinds[i].nameKey) == name) return i;
  return -1;
}

QString GetOrderMainTable(const Session& s, const QString& orderTypeName) {
  return QLatin1String(orderKind(orderKindOfName(s, orderTypeName)).mainTable);
}

// The derived table needs an alias, and taking this one lets conditions written on that name work
// unchanged.
QString GetOrderDetailTable(const Session& s, const QString& orderTypeName) {
  const int kind = orderKindOfName(s, orderTypeName);
  if (kind == 2) return ForecastDetailSource() + QStringLiteral(" mps_forecastdetail_invcode");
  return QLatin1String(orderKind(kind).detailTable);
}

// The left join keeps a line whose part is not in bas_part, with a null invcode.
QString ForecastDetailSource() {
  return QStringLiteral(
      "(select (case when isnull(d.DemandCode,'')<>'' then 4 else 0 end) as SoType, d.DemandCode as SoDid, "
      "d.DemandCode as SoCode, convert(int, null) as SoSeq, d.ForecastDId as isodid, p.InvCode as invcode, d.* "
      "from mps_forecastdetail d left outer join bas_part p on d.PartId = p.PartId)");
}

QString dropTableSql(const QString& table) {
  // A table of tempdb is looked for in tempdb's catalog.
  const QLatin1String tempdb("tempdb..");
  // "tempdb..X" is looked up as 'X' but dropped under its full name.
  if (table.startsWith(tempdb, Qt::CaseInsensitive))
    return QStringLiteral(
               "IF EXISTS (SELECT NAME FROM TEMPDB..SYSOBJECTS WHERE NAME = '%1' AND Xtype = 'U')\r\n Drop table %2")
        .arg(table.mid(tempdb.size()), table);
  // SQL Server ignores trailing blanks when it compares strings, so the space inside the quotes
  // does not prevent the match.
  return QStringLiteral(
             " IF EXISTS (SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = '%1 ' And "
             "TABLE_TYPE= 'BASE TABLE')\r\n Drop table %1")
      .arg(table);
}

// O'B and X give 'O''B','X'. A caller building an IN list has to handle no codes itself, since IN
// () is not valid SQL.
QString QuoteList(const QStringList& codes) {
  QStringList quoted;
  for (const QString& code : codes) quoted << QLatin1Char('\'') + values::doubledQuotes(code) + QLatin1Char('\'');
  return quoted.join(QLatin1Char(','));
}

// A failed query shows its message and then also answers "", so the result alone does not tell it
// from a missing warehouse.
QString GetWhName(Session& s, const QString& code) {
  try {
    db::Recordset rs = db::openText(*s.g_Conn, QStringLiteral("SELECT cWhName FROM Warehouse WHERE cWhCode = ?"),
                                    db::positional({code}));
    return rs.Eof() ? QString() : GetNoNullValue(rs.Fields(0).Value(), QString()).toString();
  } catch (const std::exception& e) {
    s.ShowHostMessage(s.KitText("Vela.Rb.Zr_Kitwatch.mod070") + QString::fromUtf8(e.what()));
    return QString();
  }
}

QVariant GetNoNullValue(const QVariant& value, const QVariant& fallback) { return value.isNull() ? fallback : value; }

}  // namespace kitwatch
