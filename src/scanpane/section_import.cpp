/*
 * Walks through the lines of a section file, has each code scanned and each finished section saved
 * by the site, and builds the file's new text as it goes. Finished sections move from block to
 * output with the saved marker, while an unfinished one is written back unmarked. A second run
 * therefore starts at the first header without a marker. The serial-number list at the end is a
 * separate XML writer that shares no state with the import.
 */
#include "scanpane/section_import.h"

#include "platform/xml/dom.h"

namespace scanpane {

namespace {

const QString kSectionLineEnd = QStringLiteral("\r\n");

}  // namespace

SectionImportResult importSections(const QStringList& rawLines, const QString& vouchType, SectionImportSite& site) {
  SectionImportResult result;
  QStringList lines;
  for (const QString& line : rawLines) lines << line.trimmed();
  const QString header = vouchType.trimmed().toLower();
  const QString savedHeader = QString::fromUtf16(kSectionSaved) + header;
  if (lines.isEmpty() || header.isEmpty()) return result;
  const auto isHeader = [&](const QString& line) { return line.toLower() == header; };
  // The first line may be the plain header or a marked one, in any letter case; otherwise the site
  // is never called.
  if (!isHeader(lines.front()) && lines.front().toLower() != savedHeader) return result;

  // Sections saved by an earlier run pass into the file as they stand up to
  // the first header still to import.
  QString output;
  // A marked header does not equal the plain one, so saved sections are copied with all their
  // lines.
  int at = 0;
  while (at < lines.size() && !isHeader(lines[at])) output += lines[at++] + kSectionLineEnd;
  if (at >= lines.size() || at + 1 >= lines.size()) {
    result.kind = SectionImportResult::HeaderOnly;
    return result;
  }

  QString block = lines[at++].toLower() + kSectionLineEnd;
  bool pending = false;  // a code of the current section was taken
  bool stop = false;
  for (; at < lines.size() && !stop; ++at) {
    const QString& line = lines[at];
    if (isHeader(line) && pending) {
      // The next section: the form saves the one before.
      if (!site.saveVoucher()) {
        stop = true;
        break;
      }
      ++result.saved;
      output += QString::fromUtf16(kSectionSaved) + block;
      block = line.toLower() + kSectionLineEnd;
      pending = false;
      continue;
    }
    block += line + kSectionLineEnd;
    if (line.isEmpty() || isHeader(line)) continue;  // a blank line, or a header of an empty section
    const QStringList columns = line.split(QLatin1Char('\t'));
    const QString code = columns.value(0).trimmed();
    const QString second = columns.size() > 1 ? columns.value(1).trimmed() : QString();
    if (second == QLatin1String("PXM")) {
      site.formCode(code);
      continue;
    }
    if (!site.scanCode(code, second) || site.hasErrors()) {
      stop = true;
      // The refused line is already in block and break skips the loop's own step, so without this
      // it would be written twice.
      ++at;
      break;
    }
    if (code.startsWith(QLatin1String("||"))) {
      if (!site.checkItems()) {
        stop = true;
        ++at;
        break;
      }
    } else {
      // Only an ordinary code makes a section due for saving; "PXM" and "||" lines do not.
      pending = true;
    }
  }
  if (stop) {
    // The rest of the file stays as it was, to be imported again.
    for (; at < lines.size(); ++at) block += lines[at] + kSectionLineEnd;
    result.stopped = true;
  } else if (pending && site.saveVoucher()) {
    // No header follows the last section, so it is saved here.
    ++result.saved;
    block = QString::fromUtf16(kSectionSaved) + block;
  } else if (pending) {
    result.stopped = true;
  }
  output += block;
  result.kind = SectionImportResult::Imported;
  result.text = output;
  return result;
}

QString serialNumberFile(const std::vector<BatchSerial>& serials, bool lotAndFree) {
  xml::DomDocument doc;
  doc.loadXML(QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><序列号/>"));
  xml::Node root = doc.documentElement();
  for (const BatchSerial& s : serials) {
    xml::Node row = doc.createElement(QStringLiteral("行"));
    row.setAttribute(QStringLiteral("存货编码"), s.item);
    row.setAttribute(QStringLiteral("存货名称"), s.itemName);
    row.setAttribute(QStringLiteral("序列号"), s.serial);
    row.setAttribute(QStringLiteral("备注"), QString());
    for (int n = 1; n <= 10; ++n) row.setAttribute(QStringLiteral("序列号属性%1").arg(n), QString());
    if (lotAndFree) {
      row.setAttribute(QStringLiteral("批号"), s.lot);
      // Free item 1 is at index 0; value() gives an empty text where the list is shorter than ten.
      for (int n = 1; n <= 10; ++n) row.setAttribute(QStringLiteral("自由项%1").arg(n), s.free.value(n - 1));
    }
    root.appendChild(row);
  }
  return doc.xml();
}

}  // namespace scanpane
