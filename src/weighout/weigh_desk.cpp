/*
 * Joins the clerk's actions to the scale, the weighing, the list query and the audits, all working
 * on one shared `state`. A scan either weighs at once with the typed weight or stores the waybill
 * and opens the scale, whose frame later completes the weighing through a signal. The account's
 * connection and login come from the session. load() has to run before the audit ticks do
 * anything.
 */
#include "weighout/weigh_desk.h"

#include "weighout/desk_texts.h"
#include "weighout/frm_ckcz_list_rules.h"
#include "weighout/session.h"

#include "common/module/account_options.h"
#include "hostapi/barcode_co.h"
#include "hostapi/login.h"
#include "hostapi/voucher_co.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/files.h"
#include "platform/sys/serial_ports.h"
#include "platform/sys/sound.h"
#include "platform/values/account_text.h"
#include "platform/values/values.h"

#include <QCoreApplication>
#include <QDateTime>

namespace weighout {

namespace {

// A whole number of a setting's text: its leading number rounded half to
// even; 0 for one that does not fit.
int settingNumber(const QString& text) {
  try {
    return values::wholeNumber(text);
  } catch (const values::Error&) {
    return 0;
  }
}

}  // namespace

// When two rows have ids that the map's order treats as equal, the later row's name replaces the
// earlier one.
std::map<QString, QString, values::AccountTextLess> expressCompanyNames(db::Connection& conn) {
  std::map<QString, QString, values::AccountTextLess> names;
  db::Recordset rs = db::openText(conn, QStringLiteral("select OID, cExpressCoName from EB_ExpressCo"));
  for (; !rs.Eof(); rs.MoveNext()) names[values::text(rs.Fields(0).Value())] = values::text(rs.Fields(1).Value());
  return names;
}

QString WeighDesk::deskOption(const char* system, const char* name) {
  return modsvc::accountOption(session_->gConn, QString::fromLatin1(system), QString::fromLatin1(name));
}

const modsvc::ComponentContext& WeighDesk::context() const { return session_->context; }

// The first call reads all the names and later calls use that map, so companies added afterwards
// don't show up in this desk.
QString WeighDesk::expressCoName(const QString& id) {
  if (!expressCoNames_) {
    try {
      expressCoNames_ = expressCompanyNames(session_->gConn);
    } catch (const std::runtime_error& e) {
      context().message(QString::fromUtf8(e.what()), 0);
      // An empty map is stored after a failure, so the message comes once and not for each row
      // shown; the ids then stand in for the names.
      expressCoNames_.emplace();
    }
  }
  // A company whose name is empty is also shown by its id.
  const auto found = expressCoNames_->find(id);
  return found == expressCoNames_->end() || found->second.isEmpty() ? id : found->second;
}

// The callbacks hold plain pointers to the desk and the session. They stay valid because the desk
// owns `weighing_` and keeps the session alive through `session_`.
WeighDesk::WeighDesk(std::shared_ptr<Session> session, QObject* parent)
    : QObject(parent), session_(std::move(session)) {
  WeighingCalls calls;
  calls.playWave = [this](bool ok) {
    sys::playSound(sys::programFile(ok ? QStringLiteral("OK.wav") : QStringLiteral("error.wav")));
    emit soundPlayed(ok);
  };
  calls.toolbarChanged = [this] { emit changed(); };
  // The login is looked up at each call, so a login replaced in the session by a second opening is
  // the one named as weigher.
  calls.weigher = [session = session_.get()] { return session->gLogin ? session->gLogin->cUserName() : QString(); };
  weighing_ = std::make_unique<ParcelWeighing>(state, session_->gConn, calls, session_->context);
  connect(&scale_, &ScalePort::frameRead, this, &WeighDesk::frameRead);
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, &WeighDesk::tick);
}

WeighDesk::~WeighDesk() { scale_.close(); }

// The audit option is read once here, so a later change in the account doesn't reach this desk.
// The voucher component is logged in before AutoAudit receives it, and the timer starts last.
void WeighDesk::load() {
  state.iScanned = 0;
  state.iParcelCount = 1;
  state.iFormState = 1;
  const bool autoOut = autoOutOption(deskOption("EB", "bAutoOutAfterWeight"));
  voucherCO_ = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
  QString error;
  voucherCO_->IniLogin(session_->gLogin, error);
  audit_ = std::make_unique<AutoAudit>(state, session_->gConn, voucherCO_, autoOut, session_->context);
  timer_.start();
}

void WeighDesk::scan(const QString& code) {
  if (state.bQueryState) {
    context().message(context().text(kQueryStateKey), 0);
    return;
  }
  // Kept because the frame arrives by signal after this method has returned; frameRead() weighs
  // for this code. A second scan before the frame comes replaces it.
  state.sPendingCode = code;
  if (!state.batchTicked) {
    OpenScalePort();
    return;
  }
  // Checked for blanks only; whether the text is a usable weight is not decided here.
  if (state.weightBox.trimmed().isEmpty()) {
    context().message(context().text(kBatchNoWeightKey), 0);
    return;
  }
  // Emptied so that no scale digits are present while a batch parcel is saved.
  state.sScaleWeight.clear();
  weighing_->SaveParcelWeight(code, true);
  emit changed();
}

// The barcode component is created and logged in at the first parameter asked for, then kept for
// the desk's life. Without a login the result is an empty text, which makes OpenScalePort() refuse
// the port.
QString WeighDesk::scaleParameter(const char* name) {
  if (!barCodeCO_) {
    barCodeCO_ = com::create<hostapi::BarCodeCO>(QString::fromUtf16(hostapi::kBarCodeCOClassName));
    barCodeCO_->InitLogin(session_->gLogin);
  }
  const hostapi::BarCodeLogin* login = barCodeCO_->Login();
  return login ? login->AccountPst().Account(QStringLiteral("KC"), QString::fromLatin1(name)) : QString();
}

// The settings are read again at each scan, so a changed setting applies to the next waybill. All
// of them are checked before the device is touched.
void WeighDesk::OpenScalePort() {
  const QString port = scaleParameter("port");
  const QString portag = scaleParameter("portag");
  const std::optional<PortSettings> settings = parsePortSettings(portag);
  ScaleFrameSettings frame;
  frame.startChar = scaleParameter("iSigle");
  frame.begin = settingNumber(scaleParameter("iBegin"));
  frame.length = settingNumber(scaleParameter("iLength"));
  frame.readDir = scaleParameter("sReadDir");
  if (port.isEmpty() || portag.isEmpty() || !settings || !scaleSettingsFit(frame)) {
    context().message(context().text(kPortSettingsKey), 0);
    return;
  }
  db::Recordset code = db::openText(
      session_->gConn,
      QStringLiteral("select top 1 cbinary,cdecimal ,csixteen  from KC_Ascii_Config where cabbreviation = @c"),
      {{QStringLiteral("@c"), frame.startChar}});
  // Without a row for the abbreviation the code stays empty, and only the start character itself
  // can begin a frame.
  frame.startByteCode = code.Eof() ? QString() : values::text(code.Fields(QStringLiteral("cdecimal")).Value());
  // A port that will not open would leave the clerk waiting for a weight
  // that never comes.
  if (!scale_.open(sys::serialPortDevice(settingNumber(port)), *settings, frame))
    context().message(context().text(kScaleNotOpenedKey, {port}), 0);
}

// The scale has closed its port by now. A weight of 0 saves nothing and leaves the port closed, so
// the waybill has to be scanned again.
void WeighDesk::frameRead(const QString& digits) {
  if (scaleWeight(digits) != 0) {
    // The digits are in `state` only while the parcel is saved; they are cleared below in either
    // case.
    state.sScaleWeight = digits;
    weighing_->SaveParcelWeight(state.sPendingCode, false);
  }
  state.sScaleWeight.clear();
  emit changed();
}

bool WeighDesk::parcelCountChanged(const QString& text) {
  const std::optional<int> count = parcelCountOf(text);
  if (!count) {
    context().message(context().text(kBadParcelCountKey), 0);
    return false;
  }
  // The waiting trade is given up before the new count is stored, and the scanned count starts
  // again from 0.
  weighing_->DiscardPendingTrade();
  state.iParcelCount = *count;
  state.iScanned = 0;
  emit changed();
  return true;
}

void WeighDesk::QueryList(const QString& filterWhere, bool summary) {
  try {
    // The query is opened before the list is cleared, so one that can't be opened leaves the shown
    // rows in place.
    db::Recordset rs = db::openText(session_->gConn, weighListQuery(qualifyWeighingWhere(filterWhere), summary));
    state.rows.clear();
    state.currentRow = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
      WeighRow r;
      auto field = [&](const char* name) { return values::text(rs.Fields(QString::fromLatin1(name)).Value()); };
      r.cExpressCode = field("cExpressCode");
      r.tid = field("tid");
      r.cDLCode = field("cDLCode");
      r.iweight = field("iWeight");
      r.cweighter = field("cWeighter");
      const QVariant at = rs.Fields(QStringLiteral("dWeighttime")).Value();
      const QDateTime when = at.toDateTime();
      // A value that doesn't convert to a date is shown as its plain text.
      r.dweighttime = when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : values::text(at);
      r.iebexpresscoid = field("iebexpresscoid");
      state.rows.push_back(r);
    }
    // This flag makes scan() refuse waybills. A query that finds nothing doesn't set it.
    if (!state.rows.empty()) state.bQueryState = true;
    state.iFormState = 3;
  } catch (const std::runtime_error& e) {
    context().message(QString::fromUtf8(e.what()), 0);
  }
  emit changed();
}

void WeighDesk::ClearList() {
  weighing_->ClearList();
  emit changed();
}

QList<QPair<QString, QString>> WeighDesk::shipPrintMap() {
  const auto map = subParcelMap(state.sCurTid, state.sCurTradeCode, state.iParcelCount, state.iScanned);
  if (map.isEmpty()) context().message(context().text(kShipPrintRefusedKey), 0);
  return map;
}

// Audits still in the queue are run by this desk's timer, so the window has to stay until the
// queue is empty.
bool WeighDesk::ExitForm() {
  if (state.dicAuditQueue.isEmpty()) return true;
  context().message(context().text(kAuditsWaitingKey), 0);
  return false;
}

void WeighDesk::tick() {
  // `audit_` exists only after load().
  if (!audit_) return;
  audit_->tick([] { QCoreApplication::processEvents(); });
}

}  // namespace weighout
