// The texts a column set gives: select list, order list, document; the
// overlay of a user's copy on the default set.
#include "host/services/colset/column_set.h"
#include "platform/xml/dom.h"

#include <gtest/gtest.h>

namespace {

using host::ColumnItem;
using host::ColumnSet;

ColumnItem column(const char* field, const char* expression = "", bool visible = true, bool sum = false, int width = 80,
                  const char* caption = "") {
  ColumnItem c;
  c.field = QString::fromUtf8(field);
  c.expression = QString::fromUtf8(expression);
  c.visible = visible;
  c.needSum = sum;
  c.width = width;
  c.caption = QString::fromUtf8(caption);
  return c;
}

ColumnSet sample() {
  ColumnSet set;
  set.key = QStringLiteral("K1");
  ColumnItem tick = column("selcol", "''", true, false, 40, "选择");
  ColumnItem code = column("invcode", "InvCode", true, false, 100, "子件编码");
  code.orderPos = 2;
  ColumnItem id = column("allocateid", "", false, false, 80, "子件行ID");
  id.orderPos = 1;
  id.orderDesc = true;
  set.items = {tick, code, column("qty", "Qty", true, true, 85, "应领数量"), id,
               column("qty_cksl", "", true, true, 90, "本次领料数量")};
  return set;
}

TEST(ColumnSetTexts, SelectListItems) {
  struct Case {
    const char* field;
    const char* expression;
    const char* expected;
  } cases[] = {
      {"cinvcode", "", "cinvcode"},                                // no expression: the field
      {"cinvcode", "cinvcode", "cinvcode"},                        // the same text: no alias
      {"invcode", "InvCode", "InvCode as invcode"},                // other spelling: aliased to the field
      {"selcol", "''", "'' as selcol"},                            // a literal
      {"startdate", "  Startdate ", "Startdate as startdate"},     // blanks around the expression
      {"qty2", "isnull(a.Qty,0)*2", "isnull(a.Qty,0)*2 as qty2"},  // any expression
  };
  for (const Case& c : cases) {
    ColumnSet set;
    set.items = {column(c.field, c.expression)};
    EXPECT_EQ(host::selectList(set), QString::fromUtf8(c.expected)) << c.field << " / " << c.expression;
  }
}

TEST(ColumnSetTexts, SelectListTakesEveryColumnInGridOrderHiddenOnesToo) {
  EXPECT_EQ(host::selectList(sample()),
            QStringLiteral("'' as selcol,InvCode as invcode,Qty as qty,allocateid,qty_cksl"));
}

TEST(ColumnSetTexts, OrderListFollowsOrderPositionsNotGridOrder) {
  EXPECT_EQ(host::orderList(sample()), QStringLiteral("allocateid desc,InvCode"));
  ColumnSet unordered;
  unordered.items = {column("a"), column("b")};
  EXPECT_EQ(host::orderList(unordered), QString());
}

TEST(ColumnSetTexts, DocumentCarriesTheNodesTheGridReads) {
  ColumnSet set = sample();
  const QString text = host::columnSetDocument(set);
  // An empty name is written as cName="" so that the list title can be put in by text replacement.
  EXPECT_TRUE(text.contains(QStringLiteral("cName=\"\""))) << text.toStdString();

  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(text)) << doc.parseError().reason.toStdString();
  xml::Node root = doc.selectSingleNode(QStringLiteral("//VelaColSet"));
  ASSERT_FALSE(root.isNull());
  EXPECT_EQ(root.getAttribute("cKey").value_or(QString()), QStringLiteral("K1"));
  EXPECT_EQ(root.getAttribute("cName").value_or(QStringLiteral("missing")), QString());

  xml::NodeList columns = root.selectNodes(QStringLiteral("Data/ColSet"));
  ASSERT_EQ(columns.length(), 5);
  const char* fields[] = {"selcol", "invcode", "qty", "allocateid", "qty_cksl"};
  const char* sums[] = {"False", "False", "True", "False", "True"};
  const char* shown[] = {"True", "True", "True", "False", "True"};
  for (int i = 0; i < 5; ++i) {
    xml::Node c = columns.item(i);
    EXPECT_EQ(c.getAttribute("cFld").value_or(QString()), QLatin1String(fields[i]));
    EXPECT_EQ(c.getAttribute("iColPos").value_or(QString()), QString::number(i));
    EXPECT_EQ(c.getAttribute("bNeedSum").value_or(QString()), QLatin1String(sums[i]));
    EXPECT_EQ(c.getAttribute("bVisible").value_or(QString()), QLatin1String(shown[i]));
  }
  EXPECT_EQ(columns.item(2).getAttribute("cCaption").value_or(QString()), QStringLiteral("应领数量"));
  EXPECT_EQ(columns.item(0).getAttribute("iWidth").value_or(QString()), QStringLiteral("40"));

  // The grid's sum table: cFld -> iColPos of the summed columns.
  xml::NodeList summed = doc.selectNodes(QStringLiteral("//ColSet[@bNeedSum='True']"));
  ASSERT_EQ(summed.length(), 2);
  EXPECT_EQ(summed.item(0).getAttribute("cFld").value_or(QString()), QStringLiteral("qty"));
  EXPECT_EQ(summed.item(0).getAttribute("iColPos").value_or(QString()), QStringLiteral("2"));
  EXPECT_EQ(summed.item(1).getAttribute("iColPos").value_or(QString()), QStringLiteral("4"));
}

// A set that marks editable columns names each column's edit flag; one that
// marks none leaves the attribute out, so that the grid keeps its own rule.
TEST(ColumnSetTexts, DocumentCarriesEditFlagsOnlyWhenTheSetMarksSome) {
  struct Case {
    std::vector<int> editable;  // grid positions marked editable
    const char* expected;       // bEditable of the five columns; "-" for none
  };
  const Case cases[] = {{{}, "-----"}, {{2}, "FFTFF"}, {{2, 4}, "FFTFT"}};
  for (const Case& c : cases) {
    ColumnSet set = sample();
    for (int i : c.editable) set.items[static_cast<size_t>(i)].editable = true;
    xml::DomDocument doc;
    ASSERT_TRUE(doc.loadXML(host::columnSetDocument(set)));
    xml::NodeList columns = doc.selectNodes(QStringLiteral("//VelaColSet/Data/ColSet"));
    ASSERT_EQ(columns.length(), 5);
    QString seen;
    for (int i = 0; i < 5; ++i) {
      const std::optional<QString> flag = columns.item(i).getAttribute("bEditable");
      seen += !flag ? QLatin1Char('-') : *flag == QLatin1String("True") ? QLatin1Char('T') : QLatin1Char('F');
    }
    EXPECT_EQ(seen, QLatin1String(c.expected));
  }
}

TEST(ColumnSetTexts, DocumentKeepsMarkupInTextsIntact) {
  ColumnSet set;
  set.key = QStringLiteral("a&b");
  set.name = QStringLiteral("<列表> \"x\"");
  set.items = {column("f", "", true, false, 80, "数量<&>")};
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(host::columnSetDocument(set)));
  EXPECT_EQ(doc.documentElement().getAttribute("cKey").value_or(QString()), QStringLiteral("a&b"));
  EXPECT_EQ(doc.documentElement().getAttribute("cName").value_or(QString()), set.name);
  EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//ColSet")).getAttribute("cCaption").value_or(QString()),
            QStringLiteral("数量<&>"));
}

TEST(ColumnSetTexts, ColumnIndexIgnoresCase) {
  const ColumnSet set = sample();
  EXPECT_EQ(host::columnIndex(set, QStringLiteral("selcol")), 0);
  EXPECT_EQ(host::columnIndex(set, QStringLiteral("QTY_CKSL")), 4);
  EXPECT_EQ(host::columnIndex(set, QStringLiteral("AllocateId")), 3);
  EXPECT_EQ(host::columnIndex(set, QStringLiteral("nothing")), -1);
}

TEST(UserCopy, KeepsTheClerksLayoutOverTheDefaultsColumns) {
  ColumnSet defaults = sample();
  defaults.name = QStringLiteral("默认");

  // The copy moved qty to the front, narrowed it, hid invcode, summed
  // qty_cksl off, carries an old expression and caption, lacks allocateid
  // (added to the default later) and still has a column the default dropped.
  ColumnSet copy;
  copy.key = QStringLiteral("k1");
  copy.items = {column("selcol", "''", true, false, 40), column("QTY", "OldQty", true, true, 60, "旧标题"),
                column("invcode", "InvCode", false, false, 100), column("gone", "", true, false),
                column("qty_cksl", "", true, false, 90)};

  const ColumnSet result = host::overlayUserCopy(defaults, copy);
  EXPECT_EQ(result.key, QStringLiteral("K1"));
  EXPECT_EQ(result.name, QStringLiteral("默认"));
  ASSERT_EQ(result.items.size(), 5u);
  const char* order[] = {"selcol", "qty", "invcode", "qty_cksl", "allocateid"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(result.items[static_cast<size_t>(i)].field, QLatin1String(order[i]));
  const ColumnItem& qty = result.items[1];
  EXPECT_EQ(qty.width, 60);
  EXPECT_EQ(qty.expression, QStringLiteral("Qty"));    // the default's expression
  EXPECT_EQ(qty.caption, QStringLiteral("应领数量"));  // and caption
  EXPECT_FALSE(result.items[2].visible);
  EXPECT_FALSE(result.items[3].needSum);
  EXPECT_FALSE(result.items[4].visible);  // the default's settings for a new column
  EXPECT_EQ(host::orderList(result), QStringLiteral("allocateid desc,InvCode"));

  copy.name = QStringLiteral("我的");
  EXPECT_EQ(host::overlayUserCopy(defaults, copy).name, QStringLiteral("我的"));
}

TEST(UserCopy, SamePresentationComparesWhatTheClerkSees) {
  const ColumnSet a = sample();
  ColumnSet b = a;
  b.items[1].expression = QStringLiteral("other");  // not part of the look
  b.items[1].field = QStringLiteral("INVCODE");
  EXPECT_TRUE(host::samePresentation(a, b));
  ColumnSet changes[4] = {a, a, a, a};
  changes[0].items[2].width = 10;
  changes[1].items[2].visible = false;
  changes[2].items[2].needSum = false;
  std::swap(changes[3].items[1], changes[3].items[2]);
  for (const ColumnSet& c : changes) EXPECT_FALSE(host::samePresentation(a, c));
  ColumnSet shorter = a;
  shorter.items.pop_back();
  EXPECT_FALSE(host::samePresentation(a, shorter));
}

}  // namespace
