// The demand keys of exploded component lines: each line is keyed by its
// own tracking style (type, id, order code and line) at every level, so an
// untracked component meets its part's untracked supply and stock in the
// result while a tracked one keeps its order line's.

#include "kit_fixture.h"

#include "host/db/account/account_object.h"
#include "host/db/kitting/kitting_procedures.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/session.h"
#include "support/fake_system.h"

namespace kittest {
namespace {

class ComponentKeys : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    for (const char* sql :
         {"update Inventory set bComsume = 1, cComUnitCode = (select min(cComUnitCode) from ComputationUnit) where "
          "cInvCode like 'KW34%'",
          // B is a special-order item: its supply and stock follow the order line.
          "update Inventory set bspecialorder = 1 where cInvCode = 'KW34B'",
          "delete from Po_Podetails where POID between 934151 and 934159",
          "delete from Po_Pomain where POID between 934151 and 934159",
          "delete from SO_SODetails where cInvCode like 'KW34%'", "delete from SO_SOMain where ID = 934151",
          "delete from CurrentStock where ItemId in (934013, 934015) and isotype = 1 and isodid <> '2002'",
          "delete from CurrentStock where ItemId = 934015",
          "insert into SO_SOMain (ID, cSOCode, dDate, cVerifier) values (934151, 'SO1', '2026-05-01', null)",
          "insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity) values (934151, 'SO1', 1, 'KW34P1', "
          "10)"}) {
      exec(QString::fromUtf8(sql));
    }
    line_ = first(QStringLiteral("select iSOsID from SO_SODetails where cSOCode = 'SO1'"));
    order_ = QStringLiteral("SO") + line_;
    exec(QStringLiteral("update SO_SODetails set cSOCode = ? where iSOsID = ?"), {order_, line_});
    session().g_SysLogin = std::make_shared<testsupport::FakeSystem>(conn_);
    session().g_Account = host::Account::load(conn_);
    addDemand(1, kP1, QStringLiteral("KW34P1"), 10, line_.toInt(), 1, line_);
  }

  // The demand builder's stock pools, then the explosion to the lowest level.
  void explode() {
    host::kitting::CalParentCall call;
    call.poolTable = session().StockPoolTable();
    call.useTable = session().StockUseTable();
    call.demandTable = session().ProductDemandTable();
    call.kind = 1;
    call.date = QStringLiteral("2026-06-01");
    host::kitting::proc_cal_Parent(conn_, call);
    QString error;
    ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, -1)) << error.toStdString();
  }

  // The distinct keys of a component's lines: type|id|order code|line.
  QString keysOf(int partId) {
    return rows(QStringLiteral("select distinct isnull(sotype,0), isnull(sodid,''), isnull(socode,''), "
                               "isnull(soseq,0) from %1 where CompoPartId = %2")
                    .arg(session().ComponentTable())
                    .arg(partId));
  }

  QString line_;
  QString order_;
};

struct KeyCase {
  int style;
  const char* keys;  // with L the order line id and O its order code
};

class ComponentKeysByStyle : public ComponentKeys, public ::testing::WithParamInterface<KeyCase> {};

// Every item of the BOM with one style: A hangs under the product, B under
// the semi-finished S1, so B's keys come through the level table.
TEST_P(ComponentKeysByStyle, EachLevelKeysItsLinesByTheirOwnTracking) {
  exec(QStringLiteral("update Inventory_sub set iRequireTrackStyle = ? where cInvSubCode like 'KW34%'"),
       {GetParam().style});
  explode();
  const QString expected =
      QString::fromLatin1(GetParam().keys).replace(QLatin1Char('L'), line_).replace(QLatin1Char('O'), order_);
  EXPECT_EQ(keysOf(kA), expected);
  EXPECT_EQ(keysOf(kB), expected);
}

INSTANTIATE_TEST_SUITE_P(Kitting, ComponentKeysByStyle,
                         ::testing::Values(KeyCase{0, "0|||0"}, KeyCase{1, "5|O|O|0"}, KeyCase{2, "1|L|O|1"},
                                           KeyCase{3, "4|DC1|DC1|0"}),
                         [](const auto& info) { return "style" + std::to_string(info.param.style); });

// C follows no demand and has 8 on hand and 6 on order, neither tracked;
// B is tracked to the order line, with 4 on hand and 7 on order for it.
TEST_F(ComponentKeys, UntrackedAndTrackedLinesMeetTheirOwnSupplyAndStock) {
  exec(QStringLiteral("update Inventory_sub set iRequireTrackStyle = 0 where cInvSubCode = 'KW34C'"));
  exec(
      QStringLiteral("insert into Po_Pomain (POID, cPOID, dPODate, cBusType, cVerifier) values (934151, 'KW34PK', "
                     "'2026-05-01', N'普通采购', 'v')"));
  exec(QStringLiteral("insert into Po_Podetails (ID, POID, cInvCode, iQuantity, sotype, sodid) values (934151, 934151, "
                      "'KW34B', 7, 1, ?), (934152, 934151, 'KW34C', 6, 0, null)"),
       {line_});
  exec(QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, isotype, isodid, iQuantity, fStopQuantity) "
                      "values (934013, 'KW1', 'KW34B', 1, ?, 4, 0), (934015, 'KW1', 'KW34C', 0, '', 8, 0)"),
       {line_});
  explode();
  QString error, lp;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).ViZiruQueryLoad(QString(), QString(), QStringLiteral("1=1"), lp,
                                                             QStringLiteral("2026-06-01"), error, true,
                                                             session().sPartIdList))
      << error.toStdString();
  // C: 10 S2 need 20 C; the 8 free on hand are given to it, 12 remain (net).
  //   Free 8 of 20 needed, all usable; available 8 on hand + 6 on order = 14,
  //   2 after the net demand; on hand less the net demand -4.
  // B: 10 S1 need 30 B; the line's 4 are given to it, 26 net. Free 50 covers
  //   the 30 needed: usable 30 - 4 reserved; available 4 + 7 = 11, -15 after
  //   the net demand.
  EXPECT_EQ(rows(QStringLiteral("select cInvCode, isotype, csocode, isnull(rowno,0), XQL, JXQL, YLKC, ZYKC, ZYKCZYL, "
                                "DDZT, RKHJ, KYL, SJKYL from %1 where compopartId in (%2, %3) order by compopartId")
                     .arg(kitwatch::ResultTable(session()))
                     .arg(kB)
                     .arg(kC)),
            QStringLiteral("KW34B|1|%1|1|30.00|26.00|4.00|50.00|26.00|7.00|7.00|11.00|-15.00\n"
                           "KW34C|0||0|20.00|12.00||8.00|8.00|6.00|6.00|14.00|2.00")
                .arg(order_));
  EXPECT_EQ(
      rows(QStringLiteral("select XCKYL from %1 where compopartId = %2").arg(kitwatch::ResultTable(session())).arg(kC)),
      QStringLiteral("-4.00"));
}

}  // namespace
}  // namespace kittest
