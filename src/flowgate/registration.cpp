#include "flowgate/registration.h"

#include "flowgate/cls_work_flow_srv.h"
#include "flowgate/cls_work_flow_srv_auto.h"
#include "platform/com/object.h"

namespace flowgate {

void registerClasses() {
  const QString hooks = QString::fromUtf16(kWorkFlowSrvClassName);
  if (!com::isRegistered(hooks)) com::registerClass(hooks, [] { return std::make_shared<clsWorkFlowSrv>(); });
  const QString autoHooks = QString::fromUtf16(kWorkFlowSrvAutoClassName);
  if (!com::isRegistered(autoHooks))
    com::registerClass(autoHooks, [] { return std::make_shared<clsWorkFlowSrvAuto>(); });
}

}  // namespace flowgate
