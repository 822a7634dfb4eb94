#include "serialbook/stock_references.h"

#include "hostapi/ref_service.h"
#include "serialbook/archive_references.h"

#include <vector>

namespace serialbook {

namespace {

// The view's columns the picker shows; "#FN[column]" in the caller's
// condition names them through the view's name.
constexpr char kView[] = "St_RefSn_CurrentStock";
constexpr char kColumns[] =
    "cinvcode, cinvname, cinvsn, cbatch, cwhcode, cwhname, cfree1, cfree2, cfree3, cfree4, cfree5, cfree6, cfree7, "
    "cfree8, cfree9, cfree10, iquantity";

// The captions of kColumns in their order: the host's for the columns its
// own pickers show too, the archive's own for the serial.
std::vector<hostapi::ReferenceCaption> captions() {
  const auto host = [](const char* name, int number = 0) {
    return hostapi::ReferenceCaption{hostapi::hostReferenceCaption(name), number};
  };
  std::vector<hostapi::ReferenceCaption> out = {
      host("ItemCode"), host("ItemName"),      {QStringLiteral("Wareside.Serialbook.Column.cinvsn"), 0},
      host("Batch"),    host("WarehouseCode"), host("WarehouseName")};
  for (int n = 1; n <= 10; ++n) out.push_back(host("FreeItem", n));
  out.push_back(host("Quantity"));
  return out;
}

hostapi::OfferedReference stockReference(const char* id, const char* order, const char* where) {
  const QString view = QString::fromLatin1(kView);
  return {QString::fromLatin1(id),
          QStringLiteral("select ") + QString::fromLatin1(kColumns) + QStringLiteral(" from ") + view,
          QString::fromLatin1(order),
          captions(),
          QString::fromLatin1(where),
          view};
}

}  // namespace

void registerStockReferences() {
  // Serials of the item in stock or issued to production; batches in stock.
  hostapi::registerReference(stockReference(kRefSerial, " order by cinvcode, cinvsn", "cinvsn is not null"));
  hostapi::registerReference(stockReference(kRefBatch, " order by cinvcode, cbatch, cwhcode", "cinvsn is null"));
}

}  // namespace serialbook
