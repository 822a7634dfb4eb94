// Section files: each section one voucher the form saves, saved sections
// marked and passed over the next time, a refusal stopping the import with
// the rest of the file kept, quantities and form codes per line; and the
// panel's import of such a file, written back in the encoding read.
#include "scanpane/section_import.h"

#include "support/print_qstring.h"

#include "platform/xml/dom.h"

#include <gtest/gtest.h>

namespace scanpane {
namespace {

// Answers as a test says and writes down what it was asked, in order.
class ScriptedSections : public SectionImportSite {
 public:
  // Matched on the code alone, whatever the quantity; a refused code is still written to asked
  // first, which is why "scan B1" ends the list of the case that refuses it.
  QStringList refusedCodes;
  QList<bool> saves;  // answers to the saves, in turn (true when run out)
  // The same answer at each call, so it stands for errors that were there before the first code.
  bool errorsBefore = false;
  QStringList asked;
  bool scanCode(const QString& code, const QString& quantity) override {
    // Without a quantity the entry is "scan A1", with one "scan A2 x5". The two-argument arg()
    // fills both places in one pass, so a percent sign inside a code isn't taken for a place
    // marker.
    asked << (quantity.isEmpty() ? QStringLiteral("scan ") + code : QStringLiteral("scan %1 x%2").arg(code, quantity));
    return !refusedCodes.contains(code);
  }
  void formCode(const QString& code) override { asked << QStringLiteral("form ") + code; }
  bool checkItems() override {
    asked << QStringLiteral("check");
    return true;
  }
  bool saveVoucher() override {
    asked << QStringLiteral("save");
    // Each answer is used up by the save it is given to; {false} refuses the first save and would
    // let a second through.
    return saves.isEmpty() ? true : saves.takeFirst();
  }
  // Not written to asked, so the expected lists say nothing of when or how often the import looks
  // for errors.
  bool hasErrors() override { return errorsBefore; }
};

// The last line gets its line end too: {"08", "A1"} becomes "08\r\nA1\r\n", and a final empty
// entry shows as one more line end.
QString crlf(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

TEST(SectionImport, SectionsAsATable) {
  // The mark goes in front of the section's header line, the other lines staying in place; a
  // header that already carries it has its codes passed over.
  const QString done = QStringLiteral("导入成功");
  struct Case {
    const char* name;
    QStringList file;
    QStringList refused;
    QList<bool> saves;
    SectionImportResult::Kind kind;
    QStringList asked;
    QStringList written;  // the file afterwards (Imported only)
  };
  // After a tab, a number is the line's quantity ("A2\t5" is scanned as x5), while "B2\tPXM" goes
  // to formCode instead of scanCode. Spaces around a code are dropped, in the file written back as
  // well.
  const Case cases[] = {
      {"two sections, both saved",
       {"08", " A1 ", "A2\t5", "08", "B1", "B2\tPXM"},
       {},
       {},
       SectionImportResult::Imported,
       {"scan A1", "scan A2 x5", "save", "scan B1", "form B2", "save"},
       {done + "08", "A1", "A2\t5", done + "08", "B1", "B2\tPXM"}},
      {"a saved section is passed over",
       {done + "08", "A1", "08", "B1"},
       {},
       {},
       SectionImportResult::Imported,
       {"scan B1", "save"},
       {done + "08", "A1", done + "08", "B1"}},
      {"a refused code stops the import, the rest kept",
       {"08", "A1", "08", "B1", "B2", "08", "C1"},
       {"B1"},
       {},
       SectionImportResult::Imported,
       {"scan A1", "save", "scan B1"},
       {done + "08", "A1", "08", "B1", "B2", "08", "C1"}},
      {"a refused save stops the import",
       {"08", "A1", "08", "B1"},
       {},
       {false},
       SectionImportResult::Imported,
       {"scan A1", "save"},
       {"08", "A1", "08", "B1"}},
      {"a system barcode has the form check its items",
       {"08", "||0412|08|1|R1", "A1"},
       {},
       {},
       SectionImportResult::Imported,
       {"scan ||0412|08|1|R1", "check", "scan A1", "save"},
       {done + "08", "||0412|08|1|R1", "A1"}},
      {"blank lines and an empty section",
       {"08", "", "08", "A1", ""},
       {},
       {},
       SectionImportResult::Imported,
       {"scan A1", "save"},
       {done + "08", "", "08", "A1", ""}},
      {"a header only", {"08"}, {}, {}, SectionImportResult::HeaderOnly, {}, {}},
      {"another voucher type", {"32", "A1"}, {}, {}, SectionImportResult::NotASectionFile, {}, {}},
      {"no header", {"A1", "08"}, {}, {}, SectionImportResult::NotASectionFile, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new site for each case, so neither the log nor leftover save answers reach the next one.
    ScriptedSections site;
    site.refusedCodes = c.refused;
    site.saves = c.saves;
    const SectionImportResult result = importSections(c.file, QStringLiteral("08"), site);
    // Imported is also the kind when a refusal stopped the import, so only the log and the text
    // tell those cases from a full run.
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(site.asked, c.asked);
    if (c.kind == SectionImportResult::Imported) {
      EXPECT_EQ(result.text, crlf(c.written));
    }
  }
}

// The scan itself is accepted here; the errors are what end the import, before A2 is asked for and
// before any save.
TEST(SectionImport, ErrorsBeforeTheImportStopItAfterItsFirstCode) {
  ScriptedSections site;
  site.errorsBefore = true;
  const SectionImportResult result = importSections({"08", "A1", "A2"}, QStringLiteral("08"), site);
  EXPECT_EQ(site.asked, QStringList{"scan A1"});
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.saved, 0);
  // The header stays unmarked because nothing was saved, so a later import would read the section
  // again.
  EXPECT_EQ(result.text, crlf({"08", "A1", "A2"}));
}

TEST(SectionImport, TheSerialNumberFileListsEverySerialWithItsAttributesInOrder) {
  // The name holds markup characters and both kinds of quote, so the text loads only if they are
  // escaped. Of the ten values in the list just the first and last are filled, which lets a
  // shifted position show.
  BatchSerial serial{"A001", "Bolt <M8> & 'nut'", "SN-1", "L1", {"red", "", "", "", "", "", "", "", "", "x"}};
  const QString text = serialNumberFile({serial});
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(text));
  const xml::NodeList rows = doc.selectNodes(QStringLiteral("/序列号/行"));
  // Has to stop the test on failure, since item(0) is read below.
  ASSERT_EQ(rows.length(), 1);
  QStringList names;
  for (const xml::Attribute& a : rows.item(0).attributes()) names << a.name;
  QStringList expected{"存货编码", "存货名称", "序列号", "备注"};
  // The full list is 4 + 10 + 1 + 10 = 25 names; attributes with empty values must be written too,
  // and the comparison also fixes their order.
  for (int n = 1; n <= 10; ++n) expected << QStringLiteral("序列号属性%1").arg(n);
  expected << "批号";
  for (int n = 1; n <= 10; ++n) expected << QStringLiteral("自由项%1").arg(n);
  EXPECT_EQ(names, expected);
  EXPECT_EQ(rows.item(0).getAttribute("存货名称").value_or(QString()), QStringLiteral("Bolt <M8> & 'nut'"));
  // "x" is the tenth value of the list, so it must come out under number 10, counted from 1.
  EXPECT_EQ(rows.item(0).getAttribute("自由项10").value_or(QString()), QStringLiteral("x"));
  EXPECT_TRUE(serialNumberFile({}).contains(QStringLiteral("序列号")));
}

}  // namespace
}  // namespace scanpane
