#pragma once
// The scan panel's rules that need no window: the progress text the scanner
// input shows, the number formats of the list columns, which task lines the
// task list shows, and the encodings of barcode files.

#include "platform/xml/dom.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace scanpane {

// The progress of the last scan (ScanProgressXml): the matched task line's
// item, scanned and task quantities with their unit, what is still to scan,
// and the task list's sums (scanned, to scan). Empty without a matched line.
// Every value is escaped for an attribute, so a quote or "<" in a name or
// unit gives the same text back when the document is read.
QString BuildScanProgressXml(const xml::Node& matchTask, double sumScanned, double sumTask);

// "#,##0", followed by "." and n zeros when n > 0.
QString NumberFormatText(int decimals);
// A user-defined item's format: "####0", "." and d zeros (d rounded; a
// negative d counts as 0).
QString DefineFormatText(double decimals);

// The formats the lists' columns take from the account.
struct ColumnFormats {
  QString quantity;                     // quantity decimals
  QString number;                       // auxiliary-number decimals
  QString exchange;                     // exchange-rate decimals
  std::map<QString, int> defineDigits;  // "def" + lower-case column of a user-defined item -> decimals
};
// The format of a column by its name; the rules are tried in order and the
// last that matches wins (…qty/…quantity, …num, …date but the expiry ones,
// iinvexchrate, …define…). None when no rule matches.
std::optional<QString> columnFormat(const QString& column, const ColumnFormats& formats);

// Whether the task list shows a line: a finished line (its scanned quantity
// written as its task quantity is) is hidden when the account hides them.
bool showsTaskLine(const xml::Node& line, bool hideFinished);

// A barcode file's text: UTF-8 when the bytes are UTF-8, else GB18030. The
// encoding read is kept so that the file is written back in it.
enum class FileEncoding { Utf8, Gb18030 };
struct DecodedFile {
  QString text;
  FileEncoding encoding = FileEncoding::Utf8;
};
DecodedFile decodeBarcodeFile(const QByteArray& bytes);
QByteArray encodeBarcodeFile(const QString& text, FileEncoding encoding);

// The codes of a plain barcode file: one a line, blanks around them and
// empty lines dropped.
QStringList codesOfFile(const QString& text);

}  // namespace scanpane
