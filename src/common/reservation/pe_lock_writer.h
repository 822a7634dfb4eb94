#pragma once
// The pegged-lock writer: stores the PE locks of one reservation or release
// save on the save's connection, inside the save's transaction (it never
// begins, commits or rolls back; a False result makes the caller roll the
// whole save back).
//
// Input: two work tables the save fills before the call, `peList` (one row
// per lock movement: stock key itemid, cwhcode, cbatch, cvmivencode, demand
// key isotype, isodid, quantities iquantity and inum, positive in a
// reservation and negative in a release, free items, batch dates, itype and
// denddate) and `peSum` (peList summed per stock key and demand key, texts
// never null, isotype never null).
//
// In this order:
//  1. the free-stock rows and the lock totals this save moves are locked
//     (select ... with (updlock), in key order, one statement per table), so
//     that a second save on the same stock waits for the first and then
//     judges what the first committed;
//  2. a reservation whose keys have lock totals already asks the host to
//     recalculate those totals (exec USP_STPELockCal '', with peSum's lock
//     keys in #STPELockCalKeys for the call: the other totals are not read);
//     keys without totals have none to recalculate;
//  3. the movements are added to the lock totals there are;
//  4. every peSum key without a lock total gets one, holding its movements;
//  5. each movement is journalled in ST_PELockedDetail (server time, user);
//  6. free stock (isotype 0, isodid '') moves to locked stock: iquantity and
//     inum down, ipeqty and ipenum up, once per stock key; a stock key with
//     no free-stock row fails the write;
//  7. with a keep-quantity procedure: #STStockPElockWB (peList per item and
//     demand) is built and the procedure run; a non-empty @errmsg it leaves
//     fails the write;
//  8. after all writes: no touched free-stock row may hold a negative free
//     or locked quantity or a negative availability (the account's rules:
//     batch rules for a row with a batch, normal rules otherwise), and no
//     touched lock total a negative quantity; auxiliary numbers of items of
//     group type 2 likewise, unless the setup lets account option
//     ST/bPEResverUnCheckNum switch them off and it is "true" (any case).
// Stock keys and lock keys match null-safely on the work tables' side: a
// null text there equals the empty text, a null isotype 0. The account's
// tables declare their key columns not null and are compared as they stand,
// so that their key indexes serve the joins.
//
// Failure: False with the error text in `sErrMsg` (left as it was on
// success). A negative free-stock row gives "name(code)" + CRLF + the
// stock text; a negative lock total the lock text alone. Any failed
// statement gives its error text.

#include "common/reservation/availability.h"
#include "platform/db/connection.h"

#include <QString>

namespace reservation {

inline constexpr char kKeepQtySales[] = "USP_SCMUpdOrderKeepQty_SA";
inline constexpr char kKeepQtyExport[] = "USP_SCMUpdOrderKeepQty_EX";
inline constexpr char kLockCalProcedure[] = "USP_STPELockCal";
// The table of the connection that names the lock keys kLockCalProcedure
// recounts (itemid, cwhcode, cbatch, cvmivencode, isotype, isodid); without
// it the procedure recounts every total.
inline constexpr char kLockCalKeys[] = "#STPELockCalKeys";
inline constexpr char kUncheckNumOption[] = "bPEResverUnCheckNum";

// Whether the account checks only quantities when it locks, not the pieces
// of items kept in two units (option kUncheckNumOption "true", any case).
bool locksCheckQuantitiesOnly(db::Connection& conn);

// Message keys of the sales-order checks.
inline constexpr char kSalesStockReserveKey[] = "Vela.ST.V870.00490";
inline constexpr char kSalesStockReleaseKey[] = "Vela.ST.V870.00491";
inline constexpr char kSalesTotalReserveKey[] = "Vela.ST.V870.00492";
inline constexpr char kSalesTotalReleaseKey[] = "Vela.ST.V870.00493";

// The four check texts, already in the clerk's language.
struct PELockTexts {
  QString stockReserve;  // a free-stock row would go negative in a reservation
  QString stockRelease;  // ... in a release
  QString totalReserve;  // a lock total would go negative in a reservation
  QString totalRelease;  // ... in a release
};

// What a save gives the writer.
struct PELockSetup {
  QString peList;  // full work-table names
  QString peSum;
  QString userName;        // the journal's maker
  int quantityPlaces = 6;  // the account's QuanDecDgt
  int numberPlaces = 6;    // the account's NumDecDgt
  // The account's availability document (elements batch and normal); a
  // missing element or attribute fails the write.
  QString controlFormulaXml;
  // kKeepQtySales, kKeepQtyExport, or empty for none (then #STStockPElockWB
  // is not built either).
  QString keepQuantityProcedure;
  // Whether account option kUncheckNumOption may switch the checks of
  // auxiliary numbers off. Sales orders and shortage documents honour it;
  // export orders and material lines are always checked in both units.
  bool quantitiesOnlyByOption = true;
  // Whether peSum holds one row per stock key, demand key and free items
  // (grouped by cwhcode, cinvcode, itemid, cbatch, cvmivencode, isotype,
  // isodid and cfree1..cfree10, nulls as '' and 0), as the saves make it:
  // the new lock totals then take its rows as they stand instead of
  // grouping them again. Either way the totals written are the same.
  bool sumsGrouped = false;
  PELockTexts texts;
};

class PELockWriter {
 public:
  PELockWriter(db::Connection connection, PELockSetup setup);

  bool SavePELockInfo(bool bReservPE, QString& sErrMsg);

 private:
  // The condition that rows `a` and `b` share a stock key, and a lock key.
  QString stockKeyJoin(const QString& a, const QString& b) const;
  QString lockKeyJoin(const QString& a, const QString& b) const;
  void write(bool reserve);
  void recalculateTotals();
  // The select of the lock totals peSum's keys do not have yet.
  QString newTotals() const;
  // Whether any lock total of peSum's keys exists (step 1 finds them).
  bool lockRows();
  void checkFreeRowsFound(bool reserve);
  void keepQuantities();
  void checkStock(bool reserve, const ControlFormula& formula, bool quantitiesOnly);
  void checkTotals(bool reserve, bool quantitiesOnly);
  bool quantitiesOnly();
  QString q() const;
  QString n() const;

  db::Connection conn_;
  PELockSetup s_;
};

}  // namespace reservation
