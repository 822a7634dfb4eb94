// The reference client on the demo account: the picker answered by script,
// the chosen rows as a recordset, texts that do not only read refused.
#include "host/services/referclient/refer_client.h"
#include "host/ui/referclient/picker_dialog.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "support.h"
#include "support/clerk_language.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using host::referclient::PickerDialog;
using host::referclient::ReferClient;

// The order by gives the picker the same row order as warehouses(), so table row i can be checked
// against all_[i]. Dropping it would leave those row checks to the engine's whim.
const QString kWarehouses = QStringLiteral(" select cwhcode, cwhname from Warehouse order by cwhcode");
// Captions and widths are comma lists matched to the selected columns by position: the first entry
// goes with cwhcode, the second with cwhname.
const QString kCaptions = QStringLiteral("仓库编码,仓库名称");
const QString kWidths = QStringLiteral("2000,3000");

// The warehouses as the account holds them, in code order: code, name.
std::vector<std::pair<QString, QString>> warehouses() {
  // Reads the table over its own connection, apart from the client under test, so the result can
  // serve as the expected rows and, after the refused texts, as proof that the table is unchanged.
  db::Connection connection;
  connection.Open(hosttest::demoConnectionText());
  db::Recordset rs;
  rs.Open(QStringLiteral("select cwhcode, cwhname from Warehouse order by cwhcode"), connection);
  std::vector<std::pair<QString, QString>> out;
  for (; !rs.Eof(); rs.MoveNext())
    out.emplace_back(rs.Fields(QStringLiteral("cwhcode")).Value().toString(),
                     rs.Fields(QStringLiteral("cwhname")).Value().toString());
  return out;
}

// Rewinds first, so the cursor may stand anywhere on entry, but leaves the recordset at its end. A
// caller that reads a field afterwards must call MoveFirst again.
std::vector<QString> codesOf(db::Recordset& rs) {
  std::vector<QString> out;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out.push_back(rs.Fields(QStringLiteral("cwhcode")).Value().toString());
  return out;
}

// Shared ground for the tests below: a scripted user interface in place of a real one, a login to
// the demo account, and the warehouses as expected data. A test queues its answers on script_
// before the call that will ask for them.
class ReferClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    login_ = hosttest::logIn();
    ASSERT_NE(login_, nullptr);
    all_ = warehouses();
    // The tests index rows 0, 1 and 2 without checking. A fatal failure here keeps the test body
    // from running on a shorter list.
    ASSERT_GE(all_.size(), 3u);
  }
  // Makes the script part of each test's verdict: an answer that was queued but not asked for
  // fails the test, so a picker or message box that fails to appear is noticed even where the body
  // does not check for it.
  void TearDown() override {
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script_.unusedAnswers().isEmpty());
  }
  // Starts a client on a row query with explicit captions and widths. The empty third argument is
  // the class query, so these pickers are set up without one. Returns what the client returns:
  // false when the text is refused.
  bool init(ReferClient& client, bool several, const QString& sql) {
    long reserved3 = 1;
    return client.StrRefInit_SetColWidth(login_, several, QString(), sql, kCaptions, kWidths, 0, 1, reserved3, 1);
  }

  // Declared before use_, which is built on it; members are destroyed in reverse order, so the
  // script outlives the scope that refers to it.
  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  std::shared_ptr<host::ClientLogin> login_;
  std::vector<std::pair<QString, QString>> all_;
};

// Creation goes through the class name string and yields the interface type; the cast then proves
// that the registered name leads to this implementation and not merely to something non-null.
TEST_F(ReferClientTest, RegisteredByClassName) {
  host::referclient::registerReferClientClass();
  auto client = com::create<hostapi::ReferClient>(QStringLiteral("KoReferC.KoReferClient"));
  EXPECT_NE(dynamic_cast<ReferClient*>(client.get()), nullptr);
}

TEST_F(ReferClientTest, SeveralRowsChosenComeBackInTheirOrder) {
  ReferClient client;
  ASSERT_TRUE(init(client, true, kWarehouses));
  // Queues the answer; the function runs later, inside Show, with the picker open. It holds EXPECT
  // checks and no ASSERT, because a fatal assertion returns void and this function must return the
  // dialog's result.
  script_.answerDialog(
      [&](QDialog& dialog) {
        auto& picker = dynamic_cast<PickerDialog&>(dialog);
        QTableWidget* table = picker.table();
        EXPECT_EQ(table->rowCount(), static_cast<int>(all_.size()));
        // Two fields make three columns when several rows may be chosen: column 0 carries the
        // check boxes, so field n stands in table column n + 1.
        EXPECT_EQ(table->columnCount(), 3);
        EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("仓库编码"));
        EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QStringLiteral("仓库名称"));
        // Widths are given in units of which 15 make one table unit, with integer division: 2000
        // becomes 133 and 3000 becomes 200.
        EXPECT_EQ(table->columnWidth(1), 2000 / 15);
        EXPECT_EQ(table->columnWidth(2), 3000 / 15);
        EXPECT_EQ(table->item(2, 1)->text(), all_[2].first);
        // Row 2 is ticked before row 0 on purpose. The result is expected as rows 0 and 2, which
        // shows that the chosen rows follow the list and not the order of ticking.
        table->item(2, 0)->setCheckState(Qt::Checked);
        table->item(0, 0)->setCheckState(Qt::Checked);
        hosttest::screenshot(dialog, QStringLiteral("refer_picker_several"));
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  client.Show();
  std::shared_ptr<db::Recordset> chosen = client.recmx();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->RecordCount(), 2);
  EXPECT_EQ(codesOf(*chosen), (std::vector<QString>{all_[0].first, all_[2].first}));
  // codesOf has left the cursor past the last row, so it must go back before a field can be read.
  chosen->MoveFirst();
  EXPECT_EQ(chosen->Fields(QStringLiteral("cwhname")).Value().toString(), all_[0].second);
}

// With a single choice there is no check box column, so two fields give two columns and the choice
// is the table's selection. Selecting row 1 after row 0 replaces the earlier selection, and row 1
// alone comes back.
TEST_F(ReferClientTest, OneRowWhenOnlyOneMayBeChosen) {
  ReferClient client;
  ASSERT_TRUE(init(client, false, kWarehouses));
  script_.answerDialog(
      [&](QDialog& dialog) {
        QTableWidget* table = dynamic_cast<PickerDialog&>(dialog).table();
        EXPECT_EQ(table->columnCount(), 2);
        table->selectRow(0);
        table->selectRow(1);
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  client.Show();
  std::shared_ptr<db::Recordset> chosen = client.recmx();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(codesOf(*chosen), std::vector<QString>{all_[1].first});
}

// Covers both ways to end with nothing: accepting with no tick, and ticking a row but cancelling.
// Either way the result is a null pointer and not an empty recordset, so callers of recmx must
// test for null before using it.
TEST_F(ReferClientTest, NoneChosenOrCancelledGivesNoRows) {
  struct Case {
    const char* name;
    bool tick;
    int result;
  };
  for (const Case& c : {Case{"ok without a row", false, QDialog::Accepted}, Case{"cancel", true, QDialog::Rejected}}) {
    SCOPED_TRACE(c.name);
    // A new client for each case, so that a null result cannot be left over from the case before.
    ReferClient client;
    ASSERT_TRUE(init(client, true, kWarehouses));
    script_.answerDialog(
        [&](QDialog& dialog) {
          if (c.tick) dynamic_cast<PickerDialog&>(dialog).table()->item(0, 0)->setCheckState(Qt::Checked);
          return c.result;
        },
        QStringLiteral("ReferPicker"));
    client.Show();
    EXPECT_EQ(client.recmx(), nullptr);
  }
}

// Uses one client for two showings. The first leaves a chosen recordset; the cancelled second must
// clear it, or the caller would take the old choice for a new one.
TEST_F(ReferClientTest, AnEarlierChoiceDoesNotOutliveACancel) {
  ReferClient client;
  ASSERT_TRUE(init(client, true, kWarehouses));
  script_.answerDialog(
      [&](QDialog& dialog) {
        dynamic_cast<PickerDialog&>(dialog).table()->item(0, 0)->setCheckState(Qt::Checked);
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  client.Show();
  // Without a real first choice the null check at the end would prove nothing.
  ASSERT_NE(client.recmx(), nullptr);
  script_.answerDialog(QDialog::Rejected, QStringLiteral("ReferPicker"));
  client.Show();
  EXPECT_EQ(client.recmx(), nullptr);
}

TEST_F(ReferClientTest, TextsThatCannotRunOrWouldWriteAreRefusedWithTheReason) {
  // The first three texts cannot run, by an unknown column, an unknown table and a misspelt
  // keyword. The others would change the database, among them a batch that begins with a harmless
  // select and a select that creates a table through into. The last is empty, which is refused as
  // well.
  const QString texts[] = {
      QStringLiteral("select nosuchcolumn from Warehouse"),
      QStringLiteral("select * from NoSuchTable"),
      QStringLiteral("selec cwhcode from Warehouse"),
      QStringLiteral("delete from Warehouse"),
      QStringLiteral("update Warehouse set cwhname = N'x'"),
      QStringLiteral("select cwhcode from Warehouse; delete from Warehouse"),
      QStringLiteral("select cwhcode into WarehouseCopy from Warehouse"),
      QStringLiteral("drop table Warehouse"),
      QString(),
  };
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    ReferClient client;
    // The refusal is reported while init runs, so the answer to its message box must be queued
    // beforehand.
    script_.answerMsgBox(ui::Ok);
    EXPECT_FALSE(init(client, true, text));
    client.Show();  // nothing to show: no dialog is asked for
    EXPECT_EQ(client.recmx(), nullptr);
  }
  // One message box per text: the calls add up over the loop, so a text refused silently or
  // reported twice would upset the count.
  EXPECT_EQ(script_.calls(ui::ScriptedUi::Call::MsgBox).size(), std::size(texts));
  // Reads the table afresh and compares it with the rows taken in SetUp, since a false return
  // alone would not show that the delete and update texts left the data alone.
  EXPECT_EQ(warehouses(), all_);
}

// Guards against refusing too much: a where clause with brackets, an in list, a function call and
// mixed-case names is still a plain read and must be accepted.
TEST_F(ReferClientTest, AWarehouseConditionWithARightsListRuns) {
  ReferClient client;
  const QString sql = QStringLiteral(
                          " select cwhcode, cwhname from Warehouse where (cWhCode In (N'%1') OR "
                          "ISNULL(cWhCode,N'') = N'') order by cwhcode")
                          .arg(all_[1].first);
  ASSERT_TRUE(init(client, true, sql));
  // The rows are loaded during init, so the list can be inspected without Show and without a
  // scripted answer.
  EXPECT_EQ(client.list().rowCount(), 1);
  EXPECT_EQ(client.list().row(0).value(0).toString(), all_[1].first);
}

// The items of each class as the account holds them: class code -> item codes.
std::map<QString, std::vector<QString>> itemsByClass() {
  // Groups item codes by class code. The map keeps the classes sorted and creates an entry on its
  // first item, so a class without items is absent and the first and last entries have at least
  // one item to tick.
  db::Connection connection;
  connection.Open(hosttest::demoConnectionText());
  db::Recordset rs;
  rs.Open(QStringLiteral("select cInvCCode, cInvCode from Inventory order by cInvCode"), connection);
  std::map<QString, std::vector<QString>> out;
  for (; !rs.Eof(); rs.MoveNext()) out[rs.Fields(0).Value().toString()].push_back(rs.Fields(1).Value().toString());
  return out;
}

// Ticks one row in each of two classes, changing the tree selection in between, and expects both
// back. A tick therefore has to survive its row being filtered out of the table.
TEST_F(ReferClientTest, ClassTreeNarrowsTheRowsAndKeepsTicksOutOfSight) {
  const std::map<QString, std::vector<QString>> byClass = itemsByClass();
  // The first and last class must differ, or the second tick would land on the same row as the
  // first.
  ASSERT_GE(byClass.size(), 2u);
  const QString firstClass = byClass.begin()->first;
  const std::vector<QString>& firstItems = byClass.begin()->second;
  const QString lastClass = byClass.rbegin()->first;
  size_t itemCount = 0;
  for (const auto& [code, items] : byClass) itemCount += items.size();

  ReferClient client;
  long reserved3 = 1;
  // The row query selects a name and a code but no class column, and no captions are passed. The
  // class that narrows each row and the column headings therefore have to come from elsewhere,
  // with Inventory given as the key.
  ASSERT_TRUE(client.StrRefInit(login_, true, QStringLiteral("select cInvCCode,cInvCName from InventoryClass"),
                                QStringLiteral(" SELECT cInvName,cInvCode  FROM Inventory ORDER BY cInvCode "),
                                QString(), QStringLiteral("Inventory"), 0, 1, reserved3, 1));
  std::vector<QString> ticked;
  // Finds a class by the start of its label, "(code)". The closing bracket matters: searching for
  // "(01)" does not hit "(0101)", which "(01" would. The ASSERT leaves this helper alone and not
  // the test, which it may do because the helper returns nothing.
  const auto selectClass = [](QTreeWidget* tree, const QString& code) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(QStringLiteral("(%1)").arg(code), Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    tree->setCurrentItem(found.front());
  };
  script_.answerDialog(
      [&](QDialog& dialog) {
        auto& picker = dynamic_cast<PickerDialog&>(dialog);
        QTreeWidget* tree = picker.classTree();
        EXPECT_NE(tree, nullptr);
        // A plain return takes the place of ASSERT in this function, which returns an int, and
        // keeps the lines below from using a null tree.
        if (!tree) return static_cast<int>(QDialog::Rejected);
        // All classes hang under a single root entry, which stands for the unfiltered list.
        EXPECT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("全部"));
        EXPECT_EQ(picker.table()->rowCount(), static_cast<int>(itemCount));
        EXPECT_EQ(picker.table()->horizontalHeaderItem(1)->text(), QStringLiteral("存货名称"));
        EXPECT_EQ(picker.table()->horizontalHeaderItem(2)->text(), QStringLiteral("存货编码"));
        selectClass(tree, firstClass);
        EXPECT_EQ(picker.table()->rowCount(), static_cast<int>(firstItems.size()));
        for (int r = 0; r < picker.table()->rowCount(); ++r)
          EXPECT_NE(std::find(firstItems.begin(), firstItems.end(), picker.table()->item(r, 2)->text()),
                    firstItems.end());
        // Row 0 here means the first row of the narrowed table. Its code is noted at once, because
        // the same index names another row as soon as a different class is selected.
        picker.table()->item(0, 0)->setCheckState(Qt::Checked);
        ticked.push_back(picker.table()->item(0, 2)->text());
        hosttest::screenshot(dialog, QStringLiteral("refer_picker_class_tree"));
        selectClass(tree, lastClass);
        EXPECT_EQ(picker.table()->rowCount(), static_cast<int>(byClass.at(lastClass).size()));
        picker.table()->item(0, 0)->setCheckState(Qt::Checked);
        ticked.push_back(picker.table()->item(0, 2)->text());
        // Going back to the root must bring back the full row count while the two ticks made under
        // separate classes still stand.
        tree->setCurrentItem(tree->topLevelItem(0));
        EXPECT_EQ(picker.table()->rowCount(), static_cast<int>(itemCount));
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  client.Show();
  std::shared_ptr<db::Recordset> chosen = client.recmx();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->RecordCount(), 2);
  std::vector<QString> codes;
  // Field 1 is cInvCode. The recordset has no check box column, so this is the value shown in
  // table column 2.
  for (chosen->MoveFirst(); !chosen->Eof(); chosen->MoveNext()) codes.push_back(chosen->Fields(1).Value().toString());
  // The rows ticked, whichever the engine listed first (the query has no order).
  std::vector<QString> expected = ticked;
  ASSERT_EQ(expected.size(), 2u);
  EXPECT_NE(std::find(firstItems.begin(), firstItems.end(), expected[0]), firstItems.end());
  EXPECT_NE(std::find(byClass.at(lastClass).begin(), byClass.at(lastClass).end(), expected[1]),
            byClass.at(lastClass).end());
  std::sort(expected.begin(), expected.end());
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, expected);
}

// Exercises the list model directly, without client or dialog: how the tree is derived from the
// codes and which rows a class lets through.
TEST_F(ReferClientTest, ClassTreeFromCodes) {
  host::referclient::PickList list;
  list.setClasses({{"01", "原料"}, {"0101", "钢材"}, {"010101", "板材"}, {"02", "成品"}});
  // The parent is the nearest shorter class code that begins the code: "010101" goes under "0101"
  // although "01" also begins it. "02" has none and gets the empty code, which stands for the top.
  EXPECT_EQ(list.parentClass("010101"), "0101");
  EXPECT_EQ(list.parentClass("0101"), "01");
  EXPECT_EQ(list.parentClass("02"), "");
  list.setColumns({"code"}, QString(), QString());
  // Rows 0 to 3 get these classes in turn; the last belongs to no class.
  for (const char* c : {"010101", "0101", "02", ""}) {
    list.addRow({QString::fromLatin1(c)});
    list.setRowClass(list.rowCount() - 1, QString::fromLatin1(c));
  }
  // Choosing a class takes in those beneath it: "01" shows row 0 (010101) and row 1 (0101). "02"
  // shows row 2, and the empty code lifts the filter, which also brings back row 3 with no class.
  list.chooseClass("01");
  EXPECT_EQ(list.shownRows(), (std::vector<int>{0, 1}));
  list.chooseClass("02");
  EXPECT_EQ(list.shownRows(), std::vector<int>{2});
  list.chooseClass("");
  EXPECT_EQ(list.shownRows().size(), 4u);
}

// The class query is held to the same rule as the row query. The row text here is acceptable, so
// the refusal can come from the class text alone.
TEST_F(ReferClientTest, ABadClassTextIsRefused) {
  ReferClient client;
  long reserved3 = 1;
  script_.answerMsgBox(ui::Ok);
  EXPECT_FALSE(client.StrRefInit(login_, true, QStringLiteral("delete from InventoryClass"),
                                 QStringLiteral(" SELECT cInvName,cInvCode  FROM Inventory "), QString(),
                                 QStringLiteral("Inventory"), 0, 1, reserved3, 1));
  EXPECT_EQ(client.recmx(), nullptr);
}

TEST_F(ReferClientTest, PersonsStandUnderTheirDepartmentsAndKeysGiveCaptions) {
  db::Connection connection;
  connection.Open(hosttest::demoConnectionText());
  db::Recordset rs;
  // The expected persons of department 0201 are read directly, in the same code order as the
  // picker's query, so that the first row of the narrowed table can be matched with
  // workshop.front().
  rs.Open(QStringLiteral("select cPersonCode from Person where cDepCode = N'0201' order by cPersonCode"), connection);
  std::vector<QString> workshop;
  for (; !rs.Eof(); rs.MoveNext()) workshop.push_back(rs.Fields(0).Value().toString());
  ASSERT_FALSE(workshop.empty());

  ReferClient client;
  long reserved3 = 1;
  ASSERT_TRUE(client.StrRefInit(login_, false, QStringLiteral("select cDepCode,cDepName from Department "),
                                QStringLiteral("select * from Person order by cPersonCode"), QString(),
                                QStringLiteral("Person"), 0, 1, reserved3, 1));
  script_.answerDialog(
      [&](QDialog& dialog) {
        auto& picker = dynamic_cast<PickerDialog&>(dialog);
        QTableWidget* table = picker.table();
        // The query is a select *, so the headings are searched by text instead of by position;
        // the joined list is printed if one is missing.
        QStringList headers;
        for (int c = 0; c < table->columnCount(); ++c) headers << table->horizontalHeaderItem(c)->text();
        EXPECT_TRUE(headers.contains(QStringLiteral("人员编码"))) << headers.join(u',').toStdString();
        EXPECT_TRUE(headers.contains(QStringLiteral("部门编码"))) << headers.join(u',').toStdString();
        const QList<QTreeWidgetItem*> found =
            picker.classTree()->findItems(QStringLiteral("(0201)"), Qt::MatchStartsWith | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1);
        if (found.size() != 1) return static_cast<int>(QDialog::Rejected);
        picker.classTree()->setCurrentItem(found.front());
        EXPECT_EQ(table->rowCount(), static_cast<int>(workshop.size()));
        // Row 0 of the narrowed table is in general not row 0 of the full list. The check on
        // cPersonCode after Show proves that the selection is carried back to the right person.
        table->selectRow(0);
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  client.Show();
  std::shared_ptr<db::Recordset> chosen = client.recmx();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->Fields(QStringLiteral("cPersonCode")).Value().toString(), workshop.front());

  // The consignment stock's key names its columns as the host shows them.
  ASSERT_TRUE(client.StrRefInit(login_, false, QString(),
                                QStringLiteral("select cvmivencode, cbatch, iQuantity as iquantity from CurrentStock "
                                               "where cvmivencode <> N''"),
                                QString(), QStringLiteral("STvmiven"), 0, 1, reserved3, 1));
  // The same client has been started again with another query and key, so its columns must now be
  // the three new ones and not those of Person.
  ASSERT_EQ(client.list().columns().size(), 3u);
  EXPECT_EQ(client.list().columns()[0].caption, QStringLiteral("代管商编码"));
  EXPECT_EQ(client.list().columns()[1].caption, QStringLiteral("批号"));
  EXPECT_EQ(client.list().columns()[2].caption, QStringLiteral("可用数量"));
  EXPECT_GT(client.list().rowCount(), 0);
}

TEST_F(ReferClientTest, ThePickersTextsComeInTheClerksLanguage) {
  const struct {
    const char* language;
    const char* title;
    const char* ok;
    const char* cancel;
    const char* all;    // the top of the class tree
    const char* name;   // caption of the item name
    const char* batch;  // captions of the consignment stock's batch, free item and batch property
    const char* free3;
    const char* property2;
  } cases[] = {
      {"zh-cn", "参照", "确定", "取消", "全部", "存货名称", "批号", "自由项3", "批次属性2"},
      {"zh-tw", "參照", "確定", "取消", "全部", "存貨名稱", "批號", "自由項3", "批次屬性2"},
      {"en-us", "Reference", "OK", "Cancel", "All", "Item name", "Batch", "Free item 3", "Batch property 2"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.language);
    // Stays alive to the end of the pass, since the picker, the key's captions and the refusal
    // below are all expected in this language.
    testsupport::ClerkLanguage language(k.language);
    ReferClient client;
    long reserved3 = 1;
    ASSERT_TRUE(client.StrRefInit(login_, true, QStringLiteral("select cInvCCode,cInvCName from InventoryClass"),
                                  QStringLiteral(" SELECT cInvName,cInvCode  FROM Inventory ORDER BY cInvCode "),
                                  QString(), QStringLiteral("Inventory"), 0, 1, reserved3, 1));
    // Filled while the dialog is open and compared after Show. If the picker or one of its parts
    // is missing, the strings stay empty and the comparisons fail.
    QString title, ok, cancel, all, name;
    script_.answerDialog(
        [&](QDialog& dialog) {
          auto& picker = dynamic_cast<PickerDialog&>(dialog);
          title = picker.windowTitle();
          auto* buttons = picker.findChild<QDialogButtonBox*>();
          if (buttons) {
            ok = buttons->button(QDialogButtonBox::Ok)->text();
            cancel = buttons->button(QDialogButtonBox::Cancel)->text();
          }
          if (picker.classTree()) all = picker.classTree()->topLevelItem(0)->text(0);
          // Asks the picker where the data begins instead of assuming column 1, since the check
          // box column is there just when several rows may be chosen.
          name = picker.table()->horizontalHeaderItem(picker.firstDataColumn())->text();
          if (std::string(k.language) == "en-us") hosttest::screenshot(dialog, QStringLiteral("refer_picker_en"));
          return static_cast<int>(QDialog::Rejected);
        },
        QStringLiteral("ReferPicker"));
    client.Show();
    EXPECT_EQ(title, QString::fromUtf8(k.title));
    EXPECT_EQ(ok, QString::fromUtf8(k.ok));
    EXPECT_EQ(cancel, QString::fromUtf8(k.cancel));
    EXPECT_EQ(all, QString::fromUtf8(k.all));
    EXPECT_EQ(name, QString::fromUtf8(k.name));

    // Selects constants without a table, so the captions depend on the column names alone. The
    // last column, cother, is unknown to the key and must keep its own name as caption in every
    // language.
    ASSERT_TRUE(client.StrRefInit(login_, false, QString(),
                                  QStringLiteral("select N'B1' as cbatch, N'' as cfree3, N'' as cbatchproperty2, "
                                                 "N'x' as cother"),
                                  QString(), QStringLiteral("STvmiven"), 0, 1, reserved3, 1));
    QStringList captions;
    for (const auto& column : client.list().columns()) captions << column.caption;
    EXPECT_EQ(captions, (QStringList{QString::fromUtf8(k.batch), QString::fromUtf8(k.free3),
                                     QString::fromUtf8(k.property2), QStringLiteral("cother")}));

    // A refusal comes under the picker's title in the clerk's language.
    script_.answerMsgBox(ui::Ok);
    EXPECT_FALSE(client.StrRefInit(login_, false, QString(), QStringLiteral("delete from Warehouse"), QString(),
                                   QString(), 0, 1, reserved3, 1));
    // The script records calls for the whole test, so later passes also see the boxes of earlier
    // languages; the last one belongs to this pass.
    const auto boxes = script_.calls(ui::ScriptedUi::Call::MsgBox);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().title, QString::fromUtf8(k.title));
  }
}

// The consignment stock comes as the engine gives it; the picker shows it by
// its key (vendor, batch, free items), and the row chosen is the row shown.
TEST_F(ReferClientTest, ConsignmentStockIsListedByItsKey) {
  // The rows are deliberately out of order, with one vendor code in lower case. The column names
  // come from the first select of the union.
  const QString rows = QStringLiteral(
      "select * from ( select N'V2' as cvmivencode, N'B1' as cbatch, N'' as cfree1, 3 as iquantity union all "
      "select N'V1', N'B2', N'', 4 union all select N'v1', N'B1', N'红', 5 union all select N'V1', N'B1', N'', 6 ) "
      "VMI ");
  ReferClient client;
  long reserved3 = 1;
  ASSERT_TRUE(
      client.StrRefInit(login_, false, QString(), rows, QString(), QStringLiteral("STvmiven"), 0, 1, reserved3, 1));
  QStringList shown;
  for (int r = 0; r < client.list().rowCount(); ++r) {
    const QVariantList& row = client.list().row(r);
    shown << row[0].toString() + u'/' + row[1].toString() + u'/' + row[2].toString();
  }
  // Sorted by vendor, then batch, then free item, ignoring case: v1/B1/红 falls between V1/B1 and
  // V1/B2, whereas a case-sensitive sort would set v1 apart from the V1 rows.
  EXPECT_EQ(shown, (QStringList{"V1/B1/", "v1/B1/红", "V1/B2/", "V2/B1/"}));

  script_.answerDialog(
      [&](QDialog& dialog) {
        // Shown row 1 is the third row of the query, with quantity 5. Taking the index in query
        // order instead would return V1/B2 with quantity 4, so the checks below tell the two
        // apart.
        dynamic_cast<PickerDialog&>(dialog).table()->selectRow(1);
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  client.Show();
  std::shared_ptr<db::Recordset> chosen = client.recmx();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->Fields(QStringLiteral("cfree1")).Value().toString(), QStringLiteral("红"));
  EXPECT_EQ(chosen->Fields(QStringLiteral("iquantity")).Value().toInt(), 5);
}

}  // namespace
