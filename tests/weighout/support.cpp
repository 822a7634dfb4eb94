/*
 * Gives the weighing tests one desk session for the whole binary and helpers that weigh through it
 * and read the tables back. openDesk empties the session, logs in, connects and then restores the
 * demo's weighing data, so tests start from the same rows. The query helpers and Desk use the
 * session's connection and therefore belong between openDesk and closeDesk. Desk drives the
 * weighing by filling its state first and then saving the parcel.
 */
#include "support.h"

#include "support/demo_environment.h"
#include "support/table_snapshot.h"

#include "host/services/account/login.h"
#include "hostapi/login.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"
#include "wareside/registration.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace weighouttest {
namespace {

// Initialised before main, so the environment is registered by the time the tests run. GoogleTest
// takes ownership of it; the variable exists only for that side effect.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::DemoEnvironment("test_weighout", &host::registerAll));

// The demo's weighing state: the trade weighed before keeps its weighing,
// every other is unweighed; no log rows, no audits.
const char* const kDemoWeighing[] = {
    "delete from EB_ExpressWeighing where cExpressCode <> N'YT1000000006'",
    "update EB_ExpressWeighing set iweight = 1.35",
    "delete from EB_ExpressDetails",
    "delete from EB_ErrLog",
    "update DispatchList set fEBweight = null, cweighter = null, dweighttime = null where csvouchtype = N'EB10' and "
    "cEBExpressCode <> N'YT1000000006'",
    "update DispatchList set fEBweight = 1.35 where cEBExpressCode = N'YT1000000006'",
    "update rdrecord32 set fEBweight = null, cweighter = null, dweighttime = null, cHandler = null, dVeriDate = null "
    "where cEBExpressCode is not null and cEBExpressCode <> N'YT1000000006'",
    "update rdrecord32 set fEBweight = 1.35, cHandler = null, dVeriDate = null where cEBExpressCode = N'YT1000000006'",
    "update EB_Trade set bCreatePost = 0, all_ExpressCode = null, fWeighedWeight = null, dWeighedTime = null where tid "
    "<> N'TB24060006'",
    "update accinformation set cValue = case cName when N'port' then N'1' when N'portag' then N'9600,n,8,1' when "
    "N'iSigle' then N'STX' when N'iBegin' then N'1' when N'iLength' then N'7' else N'1' end where cSysID = N'KC' and "
    "cName in (N'port', N'portag', N'iSigle', N'iBegin', N'iLength', N'sReadDir')",
    "update accinformation set cValue = N'true' where cSysID = N'EB' and cName = N'bAutoOutAfterWeight'",
};

// Never replaced, only reset in place, so references and handles given out earlier keep pointing
// to the current session.
const std::shared_ptr<weighout::Session> theDeskSession = std::make_shared<weighout::Session>();

}  // namespace

weighout::Session& deskSession() { return *theDeskSession; }
std::shared_ptr<weighout::Session> deskSessionHandle() { return theDeskSession; }

QString deskText(const char* key, const QStringList& params) { return deskSession().context.text(key, params); }

QString demoConnectionText() { return testsupport::DemoEnvironment::connectionText(); }

// Returns nothing because GoogleTest's fatal assertions require a void function; a failed login
// leaves only this function, not its caller.
void openDesk(const QString& languageRegion) {
  weighout::resetSession(deskSession());
  QString error;
  auto login = host::ClientLogin::logIn(demoConnectionText(), QStringLiteral("demo"), QString(),
                                        QStringLiteral("2024-06-03"), languageRegion, &error);
  ASSERT_NE(login, nullptr) << error.toStdString();
  weighout::setDeskLogin(deskSession(), login);
  weighout::OpenAccountConnection(deskSession());
  // Run in order on the connection just opened. The first statement deletes all weighings but
  // YT1000000006, which is why the second can set iweight to 1.35 without a condition.
  for (const char* statement : kDemoWeighing) deskSession().gConn.Execute(QString::fromUtf8(statement));
}

void closeDesk() { weighout::resetSession(deskSession()); }

// Needs openDesk first, since the weighing is built on the session's connection. The callbacks
// hold this object's address, so a Desk must stay where it was constructed. The weigher's name is
// read from the login at each call, not stored here.
Desk::Desk() {
  weighout::WeighingCalls calls;
  calls.playWave = [this](bool ok) { sounds << (ok ? QStringLiteral("OK.wav") : QStringLiteral("error.wav")); };
  calls.toolbarChanged = [this] { ++toolbarChanges; };
  calls.weigher = [] { return deskSession().gLogin->cUserName(); };
  weighing = std::make_unique<weighout::ParcelWeighing>(state, deskSession().gConn, calls, deskSession().context);
}

void Desk::typed(const QString& code, const QString& weight) {
  state.batchTicked = true;
  state.weightBox = weight;
  // Clears leftover scale digits so that the typed weight is the only one present.
  state.sScaleWeight.clear();
  weighing->SaveParcelWeight(code, true);
}

void Desk::scaled(const QString& code, const QString& digits) {
  state.batchTicked = false;
  state.sScaleWeight = digits;
  weighing->SaveParcelWeight(code, false);
  // Cleared again so the digits do not linger into the next weighing.
  state.sScaleWeight.clear();
}

QStringList column(const QString& sql) {
  db::Recordset rs = db::openText(deskSession().gConn, sql);
  QStringList out;
  for (; !rs.Eof(); rs.MoveNext()) {
    const QVariant v = rs.Fields(0).Value();
    // Numbers pass through double and lose trailing zeros, so a stored 1.50 reads "1.5"; at most
    // six significant digits are kept. No rows give an empty list, on which value(0) is an empty
    // text.
    out << (values::isNumberType(v.typeId()) ? QString::number(v.toDouble()) : values::text(v));
  }
  return out;
}

QStringList weighingTablesNow() {
  testsupport::RowText cells;
  cells.null = QString();
  return testsupport::tableSnapshot(deskSession().gConn,
                                    {"EB_ExpressWeighing", "EB_ExpressDetails", "EB_ErrLog", "EB_Trade", "DispatchList",
                                     "rdrecord32", "rdrecords32", "CurrentStock"},
                                    cells);
}

QStringList weighingWorkTables() {
  QStringList names =
      column(QStringLiteral("select name from tempdb..sysobjects where name like N'tmpEB_CK_Weighting%'"));
  // Lower-cased before sorting, because QString compares by case and the order would otherwise
  // depend on how the names are spelled.
  for (QString& name : names) name = name.toLower();
  names.sort();
  return names;
}

}  // namespace weighouttest
