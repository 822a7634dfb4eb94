// The voucher's scan details: saved with the voucher (with the last
// direction of each code), deleted with it, all or nothing inside the
// caller's transaction, and never booked twice in one direction by two
// clerks at once.
#include "support.h"

#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/format.h"
#include "platform/values/values.h"

#include <chrono>
#include <thread>

namespace scanhubtest {
namespace {

// These tests work on real tables, with codes that begin with SD. The helpers direction,
// setDirection and saved open a connection themselves instead of using the one under test, so they
// are called when no tested transaction is open and show what really stayed in the tables. Tests
// compare the whole list from saved() and the direction on each code's record, since a save or
// delete has to keep the two in step.
class ScanDetails : public ::testing::Test {
 protected:
  // The table tests also call this by hand at the start of each case, so it has to be repeatable:
  // it deletes old rows before inserting the codes again. It also resets the scan options, so a
  // test sets its options after this call.
  void SetUp() override {
    resetScanOptions();
    db::Connection conn = openAccount();
    db::executeText(
        conn, QStringLiteral("delete from zr_bar_scandetails where barcode like N'SD%' or barcode like N'***:SD%'"));
    db::executeText(conn, QStringLiteral("delete from Zr_BarCodeMain where BarCode like N'SD%'"));
    // No clastscantype is given, so a new code has no direction and reads as an empty string. SD'3
    // carries a quote to show that codes travel as bound values.
    for (const char* code : {"SD-1", "SD-2", "SD'3", "SD-BOX"})
      db::executeText(
          conn, QStringLiteral("insert into Zr_BarCodeMain (BarCode, cinvcode, qty, iNum) values (?, N'A', 1, 1)"),
          db::positional({QString::fromUtf8(code)}));
  }
  void TearDown() override { resetScanOptions(); }

  static QString direction(const QString& code) {
    db::Connection conn = openAccount();
    db::Recordset rs = db::openText(conn, QStringLiteral("select clastscantype from Zr_BarCodeMain where BarCode = ?"),
                                    db::positional({code}));
    return rs.Eof() ? QStringLiteral("<none>") : values::text(rs.Fields(0).Value());
  }
  // Forces a state that a save of the voucher type at hand would not produce. The parameter's type
  // and length are stated, so they do not depend on what the variant holds.
  static void setDirection(const QString& code, const QVariant& to) {
    db::Connection conn = openAccount();
    db::executeText(conn, QStringLiteral("update Zr_BarCodeMain set clastscantype = ? where BarCode = ?"),
                    {{QString(), to, db::DataType::VarWChar, 10}, {QString(), code}});
  }
  // The saved details of the test's codes: key, code, type, quantity, make time, scan type.
  static QStringList saved() {
    db::Connection conn = openAccount();
    // Ordering by id makes the order of the rows part of the comparison. The second pattern is
    // needed for box markers, whose stored code starts with ***: and not with SD.
    db::Recordset rs = db::openText(
        conn, QStringLiteral(
                  "select keyval, barcode, cvouchtype, iquantity, dmaketime, scantype, cfree3 from zr_bar_scandetails "
                  "where barcode like N'SD%' or barcode like N'***:SD%' order by id"));
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) {
      QStringList row;
      for (int i = 0; i < 7; ++i) {
        const QVariant v = rs.Fields(i).Value();
        // Null is tested first, so an absent make time shows as null and a present one as time,
        // whatever its value. The quantity goes through a number, so trailing zeros from the
        // column do not matter. A full row reads V1|SD-1|32|2.5|time|1|蓝.
        row << (v.isNull() ? QStringLiteral("null")
                : i == 3   ? values::format(values::val(values::text(v)), QString())
                : i == 4   ? QStringLiteral("time")
                           : values::text(v));
      }
      out << row.join(QLatin1Char('|'));
    }
    return out;
  }
};

TEST_F(ScanDetails, SaveAsATable) {
  struct Case {
    const char* what;
    // Goes into the option brecordbcdetails. When it is off, the save still reports success, but
    // writes no detail and moves no direction.
    bool record;
    // A key given here wins over the keyval of the rows: OWN is stored as V1. With an empty key
    // each row keeps its own.
    const char* key;
    std::vector<Row> rows;
    QStringList details;
    std::vector<std::pair<const char*, const char*>> directions;
  };
  // Fields a row leaves out are stored as quantity 0, make time null, scan type 0 and an empty
  // cfree3. A box marker keeps its prefix in the details, while the record that moves is the one
  // without it: ***:SD-BOX moves SD-BOX. The isred mark turns the 出库 of type 32 into 入库.
  const Case cases[] = {
      {"details not recorded", false, "V1", {{{"barcode", "SD-1"}, {"cvouchtype", "32"}}}, {}, {{"SD-1", ""}}},
      {"the key given for every row, a sales out takes the code out",
       true,
       "V1",
       {{{"barcode", "SD-1"},
         {"cvouchtype", "32"},
         {"keyval", "OWN"},
         {"iquantity", "2.5"},
         {"dmaketime", "2024-06-03 10:00:00"},
         {"scantype", "1"},
         {"cfree3", "蓝"}},
        {{"barcode", "SD'3"}, {"cvouchtype", "32"}}},
       {"V1|SD-1|32|2.5|time|1|蓝", "V1|SD'3|32|0|null|0|"},
       {{"SD-1", "出库"}, {"SD'3", "出库"}}},
      {"each row's own key without one",
       true,
       "",
       {{{"barcode", "SD-1"}, {"cvouchtype", "01"}, {"keyval", "OWN"}}},
       {"OWN|SD-1|01|0|null|0|"},
       {{"SD-1", "入库"}}},
      {"a box marker updates its box",
       true,
       "V2",
       {{{"barcode", "***:SD-BOX"}, {"cvouchtype", "08"}, {"isboxbar", "1"}},
        {{"barcode", "SD-2"}, {"cvouchtype", "08"}, {"isboxbar", "1"}}},
       {"V2|***:SD-BOX|08|0|null|0|", "V2|SD-2|08|0|null|0|"},
       {{"SD-BOX", "入库"}, {"SD-2", "入库"}}},
      {"a dispatch list moves no code",
       true,
       "V3",
       {{{"barcode", "SD-1"}, {"cvouchtype", "05"}}},
       {"V3|SD-1|05|0|null|0|"},
       {{"SD-1", ""}}},
      {"a red sales out brings the code in",
       true,
       "V4",
       {{{"barcode", "SD-1"}, {"cvouchtype", "32"}, {"isred", "1"}}},
       {"V4|SD-1|32|0|null|0|"},
       {{"SD-1", "入库"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // gtest ran SetUp only once, before the first case; later cases would otherwise find the rows
    // and directions of earlier ones. The option follows it, because SetUp resets the options.
    SetUp();
    setScanOption(QStringLiteral("brecordbcdetails"), c.record ? QStringLiteral("true") : QStringLiteral("false"));
    ScanSetUp setUp(baseRule());
    ASSERT_TRUE(setUp.ok);
    QString error;
    const xml::DomDocument rows = listOf(c.rows);
    EXPECT_TRUE(setUp.srv.SaveScanDetail(setUp.conn, error, QLatin1String(c.key), &rows));
    EXPECT_EQ(error, QString());
    EXPECT_EQ(saved(), c.details);
    for (const auto& [code, to] : c.directions)
      EXPECT_EQ(direction(QString::fromUtf8(code)), QString::fromUtf8(to)) << code;
  }
}

TEST_F(ScanDetails, DeleteUndoesTheDirectionAsATable) {
  struct Case {
    const char* what;
    const char* type;
    // The suffix isred tells the delete that the voucher is red. It is not part of the stored key:
    // the details of V1isred lie under V1.
    const char* key;
    const char* before1;  // SD-1, saved on the voucher
    const char* before2;  // SD-2, saved on the voucher
    const char* after1;
    const char* after2;
  };
  // Undoing type 32 turns 出库 into 入库; undoing type 01 turns 入库 into no direction. For a red
  // voucher the codes are looked at together: with SD-1 in and SD-2 out, only SD-1 changes and
  // both end as 出库, but when both are out, both become 入库. Type 05 removes the details and leaves
  // the directions alone.
  const Case cases[] = {
      {"a receipt: in becomes none", "01", "V1", "入库", "入库", "", ""},
      {"a shipment: out becomes in", "32", "V1", "出库", "出库", "入库", "入库"},
      {"a red voucher: in becomes out", "32", "V1isred", "入库", "出库", "出库", "出库"},
      {"a red voucher with nothing in: out becomes in", "32", "V1isred", "出库", "出库", "入库", "入库"},
      {"a dispatch list deletes only", "05", "V1", "入库", "出库", "入库", "出库"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ScanSetUp setUp(baseRule());
    ASSERT_TRUE(setUp.ok);
    setUp.s().m_sVouchType = QLatin1String(c.type);
    QString error;
    const xml::DomDocument rows = listOf({{{"barcode", "SD-1"}, {"cvouchtype", c.type}},
                                          {{"barcode", "SD-2"}, {"cvouchtype", c.type}},
                                          {{"barcode", "SD'3"}, {"cvouchtype", c.type}, {"keyval", "OTHER"}}});
    // Saved without a key, so SD'3 lands under OTHER and stands for a foreign voucher. The other
    // two rows have no keyval and are moved to V1 by the update that follows.
    ASSERT_TRUE(setUp.srv.SaveScanDetail(setUp.conn, error, QString(), &rows));
    db::executeText(setUp.conn,
                    QStringLiteral("update zr_bar_scandetails set keyval = N'V1' where barcode in (N'SD-1', N'SD-2')"));
    // The save has already set directions by voucher type, so the starting state of the case has
    // to be written after it.
    setDirection(QStringLiteral("SD-1"), QString::fromUtf8(c.before1));
    setDirection(QStringLiteral("SD-2"), QString::fromUtf8(c.before2));
    setDirection(QStringLiteral("SD'3"), QStringLiteral("入库"));
    QString type = QLatin1String(c.type);
    EXPECT_TRUE(setUp.srv.DeleleScanDetails(setUp.conn, QLatin1String(c.key), error, type)) << error.toStdString();
    EXPECT_EQ(direction(QStringLiteral("SD-1")), QString::fromUtf8(c.after1));
    EXPECT_EQ(direction(QStringLiteral("SD-2")), QString::fromUtf8(c.after2));
    EXPECT_EQ(direction(QStringLiteral("SD'3")), QStringLiteral("入库"));  // another voucher's code
    // One row is left, that of the other voucher, so the delete found its details by key and not
    // by code or type.
    EXPECT_EQ(saved(), QStringList{QStringLiteral("OTHER|SD'3|%1|0|null|0|").arg(QLatin1String(c.type))});
  }
}

TEST_F(ScanDetails, OnlyTheLastVoucherToMoveACodeUndoesItsDirection) {
  setScanOption(QStringLiteral("bkcscanonces"), QStringLiteral("false"));
  setScanOption(QStringLiteral("bkcscanboxonces"), QStringLiteral("false"));
  struct Case {
    const char* what;
    const char* firstType;
    const char* firstKey;  // as the host passes it to the delete
    std::vector<Row> firstRows;
    std::vector<Row> laterRows;  // a shipment "B" (type 32)
    const char* code;            // the code the refusal names
    const char* afterAll;        // its direction once both vouchers are deleted
  };
  // In the first case A sets 入库 and B sets 出库; deleting B restores 入库 and deleting A then clears
  // the direction. In the red case A also sets 入库, but undoing a red shipment ends in 出库.
  const Case cases[] = {
      {"a receipt, then a shipment",
       "01",
       "A",
       {{{"barcode", "SD-1"}, {"cvouchtype", "01"}}},
       {{{"barcode", "SD-1"}, {"cvouchtype", "32"}}},
       "SD-1",
       ""},
      {"a red shipment brings it in, then a shipment",
       "32",
       "Aisred",
       {{{"barcode", "SD-1"}, {"cvouchtype", "32"}, {"isred", "1"}}},
       {{{"barcode", "SD-1"}, {"cvouchtype", "32"}}},
       "SD-1",
       "出库"},
      {"a box received, then shipped",
       "08",
       "A",
       {{{"barcode", "***:SD-BOX"}, {"cvouchtype", "08"}, {"isboxbar", "1"}},
        {{"barcode", "SD-2"}, {"cvouchtype", "08"}, {"isboxbar", "1"}}},
       {{{"barcode", "***:SD-BOX"}, {"cvouchtype", "32"}, {"isboxbar", "1"}}},
       "SD-BOX",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // SetUp has just reset the options, so both are switched off again. With them off, a code or
    // box that is already out may not be shipped once more, which the third save below relies on.
    setScanOption(QStringLiteral("bkcscanonces"), QStringLiteral("false"));
    setScanOption(QStringLiteral("bkcscanboxonces"), QStringLiteral("false"));
    ScanSetUp setUp(baseRule());
    ASSERT_TRUE(setUp.ok);
    // The save takes the stored key A, while the delete takes the host's form Aisred, so the
    // suffix is removed for the save only.
    const QString firstKey = QString::fromLatin1(c.firstKey).remove(QStringLiteral("isred"));
    QString error;
    const xml::DomDocument first = listOf(c.firstRows);
    ASSERT_TRUE(setUp.srv.SaveScanDetail(setUp.conn, error, firstKey, &first));
    const xml::DomDocument later = listOf(c.laterRows);
    // One case saves a red voucher through this same object. The rows saved next carry no isred
    // mark, so the object's flag is set to false explicitly and they count as an ordinary
    // shipment.
    setUp.s().m_bIsRed = false;
    ASSERT_TRUE(setUp.srv.SaveScanDetail(setUp.conn, error, QStringLiteral("B"), &later)) << error.toStdString();
    const QString code = QString::fromUtf8(c.code);
    // The rest of the case depends on B being the last voucher that moved the code; if the
    // shipment had not taken it out, the delete below would have nothing to refuse.
    ASSERT_EQ(direction(code), QStringLiteral("出库"));
    const QStringList bothSaved = saved();

    // Deleting the first voucher would bring the shipped code back: refused,
    // naming the later voucher, and nothing changes.
    QString type = QLatin1String(c.firstType);
    EXPECT_FALSE(setUp.srv.DeleleScanDetails(setUp.conn, QLatin1String(c.firstKey), error, type));
    // The message takes the code, the key of the later voucher and its type. In the box case it
    // names SD-BOX, the record, without the marker's prefix.
    EXPECT_EQ(error, englishText(scanhub::kMovedLaterKey).arg(code, QStringLiteral("B"), QStringLiteral("32")));
    EXPECT_EQ(direction(code), QStringLiteral("出库"));
    EXPECT_EQ(saved(), bothSaved);
    // So a second shipment of the code is still refused.
    const xml::DomDocument again = listOf(c.laterRows);
    setUp.s().m_bIsRed = false;
    // A save refuses a booked code by throwing, not by returning false, so callers need a handler
    // to roll back.
    EXPECT_ANY_THROW(setUp.srv.SaveScanDetail(setUp.conn, error, QStringLiteral("C"), &again));

    // The later voucher goes first; then the first may go too.
    type = QStringLiteral("32");
    error.clear();
    EXPECT_TRUE(setUp.srv.DeleleScanDetails(setUp.conn, QStringLiteral("B"), error, type)) << error.toStdString();
    // Deleting B gives the code back the direction that A had set. A is now the last voucher that
    // moved it, which is why the same delete that was refused above goes through next.
    EXPECT_EQ(direction(code), QStringLiteral("入库"));
    type = QLatin1String(c.firstType);
    EXPECT_TRUE(setUp.srv.DeleleScanDetails(setUp.conn, QLatin1String(c.firstKey), error, type)) << error.toStdString();
    EXPECT_EQ(direction(code), QString::fromUtf8(c.afterAll));
    EXPECT_TRUE(saved().isEmpty());
  }
}

TEST_F(ScanDetails, TwoClerksCannotDeleteAReceiptWhileTheCodeIsShipped) {
  setScanOption(QStringLiteral("bkcscanonces"), QStringLiteral("false"));
  // For each order: which clerk holds the code's record first.
  for (const bool shipmentFirst : {true, false}) {
    SCOPED_TRACE(shipmentFirst ? "the shipment first" : "the delete first");
    SetUp();
    setScanOption(QStringLiteral("bkcscanonces"), QStringLiteral("false"));
    ScanSetUp deleting(baseRule());
    ScanSetUp shipping(baseRule());
    ASSERT_TRUE(deleting.ok && shipping.ok);
    // A clerk waits up to 20 seconds for a lock, far longer than the half second for which the
    // other transaction is held, and a real deadlock ends in an error instead of hanging the test.
    deleting.conn.Execute(QStringLiteral("set lock_timeout 20000"));
    shipping.conn.Execute(QStringLiteral("set lock_timeout 20000"));
    QString error;
    const xml::DomDocument receipt = listOf({{{"barcode", "SD-1"}, {"cvouchtype", "01"}}});
    // Saved outside a transaction, so both connections start from the same stored state: SD-1
    // brought in by receipt A.
    ASSERT_TRUE(deleting.srv.SaveScanDetail(deleting.conn, error, QStringLiteral("A"), &receipt));
    const xml::DomDocument shipment = listOf({{{"barcode", "SD-1"}, {"cvouchtype", "32"}}});
    // DeleteScanDetail has no parameter for the voucher type, so the type is set on the object
    // before the delete runs.
    deleting.s().m_sVouchType = QStringLiteral("01");

    // Shared between the threads without a lock. This works because the two sides write different
    // variables and the results of the second thread are read only after join.
    bool deleted = false, shipped = false;
    QString deleteError, shipError;
    // Leaves its transaction open, so that the caller chooses when the locks are released. The
    // exception is caught here because one that escaped a thread would end the whole process;
    // shipped then stays false and finishShip rolls back.
    const auto ship = [&] {
      shipping.conn.BeginTrans();
      try {
        shipped = shipping.srv.SaveScanDetail(shipping.conn, shipError, QStringLiteral("C"), &shipment);
      } catch (const std::exception& e) {
        shipError = QString::fromUtf8(e.what());
      }
    };
    const auto finishShip = [&] { shipped ? shipping.conn.CommitTrans() : shipping.conn.RollbackTrans(); };
    const auto remove = [&] {
      deleting.conn.BeginTrans();
      deleted = deleting.srv.DeleteScanDetail(deleting.conn, QStringLiteral("A"), deleteError);
    };
    const auto finishRemove = [&] { deleted ? deleting.conn.CommitTrans() : deleting.conn.RollbackTrans(); };
    if (shipmentFirst) {
      ship();
      ASSERT_TRUE(shipped) << shipError.toStdString();
      std::thread other([&] {
        remove();
        finishRemove();
      });
      // Gives the other thread time to run into the locks of the open transaction. The expected
      // result does not hang on this: a delete that starts late finds the shipment committed and
      // has to refuse as well.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      finishShip();
      other.join();
      // The receipt stays: its code left with the shipment.
      EXPECT_FALSE(deleted);
      EXPECT_EQ(saved(), (QStringList{QStringLiteral("A|SD-1|01|0|null|0|"), QStringLiteral("C|SD-1|32|0|null|0|")}));
      EXPECT_EQ(direction(QStringLiteral("SD-1")), QStringLiteral("出库"));
      // The waiting delete may fail on the lock itself or get past it and meet the rule. A lock or
      // busy message is accepted as it comes; any other text has to be the exact refusal that
      // names voucher C.
      if (!deleteError.contains(QLatin1String("lock"), Qt::CaseInsensitive) &&
          !deleteError.contains(QLatin1String("busy"), Qt::CaseInsensitive)) {
        EXPECT_EQ(deleteError, englishText(scanhub::kMovedLaterKey)
                                   .arg(QStringLiteral("SD-1"), QStringLiteral("C"), QStringLiteral("32")));
      }
    } else {
      remove();
      ASSERT_TRUE(deleted) << deleteError.toStdString();
      std::thread other([&] {
        ship();
        finishShip();
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      finishRemove();
      other.join();
      // Whatever the shipment found, the code's record and details agree.
      if (shipped) {
        EXPECT_EQ(saved(), QStringList{QStringLiteral("C|SD-1|32|0|null|0|")});
        EXPECT_EQ(direction(QStringLiteral("SD-1")), QStringLiteral("出库"));
      } else {
        // If the shipment was refused, only the committed delete counts: the receipt's detail is
        // gone and its 入库 has been undone to no direction.
        EXPECT_TRUE(saved().isEmpty());
        EXPECT_EQ(direction(QStringLiteral("SD-1")), QString());
      }
    }
  }
}

TEST_F(ScanDetails, EveryFailingStatementOfASaveOrDeleteLeavesNothing) {
  ScanSetUp setUp(baseRule());
  ASSERT_TRUE(setUp.ok);
  setUp.s().m_sVouchType = QStringLiteral("32");
  // One loose code, one box marker and one code from a box, so the statements for loose codes and
  // for boxes both come into the count.
  const xml::DomDocument rows = listOf({{{"barcode", "SD-1"}, {"cvouchtype", "32"}},
                                        {{"barcode", "***:SD-BOX"}, {"cvouchtype", "32"}, {"isboxbar", "1"}},
                                        {{"barcode", "SD-2"}, {"cvouchtype", "32"}, {"isboxbar", "1"}}});
  const auto snapshot = [] {
    return saved() + QStringList{direction(QStringLiteral("SD-1")), direction(QStringLiteral("SD-BOX")),
                                 direction(QStringLiteral("SD-2"))};
  };
  // A save that fails must leave the scan list in memory as it was too, so that the clerk can try
  // again with the same rows.
  const QString listBefore = setUp.srv.GetDetailDom().xml();
  // The save runs first and its last round is committed; the second pass then has the three
  // details of V9 to delete.
  for (const bool deleting : {false, true}) {
    const QStringList before = snapshot();
    int failed = 0;
    // Round n makes statement n fail. The loop ends in the first round where the fault does not
    // fire, as the operation then has fewer than n statements: with seven of them, rounds 1 to 7
    // fail and round 8 completes and is committed. A statement added later is covered without
    // changing the test.
    for (int n = 1;; ++n) {
      setUp.conn.BeginTrans();
      QString error;
      bool done = false;
      bool fired = false;
      {
        // The fault lives only in this block, so BeginTrans, the rollback and the queries of
        // snapshot are not counted or broken. That is also why fired is read before the block
        // ends.
        db::testing::StatementFault fault(n);
        try {
          done = deleting ? setUp.srv.DeleteScanDetail(setUp.conn, QStringLiteral("V9"), error)
                          : setUp.srv.SaveScanDetail(setUp.conn, error, QStringLiteral("V9"), &rows);
        } catch (const std::exception& e) {
          error = QString::fromUtf8(e.what());
        }
        fired = fault.fired();
      }
      if (!fired) {
        ASSERT_TRUE(done) << error.toStdString();
        setUp.conn.CommitTrans();
        break;
      }
      ++failed;
      // A failure may arrive as a false result or as an exception. Either way done stays false and
      // the error has to carry a text.
      EXPECT_FALSE(done) << "statement " << n;
      EXPECT_FALSE(error.isEmpty()) << "statement " << n;
      // The caller undoes the partial work, not the save or delete. This has to come before the
      // snapshot, whose own connections could otherwise wait on the locks of the open transaction.
      setUp.conn.RollbackTrans();
      EXPECT_EQ(snapshot(), before) << "statement " << n;
      EXPECT_EQ(setUp.srv.GetDetailDom().xml(), listBefore);
    }
    // Guards the loop itself: if the fault stopped firing, the loop would finish in round 1 with
    // nothing tested, and this count would be 0.
    EXPECT_GE(failed, deleting ? 3 : 7);  // locks, inserts and updates (delete: two updates and the delete)
    if (!deleting) {
      EXPECT_EQ(saved().size(), 3);
      EXPECT_EQ(direction(QStringLiteral("SD-BOX")), QStringLiteral("出库"));
    } else {
      EXPECT_TRUE(saved().isEmpty());
    }
  }
}

TEST_F(ScanDetails, TwoClerksNeverBookACodeTwiceInOneDirection) {
  // The account does not let a code be scanned again.
  setScanOption(QStringLiteral("bkcscanonces"), QStringLiteral("false"));
  ScanSetUp first(baseRule());
  ScanSetUp second(baseRule());
  ASSERT_TRUE(first.ok && second.ok);
  // Only the second clerk has to wait for a lock, so only this connection gets the limit of 20
  // seconds.
  second.conn.Execute(QStringLiteral("set lock_timeout 20000"));
  const xml::DomDocument mine = listOf({{{"barcode", "SD-1"}, {"cvouchtype", "32"}}});
  // SD-2 is free, and it is in the list to show that a refusal over SD-1 takes the whole voucher
  // with it.
  const xml::DomDocument theirs =
      listOf({{{"barcode", "SD-1"}, {"cvouchtype", "32"}}, {{"barcode", "SD-2"}, {"cvouchtype", "32"}}});
  QString error;
  first.conn.BeginTrans();
  // The transaction stays open after this save, so the second clerk starts while SD-1 is booked
  // but not yet committed.
  ASSERT_TRUE(first.srv.SaveScanDetail(first.conn, error, QStringLiteral("V-A"), &mine));
  QString secondError;
  bool secondDone = false;
  std::thread other([&] {
    second.conn.BeginTrans();
    // An exception must not leave the thread function, as that would end the process. Caught here,
    // it leaves secondDone false and leads to the rollback.
    try {
      secondDone = second.srv.SaveScanDetail(second.conn, secondError, QStringLiteral("V-B"), &theirs);
    } catch (const std::exception& e) {
      secondError = QString::fromUtf8(e.what());
    }
    if (secondDone)
      second.conn.CommitTrans();
    else
      second.conn.RollbackTrans();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  first.conn.CommitTrans();
  other.join();
  EXPECT_FALSE(secondDone);
  EXPECT_FALSE(secondError.isEmpty());
  EXPECT_EQ(saved(), QStringList{QStringLiteral("V-A|SD-1|32|0|null|0|")});
  // SD-2 could have been booked by itself, but it keeps no direction, because voucher V-B failed
  // as a whole.
  EXPECT_EQ(direction(QStringLiteral("SD-2")), QString());
  // The refusal names the code when the second clerk got past the lock.
  if (!secondError.contains(QLatin1String("lock"), Qt::CaseInsensitive) &&
      !secondError.contains(QLatin1String("busy"), Qt::CaseInsensitive)) {
    EXPECT_EQ(secondError, englishText(scanhub::kAlreadyBookedKey).arg(QStringLiteral("SD-1"), QStringLiteral("出库")));
  }
}

}  // namespace
}  // namespace scanhubtest

namespace scanhubtest {
namespace {

TEST_F(ScanDetails, ListRowsComeAndGoAsTheScansSay) {
  ScanSetUp setUp(baseRule());
  ASSERT_TRUE(setUp.ok);
  auto& s = setUp.s();
  // Removing a detail takes the first of its code, letter case ignored.
  xml::DomDocument detail = setUp.srv.GetDetailDom();
  // The two codes differ only in letter case, so cmemo is what tells which of them was removed.
  s.StampBarRows(setUp.srv,
                 listOf({{{"barcode", "AB1"}, {"cmemo", "first"}}, {{"barcode", "ab1"}, {"cmemo", "second"}}}), detail);
  // DelScanDetail works on the list held in m_domDetail, so the stamped list is put there first.
  s.m_domDetail = detail;
  setUp.srv.DelScanDetail(QStringLiteral("Ab1"));
  ASSERT_EQ(rowsOf(setUp.srv.GetDetailDom()).size(), 1u);
  EXPECT_EQ(rowsOf(setUp.srv.GetDetailDom())[0].at(QStringLiteral("cmemo")), QStringLiteral("second"));
  setUp.srv.DelScanDetail(QStringLiteral("none"));
  EXPECT_EQ(rowsOf(setUp.srv.GetDetailDom()).size(), 1u);
  // Undoing a scan before any scan changes nothing.
  setUp.srv.DelScanDetailByResult(xml::DomDocument());
  EXPECT_EQ(rowsOf(setUp.srv.GetDetailDom()).size(), 1u);

  // The scan-state check: details that are not a box's refuse; task lines ask.
  ui::ScriptedUi script;
  // While this object lives, message boxes are answered by the script. An answer is queued
  // together with the text its box must show, before the call that opens the box.
  ui::ScopedServices use(script);
  script.answerMsgBox(ui::Ok, englishText(scanhub::kDetailsExistKey));
  EXPECT_FALSE(setUp.srv.CanCheckTaskByBar(QString()));
  // Drops the loose details from above; the next check could not pass with them still in the list.
  setUp.srv.Refresh();
  xml::DomDocument boxOnly = setUp.srv.GetDetailDom();
  s.AddBoxBarRow(QStringLiteral("B1"), boxOnly);
  s.m_domDetail = boxOnly;
  // No answer is queued, because a list that holds only box markers passes without a question.
  EXPECT_TRUE(setUp.srv.CanCheckTaskByBar(QString()));
  setUp.srv.GetTaskFromBody(headOf({}), listOf({{{"cinvcode", "A"}}}));
  script.answerMsgBox(ui::No, englishText(scanhub::kTasksExistKey));
  EXPECT_FALSE(setUp.srv.CanCheckTaskByBar(QString()));
  // The task list is not made again on a box that fails.
  for (const ui::BoxFailure how : ui::kBoxFailures) {
    SCOPED_TRACE(ui::describe(how));
    // Every way in which the box can fail counts as a refusal; only an explicit Yes lets the check
    // continue.
    script.failMsgBox(how, englishText(scanhub::kTasksExistKey));
    EXPECT_FALSE(setUp.srv.CanCheckTaskByBar(QString()));
  }
  script.answerMsgBox(ui::Yes, englishText(scanhub::kTasksExistKey));
  EXPECT_TRUE(setUp.srv.CanCheckTaskByBar(QString()));
  // An answer left over would mean that an expected box was not shown; the faults below report
  // what went wrong in the script's boxes.
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
}

// Details handed over with marks no clerk sees are saved and booked as the
// code a scan would have made of them: the code's record moves, so the
// receipt that brought the code in cannot be deleted under the shipment and
// the code cannot ship twice. A line that holds a control character, or
// that would move no record, fails the whole save before anything is
// written, naming the code.
TEST_F(ScanDetails, SavedCodesAreCleanedAndMoveTheirRecord) {
  struct Case {
    const char* what;
    QString shipped;  // the code as the shipment's list holds it
    QString saved;    // as the details keep it
    QString record;   // the record it moves
  };
  const QString in = QStringLiteral("入库"), out = QStringLiteral("出库");
  const Case cases[] = {
      {"a trailing zero-width space", QStringLiteral("SD-1") + QChar(0x200B), QStringLiteral("SD-1"),
       QStringLiteral("SD-1")},
      {"a leading byte-order mark", QChar(0xFEFF) + QStringLiteral("SD-1"), QStringLiteral("SD-1"),
       QStringLiteral("SD-1")},
      {"a soft hyphen and a word joiner inside",
       QStringLiteral("SD") + QChar(0x00AD) + QStringLiteral("-") + QChar(0x2060) + QStringLiteral("1"),
       QStringLiteral("SD-1"), QStringLiteral("SD-1")},
      {"a box marker whose box code has a zero-width joiner", QStringLiteral("***:SD-BOX") + QChar(0x200D),
       QStringLiteral("***:SD-BOX"), QStringLiteral("SD-BOX")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    setScanOption(QStringLiteral("bkcscanonces"), QStringLiteral("false"));
    setScanOption(QStringLiteral("bkcscanboxonces"), QStringLiteral("false"));
    ScanSetUp setUp(baseRule());
    ASSERT_TRUE(setUp.ok);
    // The marker prefix decides which kind of line is built, so isboxbar agrees with the code in
    // all three vouchers of a case.
    const bool box = c.saved.startsWith(QLatin1String("***:"));
    QString error;
    // The receipt uses the clean spelling, so the record is brought in under its normal code. Only
    // the shipment uses the spelling with the marks, and it has to find that same record.
    const xml::DomDocument receipt =
        listOf({{{"barcode", c.saved}, {"cvouchtype", "01"}, {"isboxbar", box ? "1" : "0"}}});
    ASSERT_TRUE(setUp.srv.SaveScanDetail(setUp.conn, error, QStringLiteral("A"), &receipt));
    ASSERT_EQ(direction(c.record), in);
    const xml::DomDocument shipment =
        listOf({{{"barcode", c.shipped}, {"cvouchtype", "32"}, {"isboxbar", box ? "1" : "0"}}});
    ASSERT_TRUE(setUp.srv.SaveScanDetail(setUp.conn, error, QStringLiteral("B"), &shipment));
    EXPECT_EQ(direction(c.record), out);
    // Both details carry the same spelling. If the marks were stored, the later voucher could not
    // be matched to the code, and the delete below would go through.
    EXPECT_EQ(saved(), (QStringList{QStringLiteral("A|%1|01|0|null|0|").arg(c.saved),
                                    QStringLiteral("B|%1|32|0|null|0|").arg(c.saved)}));
    // The receipt stays while the code is out ...
    QString type = QStringLiteral("01");
    EXPECT_FALSE(setUp.srv.DeleleScanDetails(setUp.conn, QStringLiteral("A"), error, type));
    EXPECT_EQ(error, englishText(scanhub::kMovedLaterKey).arg(c.record, QStringLiteral("B"), QStringLiteral("32")));
    EXPECT_EQ(direction(c.record), out);
    // ... and the code does not ship again.
    const xml::DomDocument again =
        listOf({{{"barcode", c.saved}, {"cvouchtype", "32"}, {"isboxbar", box ? "1" : "0"}}});
    EXPECT_ANY_THROW(setUp.srv.SaveScanDetail(setUp.conn, error, QStringLiteral("C"), &again));
    EXPECT_EQ(saved().size(), 2);
  }
}

TEST_F(ScanDetails, ALineThatIsNoCodeOrMovesNoRecordFailsTheWholeSave) {
  struct Case {
    const char* what;
    // Attributes of the second line of the voucher; the first is a valid SD-2 that must not be
    // saved either.
    Row line;
    const char* key;
    // The code as the refusal shows it, with a control character written out: 0x7F becomes
    // <U+007F> and a tab <U+0009>.
    QString named;
  };
  // The tab case uses type 05, so the check for control characters also applies where no record
  // moves, and the line feed case shows that it covers ccusbarcode. A code made only of marks is
  // cleaned to nothing, finds no record and is named as an empty text.
  const Case cases[] = {
      {"a control character in the code",
       {{"barcode", QStringLiteral("SD-1") + QChar(0x7F)}, {"cvouchtype", "32"}},
       scanhub::kDetailNotACodeKey,
       QStringLiteral("SD-1<U+007F>")},
      {"a tab in the code of a voucher that moves none",
       {{"barcode", QStringLiteral("SD-\t1")}, {"cvouchtype", "05"}},
       scanhub::kDetailNotACodeKey,
       QStringLiteral("SD-<U+0009>1")},
      {"a line feed in the customer barcode",
       {{"barcode", "SD-1"}, {"ccusbarcode", QStringLiteral("CUS\n1")}, {"cvouchtype", "32"}},
       scanhub::kDetailNotACodeKey,
       QStringLiteral("CUS<U+000A>1")},
      {"a code with no record",
       {{"barcode", "SD-NONE"}, {"cvouchtype", "32"}},
       scanhub::kDetailWithoutRecordKey,
       QStringLiteral("SD-NONE")},
      {"a code that is only marks",
       {{"barcode", QString(QChar(0x200B))}, {"cvouchtype", "01"}},
       scanhub::kDetailWithoutRecordKey,
       QString()},
      {"a box with no record",
       {{"barcode", "***:SD-NOBOX"}, {"cvouchtype", "32"}, {"isboxbar", "1"}},
       scanhub::kDetailWithoutRecordKey,
       QStringLiteral("SD-NOBOX")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ScanSetUp setUp(baseRule());
    ASSERT_TRUE(setUp.ok);
    // Outside a transaction: whatever the save wrote before refusing would stay.
    // The line's values are set in place: XML text would turn a tab or a
    // line break in a value into a blank.
    const xml::DomDocument rows = listOf({{{"barcode", "SD-2"}, {"cvouchtype", "32"}}, {}});
    xml::Node line = rows.selectNodes(QStringLiteral("//z:row")).item(1);
    for (const auto& [name, value] : c.line) line.setAttribute(name, value);
    QString error, refusal;
    // The refusal is expected as an exception, so the return value is not used. If nothing is
    // thrown, refusal stays empty and the comparison below fails.
    try {
      setUp.srv.SaveScanDetail(setUp.conn, error, QStringLiteral("V1"), &rows);
    } catch (const std::exception& e) {
      refusal = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(refusal, englishText(c.key).arg(c.named));
    EXPECT_TRUE(saved().isEmpty());
    // saved() sees only codes that begin with SD or their box markers. Counting by key also
    // catches a row stored under another code, such as the empty one.
    db::Recordset any =
        db::openText(setUp.conn, QStringLiteral("select count(*) from zr_bar_scandetails where keyval = N'V1'"));
    EXPECT_EQ(values::text(any.Fields(0).Value()), QStringLiteral("0"));
    // The valid line comes first, so a save that checked and wrote line by line would have moved
    // SD-2 to 出库 before it reached the bad one.
    EXPECT_EQ(direction(QStringLiteral("SD-2")), QString());
  }
}

}  // namespace
}  // namespace scanhubtest
