// The reference client on the demo account: the picker answered by script,
// the chosen rows as a recordset, texts that do not only read refused.
#include "host/referclient/picker_dialog.h"
#include "host/referclient/refer_client.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "support.h"

#include <QHeaderView>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using host::referclient::PickerDialog;
using host::referclient::ReferClient;

const QString kWarehouses = QStringLiteral(" select cwhcode, cwhname from Warehouse order by cwhcode");
const QString kCaptions = QStringLiteral("仓库编码,仓库名称");
const QString kWidths = QStringLiteral("2000,3000");

// The warehouses as the account holds them, in code order: code, name.
std::vector<std::pair<QString, QString>> warehouses() {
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

std::vector<QString> codesOf(db::Recordset& rs) {
  std::vector<QString> out;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out.push_back(rs.Fields(QStringLiteral("cwhcode")).Value().toString());
  return out;
}

class ReferClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    login_ = hosttest::logIn();
    ASSERT_NE(login_, nullptr);
    all_ = warehouses();
    ASSERT_GE(all_.size(), 3u);
  }
  void TearDown() override {
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script_.unusedAnswers().isEmpty());
  }
  bool init(ReferClient& client, bool several, const QString& sql) {
    long reserved3 = 1;
    return client.StrRefInit_SetColWidth(login_, several, QString(), sql, kCaptions, kWidths, 0, 1, reserved3, 1);
  }

  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  std::shared_ptr<host::ClientLogin> login_;
  std::vector<std::pair<QString, QString>> all_;
};

TEST_F(ReferClientTest, RegisteredByClassName) {
  host::referclient::registerReferClientClass();
  auto client = com::create<hostapi::ReferClient>(QStringLiteral("KoReferC.KoReferClient"));
  EXPECT_NE(dynamic_cast<ReferClient*>(client.get()), nullptr);
}

TEST_F(ReferClientTest, SeveralRowsChosenComeBackInTheirOrder) {
  ReferClient client;
  ASSERT_TRUE(init(client, true, kWarehouses));
  script_.answerDialog(
      [&](QDialog& dialog) {
        auto& picker = dynamic_cast<PickerDialog&>(dialog);
        QTableWidget* table = picker.table();
        EXPECT_EQ(table->rowCount(), static_cast<int>(all_.size()));
        EXPECT_EQ(table->columnCount(), 3);
        EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("仓库编码"));
        EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QStringLiteral("仓库名称"));
        EXPECT_EQ(table->columnWidth(1), 2000 / 15);
        EXPECT_EQ(table->columnWidth(2), 3000 / 15);
        EXPECT_EQ(table->item(2, 1)->text(), all_[2].first);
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
  chosen->MoveFirst();
  EXPECT_EQ(chosen->Fields(QStringLiteral("cwhname")).Value().toString(), all_[0].second);
}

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

TEST_F(ReferClientTest, NoneChosenOrCancelledGivesNoRows) {
  struct Case {
    const char* name;
    bool tick;
    int result;
  };
  for (const Case& c : {Case{"ok without a row", false, QDialog::Accepted}, Case{"cancel", true, QDialog::Rejected}}) {
    SCOPED_TRACE(c.name);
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
  ASSERT_NE(client.recmx(), nullptr);
  script_.answerDialog(QDialog::Rejected, QStringLiteral("ReferPicker"));
  client.Show();
  EXPECT_EQ(client.recmx(), nullptr);
}

TEST_F(ReferClientTest, TextsThatCannotRunOrWouldWriteAreRefusedWithTheReason) {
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
    script_.answerMsgBox(ui::Ok);
    EXPECT_FALSE(init(client, true, text));
    client.Show();  // nothing to show: no dialog is asked for
    EXPECT_EQ(client.recmx(), nullptr);
  }
  EXPECT_EQ(script_.calls(ui::ScriptedUi::Call::MsgBox).size(), std::size(texts));
  EXPECT_EQ(warehouses(), all_);
}

TEST_F(ReferClientTest, AWarehouseConditionWithARightsListRuns) {
  ReferClient client;
  const QString sql = QStringLiteral(" select cwhcode, cwhname from Warehouse where (cWhCode In (N'%1') OR "
                                     "ISNULL(cWhCode,N'') = N'') order by cwhcode")
                          .arg(all_[1].first);
  ASSERT_TRUE(init(client, true, sql));
  EXPECT_EQ(client.list().rowCount(), 1);
  EXPECT_EQ(client.list().row(0).value(0).toString(), all_[1].first);
}

}  // namespace
