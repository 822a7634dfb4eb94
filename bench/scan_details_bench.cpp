// Saving a voucher's scan details: N detail rows of N codes saved by the scan
// service (one insert per row and the last direction of each code, with the
// lock on each code's record) beside the same inserts and updates run bare
// through prepared commands, each in a transaction rolled back. The check
// fails past 3 times the bare writes. --pg runs on the PostgreSQL server
// that WARESIDE_PG names (skipped without one).
#include "scan_bench.h"

#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <QString>

#include <cstdio>
#include <memory>

namespace {

// Builds the rowset text that main parses into the details to save: the schema of six columns, one
// z:row per code and the closing text. The codes run from BENCH-0 to BENCH-(rows-1) and must match
// those main writes into Zr_BarCodeMain. With no rows the text is still a whole list, only empty.
QString detailList(int rows) {
  QString text =
      benchsupport::listSchema({QStringLiteral("barcode"), QStringLiteral("cvouchtype"), QStringLiteral("cinvcode"),
                                QStringLiteral("iquantity"), QStringLiteral("cwhcode"), QStringLiteral("dmaketime")},
                               40);
  for (int i = 0; i < rows; ++i)
    text += QStringLiteral(
                "<z:row barcode='BENCH-%1' cvouchtype='32' cinvcode='A' iquantity='1' cwhcode='01' "
                "dmaketime='2024-06-03 10:00:00'/>")
                .arg(i);
  return text + benchsupport::kListEnd;
}

// The voucher type 32 has to be the same in this rule, in the call of startService and in the rows
// of detailList.
const char kRule[] = "<r><scanrulers cvouchtype='32'><sourcecheck vouchname='csource'/></scanrulers></r>";

}  // namespace

int main(int argc, char** argv) {
  const benchsupport::FormBench gui(argv);
  scanbench::ScanBench b(argc, argv, QStringLiteral("scan.wsa"), 2000);
  if (b.status() != 0) return b.status();
  const int rows = b.rows;
  db::Connection& conn = b.conn;
  // The codes go in before startService, so that the statistics it gathers cover the filled table.
  for (int i = 0; i < rows; ++i)
    db::executeText(conn,
                    QStringLiteral("insert into Zr_BarCodeMain (BarCode, cinvcode, qty, iNum) values (?, N'A', 1, 1)"),
                    db::positional({QStringLiteral("BENCH-%1").arg(i)}));
  if (!b.startService(QStringLiteral("32"), kRule)) return 1;
  // Parsed once here, outside the timed functions, so that the parsing doesn't count as part of
  // the saving.
  xml::DomDocument details;
  details.loadXML(detailList(rows));

  // One timed turn of the service. The rollback takes the detail rows out again, so each turn
  // starts from the same tables and the bare turns run beside it find none of its rows.
  const auto save = [&] {
    conn.BeginTrans();
    QString message;
    b.srv.SaveScanDetail(conn, message, QStringLiteral("BENCH-V"), &details);
    conn.RollbackTrans();
  };
  // Both commands are made once, before the timing, and run again with new values. The 25 passed
  // here is the count of columns and of markers in the statement.
  db::Command insert = benchsupport::command(
      conn,
      QStringLiteral(
          "insert into zr_bar_scandetails (keyval,barcode,ccusbarcode,cvouchtype,csrccode,csource,cwhcode,cinvcode,"
          "iquantity,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,cfree10,cbatch,cmaker,dmaketime,"
          "computername,scantype,ip) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
      25);
  db::Command update =
      benchsupport::command(conn, QStringLiteral("update Zr_BarCodeMain set clastscantype = ? where barcode = ?"), 2);
  // The baseline: the inserts of all rows first, then one update per code, in a transaction rolled
  // back as in save.
  const auto bare = [&] {
    conn.BeginTrans();
    for (int i = 0; i < rows; ++i) {
      // The values stand in the order of the insert's column list, since they are bound by
      // position: 1.0 is the ninth, iquantity, then twelve empty texts fill cfree1 to cfree10,
      // cbatch and cmaker, and dmaketime is the 22nd. A column added to the statement needs its
      // value at the same place here.
      const QVariantList values{QStringLiteral("BENCH-V"),
                                QStringLiteral("BENCH-%1").arg(i),
                                QString(),
                                QStringLiteral("32"),
                                QString(),
                                QString(),
                                QStringLiteral("01"),
                                QStringLiteral("A"),
                                1.0,
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QStringLiteral("2024-06-03 10:00:00"),
                                QString(),
                                0,
                                QString()};
      for (int p = 0; p < values.size(); ++p) insert.Parameters().Item(p).setValue(values[p]);
      insert.Execute();
    }
    for (int i = 0; i < rows; ++i) {
      // Item 0 is the first marker, clastscantype, and item 1 the second, the barcode of the where
      // clause.
      update.Parameters().Item(0).setValue(QStringLiteral("出库"));
      update.Parameters().Item(1).setValue(QStringLiteral("BENCH-%1").arg(i));
      update.Execute();
    }
    conn.RollbackTrans();
  };
  std::printf("%s, %d scan details\n", b.account->engine(), rows);
  const bool ok =
      b.within("saving " + std::to_string(rows) + " scan details", save, "their bare inserts and updates", bare, 3.0);
  // The one check counts as passed or failed, and the program's exit code comes from that summary.
  return gui.finish(benchsupport::summary(ok ? 1 : 0, ok ? 0 : 1));
}
