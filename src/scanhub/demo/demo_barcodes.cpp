/*
 * Fills an account with barcode rules and sample codes for the scan to look up. It first reads
 * item and customer codes that the account already holds, and stops there if they are too few.
 * Then it inserts the rules, the codes of the fixed table with those real items put in, and last a
 * code for each stock lot it finds. The inserts are plain and don't look for earlier rows, and the
 * caller is the one that holds the transaction around them.
 */
#include "scanhub/demo/demo_barcodes.h"

#include "common/sql/statements.h"

#include "platform/values/values.h"

#include <QDate>

#include <stdexcept>

namespace scanhub {

namespace {

// The rows of kCodes are filled by position, so a field added or moved here must be moved in every
// row too. From batch on, a null text pointer stands for a database Null.
struct DemoCode {
  const char* code;
  const char* rule;
  // Must stay within 0 to 2, as nothing checks it before it indexes `items`. It is ignored when
  // position is set.
  int item;  // index into the picked items
  // Written to both qty and iNum.
  double qty;
  const char* batch;
  const char* serial;
  // Names the code of another row. WS-BOX-0001 has quantity 3 because three rows of quantity 1
  // name it here; keep the two in step.
  const char* box;  // the box it is packed in
  // Stored in bexpsub. When the look-up reads 1 there, ClsBarParser::BarParser returns the box's
  // contents instead of the row itself.
  int expand;       // a box that opens into its codes
  const char* position;
  // Only a mark: its text is never stored. Any non-null value makes the row take the first
  // customer read from the account.
  const char* customer;
  // Stored in cnousemaker. BarParser asks for rows where that is Null or empty, so a text here is
  // what takes a code out of its look-up.
  const char* retired;
};

// Codes of every kind the scan understands; item 0 and 1 are plain items,
// item 2 the demo's batch item.
constexpr DemoCode kCodes[] = {
    {"WS-PLAIN-0001", "R-ITEM", 0, 1, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr},
    {"WS-PLAIN-0002", "R-ITEM", 0, 1, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr},
    {"WS-PLAIN-0003", "R-ITEM", 1, 2, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr},
    {"WS-SN-0001", "R-SERIAL", 0, 1, nullptr, "SN240001", nullptr, 0, nullptr, nullptr, nullptr},
    {"WS-SN-0002", "R-SERIAL", 0, 1, nullptr, "SN240002", nullptr, 0, nullptr, nullptr, nullptr},
    {"WS-BOX-0001", "R-BOX", 1, 3, nullptr, nullptr, nullptr, 1, nullptr, nullptr, nullptr},
    {"WS-BOXED-0001", "R-ITEM", 1, 1, nullptr, nullptr, "WS-BOX-0001", 0, nullptr, nullptr, nullptr},
    {"WS-BOXED-0002", "R-ITEM", 1, 1, nullptr, nullptr, "WS-BOX-0001", 0, nullptr, nullptr, nullptr},
    {"WS-BOXED-0003", "R-ITEM", 1, 1, nullptr, nullptr, "WS-BOX-0001", 0, nullptr, nullptr, nullptr},
    {"WS-UNPACK-0001", "R-UNPACK", 0, 10, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr},
    {"WS-CUST-0001", "R-CUSTOMER", 0, 1, nullptr, nullptr, nullptr, 0, nullptr, "C", nullptr},
    {"WS-POS-A0101", "R-POSITION", 0, 0, nullptr, nullptr, nullptr, 0, "A0101", nullptr, nullptr},
    {"WS-OLD-0001", "R-ITEM", 0, 1, nullptr, nullptr, nullptr, 0, nullptr, nullptr, "demo"},
};

}  // namespace

void addDemoBarcodes(db::Connection& c, const QDate& today) {
  // Sorted, so that the same stock of items gives the same two picks each time. An item whose
  // batch or serial flag is Null counts as plain.
  const auto plain =
      accountsql::rows(c, QStringLiteral("select top 2 cInvCode from Inventory where isnull(bInvBatch,0) = 0 and "
                                         "isnull(bSerial,0) = 0 order by cInvCode"));
  const auto batch =
      accountsql::rows(c, QStringLiteral("select top 1 cInvCode from Inventory where bInvBatch = 1 order by cInvCode"));
  const auto customers = accountsql::rows(c, QStringLiteral("select top 2 cCusCode from Customer order by cCusCode"));
  // Checked before the first insert, so this failure leaves nothing written, and the fixed indexes
  // into these rows below are sure to exist.
  if (plain.size() < 2 || batch.empty() || customers.size() < 2)
    throw std::runtime_error("The demo's barcodes need two plain items, a batch item and two customers.");
  // The order gives DemoCode::item its meaning: 0 and 1 are the plain items, 2 is the batch item.
  const QString items[] = {values::text(plain[0][0]), values::text(plain[1][0]), values::text(batch[0][0])};
  // Ten days back from `today`, so a run on the 25th dates the codes to the 15th.
  const QString made = today.addDays(-10).toString(QStringLiteral("yyyy-MM-dd"));

  // The id is what DemoCode::rule and the lot insert refer to. An empty type is stored as Null;
  // the test reads its first character, so it must not be a null pointer.
  struct Rule {
    const char* id;
    const char* name;
    const char* type;
    int unpacking;
  };
  for (const Rule& r : {Rule{"R-ITEM", "存货条码", "", 0}, Rule{"R-SERIAL", "序列号条码", "", 0},
                        Rule{"R-BOX", "箱码", "BoxType", 0}, Rule{"R-UNPACK", "可拆包条码", "", 1},
                        Rule{"R-CUSTOMER", "客户条码", "", 0}, Rule{"R-POSITION", "货位条码", "", 0}})
    accountsql::exec(
        c,
        QStringLiteral("insert into Zr_TM_BarCodeRule (RuleID, RuleName, ruletype, isUnpacking) values (@id, "
                       "@name, @type, @unpacking)"),
        {{QStringLiteral("@id"), QString::fromUtf8(r.id)},
         {QStringLiteral("@name"), QString::fromUtf8(r.name)},
         {QStringLiteral("@type"), *r.type ? QVariant(QString::fromUtf8(r.type)) : QVariant()},
         {QStringLiteral("@unpacking"), r.unpacking}});

  for (const DemoCode& code : kCodes) {
    // A position code belongs to no item, so WS-POS-A0101 gets a Null cinvcode although its row
    // says item 0.
    const QString item = code.position ? QString() : items[code.item];
    // @qty and @batch each fill two columns, which keeps qty equal to iNum and plot equal to
    // cbatch.
    accountsql::exec(
        c,
        QStringLiteral("insert into Zr_BarCodeMain (BarCode, barcoderule, cinvcode, qty, iNum, plot, cbatch, cinvsn, "
                       "cboxcode, bexpsub, cwhcode, cposcode, ccuscode, cnousemaker, createdate, cmaker, csource) "
                       "values (@code, @rule, @item, @qty, @qty, @batch, @batch, @serial, @box, @expand, N'01', "
                       "@position, @customer, @retired, @made, N'demo', N'')"),
        {{QStringLiteral("@code"), QString::fromUtf8(code.code)},
         {QStringLiteral("@rule"), QString::fromUtf8(code.rule)},
         {QStringLiteral("@item"), item.isEmpty() ? QVariant() : QVariant(item)},
         {QStringLiteral("@qty"), code.qty},
         {QStringLiteral("@batch"), code.batch ? QVariant(QString::fromUtf8(code.batch)) : QVariant()},
         {QStringLiteral("@serial"), code.serial ? QVariant(QString::fromUtf8(code.serial)) : QVariant()},
         {QStringLiteral("@box"), code.box ? QVariant(QString::fromUtf8(code.box)) : QVariant()},
         {QStringLiteral("@expand"), code.expand},
         {QStringLiteral("@position"), code.position ? QVariant(QString::fromUtf8(code.position)) : QVariant()},
         {QStringLiteral("@customer"), code.customer ? QVariant(values::text(customers[0][0])) : QVariant()},
         {QStringLiteral("@retired"), code.retired ? QVariant(QString::fromUtf8(code.retired)) : QVariant()},
         {QStringLiteral("@made"), made}});
  }
  // Batch codes of the batch item, in two lots.
  const auto lots =
      accountsql::rows(c,
                       QStringLiteral("select top 2 cBatch from CurrentStock where cInvCode = @item and cBatch <> N'' "
                                      "group by cBatch order by cBatch"),
                       {{QStringLiteral("@item"), items[2]}});
  // Raised before use, so two lots give WS-LOT-0001 and WS-LOT-0002. With no lot in stock the loop
  // inserts nothing, and that is not an error.
  int n = 0;
  for (const auto& lot : lots)
    accountsql::exec(
        c,
        QStringLiteral("insert into Zr_BarCodeMain (BarCode, barcoderule, cinvcode, qty, iNum, plot, cbatch, cwhcode, "
                       "createdate, cmaker, csource) values (@code, N'R-ITEM', @item, 5, 5, @lot, @lot, N'01', @made, "
                       "N'demo', N'')"),
        {{QStringLiteral("@code"), QStringLiteral("WS-LOT-%1").arg(++n, 4, 10, QLatin1Char('0'))},
         {QStringLiteral("@item"), items[2]},
         {QStringLiteral("@lot"), lot[0]},
         {QStringLiteral("@made"), made}});
}

}  // namespace scanhub
