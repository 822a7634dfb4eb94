// Two entry objects in one process, each logged in as another clerk on
// another date, side by side and then one after the other: each keeps its
// own login, environment, main window and refer context, and its own rows of
// the stock search's work tables; ending one leaves the other's window and
// state alone.

#include "support.h"

#include "host/db/stocksearch/stock_search_procedures.h"
#include "host/services/refer/refer_object.h"
#include "hostapi/login.h"
#include "issuedesk/cls_product_facade.h"
#include "issuedesk/core/refer_stock_search.h"
#include "issuedesk/forms/frm_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

namespace issuedesktest {
namespace {

using issuedesk::clsProductFacade;

struct Clerk {
  const char* user;
  const char* password;
  const char* date;  // the login date
};
constexpr Clerk kDemo{"demo", "", "2024-06-03"};
constexpr Clerk kClerk{"clerk", "clerk", "2024-06-05"};

QString menuOfMode(int mode) { return QString::fromLatin1(issuedesk::findModeCommand(mode)->menuId); }

class TwoEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override { script_.setAcknowledgeOkOnly(true); }
  void TearDown() override {
    closeReferForm();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
  }

  // An entry object logged in as `clerk` on its date.
  std::shared_ptr<clsProductFacade> entryOf(const Clerk& clerk) {
    QString error;
    auto login = host::ClientLogin::logIn(demoConnectionText(), QString::fromLatin1(clerk.user),
                                          QString::fromLatin1(clerk.password), QString::fromLatin1(clerk.date),
                                          QStringLiteral("zh-cn"), &error);
    EXPECT_NE(login, nullptr) << error.toStdString();
    auto entry = com::create<clsProductFacade>(kEntry);
    EXPECT_TRUE(login && entry->Login(login));
    logins_.push_back(login);
    return entry;
  }

  // What the open refer form shows of the clerk it works for: the login's
  // user and the issue date box, which starts at the login date.
  static void expectSeenBy(issuedesk::frmRefer& form, const Clerk& clerk) {
    ASSERT_NE(form.LoginObj(), nullptr);
    EXPECT_EQ(form.LoginObj()->cUserId(), QString::fromLatin1(clerk.user));
    EXPECT_EQ(form.grid().Getckrq()->text(), QString::fromLatin1(clerk.date));
  }

  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  std::vector<std::shared_ptr<host::ClientLogin>> logins_;
};

TEST_F(TwoEntriesTest, SideBySideAndAfterEachOtherNeitherSeesTheOthersLoginWindowOrReferContext) {
  auto first = entryOf(kDemo);
  auto second = entryOf(kClerk);
  ASSERT_FALSE(HasFailure());

  // Side by side: the first command of each prepares that entry's own environment.
  first->CallFunction(menuOfMode(0), QString(), QString(), QString());
  issuedesk::frmRefer* form = openReferForm();
  ASSERT_NE(form, nullptr) << script_.messages().join(QLatin1Char('\n')).toStdString();
  expectSeenBy(*form, kDemo);
  // One refer form in the process: the other entry's command is refused.
  second->CallFunction(menuOfMode(2), QString(), QString(), QString());
  ASSERT_FALSE(script_.messages().isEmpty());
  EXPECT_EQ(script_.messages().back(), kSecondForm);
  EXPECT_EQ(openReferForm(), form);
  closeReferForm();

  second->CallFunction(menuOfMode(2), QString(), QString(), QString());
  QPointer<issuedesk::frmRefer> secondForm = openReferForm();
  ASSERT_FALSE(secondForm.isNull()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  expectSeenBy(*secondForm, kClerk);
  EXPECT_EQ(registeredTasks(QStringLiteral("ST010102")), 1);

  const issuedesk::Session& a = first->session();
  const issuedesk::Session& b = second->session();
  EXPECT_EQ(&secondForm->session(), &b);
  EXPECT_EQ(a.context.userId, QStringLiteral("demo"));
  EXPECT_EQ(b.context.userId, QStringLiteral("clerk"));
  ASSERT_NE(a.g_oSys, nullptr);
  ASSERT_NE(b.g_oSys, nullptr);
  EXPECT_EQ(a.g_oSys->cUserId(), QStringLiteral("demo"));
  EXPECT_EQ(b.g_oSys->cUserId(), QStringLiteral("clerk"));
  EXPECT_NE(a.g_frmMain, b.g_frmMain);
  // Each refer context is its own command's, on its own system object; the
  // first one's stays after its form closed.
  ASSERT_NE(a.g_oRefer, nullptr);
  ASSERT_NE(b.g_oRefer, nullptr);
  EXPECT_NE(a.g_oRefer, b.g_oRefer);
  const auto* referA = dynamic_cast<const host::refer::ReferObject*>(a.g_oRefer.get());
  const auto* referB = dynamic_cast<const host::refer::ReferObject*>(b.g_oRefer.get());
  ASSERT_NE(referA, nullptr);
  ASSERT_NE(referB, nullptr);
  EXPECT_EQ(referA->moLogin(), a.g_oSys);
  EXPECT_EQ(referB->moLogin(), b.g_oSys);

  // The first entry logging off ends its own main window only: the other's
  // refer form stays open and holds its task.
  EXPECT_TRUE(first->LogOffFacade());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(a.g_frmMain, nullptr);
  EXPECT_FALSE(a.g_bEnvReady);
  EXPECT_NE(b.g_frmMain, nullptr);
  EXPECT_TRUE(b.g_bEnvReady);
  ASSERT_FALSE(secondForm.isNull()) << "the other entry's refer form was closed";
  EXPECT_FALSE(secondForm->isUnloaded());
  EXPECT_EQ(registeredTasks(QStringLiteral("ST010102")), 1);
  closeReferForm();
  EXPECT_EQ(registeredTasks(QStringLiteral("ST010102")), 0);

  // After each other: the second entry goes; the first prepares again and
  // works as its own clerk on its own date.
  second.reset();
  first->CallFunction(menuOfMode(1), QString(), QString(), QString());
  form = openReferForm();
  ASSERT_NE(form, nullptr) << script_.messages().join(QLatin1Char('\n')).toStdString();
  expectSeenBy(*form, kDemo);
  EXPECT_EQ(&form->session(), &first->session());
  ASSERT_NE(first->session().g_oSys, nullptr);
  EXPECT_EQ(first->session().g_oSys->cUserId(), QStringLiteral("demo"));
  closeReferForm();
  EXPECT_EQ(registeredTasks(QStringLiteral("ASM0402")), 0);
}

bool outsourcing(int mode) { return mode == 1 || mode == 3; }

// The stock search's work tables of a mode, each with the column that
// orders a search's rows.
std::vector<std::pair<QString, QString>> searchTables(int mode) {
  return {{outsourcing(mode) ? QStringLiteral("MaterialOut_SubTable_WW") : QStringLiteral("MaterialOut_SubTable"),
           outsourcing(mode) ? QStringLiteral("momaterialsid") : QStringLiteral("allocateid")},
          {QStringLiteral("MaterialOut_SubTable_Stock"), QStringLiteral("id")},
          {QStringLiteral("MaterialOut_Current"), QStringLiteral("id")},
          {QStringLiteral("MaterialRecordOutList"), QStringLiteral("autoid")}};
}

// A stock search under `instance`, as the refer form and the search form run
// it: the component lines into the mode's work table, the demand and stock
// rows made from them, all allocated, and the result lines listed.
void search(db::Connection& conn, int mode, const QString& instance,
            const std::vector<issuedesk::WorkTableLine>& lines) {
  issuedesk::writeWorkTable(conn, mode, instance, lines, false);
  host::stocksearch::prcMaterialOutStock(conn, QStringLiteral("0"), instance, outsourcing(mode));
  host::stocksearch::prcMaterialOutAll(conn, instance);
  host::stocksearch::prcMaterialOutWorkList(conn, instance, outsourcing(mode) ? 1 : 0, 0);
}

// Every row the work tables hold under `instance`, "table|cell|cell...",
// without the instance id and the result lines' own numbers.
QStringList searchRows(db::Connection& conn, int mode, const QString& instance) {
  QStringList rows;
  for (const auto& [table, order] : searchTables(mode)) {
    db::Recordset rs =
        db::openText(conn, QStringLiteral("select * from %1 where userid = ? order by %2").arg(table, order),
                     db::positional({instance}));
    for (; !rs.Eof(); rs.MoveNext()) {
      QStringList cells{table};
      for (int i = 0; i < rs.Fields().Count(); ++i) {
        const QString name = rs.Fields(i).Name().toLower();
        if (name == QLatin1String("userid") || (name == QLatin1String("autoid") && order == name)) continue;
        const QVariant v = rs.Fields(i).Value();
        cells << (v.isNull() ? QStringLiteral("null") : v.toString());
      }
      rows << cells.join(u'|');
    }
  }
  return rows;
}

void clearSearch(db::Connection& conn, int mode, const QString& instance) {
  for (const auto& [table, order] : searchTables(mode))
    db::executeText(conn, QStringLiteral("delete from %1 where userid = ?").arg(table), db::positional({instance}));
}

// Lines of the first `count` component lines of the mode's orders from the
// `from`th on, asking `quantity` each.
std::vector<issuedesk::WorkTableLine> componentLines(db::Connection& conn, int mode, int from, int count,
                                                     double quantity) {
  const QString key = outsourcing(mode) ? QStringLiteral("momaterialsid") : QStringLiteral("allocateid");
  const QString view =
      outsourcing(mode) ? QStringLiteral("om_momaterialsbody_fl") : QStringLiteral("v_st_moallocate_fl");
  db::Recordset rs =
      db::openText(conn, QStringLiteral("select top %1 %2 from %3 order by %2").arg(from + count).arg(key, view));
  std::vector<issuedesk::WorkTableLine> lines;
  for (int i = 0; !rs.Eof(); rs.MoveNext(), ++i)
    if (i >= from) lines.push_back({rs.Fields(0).Value().toLongLong(), 0, 0, quantity, 0});
  return lines;
}

// Each entry's stock search keeps its rows of the shared work tables under
// the entry's own instance id: two entries of one process searching side by
// side each read back what they would alone, and one entry's next search
// leaves the other's rows as they were.
TEST_F(TwoEntriesTest, EachEntrysStockSearchKeepsItsOwnWorkTableRowsSideBySideAndAfterEachOther) {
  host::stocksearch::registerStockSearchProcedures();
  auto first = entryOf(kDemo);
  auto second = entryOf(kClerk);
  ASSERT_FALSE(HasFailure());
  const QString a = first->session().g_sInstanceId, b = second->session().g_sInstanceId;
  // Each on a connection of its own, as each entry's refer form searches.
  db::Connection connA, connB;
  connA.Open(demoConnectionText());
  connB.Open(demoConnectionText());
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    // The entries share two lines and ask different quantities of them.
    const auto linesA = componentLines(connA, mode, 0, 4, 1);
    const auto linesB = componentLines(connA, mode, 2, 4, 3);
    ASSERT_EQ(linesA.size(), 4u) << "the demo account has component lines";
    ASSERT_EQ(linesB.size(), 4u);

    // What each entry's search holds when it searches alone.
    search(connA, mode, a, linesA);
    const QStringList aloneA = searchRows(connA, mode, a);
    clearSearch(connA, mode, a);
    search(connB, mode, b, linesB);
    const QStringList aloneB = searchRows(connB, mode, b);
    clearSearch(connB, mode, b);
    ASSERT_FALSE(aloneA.isEmpty());
    ASSERT_NE(aloneA, aloneB);

    // Side by side: both searches' rows in the tables at once.
    search(connA, mode, a, linesA);
    search(connB, mode, b, linesB);
    EXPECT_EQ(searchRows(connA, mode, a), aloneA);
    EXPECT_EQ(searchRows(connB, mode, b), aloneB);

    // After each other: the first entry searches again without lines, which
    // empties its rows only; then the second searches again.
    search(connA, mode, a, {});
    EXPECT_EQ(searchRows(connA, mode, a), QStringList());
    EXPECT_EQ(searchRows(connB, mode, b), aloneB);
    search(connB, mode, b, linesB);
    EXPECT_EQ(searchRows(connB, mode, b), aloneB);
    EXPECT_EQ(searchRows(connA, mode, a), QStringList());
    clearSearch(connA, mode, a);
    clearSearch(connB, mode, b);
  }
  connA.Close();
  connB.Close();
}

}  // namespace
}  // namespace issuedesktest
