// Stand-ins for the steps after the spread until they are built: each stops
// the run with a plain message.
#include "earmarklot/reservation_steps.h"

#include <stdexcept>

namespace earmarklot {

namespace {
[[noreturn]] void notBuilt(const char* step) {
  throw std::runtime_error(std::string("The reservation step ") + step + " is not built yet.");
}
}  // namespace

bool BuildStockPool(clsDataSource&, const QString&, QString&, bool) { notBuilt("BuildStockPool"); }
bool ConsumeStockByLevel(clsDataSource&, long, QString&, int) { notBuilt("ConsumeStockByLevel"); }
void ReservInv(clsDataSource&, long, const QString&, int) { notBuilt("ReservInv"); }
void ReservResult(clsDataSource&, long, const QString&, int) { notBuilt("ReservResult"); }
void ReservDetail(clsDataSource&, long, const QString&, int) { notBuilt("ReservDetail"); }

}  // namespace earmarklot
