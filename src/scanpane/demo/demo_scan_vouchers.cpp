/*
 * Writes the demo's dispatch notes and the barcodes to scan against them, and the text files for
 * the imports. The three constant tables depend on each other by position: items are indexes into
 * the two items picked from stock, and a code names its source line by the order in which the
 * notes' lines are inserted. The notes are therefore written before the codes. The section file in
 * turn names a note and a code from these tables, so a change to either has to be repeated there.
 */
#include "scanpane/demo/demo_scan_vouchers.h"

#include "common/sql/statements.h"
#include "hostapi/scan_import_folder.h"

#include <QDate>
#include <QDir>
#include <QSaveFile>

#include <stdexcept>

namespace scanpane {

namespace {

// One row of Zr_BarCodeMain to write. A null box is stored as a database null, and dispatchLine
// counts from 1 through the lines of all notes together, not within one note.
struct DemoScanCode {
  const char* code;
  const char* rule;
  int item;          // 0 or 1 of the chosen items
  const char* box;   // the box it is packed in
  int expand;        // a box that opens into its codes
  int dispatchLine;  // 0: none; else the n-th line written below, its source
};

constexpr DemoScanCode kScanCodes[] = {
    {"WS-SO-0001", "R-ITEM", 0, nullptr, 0, 0},
    {"WS-SO-0002", "R-ITEM", 0, nullptr, 0, 0},
    {"WS-SO-0003", "R-ITEM", 0, nullptr, 0, 0},
    {"WS-SO-BOX-01", "R-BOX", 1, nullptr, 1, 0},
    {"WS-SO-BOXED-01", "R-ITEM", 1, "WS-SO-BOX-01", 0, 0},
    {"WS-SO-BOXED-02", "R-ITEM", 1, "WS-SO-BOX-01", 0, 0},
    {"WS-SO-BOXED-03", "R-ITEM", 1, "WS-SO-BOX-01", 0, 0},
    {"WS-SO-LINE-01", "R-ITEM", 1, nullptr, 0, 4},
};

struct DemoDispatchLine {
  int item;
  double quantity;
};

// The array has a fixed size of two, so a note with one line is padded with {0, 0} and lineCount
// says how many entries are real.
struct DemoDispatchNote {
  const char* code;
  bool isReturn;
  DemoDispatchLine lines[2];
  int lineCount;
};

// Two of the first item and three of the second (two plain codes and the
// box of three); a return of one; one line that a printed code names.
constexpr DemoDispatchNote kNotes[] = {
    {"DL-SCAN-0001", false, {{0, 2}, {1, 3}}, 2},
    {"DL-SCAN-0002", true, {{0, -1}, {0, 0}}, 1},
    {"DL-SCAN-0003", false, {{1, 1}, {0, 0}}, 1},
};

}  // namespace

void addDemoScanVouchers(db::Connection& c, const QDate& today) {
  // Two items that lie in one warehouse under a plain stock key only.
  const QString plainKey = QStringLiteral(
      "isnull(s.cFree1, N'') = N'' and isnull(s.cFree2, N'') = N'' and isnull(s.cFree3, N'') = N'' and "
      "s.cBatch = N'' and s.cvmivencode = N'' and s.isotype = 0");
  // The second use of the key, with its alias changed from s to o, drops an item that has even one
  // stock row outside the plain key, in whatever warehouse. The sort by warehouse is needed by the
  // loop below, which expects a warehouse's rows together.
  const auto found = accountsql::rows(
      c, QStringLiteral(
             "select s.cWhCode, s.cInvCode from CurrentStock s inner join Inventory i on i.cInvCode = s.cInvCode "
             "where isnull(i.bInvBatch, 0) = 0 and isnull(i.bSerial, 0) = 0 and s.iQuantity >= 20 and %1 "
             "and not exists (select 1 from CurrentStock o where o.cInvCode = s.cInvCode and not (%2)) "
             "order by s.cWhCode, s.cInvCode")
             .arg(plainKey, QString(plainKey).replace(QStringLiteral("s."), QStringLiteral("o."))));
  QString warehouse;
  QStringList items;
  for (const auto& row : found) {
    // A new warehouse starts the list again, so the two items can't come from different ones. With
    // one item in warehouse A and two in B, A's item is dropped at B's first row and the loop
    // stops at B's second item.
    if (warehouse.isEmpty() || row[0].toString() != warehouse) {
      warehouse = row[0].toString();
      items.clear();
    }
    // An item can have several stock rows in a warehouse, so it is counted once.
    if (!items.contains(row[1].toString())) items << row[1].toString();
    if (items.size() == 2) break;
  }
  const auto customer =
      accountsql::rows(c, QStringLiteral("select ccuscode from Zr_BarCodeMain where BarCode = N'WS-CUST-0001'"));
  // This check comes before the first write, so a throw here leaves the account as it was. It also
  // protects customer[0][0] and items[1] further down.
  if (items.size() < 2 || customer.empty())
    throw std::runtime_error(
        "The demo's scan vouchers need two items in stock in one warehouse and the demo's barcodes.");

  accountsql::exec(
      c,
      QStringLiteral("insert into VoucherCodeRule (cCardNumber, cPrefix, iSerialLength) values (N'0303', N'XS', 4)"));
  // The demo scans each code and box once in a direction: a code scanned
  // again is refused.
  accountsql::exec(c, QStringLiteral("update accinformation set cValue = N'false' where cSysID = N'KC' and cName in "
                                     "(N'bkcscanonces', N'bkcscanboxonces')"));
  // The keys are assigned here, not by the database: counting goes on from the highest one in use,
  // or from 0 in an empty table, so that the first key is then 1.
  int dlid = accountsql::scalar(c, QStringLiteral("select isnull(max(DLID), 0) from DispatchList")).toInt();
  int autoid = accountsql::scalar(c, QStringLiteral("select isnull(max(autoid), 0) from DispatchLists")).toInt();
  // Keeps the line keys in insertion order; a code's dispatchLine minus 1 is the index into it.
  std::vector<int> lineIds;
  for (const DemoDispatchNote& note : kNotes) {
    ++dlid;
    accountsql::exec(
        c,
        QStringLiteral("insert into DispatchList (DLID, cDLCode, dDate, cvouchtype, csvouchtype, cCusCode, cMaker, "
                       "cVerifier, breturnflag) values (@id, @code, @day, N'05', N'01', @customer, N'demo', "
                       "N'demo', @return)"),
        {{QStringLiteral("@id"), dlid},
         {QStringLiteral("@code"), QString::fromLatin1(note.code)},
         // The customer's return is announced for the next day.
         {QStringLiteral("@day"), note.isReturn ? today.addDays(1) : today},
         {QStringLiteral("@customer"), customer[0][0]},
         {QStringLiteral("@return"), note.isReturn ? 1 : 0}});
    // Going by lineCount keeps the padding entries from becoming lines of quantity 0.
    for (int i = 0; i < note.lineCount; ++i) {
      lineIds.push_back(++autoid);
      accountsql::exec(
          c,
          QStringLiteral("insert into DispatchLists (autoid, DLID, cInvCode, cWhCode, iQuantity, fOutQuantity) "
                         "values (@autoid, @id, @item, @wh, @qty, 0)"),
          {{QStringLiteral("@autoid"), autoid},
           {QStringLiteral("@id"), dlid},
           {QStringLiteral("@item"), items[note.lines[i].item]},
           {QStringLiteral("@wh"), warehouse},
           {QStringLiteral("@qty"), note.lines[i].quantity}});
    }
  }
  for (const DemoScanCode& code : kScanCodes) {
    // Only a sourced code gets a source voucher and line; the others have nulls there. If the
    // highest autoid was 100, WS-SO-LINE-01 takes lineIds[3], which is 104. The voucher code is
    // fixed to DL-SCAN-0003, so a dispatchLine that points into another note would contradict it.
    const bool sourced = code.dispatchLine > 0;
    accountsql::exec(
        c,
        QStringLiteral("insert into Zr_BarCodeMain (BarCode, barcoderule, cinvcode, qty, iNum, cwhcode, cboxcode, "
                       "bexpsub, createdate, cmaker, csource, csrccode, csrcvouchtype, csrcsubid) values (@code, "
                       "@rule, @item, 1, 1, @wh, @box, @expand, @day, N'demo', @source, @srccode, @srctype, @line)"),
        {{QStringLiteral("@code"), QString::fromLatin1(code.code)},
         {QStringLiteral("@rule"), QString::fromLatin1(code.rule)},
         {QStringLiteral("@item"), items[code.item]},
         {QStringLiteral("@wh"), warehouse},
         {QStringLiteral("@box"), code.box ? QVariant(QString::fromLatin1(code.box)) : QVariant()},
         {QStringLiteral("@expand"), code.expand},
         {QStringLiteral("@day"), today},
         {QStringLiteral("@source"), sourced ? QStringLiteral("发货单") : QString()},
         {QStringLiteral("@srccode"), sourced ? QVariant(QStringLiteral("DL-SCAN-0003")) : QVariant()},
         {QStringLiteral("@srctype"), sourced ? QVariant(QStringLiteral("05")) : QVariant()},
         {QStringLiteral("@line"),
          sourced ? QVariant(QString::number(lineIds[static_cast<std::size_t>(code.dispatchLine - 1)])) : QVariant()}});
  }
}

QString demoScanFolder() { return hostapi::scanImportFolder(); }

bool writeDemoScanFiles(const QString& folder) {
  if (!QDir().mkpath(folder)) return false;
  const std::pair<const char*, const char*> files[] = {
      {"sales_out_sections.txt", "32\r\n||0106|05|0|DL-SCAN-0003\r\nWS-SO-LINE-01\r\n"},
      {"other_in_batch.txt", "WS-PLAIN-0003\r\nWS-SN-0002\r\nWS-SO-BOXED-01\r\n"},
  };
  for (const auto& [name, text] : files) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    // A file that exists is kept even when its content differs, so a changed text here reaches a
    // folder only after the old file is deleted.
    if (QFile::exists(path)) continue;
    // QSaveFile puts the content in place at commit, so a failed write leaves no half-written file
    // under the final name. A file finished earlier in the loop stays.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) < 0 || !out.commit()) return false;
  }
  return true;
}

}  // namespace scanpane
