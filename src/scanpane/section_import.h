#pragma once
// The import of a section file: a header line naming the voucher type, then
// the codes of one voucher (a code, or a code, a tab and its quantity, or a
// tab and "PXM" for a code the form takes itself); every section becomes
// one voucher the form saves. Sections saved get "导入成功" in front of their
// header, so that a file imported again after a failure passes over them.
// Window-free: the panel answers the scans and the form's questions.

#include <QString>
#include <QStringList>

#include <vector>

namespace scanpane {

// The marker a saved section's header carries.
inline constexpr char16_t kSectionSaved[] = u"导入成功";

class SectionImportSite {
 public:
  virtual ~SectionImportSite() = default;
  // Scans one code of a line with the line's quantity ("" when none); true
  // when it was taken.
  virtual bool scanCode(const QString& code, const QString& quantity) = 0;
  // A code the form takes itself (the "PXM" lines).
  virtual void formCode(const QString& code) = 0;
  // The form checks the items after a system barcode ("||..."); the form
  // saves the section's voucher. False stops the import.
  virtual bool checkItems() = 0;
  virtual bool saveVoucher() = 0;
  // Whether the scan's error list holds rows (the import stops then).
  virtual bool hasErrors() = 0;
};

struct SectionImportResult {
  enum Kind {
    NotASectionFile,  // the first line is no header of the voucher type: nothing done
    HeaderOnly,       // nothing to scan: the file stays as it is
    Imported,         // the file is to be written back as `text`
  };
  Kind kind = NotASectionFile;
  QString text;          // the file's new text, lines trimmed and ended by CR LF
  int saved = 0;         // sections the form saved in this run
  bool stopped = false;  // a refusal stopped the import
};

SectionImportResult importSections(const QStringList& lines, const QString& vouchType, SectionImportSite& site);

// One scanned serial of a batch import, as the serial-number file lists it.
struct BatchSerial {
  QString item;
  QString itemName;
  QString serial;
  QString lot;
  QStringList free;  // free items 1 to 10
};
// The serial-number file written after a batch import (beside the imported
// file, its name with "SN.xml" appended): root 序列号, one element 行 a
// serial; with `lotAndFree` each serial's lot and free items too.
QString serialNumberFile(const std::vector<BatchSerial>& serials, bool lotAndFree = true);

}  // namespace scanpane
