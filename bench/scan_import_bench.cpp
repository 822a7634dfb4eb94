// Importing a file of N barcodes (10,000 by default) into a voucher through
// the batch scan: the codes written into the panel's import table, grouped
// by item, position, free items and lot, and booked against the voucher's
// task lines, beside the same inserts, the work table and the grouped query
// run bare, each in a transaction rolled back. The check fails past 5 times
// the bare statements, or past --limit=X times. --pg on the server
// WARESIDE_PG names.
#include "scan_bench.h"

#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The type 08 matches the one given to startService. The fields named here, cinvcode and
// iquantity, are the columns that main's body list carries, so the two must change together.
const char kRule[] =
    "<r><scanrulers cvouchtype='08'><sourcecheck vouchname='csource' bImportBatch='1'/>"
    "<copytaskfield><field source='' vouchname='cinvcode' barname='cinvcode'/>"
    "<field source='' vouchname='iquantity' barname='iquantity'/></copytaskfield>"
    "<scanruler><field source='' bscantask='1' barname='cinvcode' vouchname='cinvcode'/></scanruler></scanrulers></r>";

// Code i gets item i % 20 and free item i % 3, so IMP-23 is ITEM-3 with F2. As 20 and 3 share no
// factor, each of the 60 pairs occurs once in any 60 codes in a row; it takes at least 60 rows to
// make them all.
constexpr int kItems = 20;

}  // namespace

int main(int argc, char** argv) {
  const benchsupport::FormBench gui(argv);
  std::vector<char*> args(argv, argv + argc);
  // Read before ScanBench is made, which knows only --rows= and --pg and gives status 2 when
  // another argument is left.
  const char* limitText = benchmain::textOption(args, "--limit=");
  const double limit = limitText ? std::atof(limitText) : 5;
  scanbench::ScanBench b(static_cast<int>(args.size()), args.data(), QStringLiteral("import.wsa"), 10000);
  if (b.status() != 0) return b.status();
  const int rows = b.rows;
  db::Connection& conn = b.conn;
  // One transaction holds all the inserts. It is committed, as the codes must outlast the rollback
  // that ends each timed turn.
  conn.BeginTrans();
  for (int i = 0; i < rows; ++i)
    db::executeText(
        conn,
        QStringLiteral("insert into Zr_BarCodeMain (BarCode, cinvcode, qty, iNum, cfree1) values (?, ?, 1, 1, ?)"),
        db::positional({QStringLiteral("IMP-%1").arg(i), QStringLiteral("ITEM-%1").arg(i % kItems),
                        QStringLiteral("F%1").arg(i % 3)}));
  conn.CommitTrans();
  if (!b.startService(QStringLiteral("08"), kRule)) return 1;
  QString body = benchsupport::listSchema({QStringLiteral("cinvcode"), QStringLiteral("iquantity")}, 20);
  // Each task line asks for as many as there are codes in all, far more than its item can get:
  // with 10,000 codes of quantity 1 an item has 500 against 10,000. So no line runs full during
  // the import.
  for (int i = 0; i < kItems; ++i)
    body += QStringLiteral("<z:row cinvcode='ITEM-%1' iquantity='%2'/>").arg(i).arg(rows);
  xml::DomDocument bodyDoc;
  bodyDoc.loadXML(body + benchsupport::kListEnd);
  xml::DomDocument headDoc;
  headDoc.loadXML(benchsupport::listSchema({QStringLiteral("csource")}, 20) + QStringLiteral("<z:row csource=''/>") +
                  benchsupport::kListEnd);

  // Makes the import table and fills it, inside the caller's transaction, whose rollback removes
  // it. Both timed functions call it, so its cost is in either figure. The condition 1=2 selects
  // no row: it leaves an empty table whose sbarcode has the type of BarCode.
  const auto fillImport = [&](const QString& table) {
    conn.Execute(QStringLiteral("select BarCode as sbarcode into ") + table +
                 QStringLiteral(" from Zr_BarCodeMain where 1=2"));
    // Made anew on each call, as the table's name is part of the statement.
    db::Command insert = benchsupport::command(
        conn, QStringLiteral("insert into ") + table + QStringLiteral(" (sbarcode) values (?)"), 1);
    for (int i = 0; i < rows; ++i) {
      insert.Parameters().Item(0).setValue(QStringLiteral("IMP-%1").arg(i));
      insert.Execute();
    }
  };
  int booked = 0;
  const auto import = [&] {
    conn.BeginTrans();
    const QString table = scanhub::ScanhubSrv::NewImportTableName();
    fillImport(table);
    // The same service object serves each turn, so the tasks are read from the body again before
    // each scan.
    b.srv.Refresh();
    b.srv.GetTaskFromBody(headDoc, bodyDoc);
    xml::DomDocument lines, results, info;
    QString message;
    // The result rows are counted for the check at the end. A refusal is printed and sets no
    // count, so booked stays 0 if no turn is accepted.
    if (b.srv.BarScanBatch(QStringLiteral("import"), headDoc, bodyDoc, message, lines, results, info, false, table))
      booked = results.selectNodes(QStringLiteral("//results/z:row")).length();
    else
      std::printf("refused: %s\n", qPrintable(message));
    conn.RollbackTrans();
  };
  const auto bare = [&] {
    conn.BeginTrans();
    const QString table = scanhub::ScanhubSrv::NewImportTableName();
    fillImport(table);
    // The fixed name can be used again in each turn because the rollback removes the table.
    const QString work = QStringLiteral("tempdb..[Temp_bare_KC]");
    conn.Execute(QStringLiteral("select '' as editprop, v_zr_barcodemain.* into ") + work +
                 QStringLiteral(" from v_zr_barcodemain inner join ") + table +
                 QStringLiteral(" i on i.sbarcode = v_zr_barcodemain.barcode"));
    // Each group gives its last and first code in text order and its summed quantity. With 10,000
    // codes, ITEM-0 with F0 holds each 60th code, so it gives IMP-9960---IMP-0 and 167.
    db::Recordset grouped = db::openText(
        conn, QStringLiteral(
                  "select max(barcode)+'---'+min(barcode) as barcode, cinvcode, cposcode, cfree1, plot, sum(qty) as "
                  "iquantity from ") +
                  work +
                  QStringLiteral(" group by cinvcode,cposcode,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,"
                                 "cfree9,cfree10,plot"));
    conn.RollbackTrans();
  };
  // Has to come before booked is read, since it is what runs import.
  const bool within = b.within("importing " + std::to_string(rows) + " codes", import,
                               "their inserts and grouped query run bare", bare, limit);
  std::printf("%s, %d codes, %d groups booked\n", b.account->engine(), rows, booked);
  // A fast import isn't enough: it must also have booked 20 * 3 = 60 groups.
  const bool ok = booked == kItems * 3 && within;
  return gui.finish(benchsupport::summary(ok ? 1 : 0, ok ? 0 : 1));
}
