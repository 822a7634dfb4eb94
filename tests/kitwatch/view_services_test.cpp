// The view's services on the account: the line id of a demand line by its
// type, the default tax rate, a chosen BOM version written into the demand,
// and the BOM record's id list.

#include "kit_fixture.h"

#include "kitwatch/cls_bom_object.h"
#include "kitwatch/session.h"
#include "kitwatch/view/view_services.h"

namespace kittest {
namespace {

// Checks the view's service functions directly, with no view opened. Each fixture test writes the
// rows it needs through the account connection, calls the service on that same connection, and
// compares the returned value or the changed rows. Rows under the test's own keys are deleted
// first where a leftover could alter the answer. The BOM record test needs no account and so runs
// without the fixture.
class KitViewServices : public KitFixture {};

TEST_F(KitViewServices, LineIdOfADemandLineByType) {
  exec(QStringLiteral("delete from SO_SODetails where cSOCode like 'SOQ%'"));
  exec(QStringLiteral("delete from SO_SOMain where ID = 934301"));
  // The doubled quote is SQL escaping: the stored code is SOQ'1, which the cases below pass with a
  // single quote.
  exec(QStringLiteral("insert into SO_SOMain (ID, cSOCode, dDate) values (934301, 'SOQ''1', '2026-05-01')"));
  exec(
      QStringLiteral("insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity) values "
                     "(934301, 'SOQ''1', 2, 'KW34P1', 5)"));
  // The insert gives no iSOsID, so the expected id is read back instead of being fixed in the
  // test.
  const QString line = first(QStringLiteral("select iSOsID from SO_SODetails where cSOCode = 'SOQ''1'"));
  db::Connection& c = *session().g_Conn;
  // Type 1 looks the line up by code and row, types 4, 5 and 6 hand the code back, and types 0 and
  // 9 give an empty id.
  struct Case {
    int type;
    const char* code;
    int row;
    QString expected;
  } const cases[] = {
      {1, "SOQ'1", 2, line},       // a quote in the code is taken as it stands
      {1, "SOQ'1", 3, QString()},  // no such line
      {0, "SOQ'1", 2, QString()},
      {4, "MO'7", 1, QStringLiteral("MO'7")},
      {5, "X", 1, QStringLiteral("X")},
      {6, "Y", 1, QStringLiteral("Y")},
      {9, "Y", 1, QString()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    EXPECT_EQ(kitwatch::GetSodid(c, k.type, QString::fromUtf8(k.code), k.row), k.expected);
  }
}

TEST_F(KitViewServices, DefaultTaxRate) {
  db::Connection& c = *session().g_Conn;
  exec(QStringLiteral("delete from AccInformation where cName = 'iDefaultZHBVRate' and cSysID = 'PU'"));
  EXPECT_EQ(kitwatch::GetDefaultTaxRate(c), 17);
  // A row whose value is null must give the same 17 as no row at all.
  exec(QStringLiteral(
      "insert into AccInformation (cSysID, cID, cName, cCaption, cValue, cDefault) values ('PU', 934301, "
      "'iDefaultZHBVRate', 'rate', null, null)"));
  EXPECT_EQ(kitwatch::GetDefaultTaxRate(c), 17);
  exec(QStringLiteral("update AccInformation set cValue = '13' where cName = 'iDefaultZHBVRate' and cSysID = 'PU'"));
  EXPECT_EQ(kitwatch::GetDefaultTaxRate(c), 13);
  // Text that is no number must throw, not fall back to 17.
  exec(QStringLiteral("update AccInformation set cValue = 'x' where cName = 'iDefaultZHBVRate' and cSysID = 'PU'"));
  EXPECT_THROW(kitwatch::GetDefaultTaxRate(c), std::runtime_error);
}

TEST_F(KitViewServices, AChosenBomVersionReachesTheDemandOfItsOrderOnly) {
  addDemand(1, kP1, QStringLiteral("KW34P1"), 10, 1, 1, QStringLiteral("1"));
  addDemand(2, kP1, QStringLiteral("KW34P1"), 10, 2, 1, QStringLiteral("2"));
  // Both demands share the same part, so only the order code tells them apart.
  exec(QStringLiteral("update %1 set cSoCode = case isodid when 1 then 'A''1' else 'B' end")
           .arg(session().ProductDemandTable()));
  kitwatch::applyChosenBomVersion(*session().g_Conn, session().ProductDemandTable(), QStringLiteral("1"),
                                  QStringLiteral("KW34P1"), QStringLiteral("A'1"));
  // isnull turns an unset bomid into 0, so B|0 shows the other order was left alone.
  EXPECT_EQ(rows(QStringLiteral("select cSoCode, isnull(bomid, 0) from %1 order by isodid")
                     .arg(session().ProductDemandTable())),
            QStringLiteral("A'1|%1\nB|0").arg(kBomP1Old));
  EXPECT_THROW(kitwatch::applyChosenBomVersion(*session().g_Conn, QStringLiteral("T; drop"), QStringLiteral("1"),
                                               QStringLiteral("KW34P1"), QStringLiteral("B")),
               std::invalid_argument);
}

TEST(KitBomObject, BomidGivesTheLastIdGiven) {
  kitwatch::clsBomObject o;
  EXPECT_EQ(o.bomid(), QString());
  o.setBomid(QStringLiteral("A"));
  EXPECT_EQ(o.bomid(), QStringLiteral("A"));
  o.setBomid(QStringLiteral("B"));
  EXPECT_EQ(o.bomid(), QStringLiteral("B"));
  // bomid keeps only the latest id, while the list keeps both, quoted and in the order given.
  EXPECT_EQ(o.bomidList(), QStringLiteral("'A','B'"));
}

}  // namespace
}  // namespace kittest
