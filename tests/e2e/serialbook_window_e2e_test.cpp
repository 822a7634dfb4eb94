// The archive window's own commands through the portal on the demo account:
// the clerk adds a new archive line by line, typing the product, a component
// and its serial (each cell checked: a wrong item is refused, a serial fills
// from the serial state), saves it and finds it listed alone; then prints
// the archive without preview (the printer's settings kept for the next
// printout), previews the current product with them, finds a row, hides a
// column and keeps the grid's layout for the next window.

#include "e2e/portal_e2e.h"
#include "support/demo_environment.h"

#include "host/services/account/login.h"
#include "host/ui/portal/portal_window.h"
#include "host/ui/referclient/picker_dialog.h"
#include "hostapi/host_helper.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/files.h"
#include "platform/ui/scripted_ui.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SerialbookWindowE2E : public e2e::PortalE2E<> {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(openPortal()); }
  void TearDown() override { closePortal(); }

  QStringList firstColumn(const QString& sql, const QVariantList& bound = {}) {
    db::Recordset rs = db::openText(account_, sql, db::positional(bound));
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) out << rs.Fields(0).Value().toString();
    return out;
  }
  // The archive from the menu, in the portal shown and active (the grid
  // with the focus is the one a command works on).
  QWidget* openArchive() {
    portal_->show();
    portal_->activateWindow();
    QApplication::processEvents();
    if (!portal_->runFunction(QStringLiteral("ST070201"))) return nullptr;
    return portal_->findChild<QWidget*>(QStringLiteral("frmSNArchives"));
  }
  static void command(QWidget& form, const char* button, const char* menuItem = nullptr) {
    auto* b = form.findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    ASSERT_TRUE(b->isEnabled()) << button;
    if (!menuItem) {
      b->click();
      return;
    }
    ASSERT_NE(b->menu(), nullptr) << button;
    QAction* action = b->menu()->findChild<QAction*>(QString::fromLatin1(menuItem));
    ASSERT_NE(action, nullptr) << menuItem;
    ASSERT_TRUE(action->isEnabled()) << menuItem;
    action->trigger();
  }
  static int columnOf(const QTableWidget* grid, const QString& caption) {
    for (int c = 0; c < grid->columnCount(); ++c)
      if (grid->horizontalHeaderItem(c)->text() == caption) return c;
    return -1;
  }
};

TEST_F(SerialbookWindowE2E, AddLineByLineWithCheckedCellsThenSave) {
  // A remote control the serial state knows and no archive uses yet.
  const QStringList free = firstColumn(
      QStringLiteral("select cinvsn from ST_SNState where cinvcode = N'PT017' and cinvsn not in (select cinvsn from "
                     "ST_SNArchives_SNDetails where cinvcode = N'PT017' and cinvsn is not null) order by cinvsn"));
  ASSERT_FALSE(free.isEmpty());
  QWidget* form = openArchive();
  ASSERT_NE(form, nullptr);
  auto* products = form->findChild<QTableWidget*>(QStringLiteral("VoucherTop"));
  auto* components = form->findChild<QTableWidget*>(QStringLiteral("VoucherLeft"));
  auto* serials = form->findChild<QTableWidget*>(QStringLiteral("VoucherRight"));
  ASSERT_TRUE(products && components && serials);
  ASSERT_GT(products->rowCount(), 0);

  ASSERT_NO_FATAL_FAILURE(command(*form, "Add"));
  EXPECT_EQ(products->rowCount(), 0) << "a new archive starts empty";
  EXPECT_TRUE(form->findChild<QPushButton*>(QStringLiteral("Save"))->isEnabled());
  products->setFocus();
  ASSERT_NO_FATAL_FAILURE(command(*form, "AddLine"));
  ASSERT_EQ(products->rowCount(), 1);
  // The product by its item code, then a serial the state does not know.
  products->item(0, 1)->setText(QStringLiteral("FG005"));
  EXPECT_FALSE(products->item(0, 2)->text().isEmpty()) << "the item's name filled in";
  products->item(0, 3)->setText(QStringLiteral("W'0001"));
  EXPECT_EQ(products->item(0, 3)->text(), QStringLiteral("W'0001"));

  components->setFocus();
  ASSERT_NO_FATAL_FAILURE(command(*form, "AddLine"));
  ASSERT_EQ(components->rowCount(), 1);
  // An item not kept by serial is refused, and so is the product itself.
  script_.answerMsgBox(ui::Ok);
  components->item(0, 0)->setText(QStringLiteral("PT001"));
  EXPECT_EQ(components->item(0, 0)->text(), QString());
  script_.answerMsgBox(ui::Ok);
  components->item(0, 0)->setText(QStringLiteral("FG005"));
  EXPECT_EQ(components->item(0, 0)->text(), QString());
  components->item(0, 0)->setText(QStringLiteral("PT017"));
  EXPECT_EQ(components->item(0, 0)->text(), QStringLiteral("PT017"));
  const QStringList refusals = script_.messages();
  ASSERT_EQ(refusals.size(), 2);
  EXPECT_NE(refusals[0], refusals[1]) << "each refusal says why";

  serials->setFocus();
  ASSERT_NO_FATAL_FAILURE(command(*form, "AddLine"));
  ASSERT_EQ(serials->rowCount(), 1);
  serials->item(0, 1)->setText(free[0]);
  EXPECT_EQ(serials->item(0, 1)->text(), free[0]);
  ASSERT_NO_FATAL_FAILURE(command(*form, "Save"));
  EXPECT_FALSE(form->findChild<QPushButton*>(QStringLiteral("Save"))->isEnabled()) << "saved";
  ASSERT_EQ(products->rowCount(), 1) << "the window lists what it saved";
  EXPECT_EQ(products->item(0, 3)->text(), QStringLiteral("W'0001"));
  EXPECT_EQ(firstColumn(QStringLiteral("select d.cinvsn from ST_SNArchives_SNDetails d where d.iChildID <> d.iFatherID "
                                       "and d.iFatherID = (select autoid from v_ST_SNArchives_Products_sn where "
                                       "cinvcode = N'FG005' and cinvsn = ?)"),
                        {QStringLiteral("W'0001")}),
            QStringList{free[0]});
  form->close();
}

TEST_F(SerialbookWindowE2E, PrintKeepsTheSettingsFindFormatAndLayout) {
  QFile::remove(sys::programFile(QStringLiteral("KoSTSNArcPrintSet.xml")));
  QWidget* form = openArchive();
  ASSERT_NE(form, nullptr);
  auto* products = form->findChild<QTableWidget*>(QStringLiteral("VoucherTop"));
  ASSERT_GE(products->rowCount(), 2);

  // Printed without preview, on landscape paper.
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("archive.pdf"));
  script_.answerDialog(
      [pdf](QDialog& d) {
        QPrinter* printer = dynamic_cast<QPrintDialog&>(d).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setPageOrientation(QPageLayout::Landscape);
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ArchivePrint"));
  ASSERT_NO_FATAL_FAILURE(command(*form, "Print", "print"));
  EXPECT_GT(QFile(pdf).size(), 0);
  QFile kept(sys::programFile(QStringLiteral("KoSTSNArcPrintSet.xml")));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(kept.readAll()).contains(QStringLiteral("横向")));
  EXPECT_GE(products->rowCount(), 2) << "listed again";

  // The current product previewed alone, with the kept settings.
  products->setCurrentCell(1, 1);
  bool landscape = false;
  script_.answerDialog(
      [&landscape](QDialog& d) {
        landscape =
            dynamic_cast<QPrintPreviewDialog&>(d).printer()->pageLayout().orientation() == QPageLayout::Landscape;
        return 0;
      },
      QStringLiteral("ArchivePreview"));
  ASSERT_NO_FATAL_FAILURE(command(*form, "Print", "previewsingle"));
  EXPECT_TRUE(landscape);

  // Find: the next row holding the text.
  const QString wanted = products->item(0, 3)->text();
  products->setCurrentCell(1, 1);
  script_.answerDialog(
      [wanted](QDialog& d) {
        dynamic_cast<QInputDialog&>(d).setTextValue(wanted);
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ArchiveSeek"));
  ASSERT_NO_FATAL_FAILURE(command(*form, "Seek"));
  EXPECT_EQ(products->item(products->currentRow(), 3)->text(), wanted);

  // The item name column hidden, and the layout kept for the next window.
  const int name = columnOf(products, products->horizontalHeaderItem(2)->text());
  script_.answerDialog(
      [name](QDialog& d) {
        auto* list = d.findChild<QListWidget*>(QStringLiteral("columns"));
        if (!list) return 0;
        list->item(name)->setCheckState(Qt::Unchecked);
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ArchiveFormat"));
  ASSERT_NO_FATAL_FAILURE(command(*form, "Format", "formatsettop"));
  EXPECT_TRUE(products->isColumnHidden(name));
  ASSERT_NO_FATAL_FAILURE(command(*form, "Format", "savetemplatetop"));
  form->close();
  QWidget* again = openArchive();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->findChild<QTableWidget*>(QStringLiteral("VoucherTop"))->isColumnHidden(name));
  EXPECT_FALSE(again->findChild<QTableWidget*>(QStringLiteral("VoucherTop"))->isColumnHidden(3));
  again->close();
}

// Browsing, the item cells are locked: neither F2 nor Ctrl+F2 opens a
// reference, and the product rows stay as they were.
TEST_F(SerialbookWindowE2E, BrowsingTheItemKeysOpenNoReference) {
  QWidget* form = openArchive();
  ASSERT_NE(form, nullptr);
  auto* products = form->findChild<QTableWidget*>(QStringLiteral("VoucherTop"));
  ASSERT_GT(products->rowCount(), 0);
  products->setCurrentCell(0, 1);
  const QString code = products->item(0, 1)->text();
  for (Qt::KeyboardModifiers modifiers :
       {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, modifiers);
    QApplication::sendEvent(products, &press);
  }
  EXPECT_TRUE(script_.calls().empty()) << "no picker, no message";
  EXPECT_EQ(products->item(0, 1)->text(), code);
  form->close();
}

// A product's user-defined items while modifying: a grade the item's list
// lacks is refused with the clerk's message, F2 offers the item's list and
// the grade chosen there is taken, whole months are typed, and the save
// keeps both with the product serial.
TEST_F(SerialbookWindowE2E, AProductsUserDefinedItemsAreOfferedCheckedAndSaved) {
  QWidget* form = openArchive();
  ASSERT_NE(form, nullptr);
  auto* products = form->findChild<QTableWidget*>(QStringLiteral("VoucherTop"));
  ASSERT_GT(products->rowCount(), 0);
  const int grade = columnOf(products, QStringLiteral("质保等级"));
  const int months = columnOf(products, QStringLiteral("保修月数"));
  ASSERT_GE(grade, 0);
  ASSERT_GE(months, 0);
  const QString code = products->item(0, 1)->text();
  const QString serial = products->item(0, 3)->text();
  EXPECT_FALSE(products->item(0, grade)->flags() & Qt::ItemIsEditable) << "browsing";
  ASSERT_NO_FATAL_FAILURE(command(*form, "Modify"));
  EXPECT_TRUE(products->item(0, grade)->flags() & Qt::ItemIsEditable) << "modifying";
  EXPECT_FALSE(products->item(0, 1)->flags() & Qt::ItemIsEditable) << "a stored product keeps its item";

  script_.answerMsgBox(ui::Ok);
  products->item(0, grade)->setText(QStringLiteral("Z"));
  EXPECT_EQ(products->item(0, grade)->text(), QString());
  EXPECT_EQ(products->item(0, 0)->text(), QString()) << "a refused value leaves the row unchanged";
  ASSERT_EQ(script_.messages().size(), 1);
  EXPECT_EQ(script_.messages().back(),
            hostapi::hostHelper().GetString(QStringLiteral("Vela.SA.xsglsql.01.frmbillvouch.00153")));

  QStringList offered;
  script_.answerDialog(
      [&offered](QDialog& dialog) {
        QTableWidget* table = dynamic_cast<host::referclient::PickerDialog&>(dialog).table();
        for (int r = 0; r < table->rowCount(); ++r) offered << table->item(r, 0)->text();
        table->selectRow(0);
        return int(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  products->setCurrentCell(0, grade);
  QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  QApplication::sendEvent(products, &f2);
  EXPECT_EQ(offered, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
  EXPECT_EQ(products->item(0, grade)->text(), QStringLiteral("A"));
  products->item(0, months)->setText(QStringLiteral("24"));
  EXPECT_EQ(products->item(0, months)->text(), QStringLiteral("24"));

  ASSERT_NO_FATAL_FAILURE(command(*form, "Save"));
  EXPECT_FALSE(form->findChild<QPushButton*>(QStringLiteral("Save"))->isEnabled()) << "saved";
  EXPECT_EQ(firstColumn(QStringLiteral("select csndefine1 + N'|' + csndefine3 from v_ST_SNArchives_Products_sn "
                                       "where cinvcode = ? and cinvsn = ?"),
                        {code, serial}),
            QStringList{QStringLiteral("A|24")});
  form->close();
}

// A component's free items while modifying: the grid carries the account's
// free items, the reference offers the item's values, and a value for an
// item that does not use that free item is cleared with the clerk's message.
TEST_F(SerialbookWindowE2E, AComponentsFreeItemIsOfferedAndCheckedAgainstItsItem) {
  QWidget* form = openArchive();
  ASSERT_NE(form, nullptr);
  auto* components = form->findChild<QTableWidget*>(QStringLiteral("VoucherLeft"));
  ASSERT_GT(components->rowCount(), 0);
  const int colour = columnOf(components, QStringLiteral("颜色"));
  ASSERT_GE(colour, 0);
  const QString code = components->item(0, 0)->text();
  ASSERT_EQ(
      firstColumn(QStringLiteral("select convert(int, isnull(bfree1, 0)) from Inventory where cInvCode = ?"), {code}),
      QStringList{QStringLiteral("0")})
      << "the demo's component does not use the colour";
  ASSERT_NO_FATAL_FAILURE(command(*form, "Modify"));
  EXPECT_TRUE(components->item(0, colour)->flags() & Qt::ItemIsEditable);
  const QString unused = hostapi::hostHelper()
                             .GetString(QStringLiteral("Vela.ST.QsERPBO.clsbasebohandler.00195"))
                             .replace(QStringLiteral("%1"), code)
                             .replace(QStringLiteral("%2"), QStringLiteral("颜色"));

  script_.answerMsgBox(ui::Ok);
  components->item(0, colour)->setText(QStringLiteral("红"));
  EXPECT_EQ(components->item(0, colour)->text(), QString());
  ASSERT_EQ(script_.messages().size(), 1);
  EXPECT_EQ(script_.messages().back(), unused);

  int offered = 0;
  script_.answerDialog(
      [&offered](QDialog& dialog) {
        QTableWidget* table = dynamic_cast<host::referclient::PickerDialog&>(dialog).table();
        offered = table->rowCount();
        table->selectRow(0);
        return int(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  script_.answerMsgBox(ui::Ok);
  components->setFocus();
  components->setCurrentCell(0, colour);
  QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  QApplication::sendEvent(components, &f2);
  EXPECT_GT(offered, 0) << "the colours offered";
  EXPECT_EQ(components->item(0, colour)->text(), QString());
  ASSERT_EQ(script_.messages().size(), 2);
  EXPECT_EQ(script_.messages().back(), unused);
  script_.answerMsgBox(ui::Yes);
  form->close();
}

}  // namespace
