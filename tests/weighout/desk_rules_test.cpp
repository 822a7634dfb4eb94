// The desk's window-free rules: toolbar states, the controls' places, the
// parcel count, the audit option, the list query and its condition, the
// waybill print's map and the shop cells.

#include "weighout/frm_ckcz_list_rules.h"

#include <gtest/gtest.h>

namespace weighout {
namespace {

TEST(DeskRules, ToolbarByFormState) {
  const struct {
    int state;
    const char* on;  // the keys switched on, in toolbar order
  } cases[] = {{1, "Location AutoWrap Filter"},
               {2, "Print OutPut Clear Location AutoWrap Filter"},
               {3, "Print OutPut Clear Location AutoWrap Column Filter"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    const auto switches = toolbarSwitches(c.state);
    ASSERT_TRUE(switches);
    QStringList on;
    for (const ToolbarSwitch& s : *switches)
      if (s.on) on << QString::fromLatin1(s.key);
    EXPECT_EQ(on.join(QLatin1Char(' ')), QString::fromLatin1(c.on));
  }
  EXPECT_FALSE(toolbarSwitches(0));
  EXPECT_FALSE(toolbarSwitches(4));
}

TEST(DeskRules, TypedWeightIsAPlainNumber) {
  const struct {
    const char* typed;
    std::optional<double> weight;
  } cases[] = {{"1.5", 1.5},           {" 2 ", 2.0},           {"0", 0.0},
               {"-1", -1.0},           {"1,5", std::nullopt},  {"1,500", std::nullopt},
               {"1，5", std::nullopt}, {"'1'", std::nullopt},  {"a", std::nullopt},
               {"", std::nullopt},     {"1e999", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(typedWeightOf(QString::fromUtf8(c.typed)), c.weight) << c.typed;
}

TEST(DeskRules, ArrangeControlsAsNumbers) {
  const DeskLayout l = ArrangeControls(1000, 700, 40, 200, 30, 60);
  EXPECT_EQ(l.captionBar, QRect(0, 0, 1000, 40));
  EXPECT_EQ(l.title, QRect(400, 100, 200, 30));
  EXPECT_EQ(l.band, QRect(0, 45, 1000, 60));
  // The list starts below the band and leaves the band's top as a margin below.
  EXPECT_EQ(l.list, QRect(0, 110, 1000, 700 - 110 - 45 - 5));
  EXPECT_EQ(ArrangeControls(100, 50, 40, 20, 10, 60).list.height(), 0);
}

TEST(DeskRules, ParcelCount) {
  const struct {
    const char* text;
    int count;  // 0: refused
  } cases[] = {{"1", 1}, {"3", 3},  {" 2 ", 2}, {"2.5", 2}, {"3.5", 4}, {"32767", 32767}, {"32768", 0},
               {"0", 0}, {"-2", 0}, {"", 0},    {"abc", 0}, {"2x", 0},  {"'", 0},         {"1,5", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parcelCountOf(QString::fromLatin1(c.text)).value_or(0), c.count);
  }
}

TEST(DeskRules, AutoAuditOption) {
  const struct {
    const char* value;
    bool on;
  } cases[] = {{"true", true}, {"TRUE", true},   {"  true ", true}, {"1", true},
               {"", false},    {"false", false}, {"yes", false},    {"2", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(autoOutOption(QString::fromLatin1(c.value)), c.on);
  }
}

TEST(DeskRules, OnlyBareTradeAndWaybillNamesAreQualified) {
  const struct {
    const char* where;
    const char* qualified;
  } cases[] = {
      {"", "1=1"},
      {"   ", "1=1"},
      {"tid = N'T1' and cExpressCode like N'SF%'", "w.tid = N'T1' and w.cExpressCode like N'SF%'"},
      {"ctid = '1' and tidy = 2 and a.tid = 3", "ctid = '1' and tidy = 2 and a.tid = 3"},
      {"cDLCode = 'tid' and TID='x'", "cDLCode = 'tid' and w.TID='x'"},
      {"[tid] = 'it''s tid'", "w.[tid] = 'it''s tid'"},
      {"cExpressCode=N'cExpressCode' or cexpresscode is null",
       "w.cExpressCode=N'cExpressCode' or w.cexpresscode is null"},
      {"dWeighttime >= '2024-01-01'", "dWeighttime >= '2024-01-01'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(qualifyWeighingWhere(QString::fromUtf8(c.where)), QString::fromUtf8(c.qualified));
  }
}

TEST(DeskRules, SubParcelMapOfTheWaybillPrint) {
  using Map = QList<QPair<QString, QString>>;
  EXPECT_EQ(subParcelMap(QStringLiteral("T9"), QStringLiteral("TC9"), 3, 1),
            (Map{{QStringLiteral("T9_1"), QStringLiteral("TC9")}, {QStringLiteral("T9_2"), QStringLiteral("TC9")}}));
  EXPECT_TRUE(subParcelMap(QStringLiteral("T9"), QStringLiteral("TC9"), 1, 1).isEmpty());
  EXPECT_TRUE(subParcelMap(QStringLiteral("T9"), QStringLiteral("TC9"), 3, 0).isEmpty());
  EXPECT_TRUE(subParcelMap(QStringLiteral("T9"), QStringLiteral("TC9"), 3, 2).isEmpty());
}

TEST(DeskRules, ShopCells) {
  EXPECT_FALSE(IsShopCell(0, 5, QStringLiteral("cShopCol1")));
  EXPECT_TRUE(IsShopCell(1, 5, QStringLiteral("cShopCol1")));
  EXPECT_FALSE(IsShopCell(5, 5, QStringLiteral("cShopCol1")));
  EXPECT_FALSE(IsShopCell(2, 5, QStringLiteral("cShopCoX")));
  EXPECT_FALSE(IsShopCell(2, 5, QStringLiteral("cshopcol1")));
}

}  // namespace
}  // namespace weighout
