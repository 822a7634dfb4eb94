// The batch scan of imported codes: grouped by item, position, free items
// and lot, booked like one scan; its work table is the caller's to read, or
// gone when the batch did not go through.
#include "support.h"

#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

namespace scanhubtest {
namespace {

class VetoingControl : public scanhub::IScanControl {
 public:
  void RaiseBeforEvent(xml::DomDocument&, xml::DomDocument&, bool&, bool&, QString&) override {}
  void RaiseAfterParserEvent(QString&, bool& ok, xml::DomDocument&, xml::DomDocument&, xml::DomDocument&, QString& error,
                             short&) override {
    ok = false;
    error = QStringLiteral("vetoed");
  }
  void RaiseAfterParserBoxBar(xml::DomDocument&, xml::DomDocument&) override {}
  void RaiseNewEvent(xml::DomDocument, xml::DomDocument&, xml::DomDocument&, bool&, QString&) override {}
};

bool tableThere(db::Connection& conn, const QString& table) {
  try {
    db::openText(conn, QStringLiteral("select count(*) from ") + table);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TEST(ScanBatch, ImportedCodesAreGroupedAndBookedTogether) {
  resetScanOptions();
  db::Connection conn = openAccount();
  db::executeText(conn, QStringLiteral("delete from Zr_BarCodeMain where BarCode like N'BT%'"));
  struct Record {
    const char* code;
    const char* item;
    int qty;
  };
  for (const Record& r : {Record{"BT-1", "A", 2}, Record{"BT-2", "A", 3}, Record{"BT'3", "B", 1}})
    db::executeText(conn, QStringLiteral("insert into Zr_BarCodeMain (BarCode, cinvcode, qty, iNum) values (?, ?, ?, 1)"),
                    db::positional({QString::fromUtf8(r.code), QLatin1String(r.item), r.qty}));

  ScanSetUp setUp(QStringLiteral(
      "<r><scanrulers cvouchtype='08'><sourcecheck vouchname='csource' bImportBatch='1'/>"
      "<copytaskfield><field source='' vouchname='cinvcode' barname='cinvcode'/>"
      "<field source='' vouchname='iquantity' barname='iquantity'/></copytaskfield>"
      "<scanruler><field source='' bscantask='1' barname='cinvcode' vouchname='cinvcode'/></scanruler></scanrulers></r>"));
  ASSERT_TRUE(setUp.ok) << setUp.message.toStdString();
  EXPECT_TRUE(setUp.srv.bImportBatch);
  const QString import = scanhub::ScanhubSrv::NewImportTableName();
  EXPECT_TRUE(scanhub::ScanhubSrv::isImportTableName(import));
  EXPECT_NE(import, scanhub::ScanhubSrv::NewImportTableName());
  setUp.conn.Execute(QStringLiteral("select BarCode as sbarcode into ") + import + QStringLiteral(" from Zr_BarCodeMain where 1=2"));
  for (const char* code : {"BT-1", "BT-2", "BT'3"})
    db::executeText(setUp.conn, QStringLiteral("insert into ") + import + QStringLiteral(" (sbarcode) values (?)"),
                    db::positional({QString::fromUtf8(code)}));

  xml::DomDocument head = headOf({{"csource", ""}});
  xml::DomDocument body = listOf({{{"cinvcode", "A"}, {"iquantity", "5"}}, {{"cinvcode", "B"}, {"iquantity", "1"}}});
  setUp.srv.GetTaskFromBody(head, body);
  xml::DomDocument lines, results, info;
  QString error;
  // A typed code never reaches the import path, whatever its text.
  EXPECT_FALSE(setUp.srv.BarScanBatch(import, head, body, error, lines, results, info));
  EXPECT_TRUE(setUp.srv.strTempName.isEmpty());
  error.clear();
  ASSERT_TRUE(setUp.srv.BarScanBatch(QStringLiteral("import"), head, body, error, lines, results, info, false, import))
      << error.toStdString();
  QStringList codes;
  for (const auto& row : rowsOf(setUp.srv.GetDetailDom())) codes << row.at(QStringLiteral("barcode")) + QLatin1Char('=') + row.at(QStringLiteral("iquantity"));
  codes.sort();
  EXPECT_EQ(codes, (QStringList{"BT'3---BT'3=1", "BT-2---BT-1=5"}));
  QStringList scanned;
  for (const auto& row : rowsOf(setUp.srv.GetTaskDom())) scanned << row.at(QStringLiteral("fscanqty"));
  EXPECT_EQ(scanned, (QStringList{"5", "1"}));
  EXPECT_TRUE(scanhub::ScanhubSrv::isImportTableName(import));
  const QString work = setUp.srv.strTempName;
  EXPECT_TRUE(work.startsWith(QStringLiteral("tempdb..[Temp_Korvane_"))) << work.toStdString();
  EXPECT_TRUE(tableThere(setUp.conn, work));
  setUp.conn.Execute(QStringLiteral("drop table ") + work);

  // A batch the form vetoes leaves no work table.
  VetoingControl veto;
  setUp.s().m_oScanCtr = &veto;
  setUp.srv.Refresh();
  EXPECT_FALSE(setUp.srv.BarScanBatch(QStringLiteral("import"), head, body, error, lines, results, info, false, import));
  EXPECT_EQ(error, QStringLiteral("vetoed"));
  EXPECT_TRUE(setUp.srv.strTempName.isEmpty());
  EXPECT_TRUE(rowsOf(setUp.srv.GetDetailDom()).empty());
  setUp.conn.Execute(QStringLiteral("drop table ") + import);
}

}  // namespace
}  // namespace scanhubtest
