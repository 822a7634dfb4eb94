
#pragma once
// The clerk texts of the weighing desk, by message key; the desk's context
// (its session's) gives them in the language of the desk's login, and its
// boxes under the desk's caption.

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

}  // namespace weighout
