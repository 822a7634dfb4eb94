// The grid's notifications that carry the form's answers into cells and
// editors: reference values, drop-down choices, drops and print settings.

#include "host/controls/grid_support.h"
#include "host/ui/controls/vouch_list_widget.h"

#include "common/listdoc/listdoc.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>

namespace {

using host::VouchListWidget;

// Each callback appends one line to the log, so a test can compare the exact notifications and
// their order. The non-const reference parameters are the way back: what a callback writes there
// is the form's answer to the grid.
struct Form : hostapi::VouchListEvents {
  QStringList log;
  VouchListWidget* grid = nullptr;
  QString browseAnswer;
  int browseToRow = 0;  // when set, the answer goes to this row
  QStringList choices;
  QObject* replaceSource = nullptr;

  // The incoming text is logged before it is overwritten, so the log holds what the grid passed
  // in. Row 0 is the header, which leaves 0 free to mean that the answer stays with the row asked
  // about.
  void Browse(QString& retValue, int& row, int& col) override {
    log << QStringLiteral("Browse %1,%2 [%3]").arg(row).arg(col).arg(retValue);
    retValue = browseAnswer;
    if (browseToRow != 0) row = browseToRow;
  }
  // Both texts go in through one two-argument arg call, so a value that itself contains a marker
  // such as %4 is not substituted again.
  void CellValueChanged(int row, int col, QString& newValue, QString& oldValue, bool&) override {
    log << QStringLiteral("CellValueChanged %1,%2 %3->%4").arg(row).arg(col).arg(oldValue, newValue);
  }
  void FillList(int row, int col, QStringList& list) override {
    log << QStringLiteral("FillList %1,%2").arg(row).arg(col);
    list = choices;
  }
  void DragDrop(QObject*& source, int x, int y) override {
    log << QStringLiteral("DragDrop %1 %2 %3")
               .arg(source == nullptr ? QStringLiteral("outside") : source->objectName())
               .arg(x)
               .arg(y);
    source = replaceSource;
  }
  // The module is written before the settings, the reverse of the parameter order. A test can then
  // cut the settings out as the third blank-separated section to the end, even if they contain
  // blanks.
  void PrintSettingsChanged(const QString& local, const QString& module) override {
    log << QStringLiteral("PrintSettingsChanged ") + module + QLatin1Char(' ') + local;
  }
};

// Members are destroyed in reverse order, so script and its installation in use are declared first
// and outlast the grid.
class GridNotifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.InitHead(gridtest::columnSet());
    grid.SetListDom(listdoc::ListDoc::fromXml(
                        gridtest::listDocument("<z:row selcol='' modid='1' cInvCode='A01' cInvName='Bolt' iQty='2'/>"
                                               "<z:row selcol='' modid='2' cInvCode='A02' cInvName='Nut' iQty='4'/>"))
                        .document());
    form.grid = &grid;
    // The form is attached after the list is loaded, so the log starts without anything the load
    // might raise.
    grid.setEvents(&form);
    grid.resize(600, 200);
    grid.show();
  }
  void key(int k) {
    // sendEvent delivers the key before it returns, so the log can be checked straight after the
    // call.
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(&grid, &press);
  }

  ui::ScriptedUi script;
  ui::ScopedServices use{script};
  VouchListWidget grid;
  Form form;
};

TEST_F(GridNotifyTest, F4AsksForAReferenceAndANonEmptyAnswerIsCommittedLikeAnEdit) {
  const int name = grid.GetColIndex("cInvName");
  grid.setRow(2);
  grid.setCol(name);
  form.browseAnswer = "Hex nut";
  key(Qt::Key_F4);
  // Row 2 holds Nut, yet Browse receives an empty text: the grid does not offer the cell's value.
  // The answer then passes through CellValueChanged, with Nut as the old value.
  EXPECT_EQ(form.log, QStringList({QStringLiteral("Browse 2,%1 []").arg(name),
                                   QStringLiteral("CellValueChanged 2,%1 Nut->Hex nut").arg(name)}));
  EXPECT_EQ(grid.TextMatrix(2, "cInvName"), "Hex nut");

  // An empty answer leaves the cell; an answer for another row goes there.
  form.log.clear();
  form.browseAnswer.clear();
  key(Qt::Key_F4);
  EXPECT_EQ(form.log, QStringList({QStringLiteral("Browse 2,%1 []").arg(name)}));
  form.browseAnswer = "Screw";
  form.browseToRow = 1;
  // The question is asked for row 2 and the form moves the answer to row 1. Row 2 therefore keeps
  // the text from the first F4.
  EXPECT_TRUE(grid.browseCell(2, name));
  EXPECT_EQ(grid.TextMatrix(1, "cInvName"), "Screw");
  EXPECT_EQ(grid.TextMatrix(2, "cInvName"), "Hex nut");
}

TEST_F(GridNotifyTest, NoReferenceIsAskedForTheTickColumnADisabledCellOrOutsideTheRows) {
  const int name = grid.GetColIndex("cInvName");
  grid.DisableTextMatrix(true, name, 1);
  struct Case {
    int row;
    int col;
  };
  // In turn: the tick column, the disabled cell, the header row, the row after the last (two data
  // rows end at row 2) and a column that does not exist.
  for (const Case c : {Case{1, 0}, Case{1, name}, Case{0, name}, Case{3, name}, Case{1, 99}}) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
    EXPECT_FALSE(grid.browseCell(c.row, c.col));
  }
  grid.setRow(1);
  grid.setCol(0);
  key(Qt::Key_F4);
  // An empty log shows that the refusal comes before the form is asked, for the direct calls and
  // for F4 on the tick column alike.
  EXPECT_TRUE(form.log.isEmpty()) << form.log.join(" / ").toStdString();
}

TEST_F(GridNotifyTest, TheEditorsReferenceButtonDropsTheTypedTextForTheAnswer) {
  // The model counts data rows from 0, so its row 0 is grid row 1, the Bolt row.
  const QModelIndex cell = grid.model().index(0, grid.GetColIndex("cInvName"));
  grid.setCurrentIndex(cell);
  grid.edit(cell);
  QApplication::processEvents();
  ASSERT_TRUE(grid.isEditing());
  auto* editor = grid.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("typed");
  auto* button = editor->findChild<QToolButton*>("browseButton");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "...");
  form.browseAnswer = "Rivet";
  button->click();
  QApplication::processEvents();
  EXPECT_FALSE(grid.isEditing());
  EXPECT_EQ(grid.TextMatrix(1, "cInvName"), "Rivet");
  // Exactly one change is reported, and its old value is Bolt. Had the typed text been committed
  // on the way, there would be a second line or "typed" as the old value.
  EXPECT_EQ(form.log.filter("CellValueChanged"),
            QStringList({QStringLiteral("CellValueChanged 1,%1 Bolt->Rivet").arg(cell.column())}));
}

TEST_F(GridNotifyTest, ChoicesTheFormFillsMakeTheEditorADropDownList) {
  const QModelIndex cell = grid.model().index(1, grid.GetColIndex("cInvCode"));
  grid.setCurrentIndex(cell);
  // The choices must be in place before edit is called, because FillList is raised while the
  // editor is being opened.
  form.choices = {"A01", "A02", "B07"};
  grid.edit(cell);
  QApplication::processEvents();
  ASSERT_EQ(form.log, QStringList({QStringLiteral("FillList 2,%1").arg(cell.column())}));
  auto* box = grid.viewport()->findChild<QComboBox*>();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(2), "B07");
  EXPECT_EQ(box->currentText(), "A02");  // the cell's text
  box->setCurrentIndex(2);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(box, &enter);
  QApplication::processEvents();
  EXPECT_EQ(grid.TextMatrix(2, "cInvCode"), "B07");

  // Without choices the editor is a text box.
  form.choices.clear();
  grid.edit(cell);
  QApplication::processEvents();
  // The lookup covers the whole viewport, so this also needs the first editor to be gone by now.
  EXPECT_EQ(grid.viewport()->findChild<QComboBox*>(), nullptr);
  EXPECT_NE(grid.viewport()->findChild<QLineEdit*>(), nullptr);
}

TEST_F(GridNotifyTest, ADropIsReportedWithItsPlaceAndTakesNothingIntoTheGrid) {
  QMimeData data;
  // The text looks like a row of the list, so a grid that took dropped text in would show a fourth
  // row or a changed count below.
  data.setText("modid=9\tcInvCode=Z99");
  const QPointF at(40, 30);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &drop);
  // The drop comes from no widget, so the source is null and is logged as "outside". The place is
  // the viewport point the event carried.
  EXPECT_EQ(form.log, QStringList({"DragDrop outside 40 30"}));
  EXPECT_EQ(grid.rows(), 3);
}

TEST_F(GridNotifyTest, PrintSettingsTheClerkChangesAreReportedOnceAndKept) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath("list.pdf");
  std::vector<QPageLayout::Orientation> seen;
  // Queues the answer for one print dialog and then prints. The answer must be queued first,
  // because the dialog is answered while VchLstPrint runs.
  auto printAs = [&](QPageLayout::Orientation orientation) {
    script.answerDialog([&, orientation](QDialog& dialog) {
      auto* print = qobject_cast<QPrintDialog*>(&dialog);
      if (print == nullptr) return int(QDialog::Rejected);
      // The orientation is noted before it is changed, so seen holds what each dialog opened with
      // and not what the clerk chose.
      seen.push_back(print->printer()->pageLayout().orientation());
      // Printing to a PDF file name keeps the test independent of an installed printer.
      print->printer()->setOutputFileName(pdf);
      print->printer()->setPageOrientation(orientation);
      return int(QDialog::Accepted);
    });
    grid.VchLstPrint();
  };
  printAs(QPageLayout::Landscape);
  ASSERT_EQ(form.log.size(), 1);
  EXPECT_TRUE(form.log[0].startsWith("PrintSettingsChanged T01 orientation=landscape;paper="))
      << form.log[0].toStdString();
  EXPECT_EQ(grid.PrintSettings(), form.log[0].section(' ', 2));
  EXPECT_TRUE(QFile::exists(pdf));

  // The next print starts from the kept settings; unchanged, nothing is reported.
  printAs(QPageLayout::Landscape);
  EXPECT_EQ(form.log.size(), 1);
  printAs(QPageLayout::Portrait);
  ASSERT_EQ(form.log.size(), 2);
  EXPECT_TRUE(form.log[1].startsWith("PrintSettingsChanged T01 orientation=portrait;"));
  // The choices were landscape, landscape, portrait. The dialogs opened with the portrait default,
  // then twice with the landscape kept from the print before.
  EXPECT_EQ(seen, (std::vector<QPageLayout::Orientation>{QPageLayout::Portrait, QPageLayout::Landscape,
                                                         QPageLayout::Landscape}));
  EXPECT_TRUE(script.faults().isEmpty());
}

}  // namespace
