// Data rights as condition texts: a restricted and an unrestricted user.

#include "fixture.h"

#include "host/services/account/account_admin.h"
#include "host/services/account/qs_login.h"
#include "platform/db/recordset.h"

namespace accounttest {
namespace {

// Checks the data-right texts that a login gives for putting inside a SQL in-list. Set-up puts
// four kinds under control, gives "clerk" a few grants and "boss" none, and adds three warehouses;
// every test then logs in afresh. The expected text takes one of three forms: empty for no
// restriction, a list of quoted codes or bare ids, or a value that matches nothing when a
// controlled kind has no grant. Later tests switch kinds off for one login, narrow warehouses by
// factory and refuse bad grants.
class RightsTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    using namespace host::admin;
    addUser(QStringLiteral("clerk"), QStringLiteral("Clerk"));
    addUser(QStringLiteral("boss"), QStringLiteral("Boss"), QString(), true);
    // Kinds outside this list, such as vendor and rd_style, stay uncontrolled and give even the
    // clerk an empty text.
    for (const char* kind : {"warehouse", "inventory", "department", "saletype"})
      setDataRightControl(conn(), QString::fromUtf8(kind), true);
    const QString clerk = QStringLiteral("clerk");
    // Granted out of code order, with 01 given for both W and R, so the expected '01','03','05'
    // also proves the list sorted and free of duplicates.
    grantDataRight(conn(), clerk, QStringLiteral("warehouse"), QStringLiteral("03"), QStringLiteral("W"));
    grantDataRight(conn(), clerk, QStringLiteral("warehouse"), QStringLiteral("01"), QStringLiteral("W"));
    grantDataRight(conn(), clerk, QStringLiteral("warehouse"), QStringLiteral("05"), QStringLiteral("R"));
    grantDataRight(conn(), clerk, QStringLiteral("warehouse"), QStringLiteral("01"), QStringLiteral("R"));
    // As text "12" sorts before "7"; the expected 7,12 therefore shows that ids are ordered as
    // numbers.
    grantDataRight(conn(), clerk, QStringLiteral("inventory"), QStringLiteral("12"), QStringLiteral("R"));
    grantDataRight(conn(), clerk, QStringLiteral("inventory"), QStringLiteral("7"), QStringLiteral("R"));
    // The quote inside the code must come out doubled, as 'O''K', or it would end the SQL literal
    // early.
    grantDataRight(conn(), clerk, QStringLiteral("saletype"), QStringLiteral("O'K"), QStringLiteral("W"));
    // Factory F1 has warehouses 01 and 05 and F2 has 03, which splits the clerk's writable pair 01
    // and 03 across two factories.
    conn().Execute(
        QStringLiteral("insert into Warehouse (cWhCode, cWhName, cfactorycode) values ('01', N'Raw', 'F1');"
                       "insert into Warehouse (cWhCode, cWhName, cfactorycode) values ('03', N'Parts', 'F2');"
                       "insert into Warehouse (cWhCode, cWhName, cfactorycode) values ('05', N'Finished', 'F1');"));
  }
};

// Kind and access letter are tried in different letter cases, since both are matched without
// regard to case.
TEST_F(RightsTest, ConditionTextsOfARestrictedAndAnUnrestrictedUser) {
  struct Case {
    const char* user;
    const char* kind;
    const char* readWrite;
    const char* expected;
  };
  const Case cases[] = {
      {"clerk", "warehouse", "W", "'01','03'"},
      {"clerk", "warehouse", "R", "'01','03','05'"},  // writing includes reading
      {"clerk", "Warehouse", "r", "'01','03','05'"},
      {"clerk", "inventory", "R", "7,12"},  // item ids, in number order
      {"clerk", "Inventory", "W", "NULL"},  // controlled, nothing granted: matches no id
      {"clerk", "department", "W", "''"},   // controlled, nothing granted: matches no code
      {"clerk", "saletype", "R", "'O''K'"},
      {"clerk", "vendor", "W", ""},  // not controlled
      {"clerk", "rd_style", "R", ""},
      {"clerk", "factory", "W", ""},  // no such kind in the account
      {"boss", "warehouse", "W", ""},
      {"boss", "inventory", "R", ""},
      {"boss", "department", "W", ""},
  };
  auto clerk = logIn(QStringLiteral("clerk"));
  auto boss = logIn(QStringLiteral("boss"));
  ASSERT_NE(clerk, nullptr);
  ASSERT_NE(boss, nullptr);
  for (const Case& c : cases) {
    // Wrapped in QLatin1String so that the characters are compared; comparing the bare char
    // pointers would compare addresses.
    auto& login = QLatin1String(c.user) == QLatin1String("clerk") ? clerk : boss;
    EXPECT_EQ(login->GetAuthString(QString::fromUtf8(c.kind), QString(), QString::fromUtf8(c.readWrite)),
              QString::fromUtf8(c.expected))
        << c.user << " " << c.kind << " " << c.readWrite;
  }
}

TEST_F(RightsTest, TheConditionTextsWorkInsideAnInList) {
  auto clerk = logIn(QStringLiteral("clerk"));
  ASSERT_NE(clerk, nullptr);
  db::Recordset rs;
  rs.Open(QStringLiteral("select count(*) from Warehouse where cWhCode in (") +
              clerk->GetAuthString(QStringLiteral("warehouse"), QString(), QStringLiteral("W")) + QLatin1Char(')'),
          conn());
  // The clerk may write 01 and 03, so two of the three warehouses match.
  EXPECT_EQ(rs.Fields(0).Value().toInt(), 2);
  db::Recordset none;
  // A kind with nothing granted gives '', which keeps the statement valid and matches no
  // warehouse. An empty text would leave "in ()", a syntax error, so a caller has to leave the
  // condition out when the text is empty.
  none.Open(QStringLiteral("select count(*) from Warehouse where cWhCode in (") +
                clerk->GetAuthString(QStringLiteral("department"), QString(), QStringLiteral("W")) + QLatin1Char(')'),
            conn());
  EXPECT_EQ(none.Fields(0).Value().toInt(), 0);
}

TEST_F(RightsTest, SwitchingAKindOffForOneLogin) {
  auto clerk = logIn(QStringLiteral("clerk"));
  ASSERT_NE(clerk, nullptr);
  EXPECT_TRUE(clerk->AuthString().contains(QStringLiteral("warehouse=True")));
  EXPECT_TRUE(clerk->AuthString().contains(QStringLiteral("vendor=False")));
  // Spaces around the equals sign and capitals in the names are accepted. Department is not named
  // here, so it stays controlled and still gives ''.
  clerk->setAuthString(QStringLiteral("Customer=False,Inventory=False,Warehouse = False"));
  EXPECT_EQ(clerk->GetAuthString(QStringLiteral("warehouse"), QString(), QStringLiteral("W")), QString());
  EXPECT_EQ(clerk->GetAuthString(QStringLiteral("inventory"), QString(), QStringLiteral("R")), QString());
  EXPECT_EQ(clerk->GetAuthString(QStringLiteral("department"), QString(), QStringLiteral("W")), QStringLiteral("''"));
  // The change reads back in the lower-case, unspaced form, whatever form it was set in.
  EXPECT_TRUE(clerk->AuthString().contains(QStringLiteral("warehouse=False")));
  // another login of the same user is not affected
  auto other = logIn(QStringLiteral("clerk"));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetAuthString(QStringLiteral("warehouse"), QString(), QStringLiteral("W")),
            QStringLiteral("'01','03'"));
}

// Runs each case through both objects: QsLogin is loaded from a login and must then answer as that
// login does.
TEST_F(RightsTest, TheServerSideWrapperGivesTheSameRightsAndWarehousesByFactory) {
  struct Case {
    const char* user;
    const char* factory;
    const char* readWrite;
    const char* expected;
  };
  // A factory narrows the rights: for F1 the clerk's readable 01, 03 and 05 become 01 and 05. F9
  // has no warehouse, so the result is '' and not an empty text. The boss is unrestricted, yet
  // naming F1 still gives a list, because the factory is itself a condition.
  const Case cases[] = {
      {"clerk", "", "W", "'01','03'"}, {"clerk", "F1", "W", "'01'"}, {"clerk", "F1", "R", "'01','05'"},
      {"clerk", "F9", "W", "''"},      {"boss", "", "W", ""},        {"boss", "F1", "W", "'01','05'"},
  };
  for (const Case& c : cases) {
    auto login = logIn(QString::fromUtf8(c.user));
    ASSERT_NE(login, nullptr);
    host::QsLogin qs;
    ASSERT_TRUE(qs.Load(login)) << qs.lastError().toStdString();
    EXPECT_EQ(qs.GetWHAuthWithFactory(QString::fromUtf8(c.factory), QString::fromUtf8(c.readWrite)),
              QString::fromUtf8(c.expected))
        << c.user << " " << c.factory << " " << c.readWrite;
    EXPECT_EQ(qs.GetAuthString(QStringLiteral("inventory"), QString(), QStringLiteral("R")),
              login->GetAuthString(QStringLiteral("inventory"), QString(), QStringLiteral("R")));
    EXPECT_EQ(qs.GetAuthStringEX(QStringLiteral("warehouse"), QString(), QStringLiteral("W")),
              login->GetAuthString(QStringLiteral("warehouse"), QString(), QStringLiteral("W")));
  }
}

// Inventory rights hold record ids, so A01 is refused. In the second call kind and code are good
// and only the letter X is wrong; the third names an unknown kind.
TEST_F(RightsTest, ARecordIdRightMustBeANumber) {
  EXPECT_THROW(host::admin::grantDataRight(conn(), QStringLiteral("clerk"), QStringLiteral("inventory"),
                                           QStringLiteral("A01"), QStringLiteral("R")),
               std::runtime_error);
  EXPECT_THROW(host::admin::grantDataRight(conn(), QStringLiteral("clerk"), QStringLiteral("warehouse"),
                                           QStringLiteral("01"), QStringLiteral("X")),
               std::runtime_error);
  EXPECT_THROW(host::admin::setDataRightControl(conn(), QStringLiteral("planet"), true), std::runtime_error);
}

}  // namespace
}  // namespace accounttest
