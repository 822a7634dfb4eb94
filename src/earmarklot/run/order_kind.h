#pragma once
// What differs between the order kinds one reservation engine serves, as
// data. Sales orders and export orders share every step of the data source
// (order copy, spread, stock pool, netting, lists, allocation, edits,
// release, saves); where a step names an order view, a demand type, a
// message or a procedure of its kind, it reads it from the source's profile.
// The run reads it from its context; the profiles of the kinds are the
// data sources' (source/source_profile.h).

#include <QString>

namespace earmarklot {

struct SourceProfile {
  QString orderType;    // the source's m_OrderType: "SO", "EX" (production "MO", outsourcing "OM")
  QString tableSuffix;  // ends every work-table name, before the closing bracket ("" or "_ex")

  // The orders: the head view, the select list that copies a head (its code
  // comes out as csocode, its memo as cmemo) and the view's code column as
  // the change check reads it; the line view the clerk picks lines from.
  QString headView;
  QString headTable;  // the table under headView whose rows carry the row version
  QString headColumns;
  QString headCodeColumn;
  QString lineView;

  // Demand types: an order line, a whole order. A demand class is 4 in
  // every kind.
  int lineDemandType = 1;
  int orderDemandType = 5;

  // Sale-type rights limit the lines outside the stock sub-system.
  bool saleTypeRights = true;
  // The pool takes the kept totals of demand classes and orders of the
  // host's keep view as well as the lines' own pre-kept quantities.
  bool demandKeepTotals = true;
  // Decimal places at which the pool's lot-reserved totals count as held;
  // -1 for the account's quantity places.
  int reservedTotalPlaces = -1;
  // The source kind the host's bill-of-materials service is told.
  int bomSourceKind = 1;
  // The account option of a spread by the component-quantity procedure is
  // honoured; without it every standard bill goes through the BOM service.
  bool spreadByProcedure = true;
  // The clerk's default warehouses live in the program folder's settings
  // file rather than in the account's table.
  bool warehousesInFile = false;

  // The order in which automatic allocation serves the demand rows: row
  // after row as the run made them, or part after part.
  const char* allocationOrder = "keyid ,partid";
  // The automatic allocation offers every demand row the stock of its item
  // and free items, whatever its policy, level or part.
  bool candidatesByItemOnly = false;
  // A stock-row edit first gives the row's allocations its conversion rate.
  bool stockEditCopiesRate = true;
  // Saves make and take back LP reservation vouchers besides the PE locks.
  bool lpVouchers = true;
  // A release save drops the release list: the next release lists afresh.
  bool releaseSaveDropsList = false;

  const char* openFilterFailedKey = "";    // the order copy failed
  const char* keepQuantityProcedure = "";  // run by the lock writer after the locks
  // The text put before the database's own when the changed-order check
  // itself fails; empty: the save fails with the database's text alone.
  const char* changeCheckFailedKey = "";
  // The account option that lets the lock writer check quantities only
  // (ST/bPEResverUnCheckNum) applies to this kind; otherwise the pieces of
  // items kept in two units are always checked.
  bool locksMayCheckQuantitiesOnly = false;

  // What a demand may hold, checked by the reservation save inside its
  // transaction. A demand of the line type has a row of its own (an order
  // line, a material line): `demandLineTable` keyed by `demandLineKey` (the
  // demand id, as text), its item in `demandLineItem`. Over that row `a`
  // and its item `i`, `demandLineOpenQuantity` is what the demand may hold
  // in all and `demandLineOpenNumber` its pieces (empty: the kind's lines
  // keep none). A demand without such a row (an order, a demand class, a
  // component of a line) may hold what the run found it to need; the
  // column `demandRowGross` of the run's demand rows is what a row needed
  // in all, up to which the run counts lot stock moved to the demand.
  QString demandLineTable;
  QString demandLineKey;
  QString demandLineItem;
  QString demandLineOpenQuantity;
  QString demandLineOpenNumber;
  QString demandRowGross = QStringLiteral("xqqty");
};

}  // namespace earmarklot
