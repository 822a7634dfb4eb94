// The workbench's life cycle: opening, the load in its order, the lock of
// the step controls, the set-up of the grids and the unload.

#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"

#include "common/module/messages.h"
#include "common/module/pass_over.h"

#include "common/module/texts.h"
#include "earmarklot/mod_public.h"
#include "earmarklot/session.h"
#include "earmarklot/source/reservation_data_source.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_ticks.h"
#include "earmarklot/workbench/frm_stock_reserv_rules.h"
#include "earmarklot/workbench/portal_toolbar.h"
#include "hostapi/colset.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/vouch_list.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"
#include "platform/ui/window_fit.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <stdexcept>

namespace earmarklot {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr char kInstallKeyPath[] = "SOFTWARE\\KoSoft\\Lq\\V8.700\\Install\\CurrentInstPath";

QString text(const char* key) { return modsvc::hostText(key); }

template <class W>
W* as(QWidget* w) {
  return static_cast<W*>(w);
}

}  // namespace

// ---- public members -------------------------------------------------------

bool StockReservForm::IsRelease() const { return as<QRadioButton>(control(QStringLiteral("rFree")))->isChecked(); }

void StockReservForm::ensureLoaded() {
  if (loaded_ || loading_ || unloaded_) return;
  loading_ = true;
  try {
    Form_Load();
  } catch (...) {
    loading_ = false;
    loaded_ = true;  // a failed load ends where it failed; it is not run again
    throw;
  }
  loading_ = false;
  loaded_ = true;
}

void StockReservForm::Showform() {
  guard([this] {
    if (!session().g_bForMO) {
      // The whole window on the screen, title bar included, as the portal's
      // other work windows open.
      ui::openWithinScreen(*window_, QSize(1280, 800));
      window_->show();
      ensureLoaded();
      layout_.m_lLastWidth = window_->width() * kTwipsPerPixel;
      layout_.m_lLastHeight = window_->height() * kTwipsPerPixel;
      Form_Resize();
      // A first layout gives the three bands alike, whether the bottom one
      // shows or not; the window opens laid out as a resize lays it out,
      // the middle band taking the bottom's room when that is hidden.
      Form_Resize();
      return;
    }
    // Production-order lines: every step runs before the window appears
    // (the step's click loads the window), then the window is shown modal.
    as<QPushButton>(control(QStringLiteral("AllStepButton")))->click();
    EnableStepControls(false);
    layout_.m_lLastWidth = window_->width() * kTwipsPerPixel;
    layout_.m_lLastHeight = window_->height() * kTwipsPerPixel;
    window_->setModal(true);
    ui::openWithinScreen(*window_, QSize(1280, 800));
    ui::runDialog(*window_);
  });
}

void StockReservForm::ZOrder() {
  window_->raise();
  window_->activateWindow();
}

int StockReservForm::WindowState() const {
  const Qt::WindowStates s = window_->windowState();
  if (s & Qt::WindowMinimized) return Workbench::kMinimised;
  if (s & Qt::WindowMaximized) return Workbench::kMaximised;
  return 0;
}

void StockReservForm::setWindowState(int state) { applyWindowState(state); }

void StockReservForm::applyWindowState(int state) {
  window_->setWindowState(state == Workbench::kMinimised   ? Qt::WindowMinimized
                          : state == Workbench::kMaximised ? Qt::WindowMaximized
                                                           : Qt::WindowNoState);
}

void StockReservForm::Unload() {
  if (unloaded_) return;
  window_->hide();
  guard([this] { Form_Unload(); });
}

// ---- the load -----------------------------------------------------------------

void StockReservForm::Form_Load() {
  Session& s = session();
  hostapi::QsLogin& l = workbenchLogin();
  ReservationDataSource& source = workbenchSource();
  if (!givenProfile_) profile_ = workbenchProfile(source.m_OrderType());
  // What this window opened: its unload releases these and nothing else.
  opened_.source = s.g_oDataSource;
  opened_.handedOverTable = s.g_sTableNameForMO;
  opened_.forProductionOrders = s.g_bForMO;

  // 1 to 3
  layout_.m_bFirstLayout = true;
  s.g_bReserveMode = true;
  toolbar1_.Visible = true;
  layout::setVisible(layout_, layout::Ctl::cmdmidtopdown, false);
  layout::setVisible(layout_, layout::Ctl::cmdPicbottomDown, false);
  // 4: the host toolbar shows Toolbar1's commands in the portal's look.
  bindToolbar();
  CTBCtrl1_->SetDisplayStyle(1);
  CTBCtrl1_->widget()->setVisible(true);
  toolbar1_.Visible = false;
  // 5, 6
  m_sActiveList = s.g_bForMO ? QStringLiteral("listmid") : QStringLiteral("listtopleft");
  for (const char* name : {"ListTopLeft", "ListtopRight", "ListMid", "ListbottomLeft", "Listbottomright"})
    grid(QString::fromLatin1(name)).setDisplayOption(2);
  // 7
  InitData();
  // 8, 9
  const QString today = l.OldLogin() ? l.OldLogin()->CurDate() : QString();
  as<QLineEdit>(control(QStringLiteral("sBomDate")))->setText(today);
  as<QLineEdit>(control(QStringLiteral("EdtDvDate")))->setText(today);
  s.g_bShowZeroResult = as<QCheckBox>(control(QStringLiteral("KoCheckBoxJG")))->isChecked();
  s.g_bShowZeroDetail = as<QCheckBox>(control(QStringLiteral("KoCheckBoxFP")))->isChecked();
  // 10, 11 (the host's button setting has no effect here)
  refreshLayoutInputs();
  layout_.m_lLastWidth = window_->width() * kTwipsPerPixel;
  layout_.m_lLastHeight = window_->height() * kTwipsPerPixel;
  // 12, 13
  as<QLineEdit>(control(QStringLiteral("tWHCode")))->setText(s.g_bForMO ? QString() : source.getDefaultWhInfo());
  as<QLineEdit>(control(QStringLiteral("BomStep")))->setText(QStringLiteral("0"));
  // 14, 15, 16
  showModeCaption(false);
  LoadCaptions();
  m_bNlReverting = false;
  m_bSkipModeClick = false;
  // 17 to 20
  const QString language = l.OldLogin() ? l.OldLogin()->LanguageRegion() : QString();
  refreshLayoutInputs();
  fitCaptions();
  for (const auto& [strip, box, pane] :
       {std::tuple{layout::Ctl::PictureJG, layout::Ctl::KoCheckBoxJG, layout::Ctl::picbottomLeft},
        std::tuple{layout::Ctl::PictureFP, layout::Ctl::KoCheckBoxFP, layout::Ctl::picbottomright}}) {
    modsvc::step([&] { layout::setWidth(layout_, strip, layout_[pane].rect.width); });
    modsvc::step([&] { layout::setWidth(layout_, box, layout_[pane].rect.width); });
  }
  helpFile_ = helpFilePath(GetRegString(QString::fromLatin1(kInstallKeyPath), QString()), language);
  helpContext_ = profile_.helpContext;
  // 21 to 24
  // Ticking the show-detail box runs its click. A kind without the box
  // shows the bottom band in reserve mode as the box ticked would.
  // Handed-over production-order lines open on a run already made: its
  // stock and allocation rows are what the clerk checks before he saves.
  const bool detail = s.g_bForMO || !profile_.conditionControls ||
                      (profile_.layoutInRegistry &&
                       layout::applyStoredValues(
                           layout_, GetRegString(QString::fromLatin1(kLayoutKeyPath), QStringLiteral("midheight")),
                           GetRegString(QString::fromLatin1(kLayoutKeyPath), QStringLiteral("showbottom"))));
  checkBox("ChkMx").setValue(detail ? 1 : 0);
  checkBox("ChkMx").setCaption(text("Vela.ST.V870.00712"));
  // 25, 26
  m_bMOEntry = true;
  hideAbsentControls();
  QPalette palette = control(QStringLiteral("picDateSet"))->palette();
  palette.setColor(QPalette::Window, QColor(238, 245, 252));
  control(QStringLiteral("picDateSet"))->setPalette(palette);
  applyLayout();
}

void StockReservForm::showModeCaption(bool release) {
  const QString caption = modsvc::hostText(captionKeyOf(profile_, release));
  as<QLabel>(control(QStringLiteral("KoFrmCaption1")))->setText(caption);
  window_->setWindowTitle(caption);
}

void StockReservForm::hideAbsentControls() {
  using layout::Ctl;
  if (!profile_.conditionControls)
    for (const Ctl c : {Ctl::KoLabel1, Ctl::sBomDate, Ctl::KoLabel3, Ctl::BomStep, Ctl::ChkNl, Ctl::ChkMx})
      layout::setVisible(layout_, c, false);
  if (!profile_.stepControls)
    for (const Ctl c : {Ctl::SigleStepButton, Ctl::EndStepButton}) layout::setVisible(layout_, c, false);
}

void StockReservForm::EnableStepControls(bool enabled) {
  for (const char* name : {"sBomDate", "BomStep", "rReserve", "ChkNl", "rFree", "tWHCode", "cmdwh"})
    modsvc::step([&] { control(QString::fromLatin1(name))->setEnabled(enabled); });
  if (!enabled) modsvc::step([&] { as<QLineEdit>(control(QStringLiteral("tWHCode")))->clear(); });
  for (const char* name :
       {"AllStepButton", "SigleStepButton", "EndStepButton", "ctlCommandButton1", "cmdmidtop", "cmdmidtopdown"})
    modsvc::step([&] { control(QString::fromLatin1(name))->setEnabled(enabled); });
  for (const char* key : {"tlbExport", "tlbBatchPos", "tlbFilter", "tlbFilterSetup", "tlbRefresh", "tlbLocal", "tlbSel",
                          "tlbStock", "tlbUnsel"})
    modsvc::step([&] {
      if (hostapi::ToolButton* b = toolbar1_.Buttons.button(QString::fromLatin1(key))) b->visible = enabled;
    });
  modsvc::step([&] { refreshHostToolbar(); });
}

// ---- grid set-up --------------------------------------------------------------

std::shared_ptr<hostapi::ColumnSetService> StockReservForm::newColumnSet(const QString& key) {
  auto set = com::create<hostapi::ColumnSetService>(QStringLiteral("VelaColset.clsColSet"));
  const std::shared_ptr<hostapi::VelaLogin> old = workbenchLogin().OldLogin();
  if (!old) throw std::runtime_error("the reservation's login has no host login");
  InitListControl(key, *set, *old);
  return set;
}

void StockReservForm::resetColumns(hostapi::VouchList& list, hostapi::ColumnSetService& set) {
  list.SetVchLstRst(nullptr);
  list.InitHead(set.getColInfo());
  // New columns start from the first: the column and the scroll place the
  // clerk had in the old ones (the demand rows' quantities at the right)
  // would otherwise open the new rows there, their tick and order out of
  // sight.
  list.setCol(0);
  if (auto* view = qobject_cast<QAbstractScrollArea*>(list.widget())) view->horizontalScrollBar()->setValue(0);
}

void StockReservForm::InitData() {
  Session& s = session();
  ReservationDataSource& source = workbenchSource();
  // Order heads: the profile's fixed columns or the source's query; the
  // template's list goes to the data source.
  s.g_oColSetHead = newColumnSet(profile_.headTemplate);
  hostapi::VouchList& heads = grid(QStringLiteral("ListTopLeft"));
  // A source that reads its heads with the template's columns gets them
  // before it reads.
  if (profile_.rowsFromSource) source.setOrderHeadCols(s.g_oColSetHead->GetSqlString());
  db::Recordset rs;
  const bool found = loadHeadRows(rs);
  heads.InitHead(s.g_oColSetHead->getColInfo());
  heads.SetVchLstRst(found ? &rs : nullptr);
  SetGridFormats(heads);
  source.setOrderHeadCols(s.g_oColSetHead->GetSqlString());

  // Order lines: none shown, none ticked.
  s.g_oColSetBody = newColumnSet(profile_.bodyTemplate);
  resetColumns(grid(QStringLiteral("ListtopRight")), *s.g_oColSetBody);
  db::Connection conn = source.conn();
  conn.Execute(QStringLiteral("update ") + source.OrderBodyTable() + QStringLiteral(" set selcol=N'' where 1=1 "));
  source.setOrderBodyCols(s.g_oColSetBody->GetSqlString());

  if (s.g_bReserveMode) {
    s.g_oColSetPreReserv = newColumnSet(profile_.preReservTemplate);
    resetColumns(grid(QStringLiteral("ListMid")), *s.g_oColSetPreReserv);
    source.setInvListCols(s.g_oColSetPreReserv->GetSqlString());
    s.g_oColSetReserved = newColumnSet(profile_.reservedTemplate);
    resetColumns(grid(QStringLiteral("ListbottomLeft")), *s.g_oColSetReserved);
    source.setResultListCols(s.g_oColSetReserved->GetSqlString());
    s.g_oColSetReservedFP = newColumnSet(profile_.reservedFPTemplate);
    resetColumns(grid(QStringLiteral("Listbottomright")), *s.g_oColSetReservedFP);
    source.setDetailListCols(s.g_oColSetReservedFP->GetSqlString());
  } else {
    s.g_oColSetUnReserve = newColumnSet(profile_.unReserveTemplate);
    layout::setVisible(layout_, layout::Ctl::picMid, true);
    applyLayout();
    resetColumns(grid(QStringLiteral("ListMid")), *s.g_oColSetUnReserve);
    source.setResultListCols(s.g_oColSetUnReserve->GetSqlString());
  }
  // No order to show: the clerk learns whether his data rights hid them.
  if (!found)
    modsvc::tellRowsHiddenByDataRights(source.rowsHiddenByDataRights(),
                                       modsvc::hostText(captionKeyOf(profile_, !s.g_bReserveMode)));
}

// ---- the unload ---------------------------------------------------------------

void StockReservForm::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  Session& s = session();
  std::shared_ptr<ReservationDataSource> source = std::move(opened_.source);
  // The session may hold the last reference to this window, which may be
  // inside its own close event: it is kept until the next window closes.
  if (s.g_frmReserv.get() == this) s.g_frmClosed = std::move(s.g_frmReserv);

  if (loaded_) {
    if (!opened_.forProductionOrders && source)
      modsvc::step(
          [&] { source->SaveDefaultWhInfo(as<QLineEdit>(control(QStringLiteral("tWHCode")))->text().trimmed()); });
    // The handed-over lines go while the account connection is still open:
    // ending the data source closes it.
    if (!opened_.handedOverTable.isEmpty())
      modsvc::step([&] {
        db::Connection conn = workbenchLogin().AccountConnection();
        DropTable(conn, opened_.handedOverTable);
      });
    if (s.g_oDataSource == source) s.g_oDataSource.reset();
    source.reset();
    if (!opened_.forProductionOrders && profile_.layoutInRegistry) {
      const layout::StoredValues stored = layout::valuesToStore(layout_, checkBox("ChkMx").Value());
      modsvc::step(
          [&] { SaveRegString(QString::fromLatin1(kLayoutKeyPath), QStringLiteral("midheight"), stored.midHeight); });
      modsvc::step(
          [&] { SaveRegString(QString::fromLatin1(kLayoutKeyPath), QStringLiteral("showbottom"), stored.showBottom); });
    }
  }
  for (const char* name : {"ListbottomLeft", "Listbottomright", "ListMid", "ListTopLeft", "ListtopRight"})
    modsvc::step([&] { grid(QString::fromLatin1(name)).setEvents(nullptr); });
}

}  // namespace earmarklot
