// The archive's user-defined items on the demo account, through the host's
// user-defined-item service: the columns the grids carry, the values a
// cell's reference offers (the item's own list, or another table's column),
// and the check of a value typed into a cell, with the clerk's message for
// each refusal.

#include "serialbook/archive_define_items.h"
#include "serialbook/mod_pulic.h"
#include "serialbook/session.h"
#include "support.h"
#include "support/print_qstring.h"

#include "host/ui/referclient/picker_dialog.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/scripted_ui.h"

#include <QTableWidget>

#include <gtest/gtest.h>

namespace serialbook {
namespace {

// Drives the user-defined items against the demo account through one shared archive session, whose
// connection the fixture opens for each test. The tests follow an item from its definition in
// archiveDefineColumns, through the picker that RefDefineItem opens, to the check of a typed value
// in CheckItemValue. Dialogs are answered by a scripted user interface, so no one has to click.
// Some expected values are read from the account itself, so these cases do not depend on
// particular demo codes.
class SerialbookDefineItems : public ::testing::Test {
 protected:
  // archiveSession() hands back the same session on each call, so it is reset before and after a
  // test; otherwise settings from one test would reach the next. The connection is assigned after
  // the reset, and column() and the checks read it from the session.
  void SetUp() override {
    resetSession(serialbooktest::archiveSession());
    serialbooktest::archiveSession().g_Conn = serialbooktest::openDemo();
  }
  void TearDown() override { resetSession(serialbooktest::archiveSession()); }

  // Reads the first field of each row in the query's order, so a caller that compares lists must
  // give the query an order by.
  QStringList column(const QString& sql) {
    db::Recordset rs = db::openText(serialbooktest::archiveSession().g_Conn, sql);
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) out << rs.Fields(0).Value().toString();
    return out;
  }
  // GoogleTest's fatal assertions work only in functions returning void, so a missing key is
  // recorded with ADD_FAILURE and an empty item is returned; the test goes on but is marked
  // failed.
  hostapi::DefinedItem definedItem(const QString& key) {
    for (const hostapi::DefinedItem& item : archiveDefineColumns(serialbooktest::archiveSession()))
      if (item.column == key) return item;
    ADD_FAILURE() << "no item " << key.toStdString();
    return {};
  }

  // Must stay declared before use_, which is built from it: members are destroyed in reverse
  // order, so the script outlives the scope that refers to it.
  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
};

TEST_F(SerialbookDefineItems, TheGridsCarryTheAccountsItemsInColumnOrder) {
  QStringList shown;
  for (const hostapi::DefinedItem& item : archiveDefineColumns(serialbooktest::archiveSession()))
    shown << QStringLiteral("%1 %2 %3 %4").arg(item.column, item.caption).arg(item.dataSource).arg(item.dataRule);
  // The trailing blank in the first three entries is the separator before an empty dataRule. Only
  // csndefine4 has a rule, which names a table and its column.
  EXPECT_EQ(shown, (QStringList{QStringLiteral("csndefine1 质保等级 1 "), QStringLiteral("csndefine2 出厂检验号 0 "),
                                QStringLiteral("csndefine3 保修月数 0 "),
                                QStringLiteral("csndefine4 装配部门 2 Department,cDepCode")}));
}

TEST_F(SerialbookDefineItems, AReferenceOffersTheItemsListOrItsTablesColumn) {
  struct Case {
    const char* what;
    const char* column;
    const char* typed;
    QStringList offered;  // the values the picker lists
    int chosen;           // the row the clerk picks; -1 cancels
    QString result;
  };
  // Sorted and distinct because the list is compared with the picker's rows one by one, order
  // included.
  const QStringList departments =
      column(QStringLiteral("select distinct cDepCode from Department where cDepCode is not null order by cDepCode"));
  // The last case picks row 1 and expects departments.at(1), so with fewer than two departments
  // the test must stop here rather than index past the end.
  ASSERT_GE(departments.size(), 2);
  // chosen is a row of the narrowed list, not of the full one: typing 三 leaves only C, so C is row
  // 0. Without a choice the result is the typed text, empty in the cancelled case and x in the one
  // after it.
  const Case cases[] = {
      {"the item's own list", "csndefine1", "", {"A", "B", "C"}, 1, QStringLiteral("B")},
      {"narrowed by a description", "csndefine1", "三", {"C"}, 0, QStringLiteral("C")},
      {"cancelled keeps the typed text", "csndefine1", "", {"A", "B", "C"}, -1, QString()},
      {"a text no value holds offers nothing", "csndefine1", "x", {}, -1, QStringLiteral("x")},
      {"a table's column", "csndefine4", "", departments, 1, departments.at(1)},
  };
  for (const Case& c : cases) {
    const QString typed = QString::fromUtf8(c.typed);
    QStringList offered;
    // An answer is scripted only where a picker is expected; the case typed x has nothing to offer
    // and no row to pick, so it gets none.
    if (!c.offered.isEmpty() || c.chosen >= 0) {
      // The handler runs later, inside RefDefineItem, and writes to offered by reference, so that
      // list must live outside this block.
      script_.answerDialog(
          [&offered, chosen = c.chosen](QDialog& dialog) {
            // A cast to a reference throws std::bad_cast if another kind of dialog turns up,
            // instead of yielding a null pointer.
            QTableWidget* table = dynamic_cast<host::referclient::PickerDialog&>(dialog).table();
            // The rows are recorded before the choice, so the offered values are checked on a
            // cancel too.
            for (int r = 0; r < table->rowCount(); ++r) offered << table->item(r, 0)->text();
            if (chosen < 0) return int(QDialog::Rejected);
            table->selectRow(chosen);
            return int(QDialog::Accepted);
          },
          QStringLiteral("ReferPicker"));
    }
    EXPECT_EQ(RefDefineItem(serialbooktest::archiveSession(), definedItem(QString::fromUtf8(c.column)), typed,
                            QStringLiteral("SN07")),
              c.result)
        << c.what;
    EXPECT_EQ(offered, c.offered) << c.what;
  }
}

TEST_F(SerialbookDefineItems, ATypedValueIsCheckedByTheItemsRules) {
  // Any item without free item 2 will do; isnull counts an unset flag as unused. value(0) gives an
  // empty string when no row is found, which the assertion below catches.
  const QString unusedFree =
      column(QStringLiteral("select cInvCode from Inventory where isnull(bfree2,0) = 0 order by cInvCode")).value(0);
  ASSERT_FALSE(unusedFree.isEmpty());
  const QString department = column(QStringLiteral("select cDepCode from Department order by cDepCode")).value(0);
  struct Case {
    const char* what;
    QString code;
    const char* column;
    QString typed;
    QString value;
    const char* key;  // the message, "" none
    QStringList params;
  };
  const QString fan = QStringLiteral("FG005");
  // Each refusal has its own reason: 质检1234 is 2 x 2 + 4 = 8 bytes and passes, while QC12 has 4
  // and fails with the required 8 as parameter. 2.5 and x'1 are not whole numbers, but 3000000000
  // is one that exceeds 2147483647, hence a different key. A description such as 二级 is turned into
  // its value B, and an undefined item passes its text through.
  const Case cases[] = {
      {"a grade from the list", fan, "csndefine1", QStringLiteral("B"), QStringLiteral("B"), "", {}},
      {"a grade by its description", fan, "csndefine1", QStringLiteral("二级"), QStringLiteral("B"), "", {}},
      {"a grade the list lacks",
       fan,
       "csndefine1",
       QStringLiteral("Z"),
       QString(),
       "Vela.SA.xsglsql.01.frmbillvouch.00153",
       {}},
      {"an inspection number of eight",
       fan,
       "csndefine2",
       QStringLiteral("QC123456"),
       QStringLiteral("QC123456"),
       "",
       {}},
      {"eight bytes with two Chinese characters",
       fan,
       "csndefine2",
       QStringLiteral("质检1234"),
       QStringLiteral("质检1234"),
       "",
       {}},
      {"an inspection number too short",
       fan,
       "csndefine2",
       QStringLiteral("QC12"),
       QString(),
       "Vela.SA.xsglsql.01.frmbillvouch.00150",
       {QStringLiteral("8")}},
      {"months as a whole number", fan, "csndefine3", QStringLiteral("24"), QStringLiteral("24"), "", {}},
      {"months with places",
       fan,
       "csndefine3",
       QStringLiteral("2.5"),
       QString(),
       "Vela.SA.xsglsql.01.frmbillvouch.00152",
       {}},
      {"months that are no number",
       fan,
       "csndefine3",
       QStringLiteral("x'1"),
       QString(),
       "Vela.SA.xsglsql.01.frmbillvouch.00152",
       {}},
      {"months beyond a whole number",
       fan,
       "csndefine3",
       QStringLiteral("3000000000"),
       QString(),
       "Vela.SA.xsglsql.01.frmbillvouch.00148",
       {QStringLiteral("3000000000")}},
      {"a department that exists", fan, "csndefine4", department, department, "", {}},
      {"a department that does not",
       fan,
       "csndefine4",
       QStringLiteral("no'such"),
       QString(),
       "Vela.SA.xsglsql.01.frmbillvouch.00153",
       {}},
      {"an item nobody defined", fan, "csndefine9", QStringLiteral("free"), QStringLiteral("free"), "", {}},
      {"empty", fan, "csndefine1", QString(), QString(), "", {}},
      {"a free item the item does not use",
       unusedFree,
       "cfree2",
       QStringLiteral("v"),
       QString(),
       "Vela.ST.QsERPBO.clsbasebohandler.00195",
       {}},
  };
  for (const Case& c : cases) {
    const CellCheck check = CheckItemValue(serialbooktest::archiveSession(), serialbooktest::archiveSession().g_Conn,
                                           c.code, QString::fromUtf8(c.column), c.typed);
    // Even a failed check is not refused(): the value comes back empty with a messageKey, so a
    // caller must look at the key to learn that something was wrong.
    EXPECT_FALSE(check.refused()) << c.what << ": the cell takes the check's value";
    EXPECT_EQ(check.value, c.value) << c.what;
    EXPECT_EQ(check.messageKey, QString::fromUtf8(c.key)) << c.what;
    // An empty params in the table means the parameters are not compared, not that there are none.
    if (!c.params.isEmpty()) {
      EXPECT_EQ(check.params, c.params) << c.what;
    }
    // Only cases with a message are looked up. Getting the key itself back would mean the clerk
    // sees a raw key instead of a sentence.
    if (*c.key) {
      EXPECT_NE(archiveText(serialbooktest::archiveSession().context, check.messageKey, check.params), check.messageKey)
          << c.what << ": the key has a text";
    }
  }
}

}  // namespace
}  // namespace serialbook
