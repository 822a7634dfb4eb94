// Two sales-reservation entries in one process, as two portals would hold
// them: each opened by another clerk on another login date, one on sales
// orders and one on export orders. Each keeps its own login, order kind,
// data source and workbench side by side, and one closing leaves the other
// as it was; an entry made after them starts with nothing of theirs.

#include "earmarklot/cls_stock_reserv_batch.h"
#include "earmarklot/session.h"
#include "earmarklot/source/reservation_data_source.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"

#include "support.h"
#include "support/print_qstring.h"
#include "workbench_support.h"

#include "host/services/account/login.h"
#include "hostapi/login.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

namespace earmarklottest {
namespace {

using earmarklot::clsStockReservBatch;
using earmarklot::Session;
using earmarklot::StockReservForm;

struct Clerk {
  const char* user;
  const char* password;
  const char* date;
  const char16_t* kind;
  const char* sourceKind;
};

constexpr Clerk kSales{"demo", "", "2024-06-03", u"销售", "SO"};
constexpr Clerk kExport{"clerk", "clerk", "2024-06-04", u"出口", "EX"};

class EarmarklotTwoEntries : public ::testing::Test {
 protected:
  void SetUp() override { script_.setAcknowledgeOkOnly(true); }
  void TearDown() override {
    for (clsStockReservBatch* entry : {&first_, &second_, &third_}) entry->CloseWin();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  }

  // The clerk's login on his date, the entry opened with the filter given
  // (no dialog) on every order of his kind.
  void open(clsStockReservBatch& entry, const Clerk& clerk) {
    QString error;
    auto login = host::ClientLogin::logIn(demoConnectionText(), QString::fromLatin1(clerk.user),
                                          QString::fromLatin1(clerk.password), QString::fromLatin1(clerk.date),
                                          QStringLiteral("zh-cn"), &error);
    ASSERT_NE(login, nullptr) << error.toStdString();
    ASSERT_TRUE(login->Login(QStringLiteral("ST")));
    QString kind = QString::fromUtf16(clerk.kind);
    ASSERT_TRUE(entry.Showform(nullptr, login, kind, std::make_shared<ScriptedFilter>(), false, QString(), QString()));
  }

  // What the entry's reservation holds is the clerk's own.
  void expectOwn(const clsStockReservBatch& entry, const Clerk& clerk) {
    const Session& s = entry.session();
    ASSERT_NE(s.g_oLogin, nullptr);
    EXPECT_EQ(s.g_oLogin->OldLogin()->cUserId(), QString::fromLatin1(clerk.user));
    EXPECT_EQ(s.g_oLogin->OldLogin()->CurDate(), QString::fromLatin1(clerk.date));
    EXPECT_EQ(s.g_cOrderType, QString::fromUtf16(clerk.kind));
    ASSERT_NE(s.g_oDataSource, nullptr);
    EXPECT_EQ(s.g_oDataSource->m_OrderType(), QString::fromLatin1(clerk.sourceKind));
    ASSERT_NE(s.g_oDataSource->Login(), nullptr);
    EXPECT_EQ(s.g_oDataSource->Login()->OldLogin()->cUserId(), QString::fromLatin1(clerk.user));
    auto* form = dynamic_cast<StockReservForm*>(s.g_frmReserv.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(&form->session(), &s);
    form->ensureLoaded();
    EXPECT_EQ(form->profile().orderType, QString::fromLatin1(clerk.sourceKind));
  }

  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  clsStockReservBatch first_, second_, third_;
};

TEST_F(EarmarklotTwoEntries, EachKeepsItsOwnReservationSideBySideAndAfterTheOther) {
  ASSERT_NO_FATAL_FAILURE(open(first_, kSales));
  ASSERT_NO_FATAL_FAILURE(open(second_, kExport));
  expectOwn(first_, kSales);
  expectOwn(second_, kExport);
  EXPECT_NE(first_.session().g_frmReserv, second_.session().g_frmReserv);
  EXPECT_NE(first_.session().g_oDataSource->OrderBodyTable(), second_.session().g_oDataSource->OrderBodyTable());

  first_.CloseWin();
  EXPECT_EQ(first_.session().g_frmReserv, nullptr);
  expectOwn(second_, kExport);

  // After the other: a new entry has no reservation until it opens one.
  EXPECT_EQ(third_.session().g_oLogin, nullptr);
  EXPECT_EQ(third_.session().g_oDataSource, nullptr);
  EXPECT_EQ(third_.session().g_frmReserv, nullptr);
  second_.CloseWin();
  ASSERT_NO_FATAL_FAILURE(open(third_, kSales));
  expectOwn(third_, kSales);
  EXPECT_EQ(second_.session().g_frmReserv, nullptr);
  EXPECT_EQ(second_.session().g_oLogin->OldLogin()->cUserId(), QStringLiteral("clerk"));
}

}  // namespace
}  // namespace earmarklottest
