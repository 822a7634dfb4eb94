#pragma once
// The references the archive's grids open, as the window hands them to the
// host: which reference (by its key), the condition it adds to its rows and
// whether the grid opens none of its own. Every value in a condition is
// quoted through the one quoting helper. Also the pick tables that limit a
// component's serials and batches to what was issued to the production
// order that made the product serial.

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

#include "platform/db/fwd.h"

namespace serialbook {

inline constexpr char kRefInventory[] = "Inventory_AA";
inline constexpr char kRefProductInventory[] = "ProductInvRef";
inline constexpr char kRefSerial[] = "STSNRef";
inline constexpr char kRefBatch[] = "StSnRefBatch";
// The options every inventory reference of the archive takes.
inline constexpr char kRefOptions[] = " <Ref><RefSet bAuth='0' /></Ref> ";

struct ArchiveReference {
  QString key;        // empty: no reference of the archive's own
  QString condition;  // added to the reference's rows
  QString options;
  bool handled = false;   // the grid opens no reference of its own
  bool refOption = true;  // the reference's Boolean option (false: see the grids)
  QString messageKey;     // shown instead of a reference
  bool operator==(const ArchiveReference&) const = default;
};

// The row a reference is opened from: its item and free items.
struct ReferenceRow {
  QString cinvcode;
  std::array<QString, 10> free;
};

// The product grid, column `column` (lower case), the clerk having typed
// `typed`; `productInventory` is the Ctrl+F2 mode (the product-inventory
// reference searched by code, name and additional code).
ArchiveReference productGridReference(const QString& column, const QString& typed, const ReferenceRow& row,
                                      bool productInventory);

// The component grid: serial-managed items, batch-managed ones too when
// `batchesListed`; `productInventory` as above (searching the mnemonic
// code too). With `orderInLine` (the product-in line of the product
// serial, when components are limited to its production order) only the
// materials of that order, as the line names it directly, are offered.
ArchiveReference componentGridReference(const QString& column, const QString& typed, bool batchesListed,
                                        bool productInventory, std::optional<qlonglong> orderInLine);

// The serial grid: serials of the row's item not yet used as a component
// serial anywhere ("STSNRef"), or its batches in stock ("StSnRefBatch"),
// narrowed by `restriction` (see issuedToOrderRestriction) and the row's
// free items. Other columns open no reference.
ArchiveReference serialGridReference(const QString& column, const QString& typed, const ReferenceRow& row,
                                     const QString& restriction);

// The product-in line that took the product serial in (0 when none).
qlonglong productInLine(db::Connection& conn, const QString& productCode, const QString& productSerial);

// Limits the serial (or, with `batchColumn`, batch) pick of `componentCode`
// to what material-out vouchers issued to the production order that made
// the product serial, less what came back: builds the pick tables on
// `conn` and gives the condition that reads them, or " and 1=0 " when the
// product serial has no product-in line or that line no order link. The
// product-in line names its order line, or (bRelated 1) a material line of
// the order. `workTableId` is the window's 32 hexadecimal digits.
QString issuedToOrderRestriction(db::Connection& conn, const QString& workTableId, const QString& productCode,
                                 const QString& productSerial, const QString& componentCode, bool batchColumn,
                                 bool batchesListed);

// Drops the pick tables when they exist (before each pick, and when the
// window closes).
void dropPickTables(db::Connection& conn, const QString& workTableId);

// The name of the pick's shared table for the window's id.
QString pickTableName(const QString& workTableId);

}  // namespace serialbook
