// The result view's window-free rules: day buttons, header and resize
// geometry, command tables, list statements, levels, the product list's
// choosing order and the drill-down's report choice.

#include "kitwatch/view/frm_qlzw_view2_rules.h"
#include "platform/xml/dom.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using namespace kitwatch;

// A text that is not an ISO date gives an invalid QDate and no error, so a typo in a test date
// shows up only through the comparison it spoils.
QDate d(const char* text) { return QDate::fromString(QString::fromLatin1(text), Qt::ISODate); }

// One view date against one window. back is the expected state of the first two buttons and
// forward that of the last two, so a case needs two flags for four buttons.
struct DayCase {
  const char* view;
  const char* first;
  const char* last;
  bool back;
  bool forward;
};

// Back is open when the view date lies after the first day, forward when it lies before the last.
// For 2026-05-31 against a window from 06-01 to 06-05, back is therefore closed and forward open,
// though the date is outside the window.
TEST(KitViewRules, DayButtonsFollowTheViewDateInsideTheWindow) {
  const DayCase cases[] = {
      {"2026-06-01", "2026-06-01", "2026-06-01", false, false},  // a single day
      {"2026-06-01", "2026-06-01", "2026-06-05", false, true},   // at load
      {"2026-06-03", "2026-06-01", "2026-06-05", true, true},   {"2026-06-05", "2026-06-01", "2026-06-05", true, false},
      {"2026-05-31", "2026-06-01", "2026-06-05", false, true},  // moved before the window
  };
  for (const DayCase& c : cases) {
    const auto s = dayButtonStates(d(c.view), d(c.first), d(c.last));
    // Adds the view date to a failure message; without it a failing line in the loop would not
    // tell which case it came from.
    SCOPED_TRACE(c.view);
    EXPECT_STREQ(s[0].key, "PageFirst");
    EXPECT_EQ(s[0].enabled, c.back);
    EXPECT_EQ(s[1].enabled, c.back);
    EXPECT_EQ(s[2].enabled, c.forward);
    EXPECT_EQ(s[3].enabled, c.forward);
    // The tip follows the state: an enabled button has a tip of its own, while a disabled pair
    // shares one, Res700 for back and Res710 for forward.
    EXPECT_STREQ(s[0].tipKey, c.back ? "Res020" : "Res700");
    EXPECT_STREQ(s[1].tipKey, c.back ? "Res040" : "Res700");
    EXPECT_STREQ(s[2].tipKey, c.forward ? "Res060" : "Res710");
    EXPECT_STREQ(s[3].tipKey, c.forward ? "Res080" : "Res710");
  }
}

// First and Last jump to the ends of the window; Previous and Next step one day from the view
// date. The step is not held to the window: Previous on 2026-06-01 gives 2026-05-31, a date the
// button states must therefore cope with.
TEST(KitViewRules, DayCommandsMoveTheViewDate) {
  const QDate first = d("2026-06-01"), last = d("2026-06-05");
  EXPECT_EQ(movedViewDate(DayMove::First, d("2026-06-03"), first, last), first);
  EXPECT_EQ(movedViewDate(DayMove::Previous, d("2026-06-03"), first, last), d("2026-06-02"));
  EXPECT_EQ(movedViewDate(DayMove::Previous, first, first, last), d("2026-05-31"));
  EXPECT_EQ(movedViewDate(DayMove::Next, d("2026-06-03"), first, last), d("2026-06-04"));
  EXPECT_EQ(movedViewDate(DayMove::Last, d("2026-06-03"), first, last), last);
}

// The chosen list is compared with the full list as quoted text. Equal lists and an empty choice
// give a resource key; a partial choice gives a null key and the names to show, so a caller has to
// test the key before using it.
TEST(KitViewRules, HeaderShowsAllChosenOrNoWarehouses) {
  const QString all = QStringLiteral("'01','02'");
  auto c = viewWarehouseCaption(all, all, QStringLiteral("A,B"));
  EXPECT_STREQ(c.key, "Res220");
  c = viewWarehouseCaption(QStringLiteral("'01'"), all, QStringLiteral("原料库"));
  EXPECT_EQ(c.key, nullptr);
  EXPECT_EQ(c.names, QStringLiteral("原料库"));
  c = viewWarehouseCaption(QString(), all, QString());
  EXPECT_STREQ(c.key, "Res230");
  EXPECT_STREQ(productListCaptionKey(0), "Res240");
  EXPECT_STREQ(productListCaptionKey(2), "Res275");
  EXPECT_STREQ(productListCaptionKey(4), "Res270");
  // An index past the known kinds gives a null pointer, not an empty string.
  EXPECT_EQ(productListCaptionKey(5), nullptr);
  // The printed title names the orders: production keeps the title it had.
  EXPECT_STREQ(printTitleKey(0), "Wareside.Kitwatch.View.PrintTitle.Sales");
  EXPECT_STREQ(printTitleKey(1), "Vela.Rb.Zr_Kitwatch.Res720");
  EXPECT_STREQ(printTitleKey(2), "Wareside.Kitwatch.View.PrintTitle.Forecast");
  EXPECT_STREQ(printTitleKey(3), "Wareside.Kitwatch.View.PrintTitle.Export");
  EXPECT_STREQ(printTitleKey(4), "Wareside.Kitwatch.View.PrintTitle.Outsourcing");
}

// Each top is built from the one above it, so a changed height moves everything below. With these
// inputs: date 4 + 24 = 28, list caption 28 + 18 + 13 = 59, product list 59 + 18 = 77, level row
// 77 + 209 + 10 = 296.
TEST(KitViewRules, HeaderAndResizeGeometry) {
  HeaderInput in;
  in.titleTop = 4;
  in.titleHeight = 24;
  in.dateHeight = 18;
  in.listCaptionHeight = 18;
  in.productListHeight = 209;
  in.levelCaptionHeight = 20;
  in.gap = 13;
  const HeaderGeometry g = viewHeaderGeometry(in);
  EXPECT_EQ(g.dateTop, 28);
  EXPECT_EQ(g.listCaptionTop, 59);
  EXPECT_EQ(g.productListTop, 77);
  // The space under the product list comes to 10 here, not the 13 passed as gap. The check box and
  // the text then sit 2 and 1 above the level caption to line up with it.
  EXPECT_EQ(g.levelTop, 77 + 209 + 10);
  EXPECT_EQ(g.levelCheckTop, g.levelTop - 2);
  EXPECT_EQ(g.levelTextTop, g.levelTop - 1);
  EXPECT_EQ(g.componentListTop, g.levelTop + 20);

  // Width 1280 and height 760 with a toolbar of 40 leave a panel of 720. The title, 200 wide, is
  // centred at (1280 - 200) / 2 = 540. The component list starts at 296 + 20 = 316 and takes the
  // remaining 720 - 316 = 404.
  const ResizeGeometry r = viewResizeGeometry({1280, 760, 40, 200, 296, 20});
  EXPECT_EQ(r.panelHeight, 720);
  EXPECT_EQ(r.titleLeft, 540);
  EXPECT_EQ(r.listWidth, 1280);
  EXPECT_EQ(r.componentListTop, 316);
  EXPECT_EQ(r.componentListHeight, 404);
  // A window lower than the toolbar: the panel and the list get height 0.
  const ResizeGeometry low = viewResizeGeometry({600, 30, 40, 200, 296, 20});
  // 30 - 40 would be -10; the height is cut off at 0, and so is the list height derived from it.
  EXPECT_EQ(low.panelHeight, 0);
  EXPECT_EQ(low.componentListHeight, 0);
}

// Buttons and menu entries have separate tables, and the same command can hang on different keys:
// Print is "Print" on a button but "PrintDefault" in the menu. Case counts, so "output1" is a menu
// export while "Output1" is nothing.
TEST(KitViewRules, CommandTablesCompareKeysExactly) {
  struct Case {
    const char* key;
    ViewCommand button;
    ViewCommand menu;
  } const cases[] = {
      {"Reserv", ViewCommand::Reserve, ViewCommand::None},
      {"reserv", ViewCommand::None, ViewCommand::None},
      {"Print", ViewCommand::Print, ViewCommand::None},
      {"Preview", ViewCommand::Preview, ViewCommand::Preview},
      {"Output", ViewCommand::Export, ViewCommand::None},
      {"output1", ViewCommand::None, ViewCommand::Export1},
      {"Output1", ViewCommand::None, ViewCommand::None},
      {"output2", ViewCommand::None, ViewCommand::Export2},
      {"PrintDefault", ViewCommand::None, ViewCommand::Print},
      {"CreatePO", ViewCommand::PurchaseRequisition, ViewCommand::None},
      {"CreatePoApp", ViewCommand::None, ViewCommand::PurchaseRequisition},
      {"CreatePoOrder", ViewCommand::None, ViewCommand::PurchaseOrder},
      {"SltAll", ViewCommand::SelectAll, ViewCommand::None},
      {"SltNone", ViewCommand::SelectNone, ViewCommand::None},
      {"PageUp", ViewCommand::PageUp, ViewCommand::None},
      {"Outlook", ViewCommand::Outlook, ViewCommand::None},
      {"AutoWrap", ViewCommand::AutoWrap, ViewCommand::None},
      {"Help", ViewCommand::Help, ViewCommand::None},
      {"", ViewCommand::None, ViewCommand::None},
  };
  // Every key goes through both lookups, which also proves that a key of one table is not picked
  // up by the other.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(viewButtonCommand(QString::fromLatin1(c.key)), c.button);
    EXPECT_EQ(viewMenuCommand(QString::fromLatin1(c.key)), c.menu);
  }
  EXPECT_EQ(printActionWord(ViewCommand::Export), QStringLiteral("export"));
  EXPECT_EQ(printActionWord(ViewCommand::Export2), QStringLiteral("export2"));
  // A command with no print action gives an empty word, not an error.
  EXPECT_EQ(printActionWord(ViewCommand::Query), QString());
  // Inputs 0 and 3 share kind 1, so the kind cannot be turned back into the input; input 2 gives
  // 0.
  EXPECT_EQ(reservationKind(0), 1);
  EXPECT_EQ(reservationKind(3), 1);
  EXPECT_EQ(reservationKind(1), 7);
  EXPECT_EQ(reservationKind(4), 8);
  EXPECT_EQ(reservationKind(2), 0);
}

// With a second argument of 0 or 1 the template depends on the first, and the numbers do not run
// in step: 1 gives 06 and 4 gives 03. An unknown first argument then gives an empty key, but with
// 2 it does not matter, as 9 still finds KitwatchB_01.
TEST(KitViewRules, ListTemplatesAndStatements) {
  EXPECT_EQ(listTemplateKey(0, 1), QStringLiteral("KitwatchT_01"));
  EXPECT_EQ(listTemplateKey(0, 0), QStringLiteral("KitwatchT_01"));
  EXPECT_EQ(listTemplateKey(1, 1), QStringLiteral("KitwatchT_06"));
  EXPECT_EQ(listTemplateKey(2, 1), QStringLiteral("KitwatchT_05"));
  EXPECT_EQ(listTemplateKey(3, 0), QStringLiteral("KitwatchT_04"));
  EXPECT_EQ(listTemplateKey(4, 1), QStringLiteral("KitwatchT_03"));
  EXPECT_EQ(listTemplateKey(9, 1), QString());
  EXPECT_EQ(listTemplateKey(9, 2), QStringLiteral("KitwatchB_01"));

  // A filter of blanks counts as none. Kind 2 without a sort falls back to csocode, rowno, whereas
  // kind 1 below gets no ORDER BY at all.
  EXPECT_EQ(listSql(2, QStringLiteral("a,b"), QString(), QStringLiteral("T"), QStringLiteral("   ")),
            QStringLiteral("SELECT a,b FROM T WHERE (1=1) ORDER BY csocode, rowno "));
  EXPECT_EQ(listSql(1, QStringLiteral("a"), QString(), QStringLiteral("H"), QString()),
            QStringLiteral("SELECT a FROM H WHERE (1=1)"));
  // The constant (1=1) keeps WHERE valid without a filter and lets a real one be joined with AND.
  // The expected texts are compared exactly, including the blank after the ORDER BY part.
  EXPECT_EQ(listSql(0, QStringLiteral("a"), QStringLiteral("a desc"), QStringLiteral("H"), QStringLiteral("a>1")),
            QStringLiteral("SELECT a FROM H WHERE (1=1) AND a>1 ORDER BY a desc "));
  // The replacement works on the text, not on whole names: DHZJ2 becomes DHDJ2 as well.
  EXPECT_EQ(componentListSql(QStringLiteral("select DHZJ, x as DHZJ2 from t")),
            QStringLiteral("select DHDJ, x as DHDJ2 from t"));
  // No parts means no condition. Otherwise the list goes into the IN clause as it comes, so it
  // must already carry its quotes and commas.
  EXPECT_EQ(componentFilter(QString()), QString());
  EXPECT_EQ(componentFilter(QStringLiteral("'A','B'")), QStringLiteral("( T.cInvCode in ('A','B'))"));
}

TEST(KitViewRules, ComponentColumnsTakeTheirGroups) {
  struct Case {
    const char* field;
    const char* key;  // nullptr: no group
  } const cases[] = {{"csocode", "Wareside.Kitwatch.View.GroupDemandDoc"},
                     {"CINVCODE", "Wareside.Kitwatch.View.GroupMaterial"},
                     {"ZYKC", "Wareside.Kitwatch.View.GroupStock"},
                     {"DHDJ", "Wareside.Kitwatch.View.GroupSupply"},
                     {"SJKYL", "Wareside.Kitwatch.View.GroupAvailable"},
                     {"XQL", nullptr},
                     {"selcol", nullptr}};
  for (const Case& c : cases) {
    const char* key = componentColumnGroupKey(QString::fromLatin1(c.field));
    // A null key is turned into an empty string on both sides, so texts are compared instead of
    // pointers and a field without a group can be tested in the same line.
    EXPECT_EQ(key ? QString::fromLatin1(key) : QString(), c.key ? QString::fromLatin1(c.key) : QString()) << c.field;
  }
  // Only column b has a group, and its name holds an apostrophe to test how the value is written
  // into an attribute.
  const auto groupOf = [](const QString& field) {
    return field == QLatin1String("b") ? QStringLiteral("G'1") : QString();
  };
  const QString grouped = withColumnGroups(
      QStringLiteral("<VelaColSet cKey='K'><Data><ColSet cFld='a' cCaption='A'/><ColSet cFld='b' cCaption='B'/></Data>"
                     "</VelaColSet>"),
      groupOf);
  // A column without a group still gets the attribute, with an empty value.
  EXPECT_TRUE(grouped.contains(QStringLiteral("cFld=\"a\" cCaption=\"A\" cGroup=\"\""))) << grouped.toStdString();
  // Inside double quotes XML allows the apostrophe either escaped or plain, so the test accepts
  // both and does not depend on the serializer's choice.
  EXPECT_TRUE(grouped.contains(QStringLiteral("cGroup=\"G&apos;1\"")) ||
              grouped.contains(QStringLiteral("cGroup=\"G'1\"")))
      << grouped.toStdString();
  // Text that is no column set passes unchanged.
  EXPECT_EQ(withColumnGroups(QStringLiteral("<x/>"), groupOf), QStringLiteral("<x/>"));
  EXPECT_EQ(withColumnGroups(QStringLiteral("not xml"), groupOf), QStringLiteral("not xml"));
}

// The columns of a column-set document in the order the list places them,
// each as "field:caption[:editable]".
QString placedColumns(const QString& colSetXml) {
  xml::DomDocument dom;
  // A text that does not parse gives a marker no expected column list equals, so the comparison
  // fails with a readable reason.
  if (!dom.loadXML(colSetXml)) return QStringLiteral("(no XML)");
  std::vector<std::pair<int, QString>> placed;
  for (const xml::Node& n : dom.selectNodes(QStringLiteral("//VelaColSet/Data/ColSet"))) {
    QString text = n.getAttribute(u"cFld").value_or(QString()) + QLatin1Char(':') +
                   n.getAttribute(u"cCaption").value_or(QString());
    // The third part appears only if the attribute exists, which lets a case tell a missing
    // bEditable from one set to False. A missing caption, by contrast, just reads as empty, as in
    // "a:".
    if (const auto editable = n.getAttribute(u"bEditable")) text += QLatin1Char(':') + *editable;
    placed.emplace_back(n.getAttribute(u"iColPos").value_or(QString()).toInt(), text);
  }
  // Stable, so columns with equal positions stay in document order; a missing position counts as
  // 0.
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList out;
  for (const auto& p : placed) out << p.second;
  return out.join(QLatin1Char(','));
}

// The new column goes right behind the named neighbour by position, pushing later ones back. Names
// match without regard to case: "jxql" serves as JXQL, and an existing "own" stops the insertion
// and keeps its place and caption. Without the neighbour the column goes last.
TEST(KitViewRules, TheListsOwnColumnStandsAfterItsNeighbour) {
  struct Case {
    const char* name;
    const char* columns;  // the ColSet elements
    const char* placed;
  } const cases[] = {
      {"after its neighbour",
       "<ColSet cFld='a' iColPos='0'/><ColSet cFld='JXQL' iColPos='1'/><ColSet cFld='c' iColPos='2'/>",
       "a:,JXQL:,Own:On order,c:"},
      {"placed by position, not by document order",
       "<ColSet cFld='c' iColPos='2'/><ColSet cFld='jxql' iColPos='1'/><ColSet cFld='a' iColPos='0'/>",
       "a:,jxql:,Own:On order,c:"},
      {"at the end without its neighbour", "<ColSet cFld='a' iColPos='0'/><ColSet cFld='b' iColPos='1'/>",
       "a:,b:,Own:On order"},
      {"not editable where the set names the editable", "<ColSet cFld='JXQL' iColPos='0' bEditable='True'/>",
       "JXQL::True,Own:On order:False"},
      {"there already", "<ColSet cFld='own' iColPos='0' cCaption='Mine'/><ColSet cFld='JXQL' iColPos='1'/>",
       "own:Mine,JXQL:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString set =
        QStringLiteral("<VelaColSet cKey='K'><Data>%1</Data></VelaColSet>").arg(QString::fromLatin1(c.columns));
    // The final argument, 90, does not show in the result, since placedColumns reads only field,
    // caption, editable flag and position.
    EXPECT_EQ(placedColumns(
                  withOwnColumn(set, QStringLiteral("Own"), QStringLiteral("On order"), QStringLiteral("JXQL"), 90)),
              QString::fromLatin1(c.placed));
  }
  EXPECT_EQ(withOwnColumn(QStringLiteral("<x/>"), QStringLiteral("Own"), QString(), QString(), 90),
            QStringLiteral("<x/>"));
  EXPECT_EQ(withOwnColumn(QStringLiteral("not xml"), QStringLiteral("Own"), QString(), QString(), 90),
            QStringLiteral("not xml"));
}

// The flag wins over the text, so "3" is ignored and gives -1, as does an empty text. 0 is a real
// level and differs from -1. Blanks around a number are trimmed, but trailing letters or too large
// a number throw instead of being cut down.
TEST(KitViewRules, ExplosionLevel) {
  EXPECT_EQ(explosionLevel(true, QStringLiteral("3")), -1);
  EXPECT_EQ(explosionLevel(false, QString()), -1);
  EXPECT_EQ(explosionLevel(false, QStringLiteral(" 2 ")), 2);
  EXPECT_EQ(explosionLevel(false, QStringLiteral("0")), 0);
  EXPECT_THROW(explosionLevel(false, QStringLiteral("1a")), std::invalid_argument);
  EXPECT_THROW(explosionLevel(false, QStringLiteral("99999")), std::invalid_argument);
}

// A product list of n rows, ticks and priorities as strings "Y.Y." / "1 2 3 4".
ProductChoice choice(const char* ticks, const QStringList& priorities, int count, int anchor = 1) {
  // Rows count from 1, so both vectors start with an empty entry at index 0; without it every row
  // number would hit the row after the one meant.
  ProductChoice c;
  c.tick.push_back(QString());
  c.priority.push_back(QString());
  for (const char* t = ticks; *t; ++t) c.tick.push_back(*t == 'Y' ? QStringLiteral("Y") : QString());
  for (const QString& p : priorities) c.priority.push_back(p);
  // The count is passed in, not taken from the ticks, because the grid has already switched the
  // clicked row: "ctrl off" starts with three ticks and a count of 4.
  c.count = count;
  c.anchor = anchor;
  return c;
}
QString ticksOf(const ProductChoice& c) {
  QString s;
  // Starts at 1 to leave out the filler entry, so the text has one character per row and can be
  // compared with the table.
  for (std::size_t r = 1; r < c.tick.size(); ++r) s += c.tick[r].isEmpty() ? QLatin1Char('.') : QLatin1Char('Y');
  return s;
}
QString prioritiesOf(const ProductChoice& c) {
  QStringList p;
  for (std::size_t r = 1; r < c.priority.size(); ++r) p << c.priority[r];
  return p.join(QLatin1Char(' '));
}

// Priorities stay a permutation of the row numbers. In "ctrl on" the count goes from 1 to 2, row 3
// takes number 2 from row 2, and row 2 gets row 3's old 3: "1 2 3 4" becomes "1 3 2 4".
TEST(KitViewRules, ProductChoosingOrder) {
  const QStringList p1234 = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
  struct Case {
    const char* name;
    const char* ticksBefore;  // after the grid switched the clicked row
    const char* prioritiesBefore;
    int count, anchor;
    const char* anchorTick;
    // shift is 0 for a plain click, 1 for Shift and 2 for Ctrl. Only Shift cases here have an end
    // row apart from the anchor that matters for the range.
    int row, shift, end;
    const char* ticksAfter;
    const char* priorities;
    int countAfter, anchorAfter;
  } const cases[] = {
      // A plain click on a row the grid just ticked: only it stays, first.
      {"plain on", "YYYY", "1 2 3 4", 4, 1, "", 3, 0, 3, "..Y.", "3 2 1 4", 1, 3},
      // A plain click on a row the grid just unticked: nothing ticked.
      {"plain off", "YY.Y", "1 2 3 4", 4, 1, "", 3, 0, 3, "....", "1 2 3 4", 0, 1},
      // Ctrl on a ticked row unticks it, the others keep their numbers.
      {"ctrl off", "Y.YY", "1 2 3 4", 4, 1, "", 2, 2, 2, "Y.YY", "1 2 3 4", 3, 1},
      // Ctrl on an unticked row: it takes the next number, the holder its old one.
      {"ctrl on", "Y.Y.", "1 2 3 4", 1, 1, "", 3, 2, 3, "Y.Y.", "1 3 2 4", 2, 3},
      // Shift with an unticked anchor ticks only the end row.
      {"shift bare", "....", "1 2 3 4", 0, 2, "", 4, 1, 4, "...Y", "2 3 4 1", 1, 4},
      // Shift with a ticked anchor from row 4 up to row 2; unticked rows after.
      {"shift up", "...Y", "2 3 4 1", 1, 4, "Y", 2, 1, 2, ".YYY", "4 2 3 1", 3, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ProductChoice c =
        choice(k.ticksBefore, QString::fromLatin1(k.prioritiesBefore).split(QLatin1Char(' ')), k.count, k.anchor);
    c.anchorTick = QString::fromLatin1(k.anchorTick);
    productSelectClick(c, k.row, k.shift, k.end);
    EXPECT_EQ(ticksOf(c), QString::fromLatin1(k.ticksAfter));
    EXPECT_EQ(prioritiesOf(c), QString::fromLatin1(k.priorities));
    EXPECT_EQ(c.count, k.countAfter);
    // The anchor moves only when a click leaves its row ticked; after "plain off" and "ctrl off"
    // it stays at 1.
    EXPECT_EQ(c.anchor, k.anchorAfter);
    // A Shift click uses up the remembered tick, so it must be remembered anew before the next
    // one.
    EXPECT_TRUE(c.anchorTick.isEmpty() || k.shift != 1);
  }
  // Row 0 and an unknown modifier change nothing.
  ProductChoice c = choice("Y.Y.", p1234, 2);
  productSelectClick(c, 0, 0, 0);
  productSelectClick(c, 2, 3, 2);
  EXPECT_EQ(ticksOf(c), QStringLiteral("Y.Y."));
  EXPECT_EQ(c.count, 2);

  rememberAnchorTick(c, 3, 1);
  EXPECT_EQ(c.anchorTick, QStringLiteral("Y"));
  // The count is taken from the argument, 7 here although the list has four rows, while ticks and
  // priorities cover the rows present.
  selectAllProducts(c, 7);
  EXPECT_EQ(ticksOf(c), QStringLiteral("YYYY"));
  EXPECT_EQ(prioritiesOf(c), QStringLiteral("1 2 3 4"));
  EXPECT_EQ(c.count, 7);
}

// YLKC and ZYKC open the stock report even on an empty cell, with a fixed far date. DDZT needs a
// cell with text, and "0" is enough; SCWL needs text and edition "2". Rows above the first data
// row, 2 here, open nothing.
TEST(KitViewRules, DrillDownChoosesTheReportOfTheClickedColumn) {
  const QString date = QStringLiteral("2026-06-03");
  struct Case {
    const char* column;
    const char* cell;
    const char* edition;
    int row;
    DetailReport report;
    // Compared character for character: the number of blanks before "and" differs between the
    // reports.
    const char* filter;
  } const cases[] = {
      {"YLKC", "", "1", 2, DetailReport::Stock, " dpodate=''2099-01-01''    and  partid=''77''"},
      {"ZYKC", "5", "1", 3, DetailReport::Stock, " dpodate=''2099-01-01''    and  partid=''77''"},
      {"DDZT", "0", "1", 2, DetailReport::PurchaseInTransit, " dpodate=''2026-06-03''  and  partid=''77''"},
      {"DDZT", "", "1", 2, DetailReport::None, ""},
      {"SCWL", "4", "2", 2, DetailReport::ProductionNotIssued, " dpodate=''2026-06-03''   and  partid=''77''"},
      {"SCWL", "4", "1", 2, DetailReport::None, ""},
      {"SCWL", "", "2", 2, DetailReport::None, ""},
      {"cInvCode", "A", "2", 2, DetailReport::None, ""},
      {"YLKC", "5", "1", 1, DetailReport::None, ""},  // the lower header row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + "/" + c.cell + "/" + std::to_string(c.row));
    const DrillDown d = drillDownChoice(c.row, 2, QString::fromLatin1(c.column), QString::fromLatin1(c.cell),
                                        QStringLiteral("77"), date, QString::fromLatin1(c.edition));
    EXPECT_EQ(d.report, c.report);
    EXPECT_EQ(d.filter, QString::fromLatin1(c.filter));
    if (c.report != DetailReport::None) {
      EXPECT_EQ(d.partList, QStringLiteral("'77'"));
    }
  }
  // An apostrophe in the part id is doubled in the condition only.
  const DrillDown q =
      drillDownChoice(2, 2, QStringLiteral("YLKC"), QString(), QStringLiteral("7'7"), date, QStringLiteral("1"));
  EXPECT_EQ(q.partList, QStringLiteral("'7'7'"));
  EXPECT_TRUE(q.filter.endsWith(QStringLiteral("partid=''7''7''")));
  EXPECT_STREQ(detailReportId(DetailReport::PurchaseInTransit), kPurchaseDetailReport);
}

TEST(KitViewRules, ToolbarDetailAndReportCondition) {
  // The ids become one quoted, comma-separated list. With no ids, as in the call with 2 below, the
  // part condition is dropped and only the date remains.
  const DrillDown d = toolbarDetail(1, {QStringLiteral("101"), QStringLiteral("102")}, QStringLiteral("2026-06-03"));
  EXPECT_EQ(d.report, DetailReport::PurchaseInTransit);
  EXPECT_EQ(d.partList, QStringLiteral("'101','102'"));
  EXPECT_EQ(d.filter, QStringLiteral(" dpodate=''2026-06-03''   and  partid=''101'',''102''"));
  EXPECT_EQ(toolbarDetail(2, {}, QStringLiteral("2026-06-03")).filter, QStringLiteral(" dpodate=''2026-06-03'' "));
  EXPECT_EQ(toolbarDetail(0, {}, QStringLiteral("2026-06-03")).report, DetailReport::None);

  // The filler (1>0) is removed together with the AND that joined it, at the start or the end and
  // in either case, so no dangling AND is left around x=1.
  EXPECT_EQ(cleanReportCondition(QStringLiteral("AND (1>0) AND (1>0) and x=1")), QStringLiteral("x=1"));
  EXPECT_EQ(cleanReportCondition(QStringLiteral(" (1>0) AND y=2")), QStringLiteral("y=2"));
  EXPECT_EQ(cleanReportCondition(QStringLiteral("x=1 AND (1>0)")), QStringLiteral("x=1"));
}

}  // namespace
