// A demand class holds stock under its code as the order line spelled it
// then; the line may spell it otherwise since (other case, trailing blanks).
// The account finds the two spellings one code, and so does the run: a
// fresh run finds what the class holds, lists it lacking nothing, and a save
// of that run holds no more than the need.

#include "run_fixture.h"
#include "support.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/session.h"
#include "earmarklot/source/cls_data_source.h"
#include "support/print_qstring.h"

#include "hostapi/login.h"
#include "hostapi/text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/quoting.h"

#include <QDate>

#include <memory>

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::resetSession;
using earmarklottest::session;

using earmarklottest::rowsOf;

QString spellingDay() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

db::Connection spellingConnection() {
  db::Connection o;
  o.Open(earmarklottest::demoConnectionText());
  return o;
}

// A verified sales order `code` with one line of demand class `demandClass`
// for `quantity` of `item`; gives the line's id.
QString classLine(db::Connection& c, const QString& code, const QString& demandClass, const QString& item,
                  double quantity) {
  const QString customer = rowsOf(c, QStringLiteral("select top 1 cCusCode from Customer order by cCusCode")).value(0);
  const QString id = rowsOf(c, QStringLiteral("select isnull(max(ID),0) + 1 from SO_SOMain")).value(0);
  const QString day = values::sqlLiteral(spellingDay());
  c.Execute(QStringLiteral("insert into SO_SOMain (ID,cSOCode,dDate,cCusCode,cMaker,cVerifier) values (") + id +
            QLatin1Char(',') + values::sqlLiteral(code) + QLatin1Char(',') + day + QLatin1Char(',') +
            values::sqlLiteral(customer) + QStringLiteral(",N'demo',N'demo')"));
  c.Execute(QStringLiteral("insert into SO_SODetails (ID,cSOCode,iRowNo,cInvCode,iQuantity,iFHQuantity,dPreDate,"
                           "idemandtype,cdemandcode,iCusBomID) values (") +
            id + QLatin1Char(',') + values::sqlLiteral(code) + QStringLiteral(",1,") + values::sqlLiteral(item) +
            QLatin1Char(',') + values::sqlNumber(quantity) + QStringLiteral(",0,") + day + QStringLiteral(",4,") +
            values::sqlLiteral(demandClass) + QStringLiteral(",0)"));
  return rowsOf(c, QStringLiteral("select max(iSOsID) from SO_SODetails where ID = ") + id).value(0);
}

// A clerk's run over one order, its lines ticked.
struct SpellingClerk {
  std::shared_ptr<hostapi::QsLogin> login;
  clsDataSource source;
  db::Connection c;

  explicit SpellingClerk(const QString& orderCode) {
    login = earmarklottest::serverLogin();
    session().g_oLogin = login;
    source.setSession(&session());
    source.setLogin(login);
    c = spellingConnection();
    source.setConn(c);
    source.setReleaseModeQuery([] { return false; });
    source.setResultListCols(QStringLiteral("keyid,partid,iquantity,yfpqty,yfpnum"));
    source.setInvListCols(QStringLiteral("keyid,partid,bcylqty,yfpqty"));
    source.setDetailListCols(QStringLiteral("keyid,invkeyid,stockkeyid,bcylqty"));
    QString message;
    EXPECT_TRUE(source.OpenFilter(QStringLiteral("cSOCode = ") + values::sqlLiteral(orderCode), message))
        << message.toStdString();
    c.Execute(QStringLiteral("update ") + source.OrderBodyTable() + QStringLiteral(" set selcol = N'Y'"));
    c.Execute(QStringLiteral("update ") + source.OrderHeadTable() + QStringLiteral(" set selcol = N'Y'"));
    EXPECT_TRUE(source.StockResverv(3, spellingDay(), QString(), message)) << message.toStdString();
  }

  // Fills the allocation automatically; false when nothing is lacking.
  bool autoFill() {
    QString message;
    db::Recordset a, b, d;
    return source.autoFillReservDetail(message, a, b, d, false, false);
  }

  double number(const QString& sql) { return rowsOf(c, sql).value(0).toDouble(); }
  double lacking() { return number(QStringLiteral("select isnull(sum(xylqty),0) from ") + source.ReservInvTable()); }
  double allocated() {
    return number(QStringLiteral("select isnull(sum(bcylqty),0) from ") + source.ReservDetailTable());
  }
};

// What the class holds of `item`: its locks and the stock moved under it,
// under any spelling of its code.
double classHolds(db::Connection& c, const QString& demandClass, const QString& item) {
  const QString key = QStringLiteral(" isotype = 4 and isodid = ") + values::sqlLiteral(demandClass) +
                      QStringLiteral(" and cinvcode = ") + values::sqlLiteral(item);
  return rowsOf(c, QStringLiteral("select isnull(sum(iquantity),0) from ST_PELockedSum where") + key)
             .value(0)
             .toDouble() +
         rowsOf(c, QStringLiteral("select isnull(sum(iquantity),0) from CurrentStock where") + key).value(0).toDouble();
}

class EarmarklotRespelledDemand : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSession();
    c_ = spellingConnection();
  }
  void TearDown() override {
    resetSession();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
  }
  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  db::Connection c_;
};

TEST_F(EarmarklotRespelledDemand, AClassSpelledOtherwiseFindsWhatItHolds) {
  struct Spelling {
    const char* name;
    const char* held;  // the class as the line read when it was saved
    const char* now;   // and as it reads now
  };
  const Spelling spellings[] = {
      {"other case", "DCS-1", "dcs-1"},
      {"trailing blanks", "DCS-2", "DCS-2  "},
      {"held with trailing blanks", "DCS-3 ", "dcs-3"},
  };
  const QString item = QStringLiteral("PT003");
  int round = 0;
  for (const Spelling& s : spellings) {
    SCOPED_TRACE(s.name);
    const QString code = QStringLiteral("SPELL-%1").arg(++round);
    const QString held = QLatin1String(s.held);
    const QString line = classLine(c_, code, held, item, 3);
    double need = 0;
    {
      SpellingClerk first(code);
      need = first.lacking();
      ASSERT_EQ(need, 3);
      ASSERT_TRUE(first.autoFill());
      ASSERT_EQ(first.allocated(), need) << "the stock suffices";
      QString message;
      ASSERT_TRUE(first.source.ReservSave(true, message)) << message.toStdString();
    }
    ASSERT_EQ(classHolds(c_, held, item), need);

    c_.Execute(QStringLiteral("update SO_SODetails set cdemandcode = ") + values::sqlLiteral(QLatin1String(s.now)) +
               QStringLiteral(" where iSOsID = ") + line);
    SpellingClerk second(code);
    EXPECT_EQ(second.lacking(), 0) << "the run finds what the class holds";
    EXPECT_FALSE(second.autoFill()) << "nothing is lacking";
    EXPECT_EQ(second.allocated(), 0);
    // Should the save still have something to write, it asks before
    // holding more than the need, and the clerk says no.
    if (script_.unusedAnswers().isEmpty())
      script_.answerMsgBox(
          ui::No, hostapi::textService().GetResString(QStringLiteral("Vela.ST.V870.00482"), QStringLiteral("zh-cn")));
    QString message;
    second.source.ReservSave(true, message);
    EXPECT_EQ(classHolds(c_, held, item), need) << message.toStdString();
    EXPECT_EQ(classHolds(c_, QLatin1String(s.now), item), need);
  }
}

}  // namespace
}  // namespace earmarklot
