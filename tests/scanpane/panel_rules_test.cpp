// The scan panel's window-free rules: the progress text, the column formats,
// the finished task lines, the encodings of barcode files.
#include "scanpane/panel_rules.h"

#include <gtest/gtest.h>

namespace scanpane {
namespace {

// Checks the panel's pure text and list rules by calling them directly, with no window, database
// or login. Rows are built from attribute text through a small rowset document, which the progress
// and task line tests share; the format and encoding tests pass plain values. Each test makes its
// own input, so they can run in any order. Malformed attributes fail the test at the load, but the
// helper still goes on to select the row.
xml::Node rowOf(xml::DomDocument& doc, const QString& attributes) {
  EXPECT_TRUE(
      doc.loadXML(QStringLiteral("<x xmlns:z='#RowsetSchema'><z:row ") + attributes + QStringLiteral("/></x>")));
  return doc.selectSingleNode(QStringLiteral("//z:row"));
}

TEST(ScanPanelRules, ProgressTextIsExactAndEscaped) {
  xml::DomDocument doc;
  EXPECT_EQ(BuildScanProgressXml(xml::Node(), 1, 2), QString());
  const xml::Node line =
      rowOf(doc, QStringLiteral("cinvcode='A001' cinvname='Bolt' cunitname='pcs' iquantity='10' fscanqty='3'"));
  // Compared as a whole string, so even the odd spacing is fixed. Adjust is what remains, 10 - 3 =
  // 7, while the two sums come from the arguments 12 and 30, not from the row.
  EXPECT_EQ(BuildScanProgressXml(line, 12, 30),
            QStringLiteral("<Scan><ScanDetail cinvname ='Bolt' Scaninfo='A001 3pcs/10pcs'  Adjust='7pcs' "
                           "TaskProgress='12/30' fsumtaskqty='12' fsumqty='30'  /></Scan>"));
  // A quote or "<" in a name reads back as it was.
  xml::DomDocument other;
  const xml::Node odd = rowOf(
      other,
      QStringLiteral("cinvcode='A&lt;1' cinvname=\"Bolt's &amp; nut\" cunitname='p' iquantity='2.5' fscanqty='0.5'"));
  xml::DomDocument progress;
  ASSERT_TRUE(progress.loadXML(BuildScanProgressXml(odd, 0.5, 2.5)));
  const xml::Node detail = progress.selectSingleNode(QStringLiteral("//ScanDetail"));
  EXPECT_EQ(detail.getAttribute(QStringLiteral("cinvname")), QStringLiteral("Bolt's & nut"));
  EXPECT_EQ(detail.getAttribute(QStringLiteral("Scaninfo")), QStringLiteral("A<1 0.5p/2.5p"));
  EXPECT_EQ(detail.getAttribute(QStringLiteral("Adjust")), QStringLiteral("2p"));
}

TEST(ScanPanelRules, ColumnFormatsAsATable) {
  // The first three formats serve quantities, piece numbers and the exchange rate. The decimals
  // are keyed by "def" plus the column name in lower case, so cDefine22 finds 3 and cDefine24,
  // without an entry, gets no format.
  ColumnFormats formats{
      NumberFormatText(2), NumberFormatText(0), NumberFormatText(4), {{"defcdefine22", 3}, {"defcdefine23", 0}}};
  struct Case {
    const char* column;
    const char* format;  // null: none
  };
  const Case cases[] = {{"iQuantity", "#,##0.00"},      {"fsumqty", "#,##0.00"},      {"iNum", "#,##0"},
                        {"dDate", "YYYY-MM-DD"},        {"cExpirationDate", nullptr}, {"iMassDate", nullptr},
                        {"iinvexchrate", "#,##0.0000"}, {"cDefine22", "####0.000"},   {"cDefine23", "####0"},
                        {"cDefine24", nullptr},         {"cinvcode", nullptr},        {"cdefinedate", "YYYY-MM-DD"}};
  for (const Case& c : cases) {
    const std::optional<QString> got = columnFormat(QLatin1String(c.column), formats);
    if (c.format)
      EXPECT_EQ(got, QLatin1String(c.format)) << c.column;
    else
      EXPECT_FALSE(got.has_value()) << c.column;
  }
  // A negative count of decimals is treated as 0, and 2.5 gives two.
  EXPECT_EQ(NumberFormatText(-1), QStringLiteral("#,##0"));
  EXPECT_EQ(DefineFormatText(-2), QStringLiteral("####0"));
  EXPECT_EQ(DefineFormatText(2.5), QStringLiteral("####0.00"));
}

TEST(ScanPanelRules, FinishedTaskLinesAreHiddenWhenAsked) {
  struct Case {
    const char* attributes;
    bool hide;
    bool shown;
  };
  // The quantities are compared as text: '5' against '5.0' keeps the line visible although the
  // numbers are equal. A missing fscanqty also keeps it.
  for (const Case& c :
       {Case{"iquantity='5' fscanqty='5'", true, false}, Case{"iquantity='5' fscanqty='5.0'", true, true},
        Case{"iquantity='5' fscanqty='4'", true, true}, Case{"iquantity='5'", true, true},
        Case{"iquantity='5' fscanqty='5'", false, true}}) {
    xml::DomDocument doc;
    EXPECT_EQ(showsTaskLine(rowOf(doc, QLatin1String(c.attributes)), c.hide), c.shown) << c.attributes;
  }
}

TEST(ScanPanelRules, BarcodeFilesAreReadAndWrittenInTheirEncoding) {
  const QString text = QStringLiteral("条码-001\r\n  WS-PLAIN-0002 \n\n");
  const DecodedFile utf8 = decodeBarcodeFile(text.toUtf8());
  EXPECT_EQ(utf8.encoding, FileEncoding::Utf8);
  EXPECT_EQ(codesOfFile(utf8.text), (QStringList{QStringLiteral("条码-001"), QStringLiteral("WS-PLAIN-0002")}));
  const QByteArray gb = encodeBarcodeFile(text, FileEncoding::Gb18030);
  // Were the bytes the same in both encodings, the detection below would prove nothing.
  ASSERT_NE(gb, text.toUtf8());
  const DecodedFile back = decodeBarcodeFile(gb);
  EXPECT_EQ(back.encoding, FileEncoding::Gb18030);
  EXPECT_EQ(back.text, text);
  EXPECT_EQ(encodeBarcodeFile(back.text, back.encoding), gb);
  // The byte-order mark is dropped from the text. The literal is split because "A1" would
  // otherwise be read as more digits of the \xBF escape.
  EXPECT_EQ(decodeBarcodeFile(QByteArray("\xEF\xBB\xBF"
                                         "A1\n"))
                .text,
            QStringLiteral("A1\n"));
}

}  // namespace
}  // namespace scanpane
