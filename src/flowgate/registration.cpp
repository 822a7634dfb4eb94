#include "flowgate/registration.h"

#include "flowgate/cls_work_flow_srv.h"
#include "flowgate/cls_work_flow_srv_auto.h"
#include "flowgate/demo/demo_workflow.h"
#include "hostapi/demo_builder.h"
#include "platform/com/object.h"

namespace flowgate {

void registerClasses() {
  // The hook objects the engine makes, one per call, write to one log: its
  // "New session" line comes once per thread, not once per call.
  const auto log = std::make_shared<HookLog>();
  const QString hooks = QString::fromUtf16(kWorkFlowSrvClassName);
  com::registerClassOnce(hooks, [log] { return std::make_shared<clsWorkFlowSrv>(log); });
  const QString autoHooks = QString::fromUtf16(kWorkFlowSrvAutoClassName);
  com::registerClassOnce(autoHooks, [log] { return std::make_shared<clsWorkFlowSrvAuto>(log); });
}

void registerDemo() {
  // After Earmarkorder's order reservation, where its vouchers have always been
  // made: the ids they take follow the order.
  hostapi::registerDemoBuilder(
      {QStringLiteral("workflowVouchers"),
       {QStringLiteral("orderReservation")},
       [](const hostapi::DemoBuildContext& x) { addDemoWorkflowVouchers(x.account, x.today); }});
}

}  // namespace flowgate
