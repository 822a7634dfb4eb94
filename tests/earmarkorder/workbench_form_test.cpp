// The order workbench on the demo account, opened through the entry class
// for an order of the test's own (two PE material lines of FG003, whose free
// stock lies in warehouse 04), for each kind: what it opens with, head ticks
// on the grids and the work tables, a mode change cancelled and confirmed,
// and the save through the toolbar with each of its statements failed in
// turn.

#include "support.h"

#include "earmarkorder/cls_stock_reserv_batch.h"
#include "earmarkorder/frm_stock_reserv.h"
#include "earmarkorder/material_line_source.h"
#include "earmarkorder/session.h"
#include "earmarkorder/workbench_profiles.h"
#include "support/account_engine.h"
#include "support/print_qstring.h"
#include "support/table_snapshot.h"

#include "earmarklot/source/reservation_data_source.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "host/services/account/login.h"
#include "hostapi/filter.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "hostapi/vouch_list.h"
#include "hostapi/voucher_co.h"
#include "platform/com/object.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/quoting.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

#include <gtest/gtest.h>

namespace earmarkorder {
namespace {

using earmarkordertest::resetSession;
using earmarkordertest::session;
using earmarkordertest::sharedSession;

using earmarklot::StockReservForm;
using earmarkordertest::numberOf;
using earmarkordertest::rowsOf;
namespace layout = earmarklot::layout;

QString text(const char* key) { return hostapi::hostHelper().GetString(QString::fromLatin1(key)); }

// What a save may write, and the host's running tasks.
constexpr const char* kSavedTables[] = {"CurrentStock", "ST_PELockedSum", "ST_PELockedDetail", "KoSystem..Ua_Task"};

// The order filter as the clerk answers it: confirmed unless told otherwise,
// its condition the test's order.
class Filter final : public hostapi::FilterSrv {
 public:
  bool OpenFilter(std::shared_ptr<hostapi::VelaLogin>, const QString&, const QString&, const QString&, QString&,
                  long&) override {
    ++opened;
    return confirm;
  }
  bool OpenFilterConfig(std::shared_ptr<hostapi::VelaLogin>, const QString&, const QString&, QString&, QVariant&,
                        QVariant&) override {
    return true;
  }
  void SetCallBack(std::shared_ptr<hostapi::FilterCallBack>) override {}
  QString FilterName() const override { return {}; }
  int Count() const override { return 0; }
  hostapi::FilterItem& Item(int) override { throw std::out_of_range("no items"); }
  QString SqlText() const override { return condition; }
  void SetItemFlag(const QString&, bool) override {}

  bool confirm = true;
  int opened = 0;
  QString condition;
};

// The host's objects, but the test's filter; the workbench a mode change
// files again through this site too.
class Site final : public EntrySite, public std::enable_shared_from_this<Site> {
 public:
  std::shared_ptr<hostapi::QsLogin> logIn(std::shared_ptr<hostapi::VelaLogin> login, QString& error) override {
    auto voucher = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
    if (!voucher->IniLogin(std::move(login), error)) return nullptr;
    return voucher->Login();
  }
  std::shared_ptr<hostapi::FilterSrv> newFilter() override { return filter; }
  bool openDataSource(Session& s, const QString& kind, std::shared_ptr<hostapi::QsLogin> login, const QString& where,
                      QString& error) override {
    std::shared_ptr<MaterialLineSource> source;
    if (kind == QLatin1String("MO"))
      source = std::make_shared<clsDataSourceMo>();
    else
      source = std::make_shared<clsDataSourceOM>();
    source->setLogin(login);
    source->setConn(login->AccountConnection());
    source->setOrderType(kind);
    source->setReleaseModeQuery([&s] { return !s.g_bReserveMode; });
    source->setOrderSession(&s);
    s.g_oDataSource = source;
    return source->OpenFilter(where, error);
  }
  std::shared_ptr<OrderWorkbench> newWorkbench(Session& s) override { return std::make_shared<frmStockReserv>(s); }
  std::shared_ptr<Filter> filter = std::make_shared<Filter>();
};

class OrderWorkbenchForm : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    resetSession();
    script_.setAcknowledgeOkOnly(true);
    c_ = earmarkordertest::openDemo();
  }
  void TearDown() override {
    if (entry_) entry_->CloseWin();
    resetSession();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
  }

  bool mo() const { return GetParam(); }
  int type() const { return mo() ? 7 : 8; }

  // An order of the kind with two PE lines, and the workbench opened on it.
  void open(const char* stem) {
    code_ = QLatin1String(mo() ? "WBM-" : "WBO-") + QLatin1String(stem);
    if (mo()) {
      earmarkordertest::ProductionOrder o(c_, code_, {{QStringLiteral("FG003"), 2}, {QStringLiteral("FG003"), 1}});
      lines_ = o.lineIds;
      head_ = rowsOf(c_, QStringLiteral("select modid from v_st_moallocate where allocateid = ") + lines_.value(0))
                  .value(0);
    } else {
      earmarkordertest::OutsourcingOrder o(c_, code_, {{QStringLiteral("FG003"), 2}, {QStringLiteral("FG003"), 1}});
      lines_ = o.lineIds;
      head_ = rowsOf(c_, QStringLiteral("select modetailsid from om_momaterialsbody where momaterialsid = ") +
                             lines_.value(0))
                  .value(0);
    }
    QString error;
    login_ = host::ClientLogin::logIn(earmarkordertest::demoConnectionText(), QStringLiteral("demo"), QString(),
                                      QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
    ASSERT_NE(login_, nullptr) << error.toStdString();
    ASSERT_TRUE(login_->Login(QStringLiteral("ST")));
    site_ = std::make_shared<Site>();
    site_->filter->condition = QLatin1String(mo() ? "mocode = " : "ccode = ") + values::sqlLiteral(code_);
    entry_ = std::make_unique<clsStockReservBatch>(site_, sharedSession());
    entry_->SetReservFlag(true);  // as the portal's reservation launch does
    QString kind = mo() ? QString::fromUtf16(kProductionKind) : QStringLiteral("委外");
    ASSERT_TRUE(entry_->Showform(nullptr, login_, kind, nullptr, false, QString()));
    auto* wb = dynamic_cast<frmStockReserv*>(session().g_frmReserv.get());
    ASSERT_NE(wb, nullptr);
    form_ = &wb->form();
  }

  earmarklot::ReservationDataSource& source() { return *session().g_oDataSource; }
  hostapi::VouchList& grid(const char* name) { return form_->grid(QString::fromLatin1(name)); }
  const earmarklot::WorkbenchProfile& profile() const {
    return mo() ? productionWorkbenchProfile() : outsourcingWorkbenchProfile();
  }

  // A column's cells of every data row, in grid order.
  QStringList column(const char* gridName, const QString& key) {
    hostapi::VouchList& list = grid(gridName);
    QStringList out;
    for (int r = 1; r < list.rows(); ++r) out << list.TextMatrix(r, key);
    return out;
  }
  QStringList sorted(QStringList l) {
    std::sort(l.begin(), l.end());
    return l;
  }
  QStringList rows(const QString& sql) { return rowsOf(c_, sql); }

  // The head row of the order ticked (or not) as the clerk's click does.
  void tickHead(bool tick) {
    hostapi::VouchList& heads = grid("ListTopLeft");
    const std::vector<int> found = heads.RowsWhere(profile().headKey, {head_});
    ASSERT_EQ(found.size(), 1u) << "the order is not among the heads";
    const int row = found.front();
    heads.setTextMatrix(row, 0, tick ? QStringLiteral("Y") : QString());
    heads.setRow(row);
    form_->ListSelectClick(QStringLiteral("ListTopLeft"), tick);
  }

  QStringList account() { return testsupport::tableSnapshot(c_, kSavedTables, earmarkordertest::rowsOfText()); }
  // Every cell of the five grids.
  QStringList grids() {
    QStringList out;
    for (const char* name : {"ListTopLeft", "ListtopRight", "ListMid", "ListbottomLeft", "Listbottomright"}) {
      hostapi::VouchList& list = grid(name);
      QStringList cells;
      for (int r = 1; r < list.rows(); ++r)
        for (int col = 0; col < list.cols(); ++col) cells << list.TextMatrix(r, col);
      out << QLatin1String(name) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
    }
    return out;
  }
  double locked() {
    return numberOf(c_, QStringLiteral("select isnull(sum(iquantity),0) from ST_PELockedSum where isotype = %1 and "
                                       "isodid in (%2)")
                            .arg(type())
                            .arg(values::sqlLiteralList(lines_)));
  }

  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  db::Connection c_;
  std::shared_ptr<hostapi::VelaLogin> login_;
  std::shared_ptr<Site> site_;
  std::unique_ptr<clsStockReservBatch> entry_;
  StockReservForm* form_ = nullptr;
  QString code_, head_;
  QStringList lines_;
};

// The kind's caption, help, list id, templates and step button; no BOM
// date, level, borrowing, detail box or further step buttons; the heads of
// the run listed under their key. Opened again after the entry was set to
// release, it loads in reserve mode all the same.
TEST_P(OrderWorkbenchForm, OpensInReserveModeOnTheProfileOfItsKind) {
  open("OPEN");
  if (HasFatalFailure()) return;
  EXPECT_EQ(form_->profile().orderType, mo() ? QStringLiteral("MO") : QStringLiteral("OM"));
  EXPECT_EQ(form_->profile().listId, QStringLiteral("ST_Voucher_StockReservOrder"));
  EXPECT_EQ(form_->caption(), text(mo() ? "Vela.ST.V870.00509" : "Vela.ST.V870.00510"));
  EXPECT_EQ(form_->helpContextId(), mo() ? 15660542 : 15660536);
  EXPECT_EQ(static_cast<QAbstractButton*>(form_->control(QStringLiteral("AllStepButton")))->text(),
            text("Vela.ST.V870.00497"));
  EXPECT_FALSE(form_->IsRelease());
  EXPECT_TRUE(session().g_bReserveMode);
  const layout::LayoutState& l = form_->layoutState();
  for (const layout::Ctl c : {layout::Ctl::sBomDate, layout::Ctl::BomStep, layout::Ctl::ChkNl, layout::Ctl::ChkMx,
                              layout::Ctl::SigleStepButton, layout::Ctl::EndStepButton})
    EXPECT_FALSE(l[c].visible) << layout::nameOf(c);
  for (const layout::Ctl c : {layout::Ctl::AllStepButton, layout::Ctl::picbottom, layout::Ctl::picDateSet})
    EXPECT_TRUE(l[c].visible) << layout::nameOf(c);
  EXPECT_EQ(column("ListTopLeft", profile().headKey), QStringList{head_});
  EXPECT_EQ(grid("ListtopRight").rows(), 1);
  // Every save of the kind runs under the kind's one task id.
  const QString task = mo() ? QStringLiteral("ST030803") : QStringLiteral("ST030804");
  EXPECT_EQ(form_->SaveFunctionId(true), task);
  EXPECT_EQ(form_->SaveFunctionId(false), task);
  EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();

  entry_->CloseWin();
  entry_->SetReservFlag(false);
  QString kind = mo() ? QString::fromUtf16(kProductionKind) : QStringLiteral("委外");
  ASSERT_TRUE(entry_->Showform(nullptr, login_, kind, nullptr, false, QString()));
  auto* again = dynamic_cast<frmStockReserv*>(session().g_frmReserv.get());
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->form().IsRelease());
  EXPECT_TRUE(session().g_bReserveMode);
  EXPECT_GE(again->form().grid(QStringLiteral("ListMid")).GetColIndex(QStringLiteral("bcylqty")), 0);
  EXPECT_GE(again->form().grid(QStringLiteral("Listbottomright")).GetColIndex(QStringLiteral("stockkeyid")), 0);
}

// A head's tick lists its material lines, ticked, with what each holds
// locked, and ticks head and lines in the work tables; its untick takes
// them away again. Ticking every line with no head ticked ticks none.
TEST_P(OrderWorkbenchForm, HeadTicksBringAndTakeTheirLines) {
  open("TICK");
  if (HasFatalFailure()) return;
  const QString heads =
      QStringLiteral("select selcol from ") + source().OrderHeadTable() + QStringLiteral(" where mid = ") + head_;
  const QString lines = QStringLiteral("select selcol from ") + source().OrderBodyTable() +
                        QStringLiteral(" where mid = ") + head_ + QStringLiteral(" order by zid");

  tickHead(true);
  if (HasFatalFailure()) return;
  EXPECT_EQ(sorted(column("ListtopRight", profile().lineTickKey)), sorted(lines_));
  EXPECT_EQ(column("ListtopRight", QStringLiteral("selcol")), (QStringList{"Y", "Y"}));
  EXPECT_EQ(column("ListtopRight", QStringLiteral("yylqty")), (QStringList{"0", "0"}));
  EXPECT_EQ(rows(heads), QStringList{"Y"});
  EXPECT_EQ(rows(lines), (QStringList{"Y", "Y"}));

  tickHead(false);
  EXPECT_EQ(grid("ListtopRight").rows(), 1);
  EXPECT_EQ(rows(heads), QStringList{""});
  EXPECT_EQ(rows(lines), (QStringList{"", ""}));

  form_->setActiveList(QStringLiteral("ListtopRight"));
  form_->ButtonClick(QStringLiteral("tlbSel"));
  EXPECT_EQ(rows(lines), (QStringList{"", ""}));
  EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
}

// A cancelled filter of the release radio leaves the workbench in reserve
// mode on its data source, without a second filter; a confirmed one switches
// to release mode on a new source, and the reserve radio back.
TEST_P(OrderWorkbenchForm, AModeChangeRunsOnlyOnAConfirmedFilter) {
  open("MODE");
  if (HasFatalFailure()) return;
  auto* reserve = static_cast<QRadioButton*>(form_->control(QStringLiteral("rReserve")));
  auto* release = static_cast<QRadioButton*>(form_->control(QStringLiteral("rFree")));
  const auto before = session().g_oDataSource;
  const int opened = site_->filter->opened;

  site_->filter->confirm = false;
  release->click();
  EXPECT_EQ(site_->filter->opened, opened + 1);
  EXPECT_TRUE(reserve->isChecked());
  EXPECT_FALSE(release->isChecked());
  EXPECT_TRUE(session().g_bReserveMode);
  EXPECT_EQ(session().g_oDataSource, before);
  EXPECT_TRUE(form_->layoutState()[layout::Ctl::picbottom].visible);

  site_->filter->confirm = true;
  release->click();
  EXPECT_EQ(site_->filter->opened, opened + 2);
  EXPECT_TRUE(form_->IsRelease());
  EXPECT_FALSE(session().g_bReserveMode);
  EXPECT_NE(session().g_oDataSource, before);
  EXPECT_EQ(static_cast<QAbstractButton*>(form_->control(QStringLiteral("AllStepButton")))->text(),
            text("Vela.ST.V870.00497"));
  EXPECT_FALSE(form_->layoutState()[layout::Ctl::picbottom].visible);
  EXPECT_FALSE(form_->layoutState()[layout::Ctl::picDateSet].visible);
  // A release offers only lines that hold locks: this order's hold none.
  EXPECT_EQ(grid("ListTopLeft").rows(), 1);

  reserve->click();
  EXPECT_EQ(site_->filter->opened, opened + 3);
  EXPECT_FALSE(form_->IsRelease());
  EXPECT_TRUE(session().g_bReserveMode);
  EXPECT_TRUE(form_->layoutState()[layout::Ctl::picbottom].visible);
  EXPECT_FALSE(form_->layoutState()[layout::Ctl::EndStepButton].visible);
  EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
}

// The save through the toolbar, each statement failed in turn (on a
// database server every fifth): nothing written, the task ended, one
// message, the grids as they were; once none is left to fail, the lines
// hold their quantities locked and the workbench lists the run afresh.
TEST_P(OrderWorkbenchForm, EveryFailingStatementOfTheSaveLeavesAccountAndGridsAsTheyWere) {
  open("SAVE");
  if (HasFatalFailure()) return;
  tickHead(true);
  if (HasFatalFailure()) return;
  static_cast<QLineEdit*>(form_->control(QStringLiteral("tWHCode")))->setText(QStringLiteral("04"));
  static_cast<QAbstractButton*>(form_->control(QStringLiteral("AllStepButton")))->click();
  form_->ButtonClick(QStringLiteral("tlbBatchPos"));
  ASSERT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(grid("ListMid").rows(), 3);
  ASSERT_EQ(numberOf(c_, QStringLiteral("select isnull(sum(bcylqty),0) from ") + source().ReservDetailTable()), 3);

  const QStringList before = account();
  const QStringList shown = grids();
  const int stride = testsupport::onPostgres() ? 5 : 1;
  int failed = 0;
  bool saved = false;
  for (int n = 1; n < 2000 && !saved; n += stride) {
    const qsizetype messages = script_.messages().size();
    bool fired = false;
    QString statement;
    {
      db::testing::StatementFault fault(n);
      form_->ButtonClick(QStringLiteral("tlbOK"));
      fired = fault.fired();
      statement = fault.failedStatement();
    }
    if (!fired || account() != before) {
      saved = true;
      // Failed only after its commit, in listing the run again: the save
      // stands, the clerk lists the run himself.
      if (fired) form_->ButtonClick(QStringLiteral("tlbRefresh"));
      break;
    }
    ++failed;
    const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(statement.left(200)).toStdString();
    EXPECT_EQ(script_.messages().size(), messages + 1) << where;
    EXPECT_EQ(account(), before) << where;
    EXPECT_EQ(grids(), shown) << where;
    if (HasFailure()) return;
  }
  ASSERT_TRUE(saved) << "the save never went through";
  EXPECT_GT(failed, 3 / stride);
  EXPECT_EQ(locked(), 3);
  EXPECT_EQ(numberOf(c_, QStringLiteral("select count(*) from KoSystem..Ua_Task")), 0);
  EXPECT_EQ(column("ListTopLeft", profile().headKey), QStringList{head_});
  EXPECT_EQ(grid("ListtopRight").rows(), 1);
}

// Two entries in one process, as two portals would hold them, opened by two
// clerks on two login dates, each on an order of its own: each keeps its
// login, workbench, data source, lines and mode side by side, one closing
// leaves the other as it was, and an entry made after them starts with
// nothing of theirs.
TEST_P(OrderWorkbenchForm, TwoEntriesKeepTheirOwnReservationsSideBySideAndAfterEachOther) {
  struct Opened {
    Opened(const QString& u, const QString& d) : user(u), date(d) {}
    QString user, date, code;
    std::shared_ptr<Site> site = std::make_shared<Site>();
    std::unique_ptr<clsStockReservBatch> entry;
  };
  const QString kind = mo() ? QString::fromUtf16(kProductionKind) : QStringLiteral("委外");
  const auto open = [&](Opened& o, const QString& password, const char* stem) {
    o.code = QLatin1String(mo() ? "TWM-" : "TWO-") + QLatin1String(stem);
    if (mo())
      earmarkordertest::ProductionOrder(c_, o.code, {{QStringLiteral("FG003"), 1}});
    else
      earmarkordertest::OutsourcingOrder(c_, o.code, {{QStringLiteral("FG003"), 1}});
    QString error;
    auto login = host::ClientLogin::logIn(earmarkordertest::demoConnectionText(), o.user, password, o.date,
                                          QStringLiteral("zh-cn"), &error);
    ASSERT_NE(login, nullptr) << error.toStdString();
    ASSERT_TRUE(login->Login(QStringLiteral("ST")));
    o.site->filter->condition = QLatin1String(mo() ? "mocode = " : "ccode = ") + values::sqlLiteral(o.code);
    o.entry = std::make_unique<clsStockReservBatch>(o.site);
    o.entry->SetReservFlag(true);
    QString k = kind;
    ASSERT_TRUE(o.entry->Showform(nullptr, login, k, nullptr, false, QString()));
  };
  const auto expectOwn = [&](const Opened& o) {
    const Session& s = o.entry->session();
    ASSERT_NE(s.g_oLogin, nullptr);
    EXPECT_EQ(s.g_oLogin->OldLogin()->cUserId(), o.user);
    EXPECT_EQ(s.g_oLogin->OldLogin()->CurDate(), o.date);
    ASSERT_NE(s.g_oDataSource, nullptr);
    EXPECT_EQ(s.g_oDataSource->Login()->OldLogin()->cUserId(), o.user);
    EXPECT_EQ(rows(QStringLiteral("select distinct ccode from ") + s.g_oDataSource->OrderBodyTable()),
              QStringList{o.code});
    auto* wb = dynamic_cast<frmStockReserv*>(s.g_frmReserv.get());
    ASSERT_NE(wb, nullptr);
    EXPECT_EQ(wb->state().g_oDataSource, s.g_oDataSource);
    EXPECT_EQ(wb->state().g_oLogin, s.g_oLogin);
  };

  Opened first(QStringLiteral("demo"), QStringLiteral("2024-06-03"));
  Opened second(QStringLiteral("clerk"), QStringLiteral("2024-06-04"));
  ASSERT_NO_FATAL_FAILURE(open(first, QString(), "A"));
  ASSERT_NO_FATAL_FAILURE(open(second, QStringLiteral("clerk"), "B"));
  expectOwn(first);
  expectOwn(second);
  EXPECT_NE(first.entry->session().g_frmReserv, second.entry->session().g_frmReserv);
  first.entry->SetReservFlag(false);
  EXPECT_FALSE(first.entry->session().g_bReserveMode);
  EXPECT_TRUE(second.entry->session().g_bReserveMode);

  first.entry->CloseWin();
  EXPECT_EQ(first.entry->session().g_frmReserv, nullptr);
  expectOwn(second);
  second.entry->CloseWin();

  Opened third(QStringLiteral("demo"), QStringLiteral("2024-06-05"));
  third.entry = std::make_unique<clsStockReservBatch>(third.site);
  EXPECT_EQ(third.entry->session().g_oLogin, nullptr);
  EXPECT_EQ(third.entry->session().g_oDataSource, nullptr);
  EXPECT_EQ(third.entry->session().g_frmReserv, nullptr);
  ASSERT_NO_FATAL_FAILURE(open(third, QString(), "C"));
  expectOwn(third);
  EXPECT_EQ(second.entry->session().g_oLogin->OldLogin()->cUserId(), QStringLiteral("clerk"));
  third.entry->CloseWin();
}

INSTANTIATE_TEST_SUITE_P(Kinds, OrderWorkbenchForm, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Production") : std::string("Outsourcing");
                         });

}  // namespace
}  // namespace earmarkorder
