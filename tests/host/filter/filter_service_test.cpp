// The filter service on the demo account: filters found by name or id, the
// call-back before the dialog, the dialog answered by script.
#include "host/services/filter/filter_service.h"
#include "host/ui/filter/filter_dialog.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "support.h"
#include "support/clerk_language.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>

namespace {

using host::filter::FilterService;

// These must match the names stored in the demo account, since the tests find the filters by them.
// The letters' case doesn't matter, as the "st[__]" row below shows, but every other character
// does.
const QString kHeadName = QStringLiteral("ST[__]按单发料父项过滤条件");
const QString kBodyName = QStringLiteral("ST[__]按单发料过滤条件");
const QString kOmName = QStringLiteral("ST[__]按单发料委外父项过滤条件");
// Finds the same filter as kBodyName, without a name or a sub-system.
const QString kFixedId = QStringLiteral("2E48B6EE-030D-416D-B931-85ABBE041105");

// 1-based index of the item with `key`, 0 when none.
int indexOf(hostapi::FilterSrv& filter, const QString& key) {
  // Items count from 1, which leaves 0 free to mean "none". Passing that 0 on to Item() raises an
  // error, so a missing key can't be mistaken for the first item.
  for (int i = 1; i <= filter.Count(); ++i)
    if (filter.Item(i).Key().compare(key, Qt::CaseInsensitive) == 0) return i;
  return 0;
}

// GoogleTest's ASSERT macros can't be used in a function that returns a value, so a missing widget
// is recorded as a failure and the null pointer is still handed back to the caller.
template <class W>
W* editor(QDialog& dialog, const QString& name) {
  W* w = dialog.findChild<W*>(name);
  EXPECT_NE(w, nullptr) << name.toStdString();
  return w;
}

// Records what it saw and prepares the items as the refer form's call-back does.
class RecordingCallBack final : public hostapi::FilterCallBack {
 public:
  // By the time this runs the filter's items are loaded, so they can be walked and changed here.
  // What is set now is what the dialog then shows: "ball" starts on a value, and "sotype" gets the
  // values it offers.
  QVariant CallBack_FilterInit(hostapi::FilterSrv& filter) override {
    ++calls;
    nameSeen = filter.FilterName();
    // Counts the dialogs the script has recorded up to this moment. Zero shows that the call came
    // before the filter's own dialog.
    dialogsBefore = static_cast<int>(script->calls(ui::ScriptedUi::Call::Dialog).size());
    // The flag keeps the item out of the joined SQL but leaves it in the dialog, where it can
    // still be filled and read by the caller.
    filter.SetItemFlag(QStringLiteral("creatvouchstyle"), true);
    for (int i = 1; i <= filter.Count(); ++i) {
      const QString key = filter.Item(i).Key().toLower();
      if (key == QLatin1String("ball")) filter.Item(i).SetValue(QStringLiteral("是"));
      if (key == QLatin1String("sotype")) filter.Item(i).SetValueList(QStringLiteral("0,1,3,4,5,6,10"));
    }
    return QVariant();
  }
  // Must be set before the filter is opened, because the call-back reads through it without a
  // check.
  ui::ScriptedUi* script = nullptr;
  int calls = 0;
  // Starts at -1 so that a call-back that never ran can't pass for one that ran and saw no
  // dialogs.
  int dialogsBefore = -1;
  QString nameSeen;
};

// Members are destroyed in reverse order, so the login goes first, then use_, and script_ last.
// use_ is built from script_ and must not outlive it, so the two have to stay in this order.
class FilterServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    login_ = hosttest::logIn();
    // A fatal failure in SetUp makes GoogleTest skip the test's body, so the tests can use login_
    // without checking it.
    ASSERT_NE(login_, nullptr);
    // Needed by the test that creates the filter by its class name. The others build FilterService
    // directly.
    host::filter::registerFilterClass();
  }
  // Holds each test to its script: an answer that was queued but not taken by any dialog or
  // message fails the test here, even when all its own checks passed.
  void TearDown() override {
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script_.unusedAnswers().isEmpty());
  }

  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  std::shared_ptr<host::ClientLogin> login_;
};

TEST_F(FilterServiceTest, RegisteredByClassName) {
  auto filter = com::create<hostapi::FilterSrv>(QStringLiteral("KoGeneralFilter.FilterSrv"));
  // com::create returns the interface, so the cast is what shows that the name leads to this
  // implementation.
  EXPECT_NE(dynamic_cast<FilterService*>(filter.get()), nullptr);
}

// The lookup ignores case in the name, the sub-system and the id. When an id is given it decides
// alone: the last row passes the name "ignored" and still gets the body filter.
TEST_F(FilterServiceTest, FindsTheThreeFiltersByNameAndTheBodyFilterById) {
  struct Case {
    QString id, name, subsys, expectName;
    const char* bodyPrefix;
  };
  const Case cases[] = {
      {QString(), kHeadName, QStringLiteral("ST"), kHeadName, "v_st_moallocate."},
      {QString(), kBodyName, QStringLiteral("ST"), kBodyName, "v_st_moallocate."},
      {QString(), kOmName, QStringLiteral("ST"), kOmName, "om_momaterialsbody."},
      {QString(), QStringLiteral("st[__]按单发料过滤条件"), QStringLiteral("st"), kBodyName, "v_st_moallocate."},
      {kFixedId, QString(), QString(), kBodyName, "v_st_moallocate."},
      {kFixedId.toLower(), QStringLiteral("ignored"), QString(), kBodyName, "v_st_moallocate."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString() + " " + c.id.toStdString());
    FilterService filter;
    // Cancelling is enough here, because the items and the name are loaded before the dialog shows
    // and stay readable after OpenFilter returns false.
    script_.answerDialog(QDialog::Rejected, QStringLiteral("FilterDialog"));
    // A value other than empty, so the check below can tell text that was left alone from text
    // that was cleared.
    QString text = QStringLiteral("kept");
    long reserved = 0;
    EXPECT_FALSE(filter.OpenFilter(login_, c.id, c.name, c.subsys, text, reserved));
    EXPECT_EQ(text, QStringLiteral("kept"));
    // The name comes from the account and not from the argument, so the row asking for "st[__]"
    // gets the stored spelling with "ST".
    EXPECT_EQ(filter.FilterName(), c.expectName);
    // Head items on head-view columns and body items of one order kind.
    bool body = false;
    for (int i = 1; i <= filter.Count(); ++i) {
      const QString key = filter.Item(i).Key().toLower();
      if (key.contains(QLatin1Char('.'))) {
        EXPECT_TRUE(key.startsWith(QLatin1String(c.bodyPrefix))) << key.toStdString();
        body = true;
      }
    }
    // Without this the loop above would pass for a filter that has no dotted keys, having checked
    // nothing.
    EXPECT_TRUE(body);
    for (const char* key : {"sotype", "ball", "creatvouchstyle"})
      EXPECT_GT(indexOf(filter, QLatin1String(key)), 0) << key;
  }
  // The title of the dialog is the filter's name.
  ASSERT_EQ(script_.calls(ui::ScriptedUi::Call::Dialog).size(), 6u);
  // Calls are kept in the order of the rows, so index 2 is the row that asked for kOmName. The
  // size is asserted first because a shorter list would make this access invalid.
  EXPECT_EQ(script_.calls(ui::ScriptedUi::Call::Dialog)[2].title, kOmName);
}

// A name has to match within its sub-system, so the head filter's name with "PU" finds nothing. An
// id that matches nothing does not fall back on the name, even when the name is right. A name with
// a quote in it is looked up as plain text and finds nothing either.
TEST_F(FilterServiceTest, UnknownFilterIsAnErrorAndShowsNoDialog) {
  struct Case {
    QString id, name, subsys;
  };
  const Case cases[] = {
      {QString(), QStringLiteral("no such filter"), QStringLiteral("ST")},
      {QString(), kHeadName, QStringLiteral("PU")},  // right name, other sub-system
      {QStringLiteral("00000000-0000-0000-0000-000000000000"), kHeadName, QStringLiteral("ST")},
      {QString(), QStringLiteral("x' or 1=1 --"), QStringLiteral("ST")},
  };
  for (const Case& c : cases) {
    FilterService filter;
    QString text;
    long reserved = 0;
    EXPECT_THROW(filter.OpenFilter(login_, c.id, c.name, c.subsys, text, reserved), com::Error) << c.name.toStdString();
  }
  FilterService filter;
  QString text;
  long reserved = 0;
  // The id is a good one, so the missing login is the sole reason for the error.
  EXPECT_THROW(filter.OpenFilter(nullptr, kFixedId, QString(), QString(), text, reserved), com::Error);
  // Checked once after all the failed calls, which shows that each error came before a dialog was
  // reached.
  EXPECT_TRUE(script_.calls(ui::ScriptedUi::Call::Dialog).empty());
}

TEST_F(FilterServiceTest, OkGivesTheSqlOfWhatTheClerkTyped) {
  FilterService filter;
  QString text;
  long reserved = 0;
  // Declared out here because they are found inside the answer, once the items are loaded, and
  // used again after the dialog has closed. The answer captures them by reference.
  int mocode = 0, due = 0, component = 0;
  script_.answerDialog(
      [&](QDialog& dialog) {
        mocode = indexOf(filter, QStringLiteral("mocode"));
        due = indexOf(filter, QStringLiteral("DueDate"));
        component = indexOf(filter, QStringLiteral("v_st_moallocate.invcode"));
        // Widgets are named by item index: "item" and the number for a single editor, with "from"
        // or "to" added for the two ends of a range.
        editor<QLineEdit>(dialog, QStringLiteral("item%1").arg(mocode))->setText(QStringLiteral("MO'7"));
        editor<QLineEdit>(dialog, QStringLiteral("item%1from").arg(due))->setText(QStringLiteral("2024/6/1"));
        editor<QLineEdit>(dialog, QStringLiteral("item%1to").arg(due))->setText(QStringLiteral("2024-06-30"));
        editor<QLineEdit>(dialog, QStringLiteral("item%1").arg(component))->setText(QStringLiteral("C01"));
        hosttest::screenshot(dialog, QStringLiteral("filter_dialog_typed"));
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("FilterDialog"));
  ASSERT_TRUE(filter.OpenFilter(login_, QString(), kHeadName, QStringLiteral("ST"), text, reserved));
  // The conditions follow the order of the items, not the order of typing. The date typed as
  // 2024/6/1 comes out as 2024-06-01, and the quote in MO'7 is doubled in the SQL while ValueText
  // keeps it single.
  EXPECT_EQ(text, QStringLiteral("mocode = N'MO''7' and DueDate >= N'2024-06-01' and DueDate <= N'2024-06-30' and "
                                 "v_st_moallocate.invcode = N'C01'"));
  EXPECT_EQ(filter.SqlText(), text);
  EXPECT_EQ(filter.Item(mocode).ValueText(), QStringLiteral("MO'7"));
  EXPECT_EQ(filter.Item(due).ValueText(), QStringLiteral("2024-06-01,2024-06-30"));
  // The caller takes the body item out of the head text by marking it.
  filter.Item(component).Mark(1);
  // The SQL is made from the items' present state, so a mark set after the dialog has closed still
  // changes it. The string that OpenFilter filled earlier is a separate copy and stays as it was.
  EXPECT_EQ(filter.SqlText(),
            QStringLiteral("mocode = N'MO''7' and DueDate >= N'2024-06-01' and DueDate <= N'2024-06-30'"));
  EXPECT_EQ(filter.Item(component).SqlCondition(), QStringLiteral("v_st_moallocate.invcode = N'C01'"));
}

// The dialog's buttons and range word, and the filter's name, captions and
// offered values as the account stores them, come in the clerk's language;
// the value a choice gives is the stored one whatever it showed.
TEST_F(FilterServiceTest, TheDialogsTextsComeInTheClerksLanguageAndChoicesGiveTheStoredValue) {
  const struct {
    const char* language;
    const char* ok;
    const char* cancel;
    const char* to;
    const char* title;
    const char* caption;  // of the item "mocode"
    const char* yes;      // the first value the item "ball" offers
  } cases[] = {
      {"zh-cn", "确定", "取消", "至", "ST[__]按单发料父项过滤条件", "生产订单号", "是"},
      {"zh-tw", "確定", "取消", "至", "ST[__]按單發料父項過濾條件", "生產訂單號", "是"},
      {"en-us", "OK", "Cancel", "to", "Production orders to issue by", "Production order no.", "Yes"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.language);
    // Made before the filter is opened, since the texts are read in the language that holds at
    // that time. It lives for one row, and the next row makes its own.
    testsupport::ClerkLanguage language(k.language);
    FilterService filter;
    QString text;
    long reserved = 0;
    // The widgets can't be counted on once the dialog has closed, so their texts are copied out
    // here and checked afterwards.
    QStringList seen;
    QString title, shownYes;
    script_.answerDialog(
        [&](QDialog& dialog) {
          title = dialog.windowTitle();
          for (QPushButton* b : dialog.findChildren<QPushButton*>()) seen << b->text();
          for (QLabel* l : dialog.findChildren<QLabel*>()) seen << l->text();
          auto* ball = editor<QComboBox>(dialog, QStringLiteral("item%1").arg(indexOf(filter, QStringLiteral("ball"))));
          // editor() has already recorded the failure when the box is missing. The guard lets the
          // dialog finish, so the remaining checks still report.
          if (ball) {
            // Entry 1 is the first offered value, so entry 0 is not one of them. The choice is
            // made by position because the text differs by language: "Yes" is shown in en-us, and
            // the item still ends up holding 是.
            shownYes = ball->itemText(1);
            ball->setCurrentIndex(1);
          }
          return static_cast<int>(QDialog::Accepted);
        },
        QStringLiteral("FilterDialog"));
    ASSERT_TRUE(filter.OpenFilter(login_, QString(), kHeadName, QStringLiteral("ST"), text, reserved));
    EXPECT_TRUE(seen.contains(QString::fromUtf8(k.ok))) << seen.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(seen.contains(QString::fromUtf8(k.cancel)));
    EXPECT_TRUE(seen.contains(QString::fromUtf8(k.to)));
    EXPECT_TRUE(seen.contains(QString::fromUtf8(k.caption))) << seen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(title, QString::fromUtf8(k.title));
    EXPECT_EQ(shownYes, QString::fromUtf8(k.yes));
    EXPECT_EQ(filter.Item(indexOf(filter, QStringLiteral("ball"))).ValueText(), QStringLiteral("是"));
  }
}

// Text typed before a cancel must reach neither the caller's string nor the items. The item and
// the joined SQL both end empty, though the line held "MO1" when the dialog closed.
TEST_F(FilterServiceTest, CancelKeepsTheTextAndTakesNothingTyped) {
  FilterService filter;
  QString text = QStringLiteral("before");
  long reserved = 0;
  script_.answerDialog(
      [&](QDialog& dialog) {
        editor<QLineEdit>(dialog, QStringLiteral("item1"))->setText(QStringLiteral("MO1"));
        return static_cast<int>(QDialog::Rejected);
      },
      QStringLiteral("FilterDialog"));
  EXPECT_FALSE(filter.OpenFilter(login_, QString(), kHeadName, QStringLiteral("ST"), text, reserved));
  EXPECT_EQ(text, QStringLiteral("before"));
  EXPECT_EQ(filter.Item(1).ValueText(), QString());
  EXPECT_EQ(filter.SqlText(), QString());
}

TEST_F(FilterServiceTest, CallBackRunsBeforeTheDialogAndItsPresetsShow) {
  auto callBack = std::make_shared<RecordingCallBack>();
  callBack->script = &script_;
  FilterService filter;
  filter.SetCallBack(callBack);
  QString text;
  long reserved = 0;
  script_.answerDialog(
      [&](QDialog& dialog) {
        // Exactly one call has been made by the time the dialog is up, so the presets are in place
        // before any widget is read.
        EXPECT_EQ(callBack->calls, 1);
        const int ball = indexOf(filter, QStringLiteral("ball"));
        const int sotype = indexOf(filter, QStringLiteral("sotype"));
        const int style = indexOf(filter, QStringLiteral("creatvouchstyle"));
        // The preset value shows, the value list became check boxes, the
        // flagged item is still there to fill.
        EXPECT_EQ(editor<QComboBox>(dialog, QStringLiteral("item%1").arg(ball))->currentText(), QStringLiteral("是"));
        // Ticked 10 first and 0 second, the reverse of the offered order, so that the text checked
        // below can't come from the order of ticking. A check box's name carries its value after
        // the colon.
        editor<QCheckBox>(dialog, QStringLiteral("item%1:10").arg(sotype))->setChecked(true);
        editor<QCheckBox>(dialog, QStringLiteral("item%1:0").arg(sotype))->setChecked(true);
        editor<QComboBox>(dialog, QStringLiteral("item%1").arg(style))->setCurrentText(QStringLiteral("发料"));
        hosttest::screenshot(dialog, QStringLiteral("filter_dialog_callback"));
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("FilterDialog"));
  // Opened by id alone, with no name given, which is why the name the call-back saw is worth
  // checking below.
  ASSERT_TRUE(filter.OpenFilter(login_, kFixedId, QString(), QString(), text, reserved));
  EXPECT_EQ(callBack->dialogsBefore, 0);
  EXPECT_EQ(callBack->nameSeen, kBodyName);
  // Offered order, not the order of ticking; the flagged item stays out.
  EXPECT_EQ(text, QStringLiteral("sotype in ('0','10') and ball = N'是'"));
  // The flagged item was filled in the dialog and is missing from the text above, yet its value
  // can still be read. That is how a caller gets at an item it handles itself.
  EXPECT_EQ(filter.Item(indexOf(filter, QStringLiteral("creatvouchstyle"))).ValueText(), QStringLiteral("发料"));
}

// The date is checked when the clerk presses OK, not while typing. Month 13 brings a message and
// leaves the dialog open, and a corrected date then goes through in the same dialog.
TEST_F(FilterServiceTest, DialogRefusesADateThatIsNoDate) {
  FilterService filter;
  QString text;
  long reserved = 0;
  script_.answerDialog(
      [&](QDialog& dialog) {
        // Queued before accept(), because the message box is asked for and answered inside that
        // call.
        script_.answerMsgBox(ui::Ok, QStringLiteral("日期不合法"));
        const int due = indexOf(filter, QStringLiteral("DueDate"));
        editor<QLineEdit>(dialog, QStringLiteral("item%1from").arg(due))->setText(QStringLiteral("2024-13-01"));
        dialog.accept();
        EXPECT_NE(dialog.result(), static_cast<int>(QDialog::Accepted));
        editor<QLineEdit>(dialog, QStringLiteral("item%1from").arg(due))->setText(QStringLiteral("2024-12-01"));
        dialog.accept();
        EXPECT_EQ(dialog.result(), static_cast<int>(QDialog::Accepted));
        // Passes on the dialog's own verdict, so OpenFilter sees Accepted because the second date
        // was taken and not because the script says so.
        return dialog.result();
      },
      QStringLiteral("FilterDialog"));
  ASSERT_TRUE(filter.OpenFilter(login_, QString(), kHeadName, QStringLiteral("ST"), text, reserved));
  EXPECT_EQ(text, QStringLiteral("DueDate >= N'2024-12-01'"));
}

TEST_F(FilterServiceTest, ItemsOutsideTheFilterAreAnError) {
  FilterService filter;
  // No dialog name is given here. The cancelled dialog is just the way to get the items loaded, so
  // its result is not looked at.
  script_.answerDialog(QDialog::Rejected);
  QString text;
  long reserved = 0;
  filter.OpenFilter(login_, QString(), kOmName, QStringLiteral("ST"), text, reserved);
  EXPECT_THROW(filter.Item(0), com::Error);
  // The count itself is the last valid index, so one more is the nearest that must fail.
  EXPECT_THROW(filter.Item(filter.Count() + 1), com::Error);
  EXPECT_NO_THROW(filter.Item(filter.Count()));
}

}  // namespace

namespace {

// Every item of the filters makes a condition that runs on the view the
// refer object reads it against: head items on the head view, body items on
// the component-line view named with "_fl", as the caller rewrites them, and
// upper-cased as the caller hands them on. "ball" and "creatvouchstyle" are
// the caller's own (rewritten or flagged), not columns.
TEST(FilterDefinitions, EveryItemRunsOnItsView) {
  // bodyPrefix includes the dot, so a key that merely begins with the same letters is not taken
  // for a body item.
  struct Case {
    QString name, headView, bodyPrefix;
  };
  const Case cases[] = {
      {kHeadName, QStringLiteral("v_st_mom_orderdetail_fl"), QStringLiteral("v_st_moallocate.")},
      {kBodyName, QStringLiteral("v_st_mom_orderdetail_fl"), QStringLiteral("v_st_moallocate.")},
      {kOmName, QStringLiteral("om_mohead_fl"), QStringLiteral("om_momaterialsbody.")},
      {QStringLiteral("按单发料常用过滤条件"), QStringLiteral("om_mohead_fl"), QStringLiteral("om_momaterialsbody.")},
  };
  db::Connection connection;
  connection.Open(hosttest::demoConnectionText());
  for (const Case& c : cases) {
    host::filter::Items items = host::filter::Items::load(connection, QString(), c.name, QStringLiteral("ST"));
    ASSERT_GT(items.count(), 0) << c.name.toStdString();
    for (int i = 1; i <= items.count(); ++i) {
      host::filter::Item& item = items.at(i);
      const QString key = item.Key().toLower();
      if (key == QLatin1String("ball") || key == QLatin1String("creatvouchstyle")) continue;
      SCOPED_TRACE(c.name.toStdString() + " " + key.toStdString());
      // The list goes in before the kind is looked at and before a value is set, because the
      // values offered decide what the item will accept.
      if (key == QLatin1String("sotype")) item.SetValueList(QStringLiteral("0,1,3,4,5,6,10"));
      switch (item.kind()) {
        case host::filter::ItemKind::Text:
        case host::filter::ItemKind::Pattern:
          // The quote in the value makes the database parse a doubled quote as well, so a wrongly
          // closed literal would fail as a syntax error.
          item.SetValue(QStringLiteral("x'1"));
          break;
        case host::filter::ItemKind::DateRange:
          item.SetValue(QStringLiteral("2024-01-01,2024-12-31"));
          break;
        case host::filter::ItemKind::ValueList:
          item.SetValue(QStringLiteral("0,10"));
          break;
        case host::filter::ItemKind::TextRange:
          item.SetValue(QStringLiteral("a,x'1"));
          break;
      }
      QString condition = item.SqlCondition();
      // An item that dropped its sample value would leave nothing after "where". Stopping here
      // names the item as the cause.
      ASSERT_FALSE(condition.isEmpty());
      QString view = c.headView;
      if (key.startsWith(c.bodyPrefix)) {
        // Taking the dot off "v_st_moallocate." and adding "_fl" gives v_st_moallocate_fl. The
        // condition is changed to match, so v_st_moallocate.invcode is read as
        // v_st_moallocate_fl.invcode from the view named in the statement.
        view = c.bodyPrefix.chopped(1) + QStringLiteral("_fl");
        // The key was lowered for the comparison but the condition carries it as stored, so the
        // prefix has to be replaced whatever its case.
        condition.replace(c.bodyPrefix, view + QLatin1Char('.'), Qt::CaseInsensitive);
      } else {
        // The statement reads from one view, so a head item with some other table in front of its
        // column could not run.
        EXPECT_FALSE(key.contains(QLatin1Char('.')));
      }
      db::Recordset rs;
      // The count is not looked at. The sample values need not match any row; it is enough that
      // the statement opens without an error.
      EXPECT_NO_THROW(
          rs.Open(QStringLiteral("select count(*) as n from ") + view + QStringLiteral(" where ") + condition.toUpper(),
                  connection))
          << condition.toStdString();
    }
  }
}

}  // namespace

namespace {

// Refuses OK while the first item holds "no", as a caller refuses a value.
class RefusingCallBack final : public hostapi::FilterCallBack {
 public:
  QVariant CallBack_FilterInit(hostapi::FilterSrv&) override { return QVariant(); }
  // Runs each time the clerk accepts. The value is noted before it is judged, so seen holds the
  // refused ones too. cancel is written only to refuse and is otherwise left as it came.
  QVariant CallBack_FilterClick(hostapi::FilterSrv& filter, bool& cancel) override {
    seen << filter.Item(1).ValueText();
    if (filter.Item(1).ValueText() == QStringLiteral("no")) cancel = true;
    return QVariant();
  }
  QStringList seen;
};

// Each showing of the dialog takes one queued answer, so a refused OK uses up the first and shows
// the dialog again for the second. In the third row the clerk cancels the second showing: two
// answers are taken but seen has one entry, because a cancel does not ask the call-back.
TEST_F(FilterServiceTest, OkAsksTheCallBackARefusalKeepsTheDialogOpenOnTheClerksValues) {
  struct Case {
    const char* name;
    QStringList typed;  // what the clerk types at each showing; "" cancels
    bool expected;
    QStringList seen;
  };
  const Case cases[] = {
      {"accepted", {QStringLiteral("MO1")}, true, {QStringLiteral("MO1")}},
      {"refused, then changed",
       {QStringLiteral("no"), QStringLiteral("MO2")},
       true,
       {QStringLiteral("no"), QStringLiteral("MO2")}},
      {"refused, then cancelled", {QStringLiteral("no"), QString()}, false, {QStringLiteral("no")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto callBack = std::make_shared<RefusingCallBack>();
    FilterService filter;
    filter.SetCallBack(callBack);
    QStringList shownWith;
    // All the answers are queued before the filter is opened and are taken in this order. Each one
    // captures its own copy of the typed text, while shownWith is shared between them.
    for (const QString& typed : c.typed)
      script_.answerDialog(
          [&, typed](QDialog& dialog) {
            auto* line = editor<QLineEdit>(dialog, QStringLiteral("item1"));
            shownWith << line->text();
            if (typed.isEmpty()) return static_cast<int>(QDialog::Rejected);
            line->setText(typed);
            return static_cast<int>(QDialog::Accepted);
          },
          QStringLiteral("FilterDialog"));
    QString text;
    long reserved = 0;
    EXPECT_EQ(filter.OpenFilter(login_, QString(), kHeadName, QStringLiteral("ST"), text, reserved), c.expected);
    EXPECT_EQ(callBack->seen, c.seen);
    // A dialog shown again starts from what the clerk gave.
    if (c.typed.size() > 1) {
      // value(1) gives an empty string when there was no second showing, so a dialog that failed
      // to reopen shows as a failed comparison and not as an access past the end.
      EXPECT_EQ(shownWith.value(1), QStringLiteral("no"));
    }
    if (c.expected) {
      // The text comes from the last showing. In the second row it is MO2, with nothing left of
      // the refused "no".
      EXPECT_EQ(text, QStringLiteral("mocode = N'") + c.typed.last() + QLatin1Char('\''));
    }
  }
}

}  // namespace
