#pragma once
// What differs between the order kinds the reservation workbench serves, as
// data: one profile per kind, so that sales orders, export orders and the
// production-order reservation share one form. Another component that opens
// the workbench for its own kind of order gives it a profile of its own.

#include <QString>

namespace earmarklot {

struct WorkbenchProfile {
  QString orderType;   // the data source's m_OrderType this profile serves ("SO", "EX")
  QString listId;      // the host's toolbar list of the workbench
  QString captionKey;  // message key of the window caption
  int helpContext = 0;

  // The list templates of the five grids (the middle grid has one per mode).
  QString headTemplate;        // order heads
  QString bodyTemplate;        // order lines
  QString preReservTemplate;   // demand rows, reserve mode
  QString unReserveTemplate;   // reserved rows, release mode
  QString reservedTemplate;    // stock rows
  QString reservedFPTemplate;  // allocation rows

  // The select list of the order-head query (the head grid's columns are
  // fixed; the template's list goes only to the data source), and the cell
  // a tick of an order line writes through.
  QString headColumns;
  QString lineTickKey;

  // Function ids of the save's host task for an ordinary run whose order
  // type is not a sub-system's own (reserve, release).
  QString reserveFunctionId;
  QString releaseFunctionId;

  bool conditionControls = true;  // BOM date and level, warehouses, mode radios, stock borrowing
  bool stepControls = true;       // the three step buttons and the default order
  bool layoutInRegistry = true;   // middle band height and the detail box kept between runs
  bool productionOrderLinksLocked = false;  // order lines' production-order cells stay locked
  bool productionOrderHandOver = false;     // may be opened for handed-over production-order lines
};

// Message keys and help contexts of the two built-in kinds.
inline constexpr char kSalesCaptionKey[] = "Vela.ST.V870.00507";
inline constexpr char kExportCaptionKey[] = "Vela.ST.V870.00508";
inline constexpr int kSalesHelpContext = 15660534;
inline constexpr int kExportHelpContext = 15660532;

// The profile of an order type: "SO" (compared exactly) is sales orders,
// every other text export orders.
const WorkbenchProfile& workbenchProfile(const QString& orderType);
const WorkbenchProfile& salesProfile();
const WorkbenchProfile& exportProfile();

}  // namespace earmarklot
