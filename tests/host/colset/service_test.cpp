// The column-set service as the lists call it: init, setColMode, the three
// texts, the settings dialog answered through the scripted dialog service.
#include "host/services/account/account.h"
#include "host/services/colset/colset_service.h"
#include "host/services/colset/column_set_store.h"
#include "host/ui/colset/column_set_dialog.h"
#include "host/ui/colset/install_column_set_dialogs.h"
#include "support.h"

#include "platform/com/object.h"
#include "platform/ui/scripted_ui.h"
#include "platform/xml/dom.h"

#include <gtest/gtest.h>
#include <QAbstractItemModel>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {

using host::ColSetService;
using host::ColumnSetDialog;

// Runs the call and returns the text of its exception, or an empty string if nothing was thrown.
// An exception with an empty text would look like success, and one not derived from std::exception
// passes straight through.
QString errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return QString();
}

class ServiceTest : public ::testing::Test {
 protected:
  // The dialogs and the account's column sets must be in place before a test opens a service,
  // since setColMode fails for a key that is not stored.
  void SetUp() override {
    host::installColumnSetDialogs();
    colsettest::installWorkbenchColumnSets(account.connection());
  }

  // A service object as a list makes one: init, then the key.
  std::unique_ptr<ColSetService> open(const QString& user, const QString& key = QStringLiteral("ST_MOBody")) {
    // init has to come first, because setColMode on an object without an account is an error. An
    // empty user is accepted here and only fails when the settings dialog is asked for.
    auto service = std::make_unique<ColSetService>();
    service->init(account.database(), user);
    service->setColMode(key, 0, 0);
    return service;
  }

  colsettest::Account account;
  // Tests queue their answers here and then put the script in force with a ui::ScopedServices.
  ui::ScriptedUi script;
};

// The XML must agree with the loaded set item by item: column i carries iColPos i and the field of
// item i. The lists can therefore use colIndex to find a column in the XML.
TEST_F(ServiceTest, LoadsTheTextsOfAKey) {
  auto service = open(QStringLiteral("demo"));
  EXPECT_TRUE(service->GetSqlString().startsWith(QStringLiteral(
      "'' as selcol,InvCode as invcode,InvName as invname,InvStd as invstd,UnitName as unitname,Qty as qty,")));
  EXPECT_EQ(service->GetOrderString(), QStringLiteral("MoDId,AllocateId"));

  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(service->getColInfo()));
  xml::Node root = doc.selectSingleNode(QStringLiteral("//VelaColSet"));
  ASSERT_FALSE(root.isNull());
  EXPECT_EQ(root.getAttribute("cKey").value_or(QString()), QStringLiteral("ST_MOBody"));
  // The name is empty for this key, but the attribute must still be written; if it were left out,
  // the fallback "missing" would show.
  EXPECT_EQ(root.getAttribute("cName").value_or(QStringLiteral("missing")), QString());
  xml::NodeList columns = doc.selectNodes(QStringLiteral("/VelaColSet/Data/ColSet"));
  ASSERT_EQ(static_cast<size_t>(columns.length()), service->current().items.size());
  for (int i = 0; i < columns.length(); ++i) {
    EXPECT_EQ(columns.item(i).getAttribute("iColPos").value_or(QString()), QString::number(i));
    EXPECT_EQ(columns.item(i).getAttribute("cFld").value_or(QString()),
              service->current().items[static_cast<size_t>(i)].field);
  }
  EXPECT_EQ(columns.item(0).getAttribute("cFld").value_or(QString()), QStringLiteral("selcol"));
  const int qty = service->colIndex(QStringLiteral("QTY_CKSL"));
  // The index is used on the XML below, and -1 would mean the field was not found.
  ASSERT_GT(qty, 0);
  EXPECT_EQ(columns.item(qty).getAttribute("bNeedSum").value_or(QString()), QStringLiteral("True"));
  EXPECT_EQ(columns.item(service->colIndex(QStringLiteral("invname"))).getAttribute("bNeedSum").value_or(QString()),
            QStringLiteral("False"));
  EXPECT_EQ(service->colIndex(QStringLiteral("nothing")), -1);
}

// The key is asked for as st_mohead, but the XML gives it as stored, ST_MOHead. The second
// setColMode needs no new init and replaces the texts of the first key.
TEST_F(ServiceTest, OneObjectLoadsSeveralKeysInTurnAndKeysIgnoreCase) {
  auto service = open(QStringLiteral("demo"), QStringLiteral("st_mohead"));
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(service->getColInfo()));
  EXPECT_EQ(doc.documentElement().getAttribute("cKey").value_or(QString()), QStringLiteral("ST_MOHead"));
  EXPECT_EQ(service->GetOrderString(), QStringLiteral("mocode,moseq"));
  service->setColMode(QStringLiteral("flkST11"));
  EXPECT_TRUE(service->GetSqlString().startsWith(QStringLiteral("'' as selcol,cwhname,")));
  ASSERT_TRUE(doc.loadXML(service->getColInfo()));
  EXPECT_EQ(doc.documentElement().getAttribute("cName").value_or(QString()), QStringLiteral("可用现存量"));
}

// The calls have a fixed order: init, then setColMode, then the texts. Each step taken too early
// is an error, and so are an empty connection text and a key of blanks.
TEST_F(ServiceTest, Errors) {
  auto service = open(QStringLiteral("demo"), QStringLiteral("ST_OMHead"));
  // Taken before the failing call, to show that an unknown key does not clear the set already
  // loaded.
  const QString before = service->GetSqlString();
  EXPECT_TRUE(
      errorOf([&] { service->setColMode(QStringLiteral("NoSuchList")); }).contains(QStringLiteral("NoSuchList")));
  EXPECT_EQ(service->GetSqlString(), before);  // the loaded set stays

  ColSetService fresh;
  EXPECT_FALSE(errorOf([&] { fresh.setColMode(QStringLiteral("ST_OMHead")); }).isEmpty());  // not initialised
  EXPECT_FALSE(errorOf([&] { fresh.init(QString(), QStringLiteral("demo")); }).isEmpty());
  // The failed init above does not spoil the object; a proper one still works.
  fresh.init(account.database(), QStringLiteral("demo"));
  EXPECT_FALSE(errorOf([&] { (void)fresh.GetSqlString(); }).isEmpty());  // no key yet
  EXPECT_FALSE(errorOf([&] { (void)fresh.getColInfo(); }).isEmpty());
  EXPECT_FALSE(errorOf([&] { fresh.setColMode(QStringLiteral("  ")); }).isEmpty());
}

// A connection text naming no account file fails, and makes no file.
TEST_F(ServiceTest, AMissingAccountIsAnErrorAndCreatesNothing) {
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("none.wsa"));
  // Both forms of the connection text are tried, and the error must name the path in each case.
  for (const QString& text : {host::sqliteConnectionText(missing), QStringLiteral("sqlite:") + missing}) {
    ColSetService service;
    const QString error = errorOf([&] { service.init(text, QStringLiteral("demo")); });
    EXPECT_TRUE(error.contains(missing)) << text.toStdString() << " -> " << error.toStdString();
    EXPECT_FALSE(errorOf([&] { service.setColMode(QStringLiteral("ST_OMHead")); }).isEmpty());  // not initialised
    // SQLite by default creates a database file that is not there, so a wrong path could turn into
    // an empty account. Hidden files are counted too, so that nothing left behind is overlooked.
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) << text.toStdString();
  }
}

// The object is used here only through the hostapi interface. Init and ColumnSet are further
// spellings of init and getColInfo, and must give the same results.
TEST_F(ServiceTest, CreatedByClassNameWithTheOtherSpellings) {
  host::registerColumnSetClass();
  host::registerColumnSetClass();  // a second registration is harmless
  auto service = com::create<hostapi::ColumnSetService>(QStringLiteral("velacolset.CLSCOLSET"));
  service->Init(account.database(), QStringLiteral("demo"));
  service->setColMode(QStringLiteral("ST_MOResultOut"));
  EXPECT_EQ(service->ColumnSet(), service->getColInfo());
  EXPECT_EQ(service->colIndex(QStringLiteral("selcol")), 0);
}

TEST_F(ServiceTest, AUsersCopyOverridesTheDefaultOnlyForHim) {
  host::ColumnSetStore store(account.connection());
  // The empty user name stands for the default set. It is read, changed and written back under
  // demo, so the default stays as it was.
  host::ColumnSet mine = *store.read(QStringLiteral("ST_MOBody"), QString());
  std::swap(mine.items[1], mine.items[2]);  // invname before invcode
  store.write(mine, QStringLiteral("demo"));

  EXPECT_TRUE(open(QStringLiteral("DEMO"))
                  ->GetSqlString()
                  .startsWith(QStringLiteral("'' as selcol,InvName as invname,InvCode")));
  EXPECT_TRUE(open(QStringLiteral("other"))
                  ->GetSqlString()
                  .startsWith(QStringLiteral("'' as selcol,InvCode as invcode,InvName")));
}

// A service answers from the set it has loaded, so a change saved by another object shows only
// after refresh.
TEST_F(ServiceTest, RefreshReadsWhatAnotherObjectSaved) {
  auto first = open(QStringLiteral("demo"));
  auto second = open(QStringLiteral("demo"));
  script.answerDialog([](QDialog& d) {
    auto& dialog = dynamic_cast<ColumnSetDialog&>(d);
    // Row 2 goes up to row 1, past the first column that can move, so the select text changes.
    dialog.selectRow(2);
    dialog.moveUp();
    return int(QDialog::Accepted);
  });
  ui::ScopedServices use(script);
  ASSERT_EQ(second->ShowSetting(), 1);
  EXPECT_NE(first->GetSqlString(), second->GetSqlString());
  first->refresh();
  EXPECT_EQ(first->GetSqlString(), second->GetSqlString());
}

// The dialog is worked through its button and its table model. The rows are counted after the
// move: invname goes from row 2 to row 1, so the width set at row 1 is its own, while row 3 is not
// touched by the move.
TEST_F(ServiceTest, SettingsDialogSavesTheClerksCopy) {
  auto service = open(QStringLiteral("demo"));
  const int invname = service->colIndex(QStringLiteral("invname"));
  script.answerDialog(
      [&](QDialog& d) {
        auto* dialog = dynamic_cast<ColumnSetDialog*>(&d);
        // Any other dialog is cancelled, so the test fails on the result of ShowSetting instead of
        // using a null pointer.
        if (!dialog) return int(QDialog::Rejected);
        dialog->selectRow(invname);
        dialog->findChild<QPushButton*>(QStringLiteral("moveUp"))->click();  // before invcode
        QAbstractItemModel* model = dialog->table()->model();
        model->setData(model->index(1, ColumnSetDialog::WidthColumn), 200, Qt::EditRole);
        model->setData(model->index(3, ColumnSetDialog::ShownColumn), Qt::Unchecked, Qt::CheckStateRole);
        return int(QDialog::Accepted);
      },
      QStringLiteral("ColumnSetDialog"));
  {
    ui::ScopedServices use(script);
    EXPECT_EQ(service->ShowSetting(), 1);
  }
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();

  // The object answers for the new layout at once, and so does a new one.
  auto reopened = open(QStringLiteral("demo"));
  // Checks the object that showed the dialog and one opened afterwards, so both the reload in
  // place and the stored copy are covered.
  for (const ColSetService* s : {service.get(), reopened.get()}) {
    ASSERT_EQ(s->colIndex(QStringLiteral("invname")), 1);
    EXPECT_EQ(s->current().items[1].width, 200);
    EXPECT_FALSE(s->current().items[3].visible);
  }
  // Another user still has the default; the default itself is untouched.
  EXPECT_EQ(open(QStringLiteral("other"))->colIndex(QStringLiteral("invname")), 2);
  EXPECT_TRUE(host::ColumnSetStore(account.connection()).exists(QStringLiteral("ST_MOBody"), QStringLiteral("demo")));
}

// The first answer moves a column and cancels; the second accepts without a change. Both must
// return 0 and leave no copy for the user.
TEST_F(ServiceTest, CancelAndUnchangedOkStoreNothing) {
  auto service = open(QStringLiteral("demo"));
  script.answerDialog([](QDialog& d) {
    dynamic_cast<ColumnSetDialog&>(d).moveDown();
    return int(QDialog::Rejected);
  });
  script.answerDialog(int(QDialog::Accepted));
  ui::ScopedServices use(script);
  EXPECT_EQ(service->ShowSetting(), 0);
  EXPECT_EQ(service->ShowSetting(), 0);
  EXPECT_FALSE(host::ColumnSetStore(account.connection()).exists(QStringLiteral("ST_MOBody"), QStringLiteral("demo")));
  // Two answers were queued for two calls, so none left over means that the dialog really opened
  // both times.
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
}

// A copy is stored first so that there is something to remove. Accepting after the restore must
// delete it, not save a second set equal to the default.
TEST_F(ServiceTest, RestoreDefaultsRemovesTheCopy) {
  host::ColumnSetStore store(account.connection());
  host::ColumnSet mine = *store.read(QStringLiteral("ST_MOBody"), QString());
  mine.items[1].width = 300;
  store.write(mine, QStringLiteral("demo"));
  auto service = open(QStringLiteral("demo"));
  // Makes sure the copy is in use, as otherwise the width of 100 at the end would prove nothing.
  ASSERT_EQ(service->current().items[1].width, 300);

  script.answerDialog([](QDialog& d) {
    d.findChild<QPushButton*>(QStringLiteral("restoreDefaults"))->click();
    return int(QDialog::Accepted);
  });
  ui::ScopedServices use(script);
  EXPECT_EQ(service->setCol(), 1);
  EXPECT_FALSE(store.exists(QStringLiteral("ST_MOBody"), QStringLiteral("demo")));
  // 100 is the default's width, so the object has loaded the default again after the copy was
  // removed.
  EXPECT_EQ(service->current().items[1].width, 100);
}

// A copy is stored under a user name, so without one the call must fail before any dialog opens.
TEST_F(ServiceTest, TheDialogNeedsAUser) {
  auto service = open(QString());
  ui::ScopedServices use(script);
  EXPECT_FALSE(errorOf([&] { service->ShowSetting(); }).isEmpty());
  EXPECT_TRUE(script.calls().empty());  // no dialog was shown
}

}  // namespace
