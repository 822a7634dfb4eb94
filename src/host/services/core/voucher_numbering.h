#pragma once
// Voucher numbers. A card's number is the prefix of its rule (table
// VoucherCodeRule), the voucher's month as "yyyyMM" and a serial of the rule's
// length, counted per card and prefix in VoucherCodeSeed. A number is only
// proposed while a voucher is built; the save takes it, in its own
// transaction, so that a run rolled back consumes no number.

#include "platform/db/connection.h"

#include <QDate>
#include <QString>

namespace host {

// The number proposed for a new voucher of `cardNumber` dated `voucherDate`:
// the seed's next serial, passed over serials whose number a saved voucher
// already holds. Reads only; nothing is taken. Throws db::Error when the
// account cannot be read, std::invalid_argument for a card without a voucher
// table ("0412" material-out, "0304" transfer, "0301" other-in) or an invalid date.
QString proposeVoucherCode(db::Connection& account, const QString& cardNumber, const QDate& voucherDate);

// The number a voucher being saved on `run` gets: `proposal` when no voucher
// of the card holds it yet, else the seed's next free serial. The seed is
// moved past the number taken, on `run` (inside the caller's transaction, so
// that a rollback gives the number back). Throws as proposeVoucherCode.
// Takes the turn of `run` among the runs that number vouchers of the card
// and month of `voucherDate`, until its transaction ends: a save that takes
// it before it checks anything sees every voucher saved before it. True when
// the series had no seed yet and one was made for the turn. Throws as
// proposeVoucherCode.
bool lockVoucherSeries(db::Connection& run, const QString& cardNumber, const QDate& voucherDate);
// Removes the seed a turn made (lockVoucherSeries gave true) when nothing was
// numbered after all, so that the series is as it was.
void forgetVoucherSeries(db::Connection& run, const QString& cardNumber, const QDate& voucherDate);

QString takeVoucherCode(db::Connection& run, const QString& cardNumber, const QString& proposal,
                        const QDate& voucherDate);
// The same for a run that already holds the series' turn (lockVoucherSeries
// in its transaction).
QString takeVoucherCodeInTurn(db::Connection& run, const QString& cardNumber, const QString& proposal,
                              const QDate& voucherDate);

}  // namespace host
