// The batch scan of imported codes: grouped by item, position, free items
// and lot, booked like one scan; its work table is the caller's to read, or
// gone when the batch did not go through.
#include "support.h"

#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/format.h"
#include "platform/values/values.h"

namespace scanhubtest {
namespace {

// Stands in for the form's control and refuses a batch. Only the hook after parsing acts: it sets
// ok to false and supplies the text "vetoed". The other hooks leave their arguments as they came,
// so a refusal seen in the test can come only from that one step.
class VetoingControl : public scanhub::IScanControl {
 public:
  void RaiseBeforEvent(xml::DomDocument&, xml::DomDocument&, bool&, bool&, QString&) override {}
  void RaiseAfterParserEvent(QString&, bool& ok, xml::DomDocument&, xml::DomDocument&, xml::DomDocument&,
                             QString& error, short&) override {
    ok = false;
    error = QStringLiteral("vetoed");
  }
  void RaiseAfterParserBoxBar(xml::DomDocument&, xml::DomDocument&) override {}
  void RaiseNewEvent(xml::DomDocument, xml::DomDocument&, xml::DomDocument&, bool&, QString&) override {}
};

// Probes by counting rows: the query throws when the table cannot be read, and any exception is
// turned into false. A lost connection would therefore also look like a missing table. The name is
// joined into the text because SQL cannot bind a table name as a parameter.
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
  // The pattern has no hyphen, so it also catches BT'3 along with BT-1 and BT-2.
  db::executeText(conn, QStringLiteral("delete from Zr_BarCodeMain where BarCode like N'BT%'"));
  struct Record {
    const char* code;
    const char* item;
    int qty;
  };
  // Two codes share item A (2 + 3 = 5) and one is alone on item B, so the batch has both a merged
  // group and a single one. BT'3 carries a quote to show that code text survives the scan's SQL;
  // here it is bound, not joined in.
  for (const Record& r : {Record{"BT-1", "A", 2}, Record{"BT-2", "A", 3}, Record{"BT'3", "B", 1}})
    db::executeText(conn,
                    QStringLiteral("insert into Zr_BarCodeMain (BarCode, cinvcode, qty, iNum) values (?, ?, ?, 1)"),
                    db::positional({QString::fromUtf8(r.code), QLatin1String(r.item), r.qty}));

  ScanSetUp setUp(
      QStringLiteral("<r><scanrulers cvouchtype='08'><sourcecheck vouchname='csource' bImportBatch='1'/>"
                     "<copytaskfield><field source='' vouchname='cinvcode' barname='cinvcode'/>"
                     "<field source='' vouchname='iquantity' barname='iquantity'/></copytaskfield>"
                     "<scanruler><field source='' bscantask='1' barname='cinvcode' "
                     "vouchname='cinvcode'/></scanruler></scanrulers></r>"));
  ASSERT_TRUE(setUp.ok) << setUp.message.toStdString();
  EXPECT_TRUE(setUp.srv.bImportBatch);
  const QString import = scanhub::ScanhubSrv::NewImportTableName();
  EXPECT_TRUE(scanhub::ScanhubSrv::isImportTableName(import));
  // Two calls must not give the same name, or two imports could collide on one table.
  EXPECT_NE(import, scanhub::ScanhubSrv::NewImportTableName());
  // The condition 1=2 matches no row, so this creates an empty table whose sbarcode column takes
  // its type from BarCode.
  setUp.conn.Execute(QStringLiteral("select BarCode as sbarcode into ") + import +
                     QStringLiteral(" from Zr_BarCodeMain where 1=2"));
  for (const char* code : {"BT-1", "BT-2", "BT'3"})
    db::executeText(setUp.conn, QStringLiteral("insert into ") + import + QStringLiteral(" (sbarcode) values (?)"),
                    db::positional({QString::fromUtf8(code)}));

  xml::DomDocument head = headOf({{"csource", ""}});
  // The task asks for exactly what the codes bring: 5 of A and 1 of B.
  xml::DomDocument body = listOf({{{"cinvcode", "A"}, {"iquantity", "5"}}, {{"cinvcode", "B"}, {"iquantity", "1"}}});
  // The task has to be loaded before the scan, since the scanned quantities checked below are read
  // from its lines.
  setUp.srv.GetTaskFromBody(head, body);
  xml::DomDocument lines, results, info;
  QString error;
  // A typed code never reaches the import path, whatever its text.
  EXPECT_FALSE(setUp.srv.BarScanBatch(import, head, body, error, lines, results, info));
  EXPECT_TRUE(setUp.srv.strTempName.isEmpty());
  // Drops whatever the refused call wrote, so a failure message printed below belongs to the next
  // call alone.
  error.clear();
  ASSERT_TRUE(setUp.srv.BarScanBatch(QStringLiteral("import"), head, body, error, lines, results, info, false, import))
      << error.toStdString();
  QStringList codes;
  for (const auto& row : rowsOf(setUp.srv.GetDetailDom()))
    codes << row.at(QStringLiteral("barcode")) + QLatin1Char('=') + row.at(QStringLiteral("iquantity"));
  // Sorting makes the check independent of listing order. BT'3 comes first because the quote
  // character sorts before the hyphen.
  codes.sort();
  // Listed code by code, each with its own quantity.
  EXPECT_EQ(codes, (QStringList{"BT'3=1", "BT-1=2", "BT-2=3"}));
  QStringList scanned;
  for (const auto& row : rowsOf(setUp.srv.GetTaskDom())) scanned << row.at(QStringLiteral("fscanqty"));
  // Not sorted, so this also checks the order of the task lines: 2 + 3 = 5 is booked on the line
  // for A and 1 on the line for B.
  EXPECT_EQ(scanned, (QStringList{"5", "1"}));
  EXPECT_TRUE(scanhub::ScanhubSrv::isImportTableName(import));
  const QString work = setUp.srv.strTempName;
  EXPECT_TRUE(work.startsWith(QStringLiteral("tempdb..[Temp_Korvane_"))) << work.toStdString();
  // After a successful batch the work table is still readable, and dropping it falls to the
  // caller, as the next step does.
  EXPECT_TRUE(tableThere(setUp.conn, work));
  setUp.conn.Execute(QStringLiteral("drop table ") + work);

  // A batch the form vetoes leaves no work table.
  VetoingControl veto;
  setUp.s().m_oScanCtr = &veto;
  // Run between the two batches so that the empty detail list expected below speaks for the vetoed
  // batch and not for the three rows of the first.
  setUp.srv.Refresh();
  EXPECT_FALSE(
      setUp.srv.BarScanBatch(QStringLiteral("import"), head, body, error, lines, results, info, false, import));
  EXPECT_EQ(error, QStringLiteral("vetoed"));
  EXPECT_TRUE(setUp.srv.strTempName.isEmpty());
  EXPECT_TRUE(rowsOf(setUp.srv.GetDetailDom()).empty());
  // The import table outlives both batches, which is why the second could read it again; whoever
  // created it drops it.
  setUp.conn.Execute(QStringLiteral("drop table ") + import);
}

// A batch of the test's codes: records of item A with the given quantities,
// an import table naming the given codes, a service on an "08" rule whose
// task lines are the given quantities of A.
class ScanBatchCodes : public ::testing::Test {
 protected:
  void SetUp() override {
    resetScanOptions();
    // Set after the reset, which would otherwise undo it. TearDown resets again so the setting
    // does not reach other tests.
    setScanOption(QStringLiteral("bkcscanonces"), QStringLiteral("false"));
    db::Connection conn = openAccount();
    db::executeText(conn, QStringLiteral("delete from zr_bar_scandetails where barcode like N'BM-%'"));
    // Deleting and inserting the codes again, rather than updating them, also removes any
    // direction stamp left by an earlier run.
    db::executeText(conn, QStringLiteral("delete from Zr_BarCodeMain where BarCode like N'BM-%'"));
    for (const auto& [code, qty] : {std::pair{"BM-1", 2}, std::pair{"BM-2", 3}, std::pair{"BM-3", 1}})
      db::executeText(
          conn, QStringLiteral("insert into Zr_BarCodeMain (BarCode, cinvcode, qty, iNum) values (?, N'A', ?, 1)"),
          db::positional({QLatin1String(code), qty}));
  }
  void TearDown() override { resetScanOptions(); }

  static QString rule() {
    return QStringLiteral(
        "<r><scanrulers cvouchtype='08'><sourcecheck vouchname='csource' bImportBatch='1'/>"
        "<copytaskfield><field source='' vouchname='cinvcode' barname='cinvcode'/>"
        "<field source='' vouchname='iquantity' barname='iquantity'/></copytaskfield>"
        "<scanruler><field source='' bscantask='1' barname='cinvcode' "
        "vouchname='cinvcode'/></scanruler></scanrulers></r>");
  }

  struct Batch {
    bool ok = false;
    QString error;
  };
  // Runs one import from start to finish: creates and fills the import table, loads one task line
  // of A per given quantity, scans, then drops both tables. Details and errors stay in the service
  // for the caller to inspect; only the outcome and its message are returned.
  static Batch importCodes(ScanSetUp& setUp, const QStringList& codes, const std::vector<const char*>& taskQuantities) {
    const QString import = scanhub::ScanhubSrv::NewImportTableName();
    setUp.conn.Execute(QStringLiteral("select BarCode as sbarcode into ") + import +
                       QStringLiteral(" from Zr_BarCodeMain where 1=2"));
    for (const QString& code : codes)
      db::executeText(setUp.conn, QStringLiteral("insert into ") + import + QStringLiteral(" (sbarcode) values (?)"),
                      db::positional({code}));
    xml::DomDocument head = headOf({{"csource", ""}});
    std::vector<Row> lines;
    for (const char* quantity : taskQuantities) lines.push_back({{"cinvcode", "A"}, {"iquantity", quantity}});
    xml::DomDocument body = listOf(lines);
    if (!lines.empty()) setUp.srv.GetTaskFromBody(head, body);
    xml::DomDocument out, results, info;
    Batch b;
    b.ok = setUp.srv.BarScanBatch(QStringLiteral("import"), head, body, b.error, out, results, info, false, import);
    // The name is empty when the batch did not go through, and then there is no work table to
    // drop.
    if (!setUp.srv.strTempName.isEmpty()) setUp.conn.Execute(QStringLiteral("drop table ") + setUp.srv.strTempName);
    setUp.conn.Execute(QStringLiteral("drop table ") + import);
    return b;
  }

  static QStringList listed(const xml::DomDocument& list) {
    QStringList out;
    for (const auto& row : rowsOf(list))
      out << row.at(QStringLiteral("barcode")) + QLatin1Char('=') + row.at(QStringLiteral("iquantity"));
    return out;
  }

  // Each test code's saved details (code=quantity) and last direction
  // (code=direction): the two columns of a query as "first=second".
  static QStringList pairs(const QString& query) {
    // Uses a connection of its own, so the result shows what is stored in the database and not the
    // service's state in memory.
    db::Connection conn = openAccount();
    db::Recordset rs = db::openText(conn, query);
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString second = values::text(rs.Fields(1).Value());
      // Numbers are formatted so that a stored quantity compares as plain "2", whatever decimals
      // the column carries. Text such as a direction is no number and passes through unchanged.
      const std::optional<double> number = values::toNumber(second);
      out << values::text(rs.Fields(0).Value()) + QLatin1Char('=') +
                 (number ? values::format(*number, QString()) : second);
    }
    return out;
  }
  static QStringList saved() {
    return pairs(
        QStringLiteral("select barcode, iquantity from zr_bar_scandetails where barcode like N'BM-%' order by id"));
  }
  static QStringList directions() {
    return pairs(QStringLiteral(
        "select BarCode, clastscantype from Zr_BarCodeMain where BarCode like N'BM-%' order by BarCode"));
  }
};

TEST_F(ScanBatchCodes, EveryImportedCodeIsSavedAndStampedUnderItsOwnName) {
  ScanSetUp setUp(rule());
  ASSERT_TRUE(setUp.ok) << setUp.message.toStdString();
  // The task line of 9 leaves room for the whole batch, which brings 2 + 3 + 1 = 6.
  const Batch b = importCodes(setUp, {"BM-1", "BM-2", "BM-3"}, {"9"});
  ASSERT_TRUE(b.ok) << b.error.toStdString();
  EXPECT_EQ(listed(setUp.srv.GetDetailDom()), (QStringList{"BM-1=2", "BM-2=3", "BM-3=1"}));

  db::Connection conn = openAccount();
  QString error;
  ASSERT_TRUE(setUp.srv.SaveScanDetail(conn, error, QStringLiteral("BATCH-1"))) << error.toStdString();
  EXPECT_EQ(saved(), (QStringList{"BM-1=2", "BM-2=3", "BM-3=1"}));
  EXPECT_EQ(directions(), (QStringList{"BM-1=入库", "BM-2=入库", "BM-3=入库"}));

  // The same file again, on a new voucher: its codes are in stock already.
  ScanSetUp again(rule());
  ASSERT_TRUE(again.ok);
  // The service is new and holds nothing from the first batch, so the refusal can only come from
  // the stamps that saving left in the database.
  const Batch repeat = importCodes(again, {"BM-3", "BM-2"}, {"9"});
  EXPECT_FALSE(repeat.ok);
  // Both codes are already in, yet the message appears once, closed by a line break.
  EXPECT_EQ(repeat.error, englishText(scanhub::kCodeScannedKey) + QStringLiteral("\r\n"));
  EXPECT_TRUE(rowsOf(again.srv.GetDetailDom()).empty());
  // Both codes belong to one group of item A, so there is a single error row with 3 + 1 = 4. It
  // carries BM-2 although the file names BM-3 first.
  EXPECT_EQ(listed(again.srv.GetErrDom()), QStringList{"BM-2=4"});  // the code that was in, on the group's row

  // Deleting the first voucher's details takes every code's stamp back.
  ASSERT_TRUE(setUp.srv.DeleteScanDetail(conn, QStringLiteral("BATCH-1"), error)) << error.toStdString();
  EXPECT_TRUE(saved().isEmpty());
  // The code records themselves remain; only their direction is empty again.
  EXPECT_EQ(directions(), (QStringList{"BM-1=", "BM-2=", "BM-3="}));
}

TEST_F(ScanBatchCodes, CodesAreSharedOutOverTheLinesAGroupIsSplitOver) {
  struct Case {
    const char* what;
    QStringList codes;
    std::vector<const char*> lines;
    bool ok;
    QStringList details;
    QStringList errors;
  };
  // In the shared case BM-1 holds 2: 1 fills the first line and 1 goes to the second, whose
  // remaining 4 take BM-2 with 3 and BM-3 with 1. Hence BM-1 is listed twice. In the last case the
  // repeated code makes the whole batch fail: no details, and one error row with the group's sum,
  // 2 + 1 + 2 = 5.
  const Case cases[] = {
      {"one line takes all", {"BM-1", "BM-2"}, {"5"}, true, {"BM-1=2", "BM-2=3"}, {}},
      {"lines of 2 and 3 take a code each", {"BM-1", "BM-2"}, {"2", "3"}, true, {"BM-1=2", "BM-2=3"}, {}},
      {"a code shared by two lines",
       {"BM-1", "BM-2", "BM-3"},
       {"1", "5"},
       true,
       {"BM-1=1", "BM-1=1", "BM-2=3", "BM-3=1"},
       {}},
      {"a file naming a code twice books it once", {"BM-1", "BM-3", "BM-1"}, {"9"}, false, {}, {"BM-1=5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new service, while the code records are shared by all cases. That works
    // because nothing is saved here, so no code is stamped between cases.
    ScanSetUp setUp(rule());
    ASSERT_TRUE(setUp.ok);
    const Batch b = importCodes(setUp, c.codes, c.lines);
    EXPECT_EQ(b.ok, c.ok) << b.error.toStdString();
    EXPECT_EQ(listed(setUp.srv.GetDetailDom()), c.details);
    EXPECT_EQ(listed(setUp.srv.GetErrDom()), c.errors);
  }
}

}  // namespace
}  // namespace scanhubtest
