// The level report's tree over the fixture's three-level BOM: each row
// under its ancestors, a component met twice counted once per parent, the
// semi-finished rows with their own BOM, and the tracking match by the
// components' tracking style.

#include "kit_fixture.h"

#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/session.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <QHash>
#include <QStringList>

namespace kittest {
namespace {

class LevelTree : public KitFixture {
 protected:
  // Each row as "path of item codes|demand|bomid", sorted.
  QStringList tree() {
    db::Recordset rs = db::openText(
        conn_, QStringLiteral("select ID, cInvCode, iCptDemandQty, bomid, PartId1, PartId2, PartId3, PartId4, PartId5, "
                              "PartId6, PartId7, PartId8, PartId9, PartId10 from %1 order by ID")
                   .arg(kitwatch::ReportComponentTable(session())));
    QHash<QString, QString> codeOf;
    QList<QStringList> paths;
    QStringList rest;
    for (; !rs.Eof(); rs.MoveNext()) {
      codeOf.insert(QString::number(rs.Fields(0).Value().toInt()), values::text(rs.Fields(1).Value()));
      QStringList path;
      for (int d = 0; d < 10; ++d) {
        const QString id = values::text(rs.Fields(4 + d).Value());
        if (!id.isEmpty()) path << id;
      }
      paths << path;
      rest << QStringLiteral("%1|%2").arg(rs.Fields(2).Value().toDouble()).arg(values::text(rs.Fields(3).Value()));
    }
    QStringList out;
    for (int i = 0; i < paths.size(); ++i) {
      QStringList codes;
      for (const QString& id : paths[i]) codes << codeOf.value(id, QStringLiteral("?"));
      out << codes.join(QLatin1Char('/')) + QLatin1Char('|') + rest[i];
    }
    out.sort();
    return out;
  }

  // Component A's rows as "product's order line|A's order line|demand",
  // with P1 ordered on two lines (10 and 20) and A tracked by `style`.
  QString componentsOfTwoOrderLines(int style) {
    exec(QStringLiteral("update Inventory_sub set iRequireTrackStyle = ? where cInvSubCode = 'KW34A'"), {style});
    addDemand(1, kP1, QStringLiteral("KW34P1"), 10, 1, 1, QStringLiteral("1"));
    addDemand(2, kP1, QStringLiteral("KW34P1"), 20, 2, 1, QStringLiteral("2"));
    QString error;
    if (!kitwatch::clsViZiru(session()).insertDB(error, 1) ||
        !kitwatch::clsViZiru(session()).GetPartColReportsatLevel(error, 1))
      return QStringLiteral("failed: ") + error;
    return rows(QStringLiteral("select p.cSoCode, c.cSoCode, c.iCptDemandQty from %1 c inner join %1 p on p.ID = "
                               "cast(c.PartId1 as int) where c.CompoPartId = %2 and c.PartId2 is not null order by "
                               "p.cSoCode, c.cSoCode")
                    .arg(kitwatch::ReportComponentTable(session()))
                    .arg(kA));
  }
};

TEST_F(LevelTree, LowestLevelTree) {
  addDemand(1, kP1, QStringLiteral("KW34P1"), 10, 1, 1, QStringLiteral("1"));
  QString error;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, -1));
  ASSERT_TRUE(kitwatch::clsViZiru(session()).GetPartColReportsatLevel(error, -1));
  EXPECT_EQ(tree().join(QLatin1Char('\n')), QStringLiteral("KW34P1/KW34'Q|5|\n"
                                                           "KW34P1/KW34A|31|\n"
                                                           "KW34P1/KW34S1/KW34B|30|\n"
                                                           "KW34P1/KW34S1/KW34S2/KW34C|20|\n"
                                                           "KW34P1/KW34S1/KW34S2|10|93403\n"
                                                           "KW34P1/KW34S1|10|93402\n"
                                                           "KW34P1|10|93401"));
  EXPECT_TRUE(session().sPartIdList.isEmpty());
}

TEST_F(LevelTree, ChosenLevelTwoEndsWithItsComponents) {
  addDemand(1, kP1, QStringLiteral("KW34P1"), 10, 1, 1, QStringLiteral("1"));
  QString error;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, 2));
  ASSERT_TRUE(kitwatch::clsViZiru(session()).GetPartColReportsatLevel(error, 2));
  EXPECT_EQ(tree().join(QLatin1Char('\n')), QStringLiteral("KW34P1/KW34'Q|5|\n"
                                                           "KW34P1/KW34A|31|\n"
                                                           "KW34P1/KW34S1/KW34B|30|\n"
                                                           "KW34P1/KW34S1/KW34S2|10|\n"
                                                           "KW34P1/KW34S1|10|93402\n"
                                                           "KW34P1|10|93401"));
}

TEST_F(LevelTree, BeyondTenDepthsEndsWithItsMessage) {
  QStringList shown;
  session().messageSink = [&shown](const QString& text) { shown << text; };
  addDemand(1, kP1, QStringLiteral("KW34P1"), 10, 1, 1, QStringLiteral("1"));
  QString error;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).GetPartColReportsatLevel(error, 10));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.front().contains(QStringLiteral("GetPartColToLevel"))) << shown.front().toStdString();
  EXPECT_TRUE(shown.front().startsWith(QStringLiteral("Vela.Rb.Zr_Kitwatch.LevelReportTooDeep")))
      << shown.front().toStdString();
  EXPECT_TRUE(session().sInvCodeList.isEmpty());
}

// Two order lines of P1 whose component A follows no demand: each order's
// A, keyed by no order of its own, hangs under the product of the order line
// it comes from only, with that line's quantity.
TEST_F(LevelTree, AnUntrackedComponentHangsUnderItsOwnOrderOnly) {
  EXPECT_EQ(componentsOfTwoOrderLines(0), QStringLiteral("SO1|SO1|31\nSO2|SO2|62"));
}

// The same for a component tracked to the demand class both lines share:
// its demand keys are the same for both, its order line is not.
TEST_F(LevelTree, AComponentOfASharedDemandClassHangsUnderItsOwnOrderOnly) {
  EXPECT_EQ(componentsOfTwoOrderLines(3), QStringLiteral("SO1|SO1|31\nSO2|SO2|62"));
}

// C also stands straight in P1's BOM (1 per P1) besides under S2 (2 per S2,
// fixed): one order line of 10 P1 needs 10 C under P1 and 20 under S2, and
// each of the two lines hangs under its own parent with its own quantity,
// at the lowest level as at a chosen level that reaches C.
class SharedComponent : public LevelTree, public ::testing::WithParamInterface<int> {};

TEST_P(SharedComponent, HangsUnderEachParentWithThatParentsQuantity) {
  exec(QStringLiteral("insert into bom_opcomponent (OpComponentId, BomId, ComponentId, BaseQtyN, BaseQtyD, CompScrap, "
                      "FVFlag) values (9340105, ?, ?, 1, 1, 0, 1)"),
       {kBomP1, kC});
  addDemand(1, kP1, QStringLiteral("KW34P1"), 10, 1, 1, QStringLiteral("1"));
  QString error;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, GetParam())) << error.toStdString();
  ASSERT_TRUE(kitwatch::clsViZiru(session()).GetPartColReportsatLevel(error, GetParam())) << error.toStdString();
  EXPECT_EQ(tree().filter(QStringLiteral("KW34C|")).join(QLatin1Char('\n')),
            QStringLiteral("KW34P1/KW34C|10|\nKW34P1/KW34S1/KW34S2/KW34C|20|"));
}

INSTANTIATE_TEST_SUITE_P(Kitting, SharedComponent, ::testing::Values(-1, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param < 0 ? std::string("LowestLevel") : std::string("LevelThree");
                         });

// A semi-finished part one order line needs under two parents: S2 also
// stands straight in P1's BOM (1 per P1) besides under S1, or in the BOM of
// a second semi-finished part S3 of P1 (1 per S3, 1 S3 per P1), at the
// same depth as under S1. Of 10 P1, each parent has 10 S2 exploded from it
// and each S2 hangs under that parent only, with its own 20 C beneath it,
// at the lowest level as at a level that reaches C.
struct SharedSemiCase {
  const char* name;
  int level;
  bool underS3;
  const char* tree;
};

const char kS2UnderP1[] =
    "KW34P1/KW34'Q|5|\nKW34P1/KW34A|31|\nKW34P1/KW34S1/KW34B|30|\nKW34P1/KW34S1/KW34S2/KW34C|20|\n"
    "KW34P1/KW34S1/KW34S2|10|93403\nKW34P1/KW34S1|10|93402\nKW34P1/KW34S2/KW34C|20|\nKW34P1/KW34S2|10|93403\n"
    "KW34P1|10|93401";
const char kS2UnderS3[] =
    "KW34P1/KW34'Q|5|\nKW34P1/KW34A|31|\nKW34P1/KW34S1/KW34B|30|\nKW34P1/KW34S1/KW34S2/KW34C|20|\n"
    "KW34P1/KW34S1/KW34S2|10|93403\nKW34P1/KW34S1|10|93402\nKW34P1/KW34S3/KW34S2/KW34C|20|\n"
    "KW34P1/KW34S3/KW34S2|10|93403\nKW34P1/KW34S3|10|93407\nKW34P1|10|93401";

const SharedSemiCase kSharedSemiCases[] = {{"UnderTheProductLowest", -1, false, kS2UnderP1},
                                           {"UnderTheProductLevelThree", 3, false, kS2UnderP1},
                                           {"UnderTwoOfOneDepthLowest", -1, true, kS2UnderS3},
                                           {"UnderTwoOfOneDepthLevelThree", 3, true, kS2UnderS3}};

void PrintTo(const SharedSemiCase& c, std::ostream* os) { *os << c.name; }

class SharedSemiFinished : public LevelTree, public ::testing::WithParamInterface<SharedSemiCase> {};

TEST_P(SharedSemiFinished, HangsUnderEachParentWithItsOwnComponents) {
  const SharedSemiCase& c = GetParam();
  if (c.underS3) {
    for (const char* sql :
         {"insert into Inventory (cInvCode, cInvName, cSRPolicy, bPurchase) values ('KW34S3', N'S3', null, 0)",
          "insert into Inventory_sub (cInvSubCode, iRequireTrackStyle) values ('KW34S3', 2)",
          "insert into bas_part (PartId, InvCode) values (934019, 'KW34S3')",
          "insert into bom_bom (BomId, bomtype, status, version, VersionEffDate, VersionEndDate) values "
          "(93407, 1, 3, '1', '2000-01-01', '2099-12-31')",
          "insert into bom_parent (BomId, ParentId, ParentScrap) values (93407, 934019, 0)",
          "insert into bom_opcomponent (OpComponentId, BomId, ComponentId, BaseQtyN, BaseQtyD, CompScrap, FVFlag) "
          "values "
          "(9340701, 93407, 934014, 1, 1, 0, 1), (9340106, 93401, 934019, 1, 1, 0, 1)"})
      exec(QString::fromUtf8(sql));
  } else {
    exec(
        QStringLiteral("insert into bom_opcomponent (OpComponentId, BomId, ComponentId, BaseQtyN, BaseQtyD, CompScrap, "
                       "FVFlag) values (9340106, ?, ?, 1, 1, 0, 1)"),
        {kBomP1, kS2});
  }
  addDemand(1, kP1, QStringLiteral("KW34P1"), 10, 1, 1, QStringLiteral("1"));
  QString error;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, c.level)) << error.toStdString();
  ASSERT_TRUE(kitwatch::clsViZiru(session()).GetPartColReportsatLevel(error, c.level)) << error.toStdString();
  EXPECT_EQ(tree().join(QLatin1Char('\n')), QString::fromUtf8(c.tree));
}

INSTANTIATE_TEST_SUITE_P(Kitting, SharedSemiFinished, ::testing::ValuesIn(kSharedSemiCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TrackCase {
  int style;
  const char* demand;  // sotype|sodid of component A's rows
};

class TrackingMatch : public LevelTree, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(TrackingMatch, ComponentsCarryTheDemandTheirStyleTracksAndHangUnderTheirProduct) {
  exec(QStringLiteral("update Inventory_sub set iRequireTrackStyle = ? where cInvSubCode = 'KW34A'"),
       {GetParam().style});
  addDemand(1, kP1, QStringLiteral("KW34P1"), 10, 1, 1, QStringLiteral("1"));
  QString error;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, 1));
  EXPECT_EQ(rows(QStringLiteral("select distinct isnull(sotype,0), isnull(sodid,'') from %1 where CompoPartId = %2")
                     .arg(session().ComponentTable())
                     .arg(kA)),
            QString::fromLatin1(GetParam().demand));
  ASSERT_TRUE(kitwatch::clsViZiru(session()).GetPartColReportsatLevel(error, 1));
  EXPECT_TRUE(tree().contains(QStringLiteral("KW34P1/KW34A|31|"))) << tree().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kitting, TrackingMatch,
                         ::testing::Values(TrackCase{1, "5|SO1"}, TrackCase{2, "1|1"}, TrackCase{3, "4|DC1"},
                                           TrackCase{0, "0|"}),
                         [](const auto& info) { return "style" + std::to_string(info.param.style); });

}  // namespace
}  // namespace kittest
