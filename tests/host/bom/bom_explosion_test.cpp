// The explosion over plain rows: quantities (scrap, fixed and variable lines,
// several levels), the version valid at a date, the demand of each
// demand-merge type, and bills of materials that contain themselves.

#include "host/db/bom/bom_explosion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

using host::bom::BomLine;
using host::bom::BomNode;
using host::bom::BomSource;
using host::bom::BomVersion;
using host::bom::ComponentDemand;
using host::bom::ExplosionRequest;

// Rows in memory; counts the reads so that a test can see one read per level.
class RowSource : public BomSource {
 public:
  std::vector<BomVersion> versions;
  std::vector<BomLine> lines;
  int reads = 0;

  std::vector<BomVersion> versionsOf(const std::vector<int>& parts) override {
    ++reads;
    std::vector<BomVersion> out;
    for (const BomVersion& v : versions)
      if (std::find(parts.begin(), parts.end(), v.parentPartId) != parts.end()) out.push_back(v);
    return out;
  }
  std::vector<BomLine> linesOf(const std::vector<int>& boms) override {
    ++reads;
    std::vector<BomLine> out;
    for (const BomLine& l : lines)
      if (std::find(boms.begin(), boms.end(), l.bomId) != boms.end()) out.push_back(l);
    return out;
  }

  void bom(int bomId, int parent, QDate from = QDate(), QDate to = QDate()) {
    versions.push_back({bomId, parent, from, to});
  }
  void line(int bomId, int id, int part, double n, double d, double scrap = 0, int fv = 1, int merge = 2,
            const char* policy = "LP") {
    BomLine l;
    l.bomId = bomId;
    l.opComponentId = id;
    l.componentPartId = part;
    l.invCode = QStringLiteral("P%1").arg(part);
    for (int i = 0; i < 10; ++i) l.free << QString();
    l.baseQtyN = n;
    l.baseQtyD = d;
    l.compScrap = scrap;
    l.fvFlag = fv;
    l.demandMergeType = merge;
    l.policy = QString::fromLatin1(policy);
    lines.push_back(l);
  }
};

ExplosionRequest request(int root, double qty, int places = 2, QDate date = QDate(2026, 12, 1)) {
  ExplosionRequest r;
  r.rootPartId = root;
  r.rootInvCode = QStringLiteral("P%1").arg(root);
  r.qty = qty;
  r.date = date;
  r.places = places;
  r.order.orderLineId = 4711;
  r.order.orderCode = QStringLiteral("SO-9");
  r.order.demandClassCode = QStringLiteral("DC-1");
  return r;
}

TEST(BomExplosion, QuantitiesFollowScrapFixedAndVariableLinesAndRounding) {
  const struct {
    double n, d, scrap;
    int fv;
    double parentQty;
    int places;
    double useQty, cqty;
  } cases[] = {
      {2, 1, 0, 1, 10, 2, 2, 20},        // variable: times the parent quantity
      {2, 1, 0, 0, 10, 2, 2, 2},         // fixed: once, whatever the parent quantity
      {1, 4, 10, 1, 3, 2, 0.28, 0.83},   // 0.275 per unit; 0.825 for 3 (half away from zero)
      {1, 3, 0, 1, 1, 3, 0.333, 0.333},  // a third, to three places
      {1, 3, 0, 1, 3, 2, 0.33, 1},       // the whole is rounded, not the rounded unit times 3
      {5, 2, 50, 0, 1000, 0, 4, 4},      // fixed with scrap, no places
      {1, 8, 0, 1, 1, 2, 0.13, 0.13},    // 0.125 -> 0.13
  };
  for (const auto& c : cases) {
    RowSource s;
    s.bom(1, 100);
    s.line(1, 1, 200, c.n, c.d, c.scrap, c.fv);
    const std::vector<BomNode> nodes = explode(request(100, c.parentQty, c.places), s);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_DOUBLE_EQ(nodes[0].quantity.useQty, c.useQty) << c.n << "/" << c.d << " scrap " << c.scrap;
    EXPECT_DOUBLE_EQ(nodes[0].quantity.cqty, c.cqty) << c.n << "/" << c.d << " scrap " << c.scrap << " fv " << c.fv;
  }
}

TEST(BomExplosion, LevelsNumberTheNodesAndCarryTheParentQuantityDown) {
  // 100 -> 200 (x2, variable), 300 (x5, fixed); 200 -> 400 (x3, variable); 300 -> 400 (x1, variable)
  RowSource s;
  s.bom(1, 100);
  s.line(1, 12, 300, 5, 1, 0, 0);
  s.line(1, 11, 200, 2, 1);
  s.bom(2, 200);
  s.line(2, 21, 400, 3, 1);
  s.bom(3, 300);
  s.line(3, 31, 400, 1, 1);
  const std::vector<BomNode> nodes = explode(request(100, 4), s);
  ASSERT_EQ(nodes.size(), 4u);
  const struct {
    int autoId, parent, level, part;
    double cqty;
  } want[] = {{1, 0, 1, 200, 8}, {2, 0, 1, 300, 5}, {3, 1, 2, 400, 24}, {4, 2, 2, 400, 5}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(nodes[i].autoId, want[i].autoId) << i;
    EXPECT_EQ(nodes[i].parentAutoId, want[i].parent) << i;
    EXPECT_EQ(nodes[i].level, want[i].level) << i;
    EXPECT_EQ(nodes[i].line.componentPartId, want[i].part) << i;
    EXPECT_DOUBLE_EQ(nodes[i].quantity.cqty, want[i].cqty) << i;
  }
  // Two reads a level for levels 1 and 2, and the versions of level 3's part (400 has none).
  EXPECT_EQ(s.reads, 5);
}

TEST(BomExplosion, TheVersionAndLinesValidAtTheDateAndTheLatestVersionOfThose) {
  RowSource s;
  s.bom(1, 100, QDate(2026, 1, 1), QDate(2026, 7, 1));
  s.line(1, 1, 201, 1, 1);
  s.bom(2, 100, QDate(2026, 7, 1));
  s.line(2, 2, 202, 1, 1);
  s.bom(3, 100, QDate(2026, 3, 1));  // open-ended, but older than version 2
  s.line(3, 3, 203, 1, 1);
  s.bom(4, 100, QDate(2027, 1, 1));
  s.line(4, 4, 204, 1, 1);
  const struct {
    QDate date;
    int part;  // 0: no valid version
  } cases[] = {{QDate(2025, 12, 31), 0},  {QDate(2026, 1, 1), 201}, {QDate(2026, 3, 1), 203},
               {QDate(2026, 6, 30), 203}, {QDate(2026, 7, 1), 202}, {QDate(2026, 12, 31), 202},
               {QDate(2027, 1, 1), 204}};
  for (const auto& c : cases) {
    const std::vector<BomNode> nodes = explode(request(100, 1, 2, c.date), s);
    if (c.part == 0) {
      EXPECT_TRUE(nodes.empty()) << c.date.toString(Qt::ISODate).toStdString();
    } else {
      ASSERT_EQ(nodes.size(), 1u) << c.date.toString(Qt::ISODate).toStdString();
      EXPECT_EQ(nodes[0].line.componentPartId, c.part) << c.date.toString(Qt::ISODate).toStdString();
    }
  }
  // A line valid for part of a version's time: only then.
  s.line(2, 6, 206, 1, 1);
  s.lines.back().effective = QDate(2026, 10, 1);
  s.lines.back().end = QDate(2026, 11, 1);
  EXPECT_EQ(explode(request(100, 1, 2, QDate(2026, 9, 30)), s).size(), 1u);
  EXPECT_EQ(explode(request(100, 1, 2, QDate(2026, 10, 1)), s).size(), 2u);
  EXPECT_EQ(explode(request(100, 1, 2, QDate(2026, 11, 1)), s).size(), 1u);
  // No date: refused.
  EXPECT_THROW(explode(request(100, 1, 2, QDate()), s), std::runtime_error);
  // Two versions effective the same day: the higher id.
  s.bom(5, 100, QDate(2027, 1, 1));
  s.line(5, 5, 205, 1, 1);
  EXPECT_EQ(explode(request(100, 1, 2, QDate(2027, 2, 1)), s).at(0).line.componentPartId, 205);
}

TEST(BomExplosion, TheDemandOfEachDemandMergeType) {
  const struct {
    int merge;
    ComponentDemand demand;
  } cases[] = {{1, {5, QStringLiteral("SO-9"), QStringLiteral("SO-9")}},
               {2, {1, QStringLiteral("4711"), QStringLiteral("SO-9")}},
               {3, {4, QStringLiteral("DC-1"), QStringLiteral("DC-1")}},
               {0, {0, QString(), QString()}},
               {4, {0, QString(), QString()}}};
  for (const auto& c : cases) {
    RowSource s;
    s.bom(1, 100);
    s.line(1, 1, 200, 1, 1, 0, 1, c.merge, "PE");
    const std::vector<BomNode> nodes = explode(request(100, 1), s);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].demand, c.demand) << "merge type " << c.merge;
    EXPECT_EQ(nodes[0].line.policy, QStringLiteral("PE"));
  }
}

// An export-order line's components are charged to the demand the line
// stands for (the caller passes it: the line 3, the order 6, a demand class
// 4), each under that demand's own type, so that type and id name one
// stock bucket; per demand class by the line's class code, and not at all
// without one.
TEST(BomExplosion, AnExportLinesComponentsAreChargedToTheDemandItStandsFor) {
  const QString line = QStringLiteral("4711"), order = QStringLiteral("EX-9"), dc = QStringLiteral("DC-1");
  const struct {
    int merge;
    int demandType;
    QString demandId;
    QString demandCode;
    QString demandClass;
    ComponentDemand demand;
  } cases[] = {
      // per order
      {1, 3, line, order, dc, {6, order, order}},
      {1, 6, order, order, dc, {6, order, order}},
      {1, 4, dc, dc, dc, {4, dc, dc}},
      // per order line
      {2, 3, line, order, dc, {3, line, order}},
      {2, 6, order, order, dc, {6, order, order}},
      {2, 4, dc, dc, dc, {4, dc, dc}},
      // per demand class: the line's class, whatever demand it stands for
      {3, 3, line, order, dc, {4, dc, dc}},
      {3, 6, order, order, dc, {4, dc, dc}},
      {3, 4, QStringLiteral("DC-2"), QStringLiteral("DC-2"), dc, {4, dc, dc}},
      {3, 3, line, order, QString(), {0, QString(), QString()}},
      {3, 3, line, order, QStringLiteral("  "), {0, QString(), QString()}},
      // not reserved
      {0, 3, line, order, dc, {0, QString(), QString()}},
      {4, 6, order, order, dc, {0, QString(), QString()}},
  };
  for (const auto& c : cases) {
    host::bom::OrderDemand demand;
    demand.orderKind = host::bom::kExportOrders;
    demand.orderLineId = 4711;
    demand.demandType = c.demandType;
    demand.demandId = c.demandId;
    demand.orderCode = c.demandCode;
    demand.demandClassCode = c.demandClass;
    EXPECT_EQ(host::bom::componentDemand(c.merge, demand), c.demand)
        << "merge type " << c.merge << ", demand type " << c.demandType << ", class '" << c.demandClass.toStdString()
        << "'";
  }
}

TEST(BomExplosion, ABillThatContainsItselfIsRefusedWithItsPath) {
  const struct {
    std::vector<std::array<int, 2>> edges;  // parent part -> component part, one BOM per parent
    const char* path;
  } cases[] = {
      {{{100, 100}}, "P100 > P100"},
      {{{100, 200}, {200, 100}}, "P100 > P200 > P100"},
      {{{100, 200}, {200, 300}, {300, 200}}, "P100 > P200 > P300 > P200"},
  };
  for (const auto& c : cases) {
    RowSource s;
    int id = 0;
    for (const auto& e : c.edges) {
      ++id;
      s.bom(e[0], e[0]);
      s.line(e[0], id, e[1], 1, 1);
    }
    try {
      explode(request(100, 1), s);
      ADD_FAILURE() << c.path << ": no error";
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(QString::fromStdString(e.what()).contains(QString::fromLatin1(c.path))) << e.what();
    }
  }
}

TEST(BomExplosion, ALineWithoutBaseQuantityIsRefused) {
  RowSource s;
  s.bom(1, 100);
  s.line(1, 7, 200, 1, 0);
  EXPECT_THROW(explode(request(100, 1), s), std::runtime_error);
}

}  // namespace
