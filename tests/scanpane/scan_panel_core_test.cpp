// The scan panel's main road without its window, on the demo account's
// barcodes: set up for a voucher type, codes scanned and refused, an
// imported file through the batch scan, the host's veto, a paused scan
// handed over, and the scan details saved with the voucher and deleted.
#include "scanpane/scan_panel_core.h"

#include "scanhub/scanhub_srv.h"

#include "support/demo_environment.h"
#include "wareside/registration.h"

#include "host/services/account/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/sound.h"
#include "platform/values/values.h"

#include <gtest/gtest.h>

namespace scanpane {
namespace {

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::DemoEnvironment("test_scanpane", &host::registerAll));

QString itemOf(db::Connection& conn, const QString& code) {
  db::Recordset rs = db::openText(conn, QStringLiteral("select cinvcode from Zr_BarCodeMain where BarCode = ?"),
                                  db::positional({code}));
  return rs.Eof() ? QString() : values::text(rs.Fields(0).Value());
}

xml::DomDocument listOf(const QString& rows) {
  xml::DomDocument doc;
  EXPECT_TRUE(
      doc.loadXML(QStringLiteral("<xml xmlns:z='#RowsetSchema' xmlns:rs='urn:schemas-microsoft-com:rowset'><rs:data>") +
                  rows + QStringLiteral("</rs:data></xml>")));
  return doc;
}

// The host voucher form: its head and body, what it applied, and its veto.
class VoucherForm : public hostapi::BarScanEvents {
 public:
  QString body;
  QStringList events;
  QString veto;
  int booked = 0;
  void OnBeforScan(xml::DomDocument& head, xml::DomDocument& lines, bool&, bool& ok, QString&) override {
    events << QStringLiteral("before");
    head = listOf(QStringLiteral("<z:row csource='' cvouchtype='08'/>"));
    lines = listOf(body);
    ok = true;
  }
  void OnAfterScan(bool ok, QString& error, const xml::DomDocument&, const xml::DomDocument& results) override {
    events << (ok ? QStringLiteral("after ok") : QStringLiteral("after refused"));
    if (ok) {
      if (!veto.isEmpty())
        error = veto;
      else
        booked += results.selectNodes(QStringLiteral("//results/z:row")).length();
    }
  }
};

QString rule(bool batch) {
  return QStringLiteral(
             "<r><scanrulers cvouchtype='08'><sourcecheck vouchname='csource' bImportBatch='%1'/>"
             "<copytaskfield><field source='' vouchname='cinvcode' barname='cinvcode'/>"
             "<field source='' vouchname='iquantity' barname='iquantity'/></copytaskfield>"
             "<scanruler><field source='' bscantask='1' barname='cinvcode' vouchname='cinvcode'/></scanruler>"
             "</scanrulers></r>")
      .arg(batch ? 1 : 0);
}

TEST(ScanPanelCore, TheMainRoadOnTheDemoBarcodes) {
  db::Connection conn;
  conn.Open(testsupport::DemoEnvironment::connectionText());
  QString error;
  std::shared_ptr<hostapi::VelaLogin> login =
      host::ClientLogin::logIn(testsupport::DemoEnvironment::connectionText(), QStringLiteral("demo"), QString(),
                               QStringLiteral("2024-06-03"), QStringLiteral("en-us"), &error);
  ASSERT_NE(login, nullptr) << error.toStdString();
  const QString itemA = itemOf(conn, QStringLiteral("WS-PLAIN-0001"));
  const QString itemB = itemOf(conn, QStringLiteral("WS-PLAIN-0003"));
  ASSERT_FALSE(itemA.isEmpty());

  VoucherForm form;
  form.body =
      QStringLiteral("<z:row cinvcode='%1' iquantity='3' autoid='1'/><z:row cinvcode='%2' iquantity='2' autoid='2'/>")
          .arg(itemA, itemB);
  ScanPanelCore panel(form);
  ASSERT_TRUE(panel.InitControl(login, conn, QStringLiteral("08"), rule(false), error)) << error.toStdString();
  scanhub::ScanhubSrv* first = panel.GetBarScanSrv();
  ASSERT_TRUE(panel.InitControl(login, conn, QStringLiteral("08"), rule(true), error));
  EXPECT_NE(panel.GetBarScanSrv(), first);  // a new service for every set-up
  scanhub::ScanhubSrv& srv = *panel.GetBarScanSrv();

  // Every code is answered by its sound: refused, taken, refused twice,
  // vetoed; an empty code makes none.
  sys::SoundRecorder sounds;

  // Not switched on: refused with its text.
  const ScanOutcome off = panel.scanInput(QStringLiteral("WS-PLAIN-0001"));
  EXPECT_FALSE(off.ok);
  EXPECT_EQ(off.message,
            hostapi::textService().GetResString(QStringLiteral("Vela.ST.V870.00726"), QStringLiteral("en-us")));
  panel.EnableScan(true);

  // The task list from the voucher, then a scan of a demo code.
  xml::DomDocument head = listOf(QStringLiteral("<z:row csource=''/>"));
  srv.GetTaskFromBody(head, listOf(form.body));
  const ScanOutcome scanned = panel.scanInput(QStringLiteral("WS-PLAIN-0001\r\n"));
  EXPECT_TRUE(scanned.ok) << scanned.message.toStdString();
  EXPECT_EQ(form.events, (QStringList{"before", "after ok"}));
  EXPECT_EQ(form.booked, 1);
  // A retired code and an unknown one are refused with the parser's text.
  for (const char* code : {"WS-OLD-0001", "NO-SUCH-CODE"}) {
    const ScanOutcome refused = panel.scanInput(QLatin1String(code));
    EXPECT_FALSE(refused.ok) << code;
    EXPECT_EQ(refused.message, hostapi::textService().GetResString(QStringLiteral("Wareside.Scanhub.UnknownBarcode"),
                                                                   QStringLiteral("en-us")));
  }
  // The host's veto after booking: the details go back, the code is listed as refused.
  form.veto = QStringLiteral("not on this voucher");
  const ScanOutcome vetoed = panel.scanInput(QStringLiteral("WS-PLAIN-0002"));
  EXPECT_FALSE(vetoed.ok);
  EXPECT_EQ(vetoed.message, QStringLiteral("not on this voucher"));
  EXPECT_TRUE(panel.scanInput(QStringLiteral("\r\n")).ok);
  EXPECT_EQ(sounds.playedNames(), (QStringList{"error.wav", "OK.wav", "error.wav", "error.wav", "error.wav"}));
  EXPECT_EQ(sounds.played().value(1), okSoundPath());
  EXPECT_EQ(srv.GetDetailDom().selectNodes(QStringLiteral("//z:row")).length(), 1);
  form.veto.clear();

  // An imported file through the batch scan; the import and work tables go.
  std::vector<ScanOutcome> outcomes;
  ASSERT_TRUE(panel.importCodes({QStringLiteral("WS-PLAIN-0002"), QStringLiteral("WS-PLAIN-0003")}, error, &outcomes))
      << error.toStdString();
  EXPECT_TRUE(srv.strTempName.isEmpty());
  EXPECT_EQ(srv.GetDetailDom().selectNodes(QStringLiteral("//z:row")).length(), 3);

  // The paused scan taken to a panel set up afresh.
  const QString halt = panel.HaltScanXml(true);
  VoucherForm other;
  ScanPanelCore second(other);
  ASSERT_TRUE(second.InitControl(login, conn, QStringLiteral("08"), rule(true), error));
  EXPECT_TRUE(second.setHaltScanXml(halt));
  EXPECT_EQ(second.GetBarScanSrv()->GetDetailDom().xml(), srv.GetDetailDom().xml());

  // Saved with the voucher in one transaction, deleted with it.
  conn.BeginTrans();
  ASSERT_TRUE(srv.SaveScanDetail(conn, error, QStringLiteral("QR-PANEL-1")));
  conn.CommitTrans();
  const auto count = [&] {
    db::Recordset rs =
        db::openText(conn, QStringLiteral("select count(*) from zr_bar_scandetails where keyval = N'QR-PANEL-1'"));
    return values::wholeNumber(values::text(rs.Fields(0).Value()));
  };
  EXPECT_EQ(count(), 3);
  db::Recordset direction =
      db::openText(conn, QStringLiteral("select clastscantype from Zr_BarCodeMain where BarCode = N'WS-PLAIN-0001'"));
  EXPECT_EQ(values::text(direction.Fields(0).Value()), QStringLiteral("入库"));
  conn.BeginTrans();
  ASSERT_TRUE(srv.DeleteScanDetail(conn, QStringLiteral("QR-PANEL-1"), error)) << error.toStdString();
  conn.CommitTrans();
  EXPECT_EQ(count(), 0);
}

// Several codes make one scan: the host hears of it once, at the end of the
// sequence, with the first code's rows and the later codes' values over
// them.
TEST(ScanPanelCore, SeveralCodesMakeOneScan) {
  db::Connection conn;
  conn.Open(testsupport::DemoEnvironment::connectionText());
  QString error;
  std::shared_ptr<hostapi::VelaLogin> login =
      host::ClientLogin::logIn(testsupport::DemoEnvironment::connectionText(), QStringLiteral("demo"), QString(),
                               QStringLiteral("2024-06-03"), QStringLiteral("en-us"), &error);
  ASSERT_NE(login, nullptr);
  const QString itemA = itemOf(conn, QStringLiteral("WS-PLAIN-0001"));
  const QString itemB = itemOf(conn, QStringLiteral("WS-PLAIN-0003"));

  struct GatheringForm : VoucherForm {
    QStringList lastBarcodes;
    void OnAfterScan(bool ok, QString& error, const xml::DomDocument& line, const xml::DomDocument& results) override {
      VoucherForm::OnAfterScan(ok, error, line, results);
      lastBarcodes.clear();
      for (const xml::Node& row : results.selectNodes(QStringLiteral("//z:row")))
        lastBarcodes << row.getAttribute("barcode").value_or(QString());
    }
  } form;
  form.body =
      QStringLiteral("<z:row cinvcode='%1' iquantity='9' autoid='1'/><z:row cinvcode='%2' iquantity='9' autoid='2'/>")
          .arg(itemA, itemB);
  ScanPanelCore panel(form);
  QString withResults = rule(false);
  withResults.replace(QStringLiteral("</scanrulers>"),
                      QStringLiteral("<copyresultfield><field srcname='barcode' desname='barcode'/>"
                                     "<field srcname='cinvcode' desname='cinvcode'/></copyresultfield></scanrulers>"));
  ASSERT_TRUE(panel.InitControl(login, conn, QStringLiteral("08"), withResults, error)) << error.toStdString();
  panel.EnableScan(true);
  scanhub::ScanhubSrv& srv = *panel.GetBarScanSrv();
  srv.GetTaskFromBody(listOf(QStringLiteral("<z:row csource=''/>")), listOf(form.body));
  srv.bmoreBarcode = true;

  EXPECT_TRUE(panel.scanInput(QStringLiteral("WS-PLAIN-0001")).ok);
  EXPECT_TRUE(panel.isGathering());
  EXPECT_EQ(form.events, QStringList{"before"});
  srv.bEndmoreBarcode = true;
  EXPECT_TRUE(panel.scanInput(QStringLiteral("WS-PLAIN-0003")).ok);
  srv.bEndmoreBarcode = false;
  EXPECT_EQ(form.events, (QStringList{"before", "before", "after ok"}));
  ASSERT_FALSE(form.lastBarcodes.isEmpty());
  EXPECT_EQ(form.lastBarcodes.front(), QStringLiteral("WS-PLAIN-0003"));
  EXPECT_FALSE(panel.isGathering());

  // The account's end code, as the scanner input compares codes with it.
  const QString endCode = QStringLiteral("WS-END-0001");
  db::executeText(
      conn, QStringLiteral("update accinformation set cValue = ? where cSysID = N'KC' and cName = N'mMoreBarcode'"),
      db::positional({endCode}));
  EXPECT_EQ(panel.multiEndCode(), endCode);
  db::executeText(
      conn, QStringLiteral("update accinformation set cValue = N'' where cSysID = N'KC' and cName = N'mMoreBarcode'"));
}

// Codes scanned and imported lose the marks no clerk sees before they are
// looked up and booked; a file holding a code with a control character is
// refused with the clerk's message before any of its codes is scanned.
TEST(ScanPanelCore, CodesAreBookedAsTheirCleanTextAndControlCharactersRefused) {
  db::Connection conn;
  conn.Open(testsupport::DemoEnvironment::connectionText());
  QString error;
  std::shared_ptr<hostapi::VelaLogin> login =
      host::ClientLogin::logIn(testsupport::DemoEnvironment::connectionText(), QStringLiteral("demo"), QString(),
                               QStringLiteral("2024-06-03"), QStringLiteral("en-us"), &error);
  ASSERT_NE(login, nullptr) << error.toStdString();
  const QString item = itemOf(conn, QStringLiteral("WS-PLAIN-0001"));
  const auto bookedCodes = [](scanhub::ScanhubSrv& srv) {
    QStringList codes;
    for (const xml::Node& row : srv.GetDetailDom().selectNodes(QStringLiteral("//z:row")))
      codes << row.getAttribute(QStringLiteral("barcode")).value_or(QString());
    codes.sort();
    return codes;
  };
  for (const bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "imported through the batch scan" : "imported code by code");
    VoucherForm form;
    form.body = QStringLiteral("<z:row cinvcode='%1' iquantity='9' autoid='1'/>").arg(item);
    ScanPanelCore panel(form);
    ASSERT_TRUE(panel.InitControl(login, conn, QStringLiteral("08"), rule(batch), error)) << error.toStdString();
    panel.EnableScan(true);
    scanhub::ScanhubSrv& srv = *panel.GetBarScanSrv();
    srv.GetTaskFromBody(listOf(QStringLiteral("<z:row csource=''/>")), listOf(form.body));

    // A scanned code behind a byte-order mark.
    const ScanOutcome scanned = panel.scanInput(QChar(0xFEFF) + QStringLiteral("WS-PLAIN-0001"));
    EXPECT_TRUE(scanned.ok) << scanned.message.toStdString();
    EXPECT_EQ(bookedCodes(srv), QStringList{QStringLiteral("WS-PLAIN-0001")});
    // A scanned code with a control character is unknown.
    const ScanOutcome control = panel.scanInput(QStringLiteral("WS-PLAIN-0002") + QChar(0x01));
    EXPECT_FALSE(control.ok);
    EXPECT_EQ(control.message, hostapi::textService().GetResString(QStringLiteral("Wareside.Scanhub.UnknownBarcode"),
                                                                   QStringLiteral("en-us")));

    // A file with a control character in one code: nothing of it is scanned.
    error.clear();
    EXPECT_FALSE(panel.importCodes(
        {QStringLiteral("WS-PLAIN-0002"), QStringLiteral("WS-") + QChar(0) + QStringLiteral("X")}, error));
    EXPECT_EQ(error, hostapi::textService()
                         .GetResString(QString::fromLatin1(kControlCharacterKey), QStringLiteral("en-us"))
                         .arg(QStringLiteral("WS-<U+0000>X")));
    EXPECT_EQ(bookedCodes(srv), QStringList{QStringLiteral("WS-PLAIN-0001")});

    // Imported codes with a zero-width space and a word joiner.
    error.clear();
    EXPECT_TRUE(panel.importCodes({QStringLiteral("WS-PLAIN-0002") + QChar(0x200B),
                                   QStringLiteral("WS-") + QChar(0x2060) + QStringLiteral("PLAIN-0003")},
                                  error))
        << error.toStdString();
    EXPECT_EQ(bookedCodes(srv), (QStringList{"WS-PLAIN-0001", "WS-PLAIN-0002", "WS-PLAIN-0003"}));
  }
}

}  // namespace
}  // namespace scanpane
