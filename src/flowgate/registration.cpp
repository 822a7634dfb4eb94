#include "flowgate/registration.h"

#include "flowgate/cls_work_flow_srv.h"
#include "flowgate/cls_work_flow_srv_auto.h"
#include "flowgate/demo/demo_workflow.h"
#include "hostapi/demo_builder.h"
#include "platform/com/object.h"

namespace flowgate {

void registerClasses() {
  const QString hooks = QString::fromUtf16(kWorkFlowSrvClassName);
  com::registerClassOnce(hooks, [] { return std::make_shared<clsWorkFlowSrv>(); });
  const QString autoHooks = QString::fromUtf16(kWorkFlowSrvAutoClassName);
  com::registerClassOnce(autoHooks, [] { return std::make_shared<clsWorkFlowSrvAuto>(); });
}

void registerDemo() {
  // After the host's order reservation, where its vouchers have always been
  // made: the ids they take follow the order.
  hostapi::registerDemoBuilder(
      {QStringLiteral("workflowVouchers"),
       {QStringLiteral("orderReservation")},
       [](const hostapi::DemoBuildContext& x) { addDemoWorkflowVouchers(x.account, x.today); }});
}

}  // namespace flowgate
