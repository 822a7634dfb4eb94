// The voucher run with the host's own voucher component on the demo account
// and a plain builder (date, warehouse, item and quantity): vouchers are
// numbered and stock leaves; a shortage under the cap is saved again capped;
// and the run is all or nothing: failing each of its statements in turn
// leaves no voucher, line, number or stock change, and one message.

#include "system_barcodes_support.h"
#include "voucher_run_support.h"

#include "host/services/voucherco/voucher_co.h"
#include "hostapi/voucher_rows_save.h"
#include "platform/db/fault_switch.h"
#include "platform/db/rowset_xml.h"

#include <QRegularExpression>

namespace issuedesktest {
namespace {

const QString kComponentSuccess = QString::fromUtf16(issuedesk::kRunSucceeded);

// Each run here starts from three result lines of quantity 2, one voucher expected per line. The
// tests change the stock, the boxes or the component, then run through realSite() and read the
// account back.
class RunWithComponentTest : public VoucherRunFixture {
 protected:
  void SetUp() override {
    VoucherRunFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be checked here before its members are used.
    if (HasFatalFailure()) return;
    rule(0, QStringLiteral("10100000"), templateOf(0));
    // Three items with stock, each in the warehouse holding most of it.
    db::Recordset rs = ScriptedVoucherCO::run(
        refer_,
        QStringLiteral("select top 3 cWhCode, cInvCode, sum(iQuantity) from CurrentStock where iQuantity > 10 "
                       "and isnull(cBatch, '') = '' and isnull(cvmivencode, '') = '' and isnull(cFree1, '') = '' "
                       "and isnull(cFree2, '') = '' and isnull(cFree3, '') = '' "
                       "group by cWhCode, cInvCode order by cInvCode"),
        {});
    // The query takes only stock rows above 10, so lines of 2 still find stock when a test makes
    // two runs: 4 leave, and more than 6 stay on hand.
    for (; !rs.Eof(); rs.MoveNext())
      lines_.push_back(
          {rs.Fields(0).Value().toString(), rs.Fields(1).Value().toString(), rs.Fields(2).Value().toDouble()});
    // Tests index lines_[0] and lines_[1] directly and count three vouchers a run, so fewer lines
    // must stop the test here.
    ASSERT_EQ(lines_.size(), 3u);
    std::vector<Row> rows;
    for (std::size_t i = 0; i < lines_.size(); ++i)
      rows.push_back(resultLine(QString::number(i), lines_[i].warehouse, lines_[i].item, QStringLiteral("2")));
    result_ = listOf(kResultColumns, rows);
  }

  // Starts from the fixture's scripted site for mode 0 and replaces only the component factory and
  // the builder. The builder captures this, so the site must not be used after the fixture is
  // gone.
  issuedesk::VoucherRunSite realSite() {
    issuedesk::VoucherRunSite s = site(0);
    s.newVoucherCO = [] { return std::make_shared<host::VoucherCO>(); };
    s.build = [this](issuedesk::VoucherBuild& build) {
      buildVoucher(build);
      // The head's fields are set on the current record, so the cursor is put on the first one
      // after buildVoucher, and Update() commits the two values to it.
      build.rsHead.MoveFirst();
      build.rsHead.Fields(QStringLiteral("ddate")).setValue(login_->CurDate());
      build.rsHead.Fields(QStringLiteral("cmaker")).setValue(user_);
      build.rsHead.Update();
    };
    return s;
  }

  // What a run leaves: material-out heads and lines, numbering seeds, stock.
  QString state() {
    // The figures are joined into one text, so a single comparison before and after a run covers
    // them all, and a mismatch prints both sets.
    QStringList parts;
    // Seeds are both summed and counted: the sum shows a number that was taken, and the count
    // shows a seed row added even if its next number is 0.
    for (const char* sql : {"select count(*) from rdrecord11", "select count(*) from rdrecords11",
                            "select count(*) from rdrecord11 where isnull(csysbarcode, '') <> ''",
                            "select isnull(sum(iNextNumber), 0) from VoucherCodeSeed",
                            "select count(*) from VoucherCodeSeed", "select sum(iQuantity) from CurrentStock"}) {
      db::Recordset rs = ScriptedVoucherCO::run(refer_, QString::fromLatin1(sql), {});
      parts << rs.Fields(0).Value().toString();
    }
    return parts.join(QLatin1Char('|'));
  }
  // Counts every material-out head in the account, including those there before the test, so
  // callers compare differences.
  int vouchers() {
    return ScriptedVoucherCO::run(refer_, QStringLiteral("select count(*) from rdrecord11"), {})
        .Fields(0)
        .Value()
        .toInt();
  }

  // Every column of the rows of `table` after `lastId` (by `idColumn`), in
  // order, but the ids, numbers and barcodes, which differ from one voucher
  // to the next.
  QStringList rowsAfter(const QString& table, const QString& idColumn, qlonglong lastId) {
    // Names are lowered before the lookup, so entries added to this set must be in lower case or
    // they will never match.
    static const QSet<QString> differ{QStringLiteral("id"), QStringLiteral("autoid"), QStringLiteral("ccode"),
                                      QStringLiteral("csysbarcode"), QStringLiteral("cbsysbarcode")};
    // Table and column names cannot be bound as parameters and go into the text; the id is bound.
    // Ordering by id lets the rows of two runs be compared position by position.
    db::Recordset rs = ScriptedVoucherCO::run(
        refer_, QStringLiteral("select * from %1 where %2 > ? order by %2").arg(table, idColumn), {lastId});
    QStringList rows;
    for (; !rs.Eof(); rs.MoveNext()) {
      QStringList cells;
      for (int i = 0; i < rs.Fields().Count(); ++i) {
        const db::Field field = rs.Fields(i);
        if (differ.contains(field.Name().toLower())) continue;
        const QVariant v = field.Value();
        // A null is written as a word, so a column left null in one voucher and empty in the other
        // counts as a difference.
        cells << field.Name() + QLatin1Char('=') + (v.isNull() ? QStringLiteral("null") : v.toString());
      }
      rows << cells.join(QLatin1Char(' '));
    }
    return rows;
  }
  // An empty table gives 0 rather than null, so rowsAfter() then reads from the first positive id.
  qlonglong lastOf(const QString& table, const QString& idColumn) {
    return ScriptedVoucherCO::run(refer_, QStringLiteral("select isnull(max(%1), 0) from %2").arg(idColumn, table), {})
        .Fields(0)
        .Value()
        .toLongLong();
  }

  struct Line {
    QString warehouse, item;
    double stock = 0;
  };
  std::vector<Line> lines_;
};

// The host's voucher component behind the scripted one's other members:
// saves go to the host's component, as documents alone (a component without
// rows), or, with RowsVoucherCO, also as rows; each kind of save counted.
class ForwardedVoucherCO : public ScriptedVoucherCO {
 public:
  using ScriptedVoucherCO::ScriptedVoucherCO;
  // The count goes up before the call is passed on, so a save that fails or throws is counted too.
  bool Save(const QString& type, const xml::DomDocument& head, const xml::DomDocument& body, QString& error,
            db::Connection& connection, QString& voucherId, xml::DomDocument& check, bool& checkStock,
            bool& checkLimits, bool red, const QString& text, long number) override {
    ++documentSaves;
    return real->Save(type, head, body, error, connection, voucherId, check, checkStock, checkLimits, red, text,
                      number);
  }
  // The login has to reach the component that does the saving, not the scripted base.
  bool IniLogin(std::shared_ptr<hostapi::VelaLogin> login, QString& error) override {
    return real->IniLogin(std::move(login), error);
  }
  // Created with the wrapper and kept as long as it, so a factory that returns the same wrapper
  // for several runs also reuses this component.
  std::shared_ptr<host::VoucherCO> real = std::make_shared<host::VoucherCO>();
  int documentSaves = 0;
};
// The second base is what offers saving from rows. The tests expect the run to use SaveRows alone
// on such a component and never fall back to Save.
class RowsVoucherCO final : public ForwardedVoucherCO, public hostapi::VoucherRowsSave {
 public:
  using ForwardedVoucherCO::ForwardedVoucherCO;
  bool SaveRows(const QString& type, const db::ListRows& head, const db::ListRows& body, QString& error,
                db::Connection& connection, QString& voucherId, xml::DomDocument& check, bool& checkStock,
                bool& checkLimits, bool red, const hostapi::NumberedColumnsOf& numbered) override {
    ++rowSaves;
    return real->SaveRows(type, head, body, error, connection, voucherId, check, checkStock, checkLimits, red,
                          numbered);
  }
  int rowSaves = 0;
};

TEST_F(RunWithComponentTest, VouchersAreNumberedAndStockLeaves) {
  const int before = vouchers();
  issuedesk::VoucherRun(realSite()).setCkDbData();
  EXPECT_EQ(messages(), QStringList{kComponentSuccess});
  EXPECT_EQ(vouchers() - before, 3);
  // Newest heads come first, so the first three codes read are those of this run.
  db::Recordset codes =
      ScriptedVoucherCO::run(refer_, QStringLiteral("select cCode from rdrecord11 order by ID desc"), {});
  QSet<QString> seen;
  for (int i = 0; i < 3 && !codes.Eof(); ++i, codes.MoveNext()) seen.insert(codes.Fields(0).Value().toString());
  // The set folds equal codes together, so two vouchers sharing a number would leave only 2
  // entries.
  EXPECT_EQ(seen.size(), 3) << "each voucher its own number";
  EXPECT_FALSE(seen.contains(QString()));
  EXPECT_EQ(emptied_, 1);
}

TEST_F(RunWithComponentTest, AVoucherSavedFromItsRowsIsTheOneItsDocumentsSave) {
  auto byDocuments = std::make_shared<ForwardedVoucherCO>(system_);
  auto byRows = std::make_shared<RowsVoucherCO>(system_);
  std::vector<QStringList> heads, lines;
  // A braced list needs one element type, so the second pointer is cast to the base. It still
  // shares ownership, and calls still reach the RowsVoucherCO overrides.
  for (const std::shared_ptr<ForwardedVoucherCO>& co :
       {byDocuments, std::static_pointer_cast<ForwardedVoucherCO>(byRows)}) {
    // A fresh script drops the previous run's messages, so exactly one is expected each time; the
    // acknowledge setting goes with the old script and is set again.
    script_ = ui::ScriptedUi();
    script_.setAcknowledgeOkOnly(true);
    // The last ids are taken anew in each pass, so the second pass does not read the first pass's
    // vouchers as its own.
    const qlonglong lastHead = lastOf(QStringLiteral("rdrecord11"), QStringLiteral("ID"));
    const qlonglong lastLine = lastOf(QStringLiteral("rdrecords11"), QStringLiteral("AutoID"));
    issuedesk::VoucherRunSite s = realSite();
    // The factory returns the object held by the test, so its counters can be read after the run
    // has finished.
    s.newVoucherCO = [co] { return co; };
    issuedesk::VoucherRun(std::move(s)).setCkDbData();
    EXPECT_EQ(messages(), QStringList{kComponentSuccess});
    heads.push_back(rowsAfter(QStringLiteral("rdrecord11"), QStringLiteral("ID"), lastHead));
    lines.push_back(rowsAfter(QStringLiteral("rdrecords11"), QStringLiteral("AutoID"), lastLine));
  }
  // These counts prove that the two passes took different ways; otherwise equal rows could come
  // from the same way used twice.
  EXPECT_EQ(byDocuments->documentSaves, 3);
  EXPECT_EQ(byRows->rowSaves, 3);
  EXPECT_EQ(byRows->documentSaves, 0);
  // Checked before the comparison because two empty lists would be equal as well.
  ASSERT_EQ(heads[0].size(), 3);
  ASSERT_EQ(lines[0].size(), 3);
  EXPECT_EQ(heads[1], heads[0]);
  EXPECT_EQ(lines[1], lines[0]);
}

// A voucher saved from its rows gets its system barcodes with its rows: no
// head or line is written again after the save, and each barcode is the one
// the barcode maker writes over a voucher saved from its documents.
TEST_F(RunWithComponentTest, AVoucherSavedFromItsRowsTakesItsBarcodesWithItsRows) {
  auto byRows = std::make_shared<RowsVoucherCO>(system_);
  const qlonglong lastHead = lastOf(QStringLiteral("rdrecord11"), QStringLiteral("ID"));
  issuedesk::VoucherRunSite s = realSite();
  s.newVoucherCO = [byRows] { return byRows; };
  // Each text arms a fault on a statement containing it. The run should never issue such a
  // statement, so the fault must stay unfired and the run must succeed.
  for (const char* again : {"Set csysbarcode", "Set cbsysbarcode"}) {
    SCOPED_TRACE(again);
    db::testing::StatementFault fault{QString::fromLatin1(again)};
    script_ = ui::ScriptedUi();
    script_.setAcknowledgeOkOnly(true);
    issuedesk::VoucherRun{s}.setCkDbData();
    EXPECT_FALSE(fault.fired()) << fault.failedStatement().toStdString();
    EXPECT_EQ(messages(), QStringList{kComponentSuccess});
  }
  // Two runs, one per text, with three vouchers each through the same component: 2 x 3 = 6.
  EXPECT_EQ(byRows->rowSaves, 6);
  const SystemBarcodes barcodes = systemBarcodesAfter(login_, QStringLiteral("11"), lastHead);
  EXPECT_EQ(barcodes.saved.size(), 12) << "6 heads and their 6 lines";
  // The pattern finds entries that end right after the key and its space, which are rows saved
  // with an empty barcode; none may be left.
  EXPECT_EQ(barcodes.saved.filter(QRegularExpression(QStringLiteral("^[0-9.]+ $"))), QStringList());
  EXPECT_EQ(barcodes.saved, barcodes.rewritten);
}

TEST_F(RunWithComponentTest, OnlyTheRunsKindsAreSavedFromRows) {
  host::VoucherCO co;
  QString error;
  ASSERT_TRUE(co.IniLogin(login_, error)) << error.toStdString();
  db::ListRows head, body;
  head.names = {"ddate", "cwhcode"};
  head.text = std::string("2024-06-03\0") + lines_[0].warehouse.toStdString() + '\0';
  head.rows = {{{0, 0}, {1, 11}}};
  body = head;
  const int before = vouchers();
  // Starts with a value so that the check for an empty id shows the refused call cleared it.
  QString voucherId = QStringLiteral("stale");
  xml::DomDocument check;
  bool checkStock = true, checkLimits = true;
  EXPECT_FALSE(co.SaveRows(QStringLiteral("08"), head, body, error, refer_, voucherId, check, checkStock, checkLimits,
                           false, {}));
  xml::DomDocument none;
  QString documentsError;
  QString documentsId;
  // The refusal by documents serves as the model: the same text is expected from SaveRows, with 09
  // replaced by 08, so both ways must word it alike.
  const bool documentsSaved = co.Save(QStringLiteral("09"), none, none, documentsError, refer_, documentsId, check,
                                      checkStock, checkLimits, false, QString(), 0);
  EXPECT_FALSE(documentsSaved);
  EXPECT_EQ(error, QString(documentsError).replace(QLatin1String("09"), QLatin1String("08")));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(voucherId.isEmpty());
  // Neither refused call may add a head.
  EXPECT_EQ(vouchers(), before);
}

TEST_F(RunWithComponentTest, AShortageUnderTheCapIsSavedAgainCapped) {
  // The second item has 1 left where 2 are issued.
  ScriptedVoucherCO::run(refer_, QStringLiteral("update CurrentStock set iQuantity = 0 where cInvCode = ?"),
                         {lines_[1].item});
  // The first update emptied every stock row of the item, and this one puts 1 back into a single
  // row, picked by the highest AutoID. However many rows the item has, exactly 1 is on hand.
  ScriptedVoucherCO::run(
      refer_,
      QStringLiteral("update CurrentStock set iQuantity = 1 where AutoID = (select max(AutoID) from CurrentStock "
                     "where cInvCode = ? and cWhCode = ?)"),
      {lines_[1].item, lines_[1].warehouse});
  // Ticks the box for capping at the available stock; without it the shortage would be put to the
  // clerk.
  boxes_[6] = 1;
  const int before = vouchers();
  issuedesk::VoucherRun(realSite()).setCkDbData();
  ASSERT_EQ(messages().size(), 1);
  // Only the beginning is compared, which leaves room for text after the success message.
  EXPECT_TRUE(messages()[0].startsWith(kComponentSuccess)) << messages()[0].toStdString();
  EXPECT_EQ(vouchers() - before, 3);
  // The run's three heads are taken to hold the three highest ids in a row: with a highest id of
  // 50, the sum covers 48, 49 and 50.
  db::Recordset rs = ScriptedVoucherCO::run(
      refer_,
      QStringLiteral("select sum(b.iQuantity) from rdrecords11 b join rdrecord11 h on h.ID = b.ID where h.ID > "
                     "(select max(ID) - 3 from rdrecord11) and b.cInvCode = ?"),
      {lines_[1].item});
  EXPECT_DOUBLE_EQ(rs.Fields(0).Value().toDouble(), 1.0) << "capped at what was available";
}

// Fails the first statement of a run, then the second, and so on, until a run finishes without
// reaching the armed number. If a run makes 40 statements, n = 41 is the first that does not fire,
// and that run must succeed.
TEST_F(RunWithComponentTest, EveryFailingStatementLeavesNothing) {
  for (bool cap : {false, true}) {
    SCOPED_TRACE(cap ? "capped run" : "plain run");
    if (cap) {
      ScriptedVoucherCO::run(refer_, QStringLiteral("update CurrentStock set iQuantity = 0.5 where cInvCode = ?"),
                             {lines_[1].item});
      boxes_[6] = 1;
    }
    // Taken inside the outer loop because the plain pass ends with a successful run and the capped
    // pass changes the stock first.
    const QString before = state();
    int n = 1;
    // The bound only keeps the loop finite; the normal way out is the break on an unfired fault.
    for (; n < 2000; ++n) {
      script_ = ui::ScriptedUi();
      script_.setAcknowledgeOkOnly(true);
      emptied_ = 0;
      bool fired = false;
      QString failed;
      {
        // The fault lives in its own block so that it is gone before state() runs statements of
        // its own. Its results are copied out first.
        db::testing::StatementFault fault(n);
        issuedesk::VoucherRun(realSite()).setCkDbData();
        fired = fault.fired();
        failed = fault.failedStatement();
      }
      // Leaves before the failure checks, since this run was not disturbed and has saved its
      // vouchers.
      if (!fired) break;
      const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(failed).toStdString();
      EXPECT_EQ(state(), before) << where;
      EXPECT_EQ(messages().size(), 1) << where << " " << messages().join(u'\n').toStdString();
      EXPECT_NE(messages().value(0), kComponentSuccess) << where;
      EXPECT_EQ(emptied_, 0) << where;
      // Stops at the first statement that breaks the rule, as a changed account would make the
      // later comparisons fail too.
      if (HasFailure()) return;
    }
    // Guards against a fault that never fires: the loop would then end at n = 1 with nothing
    // tested.
    EXPECT_GT(n, 10) << "the run makes statements";
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().value(0).startsWith(kComponentSuccess)) << messages().value(0).toStdString();
    // Shows that state() does notice a completed run, without which the equalities in the loop
    // would prove little.
    EXPECT_NE(state(), before) << "the last run went through";
  }
}

}  // namespace
}  // namespace issuedesktest
