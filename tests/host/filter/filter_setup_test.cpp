// The filter's set-up: each user's item defaults saved through the set-up
// dialog (answered by script), read back, and the filter starting from them.
#include "host/services/filter/filter_setup.h"
#include "host/services/account/account_admin.h"
#include "host/services/filter/filter_service.h"
#include "platform/com/object.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>

namespace {

using host::filter::FilterService;

const QString kHeadName = QStringLiteral("ST[__]按单发料父项过滤条件");
// Has to be the id of the filter named by kHeadName. The dialogs are opened by name while the
// saved rows are read by id, and if the two drift apart the rows seem to be missing.
const QString kHeadId = QStringLiteral("5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B101");
const QString kCommonName = QStringLiteral("按单发料常用过滤条件");
const QString kOtherUser = QStringLiteral("setupclerk");

// Works on loaded items directly, without a service or a dialog. A result of 0 means that no item
// has the key, and it is not a valid index for at().
int indexOf(const host::filter::Items& items, const QString& key) {
  for (int i = 1; i <= items.count(); ++i)
    if (items.at(i).Key().compare(key, Qt::CaseInsensitive) == 0) return i;
  return 0;
}

template <class W>
W* editor(QDialog& dialog, const QString& name) {
  W* w = dialog.findChild<W*>(name);
  EXPECT_NE(w, nullptr) << name.toStdString();
  return w;
}

// The saved rows of a user and filter: key -> "value|shown".
std::map<QString, QString> savedRows(const QString& filterId, const QString& user) {
  // Reads through a connection of its own, so it sees what a save has committed and not what is
  // still open on another connection.
  db::Connection connection;
  connection.Open(hosttest::demoConnectionText());
  db::Command command;
  command.setActiveConnection(connection);
  command.setCommandType(db::adCmdText);
  command.setCommandText(
      QStringLiteral("select cKey, cValue, bShow from FilterUserDefaults "
                     "where cFilterID = ? and cUser_Id = ?"));
  // The order matters, because each value goes to the next question mark: the filter's id first,
  // then the user.
  for (const QString& arg : {filterId, user})
    command.Parameters().Append(
        command.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 0, arg));
  db::Recordset rows = command.Execute();
  std::map<QString, QString> out;
  for (; !rows.Eof(); rows.MoveNext()) {
    // A null is written out as "<null>" so that an item saved without a default can be told from
    // one saved with empty text. A hidden item with no default reads "<null>|0".
    const QVariant value = rows.Fields(QStringLiteral("cValue")).Value();
    out[rows.Fields(QStringLiteral("cKey")).Value().toString()] =
        (value.isNull() ? QStringLiteral("<null>") : value.toString()) + QLatin1Char('|') +
        QString::number(rows.Fields(QStringLiteral("bShow")).Value().toInt());
  }
  return out;
}

void clearDefaults() {
  db::Connection connection;
  connection.Open(hosttest::demoConnectionText());
  // Takes out the rows of every user and every filter, so no test finds defaults that another one
  // left behind.
  connection.Execute(QStringLiteral("delete from FilterUserDefaults"));
}

// A trigger on the account file refuses the inserts of one item's default
// while it lives.
class RefusedInsert {
 public:
  // The abort undoes the refused insert alone and leaves the surrounding transaction open, so it
  // is up to the save to undo the rows written before it. The text "default refused" becomes the
  // error's message, which is what the test expects to read in the message box.
  explicit RefusedInsert(const char* key) {
    run(QStringLiteral("create trigger test_refuse_default before insert on FilterUserDefaults "
                       "when new.cKey = '%1' begin select raise(abort, 'default refused'); end")
            .arg(QLatin1String(key))
            .toUtf8());
  }
  ~RefusedInsert() { run("drop trigger if exists test_refuse_default"); }
  // A copy would drop the trigger when it was destroyed, while the first object still relied on
  // it.
  RefusedInsert(const RefusedInsert&) = delete;
  RefusedInsert& operator=(const RefusedInsert&) = delete;

 private:
  // Goes to the account file through SQLite itself and not through the connection class. ASSERT_EQ
  // is allowed here because the function returns nothing; when it fails, the function just ends.
  static void run(const QByteArray& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(hosttest::demoPath().toUtf8().constData(), &db), SQLITE_OK);
    // Waits up to 5000 ms for a lock held by another connection to the same file before giving up.
    sqlite3_busy_timeout(db, 5000);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    // Freeing a null pointer does nothing, so the success case, which leaves message null, needs
    // no check.
    sqlite3_free(message);
    sqlite3_close(db);
  }
};

// Gives each test an account with a second user, no saved defaults and the first user logged in.
// script_ stands before use_ because use_ is built from it and has to be destroyed first.
class FilterSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The second user, in the test's own account.
    db::Connection connection;
    connection.Open(hosttest::demoConnectionText());
    host::admin::UserSpec clerk;
    clerk.id = kOtherUser;
    host::admin::addUser(connection, clerk, QStringLiteral("001"));
    // Cleared at the start as well as at the end, so a run that broke off halfway does not leave
    // its rows to the next one.
    clearDefaults();
    login_ = hosttest::logIn();
    ASSERT_NE(login_, nullptr);
  }
  void TearDown() override {
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script_.unusedAnswers().isEmpty());
    clearDefaults();
  }

  // Opens the set-up of the head filter for `login` with `fill` answering
  // its dialog; the service's answer.
  bool setUp(const std::shared_ptr<host::ClientLogin>& login, const std::function<int(QDialog&)>& fill,
             const QString& name = kHeadName) {
    FilterService filter;
    QString subsys = QStringLiteral("ST");
    // Both start with a value so that the checks below mean something: the service has to empty
    // them, and a call that left them alone would still show 7 and 8.
    QVariant result = 7, reserved = 8;
    script_.answerDialog(fill, QStringLiteral("FilterSetupDialog"));
    const bool saved = filter.OpenFilterConfig(login, QString(), name, subsys, result, reserved);
    EXPECT_FALSE(result.isValid());
    EXPECT_FALSE(reserved.isValid());
    return saved;
  }

  // The head filter's index of `key` (the set-up names its widgets by it).
  static int headIndex(const QString& key) {
    // Loads the filter again on each call, so the index follows the stored order of the items and
    // no test has to write a number down.
    db::Connection connection;
    connection.Open(hosttest::demoConnectionText());
    return indexOf(host::filter::Items::load(connection, QString(), kHeadName, QStringLiteral("ST")), key);
  }

  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  std::shared_ptr<host::ClientLogin> login_;
};

TEST_F(FilterSetupTest, DefaultsAreSavedPerUserAndShowWhenTheSetUpOpensAgain) {
  const int mocode = headIndex(QStringLiteral("mocode"));
  const int due = headIndex(QStringLiteral("DueDate"));
  const int ball = headIndex(QStringLiteral("ball"));
  const int invcode = headIndex(QStringLiteral("invcode"));
  // indexOf gives 0 for a missing key and never a negative number, so the product is above 0 only
  // when all four were found.
  ASSERT_GT(mocode * due * ball * invcode, 0);

  // The answer calls accept() and returns the dialog's own result, since saving is part of
  // accepting. Returning Accepted outright would skip that step and nothing would be written.
  EXPECT_TRUE(setUp(login_, [&](QDialog& dialog) {
    EXPECT_TRUE(dialog.windowTitle().contains(kHeadName));
    editor<QLineEdit>(dialog, QStringLiteral("item%1").arg(mocode))->setText(QStringLiteral("MO1"));
    editor<QLineEdit>(dialog, QStringLiteral("item%1from").arg(due))->setText(QStringLiteral("2024/6/1"));
    editor<QComboBox>(dialog, QStringLiteral("item%1").arg(ball))->setCurrentText(QStringLiteral("否"));
    editor<QCheckBox>(dialog, QStringLiteral("shown%1").arg(invcode))->setChecked(false);
    hosttest::screenshot(dialog, QStringLiteral("filter_setup_dialog"));
    dialog.accept();
    return dialog.result();
  }));
  // The second user's login is held beside the first, so the two set-ups take turns in one account
  // and any mixing of their defaults would show.
  auto other = hosttest::logIn(kOtherUser);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(setUp(other, [&](QDialog& dialog) {
    // Nothing of the first user's shows for another.
    EXPECT_EQ(editor<QLineEdit>(dialog, QStringLiteral("item%1").arg(mocode))->text(), QString());
    EXPECT_TRUE(editor<QCheckBox>(dialog, QStringLiteral("shown%1").arg(invcode))->isChecked());
    editor<QLineEdit>(dialog, QStringLiteral("item%1").arg(mocode))->setText(QStringLiteral("MO2"));
    dialog.accept();
    return dialog.result();
  }));

  const auto demo = savedRows(kHeadId, QStringLiteral("demo"));
  EXPECT_EQ(demo.at(QStringLiteral("mocode")), QStringLiteral("MO1|1"));
  // The date was typed as 2024/6/1 and is saved in the item's cleaned form. The comma stays
  // because the range's other end is open, and the 1 after the bar means the item is shown.
  EXPECT_EQ(demo.at(QStringLiteral("DueDate")), QStringLiteral("2024-06-01,|1"));
  EXPECT_EQ(demo.at(QStringLiteral("ball")), QStringLiteral("否|1"));
  // The item was hidden and never filled, and it still has a row. Without one there would be no
  // place to keep the hiding.
  EXPECT_EQ(demo.at(QStringLiteral("invcode")), QStringLiteral("<null>|0"));
  EXPECT_EQ(savedRows(kHeadId, kOtherUser).at(QStringLiteral("mocode")), QStringLiteral("MO2|1"));

  // Each user's set-up opens with his own defaults.
  EXPECT_FALSE(setUp(login_, [&](QDialog& dialog) {
    EXPECT_EQ(editor<QLineEdit>(dialog, QStringLiteral("item%1").arg(mocode))->text(), QStringLiteral("MO1"));
    EXPECT_EQ(editor<QLineEdit>(dialog, QStringLiteral("item%1from").arg(due))->text(), QStringLiteral("2024-06-01"));
    EXPECT_EQ(editor<QComboBox>(dialog, QStringLiteral("item%1").arg(ball))->currentText(), QStringLiteral("否"));
    EXPECT_FALSE(editor<QCheckBox>(dialog, QStringLiteral("shown%1").arg(invcode))->isChecked());
    return static_cast<int>(QDialog::Rejected);
  }));
  EXPECT_FALSE(setUp(other, [&](QDialog& dialog) {
    EXPECT_EQ(editor<QLineEdit>(dialog, QStringLiteral("item%1").arg(mocode))->text(), QStringLiteral("MO2"));
    // The first user chose 否 for this item. For the second user the box is still empty, after his
    // own save as well.
    EXPECT_EQ(editor<QComboBox>(dialog, QStringLiteral("item%1").arg(ball))->currentText(), QString());
    return static_cast<int>(QDialog::Rejected);
  }));
  other->LogOff();
}

TEST_F(FilterSetupTest, TheFilterStartsFromTheUsersDefaultsAndHidesWhatHeHid) {
  const int mocode = headIndex(QStringLiteral("mocode"));
  const int due = headIndex(QStringLiteral("DueDate"));
  const int invcode = headIndex(QStringLiteral("invcode"));
  ASSERT_TRUE(setUp(login_, [&](QDialog& dialog) {
    // Three kinds of default go in together: one with a quote, one that fills just the upper end
    // of a range, and one on an item that is hidden as well.
    editor<QLineEdit>(dialog, QStringLiteral("item%1").arg(mocode))->setText(QStringLiteral("O'Brien"));
    editor<QLineEdit>(dialog, QStringLiteral("item%1to").arg(due))->setText(QStringLiteral("2024-06-30"));
    editor<QLineEdit>(dialog, QStringLiteral("item%1").arg(invcode))->setText(QStringLiteral("P01"));
    editor<QCheckBox>(dialog, QStringLiteral("shown%1").arg(invcode))->setChecked(false);
    dialog.accept();
    return dialog.result();
  }));
  // The quote is kept as typed, and doubled only in the filter's SQL.
  EXPECT_EQ(savedRows(kHeadId, QStringLiteral("demo")).at(QStringLiteral("mocode")), QStringLiteral("O'Brien|1"));

  FilterService filter;
  QString text;
  long reserved = 0;
  script_.answerDialog(
      [&](QDialog& dialog) {
        EXPECT_EQ(editor<QLineEdit>(dialog, QStringLiteral("item%1").arg(mocode))->text(), QStringLiteral("O'Brien"));
        EXPECT_EQ(editor<QLineEdit>(dialog, QStringLiteral("item%1to").arg(due))->text(), QStringLiteral("2024-06-30"));
        // Looked up directly because editor() counts a missing widget as a failure, and here the
        // widget has to be missing. Index numbers are not closed up around a hidden item, so the
        // others keep their names.
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("item%1").arg(invcode)), nullptr) << "hidden";
        hosttest::screenshot(dialog, QStringLiteral("filter_dialog_from_defaults"));
        // Nothing is typed into this dialog, so all of the SQL checked below comes from the
        // defaults.
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("FilterDialog"));
  ASSERT_TRUE(filter.OpenFilter(login_, QString(), kHeadName, QStringLiteral("ST"), text, reserved));
  // The hidden item keeps its default and still filters.
  EXPECT_EQ(text, QStringLiteral("mocode = N'O''Brien' and invcode = N'P01' and DueDate <= N'2024-06-30'"));

  // Another user's filter starts empty.
  auto other = hosttest::logIn(kOtherUser);
  ASSERT_NE(other, nullptr);
  FilterService otherFilter;
  script_.answerDialog(
      [&](QDialog& dialog) {
        // The item the first user hid is present for this one, and without a value.
        EXPECT_EQ(editor<QLineEdit>(dialog, QStringLiteral("item%1").arg(invcode))->text(), QString());
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("FilterDialog"));
  // text still holds the first user's SQL at this point. Cleared, it can't be confused with what
  // the second filter gives.
  text.clear();
  ASSERT_TRUE(otherFilter.OpenFilter(other, QString(), kHeadName, QStringLiteral("ST"), text, reserved));
  EXPECT_EQ(text, QString());
  other->LogOff();
}

// A first save puts MO1 in place, so that a cancelled dialog has something it could wrongly
// overwrite. Both a changed value and a changed check box are then thrown away.
TEST_F(FilterSetupTest, CancelSavesNothing) {
  const int mocode = headIndex(QStringLiteral("mocode"));
  ASSERT_TRUE(setUp(login_, [&](QDialog& dialog) {
    editor<QLineEdit>(dialog, QStringLiteral("item%1").arg(mocode))->setText(QStringLiteral("MO1"));
    dialog.accept();
    return dialog.result();
  }));
  const auto before = savedRows(kHeadId, QStringLiteral("demo"));
  EXPECT_FALSE(setUp(login_, [&](QDialog& dialog) {
    editor<QLineEdit>(dialog, QStringLiteral("item%1").arg(mocode))->setText(QStringLiteral("MO9"));
    editor<QCheckBox>(dialog, QStringLiteral("shown%1").arg(mocode))->setChecked(false);
    return static_cast<int>(QDialog::Rejected);
  }));
  EXPECT_EQ(savedRows(kHeadId, QStringLiteral("demo")), before);
  // Cancelling without touching anything must not write either, not even the same values again.
  EXPECT_FALSE(setUp(login_, [&](QDialog&) { return static_cast<int>(QDialog::Rejected); }));
  EXPECT_EQ(savedRows(kHeadId, QStringLiteral("demo")), before);
  EXPECT_TRUE(savedRows(kHeadId, kOtherUser).empty());
}

// A save replaces the user's rows, so when it is refused halfway the old ones are already deleted
// and some new ones written. All of that has to be undone, while the dialog keeps what the clerk
// typed.
TEST_F(FilterSetupTest, ARefusedSaveKeepsTheOldDefaultsTellsAndStaysOpen) {
  const int mocode = headIndex(QStringLiteral("mocode"));
  ASSERT_TRUE(setUp(login_, [&](QDialog& dialog) {
    editor<QLineEdit>(dialog, QStringLiteral("item%1").arg(mocode))->setText(QStringLiteral("MO1"));
    dialog.accept();
    return dialog.result();
  }));
  const auto before = savedRows(kHeadId, QStringLiteral("demo"));
  // If the first save had written nothing, the comparison at the end would hold for two empty maps
  // and prove nothing.
  ASSERT_FALSE(before.empty());
  {
    RefusedInsert refuse("DueDate");  // an item after mocode: its row is already written then
    EXPECT_FALSE(setUp(login_, [&](QDialog& dialog) {
      editor<QLineEdit>(dialog, QStringLiteral("item%1").arg(mocode))->setText(QStringLiteral("MO2"));
      // The answer is queued for a message with the trigger's own text, so the reason the database
      // gave has to reach the clerk.
      script_.answerMsgBox(ui::Ok, QStringLiteral("default refused"));
      dialog.accept();
      EXPECT_NE(dialog.result(), static_cast<int>(QDialog::Accepted)) << "stays open";
      EXPECT_EQ(editor<QLineEdit>(dialog, QStringLiteral("item%1").arg(mocode))->text(), QStringLiteral("MO2"));
      // The dialog is still open after the refused save, and the script closes it by cancelling.
      return static_cast<int>(QDialog::Rejected);
    }));
  }
  // mocode reads MO1 again although its row with MO2 had been written before the refusal, so the
  // whole save was taken back.
  EXPECT_EQ(savedRows(kHeadId, QStringLiteral("demo")), before);
  const auto messages = script_.calls(ui::ScriptedUi::Call::MsgBox);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].style, ui::OkOnly + ui::Critical);
}

// Every statement of a save failing in turn leaves the saved defaults as
// they were; with no failure the new ones are there.
TEST_F(FilterSetupTest, EachStatementOfASaveFailingChangesNothing) {
  db::Connection connection;
  connection.Open(hosttest::demoConnectionText());
  // Leaves one known default, "old", behind. Without it a save that failed after its delete would
  // look the same as one that changed nothing.
  host::filter::FilterSetup first(connection, QString(), kHeadName, QStringLiteral("ST"), QStringLiteral("demo"));
  first.items().at(1).SetValue(QStringLiteral("old"));
  first.save(connection);
  const auto before = savedRows(kHeadId, QStringLiteral("demo"));

  // A new set-up reads what the first one saved, as the next check shows, and is then changed in
  // two ways: a new value on item 1, and item 2 hidden.
  host::filter::FilterSetup setup(connection, QString(), kHeadName, QStringLiteral("ST"), QStringLiteral("demo"));
  EXPECT_EQ(setup.items().at(1).ValueText(), QStringLiteral("old"));
  setup.items().at(1).SetValue(QStringLiteral("new"));
  setup.items().at(2).setShown(false);
  // A filter with 12 items would make this 13. If save() gains or loses a statement this number
  // must follow: too high and the last round does not throw, too low and the last statement goes
  // untried.
  const int statements = 1 + setup.items().count();  // the delete and one insert per item
  for (int n = 1; n <= statements; ++n) {
    SCOPED_TRACE(n);
    // Lives for one round, so each round has its own failing statement: the delete for n = 1, the
    // first insert for n = 2, and so on.
    db::testing::StatementFault fault(n);
    EXPECT_THROW(setup.save(connection), com::Error);
    // The connection is used again in the next round, so a transaction left open by the failed
    // save would carry over into it.
    EXPECT_FALSE(connection.InTransaction());
    EXPECT_EQ(savedRows(kHeadId, QStringLiteral("demo")), before);
  }
  // The same set-up object that failed in every round still saves in full, so the failures took
  // nothing from the values it holds.
  setup.save(connection);
  const auto after = savedRows(kHeadId, QStringLiteral("demo"));
  // There is a row for every item, including those without a value.
  EXPECT_EQ(after.size(), static_cast<size_t>(setup.items().count()));
  EXPECT_EQ(after.at(setup.items().at(1).Key()), QStringLiteral("new|1"));
  EXPECT_EQ(after.at(setup.items().at(2).Key()), QStringLiteral("<null>|0"));
}

// Defaults are cleaned by the items before they are saved, so the table holds the same form the
// filter would use. The half of the range that is no date is dropped and leaves "2024-06-01,", and
// the blanks around the other value are gone.
TEST_F(FilterSetupTest, DefaultsGoThroughTheItemsOwnRules) {
  db::Connection connection;
  connection.Open(hosttest::demoConnectionText());
  host::filter::FilterSetup setup(connection, QString(), kHeadName, QStringLiteral("ST"), QStringLiteral("demo"));
  host::filter::Items& items = setup.items();
  const int due = indexOf(items, QStringLiteral("DueDate"));
  const int mocode = indexOf(items, QStringLiteral("mocode"));
  items.at(due).SetValue(QStringLiteral("2024/6/1,not a date"));
  items.at(mocode).SetValue(QStringLiteral("  x' or 1=1 --  "));
  setup.save(connection);
  const auto rows = savedRows(kHeadId, QStringLiteral("demo"));
  EXPECT_EQ(rows.at(QStringLiteral("DueDate")), QStringLiteral("2024-06-01,|1"));
  EXPECT_EQ(rows.at(QStringLiteral("mocode")), QStringLiteral("x' or 1=1 --|1"));

  // A saved value list picks only values on offer once the caller offers them.
  connection.Execute(QStringLiteral("update FilterUserDefaults set cValue = '0,10,99' where cKey = 'sotype'"));
  host::filter::Items again = host::filter::Items::load(connection, QString(), kHeadName, QStringLiteral("ST"));
  // Here the saved value goes in first and the list of offered values comes after it, the reverse
  // of the usual order. Setting the list then narrows what the item holds: 0 and 10 stay, 99 goes.
  host::filter::applyUserDefaults(connection, again, QStringLiteral("demo"));
  host::filter::Item& sotype = again.at(indexOf(again, QStringLiteral("sotype")));
  sotype.SetValueList(QStringLiteral("0,1,3,4,5,6,10"));
  EXPECT_EQ(sotype.SqlCondition(), QStringLiteral("sotype in ('0','10')"));
  // The index found in the other set fits this one, because both were loaded from the same filter.
  // The quote is saved single and doubled when the SQL is made.
  EXPECT_EQ(again.at(mocode).SqlCondition(), QStringLiteral("mocode = N'x'' or 1=1 --'"));
}

// The set-up finds its filter by the same rules as the filter: the name has to match within its
// sub-system, and an id that matches nothing is an error even with a good name beside it.
TEST_F(FilterSetupTest, UnknownFilterIsAnErrorAndShowsNoDialog) {
  struct Case {
    QString id, name, subsys;
  };
  const Case cases[] = {
      {QString(), QStringLiteral("no such filter"), QStringLiteral("ST")},
      {QString(), kCommonName, QStringLiteral("PU")},
      {QStringLiteral("00000000-0000-0000-0000-000000000000"), kHeadName, QStringLiteral("ST")},
      {QString(), QStringLiteral("x' or 1=1 --"), QStringLiteral("ST")},
  };
  for (const Case& c : cases) {
    FilterService filter;
    // The sub-system is handed over as a variable of its own because the call may write to it, and
    // the row is const.
    QString subsys = c.subsys;
    QVariant result, reserved;
    EXPECT_THROW(filter.OpenFilterConfig(login_, c.id, c.name, subsys, result, reserved), com::Error)
        << c.name.toStdString();
  }
  FilterService filter;
  QString subsys = QStringLiteral("ST");
  QVariant result, reserved;
  EXPECT_THROW(filter.OpenFilterConfig(nullptr, QString(), kHeadName, subsys, result, reserved), com::Error);
  // No answers were queued, and none of the five calls got as far as asking for one.
  EXPECT_TRUE(script_.calls(ui::ScriptedUi::Call::Dialog).empty());
  // The failed calls must not have written a default for the logged-in user either.
  EXPECT_TRUE(savedRows(kHeadId, QStringLiteral("demo")).empty());
}

// The head list's set-up of the outsourcing modes: the common filter, found
// by its name in "ST" (the sub-system comes back as the filter has it).
TEST_F(FilterSetupTest, TheCommonFilterHasTheOutsourcingHeadsCommonItems) {
  FilterService filter;
  // Given in small letters to show both directions: it is matched without regard to case, and the
  // stored "ST" is written back into the variable.
  QString subsys = QStringLiteral("st");
  QVariant result, reserved;
  QStringList keys;
  script_.answerDialog(
      [&](QDialog& dialog) {
        // Counts the dialog's items by asking for shown1, shown2 and so on until one is missing.
        // This works because the numbers run from 1 without a gap, and a gap would end the count
        // early.
        for (int i = 1; dialog.findChild<QCheckBox*>(QStringLiteral("shown%1").arg(i)); ++i) keys << QString::number(i);
        return static_cast<int>(QDialog::Rejected);
      },
      QStringLiteral("FilterSetupDialog"));
  EXPECT_FALSE(filter.OpenFilterConfig(login_, QString(), kCommonName, subsys, result, reserved));
  EXPECT_EQ(subsys, QStringLiteral("ST"));
  db::Connection connection;
  connection.Open(hosttest::demoConnectionText());
  const host::filter::Items common =
      host::filter::Items::load(connection, QString(), kCommonName, QStringLiteral("ST"));
  const host::filter::Items om = host::filter::Items::load(
      connection, QString(), QStringLiteral("ST[__]按单发料委外父项过滤条件"), QStringLiteral("ST"));
  // The dialog has a row for each stored item, so none is left out of the set-up.
  EXPECT_EQ(keys.size(), common.count());
  ASSERT_GT(common.count(), 0);
  for (int i = 1; i <= common.count(); ++i) {
    SCOPED_TRACE(common.at(i).Key().toStdString());
    const int at = indexOf(om, common.at(i).Key());
    // Stops this test before the 0 of a missing key is used as an index, which would raise an
    // error in place of a plain failure.
    ASSERT_GT(at, 0);
    // Items are matched by key and may stand at different places in the two filters. Caption and
    // kind have to agree, so the same column reads and behaves alike in both.
    EXPECT_EQ(om.at(at).Caption(), common.at(i).Caption());
    EXPECT_EQ(om.at(at).kind(), common.at(i).kind());
  }
}

}  // namespace
