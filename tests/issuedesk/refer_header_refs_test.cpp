// The filter header's pickers per field and mode, what a choice writes, and
// the checks of typed entries with their refusals, on the demo account.

#include "issuedesk/core/refer_header_refs.h"

#include "refer_lists_support.h"
#include "support.h"

#include "host/services/referclient/refer_client.h"
#include "host/ui/referclient/picker_dialog.h"
#include "hostapi/refer_client.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/quoting.h"
#include "support/clerk_language.h"

#include <QTableWidget>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace issuedesktest {
namespace {

using issuedesk::HeaderPicker;
using issuedesk::HeaderPickerOf;
using issuedesk::HeaderRefContext;

struct PickerCase {
  // One expected picker: the key and mode that ask for it, then its query, column captions and the
  // fields it hands back. An empty sql marks a key that has no picker in that mode.
  int mode;
  const char* key;
  const char* sql;  // "" none
  const char* captions;
  // Whether more than one row may be chosen, in which case the header field receives the values
  // joined by commas.
  bool several;
  // The column whose value goes into the field that was browsed. The column in nameField goes into
  // the header field named by companion.
  const char* value;
  const char* nameField;
  const char* companion;
  bool tree;
};

// The queries are compared character by character, so the leading blank and the double blanks in
// these constants are part of the expectation.
const char kDeps[] = " SELECT cDepCode,cDepName FROM Department where bdepend = '1' order by cDepCode";
const char kInv[] = " SELECT cInvName,cInvCode  FROM Inventory  order by cInvCode";
const char kUnits[] =
    "select cComUnitCode, cComUnitName from ComputationUnit CU where bMainUnit = 1 order by cComUnitCode";
// Differs from the item query by the cInvStd column, which the item-standard picker returns as its
// value.
const char kStd[] = " SELECT cInvName,cInvCode,cInvStd FROM Inventory  order by cInvCode";

// Modes 1 and 3 share one set of keys, modes 0 and 2 another, so cdepcode has a picker in mode 1
// and none in mode 0. The two unit keys of a set use the same query with value and name swapped,
// and each names the other as companion.
TEST(HeaderPickerTest, PickersPerKeyAndMode) {
  const PickerCase cases[] = {
      {1, "cdepcode", kDeps, "部门编码,部门名称", true, "cDepCode", "cDepName", "cdepname", false},
      {3, "ccode", " SELECT cCode FROM OM_MOMain order by MOID", "委外订单号", true, "cCode", "", "", false},
      {1, "cinvcode", kInv, "", true, "cInvCode", "cInvName", "cinvname", true},
      {3, "m_cinvcode", kInv, "", true, "cInvCode", "cInvName", "m_cinvname", true},
      {1, "cinvstd", kStd, "材料名称,材料编码,规格型号", false, "cInvStd", "", "", false},
      {1, "ccomunitcode", kUnits, "主计量单位,主计量单位编码", false, "cComUnitCode", "cComUnitName", "cinvm_unit",
       false},
      {1, "cinvm_unit", kUnits, "主计量单位,主计量单位编码", false, "cComUnitName", "cComUnitCode", "ccomunitcode",
       false},
      {0, "mdept", kDeps, "部门编码,部门名称", true, "cDepCode", "cDepName", "DeptName", false},
      {2, "m_dept", kDeps, "部门编码,部门名称", true, "cDepCode", "cDepName", "m_deptname", false},
      {0, "mocode", " SELECT MoCode FROM mom_order order by MoId", "生产订单号", true, "MoCode", "", "", false},
      {0, "invcode", kInv, "", true, "cInvCode", "cInvName", "invname", true},
      {2, "m_invcode", kInv, "", true, "cInvCode", "cInvName", "m_invname", true},
      {0, "invstd", kStd, "材料名称,材料编码,规格型号", false, "cInvStd", "", "", false},
      {0, "unitid", kUnits, "主计量单位,主计量单位编码", false, "cComUnitCode", "cComUnitName", "unitcode", false},
      {2, "unitcode", kUnits, "主计量单位,主计量单位编码", false, "cComUnitName", "cComUnitCode", "unitid", false},
      // Keys of the other mode, and keys of neither, have no picker.
      {0, "cdepcode", "", "", false, "", "", "", false},
      {1, "mdept", "", "", false, "", "", "", false},
      {1, "iqty", "", "", false, "", "", "", false},
      {0, "qty_xy", "", "", false, "", "", "", false},
  };
  for (const PickerCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " mode " + std::to_string(c.mode));
    const std::optional<HeaderPicker> p = HeaderPickerOf(c.mode, c.key, QString(), QString());
    // The case expects no picker, so there is nothing further to compare. The optional must be
    // empty instead of holding a picker with an empty query.
    if (!*c.sql) {
      EXPECT_FALSE(p.has_value());
      continue;
    }
    // Fatal, because the comparisons below dereference the optional.
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->sql, QString(c.sql));
    EXPECT_EQ(p->captions, QString(c.captions));
    EXPECT_EQ(p->several, c.several);
    EXPECT_EQ(p->valueField, QString(c.value));
    EXPECT_EQ(p->nameField, QString(c.nameField));
    EXPECT_EQ(p->companion, QString(c.companion));
    EXPECT_EQ(p->withClassTree, c.tree);
    // Pickers with a class tree need a second query for the tree itself; the other cases do not
    // look at classSql.
    if (c.tree) {
      EXPECT_EQ(p->classSql, "select cInvCCode,cInvCName from InventoryClass");
    }
  }
}

TEST(HeaderPickerTest, CaptionsComeInTheClerksLanguage) {
  // The captions over the picker's columns, one comma-separated text the
  // reference window splits; the item pickers take the archive's own.
  struct Case {
    // The language, mode and key choose the captions; an empty text is the expected result for an
    // item picker in each language.
    const char* language;
    int mode;
    const char* key;
    const char16_t* captions;
  };
  const Case cases[] = {
      {"zh-cn", 0, "mdept", u"部门编码,部门名称"},
      {"zh-tw", 1, "cdepcode", u"部門編碼,部門名稱"},
      {"en-us", 2, "m_dept", u"Department code,Department name"},
      {"zh-cn", 0, "mocode", u"生产订单号"},
      {"zh-tw", 2, "mocode", u"生產訂單號"},
      {"en-us", 0, "mocode", u"Production order no."},
      {"zh-cn", 1, "ccode", u"委外订单号"},
      {"zh-tw", 3, "ccode", u"委外訂單號"},
      {"en-us", 1, "ccode", u"Outsourcing order no."},
      {"zh-cn", 0, "invstd", u"材料名称,材料编码,规格型号"},
      {"zh-tw", 1, "cinvstd", u"材料名稱,材料編碼,規格型號"},
      {"en-us", 0, "invstd", u"Material name,Material code,Size and model"},
      {"zh-cn", 1, "cfree2", u"自由项,值"},
      {"zh-tw", 0, "free10", u"自由項,值"},
      {"en-us", 0, "free1", u"Free item,Value"},
      {"zh-cn", 0, "invdefine3", u"自定义项,值"},
      {"zh-tw", 1, "cinvdefine10", u"自定義項,值"},
      {"en-us", 3, "cinvdefine1", u"User field,Value"},
      {"zh-cn", 0, "unitid", u"主计量单位,主计量单位编码"},
      {"zh-tw", 1, "cinvm_unit", u"主計量單位,主計量單位編碼"},
      {"en-us", 1, "ccomunitcode", u"Main unit,Main unit code"},
      {"en-us", 2, "unitcode", u"Main unit,Main unit code"},
      {"en-us", 0, "invcode", u""},
  };
  testsupport::ClerkLanguage language;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.key + " mode " + std::to_string(c.mode));
    // The captions are already in the picker that HeaderPickerOf returns, so the language has to
    // be set before the call.
    language.set(c.language);
    const std::optional<HeaderPicker> p = HeaderPickerOf(c.mode, c.key, QString(), QString());
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->captions, QString::fromUtf16(c.captions));
  }
  // What the picker reads from the account stays as it is in every language.
  language.set("en-us");
  // The item name in the condition is matched against stored data. If it were translated with the
  // captions, the query would find no values for an English login.
  EXPECT_TRUE(HeaderPickerOf(0, "free3", "", "")->sql.endsWith(QStringLiteral("N'存货自由项3') order by cValue")));
}

TEST(HeaderPickerTest, RightsNarrowInventoryAndDepartments) {
  // The third argument limits items by their numeric ids, the fourth limits departments by quoted
  // codes. An item query ignores the department list, as the N'01' passed here shows.
  EXPECT_EQ(HeaderPickerOf(1, "cinvcode", "1,2", "N'01'")->sql,
            " SELECT cInvName,cInvCode  FROM Inventory  where iId IN(1,2) order by cInvCode");
  // The two sets of modes write this condition with and without a blank after IN. SQL does not
  // care, but the exact comparison does.
  EXPECT_EQ(HeaderPickerOf(0, "m_invcode", "1,2", "")->sql,
            " SELECT cInvName,cInvCode  FROM Inventory  where iId IN (1,2) order by cInvCode");
  // The department query has a condition of its own already, so the rights are added with and, in
  // brackets, instead of opening a new where.
  EXPECT_EQ(HeaderPickerOf(0, "mdept", "", "N'01',N'03'")->sql,
            " SELECT cDepCode,cDepName FROM Department where bdepend = '1' and (cDepCode in (N'01',N'03')) "
            "order by cDepCode");
  // The item-standard picker takes no rights.
  EXPECT_EQ(HeaderPickerOf(1, "cinvstd", "1,2", "")->sql, kStd);
}

// The number at the end of the key selects the item. Number 10 is included because reading a
// single digit would turn cfree10 into item 1.
TEST(HeaderPickerTest, FreeAndUserDefinedItemNumbers) {
  const struct {
    int mode;
    const char* key;
    const char* item;
    const char* captions;
  } cases[] = {
      {1, "cfree3", "存货自由项3", "自由项,值"},          {1, "cfree10", "存货自由项10", "自由项,值"},
      {0, "free1", "存货自由项1", "自由项,值"},           {2, "free10", "存货自由项10", "自由项,值"},
      {3, "cinvdefine2", "存货自定义项2", "自定义项,值"}, {1, "cinvdefine10", "存货自定义项10", "自定义项,值"},
      {0, "invdefine1", "存货自定义项1", "自定义项,值"},  {0, "invdefine10", "存货自定义项10", "自定义项,值"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const std::optional<HeaderPicker> p = HeaderPickerOf(c.mode, c.key, "", "");
    ASSERT_TRUE(p.has_value());
    // Just the tail is compared: it holds the part that depends on the key, namely the item name
    // and its number.
    EXPECT_TRUE(p->sql.endsWith(QStringLiteral("UserDef.cClass + UserDef.cItem = N'%1') order by cValue").arg(c.item)))
        << p->sql.toStdString();
    EXPECT_EQ(p->captions, QString(c.captions));
    EXPECT_EQ(p->valueField, "cValue");
    EXPECT_TRUE(p->several);
    // These pickers return a bare value, so no second header field receives a name.
    EXPECT_TRUE(p->companion.isEmpty());
  }
}

// Blanks are removed inside a part as well as around it, and empty parts are dropped: " 0 1 ,,03 "
// becomes 01 and 03. A quote is kept, since the code is to be looked up as typed.
TEST(TypedCodesTest, BlanksGoAndPartsSplit) {
  EXPECT_EQ(issuedesk::TypedCodes("01, 03"), QStringList({"01", "03"}));
  EXPECT_EQ(issuedesk::TypedCodes(" 0 1 ,,03 "), QStringList({"01", "03"}));
  EXPECT_TRUE(issuedesk::TypedCodes("  ").isEmpty());
  EXPECT_EQ(issuedesk::TypedCodes("a'b"), QStringList({"a'b"}));
}

// A picker that answers from a scripted list of rows.
class ScriptedPicker : public hostapi::ReferClient {
 public:
  // Stands for the flat list with given column widths. It records the arguments in one line, so a
  // test can compare the query, captions and widths together, and it answers with ready.
  bool StrRefInit_SetColWidth(std::shared_ptr<hostapi::VelaLogin>, bool several, const QString&, const QString& sql,
                              const QString& captions, const QString& widths, int, int, long&, int) override {
    calls << QStringLiteral("SetColWidth|%1|%2|%3|%4").arg(several).arg(sql, captions, widths);
    return ready;
  }
  // Stands for the picker with a class tree. The different first word in the record shows which of
  // the two set-up calls was made.
  bool StrRefInit(std::shared_ptr<hostapi::VelaLogin>, bool several, const QString& classSql, const QString& sql,
                  const QString& emptyText, const QString& table, int, int, long&, int) override {
    // The texts go in through one call with several arguments, so a percent sign and digit inside
    // a query would not be taken for a placeholder.
    calls << QStringLiteral("Tree|%1|%2|%3|%4|%5").arg(several).arg(classSql, sql, emptyText, table);
    return ready;
  }
  void Show() override { calls << QStringLiteral("Show"); }
  // Null means that nothing was chosen. Otherwise each call opens a new recordset over the
  // scripted rows, so one scripted choice can answer several browses.
  std::shared_ptr<db::Recordset> recmx() override {
    if (!chosen) return nullptr;
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(chosen->document());
    return rs;
  }

  // False plays a picker whose set-up failed, and it applies to both kinds of set-up.
  bool ready = true;
  // Without a value the picker behaves as if it were closed with no choice.
  std::optional<listdoc::ListDoc> chosen;
  QStringList calls;
};

// Stands in for the header: the context's callbacks read and write plain maps, so a test can set
// fields, run a browse or a check and look at what was written. The login and the connection are
// real ones on the demo account, while the picker and the message boxes are scripted.
class HeaderRefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script.setAcknowledgeOkOnly(true);
    login = logIn();
    ASSERT_NE(login, nullptr);
    context.login = login;
    context.conn.Open(demoConnectionText());
    // Keys are folded to lower case on reading and writing, because companions such as DeptName
    // are spelled in mixed case. Tests must look in fields under the lower-case key.
    context.headerText = [this](const QString& key) { return fields[key.toLower()]; };
    context.setHeaderText = [this](const QString& key, const QString& text) { fields[key.toLower()] = text; };
    // Hands out the same picker each time, so its recorded calls add up over several browses in a
    // test.
    context.newPicker = [this] { return picker; };
    // An item that is not in kinds gets an empty kind, the same answer the checks treat as an
    // unknown item.
    context.getRateFlg = [this](const QString& code) {
      rateAsked << code;
      return kinds[code];
    };
  }
  QString browse(int mode, const QString& key) {
    context.mode = mode;
    QVariant ret;
    issuedesk::VoucherHeadBrowUser(context, key, ret);
    return ret.isNull() ? QStringLiteral("<none>") : ret.toString();
  }
  // The check's answer: true when the entry passed.
  bool check(int mode, const QString& key, const QString& typed) {
    context.mode = mode;
    // The typed text is put into the header first, so the check sees the field in its new state.
    // The key is used as given here and must therefore be in lower case.
    fields[key] = typed;
    // The value -1 is a marker: the check leaves it alone when the entry passes, and a refusal
    // replaces it.
    QVariant changed = -1;
    issuedesk::VoucherHeadCellCheck(context, key, typed, changed);
    return changed.toInt() == -1;
  }

  // Must stay above the member that installs it: members are built in the order of declaration,
  // and the next one takes a reference to this script.
  ui::ScriptedUi script;
  ui::ScopedServices use{script};
  std::shared_ptr<host::ClientLogin> login;
  HeaderRefContext context;
  std::map<QString, QString> fields;
  std::map<QString, QString> kinds;
  QStringList rateAsked;
  std::shared_ptr<ScriptedPicker> picker = std::make_shared<ScriptedPicker>();
};

// Two chosen rows become two comma lists in the same order, the codes in the browsed field and the
// names in its companion: 01,03 beside 一车间,三车间.
TEST_F(HeaderRefTest, TwoDepartmentsChosenGiveCodesAndNames) {
  picker->chosen = listOf({"cDepCode", "cDepName"},
                          {{{"cDepCode", "01"}, {"cDepName", "一车间"}}, {{"cDepCode", "03"}, {"cDepName", "三车间"}}});
  EXPECT_EQ(browse(1, "cdepcode"), "01,03");
  EXPECT_EQ(fields["cdepname"], "一车间,三车间");
  // The 1 after the name is the several flag, and the two widths belong to the two columns. Show
  // must follow the set-up call, as the order of the list proves.
  EXPECT_EQ(picker->calls,
            QStringList({QStringLiteral("SetColWidth|1|%1|部门编码,部门名称|2000,3000").arg(kDeps), "Show"}));
}

TEST_F(HeaderRefTest, ItemsUseTheClassTree) {
  picker->chosen = listOf({"cInvName", "cInvCode"}, {{{"cInvName", "螺钉"}, {"cInvCode", "A01"}}});
  EXPECT_EQ(browse(0, "m_invcode"), "A01");
  EXPECT_EQ(fields["m_invname"], "螺钉");
  // The two bars side by side enclose an empty text argument. The last part is the table,
  // Inventory.
  EXPECT_EQ(picker->calls.value(0),
            QStringLiteral("Tree|1|select cInvCCode,cInvCName from InventoryClass|%1||Inventory").arg(kInv));
}

// One scripted row answers all three browses. Browsing the name field writes the code to the other
// field, and browsing the code field writes the name.
TEST_F(HeaderRefTest, UnitsBothWays) {
  picker->chosen = listOf({"cComUnitCode", "cComUnitName"}, {{{"cComUnitCode", "01"}, {"cComUnitName", "个"}}});
  EXPECT_EQ(browse(0, "unitcode"), "个");
  EXPECT_EQ(fields["unitid"], "01");
  EXPECT_EQ(browse(0, "unitid"), "01");
  EXPECT_EQ(fields["unitcode"], "个");
  EXPECT_EQ(browse(1, "cinvm_unit"), "个");
  EXPECT_EQ(fields["ccomunitcode"], "01");
}

TEST_F(HeaderRefTest, NothingChosenOrNoPickerWritesNothing) {
  // The old name is a marker: if a cancelled browse cleared the companion, the comparison below
  // would fail.
  fields["cdepname"] = "old";
  EXPECT_EQ(browse(1, "cdepcode"), "<none>");
  EXPECT_EQ(fields["cdepname"], "old");
  picker->ready = false;
  // A choice is available now, so the empty result can come just from the failed set-up and not
  // from a missing choice.
  picker->chosen = listOf({"cDepCode", "cDepName"}, {{{"cDepCode", "01"}, {"cDepName", "一车间"}}});
  EXPECT_EQ(browse(1, "cdepcode"), "<none>");
  EXPECT_EQ(fields["cdepname"], "old");
  EXPECT_EQ(picker->calls.size(), 3);  // set up, shown, set up again: not shown
  EXPECT_NE(picker->calls.last(), "Show");
  // A key without a picker asks for none.
  picker->calls.clear();
  EXPECT_EQ(browse(1, "iqty"), "<none>");
  EXPECT_TRUE(picker->calls.isEmpty());
}

TEST_F(HeaderRefTest, UserDefinedValuesOfTheDemoAccountThroughTheHostPicker) {
  // Uses the host's own picker in place of the scripted one, so the query really runs on the demo
  // account and its rows appear in a dialog.
  context.newPicker = [] { return std::make_shared<host::referclient::ReferClient>(); };
  // The answer has to be scripted before browse is called, because the dialog opens and closes
  // within that call.
  script.answerDialog(
      [](QDialog& dialog) {
        // A cast to a reference throws if a different dialog appears, so the wrong window can't be
        // answered by mistake.
        auto& p = dynamic_cast<host::referclient::PickerDialog&>(dialog);
        EXPECT_EQ(p.table()->rowCount(), 3);
        // The check boxes sit in the first column. Ticking the first and third of three rows must
        // give 01,03 and leave out the row between them.
        p.table()->item(0, 0)->setCheckState(Qt::Checked);
        p.table()->item(2, 0)->setCheckState(Qt::Checked);
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  EXPECT_EQ(browse(1, "cinvdefine1"), "01,03");
  script.answerDialog(
      [](QDialog& dialog) {
        auto& p = dynamic_cast<host::referclient::PickerDialog&>(dialog);
        EXPECT_EQ(p.table()->rowCount(), 2);
        p.table()->item(1, 0)->setCheckState(Qt::Checked);
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  EXPECT_EQ(browse(0, "invdefine2"), "B");
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join("\n").toStdString();
}

TEST_F(HeaderRefTest, TypedCodesFindTheirNamesWithBoundParameters) {
  // Departments of the demo account by code.
  db::Recordset rs;
  rs.Open(QStringLiteral("select cDepCode, cDepName from Department order by cDepCode"), context.conn);
  std::vector<std::pair<QString, QString>> deps;
  for (; !rs.Eof(); rs.MoveNext()) deps.emplace_back(rs.Fields(0).Value().toString(), rs.Fields(1).Value().toString());
  // The cases below combine two departments, so the account must have at least two. Their codes
  // and names are read from it instead of being fixed here.
  ASSERT_GE(deps.size(), 2u);
  // The blank after the comma is dropped before the lookup, and the names come back joined by a
  // bare comma.
  EXPECT_TRUE(check(1, "cdepcode", deps[0].first + ", " + deps[1].first));
  EXPECT_EQ(fields["cdepname"], deps[0].second + "," + deps[1].second);
  // Typed the other way round, with the first department written again (a
  // server then keeps its row after the other's): still in code order.
  context.conn.Execute(QStringLiteral("update Department set cDepName = cDepName where cDepCode = ") +
                       values::sqlLiteral(deps[0].first));
  EXPECT_TRUE(check(1, "cdepcode", deps[1].first + "," + deps[0].first));
  EXPECT_EQ(fields["cdepname"], deps[0].second + "," + deps[1].second);
  // An unknown code does not refuse the entry: the companion simply holds the names that were
  // found, here that of the second department.
  EXPECT_TRUE(check(0, "m_dept", deps[1].first + ",NOSUCH"));
  EXPECT_EQ(fields["m_deptname"], deps[1].second);
  // The text is looked up as a code and finds no department, so the name becomes empty. If it were
  // joined into the query, its condition would match each department.
  EXPECT_TRUE(check(0, "mdept", "x') or 1=1 --"));
  EXPECT_EQ(fields["deptname"], "");
  // An emptied code field must clear the name beside it, otherwise the header would show a
  // department that no longer applies.
  EXPECT_TRUE(check(1, "cdepcode", ""));
  EXPECT_EQ(fields["cdepname"], "");
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
}

// One entry and its outcome: the mode and flags, the header fields filled beforehand, the key with
// the typed text, and the message that refuses it.
struct CheckCase {
  const char* name;
  int mode;
  bool atfl, tl;
  // What the header holds before the entry. The typed text is added under key by the fixture's
  // check.
  std::map<QString, QString> fields;
  const char* key;
  const char* typed;
  const char* kind;     // GetRateFlg of material "M1"
  const char* message;  // "" accepted
};

// For kits (iqty) a product and the flag atfl come first, then an empty entry passes, then the
// text must be a number, then its sign is checked. Modes 2 and 3 want a positive number; in modes
// 0 and 1 the sign depends on the return setting, and 0 passes with it.
TEST_F(HeaderRefTest, EntryRefusals) {
  // One filled field is enough to count as a product, the code in one set of keys and the name in
  // the other.
  const std::map<QString, QString> product1 = {{"cinvcode", "P1"}}, product0 = {{"invname", "螺钉"}};
  const std::map<QString, QString> mat1 = {{"m_cinvcode", "M1"}}, mat0 = {{"m_invcode", "M1"}};
  // Quantity and pieces need a single material, so "M1,M2" is refused. Kind 0 has no conversion
  // rate and takes no pieces. Kinds 1 and 2, and an unknown item, take either quantity or pieces:
  // pieces 2 pass alone but not beside quantity 3. A negative quantity passes in mode 3, where
  // negative kits do not.
  const CheckCase cases[] = {
      {"kits without a product",
       1,
       true,
       false,
       {},
       "iqty",
       "2",
       "",
       "产品编码或名称录入之后且当发料规则=按套发料时才可录入！"},
      {"kits without box 2", 1, false, false, product1, "iqty", "2", "",
       "产品编码或名称录入之后且当发料规则=按套发料时才可录入！"},
      {"kits empty", 1, true, false, product1, "iqty", "", "", ""},
      {"kits not a number", 0, true, false, product0, "iqty", "x", "", "领用套数只允许录入数值！"},
      {"kits negative, transfer", 3, true, false, product1, "iqty", "-2", "",
       "按生产订单或委外订单调拨时只允许录入正数！"},
      {"kits positive, transfer", 2, true, false, product0, "iqty", "2", "", ""},
      {"kits -2, return", 1, true, true, product1, "iqty", "-2", "", ""},
      {"kits 2, return", 1, true, true, product1, "iqty", "2", "", "退料选中时，只允许录入负数！"},
      {"kits -2, issue", 0, true, false, product0, "iqty", "-2", "", "退料未选中时，只允许录入正数！"},
      {"kits 0, return", 0, true, true, product0, "iqty", "0", "", ""},
      {"quantity without material", 1, false, false, {}, "qty_xy", "5", "1", "材料编码或名称录入且为单值才允许录入！"},
      {"quantity with two materials",
       1,
       false,
       false,
       {{"m_cinvcode", "M1,M2"}},
       "qty_xy",
       "5",
       "1",
       "材料编码或名称录入且为单值才允许录入！"},
      {"quantity with two names",
       0,
       false,
       false,
       {{"m_invname", "a,b"}},
       "qty_xy",
       "5",
       "1",
       "材料编码或名称录入且为单值才允许录入！"},
      {"quantity not a number", 1, false, false, mat1, "qty_xy", "x", "1", "领用数量,领用件数只允许录入数值！"},
      {"pieces not a number", 0, false, false, mat0, "qty_xyjs", "x", "1", "领用数量,领用件数只允许录入数值！"},
      {"quantity positive, return", 0, false, true, mat0, "qty_xy", "5", "1", "退料选中时，只允许录入负数！"},
      {"quantity negative, issue", 1, false, false, mat1, "qty_xy", "-5", "1", "退料未选中时，只允许录入正数！"},
      {"quantity negative, transfer", 3, false, false, mat1, "qty_xy", "-5", "1", ""},
      {"pieces of a single-unit item", 1, false, false, mat1, "qty_xyjs", "2", "0", "无换算率存货只允许录入领用数量！"},
      {"quantity of a single-unit item", 1, false, false, mat1, "qty_xy", "2", "0", ""},
      {"pieces alone, fixed rate", 0, false, false, mat0, "qty_xyjs", "2", "1", ""},
      {"both, fixed rate",
       0,
       false,
       false,
       {{"m_invcode", "M1"}, {"qty_xy", "3"}},
       "qty_xyjs",
       "2",
       "1",
       "固定换算率存货和浮动换算率存货录入两者中的一个！"},
      {"both, floating rate",
       1,
       false,
       false,
       {{"m_cinvcode", "M1"}, {"qty_xyjs", "3"}},
       "qty_xy",
       "2",
       "2",
       "固定换算率存货和浮动换算率存货录入两者中的一个！"},
      {"both, unknown item",
       1,
       false,
       false,
       {{"m_cinvcode", "M1"}, {"qty_xyjs", "3"}},
       "qty_xy",
       "2",
       "",
       "固定换算率存货和浮动换算率存货录入两者中的一个！"},
  };
  // Each refusal as a traditional Chinese and an English login read it.
  struct Translation {
    const char16_t* zhTW;
    const char* enUS;
  };
  // Keyed by the simplified Chinese text. The key is a std::string so that texts are compared;
  // plain char pointers would be compared by address.
  const std::map<std::string, Translation> translations{
      {"产品编码或名称录入之后且当发料规则=按套发料时才可录入！",
       {u"產品編碼或名稱錄入之後且當發料規則=按套發料時才可錄入！",
        "Kits can be entered only after the product code or name, and while the issue rule is by kits!"}},
      {"领用套数只允许录入数值！", {u"領用套數只允許錄入數值！", "The kits to issue must be a number!"}},
      {"按生产订单或委外订单调拨时只允许录入正数！",
       {u"按生產訂單或委外訂單調撥時只允許錄入正數！",
        "A transfer by production or outsourcing order takes only a positive number!"}},
      {"退料选中时，只允许录入负数！",
       {u"退料選中時，只允許錄入負數！", "While Return is ticked, only a negative number can be entered!"}},
      {"退料未选中时，只允许录入正数！",
       {u"退料未選中時，只允許錄入正數！", "While Return is not ticked, only a positive number can be entered!"}},
      {"材料编码或名称录入且为单值才允许录入！",
       {u"材料編碼或名稱錄入且為單值才允許錄入！", "This can be entered only after a single material code or name!"}},
      {"领用数量,领用件数只允许录入数值！",
       {u"領用數量,領用件數只允許錄入數值！", "The quantity and the pieces to issue must be numbers!"}},
      {"无换算率存货只允许录入领用数量！",
       {u"無換算率存貨只允許錄入領用數量！", "An item without a conversion rate takes only the quantity to issue!"}},
      {"固定换算率存货和浮动换算率存货录入两者中的一个！",
       {u"固定換算率存貨和浮動換算率存貨錄入兩者中的一個！",
        "An item with a fixed or floating conversion rate takes either the quantity or the pieces, not both!"}},
  };
  testsupport::ClerkLanguage language;
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An accepted case runs in one language, as there is no message to translate. A refused case
    // runs three times, once per language.
    std::vector<std::pair<const char*, QString>> readings{{"zh-cn", QString::fromUtf8(c.message)}};
    if (*c.message) {
      // A refusal without an entry in the table makes at() throw, so a new message in the cases
      // needs its two translations added above.
      const Translation& t = translations.at(c.message);
      readings.emplace_back("zh-tw", QString::fromUtf16(t.zhTW));
      readings.emplace_back("en-us", QString::fromUtf8(t.enUS));
    }
    for (const auto& [lang, message] : readings) {
      SCOPED_TRACE(lang);
      language.set(lang);
      // The fields are filled anew for each language, because check writes the typed text into
      // them and would otherwise leave it for the next run.
      fields = c.fields;
      kinds = {{"M1", c.kind}};
      context.atfl = c.atfl;
      context.tl = c.tl;
      // Messages pile up over all cases, so an accepted entry is recognised by a count that has
      // not grown since this point.
      const qsizetype before = script.messages().size();
      const bool passed = check(c.mode, c.key, c.typed);
      if (!message.isEmpty()) {
        EXPECT_FALSE(passed);
        // If no message was shown at all, the index is -1 and value() gives an empty text, so the
        // comparison fails normally instead of reading outside the list.
        EXPECT_EQ(script.messages().value(script.messages().size() - 1), message);
      } else {
        EXPECT_TRUE(passed);
        EXPECT_EQ(script.messages().size(), before) << script.messages().join("|").toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace issuedesktest
