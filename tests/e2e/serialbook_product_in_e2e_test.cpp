// The serial archive from a product-in voucher, through the portal on the
// demo account: the clerk lists the product-in vouchers, opens the archive
// on the voucher's fans, fills the first fan's components from its bill of
// materials, picks the remote control's serial and the board's batch from
// what was issued to the fan's production order, and saves; a second fan
// that takes the same remote control is refused as a serial used twice.

#include "e2e/portal_e2e.h"
#include "support/demo_environment.h"

#include "host/services/account/login.h"
#include "host/ui/portal/portal_window.h"
#include "host/ui/portal/voucher_list_window.h"
#include "host/ui/referclient/picker_dialog.h"
#include "hostapi/host_helper.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/scripted_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using host::referclient::PickerDialog;

class SerialbookProductInE2E : public e2e::PortalE2E<> {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(openPortal()); }
  void TearDown() override { closePortal(); }

  QStringList column(const QString& sql, const QVariantList& bound = {}) {
    db::Recordset rs = db::openText(account_, sql, db::positional(bound));
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) out << rs.Fields(0).Value().toString();
    return out;
  }

  // The archive of a fan: its components' serials and batches, sorted.
  QStringList archiveOf(const QString& fan) {
    QStringList rows = column(
        QStringLiteral("select d.cInvCode + N'/' + isnull(d.cInvSN, N'') + N'/' + isnull(d.cbatch, N'') from "
                       "ST_SNArchives_SNDetails d where d.iChildID <> d.iFatherID and d.iFatherID = (select autoid "
                       "from v_ST_SNArchives_Products_sn where cinvcode = N'FG005' and cinvsn = ?)"),
        {fan});
    rows.sort();
    return rows;
  }

  // Opens the product-in list, chooses the demo's voucher and clicks the
  // archive command; `work` runs in the archive window.
  void openArchiveFromVoucher(std::function<void(QWidget& form)> work) {
    ASSERT_TRUE(portal_->runFunction(QStringLiteral("ST021101")));
    auto* list = portal_->findChild<host::MaterialOutVoucherList*>();
    ASSERT_NE(list, nullptr);
    list->kinds()->setCurrentIndex(list->kinds()->findData(int(host::VoucherKind::ProductIn)));
    ASSERT_GE(list->vouchers()->rowCount(), 1);
    int row = -1;
    for (int r = 0; r < list->vouchers()->rowCount(); ++r)
      if (list->vouchers()->item(r, 0)->text().startsWith(QLatin1String("SNR"))) row = r;
    ASSERT_GE(row, 0);
    list->vouchers()->selectRow(row);
    ASSERT_TRUE(list->archiveCommand()->isVisible() || !list->isVisible());
    ASSERT_TRUE(list->archiveCommand()->isEnabled());
    script_.answerDialog(
        [&](QDialog& frame) {
          auto* form = frame.findChild<QWidget*>(QStringLiteral("frmSNArchives"));
          EXPECT_NE(form, nullptr);
          if (form) work(*form);
          return 0;
        },
        QStringLiteral("FormFrame"));
    list->archiveCommand()->click();
  }

  // Ticks the picker's rows that show one of `wanted` and accepts; `offered`
  // gets how many rows the picker offered.
  void pickRows(const QStringList& wanted, int* offered = nullptr) {
    script_.answerDialog(
        [wanted, offered](QDialog& d) {
          auto& picker = dynamic_cast<PickerDialog&>(d);
          if (offered) *offered = picker.table()->rowCount();
          for (int r = 0; r < picker.table()->rowCount(); ++r)
            for (int c = 0; c < picker.table()->columnCount(); ++c)
              if (QTableWidgetItem* item = picker.table()->item(r, c); item && wanted.contains(item->text()))
                picker.table()->item(r, 0)->setCheckState(Qt::Checked);
          return static_cast<int>(QDialog::Accepted);
        },
        QStringLiteral("ReferPicker"));
  }

  // The row of `table` whose column `column` reads `text`.
  static int rowOf(QTableWidget* table, int column, const QString& text) {
    for (int r = 0; r < table->rowCount(); ++r)
      if (table->item(r, column) && table->item(r, column)->text() == text) return r;
    return -1;
  }
};

TEST_F(SerialbookProductInE2E, FillFromTheBillPickWhatTheOrderIssuedSaveAndRefuseATwiceUsedSerial) {
  // The fans of the demo's product-in voucher, in line order; the first
  // line names its order line.
  const QStringList fans = column(QStringLiteral(
      "select s.cinvsn from st_sndetail_proin s inner join rdrecords10 l on l.AutoID = s.iVouchsID inner join "
      "rdrecord10 h on h.ID = l.ID where h.cCode like N'SNR%' order by l.iRowNo, s.autoid"));
  ASSERT_EQ(fans.size(), 4);
  // What went to the first fan's order: two remote controls and one board batch.
  const QStringList remotes = column(
      QStringLiteral("select m.cinvsn from st_sndetail_maout m inner join rdrecords11 l on l.AutoID = m.iVouchsID "
                     "inner join mom_moallocate a on a.AllocateId = l.impoids inner join rdrecords10 p on p.impoids = "
                     "a.MoDId and isnull(p.bRelated, 0) = 0 inner join st_sndetail_proin s on s.iVouchsID = p.AutoID "
                     "where s.cinvsn = ? and l.iQuantity > 0 order by m.cinvsn"),
      {fans[0]});
  ASSERT_EQ(remotes.size(), 2);
  const QStringList boards = column(
      QStringLiteral("select l.cBatch from rdrecords11 l inner join mom_moallocate a on a.AllocateId = l.impoids "
                     "inner join rdrecords10 p on p.impoids = a.MoDId inner join st_sndetail_proin s on s.iVouchsID = "
                     "p.AutoID where s.cinvsn = ? and l.cInvCode = N'SA009'"),
      {fans[0]});
  ASSERT_EQ(boards.size(), 1);

  bool saved = false;
  openArchiveFromVoucher([&](QWidget& form) {
    auto* products = form.findChild<QTableWidget*>(QStringLiteral("VoucherTop"));
    auto* components = form.findChild<QTableWidget*>(QStringLiteral("VoucherLeft"));
    auto* serials = form.findChild<QTableWidget*>(QStringLiteral("VoucherRight"));
    auto* bom = form.findChild<QPushButton*>(QStringLiteral("Bom"));
    auto* pick = form.findChild<QPushButton*>(QStringLiteral("Pick"));
    auto* save = form.findChild<QPushButton*>(QStringLiteral("Save"));
    auto* batches = form.findChild<QCheckBox*>(QStringLiteral("KoChKBatch"));
    auto* byOrder = form.findChild<QCheckBox*>(QStringLiteral("KoChKByMa"));
    ASSERT_TRUE(products && components && serials && bom && pick && save && batches && byOrder);
    // Every fan of the voucher is a new row, and the window is editing.
    ASSERT_EQ(products->rowCount(), 4);
    EXPECT_TRUE(save->isEnabled());
    batches->setChecked(true);
    byOrder->setChecked(true);
    products->setCurrentCell(rowOf(products, 3, fans[0]), 1);
    // The clerk chooses among the fan's bills; the one in force is chosen
    // to start with.
    int bills = 0;
    script_.answerDialog(
        [&bills](QDialog& d) {
          auto* rows = d.findChild<QTableWidget*>(QStringLiteral("rows"));
          bills = rows ? rows->rowCount() : 0;
          EXPECT_TRUE(rows && rows->selectionModel()->hasSelection());
          return static_cast<int>(QDialog::Accepted);
        },
        QStringLiteral("BomPicker"));
    bom->click();
    EXPECT_GE(bills, 1);
    // The bill's serial-managed remote control and batch-managed board.
    const int remote = rowOf(components, 0, QStringLiteral("PT017"));
    const int board = rowOf(components, 0, QStringLiteral("SA009"));
    ASSERT_GE(remote, 0);
    ASSERT_GE(board, 0);
    components->setCurrentCell(remote, 0);
    // Limited to the order, the picker offers the two remote controls
    // issued to it.
    int offered = 0;
    pickRows({remotes[0]}, &offered);
    pick->click();
    EXPECT_EQ(offered, 2);
    ASSERT_EQ(serials->rowCount(), 1);
    EXPECT_EQ(serials->item(0, 1)->text(), remotes[0]);
    components->setCurrentCell(board, 0);
    pickRows({boards[0]});
    pick->click();
    ASSERT_EQ(serials->rowCount(), 1);
    EXPECT_EQ(serials->item(0, 2)->text(), boards[0]);
    // Components of the other lines of the bill are not kept by serial or
    // batch in the archive: only the two picked lines stay.
    for (int r = components->rowCount() - 1; r >= 0; --r) {
      if (r == remote || r == board) continue;
      components->setCurrentCell(r, 0);
      components->setFocus();
      form.findChild<QPushButton*>(QStringLiteral("DelLine"))->click();
    }
    save->click();
    saved = !save->isEnabled();
    // Browsing again, the clerk previews the archive.
    auto* preview = form.findChild<QPushButton*>(QStringLiteral("Preview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isEnabled());
    script_.answerDialog(0, QStringLiteral("ArchivePreview"));
    preview->click();
  });
  EXPECT_TRUE(saved);
  // The voucher's fans are archived, the first with its two components.
  for (const QString& fan : fans)
    EXPECT_EQ(column(QStringLiteral("select count(*) from v_ST_SNArchives_Products_sn where cinvcode = N'FG005' and "
                                    "cinvsn = ?"),
                     {fan}),
              QStringList{QStringLiteral("1")})
        << fan.toStdString();
  EXPECT_EQ(archiveOf(fans[0]),
            (QStringList{QStringLiteral("PT017/%1/").arg(remotes[0]), QStringLiteral("SA009//%1").arg(boards[0])}));

  // The second fan takes the same remote control, typed over one picked
  // without the order limit (the picker no longer offers it): the save is
  // refused and nothing of it is written.
  openArchiveFromVoucher([&](QWidget& form) {
    auto* products = form.findChild<QTableWidget*>(QStringLiteral("VoucherTop"));
    auto* components = form.findChild<QTableWidget*>(QStringLiteral("VoucherLeft"));
    auto* pick = form.findChild<QPushButton*>(QStringLiteral("Pick"));
    auto* save = form.findChild<QPushButton*>(QStringLiteral("Save"));
    auto* byOrder = form.findChild<QCheckBox*>(QStringLiteral("KoChKByMa"));
    ASSERT_TRUE(products && components && pick && save && byOrder);
    // Every fan is archived now: the window opens browsing them.
    ASSERT_EQ(products->rowCount(), 4);
    EXPECT_FALSE(save->isEnabled());
    form.findChild<QPushButton*>(QStringLiteral("Modify"))->click();
    ASSERT_TRUE(save->isEnabled());
    byOrder->setChecked(false);
    products->setCurrentCell(rowOf(products, 3, fans[1]), 1);
    script_.answerDialog(QDialog::Accepted, QStringLiteral("BomPicker"));
    form.findChild<QPushButton*>(QStringLiteral("Bom"))->click();
    const int remote = rowOf(components, 0, QStringLiteral("PT017"));
    ASSERT_GE(remote, 0);
    for (int r = components->rowCount() - 1; r >= 0; --r) {
      if (r == remote) continue;
      components->setCurrentCell(r, 0);
      components->setFocus();
      form.findChild<QPushButton*>(QStringLiteral("DelLine"))->click();
    }
    components->setCurrentCell(0, 0);
    auto* serials = form.findChild<QTableWidget*>(QStringLiteral("VoucherRight"));
    pickRows({remotes[1]});
    pick->click();
    ASSERT_EQ(serials->rowCount(), 1);
    serials->item(0, 1)->setText(remotes[0]);
    script_.answerMsgBox(ui::Ok);
    save->click();
    EXPECT_TRUE(save->isEnabled()) << "refused, the window goes on editing";
    script_.answerMsgBox(ui::Yes);
    form.close();
  });
  const QStringList refusal = script_.messages();
  EXPECT_TRUE(std::any_of(refusal.begin(), refusal.end(), [&](const QString& p) {
    return p.contains(remotes[0]) && p.contains(QStringLiteral("重复"));
  })) << refusal.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(archiveOf(fans[1]).isEmpty());
}

// Ctrl+F2 on a component's item cell opens the product-inventory reference
// (its rows carry their free items) searched by the text typed in the cell;
// the chosen item fills the line. The mode lasts for that one reference: F2
// on the cell afterwards opens the plain item reference, started on the
// cell's text. A quote typed in the cell is searched for as it stands.
// Its own suite, so its own demo account: the archive saved by the tests
// above changes what the voucher's serials open.
class SerialbookProductRefE2E : public SerialbookProductInE2E {};

TEST_F(SerialbookProductRefE2E, CtrlF2OpensTheProductInventoryReferenceOnceWithTheTypedText) {
  // The serial-managed items that "遥控" finds by code, name, additional
  // code or mnemonic code.
  const QStringList found = column(QStringLiteral(
      "select cInvCode from Inventory where bSerial = 1 and (cInvCode like N'%遥控%' or cInvName like N'%遥控%' or "
      "cInvAddCode like N'%遥控%' or cInvMnemCode like N'%遥控%') order by cInvCode"));
  ASSERT_TRUE(found.contains(QStringLiteral("PT017")));
  struct Offer {
    int columns = -1;
    QStringList codes;
    QString search;
  };
  // Answers the next picker: notes what it offers and chooses `wanted`
  // (none: cancelled).
  auto answerPicker = [this](Offer& offer, const QString& wanted) {
    script_.answerDialog(
        [&offer, wanted](QDialog& d) {
          auto& picker = dynamic_cast<PickerDialog&>(d);
          QTableWidget* table = picker.table();
          offer.columns = table->columnCount();
          offer.search = picker.searchBox() ? picker.searchBox()->text() : QString();
          int choose = -1;
          for (int r = 0; r < table->rowCount(); ++r) {
            const QString code = table->item(r, picker.firstDataColumn())->text();
            if (!offer.codes.contains(code)) offer.codes << code;
            if (code == wanted && choose < 0) choose = r;
          }
          offer.codes.sort();
          if (choose < 0) return static_cast<int>(QDialog::Rejected);
          table->selectRow(choose);
          return static_cast<int>(QDialog::Accepted);
        },
        QStringLiteral("ReferPicker"));
  };
  auto key = [](QWidget* to, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, modifiers);
    QApplication::sendEvent(to, &press);
  };
  openArchiveFromVoucher([&](QWidget& form) {
    auto* products = form.findChild<QTableWidget*>(QStringLiteral("VoucherTop"));
    auto* components = form.findChild<QTableWidget*>(QStringLiteral("VoucherLeft"));
    ASSERT_TRUE(products && components);
    // Serial-managed components of any order.
    form.findChild<QCheckBox*>(QStringLiteral("KoChKBatch"))->setChecked(false);
    form.findChild<QCheckBox*>(QStringLiteral("KoChKByMa"))->setChecked(false);
    const QStringList messagesBefore = script_.messages();
    products->setCurrentCell(0, 1);
    // The bill's components, and a line added below them.
    script_.answerDialog(QDialog::Accepted, QStringLiteral("BomPicker"));
    form.findChild<QPushButton*>(QStringLiteral("Bom"))->click();
    ASSERT_GE(components->rowCount(), 1);
    components->setCurrentCell(0, 0);
    components->setFocus();
    form.findChild<QPushButton*>(QStringLiteral("AddLine"))->click();
    const int line = components->rowCount() - 1;
    ASSERT_TRUE(components->item(line, 0) && components->item(line, 0)->text().isEmpty());
    components->setCurrentCell(line, 0);
    // Typed into the open cell, then Ctrl+F2.
    auto typeThenCtrlF2 = [&](const QString& text) {
      components->editItem(components->item(line, 0));
      components->setCurrentCell(line, 0);
      auto* editor = qobject_cast<QLineEdit*>(components->indexWidget(components->currentIndex()));
      ASSERT_NE(editor, nullptr);
      editor->setText(text);
      key(editor, Qt::ControlModifier);
    };
    Offer productInventory;
    answerPicker(productInventory, QStringLiteral("PT017"));
    ASSERT_NO_FATAL_FAILURE(typeThenCtrlF2(QStringLiteral("遥控")));
    EXPECT_EQ(productInventory.columns, 15) << "the product-inventory reference, with its free items";
    EXPECT_EQ(productInventory.codes, found);
    EXPECT_EQ(components->item(line, 0)->text(), QStringLiteral("PT017"));
    EXPECT_EQ(components->item(line, 1)->text(), QStringLiteral("红外遥控器"));

    // Plain F2 afterwards: the plain reference, on the cell's text.
    Offer plain;
    answerPicker(plain, QString());
    key(components, Qt::NoModifier);
    EXPECT_EQ(plain.columns, 5) << "the plain item reference";
    EXPECT_EQ(plain.search, QStringLiteral("PT017"));
    EXPECT_EQ(components->item(line, 0)->text(), QStringLiteral("PT017"));

    // A quote: nothing is found, nothing fails, the line stays.
    Offer quoted;
    answerPicker(quoted, QString());
    ASSERT_NO_FATAL_FAILURE(typeThenCtrlF2(QStringLiteral("遥'控")));
    EXPECT_EQ(quoted.columns, 15);
    EXPECT_TRUE(quoted.codes.isEmpty()) << quoted.codes.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(components->item(line, 0)->text(), QStringLiteral("PT017"));
    EXPECT_EQ(script_.messages(), messagesBefore);
    script_.answerMsgBox(ui::Yes);
    form.close();
  });
}

}  // namespace

namespace {

// From the menu the archive lists every archived product; the clerk's
// query lists those of one serial, a cancelled query lists them again by
// the condition before, and the list is exported to a file.
TEST_F(SerialbookProductInE2E, TheQueryListsByTheFiltersConditionACancelKeepsItAndTheListExports) {
  const QStringList archived = column(
      QStringLiteral("select cinvsn from v_ST_SNArchives_Products_sn where cinvcode = N'FG005' order by cinvsn"));
  ASSERT_GE(archived.size(), 2);
  portal_->show();
  ASSERT_TRUE(portal_->runFunction(QStringLiteral("ST070201")));
  auto* form = portal_->findChild<QWidget*>(QStringLiteral("frmSNArchives"));
  ASSERT_NE(form, nullptr);
  auto* products = form->findChild<QTableWidget*>(QStringLiteral("VoucherTop"));
  auto* query = form->findChild<QPushButton*>(QStringLiteral("Query"));
  ASSERT_TRUE(products && query);
  const int all = products->rowCount();
  EXPECT_GE(all, archived.size());
  const QString serial = archived.front();
  auto querySerial = [this, query](const QString& part, bool nothingFound = false) {
    script_.answerDialog(
        [part](QDialog& d) {
          auto* line = d.findChild<QLineEdit*>(QStringLiteral("item3"));
          EXPECT_NE(line, nullptr);
          if (line) line->setText(part);
          return static_cast<int>(QDialog::Accepted);
        },
        QStringLiteral("FilterDialog"));
    if (nothingFound) script_.answerMsgBox(ui::Ok);
    query->click();
  };
  // The serial without its first character is found by that part.
  querySerial(serial.mid(1));
  ASSERT_EQ(products->rowCount(), 1);
  EXPECT_EQ(products->item(0, 3)->text(), serial);
  script_.answerDialog(QDialog::Rejected, QStringLiteral("FilterDialog"));
  query->click();
  ASSERT_EQ(products->rowCount(), 1) << "the condition before";
  EXPECT_EQ(products->item(0, 3)->text(), serial);
  // The listed products exported to a file the clerk names.
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("archive.txt"));
  script_.answerDialog(
      [path](QDialog& d) {
        auto& chooser = dynamic_cast<QFileDialog&>(d);
        chooser.selectFile(path);
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ArchiveExport"));
  form->findChild<QPushButton*>(QStringLiteral("Export"))->click();
  QFile exported(path);
  ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(exported.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].contains(serial));
  // A query that finds nothing says so.
  const QStringList messagesBefore = script_.messages();
  querySerial(QStringLiteral("no such serial"), true);
  EXPECT_EQ(products->rowCount(), 0);
  const QStringList messages = script_.messages();
  ASSERT_EQ(messages.size(), messagesBefore.size() + 1);
  EXPECT_EQ(messages.back(), hostapi::hostHelper().GetString(QStringLiteral("Wareside.Serialbook.QueryNone")));
  form->close();
}

}  // namespace
