// The explosion over the account's tables, through the component-quantity
// procedure (the whole tree into #tmp_result, made from the caller's
// template) and through the BOM service (the first level as a recordset):
// versions by date, free items, scrap, fixed and variable lines, the demand
// of each demand-merge type, and a bill that contains itself deeper down.

#include "host/db/bom/bom_procedure.h"
#include "host/services/bom/bom_picker.h"
#include "host/services/bom/bom_service.h"

#include "hostapi/bom.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <QDate>

#include <tuple>
#include <vector>

namespace {

// The caller's template of the procedure's result, as the caller sends it:
// its column types come from the BOM tables it names, some of them
// unqualified, so each of those names belongs to one table only.
const char* const kResultTemplate =
    "Select  autoid=OpComponentId,parentautoid=OpComponentId,level=i.llc,d.OpComponentId,d.OpSeq,"
    "CompId=d.ComponentId,UnitId=replicate(N' ',60),d.BaseQtyN,d.BaseQtyD,h.ParentScrap,d.CompScrap,FVQty=FVFlag,"
    "Cqty=d.BaseQtyN,UseQty=d.BaseQtyN,d1.Offset,d1.WIPType,d1.Whcode,i.InvCode,i.Free1,i.Free2,i.Free3,i.Free4,"
    "i.Free5,i.Free6,i.Free7,i.Free8,i.Free9,i.Free10,Dept=d1.DrawDeptCode,DepName=replicate(N' ',20), "
    "d.ByproductFlag,d1.AccuCostFlag,SubFlag=d.ByproductFlag,AuxUnitCode,ChangeRate,AuxBaseQtyN,"
    "AuxCqty=d.BaseQtyN,AuxUseQty=d.BaseQtyN,AuxUnitName=replicate(N' ',60),Cqty1=d.BaseQtyN,"
    "Define1=replicate(N' ',20),Define2=replicate(N' ',20),Define3=replicate(N' ',20),Define4=EffBegDate,"
    "Define5=i.LLC,Define6=EffBegDate,Define7=d.BaseQtyN,Define8=replicate(N' ',20),Define9=replicate(N' ',20),"
    "Define10=replicate(N' ',60),Define11=replicate(N' ',120),Define12=replicate(N' ',120),"
    "Define13=replicate(N' ',120),Define14=replicate(N' ',120),Define15=i.LLC,Define16=d.BaseQtyN,"
    "Define22=replicate(N' ',60),Define23=replicate(N' ',60),Define24=replicate(N' ',60),"
    "Define25=replicate(N' ',60),Define26=d.BaseQtyN,Define27=d.BaseQtyN,Define28=replicate(N' ',120),"
    "Define29=replicate(N' ',120),Define30=replicate(N' ',120),Define31=replicate(N' ',120),"
    "Define32=replicate(N' ',120),Define33=replicate(N' ',120),Define34=i.LLC,Define35=i.LLC,Define36=EffBegDate,"
    "Define37 = EffBegDate,SoType=d.FVFlag,SoDId=d.Define22,SoCode=d.Define22,cDetailsDemandCode=d.Define22,"
    "cDetailsDemandMemo=d.Remark,BomType=1,iGrade=d.ComponentId,OpDesc=replicate(N' ',60),"
    "Policy=replicate(N' ',20),RequisitionFlag=ByproductFlag"
    " into #tmp_result from bom_parent h,bom_opcomponent d,bom_opcomponentopt d1,bas_part i Where 1 = 2 ";

class BomAccount : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString text = testsupport::demoAccount();
    ASSERT_FALSE(text.isEmpty());
    conn_.Open(text);
    host::bom::registerBomClasses();
    static int run = 0;
    ++run;
    p_ = QStringLiteral("BOM%1").arg(run);
    base_ = 970000 + run * 100;
    writeWorld();
  }
  void TearDown() override { conn_.Close(); }

  void exec(const QString& sql, const QVariantList& values = {}) {
    db::executeText(conn_, sql, db::positional(values));
  }
  QString code(const char* suffix) const { return p_ + QString::fromLatin1(suffix); }
  int id(int n) const { return base_ + n; }

  void item(const char* suffix, int mergeType, const char* policy) {
    exec(QStringLiteral("insert into Inventory (cInvCode, cInvName, cSRPolicy, iDemandMergeType) values (?, ?, ?, ?)"),
         {code(suffix), code(suffix), QString::fromLatin1(policy), mergeType});
  }
  void part(int n, const char* suffix, const QString& free1 = QString()) {
    exec(QStringLiteral("insert into bas_part (PartId, InvCode, Free1) values (?, ?, ?)"),
         {id(n), code(suffix), free1.isNull() ? QStringLiteral("") : free1});
  }
  void bom(int n, int parent, const QVariant& from, const QVariant& to = QVariant(), int status = 3) {
    exec(QStringLiteral("insert into bom_bom (BomId, bomtype, status, VersionEffDate, VersionEndDate) "
                        "values (?, 1, ?, ?, ?)"),
         {id(n), status, from, to});
    exec(QStringLiteral("insert into bom_parent (BomId, ParentId) values (?, ?)"), {id(n), id(parent)});
  }
  void line(int bomN, int lineN, int componentN, double n, double d, double scrap, int fv) {
    exec(QStringLiteral("insert into bom_opcomponent (OpComponentId, BomId, ComponentId, BaseQtyN, BaseQtyD, "
                        "CompScrap, FVFlag) values (?, ?, ?, ?, ?, ?, ?)"),
         {id(lineN), id(bomN), id(componentN), n, d, scrap, fv});
  }

  // Items: T the product; A (per order line, LP) in two parts by free item;
  // B (per order, LP); C (per demand class, PE); D (not reserved).
  // T (part 1) has an old version (bom 10, up to 2026-06-01, line to D) and
  // the version in force (bom 11): A/red x2 variable with 10% scrap, B x3
  // fixed. A/red (part 2) -> C x0.5 variable; B (part 4) -> D x1 variable.
  // A/blue (part 3) has a bill of its own that is never reached. A later
  // version of T not yet in force (status 1, bom 16) is passed over.
  void writeWorld() {
    item("T", 0, "LP");
    item("A", 2, "LP");
    item("B", 1, "LP");
    item("C", 3, "PE");
    item("D", 0, "LP");
    part(1, "T");
    part(2, "A", QStringLiteral("red"));
    part(3, "A", QStringLiteral("blue"));
    part(4, "B");
    part(5, "C");
    part(6, "D");
    bom(10, 1, QDate(2026, 1, 1), QDate(2026, 6, 1));
    line(10, 50, 6, 1, 1, 0, 1);
    bom(11, 1, QDate(2026, 6, 1));
    line(11, 52, 4, 3, 1, 0, 0);
    line(11, 51, 2, 2, 1, 10, 1);
    bom(12, 2, QDate(2026, 1, 1));
    line(12, 53, 5, 1, 2, 0, 1);
    bom(13, 4, QDate(2026, 1, 1));
    line(13, 54, 6, 1, 1, 0, 1);
    bom(14, 3, QDate(2026, 1, 1));
    line(14, 55, 6, 9, 1, 0, 1);
    bom(16, 1, QDate(2026, 11, 1), QVariant(), 1);
    line(16, 57, 5, 1, 1, 0, 1);
  }

  void makeTempTables(int rootPart, double qty, const QString& date) {
    exec(QStringLiteral("if object_id('tempdb..#tmp_bomparent') is not null drop table #tmp_bomparent"));
    exec(QStringLiteral("if object_id('tempdb..#tmp_result') is not null drop table #tmp_result"));
    exec(
        QStringLiteral("create table #tmp_bomparent (invcode nvarchar(60), free1 nvarchar(20), free2 nvarchar(20), "
                       "free3 nvarchar(20), free4 nvarchar(20), free5 nvarchar(20), free6 nvarchar(20), "
                       "free7 nvarchar(20), free8 nvarchar(20), free9 nvarchar(20), free10 nvarchar(20), "
                       "VersionEffDate nvarchar(30), qty decimal(28,6), ordertype int, orderdid int, sotype int, "
                       "sodid nvarchar(40), socode nvarchar(30), cdetailsdemandcode nvarchar(30), "
                       "cdetailsdemandmemo nvarchar(255), partid int, bomid int)"));
    exec(QStringLiteral("insert into #tmp_bomparent (invcode, free1, free2, free3, free4, free5, free6, free7, free8, "
                        "free9, free10, VersionEffDate, qty, ordertype, orderdid, sotype, sodid, socode, "
                        "cdetailsdemandcode, cdetailsdemandmemo, partid, bomid) values (?, '', '', '', '', '', '', '', "
                        "'', '', '', ?, ?, 1, 4711, 1, '4711', N'SO-9', N'DC-1', N'', ?, 0)"),
         {code("T"), date, qty, rootPart});
    exec(QString::fromLatin1(kResultTemplate));
  }

  db::Connection conn_;
  QString p_;
  int base_ = 0;
};

TEST_F(BomAccount, TheProcedureFillsTheWholeTreeOfTheVersionValidAtTheDate) {
  // By part id, and (part id 0) by the item's code and free items.
  for (int rootPart : {id(1), 0}) {
    makeTempTables(rootPart, 4, QStringLiteral("2026-12-01"));
    exec(QStringLiteral("exec Usp_BO_GetCompQtyEx"));
    db::Recordset rs = db::openText(
        conn_,
        QStringLiteral("select autoid, parentautoid, level, CompId, InvCode, Free1, Cqty, UseQty, FVQty, SoType, "
                       "SoDId, SoCode, Policy from #tmp_result order by autoid"));
    const struct {
      int autoId, parent, level, part;
      const char* item;
      const char* free1;
      double cqty, useQty;
      int fv, soType;
      const char* soDId;
      const char* soCode;
      const char* policy;
    } want[] = {
        // 2 x 1.1 = 2.2 per unit, x4
        {1, 0, 1, id(2), "A", "red", 8.8, 2.2, 1, 1, "4711", "SO-9", "LP"},
        {2, 0, 1, id(4), "B", "", 3, 3, 0, 5, "SO-9", "SO-9", "LP"},
        // 0.5 of A's 8.8; 1 of B's 3
        {3, 1, 2, id(5), "C", "", 4.4, 0.5, 1, 4, "DC-1", "DC-1", "PE"},
        {4, 2, 2, id(6), "D", "", 3, 1, 1, 0, "", "", "LP"},
    };
    for (const auto& w : want) {
      ASSERT_FALSE(rs.Eof()) << "node " << w.autoId;
      EXPECT_EQ(rs.Fields(QStringLiteral("autoid")).Value().toInt(), w.autoId);
      EXPECT_EQ(rs.Fields(QStringLiteral("parentautoid")).Value().toInt(), w.parent) << w.autoId;
      EXPECT_EQ(rs.Fields(QStringLiteral("level")).Value().toInt(), w.level) << w.autoId;
      EXPECT_EQ(rs.Fields(QStringLiteral("CompId")).Value().toInt(), w.part) << w.autoId;
      EXPECT_EQ(rs.Fields(QStringLiteral("InvCode")).Value().toString(), code(w.item)) << w.autoId;
      EXPECT_EQ(rs.Fields(QStringLiteral("Free1")).Value().toString(), QString::fromLatin1(w.free1)) << w.autoId;
      EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("Cqty")).Value().toDouble(), w.cqty) << w.autoId;
      EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("UseQty")).Value().toDouble(), w.useQty) << w.autoId;
      EXPECT_EQ(rs.Fields(QStringLiteral("FVQty")).Value().toInt(), w.fv) << w.autoId;
      EXPECT_EQ(rs.Fields(QStringLiteral("SoType")).Value().toInt(), w.soType) << w.autoId;
      EXPECT_EQ(rs.Fields(QStringLiteral("SoDId")).Value().toString().trimmed(), QString::fromLatin1(w.soDId))
          << w.autoId;
      EXPECT_EQ(rs.Fields(QStringLiteral("SoCode")).Value().toString().trimmed(), QString::fromLatin1(w.soCode))
          << w.autoId;
      EXPECT_EQ(rs.Fields(QStringLiteral("Policy")).Value().toString().trimmed(), QString::fromLatin1(w.policy))
          << w.autoId;
      rs.MoveNext();
    }
    EXPECT_TRUE(rs.Eof()) << "root part " << rootPart;
  }

  // Before the version in force began: the old version's one line.
  makeTempTables(id(1), 4, QStringLiteral("2026-05-31"));
  exec(QStringLiteral("exec Usp_BO_GetCompQtyEx"));
  db::Recordset old = db::openText(conn_, QStringLiteral("select CompId from #tmp_result"));
  ASSERT_EQ(old.RecordCount(), 1);
  EXPECT_EQ(old.Fields(0).Value().toInt(), id(6));
}

TEST_F(BomAccount, ABillThatContainsItselfDeeperDownFailsTheProcedureAndTheService) {
  // D's bill holds T: T -> B -> D -> T.
  bom(15, 6, QDate(2026, 1, 1));
  line(15, 56, 1, 1, 1, 0, 1);
  makeTempTables(id(1), 1, QStringLiteral("2026-12-01"));
  try {
    exec(QStringLiteral("exec Usp_BO_GetCompQtyEx"));
    ADD_FAILURE() << "no error";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("contains itself"))) << e.what();
    EXPECT_TRUE(e.message().contains(code("T") + QStringLiteral(" > ") + code("B") + QStringLiteral(" > ") + code("D") +
                                     QStringLiteral(" > ") + code("T")))
        << e.what();
  }
  EXPECT_EQ(db::openText(conn_, QStringLiteral("select count(*) from #tmp_result")).Fields(0).Value().toInt(), 0);

  auto service = com::create<hostapi::clsBom>(QString::fromUtf16(hostapi::kBomServiceClassName));
  ASSERT_TRUE(service);
  std::shared_ptr<hostapi::VelaLogin> login;
  QString inv = code("T"), f[10], error, demandId = QStringLiteral("4711"), demandCode = QStringLiteral("SO-9"),
          demandClass, memo, r34;
  bool r13 = false, r20 = true, success = true;
  double qty = 1, r22 = 0;
  int r17 = 0, r19 = 0, r21 = 0, r23 = 0, r24 = 0, kind = 1, lineId = 4711, demandType = 1, r33 = 0;
  QDate date(2026, 12, 1);
  db::Recordset rs;
  service->GetBomComponent(login, inv, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], r13, rs, error, qty,
                           r17, date, r19, r20, r21, r22, r23, r24, conn_, kind, lineId, demandType, demandId,
                           demandCode, demandClass, memo, r33, r34, success);
  EXPECT_FALSE(success);
  EXPECT_TRUE(error.contains(QStringLiteral("contains itself"))) << error.toStdString();
  EXPECT_EQ(rs.RecordCount(), 0);
}

TEST_F(BomAccount, TheServiceAnswersTheFirstLevelForTheItemWithItsFreeItems) {
  auto service = com::create<hostapi::clsBom>(QString::fromUtf16(hostapi::kBomServiceClassName));
  ASSERT_TRUE(service);
  std::shared_ptr<hostapi::VelaLogin> login;
  QString f[10], error, demandId = QStringLiteral("4711"), demandCode = QStringLiteral("SO-9"),
                        demandClass = QStringLiteral("DC-1"), memo, r34;
  bool r13 = false, r20 = true, success = false;
  double r22 = 0;
  int r17 = 0, r19 = 0, r21 = 0, r23 = 0, r24 = 0, kind = 1, lineId = 4711, demandType = 1, r33 = 0;
  QDate date(2026, 12, 1);
  const struct {
    const char* item;
    const char* free1;
    double qty;
    std::vector<std::pair<int, double>> parts;  // CompId, Cqty
  } cases[] = {
      {"T", "", 4, {{id(2), 8.8}, {id(4), 3}}},
      {"A", "red", 3, {{id(5), 1.5}}},
      {"A", "blue", 1, {{id(6), 9}}},
      {"A", "green", 1, {}},  // no such part
      {"C", "", 1, {}},       // no bill of materials
  };
  for (const auto& c : cases) {
    QString inv = code(c.item);
    f[0] = QString::fromLatin1(c.free1);
    double qty = c.qty;
    db::Recordset rs;
    success = false;
    service->GetBomComponent(login, inv, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], r13, rs, error,
                             qty, r17, date, r19, r20, r21, r22, r23, r24, conn_, kind, lineId, demandType, demandId,
                             demandCode, demandClass, memo, r33, r34, success);
    ASSERT_TRUE(success) << c.item << "/" << c.free1 << ": " << error.toStdString();
    ASSERT_EQ(rs.RecordCount(), (long long)c.parts.size()) << c.item << "/" << c.free1;
    for (const auto& [partId, cqty] : c.parts) {
      EXPECT_EQ(rs.Fields(QStringLiteral("compid")).Value().toInt(), partId) << c.item;
      EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("CQTY")).Value().toDouble(), cqty) << c.item;
      rs.MoveNext();
    }
  }

  // Every column the callers read, on the product's first component.
  QString inv = code("T");
  f[0].clear();
  double qty = 4;
  db::Recordset rs;
  service->GetBomComponent(login, inv, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], r13, rs, error, qty,
                           r17, date, r19, r20, r21, r22, r23, r24, conn_, kind, lineId, demandType, demandId,
                           demandCode, demandClass, memo, r33, r34, success);
  ASSERT_TRUE(success) << error.toStdString();
  EXPECT_EQ(rs.Fields(QStringLiteral("invcode")).Value().toString(), code("A"));
  EXPECT_EQ(rs.Fields(QStringLiteral("free1")).Value().toString(), QStringLiteral("red"));
  EXPECT_EQ(rs.Fields(QStringLiteral("free10")).Value().toString(), QString());
  EXPECT_EQ(rs.Fields(QStringLiteral("SoType")).Value().toInt(), 1);
  EXPECT_EQ(rs.Fields(QStringLiteral("SoDId")).Value().toString(), QStringLiteral("4711"));
  EXPECT_EQ(rs.Fields(QStringLiteral("SoCode")).Value().toString(), QStringLiteral("SO-9"));
  EXPECT_EQ(rs.Fields(QStringLiteral("Policy")).Value().toString(), QStringLiteral("LP"));
  EXPECT_EQ(rs.Fields(QStringLiteral("fvqty")).Value().toInt(), 1);
  EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("useqty")).Value().toDouble(), 2.2);
}

// Export orders (kind 3): the product's components are charged to the
// demand the caller's line stands for, the line's own component to its
// demand class, each as the BOM's demand-merge types say.
TEST_F(BomAccount, TheServiceChargesAnExportLinesComponentsToItsDemand) {
  auto service = com::create<hostapi::clsBom>(QString::fromUtf16(hostapi::kBomServiceClassName));
  ASSERT_TRUE(service);
  std::shared_ptr<hostapi::VelaLogin> login;
  const struct {
    const char* item;
    const char* free1;
    int demandType;
    const char* demandId;
    const char* demandCode;
    std::vector<std::tuple<int, int, QString, QString>> parts;  // CompId, SoType, SoDId, SoCode
  } cases[] = {
      {"T", "", 3, "4711", "EX-9", {{id(2), 3, "4711", "EX-9"}, {id(4), 6, "EX-9", "EX-9"}}},
      {"T", "", 6, "EX-9", "EX-9", {{id(2), 6, "EX-9", "EX-9"}, {id(4), 6, "EX-9", "EX-9"}}},
      {"T", "", 4, "DC-2", "DC-2", {{id(2), 4, "DC-2", "DC-2"}, {id(4), 4, "DC-2", "DC-2"}}},
      {"A", "red", 3, "4711", "EX-9", {{id(5), 4, "DC-1", "DC-1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1/%2 demand %3")
                     .arg(code(c.item), QString::fromLatin1(c.free1))
                     .arg(c.demandType)
                     .toStdString());
    QString inv = code(c.item), f[10], error, memo, r34;
    f[0] = QString::fromLatin1(c.free1);
    QString demandId = QString::fromLatin1(c.demandId), demandCode = QString::fromLatin1(c.demandCode),
            demandClass = QStringLiteral("DC-1");
    bool r13 = false, r20 = true, success = false;
    double qty = 2, r22 = 0;
    int r17 = 0, r19 = 0, r21 = 0, r23 = 0, r24 = 0, kind = 3, lineId = 4711, demandType = c.demandType, r33 = 0;
    QDate date(2026, 12, 1);
    db::Recordset rs;
    service->GetBomComponent(login, inv, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], r13, rs, error,
                             qty, r17, date, r19, r20, r21, r22, r23, r24, conn_, kind, lineId, demandType, demandId,
                             demandCode, demandClass, memo, r33, r34, success);
    ASSERT_TRUE(success) << error.toStdString();
    ASSERT_EQ(rs.RecordCount(), (long long)c.parts.size());
    for (const auto& [partId, soType, soDId, soCode] : c.parts) {
      EXPECT_EQ(rs.Fields(QStringLiteral("CompId")).Value().toInt(), partId);
      EXPECT_EQ(rs.Fields(QStringLiteral("SoType")).Value().toInt(), soType);
      EXPECT_EQ(rs.Fields(QStringLiteral("SoDId")).Value().toString(), soDId);
      EXPECT_EQ(rs.Fields(QStringLiteral("SoCode")).Value().toString(), soCode);
      rs.MoveNext();
    }
  }
}

}  // namespace

namespace {

// A bill the clerk chose: its first level whatever the day it is in force,
// only of the item's own bills; the bills offered are the item's standard
// ones by the day they come into force.
TEST_F(BomAccount, TheServiceAnswersTheFirstLevelOfAChosenBill) {
  const std::vector<host::bom::BillChoice> bills = host::bom::billsOfItem(conn_, code("T"), {});
  std::vector<int> offered;
  for (const host::bom::BillChoice& b : bills) offered.push_back(b.bomId);
  EXPECT_EQ(offered, (std::vector<int>{id(10), id(11)})) << "the version not in force is not offered";
  EXPECT_TRUE(host::bom::billsOfItem(conn_, code("X"), {}).empty());

  auto service = com::create<hostapi::clsBom>(QString::fromUtf16(hostapi::kBomServiceClassName));
  std::shared_ptr<hostapi::VelaLogin> login;
  const struct {
    const char* item;
    int bom;
    bool success;
    std::vector<int> parts;  // CompId in order
  } cases[] = {
      {"T", 10, true, {id(6)}},  // ended before the day: chosen all the same
      {"T", 11, true, {id(2), id(4)}},
      {"T", 12, false, {}},  // A/red's bill
      {"X", 11, false, {}},  // no such item
  };
  for (const auto& c : cases) {
    db::Recordset rs;
    QString error;
    bool success = !c.success;
    service->GetBomComponentOfBill(login, code(c.item), {}, id(c.bom), QDate(2026, 12, 1), conn_, rs, error, success);
    EXPECT_EQ(success, c.success) << c.item << "/" << c.bom << ": " << error.toStdString();
    EXPECT_EQ(error.isEmpty(), c.success) << c.item << "/" << c.bom;
    std::vector<int> parts;
    for (; rs.State() == db::adStateOpen && !rs.Eof(); rs.MoveNext())
      parts.push_back(rs.Fields(QStringLiteral("CompId")).Value().toInt());
    EXPECT_EQ(parts, c.parts) << c.item << "/" << c.bom;
  }
}

}  // namespace

// A service keeps what it read of the account's bills for as long as it
// lives (a run asks it once per parent row): a second answer for the same
// item, bill and date reads no bill again, yet its quantities and demands
// are the second request's. Another date reads its own bill, and a new
// service sees the account as it is now.
TEST_F(BomAccount, OneServiceReadsAnItemsBillOnceAndAnswersEachRequestForItself) {
  struct Ask {
    double qty;
    int lineId;
    const char* orderCode;
    QDate date;
  };
  const auto answer = [&](hostapi::clsBom& service, const Ask& a) {
    std::shared_ptr<hostapi::VelaLogin> login;
    QString inv = code("T"), f[10], error, demandId = QString::number(a.lineId),
            demandCode = QString::fromLatin1(a.orderCode), demandClass = QStringLiteral("DC-1"), memo, r34;
    bool r13 = false, r20 = true, success = false;
    double qty = a.qty, r22 = 0;
    int r17 = 0, r19 = 0, r21 = 0, r23 = 0, r24 = 0, kind = 1, lineId = a.lineId, demandType = 1, r33 = 0;
    QDate date = a.date;
    db::Recordset rs;
    service.GetBomComponent(login, inv, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], r13, rs, error, qty,
                            r17, date, r19, r20, r21, r22, r23, r24, conn_, kind, lineId, demandType, demandId,
                            demandCode, demandClass, memo, r33, r34, success);
    EXPECT_TRUE(success) << error.toStdString();
    // CompId, Cqty, SoDId, SoCode per component.
    std::vector<std::tuple<int, double, QString, QString>> out;
    for (; !rs.Eof(); rs.MoveNext())
      out.emplace_back(rs.Fields(QStringLiteral("CompId")).Value().toInt(),
                       rs.Fields(QStringLiteral("Cqty")).Value().toDouble(),
                       rs.Fields(QStringLiteral("SoDId")).Value().toString(),
                       rs.Fields(QStringLiteral("SoCode")).Value().toString());
    return out;
  };
  using Rows = std::vector<std::tuple<int, double, QString, QString>>;
  const QDate now(2026, 12, 1), spring(2026, 3, 1);
  const QString so9 = QStringLiteral("SO-9"), so10 = QStringLiteral("SO-10");

  auto service = com::create<hostapi::clsBom>(QString::fromUtf16(hostapi::kBomServiceClassName));
  ASSERT_TRUE(service);
  EXPECT_EQ(answer(*service, {4, 4711, "SO-9", now}),
            (Rows{{id(2), 8.8, QStringLiteral("4711"), so9}, {id(4), 3, so9, so9}}));
  // The bill in force loses its line to B, and the old version its line to D.
  exec(QStringLiteral("delete from bom_opcomponent where OpComponentId in (?, ?)"), {id(52), id(50)});
  const struct {
    Ask ask;
    Rows rows;
  } later[] = {
      // The bill as first read, for this request's quantity and line.
      {{3, 4712, "SO-10", now}, {{id(2), 6.6, QStringLiteral("4712"), so10}, {id(4), 3, so10, so10}}},
      {{0.5, 4711, "SO-9", now}, {{id(2), 1.1, QStringLiteral("4711"), so9}, {id(4), 3, so9, so9}}},
      // Another date: the old version, read now.
      {{2, 4711, "SO-9", spring}, {}},
  };
  for (const auto& c : later) EXPECT_EQ(answer(*service, c.ask), c.rows) << c.ask.qty;

  auto fresh = com::create<hostapi::clsBom>(QString::fromUtf16(hostapi::kBomServiceClassName));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(answer(*fresh, {4, 4711, "SO-9", now}), (Rows{{id(2), 8.8, QStringLiteral("4711"), so9}}));
}

namespace {

// What a run reads as rows is what the recordset holds, value for value:
// sales and export demands, free items, an item without a part or a bill,
// and a bill that contains itself (a failure, no rows).
TEST_F(BomAccount, TheServiceGivesTheRowsOfItsRecordset) {
  auto service = com::create<hostapi::clsBom>(QString::fromUtf16(hostapi::kBomServiceClassName));
  ASSERT_TRUE(service);
  std::shared_ptr<hostapi::VelaLogin> login;
  const struct {
    const char* item;
    const char* free1;
    double qty;
    int kind, demandType;
    bool succeeds;
    int rows;
  } cases[] = {
      {"T", "", 4, 1, 1, true, 2},      {"A", "red", 3, 1, 1, true, 1}, {"A", "green", 1, 1, 1, true, 0},
      {"C", "", 1, 1, 1, true, 0},      {"T", "", 2, 3, 3, true, 2},    {"T", "", 2, 3, 4, true, 2},
      {"A", "red", 0.5, 3, 6, true, 1}, {"B", "", 1, 1, 1, false, 0},  // last: makes the loop
  };
  for (const auto& c : cases) {
    if (!c.succeeds) {
      // D's bill holds T: T -> B -> D -> T.
      bom(15, 6, QDate(2026, 1, 1));
      line(15, 56, 1, 1, 1, 0, 1);
    }
    SCOPED_TRACE(QStringLiteral("%1/%2 kind %3 demand %4")
                     .arg(code(c.item), QString::fromLatin1(c.free1))
                     .arg(c.kind)
                     .arg(c.demandType)
                     .toStdString());
    QString inv = code(c.item), f[10], error, memo, r34, demandId = QStringLiteral("4711"),
            demandCode = QStringLiteral("EX-9"), demandClass = QStringLiteral("DC-1");
    f[0] = QString::fromLatin1(c.free1);
    bool r13 = false, r20 = true, success = false;
    double qty = c.qty, r22 = 0;
    int r17 = 0, r19 = 0, r21 = 0, r23 = 0, r24 = 0, kind = c.kind, lineId = 4711, demandType = c.demandType, r33 = 0;
    QDate date(2026, 12, 1);
    db::Recordset rs;
    service->GetBomComponent(login, inv, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], r13, rs, error,
                             qty, r17, date, r19, r20, r21, r22, r23, r24, conn_, kind, lineId, demandType, demandId,
                             demandCode, demandClass, memo, r33, r34, success);
    ASSERT_EQ(success, c.succeeds) << error.toStdString();

    QStringList free;
    for (const QString& x : f) free << x;
    std::vector<hostapi::BomComponent> rows{hostapi::BomComponent{}};
    QString rowsError;
    EXPECT_EQ(service->BomComponents(inv, free, c.qty, date, conn_, c.kind, lineId, c.demandType, demandId, demandCode,
                                     demandClass, rows, rowsError),
              c.succeeds)
        << rowsError.toStdString();
    EXPECT_EQ(rowsError, error);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.rows));
    ASSERT_EQ(rs.RecordCount(), c.rows);
    for (const hostapi::BomComponent& r : rows) {
      auto textOf = [&rs](const QString& name) { return rs.Fields(name).Value().toString(); };
      EXPECT_EQ(r.invCode, textOf(QStringLiteral("invcode")));
      for (int k = 0; k < 10; ++k) EXPECT_EQ(r.free[k], textOf(QStringLiteral("free%1").arg(k + 1)));
      EXPECT_EQ(r.compId, rs.Fields(QStringLiteral("CompId")).Value().toInt());
      EXPECT_EQ(r.soType, rs.Fields(QStringLiteral("SoType")).Value().toInt());
      EXPECT_EQ(r.policy, textOf(QStringLiteral("Policy")));
      EXPECT_EQ(r.soDId, textOf(QStringLiteral("SoDId")));
      EXPECT_EQ(r.soCode, textOf(QStringLiteral("SoCode")));
      EXPECT_EQ(r.cqty, rs.Fields(QStringLiteral("Cqty")).Value().toDouble());
      EXPECT_EQ(r.fvqty, rs.Fields(QStringLiteral("fvqty")).Value().toInt());
      EXPECT_EQ(r.useqty, rs.Fields(QStringLiteral("useqty")).Value().toDouble());
      rs.MoveNext();
    }
  }
}

}  // namespace
