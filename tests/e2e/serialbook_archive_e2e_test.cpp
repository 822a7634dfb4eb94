// The serial-number archive through the portal on the demo account: the
// clerk opens the archive for the serials of a finished product in add mode,
// saves them, the host reads one back without a window, a second product
// that lists one of those serials as a component is refused, and the
// archive opened from the menu lists what was saved.

#include "e2e/portal_e2e.h"
#include "support/demo_environment.h"

#include "host/services/account/login.h"
#include "host/ui/portal/portal_window.h"
#include "hostapi/portal.h"
#include "hostapi/serial_archive.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/scripted_ui.h"
#include "platform/xml/dom.h"

#include <QDate>
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

xml::DomDocument serialRows(const std::vector<std::pair<QString, QString>>& rows) {
  QString text =
      QStringLiteral("<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data>");
  for (const auto& [code, serial] : rows)
    text += QStringLiteral("<z:row cinvcode=\"%1\" cinvsn=\"%2\"/>").arg(code.toHtmlEscaped(), serial.toHtmlEscaped());
  text += QStringLiteral("</rs:data></xml>");
  xml::DomDocument doc;
  EXPECT_TRUE(doc.loadXML(text));
  return doc;
}

class SerialbookArchiveE2E : public e2e::PortalE2E<> {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(openPortal()); }
  void TearDown() override { closePortal(); }

  int archived(const QString& code, const QString& serial) {
    db::Recordset rs = db::openText(
        account_, QStringLiteral("select count(*) from v_ST_SNArchives_Products_sn where cinvcode = ? and cinvsn = ?"),
        db::positional({code, serial}));
    return rs.Fields(0).Value().toInt();
  }
};

TEST_F(SerialbookArchiveE2E, AddSaveReadBackRefuseAndBrowse) {
  auto object = com::createObject(QStringLiteral("Serialbook.clsSNArchives"));
  auto* entry = dynamic_cast<hostapi::IArchiveEntry*>(object.get());
  auto* data = dynamic_cast<hostapi::ISerialArchiveData*>(object.get());
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(data, nullptr);

  // Add mode on two new serials of a fan: both become new rows, saved.
  const xml::DomDocument shown = serialRows(
      {{QStringLiteral("FG001"), QStringLiteral("E2E-0001")}, {QStringLiteral("FG001"), QStringLiteral("E2E-0002")}});
  entry->SetbusinessObject(portal_->business());
  // Add mode runs the window modal over the portal.
  bool saved = false;
  script_.answerDialog(
      [&](QDialog& frame) {
        auto* products = frame.findChild<QTableWidget*>(QStringLiteral("VoucherTop"));
        auto* save = frame.findChild<QPushButton*>(QStringLiteral("Save"));
        auto* form = frame.findChild<QWidget*>(QStringLiteral("frmSNArchives"));
        EXPECT_NE(products, nullptr);
        EXPECT_NE(save, nullptr);
        EXPECT_NE(form, nullptr);
        if (!products || !save || !form) return 0;
        EXPECT_EQ(products->rowCount(), 2);
        EXPECT_TRUE(save->isEnabled());
        // Closing with unsaved work asks; No keeps the window and the edit.
        EXPECT_FALSE(form->close());
        EXPECT_TRUE(save->isEnabled());
        // Cancel answered No goes on editing.
        auto* cancel = frame.findChild<QPushButton*>(QStringLiteral("Cancel"));
        EXPECT_NE(cancel, nullptr);
        if (cancel) cancel->click();
        EXPECT_TRUE(save->isEnabled());
        save->click();
        saved = !save->isEnabled();
        return 0;
      },
      QStringLiteral("FormFrame"));
  script_.answerMsgBox(ui::No);
  script_.answerMsgBox(ui::No);
  entry->Show(login_, account_, QString(), &shown, QStringLiteral("add"));
  EXPECT_TRUE(saved) << "the save ended the edit";
  EXPECT_EQ(archived(QStringLiteral("FG001"), QStringLiteral("E2E-0001")), 1);
  EXPECT_EQ(archived(QStringLiteral("FG001"), QStringLiteral("E2E-0002")), 1);

  // The host gives a serial its components without a window and reads them back.
  const xml::DomDocument head = serialRows({{QStringLiteral("FG001"), QStringLiteral("E2E-0001")}});
  xml::DomDocument lines;
  ASSERT_TRUE(lines.loadXML(QStringLiteral(
      "<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data>"
      "<z:row cinvcode=\"SA001\" iusequantity=\"1\" binvsn=\"1\" cinvsn=\"SA-0001\"/></rs:data></xml>")));
  QString message;
  ASSERT_TRUE(data->SaveData(login_, account_, head, lines, message)) << message.toStdString();
  xml::DomDocument readHead;
  xml::DomDocument readLines;
  ASSERT_TRUE(
      data->LoadData(account_, QStringLiteral("FG001"), QStringLiteral("E2E-0001"), readHead, readLines, message))
      << message.toStdString();
  EXPECT_EQ(readLines.documentNode().selectNodes(QStringLiteral("//z:row")).length(), 1);

  // Another fan listing the same component serial is refused, nothing written.
  const xml::DomDocument other = serialRows({{QStringLiteral("FG001"), QStringLiteral("E2E-0002")}});
  message.clear();
  EXPECT_FALSE(data->SaveData(login_, account_, other, lines, message));
  EXPECT_TRUE(message.contains(QStringLiteral("SA-0001"))) << message.toStdString();

  // The archive from the menu lists the saved products.
  ASSERT_TRUE(portal_->runFunction(QStringLiteral("ST070201")));
  QWidget* browse = portal_->activeForm();
  ASSERT_NE(browse, nullptr);
  auto* listed = browse->findChild<QTableWidget*>(QStringLiteral("VoucherTop"));
  ASSERT_NE(listed, nullptr);
  QStringList serials;
  for (int r = 0; r < listed->rowCount(); ++r) serials << listed->item(r, 3)->text();
  EXPECT_TRUE(serials.contains(QStringLiteral("E2E-0001")));
  EXPECT_TRUE(serials.contains(QStringLiteral("E2E-0002")));
}

}  // namespace
