// The stock search form: its window, its procedures, the conversion group,
// the transaction every change runs in, and the buttons that end a search.
#include "issuedesk/forms/frm_search_stock.h"

#include "common/module/pass_over.h"
#include "common/module/texts.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "hostapi/services.h"
#include "hostapi/system_services.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/forms/frm_search_stock_cells_impl.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/searchstock.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/services.h"
#include "platform/values/format.h"

#include <QDialog>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

#include <stdexcept>

namespace issuedesk {

namespace searchcells {

QString numberText(double value) { return values::format(value == 0.0 ? 0.0 : value, QString()); }

db::Connection referConnection(const Session& s) {
  if (!s.g_oRefer) throw std::runtime_error("No refer object is open.");
  return s.g_oRefer->conn();
}

QString runId(const Session& s) { return s.g_sInstanceId; }

void execute(const Session& s, const QString& text, const QVariantList& values) {
  db::executeText(referConnection(s), text, db::positional(values, db::DataType::Variant));
}

}  // namespace searchcells

namespace {

// Told when the search found no stock for any of its lines.
constexpr char kNoStockKey[] = "Wareside.Issuedesk.StockSearch.NoStock";

constexpr int kSearchTwipsPerPixel = 15;
// The control leaves this much of the window's height free below it.
constexpr int kBottomTwips = 500;

// The window: the control placed once at load, and the close box acting as exit.
class SearchStockWindow final : public QDialog {
 public:
  SearchStockWindow(const Session& session, std::function<void()> onClose) : onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("frmSearchStock"));
    setWindowTitle(ClerkText(kSearchStockCaptionKey));
    // Wide enough for the whole toolbar, OK at its end, where the screen allows.
    QSize size(1560, 760);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect free = screen->availableGeometry();
      size = size.boundedTo(QSize(free.width() * 96 / 100, free.height() * 88 / 100));
    }
    resize(size);
    installHelpKey(session, this, [] { return kSearchStockHelpContext; });
  }

 protected:
  void reject() override {
    // Exit unloads the form; nothing reaches the refer form.
    QDialog::reject();
    if (onClose_) onClose_();
  }

 private:
  std::function<void()> onClose_;
};

std::shared_ptr<hostapi::VelaLogin> hostLogin(const Session& s) {
  if (!s.g_oSys) throw std::runtime_error("Issuedesk's environment is not prepared.");
  auto login = s.g_oSys->OldLogin();
  if (!login) throw std::runtime_error("The system object has no login.");
  return login;
}

}  // namespace

QString GetRateFlg(const db::Connection& conn, const QString& cInvCode) {
  try {
    db::Recordset rs = db::openText(
        conn,
        QStringLiteral("select a.igrouptype as igrouptype from ComputationGroup a inner join (select cgroupcode from  "
                       "Inventory where 1 = 1 and cinvcode in(?) ) b on a.cgroupcode = b.cgroupcode"),
        {{QString(), cInvCode, db::DataType::VarWChar, 60}});
    QString kind;
    if (rs.State() == db::adStateOpen) {
      if (!rs.Eof()) {
        const QVariant v = rs.Fields(0).Value();
        if (!v.isNull()) kind = v.toString();
      }
      rs.Close();
    }
    return kind;
  } catch (const std::exception& error) {
    ShowError(error);
    return QString();
  }
}

SearchStockForm::SearchStockForm(StockSearchCaller& caller) : caller_(caller) {}

SearchStockForm::~SearchStockForm() {
  if (searchstock_) searchstock_->setEvents(nullptr);
}

// ---------------------------------------------------------------- procedures

void SearchStockForm::runProcedure(const QString& name, const QVariantList& values) {
  db::Command command;
  command.setActiveConnection(searchcells::referConnection(session()));
  command.setCommandType(db::adCmdStoredProc);
  command.setCommandText(name);
  for (const QVariant& v : values) {
    const bool number = v.typeId() == QMetaType::Int;
    command.Parameters().Append(command.CreateParameter(QString(),
                                                        number ? db::DataType::Integer : db::DataType::VarWChar,
                                                        db::ParameterDirection::Input, number ? 0 : 400, v));
  }
  command.Execute();
}

namespace {
// "1" when the refer form issues (modes 0 and 1) from the line's own warehouse.
QString isWcOf(const StockSearchCaller& caller) {
  return (caller.mode() == 0 || caller.mode() == 1) && caller.ownWarehouseBox() ? QStringLiteral("1")
                                                                                : QStringLiteral("0");
}
}  // namespace

void SearchStockForm::Prc(const QString& isBat) {
  try {
    runProcedure(QStringLiteral("prcMaterialOutStock"), {isWcOf(caller_), isBat, searchcells::runId(session())});
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// No failure path of its own: the refer form's search shows the error.
void SearchStockForm::PrcWw(const QString& isBat) {
  runProcedure(QStringLiteral("prcMaterialOutStockWW"), {isWcOf(caller_), isBat, searchcells::runId(session())});
}

void SearchStockForm::PrcRight(int iFlg) {
  try {
    runProcedure(QStringLiteral("prcMaterialOutRight"),
                 {caller_.acceptedWarehouses(), searchcells::runId(session()), iFlg});
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

QString SearchStockForm::GetRateFlg(const QString& cInvCode) {
  try {
    return issuedesk::GetRateFlg(searchcells::referConnection(session()), cInvCode);
  } catch (const std::exception& error) {
    ShowError(error);
    return QString();
  }
}

QString SearchStockForm::rateFlagOf(const QString& cInvCode) {
  const QString key = cInvCode.toLower();
  auto found = rateFlags_.constFind(key);
  if (found != rateFlags_.constEnd()) return *found;
  const QString flag = GetRateFlg(cInvCode);
  rateFlags_.insert(key, flag);
  return flag;
}

SearchStockForm::Formats SearchStockForm::formats() const {
  if (!session().g_oSys) throw std::runtime_error("Issuedesk's environment is not prepared.");
  auto account = session().g_oSys->GetAccount();
  if (!account) throw std::runtime_error("The system object has no account.");
  return {account->FormatQuanDecString(), account->FormatNumDecString(), account->FormatExchDecString(),
          account->FormatPriceDecString()};
}

// ---------------------------------------------------------------- saving

bool SearchStockForm::saving(const std::function<void()>& work) {
  db::Connection conn = searchcells::referConnection(session());
  if (conn.InTransaction()) {
    work();
    return true;
  }
  try {
    conn.BeginTrans();
    work();
    conn.CommitTrans();
    return true;
  } catch (const std::exception& error) {
    modsvc::passOverOrShow(
        [&] {
          if (conn.InTransaction()) conn.RollbackTrans();
        },
        ShowError);
    ShowError(error);
    reloadLists();
    return false;
  }
}

void SearchStockForm::reloadLists() {
  if (!searchstock_) return;
  try {
    setdataLeft();
    if (shownLeftId_)
      setdataRightUpdate(GetDataBodyRight(true, *shownLeftId_));
    else
      setdataRight();
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// ---------------------------------------------------------------- life cycle

void SearchStockForm::load() {
  if (dialog_) return;
  auto window = std::make_unique<SearchStockWindow>(session(), [this] { unload(); });
  searchstock_ = new pickgrid::searchstock(window.get());
  searchstock_->setObjectName(QStringLiteral("searchstock"));
  searchstock_->setEvents(this);
  dialog_ = std::move(window);
  rateFlags_.clear();
  Resize();
  // Init raises InitData before it returns: both lists are filled now.
  searchstock_->Init(hostLogin(session()).get());
}

void SearchStockForm::unload() {
  if (!dialog_) return;
  if (modal_) {
    // The modal loop ends; showModal drops the window once it has returned.
    if (dialog_->isVisible()) dialog_->done(QDialog::Accepted);
    modal_ = false;
    return;
  }
  searchstock_->setEvents(nullptr);
  searchstock_ = nullptr;
  dialog_.reset();
}

void SearchStockForm::Resize() {
  if (!dialog_ || !searchstock_) return;
  modsvc::passOver([&] {
    const int height = std::max(0, dialog_->height() - kBottomTwips / kSearchTwipsPerPixel);
    searchstock_->setGeometry(0, 0, dialog_->width(), height);
  });
}

void SearchStockForm::loadHidden() { load(); }

void SearchStockForm::showModal() {
  load();
  if (!dialog_) return;
  // Lines listed with no stock row at all: the clerk is told before he
  // looks for it in an empty list.
  if (searchstock_ && searchstock_->VouchListLeft().RecordCount() > 0 &&
      searchstock_->VouchListRight().RecordCount() == 0)
    ShowMessage(modsvc::hostText(kNoStockKey), ui::Information);
  modal_ = true;
  ui::runDialog(*dialog_);
  modal_ = false;
  unload();
}

void SearchStockForm::InitData() {
  try {
    domFormat_ = session().g_oRefer ? session().g_oRefer->ReferListFormat() : xml::DomDocument();
    bRightAll_ = true;
    shownLeftId_.reset();
    setdataLeft();
    setdataRight();
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void SearchStockForm::btnExitClick() { unload(); }

void SearchStockForm::btnLmClick(int i) {
  try {
    LoadLMString(i ? 1 : 0);
    InitData();
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// ---------------------------------------------------------------- hand-off

void SearchStockForm::btnMakeVouchClick() {
  bRightAll_ = true;
  shownLeftId_.reset();
  const bool done = saving([&] { runProcedure(QStringLiteral("prcMaterialOutAll"), {searchcells::runId(session())}); });
  if (done) InitData();
}

bool SearchStockForm::PrcResult() {
  const int mode = caller_.mode();
  const int ywFlg = (mode == 1 || mode == 3) ? 1 : 0;
  const int iFlg = (mode == 2 || mode == 3) ? 1 : 0;
  try {
    // The procedure writes in one transaction of its own (or the caller's).
    runProcedure(QStringLiteral("prcMaterialOutWorkList"), {searchcells::runId(session()), ywFlg, iFlg});
    return true;
  } catch (const std::exception& error) {
    ShowError(error);
    return false;
  }
}

void SearchStockForm::btnOkClick() {
  // Without result lines nothing is handed over and the form stays open.
  if (!PrcResult()) return;
  caller_.setResultData();
  caller_.setSearchOk(1);
  unload();
}

void SearchStockForm::qtjs() {
  // A refused search has nothing of its own to allocate: the run stops.
  if (!caller_.plss(true)) return;
  if (!dialog_) return;
  btnMakeVouchClick();
  btnOkClick();
  // Hidden, the form is dropped whatever the hand-off did.
  modal_ = false;
  unload();
}

std::unique_ptr<frmSearchStock> makeSearchStock(StockSearchCaller& caller) {
  return std::make_unique<SearchStockForm>(caller);
}

}  // namespace issuedesk
