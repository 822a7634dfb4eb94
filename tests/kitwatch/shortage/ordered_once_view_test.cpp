// One net shortage, one document, on the result view itself: the outlook
// does not count purchase documents nobody has audited yet, so a recompute
// of the view (its level button, its outlook, a day move) must not offer
// again what the view ordered, and a fresh query must show such a row as
// ordered and not audited instead of offering its need once more.

#include "shortage_fixture.h"

#include "host/demo/demo_column_sets.h"
#include "host/services/colset/colset_service.h"
#include "host/ui/controls/register_controls.h"
#include "hostapi/login.h"
#include "hostapi/vouch_list.h"
#include "kitwatch/demo/demo_column_sets.h"
#include "kitwatch/session.h"
#include "kitwatch/shortage/shortage_commands.h"
#include "kitwatch/view/forms/frm_qlzw_view2.h"
#include "kitwatch/view/view_services.h"
#include "platform/values/values.h"
#include "support/qt_application.h"

#include <functional>

namespace kittest {
namespace {

[[maybe_unused]] ::testing::Environment* const orderedOnceApplication =
    ::testing::AddGlobalTestEnvironment(new testsupport::QtApplication("test_kitwatch_shortage"));

const QString kItem = QStringLiteral("KW34'Q");  // purchased, no stock: short by half of what P1 needs

// The view over the sales order KWSO1 line 1 (10 of P1), every warehouse,
// with the shortage commands the program registers.
class KitViewOrderedOnce : public ShortageFixture {
 protected:
  void SetUp() override {
    ShortageFixture::SetUp();
    if (HasFatalFailure()) return;
    host::registerColumnSetClass();
    host::registerControls();
    host::installDemoColumnSets(conn_, kitwatch::demoColumnSets());
    for (const char* sql :
         {"delete from PU_AppVouchs where cInvCode like 'KW34%'",
          "delete from Po_Podetails where cInvCode like 'KW34%'",
          "delete from PU_AppVouch where not exists (select 1 from PU_AppVouchs l where l.ID = PU_AppVouch.ID)",
          "delete from Po_Pomain where not exists (select 1 from Po_Podetails l where l.POID = Po_Pomain.POID)",
          // The outlook dates the demand of the line by its delivery.
          "update SO_SODetails set dPreDate = '2026-06-01' where ID = 934101"})
      exec(QString::fromUtf8(sql));
    kitwatch::Session& s = session();
    s.g_Login = login_->OldLogin();
    s.g_iOrderType = 0;
    s.g_dViewFrom = QStringLiteral("2026-06-01");
    s.g_dViewTo = QStringLiteral("2026-06-03");
    s.messageSink = [this](const QString& m) { messages_ << m; };
    addDemand(1, kP1, QStringLiteral("KW34P1"), 10, soLine_.toInt(), 1, soLine_);
    exec(QStringLiteral("update %1 set cSoCode = 'KWSO1', socode = 'KWSO1'").arg(session().ProductDemandTable()));
    session().shortageCommandsFactory = kitwatch::NewKitShortageCommands;
  }
  void TearDown() override {
    close();
    ShortageFixture::TearDown();
  }
  // A fresh query: the view made anew and loaded.
  kitwatch::frmQlzw_View2& open() {
    close();
    view_ = new kitwatch::frmQlzw_View2(session());
    view_->Form_Load();
    return *view_;
  }
  void close() {
    if (!view_) return;
    int cancel = 1, mode = 1;
    view_->ExitForm(cancel, mode);
    delete view_;
    view_ = nullptr;
  }
  // The component row of the item, 0 when the list has none.
  int itemRow() const {
    const hostapi::VouchList& list = view_->componentList();
    for (int r = list.FixedRows(); r < list.rows(); ++r)
      if (list.TextMatrix(r, QStringLiteral("cInvCode")) == kItem) return r;
    return 0;
  }
  QString cell(const char* key) const {
    const int row = itemRow();
    return row ? view_->componentList().TextMatrix(row, QString::fromLatin1(key)) : QStringLiteral("(no row)");
  }
  // The item's row alone ticked, then a purchase order (kind 1) or a
  // requisition of it.
  void orderItem(short kind) {
    view_->setFocusedList(1);
    view_->ToolbarCommand(QStringLiteral("SltNone"));
    const int row = itemRow();
    ASSERT_GT(row, 0) << "the item's row";
    view_->componentList().setTextMatrix(row, QStringLiteral("selcol"), QStringLiteral("Y"));
    view_->ToolbarMenuCommand(QStringLiteral("CreatePO"),
                              kind == 1 ? QStringLiteral("CreatePoOrder") : QStringLiteral("CreatePoApp"));
  }
  // What is on order for the item, every document line as "number|quantity".
  QString documents() {
    return rows(
        QStringLiteral("select m.cPOID, d.iQuantity from Po_Podetails d inner join Po_Pomain m on m.POID = d.POID "
                       "where d.cInvCode = ? union all select h.cCode, d.fQuantity from PU_AppVouchs d inner join "
                       "PU_AppVouch h on h.ID = d.ID where d.cInvCode = ? order by 1")
            .replace(QLatin1String("?"), QStringLiteral("'KW34''Q'")));
  }
  double orderedInAll() {
    return values::val(
        first(QStringLiteral("select sum(q) from (select iQuantity as q from Po_Podetails where cInvCode "
                             "= ? union all select fQuantity from PU_AppVouchs where cInvCode = ?) t"),
              {kItem, kItem}));
  }
  // Every document of the item audited.
  void audit() {
    exec(QStringLiteral("update Po_Pomain set cVerifier = 'demo' where POID in (select POID from Po_Podetails where "
                        "cInvCode = ?)"),
         {kItem});
    exec(QStringLiteral("update PU_AppVouch set cVerifier = 'demo' where ID in (select ID from PU_AppVouchs where "
                        "cInvCode = ?)"),
         {kItem});
  }
  // The documents of the item as the view's column shows them: the whole,
  // then each document.
  QString shownAsOrdered() {
    QStringList parts;
    for (const QString& line : documents().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      parts << line.section(QLatin1Char('|'), 0, 0) + QStringLiteral(": ") + line.section(QLatin1Char('|'), 1);
    return QStringLiteral("%1 (%2)").arg(QString::number(orderedInAll(), 'g', 15), parts.join(QStringLiteral(", ")));
  }

  kitwatch::frmQlzw_View2* view_ = nullptr;
  QStringList messages_;
};

struct RecomputeCase {
  const char* name;
  std::function<void(kitwatch::frmQlzw_View2&)> recompute;
  bool auditedBetween = false;  // the documents audited before each recompute
};

// A requisition of the shortage, a recompute, a purchase order, a
// recompute, a purchase order: one document of the shortage, whatever
// recompute comes between, and the row says what is on order.
TEST_F(KitViewOrderedOnce, ARecomputeOfTheViewDoesNotOfferWhatTheViewOrdered) {
  const RecomputeCase cases[] = {
      {"the level button", [](kitwatch::frmQlzw_View2& v) { v.cmdLevel_Click(); }},
      {"the outlook", [](kitwatch::frmQlzw_View2& v) { v.ToolbarCommand(QStringLiteral("Outlook")); }},
      {"a day there and back",
       [](kitwatch::frmQlzw_View2& v) {
         v.ToolbarCommand(QStringLiteral("PageDown"));
         v.ToolbarCommand(QStringLiteral("PageFirst"));
       }},
      {"the level button, the documents audited meanwhile", [](kitwatch::frmQlzw_View2& v) { v.cmdLevel_Click(); },
       true},
  };
  for (const RecomputeCase& c : cases) {
    SCOPED_TRACE(c.name);
    exec(QStringLiteral("delete from PU_AppVouchs where cInvCode = ?"), {kItem});
    exec(QStringLiteral("delete from Po_Podetails where cInvCode = ?"), {kItem});
    open();
    const double shortage = values::val(cell("JXQL"));
    ASSERT_GT(shortage, 0) << cell("JXQL").toStdString();
    EXPECT_EQ(cell("OrderedNotAudited"), QString());
    messages_.clear();
    orderItem(2);
    ASSERT_EQ(orderedInAll(), shortage) << messages_.join(QLatin1Char('\n')).toStdString();
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      if (c.auditedBetween) audit();
      c.recompute(*view_);
      // The row is there again, its shortage on order.
      EXPECT_EQ(cell("JXQL"), QString());
      EXPECT_EQ(cell("OrderedNotAudited"), shownAsOrdered());
      orderItem(1);
      EXPECT_EQ(orderedInAll(), shortage) << documents().toStdString();
    }
    EXPECT_EQ(documents().count(QLatin1Char('\n')), 0) << documents().toStdString();
  }
}

struct FreshQueryCase {
  const char* name;
  const char* before;  // the documents already there: "requisition", "order", "both"
  double part;         // what each of them orders of the shortage
};

// Documents nobody audited yet, made before the query: a fresh query shows
// the row's need less them, names them in the row and offers the rest only;
// the next fresh query offers nothing, nor does a recompute after they were
// audited. Once audited, a fresh query finds them in the outlook's supply
// and the row no longer names them.
TEST_F(KitViewOrderedOnce, AFreshQueryShowsWhatIsOrderedNotAuditedAndOffersOnlyTheRest) {
  const FreshQueryCase cases[] = {{"a requisition of part", "requisition", 2},
                                  {"an order of part", "order", 2},
                                  {"a requisition and an order of part", "both", 1}};
  for (const FreshQueryCase& c : cases) {
    SCOPED_TRACE(c.name);
    exec(QStringLiteral("delete from PU_AppVouchs where cInvCode = ?"), {kItem});
    exec(QStringLiteral("delete from Po_Podetails where cInvCode = ?"), {kItem});
    // The shortage as a view without documents reads it.
    open();
    const double shortage = values::val(cell("JXQL"));
    ASSERT_GT(shortage, 2 * c.part) << cell("JXQL").toStdString();
    // Documents of part of it, made by another view and closed with it.
    const bool requisition = QLatin1String(c.before) != QLatin1String("order");
    const bool order = QLatin1String(c.before) != QLatin1String("requisition");
    for (const short kind : {short(2), short(1)}) {
      if ((kind == 2 && !requisition) || (kind == 1 && !order)) continue;
      const int row = itemRow();
      ASSERT_GT(row, 0);
      view_->componentList().setTextMatrix(row, QStringLiteral("JXQL"), QString::number(c.part));
      orderItem(kind);
    }
    const double before = orderedInAll();
    ASSERT_EQ(before, (requisition && order ? 2 : 1) * c.part) << messages_.join(QLatin1Char('\n')).toStdString();

    open();
    EXPECT_EQ(values::val(cell("JXQL")), shortage - before);
    EXPECT_EQ(cell("OrderedNotAudited"), shownAsOrdered());
    messages_.clear();
    orderItem(1);
    EXPECT_EQ(orderedInAll(), shortage) << messages_.join(QLatin1Char('\n')).toStdString();

    open();
    EXPECT_EQ(cell("JXQL"), QString());
    EXPECT_EQ(cell("OrderedNotAudited"), shownAsOrdered());
    orderItem(1);
    orderItem(2);
    EXPECT_EQ(orderedInAll(), shortage) << documents().toStdString();

    // Audited meanwhile, they stay on order for this view whatever it
    // recomputes; a fresh query shows them as the outlook's supply, no
    // longer on order unseen.
    audit();
    view_->cmdLevel_Click();
    EXPECT_EQ(cell("JXQL"), QString());
    EXPECT_EQ(cell("OrderedNotAudited"), shownAsOrdered());
    orderItem(1);
    EXPECT_EQ(orderedInAll(), shortage) << documents().toStdString();
    open();
    EXPECT_EQ(cell("OrderedNotAudited"), QString());
  }
}

}  // namespace
}  // namespace kittest
