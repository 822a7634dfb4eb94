// The portal's list of material-out vouchers: its two queries on the demo
// account with vouchers inserted directly, and the window opened from the
// portal's menu.

#include "support.h"

#include "host/account/sql_util.h"
#include "host/portal/portal_functions.h"
#include "host/portal/portal_window.h"
#include "host/portal/voucher_list.h"
#include "host/portal/voucher_list_window.h"
#include "host/services/host_helper_service.h"
#include "hostapi/portal.h"
#include "platform/com/object.h"
#include "platform/error.h"
#include "support/clerk_language.h"

#include <QDate>
#include <QTabWidget>
#include <QTableWidget>

namespace {

using host::VoucherListColumn;

// Inserts a material-out voucher with its lines; returns its id.
int addVoucher(db::Connection& c, const QString& code, const QDate& date, const QString& warehouse, const QString& department,
               const QVariant& handler, const QString& order) {
  host::sql::exec(c,
                  QStringLiteral("insert into rdrecord11 (cCode, dDate, cWhCode, cDepCode, cMaker, cHandler, dVeriDate, cMPoCode) "
                                 "values (@code, @date, @wh, @dep, N'demo', @handler, @veri, @order)"),
                  {{QStringLiteral("@code"), code},
                   {QStringLiteral("@date"), date},
                   {QStringLiteral("@wh"), warehouse},
                   {QStringLiteral("@dep"), department},
                   {QStringLiteral("@handler"), handler},
                   {QStringLiteral("@veri"), handler.isNull() ? QVariant() : QVariant(date.addDays(1))},
                   {QStringLiteral("@order"), order}});
  return host::sql::scalar(c, QStringLiteral("select max(ID) from rdrecord11")).toInt();
}

void addLine(db::Connection& c, int id, int row, const QString& item, double quantity, const QVariant& pieces, double cost,
             const QVariant& moCode, const QVariant& batch = {}) {
  host::sql::exec(c,
                  QStringLiteral("insert into rdrecords11 (ID, iRowNo, cInvCode, cBatch, iQuantity, iNum, iUnitCost, iPrice, cmocode) "
                                 "values (@id, @row, @item, @batch, @qty, @num, @cost, @amount, @mo)"),
                  {{QStringLiteral("@id"), id},
                   {QStringLiteral("@row"), row},
                   {QStringLiteral("@item"), item},
                   {QStringLiteral("@batch"), batch},
                   {QStringLiteral("@qty"), quantity},
                   {QStringLiteral("@num"), pieces},
                   {QStringLiteral("@cost"), cost},
                   {QStringLiteral("@amount"), quantity * cost},
                   {QStringLiteral("@mo"), moCode}});
}

// The texts of a table's column `field`, row by row.
QStringList columnTexts(const host::VoucherListTable& t, const QString& field) {
  QStringList out;
  size_t at = 0;
  while (at < t.columns.size() && t.columns[at].field != field) ++at;
  if (at == t.columns.size()) return {QStringLiteral("no column ") + field};
  for (const auto& row : t.rows) out << host::cellText(t.columns[at], row[at]);
  return out;
}

class VoucherListQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    account_.Open(portaltest::demoConnectionText());
    account_.BeginTrans();
  }
  void TearDown() override {
    if (account_.InTransaction()) account_.RollbackTrans();
    account_.Close();
  }
  db::Connection account_;
};

TEST_F(VoucherListQueries, VouchersNewestFirstWithNamesAndTheirLinesInRowOrder) {
  // The demo's own vouchers aside, the list holds exactly the vouchers below.
  host::sql::exec(account_, QStringLiteral("delete from rdrecords11"));
  host::sql::exec(account_, QStringLiteral("delete from rdrecord11"));
  ASSERT_TRUE(host::materialOutVouchers(account_).rows.empty());
  const int old = addVoucher(account_, QStringLiteral("CK'0001"), QDate(2024, 6, 1), QStringLiteral("01"),
                             QStringLiteral("0201"), QStringLiteral("demo"), QStringLiteral("MO2024000001"));
  const int late = addVoucher(account_, QStringLiteral("CK0002"), QDate(2024, 6, 3), QStringLiteral("02"),
                              QStringLiteral("NO-DEP"), QVariant(), QStringLiteral("OM2024000001"));
  const int sameDay = addVoucher(account_, QStringLiteral("CK0003"), QDate(2024, 6, 3), QStringLiteral("NO-WH"),
                                 QStringLiteral("0201"), QVariant(), QString());
  addLine(account_, old, 2, QStringLiteral("PT004"), 10, QVariant(), 6.62, QStringLiteral("MO2024000009"));
  addLine(account_, old, 1, QStringLiteral("RM001"), 2.5, 1.0, 13.123456, QVariant(), QStringLiteral("B240501-001"));
  addLine(account_, late, 1, QStringLiteral("PT019"), 1, QVariant(), 1, QVariant());

  const host::VoucherListTable vouchers = host::materialOutVouchers(account_);
  EXPECT_EQ(vouchers.ids, (std::vector<int>{sameDay, late, old}));
  EXPECT_EQ(columnTexts(vouchers, QStringLiteral("cCode")),
            (QStringList{QStringLiteral("CK0003"), QStringLiteral("CK0002"), QStringLiteral("CK'0001")}));
  EXPECT_EQ(columnTexts(vouchers, QStringLiteral("dDate")),
            (QStringList{QStringLiteral("2024-06-03"), QStringLiteral("2024-06-03"), QStringLiteral("2024-06-01")}));
  const QString mainStore = host::sql::scalar(account_, QStringLiteral("select cWhName from Warehouse where cWhCode = N'01'")).toString();
  const QString partsStore = host::sql::scalar(account_, QStringLiteral("select cWhName from Warehouse where cWhCode = N'02'")).toString();
  const QString assembly = host::sql::scalar(account_, QStringLiteral("select cDepName from Department where cDepCode = N'0201'")).toString();
  ASSERT_FALSE(mainStore.isEmpty());
  EXPECT_EQ(columnTexts(vouchers, QStringLiteral("cWhName")), (QStringList{QStringLiteral("NO-WH"), partsStore, mainStore}));
  EXPECT_EQ(columnTexts(vouchers, QStringLiteral("cDepName")), (QStringList{assembly, QStringLiteral("NO-DEP"), assembly}));
  EXPECT_EQ(columnTexts(vouchers, QStringLiteral("cHandler")), (QStringList{QString(), QString(), QStringLiteral("demo")}));
  EXPECT_EQ(columnTexts(vouchers, QStringLiteral("dVeriDate")), (QStringList{QString(), QString(), QStringLiteral("2024-06-02")}));
  EXPECT_EQ(columnTexts(vouchers, QStringLiteral("cMaker")), QStringList(3, QStringLiteral("demo")));

  const host::VoucherListTable lines = host::materialOutLines(account_, old);
  EXPECT_EQ(columnTexts(lines, QStringLiteral("iRowNo")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("cInvCode")), (QStringList{QStringLiteral("RM001"), QStringLiteral("PT004")}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("cInvName")), (QStringList{QStringLiteral("漆包线"), QStringLiteral("16寸前网罩")}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("cBatch")), (QStringList{QStringLiteral("B240501-001"), QString()}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("iQuantity")), (QStringList{QStringLiteral("2.50"), QStringLiteral("10.00")}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("iNum")), (QStringList{QStringLiteral("1.00"), QString()}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("iUnitCost")), (QStringList{QStringLiteral("13.123456"), QStringLiteral("6.62")}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("iPrice")), (QStringList{QStringLiteral("32.81"), QStringLiteral("66.20")}));
  // The line's production order, else the voucher's order.
  EXPECT_EQ(columnTexts(lines, QStringLiteral("cMoCode")),
            (QStringList{QStringLiteral("MO2024000001"), QStringLiteral("MO2024000009")}));
  EXPECT_EQ(columnTexts(host::materialOutLines(account_, late), QStringLiteral("cMoCode")),
            QStringList{QStringLiteral("OM2024000001")});
  EXPECT_TRUE(host::materialOutLines(account_, sameDay).rows.empty());
  EXPECT_TRUE(host::materialOutLines(account_, 999999).rows.empty());
}

TEST(VoucherListCells, ValuesShowByTheirColumnsKind) {
  const VoucherListColumn text{QStringLiteral("cCode"), QString(), VoucherListColumn::Text};
  const VoucherListColumn date{QStringLiteral("dDate"), QString(), VoucherListColumn::Date};
  const VoucherListColumn amount{QStringLiteral("iPrice"), QString(), VoucherListColumn::Amount};
  const VoucherListColumn cost{QStringLiteral("iUnitCost"), QString(), VoucherListColumn::UnitCost};
  const struct {
    const VoucherListColumn* column;
    QVariant value;
    const char* expected;
  } cases[] = {
      {&text, QStringLiteral("CK'1"), "CK'1"},
      {&text, QVariant(), ""},
      {&date, QStringLiteral("2024-06-03 00:00:00"), "2024-06-03"},
      {&date, QDate(2024, 6, 3), "2024-06-03"},
      {&date, QVariant(), ""},
      {&amount, 1234.5, "1,234.50"},
      {&amount, -2.005, "-2.01"},
      {&amount, QVariant(), ""},
      {&cost, 6.5, "6.50"},
      {&cost, 7.6666666666, "7.666667"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host::cellText(*c.column, c.value), QString::fromUtf8(c.expected)) << c.value.toString().toStdString();
}

class VoucherListWindow : public ::testing::Test {
 protected:
  // The list's entry class for these tests only: the portal's other tests
  // start with no entry class registered.
  void SetUp() override { host::registerVoucherListClass(); }
  void TearDown() override {
    db::Connection c;
    c.Open(portaltest::demoConnectionText());
    host::sql::exec(c, QStringLiteral("delete from rdrecords11 where ID in (select ID from rdrecord11 where cCode like N'WIN%')"));
    host::sql::exec(c, QStringLiteral("delete from rdrecord11 where cCode like N'WIN%'"));
    c.Close();
  }
  com::ScopedClass entryClass_{QString::fromLatin1(host::kVoucherListClassName)};
};

// Called before its login, the entry refuses with the error the portal
// shows, in the clerk's language.
TEST_F(VoucherListWindow, ACallBeforeTheLoginIsRefusedInTheClerksLanguage) {
  struct Case {
    const char* language;
    const char16_t* message;
  };
  const Case cases[] = {{"zh-cn", u"单据列表尚未登录。"}, {"en-us", u"The voucher list is not logged in."}};
  testsupport::ClerkLanguage language;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    language.set(c.language);
    auto entry = com::create<hostapi::ILoginable>(QString::fromLatin1(host::kVoucherListClassName));
    QString refusal;
    try {
      entry->CallFunction(QStringLiteral("ST021101"), QStringLiteral("Vouchers"), QString(), QString());
    } catch (const platform::Error& error) {
      refusal = error.message();
    } catch (const std::exception& error) {
      refusal = QStringLiteral("not a platform::Error: ") + QString::fromUtf8(error.what());
    }
    EXPECT_EQ(refusal, QString::fromUtf16(c.message));
  }
}

TEST_F(VoucherListWindow, OpensFromTheMenuAndReadsAgainWhenShown) {
  db::Connection c;
  c.Open(portaltest::demoConnectionText());
  // The demo's own vouchers aside.
  host::sql::exec(c, QStringLiteral("delete from rdrecords11"));
  host::sql::exec(c, QStringLiteral("delete from rdrecord11"));
  const int first = addVoucher(c, QStringLiteral("WIN0001"), QDate(2024, 6, 2), QStringLiteral("01"), QStringLiteral("0201"),
                               QVariant(), QString());
  addLine(c, first, 1, QStringLiteral("PT004"), 3, QVariant(), 6.62, QStringLiteral("MO1"));
  addLine(c, first, 2, QStringLiteral("PT005"), 4, QVariant(), 6.62, QStringLiteral("MO1"));

  auto login = portaltest::logIn();
  ASSERT_NE(login, nullptr);
  host::PortalWindow portal(login);
  portal.show();
  ASSERT_TRUE(portal.runFunction(QStringLiteral("ST021101")));
  ASSERT_EQ(portal.workArea()->count(), 1);
  auto* list = qobject_cast<host::MaterialOutVoucherList*>(portal.workArea()->widget(0));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->vouchers()->rowCount(), 1);
  EXPECT_EQ(list->vouchers()->item(0, 0)->text(), QStringLiteral("WIN0001"));
  EXPECT_EQ(list->vouchers()->horizontalHeaderItem(0)->text(), portaltest::text(QStringLiteral("Wareside.Host.Vouchers.Code")));
  EXPECT_EQ(list->lines()->rowCount(), 2) << "the first voucher's lines";
  EXPECT_EQ(list->vouchers()->editTriggers(), QAbstractItemView::NoEditTriggers);

  // A newer voucher comes first once the window is shown again; the chosen
  // voucher stays chosen.
  const int second = addVoucher(c, QStringLiteral("WIN0002"), QDate(2024, 6, 3), QStringLiteral("02"), QStringLiteral("0201"),
                                QVariant(), QString());
  addLine(c, second, 1, QStringLiteral("PT019"), 1, QVariant(), 1, QVariant());
  c.Close();
  list->hide();
  list->show();
  ASSERT_EQ(list->vouchers()->rowCount(), 2);
  EXPECT_EQ(list->vouchers()->item(0, 0)->text(), QStringLiteral("WIN0002"));
  EXPECT_EQ(list->vouchers()->currentRow(), 1);
  EXPECT_EQ(list->lines()->rowCount(), 2);
  list->vouchers()->selectRow(0);
  EXPECT_EQ(list->lines()->rowCount(), 1);
  EXPECT_EQ(list->lines()->item(0, 1)->text(), QStringLiteral("PT019"));
  EXPECT_TRUE(portal.endSession());
}

}  // namespace
