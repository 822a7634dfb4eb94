#pragma once
// Numbers and ids of the purchase documents the view makes: the next
// voucher number of a voucher type from the account's numbering rules and
// the host's numbering component, ids reserved through sp_getID, and the
// account's default purchase tax rate.

#include <QMap>
#include <QString>

namespace xml {
class DomDocument;
}  // namespace xml

namespace kitwatch {

struct Session;

// What GetVoucherNO hands back besides its result.
struct VoucherNoOutputs {
  bool fixedNumber = false;  // manual editing not allowed, or duplicates retaken
  QString firstField;        // source field of the first prefix
  QString firstSeed;         // its seed
};

// The next number of voucher type `sVouchType`, for a voucher of date
// `sBasis` (its first ten characters seed date parts) and the voucher
// fields `fields` (by source field name). `rules` may be null or empty: the
// component's rules are loaded into it unless `loaded`. With `bStop` only
// the rules are read. False with the reason in `sErr`.
bool GetVoucherNO(Session& s, const QString& connectionString, const QString& sBasis, const QString& sVouchType,
                  QString& sErr, QString& sVoucherNo, xml::DomDocument* rules, bool bStop, bool loaded,
                  VoucherNoOutputs& out, const QString& sRemoteSeed, short requestFlag,
                  const QMap<QString, QString>& fields);
// The same on the session connection (opened on the login when it is not).
bool GetVoucherNoOnConn(Session& s, const QString& sBasis, const QString& sVouchType, QString& sErr,
                        QString& sVoucherNo, xml::DomDocument* rules, bool bStop, bool loaded, short requestFlag,
                        const QMap<QString, QString>& fields);

// Reserves one id of voucher kind `sVouchType` ("Pomain", "PuApp") through
// sp_getID on the session connection: the id as text ("" when the host gives
// none, `iMaxId` then untouched); a database fault (a lock time-out: another
// document holds the counter) is thrown; `iMaxId` receives the procedure's
// other output.
QString GetMaxIds(Session& s, const QString& sVouchType, long& iMaxId);

// The account's default purchase tax rate (PU iDefaultZHBVRate), 17 when
// unset; a value that is no number throws.
double PurchaseTaxRate(Session& s);

}  // namespace kitwatch
