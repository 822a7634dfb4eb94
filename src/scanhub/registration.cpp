#include "scanhub/registration.h"

#include "scanhub/cls_bar_parser.h"
#include "scanhub/scanhub_srv.h"

#include "platform/com/object.h"

namespace scanhub {

void registerClasses() {
  const QString service = QString::fromUtf16(kServiceClassName);
  com::registerClassOnce(service, [] { return std::make_shared<ScanhubSrv>(); });
  const QString parser = QString::fromUtf16(kParserClassName);
  com::registerClassOnce(parser, [] { return std::make_shared<ClsBarParser>(); });
}

}  // namespace scanhub
