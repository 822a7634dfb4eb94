#pragma once
// The reservation workbench's profiles of production- and outsourcing-order
// material lines: what the shared workbench does differently for them.

#include "earmarklot/workbench/workbench_profile.h"

#include <QString>

namespace earmarkorder {

inline constexpr char kOrderListId[] = "ST_Voucher_StockReservOrder";
inline constexpr char kProductionCaptionKey[] = "Vela.ST.V870.00509";
inline constexpr char kOutsourcingCaptionKey[] = "Vela.ST.V870.00510";
inline constexpr char kProductionReleaseCaptionKey[] = "Wareside.Earmarkorder.ProductionReleaseCaption";
inline constexpr char kOutsourcingReleaseCaptionKey[] = "Wareside.Earmarkorder.OutsourcingReleaseCaption";
inline constexpr int kProductionHelpContext = 15660542;
inline constexpr int kOutsourcingHelpContext = 15660536;
inline constexpr char kProductionTaskId[] = "ST030803";
inline constexpr char kOutsourcingTaskId[] = "ST030804";

const earmarklot::WorkbenchProfile& productionWorkbenchProfile();
const earmarklot::WorkbenchProfile& outsourcingWorkbenchProfile();
// The profile of an order type text, compared exactly: "生产" is production
// orders, every other text outsourcing orders.
const earmarklot::WorkbenchProfile& orderWorkbenchProfile(const QString& orderType);

}  // namespace earmarkorder
