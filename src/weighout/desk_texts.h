
#pragma once
// The clerk texts of the weighing desk, by message key, in the language of
// the desk's login.

#include "common/module/component_context.h"

#include <QString>
#include <QStringList>

namespace weighout {

inline constexpr char kCaptionKey[] = "Wareside.Weighout.Caption";
inline constexpr char kErrorCaptionKey[] = "Wareside.Weighout.ErrorCaption";
inline constexpr char kBadWaybillKey[] = "Wareside.Weighout.BadWaybill";
inline constexpr char kPendingParcelsKey[] = "Wareside.Weighout.PendingParcels";
inline constexpr char kReturnHeldKey[] = "Wareside.Weighout.ReturnHeld";
inline constexpr char kClearAt1000Key[] = "Wareside.Weighout.ClearAt1000";
inline constexpr char kPortSettingsKey[] = "Wareside.Weighout.PortSettings";
inline constexpr char kAuditsWaitingKey[] = "Wareside.Weighout.AuditsWaiting";
inline constexpr char kQueryStateKey[] = "Wareside.Weighout.QueryState";
inline constexpr char kBatchNoWeightKey[] = "Wareside.Weighout.BatchNoWeight";
inline constexpr char kBadWeightKey[] = "Wareside.Weighout.BadWeight";
inline constexpr char kBadParcelCountKey[] = "Wareside.Weighout.BadParcelCount";
inline constexpr char kShipPrintRefusedKey[] = "Wareside.Weighout.ShipPrintRefused";
inline constexpr char kShortageKey[] = "Wareside.Weighout.Shortage";
inline constexpr char kAuditFailedKey[] = "Wareside.Weighout.AuditFailed";
inline constexpr char kPendingOnCloseKey[] = "Wareside.Weighout.PendingOnClose";
inline constexpr char kNoHelpKey[] = "Wareside.Weighout.NoHelp";
inline constexpr char kStampFailedKey[] = "Wareside.Weighout.StampFailed";
inline constexpr char kScaleNotOpenedKey[] = "Wareside.Weighout.ScaleNotOpened";
inline constexpr char kWaybillTakenKey[] = "Wareside.Weighout.WaybillTaken";

// The desk's login, language and caption, from `login` (none: the default
// language).
modsvc::ComponentContext deskContextOf(const hostapi::VelaLogin* login);
// The context the session keeps, built when the desk's login was set
// (setDeskLogin).
const modsvc::ComponentContext& deskContext();

// The text of `key` ("%1"... filled from `params`).
QString deskText(const char* key, const QStringList& params = {});

// A message box titled with the desk's caption (OK only unless `style`
// says otherwise); the answer (ui::Answer).
int deskMessage(const QString& text, int style = 0);
// A question in that box that asks leave to go on: true only when the clerk
// answered Yes; a box that fails is a No.
bool deskAskYes(const QString& text, int style);

}  // namespace weighout
