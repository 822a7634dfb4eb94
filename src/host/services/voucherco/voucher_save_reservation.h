#pragma once
// Saving a reservation stock-in voucher (type "08", business type
// '预留入库', card "0301") inside the caller's transaction: LP stock moves
// from the key it lies under to the key of the demand that reserves it (or
// back on a release). Every line moves the CurrentStock row of its own key
// (item, free items, the head's warehouse, batch, vendor and demand isotype/
// isodid) by its signed quantity; the voucher's head and lines go into
// rdrecord08/rdrecords08. VoucherCO::InsertLPVocuh is the entry; this is the
// work.

#include "host/services/voucherco/voucher_save.h"

namespace host::vouchersave {

// Saves one reservation voucher on `c` (never beginning, committing or
// rolling back); `columns` are rdrecord08/rdrecords08's own columns, read on
// the first save and kept by the caller.
//
// Before anything is checked the save takes its turn at the card's numbers,
// then locks every stock row its lines name, in the order of their keys, so
// that a second clerk moving the same stock waits and then sees what the
// first one left. A line whose quantity is negative takes from its key: the
// key must have a row and keep it from going below zero. A line adding to a
// key without a row makes one: its ItemId, dates, shelf life and batch
// properties are those of the row the voucher takes the same item, free
// items, batch and vendor from, its demand the line's, and its csocode the
// demand's order code (SA_SaleOrderPreKeep_Batch's cdemandcode). An out line
// naming its inbound record line (cvouchcode, cinvouchtype) counts what it
// moves as gone out of that line (iSOutQuantity, iSOutNum).
//
// True with `voucherId` set when the voucher was written. False with `error`
// set, nothing written, when refused: no head, no date, no warehouse or one
// the account does not hold, no number (ccode), no lines, an unknown item, a
// quantity that is no number, a stock row missing or going below zero, an
// inbound record type that names no stock-record table or a record id that
// is no whole number, a value a column cannot hold, or a lock held longer
// than the lock time-out.
bool saveReservationIn(db::Connection& c, ColumnMap& columns, const SaveRequest& request, QString& error,
                       QString& voucherId);

// The stock-record line table an inbound voucher type names: "rdrecords"
// with the type ("01", "08", "09", "10", "11", "32"); the plain line table
// for the empty type; empty for any other text.
QString stockRecordLineTable(const QString& voucherType);

}  // namespace host::vouchersave
