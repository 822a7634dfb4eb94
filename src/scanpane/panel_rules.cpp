/*
 * Pure functions without a window or shared state, in three groups: the progress text, the choice
 * of column formats and finished lines, and the reading and writing of barcode files. For a file,
 * decodeBarcodeFile gives the text and its encoding, codesOfFile can split the text, and
 * encodeBarcodeFile needs that same encoding to write it back.
 */
#include "scanpane/panel_rules.h"

#include "platform/values/format.h"
#include "platform/values/values.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cmath>

namespace scanpane {

namespace {

// A null node and a missing attribute both give an empty string.
QString attrText(const xml::Node& row, const char* name) {
  return row.isNull() ? QString() : row.getAttribute(QLatin1String(name)).value_or(QString());
}

// A number in its plain form: no grouping, no trailing zeros.
QString plain(double number) { return values::format(number, QString()); }

// The ampersand has to go first; replaced later, it would turn the "&lt;" made from "<" into
// "&amp;lt;".
QString escaped(QString text) {
  return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
      .replace(QLatin1Char('<'), QLatin1String("&lt;"))
      .replace(QLatin1Char('>'), QLatin1String("&gt;"))
      .replace(QLatin1Char('\''), QLatin1String("&apos;"))
      .replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

}  // namespace

// With 4 of 10 scanned and the unit "pcs", Scaninfo ends in "4pcs/10pcs" and Adjust is "6pcs";
// scanning more than the task makes Adjust negative. An exception gives an empty text too, so
// progress can't stop a scan.
QString BuildScanProgressXml(const xml::Node& matchTask, double sumScanned, double sumTask) {
  if (matchTask.isNull()) return {};
  try {
    const double task = values::val(attrText(matchTask, "iquantity"));
    const double scanned = values::val(attrText(matchTask, "fscanqty"));
    const QString unit = attrText(matchTask, "cunitname");
    return QStringLiteral("<Scan><ScanDetail cinvname ='") + escaped(attrText(matchTask, "cinvname")) +
           QStringLiteral("' Scaninfo='") +
           escaped(attrText(matchTask, "cinvcode") + QLatin1Char(' ') + plain(scanned) + unit + QLatin1Char('/') +
                   plain(task) + unit) +
           QStringLiteral("'  Adjust='") + escaped(plain(task - scanned) + unit) + QStringLiteral("' TaskProgress='") +
           plain(sumScanned) + QLatin1Char('/') + plain(sumTask) + QStringLiteral("' fsumtaskqty='") +
           plain(sumScanned) + QStringLiteral("' fsumqty='") + plain(sumTask) + QStringLiteral("'  /></Scan>");
  } catch (const std::exception&) {
    return {};
  }
}

QString NumberFormatText(int decimals) {
  return decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("#,##0");
}

// Halves round to the even number: 2.5 gives two zeros, 3.5 gives four, and 0.5 gives "####0".
QString DefineFormatText(double decimals) {
  const int d = decimals < 0 ? 0 : static_cast<int>(values::roundHalfEven(decimals));
  return d == 0 ? QStringLiteral("####0") : QStringLiteral("####0.") + QString(d, QLatin1Char('0'));
}

std::optional<QString> columnFormat(const QString& column, const ColumnFormats& formats) {
  const QString n = column.toLower();
  std::optional<QString> format;
  if (values::like(n, QStringLiteral("*qty")) || values::like(n, QStringLiteral("*quantity")))
    format = formats.quantity;
  if (values::like(n, QStringLiteral("*num"))) format = formats.number;
  // These two names end in "date" but get no date format.
  if (values::like(n, QStringLiteral("*date")) && n != QLatin1String("cexpirationdate") &&
      n != QLatin1String("imassdate"))
    format = QStringLiteral("YYYY-MM-DD");
  if (n == QLatin1String("iinvexchrate")) format = formats.exchange;
  if (values::like(n, QStringLiteral("*define*"))) {
    // The key is built from the lower-case name, so cDefine22 looks up "defcdefine22". Without an
    // entry, the format from an earlier rule stays.
    const auto found = formats.defineDigits.find(QStringLiteral("def") + n);
    if (found != formats.defineDigits.end()) format = DefineFormatText(found->second);
  }
  return format;
}

bool showsTaskLine(const xml::Node& line, bool hideFinished) {
  if (!hideFinished) return true;
  const std::optional<QString> task = line.getAttribute(QStringLiteral("iquantity"));
  const std::optional<QString> scanned = line.getAttribute(QStringLiteral("fscanqty"));
  // The texts are compared, so "10" against "10.00" keeps the line visible, as does a missing
  // quantity.
  if (!task || !scanned || *task != *scanned) return true;
  return values::val(*task) != values::val(*scanned);
}

DecodedFile decodeBarcodeFile(const QByteArray& bytes) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) {
    // A byte order mark left here would become part of the first code. It isn't restored when the
    // file is written back.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return {text, FileEncoding::Utf8};
  }
  QStringDecoder gb("GB18030");
  // Not every Qt build has GB18030. Without it, undecodable bytes become replacement characters
  // and the file counts as UTF-8.
  if (!gb.isValid()) return {QString::fromUtf8(bytes), FileEncoding::Utf8};
  return {gb.decode(bytes), FileEncoding::Gb18030};
}

QByteArray encodeBarcodeFile(const QString& text, FileEncoding encoding) {
  if (encoding == FileEncoding::Gb18030) {
    QStringEncoder gb("GB18030");
    if (gb.isValid()) return gb.encode(text);
  }
  return text.toUtf8();
}

QStringList codesOfFile(const QString& text) {
  QStringList codes;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    // Trimming also removes the carriage return that splitting "\r\n" at "\n" leaves behind.
    // Repeated codes stay, in file order.
    const QString code = line.trimmed();
    if (!code.isEmpty()) codes << code;
  }
  return codes;
}

}  // namespace scanpane
