// The voucher-line services that read or write the demo account: batch
// attributes from current stock, the reject code, system barcodes, an
// item's unit code, the out-price options of the account object; database
// failures reach the caller. Each test works inside a transaction it rolls
// back.

#include "support.h"

#include "host/services/account/qs_login.h"
#include "issuedesk/core/frm_refer_line_services.h"
#include "platform/db/command.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"

#include <QDate>

#include <functional>
#include <vector>

namespace issuedesktest {
namespace {

namespace lines = issuedesk::lines;

class LineServicesDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    login_ = logIn();
    ASSERT_NE(login_, nullptr);
    system_ = std::make_shared<host::QsLogin>();
    ASSERT_TRUE(system_->Load(login_)) << system_->lastError().toStdString();
    conn_ = system_->AccountConnection();
    conn_.BeginTrans();
  }
  void TearDown() override {
    if (conn_.InTransaction()) conn_.RollbackTrans();
  }

  db::Recordset run(const QString& sql, const QVariantList& values = {}) {
    db::Command command;
    command.setActiveConnection(conn_);
    command.setCommandType(db::adCmdText);
    command.setCommandText(sql);
    for (const QVariant& v : values)
      command.Parameters().Append(
          command.CreateParameter(QString(), db::DataType::Variant, db::ParameterDirection::Input, 0, v));
    return command.Execute();
  }
  QVariant scalar(const QString& sql, const QVariantList& values = {}) {
    db::Recordset rs = run(sql, values);
    return rs.Eof() ? QVariant() : rs.Fields(0).Value();
  }
  qlonglong lastId(const QString& table, const QString& column) {
    return scalar(QStringLiteral("select max(%1) from %2").arg(column, table)).toLongLong();
  }
  // An empty, disconnected row of `table` to fill like a builder does.
  db::Recordset newRow(const QString& table) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select * from %1 where 1=2").arg(table), conn_, db::adOpenStatic,
            db::adLockBatchOptimistic);
    rs.setActiveConnection(nullptr);
    rs.AddNew();
    return rs;
  }

  std::shared_ptr<host::ClientLogin> login_;
  std::shared_ptr<host::QsLogin> system_;
  db::Connection conn_;
};

// ---- batch attributes from current stock ---------------------------------

class AutoFillTest : public LineServicesDbTest {
 protected:
  void SetUp() override {
    LineServicesDbTest::SetUp();
    // Two rows of one stock key under two item ids: the newer one must win.
    // Item codes and the batch hold quotes: they must reach the query as values.
    const QString older = QStringLiteral(
        "insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, isotype, isodid, dVDate, dMdate, iMassDate, "
        "cMassUnit, iExpiratDateCalcu, cExpirationdate, dExpirationdate, cBatchProperty1, cBatchProperty10) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, N'2025-01', ?, ?, N'p10')");
    run(older,
        {9001, "W'1", item_, batch_, 0, "", QDate(2025, 1, 31), QDate(2024, 1, 1), 12, 2, QDate(2025, 1, 31), "old"});
    run(older,
        {9002, "W'1", item_, batch_, 0, "", QDate(2025, 6, 30), QDate(2024, 6, 1), 18, 2, QDate(2025, 6, 30), "new"});
    run(older, {9001, "W'1", item_, batch_, 1, "SO'7", QDate(2026, 3, 1), QDate(2025, 3, 1), 5, 4, QDate(2026, 3, 1),
                "demand"});
    run(older,
        {9001, "W2", item_, batch_, 0, "", QDate(2027, 1, 1), QDate(2026, 1, 1), 9, 3, QDate(2027, 1, 1), "other wh"});
  }

  // Head and body of `mode` with the body's batch, dates and demand set.
  struct Row {
    db::Recordset head, body;
  };
  Row rowOf(int mode, const QString& warehouse, const QString& batch, bool withMade, bool withExpiry,
            const QVariant& soType = QVariant(), const QString& soLine = QString()) {
    const bool out = mode < 2;
    Row r{newRow(out ? "rdrecord11" : "TransVouch"), newRow(out ? "rdrecords11" : "TransVouchs")};
    r.head.Fields(out ? "cWhCode" : "cOWhCode").setValue(warehouse);
    r.body.Fields("cInvCode").setValue(item_);
    r.body.Fields(out ? "cBatch" : "cTVBatch").setValue(batch);
    if (withMade) r.body.Fields("dMadeDate").setValue(QDate(2000, 1, 1));
    if (withExpiry) r.body.Fields(out ? "dVDate" : "dDisDate").setValue(QDate(2000, 12, 31));
    r.body.Fields("cBatchProperty1").setValue(QStringLiteral("from the result line"));
    r.body.Fields(out ? "isotype" : "issotype").setValue(soType);
    r.body.Fields(out ? "isodid" : "issodid").setValue(soLine);
    return r;
  }

  const QString item_ = QStringLiteral("IT'EM");
  const QString batch_ = QStringLiteral("B'1");
};

TEST_F(AutoFillTest, CopiesTheNewestMatchingStockRowByMode) {
  struct Case {
    const char* name;
    int mode;
    QString warehouse, batch;
    bool made, hasExpiry, tracked;
    QVariant soType;
    QString soLine;
    bool result;
    QString property1;  // cbatchproperty1 after the call
    QVariant massUnit;  // cMassUnit after the call
    QVariant massDate;
    QDate expiryAfter;  // the expiry column of the mode after the call (invalid: null)
  };
  const QString line = QStringLiteral("from the result line");
  const std::vector<Case> cases = {
      {"empty batch", 0, "W'1", "", false, false, false, {}, "", false, line, {}, {}, {}},
      {"both dates present", 0, "W'1", batch_, true, true, false, {}, "", false, line, {}, {}, QDate(2000, 12, 31)},
      {"expiry missing: the newest row wins",
       0,
       "W'1",
       batch_,
       true,
       false,
       false,
       {},
       "",
       true,
       "new",
       QString::fromUtf16(u"月"),
       18,
       QDate(2025, 6, 30)},
      {"transfer mode writes dDisDate",
       2,
       "W'1",
       batch_,
       false,
       true,
       false,
       {},
       "",
       true,
       "new",
       QString::fromUtf16(u"月"),
       18,
       QDate(2025, 6, 30)},
      {"empty warehouse: every warehouse, the newest is the other one",
       1,
       "",
       batch_,
       false,
       false,
       false,
       {},
       "",
       true,
       "other wh",
       QString::fromUtf16(u"日"),
       9,
       QDate(2027, 1, 1)},
      {"a tracked item matches its demand; unit 4 clears unit and shelf life",
       3,
       "W'1",
       batch_,
       false,
       false,
       true,
       1,
       "SO'7",
       true,
       "demand",
       {},
       {},
       QDate(2026, 3, 1)},
      {"a tracked item with another demand line finds nothing",
       0,
       "W'1",
       batch_,
       false,
       false,
       true,
       1,
       "SO-8",
       false,
       line,
       {},
       {},
       {}},
      {"no such batch", 0, "W'1", "B2", false, false, false, {}, "", false, line, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Row r = rowOf(c.mode, c.warehouse, c.batch, c.made, c.hasExpiry, c.soType, c.soLine);
    QString askedFor;
    const auto tracked = [&](const QString& code) {
      askedFor = code;
      return c.tracked;
    };
    EXPECT_EQ(lines::AutoFillRq(c.mode, conn_, r.head, r.body, tracked), c.result);
    EXPECT_EQ(r.body.Fields("cBatchProperty1").Value().toString(), c.property1);
    if (c.result) {
      EXPECT_EQ(askedFor, item_);
      EXPECT_EQ(r.body.Fields("cMassUnit").Value(), c.massUnit);
      EXPECT_EQ(r.body.Fields("iMassDate").Value().isNull(), c.massDate.isNull());
      if (!c.massDate.isNull()) {
        EXPECT_EQ(r.body.Fields("iMassDate").Value().toInt(), c.massDate.toInt());
      }
      EXPECT_EQ(r.body.Fields("cBatchProperty10").Value().toString(), QStringLiteral("p10"));
      EXPECT_EQ(r.body.Fields("iExpiratDateCalcu").Value().toInt(), 1);
    }
    const QVariant expiry = r.body.Fields(c.mode < 2 ? "dVDate" : "dDisDate").Value();
    if (c.expiryAfter.isValid()) {
      EXPECT_EQ(expiry.toDate(), c.expiryAfter);
    } else {
      EXPECT_TRUE(expiry.isNull());
    }
  }
}

TEST_F(AutoFillTest, FreeItemsAndTheVendorAreKeys) {
  {
    Row r = rowOf(0, "W'1", batch_, false, false);
    r.body.Fields("cFree3").setValue(QStringLiteral("red"));
    EXPECT_FALSE(lines::AutoFillRq(0, conn_, r.head, r.body, {}));
  }
  {
    Row r = rowOf(0, "W'1", batch_, false, false);
    r.body.Fields("cvmivencode").setValue(QStringLiteral("V'1"));
    EXPECT_FALSE(lines::AutoFillRq(0, conn_, r.head, r.body, {}));
  }
  run(QStringLiteral("update CurrentStock set cFree3 = N'red', cvmivencode = ? where cBatchProperty1 = N'old'"),
      {QStringLiteral("V'1")});
  Row r = rowOf(0, "W'1", batch_, false, false);
  r.body.Fields("cFree3").setValue(QStringLiteral("red"));
  r.body.Fields("cvmivencode").setValue(QStringLiteral("V'1"));
  EXPECT_TRUE(lines::AutoFillRq(0, conn_, r.head, r.body, {}));
  EXPECT_EQ(r.body.Fields("cBatchProperty1").Value().toString(), QStringLiteral("old"));
}

TEST_F(AutoFillTest, AFailingStockQueryReachesTheCaller) {
  Row r = rowOf(0, "W'1", batch_, false, false);
  db::testing::StatementFault fault(QStringLiteral("V_CurrentStock"));
  EXPECT_THROW(lines::AutoFillRq(0, conn_, r.head, r.body, {}), db::Error);
  EXPECT_TRUE(fault.fired());
  EXPECT_EQ(r.body.Fields("cBatchProperty1").Value().toString(), QStringLiteral("from the result line"));
}

// ---- reject code ------------------------------------------------------------

TEST_F(LineServicesDbTest, RejectCodeOfAnAllocationLine) {
  struct Case {
    const char* name;
    QVariant type, flag, code;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"type 2, managed, blanks trimmed", 2, 1, "  QC-01  ", "QC-01"},
      {"type 3", 3, 1, "QC'02", "QC'02"},
      {"type 1", 1, 1, "QC-03", ""},
      {"null type", {}, 1, "QC-04", ""},
      {"not managed", 2, 0, "QC-05", ""},
      {"null flag", 2, {}, "QC-06", ""},
      {"null code", 2, 1, {}, ""},
  };
  QList<qlonglong> ids;
  QHash<qlonglong, QString> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(QStringLiteral(
            "insert into mom_orderdetail (MoId, InvCode, SourceQCVouchType, SourceQCCode) values (1, N'X', ?, ?)"),
        {c.type, c.code});
    const qlonglong modid = lastId("mom_orderdetail", "MoDId");
    run(QStringLiteral("insert into mom_moallocate (MoDId, InvCode, qmflag) values (?, N'X', ?)"), {modid, c.flag});
    const QString id = QString::number(lastId("mom_moallocate", "AllocateId"));
    EXPECT_EQ(lines::GetRejectCode(id, conn_), c.expected);
    ids.push_back(id.toLongLong());
    expected.insert(id.toLongLong(), c.expected);
  }
  // The set read gives every line the code it gives alone, in one statement;
  // an id asked twice is one entry, an unknown id has no code.
  ids.push_back(ids.front());
  ids.push_back(987654321);
  expected.insert(987654321, QString());
  {
    db::testing::StatementFault second(2);
    EXPECT_EQ(lines::GetRejectCodes(ids, conn_), expected);
    EXPECT_FALSE(second.fired());
  }
  // Ids that are no whole number ask nothing; an unknown id has no code.
  for (const QString& id : {QString(), QStringLiteral("1 or 1=1"), QStringLiteral("x")}) {
    db::testing::StatementFault fault(1);
    EXPECT_EQ(lines::GetRejectCode(id, conn_), QString());
    EXPECT_FALSE(fault.fired()) << id.toStdString();
  }
  EXPECT_EQ(lines::GetRejectCode(QStringLiteral("987654321"), conn_), QString());
  db::testing::StatementFault fault(QStringLiteral("mom_moallocate"));
  EXPECT_THROW(lines::GetRejectCode(QStringLiteral("1"), conn_), db::Error);
}

// ---- unit code ------------------------------------------------------------

TEST_F(LineServicesDbTest, UnitCodeOnlyForItemsOfAUnitGroup) {
  run(QStringLiteral("insert into Inventory (cInvCode, cInvName, igrouptype, cComUnitCode) values (?, N'a', 1, N'U1')"),
      {QStringLiteral("G'1")});
  run(QStringLiteral("insert into Inventory (cInvCode, cInvName, igrouptype, cComUnitCode) values (?, N'b', 0, N'U2')"),
      {QStringLiteral("S'1")});
  run(QStringLiteral("insert into Inventory (cInvCode, cInvName, igrouptype, cComUnitCode) values (?, N'c', 2, null)"),
      {QStringLiteral("N1")});
  EXPECT_EQ(lines::getComunitCode(conn_, QStringLiteral("G'1")), QStringLiteral("U1"));
  EXPECT_EQ(lines::getComunitCode(conn_, QStringLiteral("S'1")), QString());
  EXPECT_EQ(lines::getComunitCode(conn_, QStringLiteral("N1")), QString());
  EXPECT_EQ(lines::getComunitCode(conn_, QStringLiteral("no such item' or '1'='1")), QString());
  db::testing::StatementFault fault(QStringLiteral("cComunitCode"));
  EXPECT_THROW(lines::getComunitCode(conn_, QStringLiteral("G'1")), db::Error);
}

// ---- system barcodes ------------------------------------------------------

class BarcodeTest : public LineServicesDbTest {
 protected:
  // A saved voucher of `type` with code `code` and two lines; its id.
  QString saveVoucher(const QString& type, const QString& code) {
    const bool out = type == QLatin1String("11");
    run(QStringLiteral("insert into %1 (%2) values (?)")
            .arg(out ? "rdrecord11" : "TransVouch", out ? "cCode" : "cTVCode"),
        {code});
    const qlonglong id = lastId(out ? "rdrecord11" : "TransVouch", "ID");
    for (int row = 1; row <= 2; ++row)
      run(QStringLiteral("insert into %1 (ID, irowno, cInvCode) values (?, ?, N'X')")
              .arg(out ? "rdrecords11" : "TransVouchs"),
          {id, row});
    return QString::number(id);
  }
  QStringList rowBarcodes(const QString& table, const QString& id) {
    QStringList out;
    db::Recordset rs =
        run(QStringLiteral("select cbsysbarcode from %1 where ID = ? order by irowno").arg(table), {id.toLongLong()});
    for (; !rs.Eof(); rs.MoveNext()) out << rs.Fields(0).Value().toString();
    return out;
  }
};

TEST_F(BarcodeTest, HeadAndRowsGetTheServicesBarcodeByVoucherKind) {
  struct Case {
    QString type, head, body, card;
  };
  const std::vector<Case> cases = {{"11", "rdrecord11", "rdrecords11", "0412"},
                                   {"12", "TransVouch", "TransVouchs", "0304"},
                                   {"09", "TransVouch", "TransVouchs", "0304"}};
  const QString account = login_->cAcc_Id();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.toStdString());
    const QString code = QStringLiteral("0000'") + c.type;
    const QString id = saveVoucher(c.type, code);
    const db::Connection before = conn_;
    EXPECT_TRUE(lines::MakeSystemBarcodes(system_.get(), id, c.type, conn_));
    EXPECT_EQ(conn_, before);
    const QString barcode = c.card + QLatin1Char('-') + account + QLatin1Char('-') + code;
    EXPECT_EQ(
        scalar(QStringLiteral("select csysbarcode from %1 where ID = ?").arg(c.head), {id.toLongLong()}).toString(),
        barcode);
    EXPECT_EQ(rowBarcodes(c.body, id), (QStringList{barcode + "-1", barcode + "-2"}));
  }
}

TEST_F(BarcodeTest, NoBarcodeWithoutAVoucherOrACode) {
  const QString id = saveVoucher("11", "");
  const QString unknown = QString::number(id.toLongLong() + 1000);
  for (const QString& bad : {QString(), QStringLiteral("1 or 1=1"), unknown, id}) {
    SCOPED_TRACE(bad.toStdString());
    EXPECT_FALSE(lines::MakeSystemBarcodes(system_.get(), bad, "11", conn_));
  }
  EXPECT_TRUE(scalar(QStringLiteral("select csysbarcode from rdrecord11 where ID = ?"), {id.toLongLong()}).isNull());
  EXPECT_EQ(rowBarcodes("rdrecords11", id), (QStringList{"", ""}));
}

TEST_F(BarcodeTest, AFailingUpdateReachesTheCaller) {
  const QString id = saveVoucher("11", "M-1");
  db::testing::StatementFault fault(QStringLiteral("cbsysbarcode"));
  EXPECT_THROW(lines::MakeSystemBarcodes(system_.get(), id, "11", conn_), db::Error);
  EXPECT_TRUE(fault.fired());
}

// ---- out-price options of the account ---------------------------------------

TEST_F(LineServicesDbTest, TheAccountObjectReadsTheOutPriceOptions) {
  const auto account = system_->GetAccount();
  ASSERT_NE(account, nullptr);
  // The demo account prices material-out and transfer lines by valuation method.
  EXPECT_TRUE(values::toBool(account->AutoPriceMatout()));
  EXPECT_TRUE(values::toBool(account->AutoPriceTrans()));
  EXPECT_EQ(account->OutPrice(), QString::fromUtf16(u"按计价方式取单价"));
  EXPECT_EQ(account->ValueStyle().toDouble(), 1.0);
}

}  // namespace
}  // namespace issuedesktest
