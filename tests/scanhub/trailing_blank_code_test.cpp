// A code registered with trailing blanks is, to the parser, the code without
// them, on either engine: scanning it with or without its blanks finds the
// record.
#include "support.h"

#include "scanhub/cls_bar_parser.h"

#include "platform/db/text_command.h"

namespace scanhubtest {
namespace {

TEST(ScanParserBlanks, ACodeRegisteredWithTrailingBlanksIsFound) {
  db::Connection conn = openAccount();
  db::executeText(conn, QStringLiteral("delete from Zr_BarCodeMain where BarCode like N'T4%'"));
  db::executeText(conn,
                  QStringLiteral("insert into Zr_BarCodeMain (BarCode, cinvcode, qty, iNum, bexpsub, irowno) "
                                 "values (?, N'A', 1, 1, 0, 0)"),
                  {{QString(), QStringLiteral("T4 trail ")}});
  for (const char* scanned : {"T4 trail ", "T4 trail", "t4 TRAIL   "}) {
    SCOPED_TRACE(scanned);
    scanhub::ClsBarParser parser;
    QString code = QString::fromUtf8(scanned);
    QString error;
    xml::DomDocument rows;
    short box = 0;
    EXPECT_TRUE(parser.GetBarCodeInfo(code, rows, box, conn, error, nullptr)) << error.toStdString();
    EXPECT_EQ(error, QString());
    EXPECT_EQ(rowsOf(rows).size(), 1u);
  }
  // the blanks inside a code still count
  scanhub::ClsBarParser parser;
  QString code = QStringLiteral("T4trail");
  QString error;
  xml::DomDocument rows;
  short box = 0;
  EXPECT_FALSE(parser.GetBarCodeInfo(code, rows, box, conn, error, nullptr));
}

}  // namespace
}  // namespace scanhubtest
