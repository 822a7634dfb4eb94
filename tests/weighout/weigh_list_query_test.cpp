// The weighing list's query on both engines: one row per weighed waybill,
// or with the summary switch each waybill with its dispatch note's total;
// a condition on the trade and the waybill reaches the weighing table.

#include "support.h"
#include "support/account_engine.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include "weighout/frm_ckcz_list_rules.h"
#include "weighout/session.h"
#include "weighout/weigh_desk.h"

#include "host/services/account/login.h"
#include "hostapi/login.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/values.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace weighout {
namespace {

using namespace weighouttest;

// Runs a list query and flattens each row to one string, its six fields joined by "|", so that a
// whole result compares against a QStringList in a single check.
QStringList listRows(const QString& sql) {
  // The sort is appended to the text, so sql must come without an order by of its own; sorting on
  // the first column gives both engines the same row order for the comparison.
  db::Recordset rs = db::openText(deskSession().gConn, sql + QStringLiteral(" order by 1"));
  QStringList out;
  for (; !rs.Eof(); rs.MoveNext()) {
    QStringList fields;
    for (const char* name : {"cExpressCode", "tid", "cDLCode", "iWeight", "cWeighter", "iebexpresscoid"}) {
      const QVariant v = rs.Fields(QString::fromLatin1(name)).Value();
      // Numbers go through double, so a weight stored as 1.50 and one stored as 1.5 both print
      // "1.5", whatever numeric type the engine returns.
      fields << (values::isNumberType(v.typeId()) ? QString::number(v.toDouble()) : values::text(v));
    }
    out << fields.join(QLatin1Char('|'));
  }
  return out;
}

TEST(WeighListQuery, BothQueriesRunOnTheWeighedWaybills) {
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  openDesk();
  {
    // The block destroys the desk before the list is read, so the query sees only what the
    // weighings left in the tables.
    Desk desk;
    desk.typed(QString::fromLatin1(kSingle), QStringLiteral("1.5"));
    // The next three parcels form one trade, which is complete only with the third, YT3-C.
    desk.state.iParcelCount = 3;
    desk.typed(QString::fromLatin1(kThree), QStringLiteral("1"));
    desk.typed(QStringLiteral("YT3-B"), QStringLiteral("2"));
    desk.typed(QStringLiteral("YT3-C"), QStringLiteral("0.5"));
  }
  const QString user = deskSession().gLogin->cUserName();
  const QString single =
      column(QStringLiteral("select cDLCode from DispatchList where cEBExpressCode = N'SF1000000001'")).value(0);
  const QString three =
      column(QStringLiteral("select cDLCode from DispatchList where cEBExpressCode = N'YT1000000003'")).value(0);
  // This waybill is not weighed by the test: the account already holds its weighing, which the
  // unfiltered list must show too.
  const QString before =
      column(QStringLiteral("select cDLCode from DispatchList where cEBExpressCode = N'YT1000000006'")).value(0);
  const QString weigherBefore = QStringLiteral("demo");

  // Without the summary each parcel keeps its own weight and its tid: 1, 2 and 0.5 for the three
  // parcels that share one dispatch note.
  EXPECT_EQ(listRows(weighListQuery(qualifyWeighingWhere(QString()), false)),
            (QStringList{QStringLiteral("SF1000000001|TB24060001|%1|1.5|%2|1").arg(single, user),
                         QStringLiteral("YT1000000003|TB24060003|%1|1|%2|2").arg(three, user),
                         QStringLiteral("YT1000000006|TB24060006|%1|1.35|%2|2").arg(before, weigherBefore),
                         QStringLiteral("YT3-B|TB24060003|%1|2|%2|2").arg(three, user),
                         QStringLiteral("YT3-C|TB24060003|%1|0.5|%2|2").arg(three, user)}));
  // With the summary tid comes back empty and each parcel carries its note's total, 1 + 2 + 0.5 =
  // 3.5; a note with a single parcel keeps its weight, 1.5.
  EXPECT_EQ(listRows(weighListQuery(qualifyWeighingWhere(QString()), true)),
            (QStringList{QStringLiteral("SF1000000001||%1|1.5|%2|1").arg(single, user),
                         QStringLiteral("YT1000000003||%1|3.5|%2|2").arg(three, user),
                         QStringLiteral("YT1000000006||%1|1.35|%2|2").arg(before, weigherBefore),
                         QStringLiteral("YT3-B||%1|3.5|%2|2").arg(three, user),
                         QStringLiteral("YT3-C||%1|3.5|%2|2").arg(three, user)}));
  // One condition on the trade and one on the waybill: the first leaves three parcels, the second
  // drops YT3-B, so two rows remain in either form of the query.
  const QString where = qualifyWeighingWhere(QStringLiteral("tid = N'TB24060003' and cExpressCode <> N'YT3-B'"));
  EXPECT_EQ(listRows(weighListQuery(where, false)),
            (QStringList{QStringLiteral("YT1000000003|TB24060003|%1|1|%2|2").arg(three, user),
                         QStringLiteral("YT3-C|TB24060003|%1|0.5|%2|2").arg(three, user)}));
  EXPECT_EQ(listRows(weighListQuery(where, true)).size(), 2);
  closeDesk();
  EXPECT_TRUE(script.faults().isEmpty());
}

// The list shows the express company's name where the query gives its id;
// an id the account has no company for shows as it is.
TEST(WeighListQuery, ExpressCompanyShownByName) {
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  openDesk();
  // Clears the id first, so that the insert below cannot collide with a company already stored
  // under 3.
  db::executeText(deskSession().gConn, QStringLiteral("delete from EB_ExpressCo where OID = 3"));
  // The doubled quotes are SQL escapes; the stored name is Quote's "Express", Ltd, whose quotes
  // and comma must come back unchanged.
  db::executeText(deskSession().gConn, QStringLiteral("insert into EB_ExpressCo (OID, cExpressCoCode, cExpressCoName) "
                                                      "values (3, N'Q''T', N'Quote''s \"Express\", Ltd')"));
  {
    WeighDesk desk(deskSessionHandle());
    struct Case {
      const char* id;
      const char* shown;
    };
    // Two stored companies, the one inserted above, an id without a company (99 stays "99") and an
    // empty id, which stays empty.
    const Case cases[] = {
        {"1", "顺丰速运"}, {"2", "圆通速递"}, {"3", "Quote's \"Express\", Ltd"}, {"99", "99"}, {"", ""}};
    for (const Case& c : cases)
      EXPECT_EQ(desk.expressCoName(QString::fromLatin1(c.id)), QString::fromUtf8(c.shown)) << c.id;
  }
  closeDesk();
  EXPECT_TRUE(script.faults().isEmpty());
}

}  // namespace
}  // namespace weighout

namespace weighout {
namespace {

// The desk opened again from another account's portal weighs in that
// account: the connection of the first login is not kept for the second.
TEST(WeighDeskLogins, ALoginToAnotherAccountOpensTheDeskOnThatAccount) {
  openDesk();
  // Kept to show below that the second login really leads to another database.
  const QString first = deskSession().gConn.ConnectionString();
  // Declared before drop, so it is destroyed after it: the session lets go of the account before
  // its folder is deleted.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString error;
  const QString target = testsupport::newDemoAccount(folder.path(), QStringLiteral("other.wsa"), &error);
  ASSERT_FALSE(target.isEmpty()) << error.toStdString();
  // Cleans up from a destructor because a failing ASSERT returns from the test at once; code at
  // the end of the body would then be skipped.
  struct Drop {
    QString target;
    ~Drop() {
      // The session is reset first, so the desk no longer holds a connection to the account when
      // it is removed.
      weighout::resetSession(deskSession());
      if (testsupport::onPostgres()) testsupport::removeAccount(target);
    }
  } drop{target};
  auto login = host::ClientLogin::logIn(testsupport::accountConnectionText(target), QStringLiteral("demo"), QString(),
                                        QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
  ASSERT_NE(login, nullptr) << error.toStdString();
  // Without this difference the comparison after the reopening would pass even if the first
  // connection had been kept.
  ASSERT_NE(login->KoDbName(), first);

  // The login has to be in the session before the connection is opened, since the connection is
  // expected to follow it.
  setDeskLogin(deskSession(), login);
  OpenAccountConnection(deskSession());
  EXPECT_EQ(deskSession().gConn.ConnectionString(), login->KoDbName());
  // No where clause: every weighing of this temporary account gets 7.5, a value the other
  // connection can look for.
  deskSession().gConn.Execute(QStringLiteral("update EB_ExpressWeighing set iweight = 7.5"));
  // A separate connection opened straight from the login's text shows that the update landed in
  // that account; with no weighing there the maximum would be null, read as 0, and the check would
  // fail.
  db::Connection other;
  other.Open(login->KoDbName(), QString(), QString());
  EXPECT_EQ(
      db::openText(other, QStringLiteral("select max(iweight) from EB_ExpressWeighing")).Fields(0).Value().toDouble(),
      7.5);
  other.Close();

  // The same account again keeps the open connection.
  OpenAccountConnection(deskSession());
  EXPECT_EQ(deskSession().gConn.ConnectionString(), login->KoDbName());
}

}  // namespace
}  // namespace weighout
