#pragma once
// What differs between the order kinds the reservation workbench serves, as
// data: one profile per kind, so that sales orders, export orders and the
// production-order reservation share one form. Another component that opens
// the workbench for its own kind of order gives it a profile of its own.

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace earmarklot {

struct WorkbenchProfile {
  QString orderType;          // the data source's m_OrderType this profile serves ("SO", "EX")
  QString listId;             // the host's toolbar list of the workbench
  QString captionKey;         // message key of the window caption in reserve mode
  QString releaseCaptionKey;  // and in release mode (the reserve caption when empty)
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
  // Where the heads and lines come from: the work tables read with the
  // fixed columns above (false), or the data source's own head and line
  // queries with the templates' columns (true).
  bool rowsFromSource = false;
  // The keys that tie the grids to the work tables: the head grid's key
  // column, the column of the head and line work tables it matches, the
  // line grid's column naming its head, and the line work table's column
  // the line grid's tick key matches.
  QString headKey = QStringLiteral("id");
  QString headWorkKey = QStringLiteral("id");
  QString lineHeadKey = QStringLiteral("id");
  QString lineWorkKey = QStringLiteral("keyid");

  // The step button's caption (message keys) in reserve and release mode,
  // and the step code its click runs in reserve mode (3 all levels; a kind
  // without levels runs 2, whose results can be edited and allocated).
  QString reserveStepCaptionKey = QStringLiteral("Vela.ST.V870.00430");
  QString releaseStepCaptionKey = QStringLiteral("Vela.ST.V870.00428");
  long allStepCode = 3;
  // The save's task ids are the sub-system's and the order type's (true), or
  // the profile's: the id of the clerk's sub-system in subsystemTaskIds
  // (sub-system codes in upper case, tested in order), else the two above.
  bool taskIdsBySubsystem = true;
  std::vector<std::pair<QString, QString>> subsystemTaskIds;

  // Function ids of the save's host task for an ordinary run whose order
  // type is not a sub-system's own (reserve, release).
  QString reserveFunctionId;
  QString releaseFunctionId;

  bool conditionControls = true;            // BOM date and level, stock borrowing and the show-detail box
  bool stepControls = true;                 // the single-level and end-level step buttons
  bool layoutInRegistry = true;             // middle band height and the detail box kept between runs
  bool productionOrderLinksLocked = false;  // order lines' production-order cells stay locked
  bool productionOrderHandOver = false;     // may be opened for handed-over production-order lines
};

// Message keys and help contexts of the two built-in kinds.
inline constexpr char kSalesCaptionKey[] = "Vela.ST.V870.00507";
inline constexpr char kExportCaptionKey[] = "Vela.ST.V870.00508";
inline constexpr char kSalesReleaseCaptionKey[] = "Wareside.Earmarklot.Workbench.ReleaseCaption";
inline constexpr char kExportReleaseCaptionKey[] = "Wareside.Earmarklot.Workbench.ExportReleaseCaption";
inline constexpr int kSalesHelpContext = 15660534;
inline constexpr int kExportHelpContext = 15660532;
inline constexpr char kSalesListId[] = "ST_Voucher_StockReservBatch";

// The message key of the window caption of a profile in a mode.
const QString& captionKeyOf(const WorkbenchProfile& profile, bool release);

// The profile of an order type: "SO" (compared exactly) is sales orders,
// every other text export orders.
const WorkbenchProfile& workbenchProfile(const QString& orderType);
const WorkbenchProfile& salesProfile();
const WorkbenchProfile& exportProfile();

// The task id of a save under the profile for a clerk of sub-system `subId`
// (any case), in reserve or release mode; none when the profile leaves it to
// the sub-system's and the order type's rule.
std::optional<QString> profileTaskId(const WorkbenchProfile& profile, const QString& subId, bool reserve);

}  // namespace earmarklot
