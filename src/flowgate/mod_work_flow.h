#pragma once
// What both hook classes share: the voucher-type descriptors (which head
// table, key, view, host voucher type and code column a voucher-type key
// names), the closed-voucher test, the hook log Log.txt, the trace and debug
// output, and the small reads every hook makes (a voucher id, a message
// text, an answer taken as a Boolean).

#include "flowgate/session.h"
#include "platform/db/connection.h"

#include <QString>
#include <QVariant>

namespace flowgate {

// A descriptor as its text gives it.
struct VoucherDescriptor {
  QString maintbl;
  QString mainkey;
  QString mainview;
  QString vouchtype;
  QString ccode;
};

// The descriptor text of a voucher-type key (compared in lower case, first
// match): "<Data maintbl='…' mainkey='…' mainview='…' vouchtype='…' ccode='…' >
// </Data>"; a key of no voucher type gives " </Data>" alone, which is no
// document.
QString GetVoucherDescriptor(const QString& voucherType);

// The descriptor of a key, read from its text. Throws std::runtime_error
// naming the key (in `language`) when the text holds none (a key of no
// voucher type).
VoucherDescriptor descriptorOf(const QString& voucherType, const QString& language);

// For the dispatch list ("01"), quotation ("16") and sales order ("17"):
// the closed-voucher text when the voucher is closed, or does not exist (a
// dispatch list also when it is not of type '05'); empty for an open one
// and for every other key, which is not read. Database errors reach the
// caller. The text is in `language`.
QString CheckVoucherClosed(int voucherId, const QString& voucherType, db::Connection& connection,
                           const QString& language);

// Appends "date - time --- text" to Log.txt beside the program, after one
// "New session" line per thread of `log`. Never fails: an error writes
// nothing.
void AppendLogFile(HookLog& log, const QString& text);

// A trace hook for progress texts; does nothing.
void TraceStub(const QString& text);

// A progress line to the debug output (category wareside.flowgate).
void debugOut(const QString& text);

// The text of a message key in `language` (the call's login's).
QString flowText(const char* key, const QString& language);

// A voucher id as the engine hands it: a whole number that fits 32 bits.
// Throws std::runtime_error with the conversion's description (in
// `language`) otherwise.
int voucherIdOf(const QVariant& value, const QString& language);

// A state or flag field as a whole number: a bit as 0 or 1, a null or empty
// text as 0.
int wholeValue(const QVariant& value);

// An answer of a host service taken as a Boolean: null is false.
bool answerTrue(const QVariant& answer);

// The description of an error, as the hooks hand it on.
QString describe(const std::exception& error);

// The message keys the hooks use.
inline constexpr char kVoucherChangedKey[] = "Vela.SA.QsSASERVER.clsvouchsave.00542";
inline constexpr char kNothingChangedKey[] = "Vela.SA.xsglsql_2.flowgate.010";
inline constexpr char kApprovedUnderControlKey[] = "Vela.SA.xsglsql_2.flowgate.018";
inline constexpr char kVoucherClosedKey[] = "Vela.SA.xsglsql_2.flowgate.019";
inline constexpr char kConfirmNotTakenBackKey[] = "Vela.Wq.HU.Res1630";
inline constexpr char kQuotationRefusedKey[] = "Wareside.Flowgate.QuotationRefused";
inline constexpr char kUnknownVoucherTypeKey[] = "Wareside.Flowgate.UnknownVoucherType";
inline constexpr char kBadVoucherIdKey[] = "Wareside.Flowgate.BadVoucherId";

// The text of a row version as the hooks compare it.
inline constexpr char kKotsText[] = "Convert(char,Convert(money,Kots),2)";

}  // namespace flowgate
