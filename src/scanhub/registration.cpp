#include "scanhub/registration.h"

#include "scanhub/cls_bar_parser.h"
#include "scanhub/demo/demo_barcodes.h"
#include "scanhub/scanhub_srv.h"

#include "hostapi/demo_builder.h"
#include "platform/com/object.h"

namespace scanhub {

void registerClasses() {
  const QString service = QString::fromUtf16(kServiceClassName);
  com::registerClassOnce(service, [] { return std::make_shared<ScanhubSrv>(); });
  const QString parser = QString::fromUtf16(kParserClassName);
  com::registerClassOnce(parser, [] { return std::make_shared<ClsBarParser>(); });
}

void registerDemo() {
  // Barcodes of items the demo keeps in stock, in tables of their own; after
  // the kitting cases, where they have always been made (the ids follow the
  // order).
  hostapi::registerDemoBuilder(
      {QStringLiteral("barcodes"),
       {QStringLiteral("exportOrders"), QStringLiteral("orderReservation"), QStringLiteral("purchasing")},
       [](const hostapi::DemoBuildContext& x) { addDemoBarcodes(x.account, x.today); }});
}

}  // namespace scanhub
