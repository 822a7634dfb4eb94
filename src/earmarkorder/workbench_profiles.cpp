#include "earmarkorder/workbench_profiles.h"

#include "earmarkorder/cls_stock_reserv_batch.h"

namespace earmarkorder {
namespace {

// What both kinds share: their own list id and templates, heads and lines
// read by the data source, one step button, no BOM date or level, no stock
// borrowing, no layout kept between runs and no production-order links.
earmarklot::WorkbenchProfile common() {
  earmarklot::WorkbenchProfile p;
  p.listId = QString::fromLatin1(kOrderListId);
  p.preReservTemplate = QStringLiteral("StPreStockReservList_order");
  p.unReserveTemplate = QStringLiteral("ReleaseList_Order");
  p.reservedTemplate = QStringLiteral("StStockReservedList_order");
  p.reservedFPTemplate = QStringLiteral("StStockReservedListFP_order");
  p.rowsFromSource = true;
  // Head and line work tables both carry the order line's id as mid; the
  // line work table carries the material line's id as zid.
  p.headWorkKey = QStringLiteral("mid");
  p.lineWorkKey = QStringLiteral("zid");
  p.reserveStepCaptionKey = QStringLiteral("Vela.ST.V870.00497");
  p.releaseStepCaptionKey = QStringLiteral("Vela.ST.V870.00497");
  // The one step has no levels: its rows can be edited and allocated.
  p.allStepCode = 2;
  // A clerk of the outsourcing or production sub-system saves under its
  // task whatever the kind; others under the kind's.
  p.taskIdsBySubsystem = false;
  p.subsystemTaskIds = {{QStringLiteral("OM"), QString::fromLatin1(kOutsourcingTaskId)},
                        {QStringLiteral("MO"), QString::fromLatin1(kProductionTaskId)}};
  p.conditionControls = false;
  p.stepControls = false;
  p.layoutInRegistry = false;
  p.productionOrderLinksLocked = true;
  return p;
}

earmarklot::WorkbenchProfile makeProduction() {
  earmarklot::WorkbenchProfile p = common();
  p.orderType = QStringLiteral("MO");
  p.captionKey = QString::fromLatin1(kProductionCaptionKey);
  p.releaseCaptionKey = QString::fromLatin1(kProductionReleaseCaptionKey);
  p.helpContext = kProductionHelpContext;
  p.headTemplate = QStringLiteral("reservscddfx");
  p.bodyTemplate = QStringLiteral("reservscddzx");
  p.headKey = QStringLiteral("modid");
  p.lineHeadKey = QStringLiteral("modid");
  p.lineTickKey = QStringLiteral("allocateid");
  p.reserveFunctionId = QString::fromLatin1(kProductionTaskId);
  p.releaseFunctionId = QString::fromLatin1(kProductionTaskId);
  return p;
}

earmarklot::WorkbenchProfile makeOutsourcing() {
  earmarklot::WorkbenchProfile p = common();
  p.orderType = QStringLiteral("OM");
  p.captionKey = QString::fromLatin1(kOutsourcingCaptionKey);
  p.releaseCaptionKey = QString::fromLatin1(kOutsourcingReleaseCaptionKey);
  p.helpContext = kOutsourcingHelpContext;
  p.headTemplate = QStringLiteral("reservwwddfx");
  p.bodyTemplate = QStringLiteral("reservwwddzx");
  p.headKey = QStringLiteral("modetailsid");
  p.lineHeadKey = QStringLiteral("modetailsid");
  p.lineTickKey = QStringLiteral("momaterialsid");
  p.reserveFunctionId = QString::fromLatin1(kOutsourcingTaskId);
  p.releaseFunctionId = QString::fromLatin1(kOutsourcingTaskId);
  return p;
}

}  // namespace

const earmarklot::WorkbenchProfile& productionWorkbenchProfile() {
  static const earmarklot::WorkbenchProfile p = makeProduction();
  return p;
}

const earmarklot::WorkbenchProfile& outsourcingWorkbenchProfile() {
  static const earmarklot::WorkbenchProfile p = makeOutsourcing();
  return p;
}

const earmarklot::WorkbenchProfile& orderWorkbenchProfile(const QString& orderType) {
  return orderType == QString::fromUtf16(kProductionKind) ? productionWorkbenchProfile()
                                                          : outsourcingWorkbenchProfile();
}

}  // namespace earmarkorder
