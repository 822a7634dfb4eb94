#pragma once
// The scan service's module procedures: the scanning machine's identity,
// GUID texts and the work-table name stem, readers of scan-rule attributes,
// list documents from recordsets, the account's quantity format and its
// rounding, and the message box in the clerk's language.

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

#include "platform/db/fwd.h"
namespace hostapi {
class VelaLogin;
}
#include "platform/xml/dom.h"

namespace scanhub {

// The computer's name, trimmed, every "-" as "_"; empty when it cannot be had.
QString GetComputerNameText();
// The machine's own IPv4 address, dotted (sys::localIPv4Address); empty when
// it has none.
QString GetHostNameAndIP();

// An attribute's text: empty when the element is null or lacks it.
QString GetAttrText(const xml::Node& element, const QString& name);
// True when the element has the attribute with a text other than "" and
// "0" (so "false" counts as set).
bool GetAttrFlag(const xml::Node& element, const QString& name);

// A new GUID text (braces, dashes, upper-case digits) without any character
// of `strip`; `plain` also drops "-", "{" and "}" (32 hexadecimal digits).
QString NewGuidText(const QString& strip, bool plain);

// The stem of the scan's work-table names: "Korvane_" + computer name + "_"
// + a text unique to this call, so that two runs, even on one machine, never
// share a table.
QString NewTempTableName();

// A list document of the open recordset whose `editprop` column (when it
// has one) is writable and two characters long; none when the recordset is
// closed or cannot be saved.
std::optional<xml::DomDocument> RecordsetToDom(db::Recordset& recordset);

// The account's quantity format: "#,##0" followed by "." and one "0" per
// quantity decimal place. Throws when the option cannot be read.
QString GetQuantityFormat(db::Connection& conn);

// The value as the format shows it, read back as a number (an empty text
// counts as 0): with a quantity format, the quantity rounded to the
// account's places. Throws values::Error for a value that is no number.
double FormatToDouble(const QVariant& value, const QString& format);
inline double RoundByFormat(const QVariant& value, const QString& format) { return FormatToDouble(value, format); }

// The host message box in the clerk's language. Buttons 0 become 48 (OK,
// exclamation); 4 (Yes/No) and 1 (OK/Cancel) get the question icon. The
// answer (6 Yes, 7 No), 0 when no box could be shown.
int ShowMessage(const QString& text, const std::shared_ptr<hostapi::VelaLogin>& login, int buttons = 0,
                const QString& title = QString());
// A question in that box that asks leave to go on: true only when the clerk
// answered Yes (OK for buttons 1); a box that fails is a No.
bool AskYes(const QString& text, const std::shared_ptr<hostapi::VelaLogin>& login, int buttons);

// A scanned or imported code as it is looked up and stored: without the
// characters no clerk sees that scanners and editors put in (the byte-order
// mark, the zero-width characters, the soft hyphen and the other
// default-ignorable characters) and without GS1's group separator
// (values::cleanedCode, the one rule for every code a clerk hands over).
QString CleanScannedCode(const QString& code);
// True when the code can be a barcode: no NUL, no control character other
// than the group separator U+001D (it separates the fields of a GS1 code),
// and no half of a surrogate pair standing alone (values::isCodeText).
bool IsBarcodeText(const QString& code);
// The code with every control character shown as <U+XXXX>, for a message.
QString VisibleCodeText(const QString& code);

// The text of a message key in the login's language (simplified Chinese
// without a login).
QString UserTextKey(const std::shared_ptr<hostapi::VelaLogin>& login, const char* key);

}  // namespace scanhub
