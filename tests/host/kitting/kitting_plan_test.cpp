// The kitting rule on figures given directly, and the quoted lists the
// service takes its keys and item codes from.

#include "host/services/kitting/kitting_plan.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using host::kitting::FreeStock;
using host::kitting::KitHead;
using host::kitting::KitLine;
using host::kitting::planKits;

QString counts(const std::vector<host::kitting::KitCount>& kits) {
  QStringList parts;
  for (const auto& k : kits) parts << k.headKey + QLatin1Char('=') + QString::number(k.kits);
  return parts.join(QLatin1Char(' '));
}

TEST(KittingPlan, ServesHeadsInAscendingPriorityAndSubtractsWhatTheyTake) {
  // Two heads of 10 each need 2 of X per kit; 30 of X are free.
  FreeStock stock{{QStringLiteral("X"), 30}};
  const auto kits = planKits({KitHead{"A", 2, 10, 10}, KitHead{"B", 1, 10, 10}},
                             {KitLine{"A", "X", 20, true}, KitLine{"B", "X", 20, true}}, stock);
  EXPECT_EQ(counts(kits), "B=10 A=5");
  EXPECT_DOUBLE_EQ(stock.value("X"), 0);
}

TEST(KittingPlan, TheScarcestItemDecidesAndFixedLinesDoNotCount) {
  FreeStock stock{{"X", 100}, {"Y", 7}, {"Z", 0}};
  // Per kit: 1 X, 2 Y (two lines of Y of 1 each), Z fixed.
  const auto kits = planKits({KitHead{"H", 1, 10, 10}},
                             {KitLine{"H", "X", 10, true}, KitLine{"H", "Y", 10, true}, KitLine{"H", "Y", 10, true},
                              KitLine{"H", "Z", 5, false}},
                             stock);
  EXPECT_EQ(counts(kits), "H=3");
  EXPECT_DOUBLE_EQ(stock.value("X"), 97);
  EXPECT_DOUBLE_EQ(stock.value("Y"), 1);
  EXPECT_DOUBLE_EQ(stock.value("Z"), 0);
}

TEST(KittingPlan, CapsAtTheOpenQuantityAndLeavesOutHeadsWithoutKitLines) {
  FreeStock stock{{"X", 1000}};
  const auto kits =
      planKits({KitHead{"A", 1, 10, 4}, KitHead{"B", 2, 10, 10}, KitHead{"C", 3, 0, 5}, KitHead{"D", 4, 10, -2}},
               {KitLine{"A", "X", 10, true}, KitLine{"B", "X", 10, false}, KitLine{"C", "X", 10, true},
                KitLine{"D", "X", 10, true}, KitLine{"Gone", "X", 10, true}},
               stock);
  // B has only a fixed line, C no order quantity: neither gets a count.
  EXPECT_EQ(counts(kits), "A=4 D=0");
  EXPECT_DOUBLE_EQ(stock.value("X"), 996);
}

TEST(KittingPlan, DecimalFiguresGiveTheWholeKitsTheyHold) {
  FreeStock stock{{"X", 0.3}, {"Y", -5}};
  EXPECT_EQ(counts(planKits({KitHead{"A", 1, 10, 100}}, {KitLine{"A", "X", 1, true}}, stock)), "A=3");
  EXPECT_EQ(counts(planKits({KitHead{"B", 1, 10, 100}}, {KitLine{"B", "Y", 1, true}}, stock)), "B=0");
  EXPECT_EQ(counts(planKits({KitHead{"C", 1, 10, 100}}, {KitLine{"C", "Missing", 1, true}}, stock)), "C=0");
}

}  // namespace
