// The scan panel as a voucher form carries it: made by class name, set up
// for a voucher type, codes from the scanner input answered with the result
// flag, a message or the task's progress, and a sound; the task list follows
// every scan; the form's events come in order; system barcodes go to the
// form alone; the lists stay hidden until first need when the clerk hid
// them; the mode boxes exclude each other; the scan details go with the
// voucher only while scanning is on.
#include "scanpane/ctl_bar_scan.h"

#include "scanhub/scanhub_srv.h"

#include "support/demo_environment.h"
#include "support/print_qstring.h"

#include "host/services/account/login.h"
#include "hostapi/services.h"
#include "hostapi/system_services.h"
#include "hostapi/text.h"
#include "hostapi/vouch_list.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/sound.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/values.h"
#include "scanpane/panel_rules.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QSize>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace scanpane {
namespace {

QString panelItemOf(db::Connection& conn, const QString& code) {
  db::Recordset rs = db::openText(conn, QStringLiteral("select cinvcode from Zr_BarCodeMain where BarCode = ?"),
                                  db::positional({code}));
  return rs.Eof() ? QString() : values::text(rs.Fields(0).Value());
}

xml::DomDocument panelListOf(const QString& rows) {
  xml::DomDocument doc;
  EXPECT_TRUE(
      doc.loadXML(QStringLiteral("<xml xmlns:z='#RowsetSchema' xmlns:rs='urn:schemas-microsoft-com:rowset'><rs:data>") +
                  rows + QStringLiteral("</rs:data></xml>")));
  return doc;
}

QString panelRule() {
  return QStringLiteral(
      "<r><scanrulers cvouchtype='08'><sourcecheck vouchname='csource' bImportBatch='0'/>"
      "<copytaskfield><field source='' vouchname='cinvcode' barname='cinvcode'/>"
      "<field source='' vouchname='iquantity' barname='iquantity'/></copytaskfield>"
      "<scanruler><field source='' bscantask='1' barname='cinvcode' vouchname='cinvcode'/></scanruler>"
      "</scanrulers></r>");
}

// The voucher form: its body, the events it saw, and its answers.
class PanelForm : public hostapi::BarScanEvents {
 public:
  QString body;
  QStringList events;
  QString refuseInput;
  void OnBarInput(const QString& code, bool& ok, QString& error) override {
    events << QStringLiteral("input ") + code;
    if (!refuseInput.isEmpty()) {
      ok = false;
      error = refuseInput;
    }
  }
  void OnBeforScan(xml::DomDocument& head, xml::DomDocument& lines, bool&, bool&, QString&) override {
    events << QStringLiteral("before");
    head = panelListOf(QStringLiteral("<z:row csource='' cvouchtype='08'/>"));
    lines = panelListOf(body);
  }
  void OnAfterScan(bool ok, QString&, const xml::DomDocument&, const xml::DomDocument&) override {
    events << (ok ? QStringLiteral("after ok") : QStringLiteral("after refused"));
  }
  void OnVouchBarScan(const QString& code, const QString&, QString& card, QString& type, QString&, QString& preCode,
                      bool& ok, QString& error) override {
    events << QStringLiteral("voucher %1 %2 %3 %4").arg(code, card, type, preCode);
    if (preCode.isEmpty()) {
      ok = false;
      error = QStringLiteral("no such voucher");
    }
  }
  void OnShowDetail(bool shown) override {
    events << (shown ? QStringLiteral("lists shown") : QStringLiteral("lists hidden"));
  }
};

std::shared_ptr<hostapi::VelaLogin> panelLogin() {
  QString error;
  std::shared_ptr<hostapi::VelaLogin> login =
      host::ClientLogin::logIn(testsupport::DemoEnvironment::connectionText(), QStringLiteral("demo"), QString(),
                               QStringLiteral("2024-06-03"), QStringLiteral("en-us"), &error);
  EXPECT_NE(login, nullptr) << error.toStdString();
  return login;
}

void setListsShown(bool shown) {
  auto registry = com::create<hostapi::RegistryService>(QString::fromUtf16(hostapi::kRegistryClassName));
  registry->SetRegString(QString::fromLatin1(kPanelSettingKey), QString::fromLatin1(kPanelSettingName),
                         shown ? QStringLiteral("1") : QStringLiteral("0"));
}

QString english(const char* key) {
  return hostapi::textService().GetResString(QString::fromLatin1(key), QStringLiteral("en-us"));
}

// The voucher body of two lines of the plain demo items WS-PLAIN-0002 and
// WS-PLAIN-0003, five of each.
QString twoPlainLines(db::Connection& conn) {
  return QStringLiteral(
             "<z:row cinvcode='%1' iquantity='5' autoid='1'/><z:row cinvcode='%2' iquantity='5' autoid='2'/>")
      .arg(panelItemOf(conn, QStringLiteral("WS-PLAIN-0002")), panelItemOf(conn, QStringLiteral("WS-PLAIN-0003")));
}

// Writes a barcode file; false when it cannot.
bool writeCodes(const QString& fileName, const QByteArray& bytes) {
  QFile file(fileName);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Reads the serials a batch import lists beside its file; false when
// there is no such list.
bool readSerialsBeside(const QString& fileName, xml::DomDocument& listed) {
  QFile serials(fileName + QStringLiteral("SN.xml"));
  return serials.open(QIODevice::ReadOnly) && listed.loadXML(QString::fromUtf8(serials.readAll()));
}

TEST(BarScanPanel, TheScannerInputOnTheDemoBarcodes) {
  db::Connection conn;
  conn.Open(testsupport::DemoEnvironment::connectionText());
  const QString itemA = panelItemOf(conn, QStringLiteral("WS-PLAIN-0001"));
  ASSERT_FALSE(itemA.isEmpty());
  setListsShown(true);

  const auto made =
      std::dynamic_pointer_cast<CtlBarScan>(com::createObject(QString::fromUtf16(hostapi::kBarScanPanelClassName)));
  ASSERT_NE(made, nullptr);
  CtlBarScan& panel = *made;
  QWidget form;
  panel.widget(&form);
  PanelForm events;
  events.body = QStringLiteral("<z:row cinvcode='%1' iquantity='3' autoid='1'/>").arg(itemA);
  panel.setEvents(&events);
  QString error;
  ASSERT_TRUE(panel.InitControl(panelLogin(), QStringLiteral("08"), QString(), error, panelRule()))
      << error.toStdString();
  ASSERT_TRUE(panel.isSetUp());
  EXPECT_EQ(panel.currentPage(), kDetailPage);
  panel.BeginScanAndCheckTask(panelListOf(QStringLiteral("<z:row csource=''/>")), panelListOf(events.body));
  EXPECT_EQ(panel.currentPage(), kTaskPage);
  hostapi::VouchList& tasks = *panel.list(kTaskPage);
  ASSERT_EQ(tasks.rows(), 2);  // the line and the sum row
  EXPECT_EQ(values::val(tasks.TextMatrix(1, QStringLiteral("fscanqty"))), 0);

  sys::SoundRecorder sounds;
  ui::ScriptedUi script;
  ui::ScopedServices useScript(script);
  script.setAcknowledgeOkOnly(true);
  hostapi::ScanControl& input = *panel.scanControl();
  struct Case {
    const char* code;
    bool enabled;
    short result;
    const char* sound;
    double scanned;  // on the task line afterwards
    bool progress;
  };
  const Case cases[] = {
      {"WS-PLAIN-0001", false, 1, "error.wav", 0, false},  // scanning not switched on
      {"WS-PLAIN-0001", true, 0, "OK.wav", 1, true},
      {"NO-SUCH-CODE", true, 1, "error.wav", 1, false},
      {"WS-OLD-0001", true, 1, "error.wav", 1, false},  // a retired code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    panel.EnableScan(c.enabled);
    sounds.clear();
    events.events.clear();
    EXPECT_EQ(input.InputCode(QString::fromLatin1(c.code)), c.result);
    EXPECT_EQ(sounds.playedNames(), QStringList{QString::fromLatin1(c.sound)});
    EXPECT_DOUBLE_EQ(values::val(tasks.TextMatrix(1, QStringLiteral("fscanqty"))), c.scanned);
    EXPECT_FALSE(panel.message().isEmpty());
    // The scanner input shows the task's progress in place of the message
    // after a code that reached a task line.
    EXPECT_EQ(input.Message().isEmpty(), c.progress);
    if (c.result == 0) {
      EXPECT_EQ(panel.message(), english("Vela.ST.V870.00727"));
      EXPECT_EQ(events.events, (QStringList{QStringLiteral("input ") + c.code, "before", "after ok"}));
    }
    if (!c.enabled) {
      EXPECT_EQ(panel.message(), english("Vela.ST.V870.00726"));
      EXPECT_TRUE(events.events.isEmpty());
    }
  }
  // The demo account shows its refusals in a box as well.
  const QString unknown = english("Wareside.Scanhub.UnknownBarcode");
  EXPECT_EQ(script.messages(), (QStringList{english("Vela.ST.V870.00726"), unknown, unknown}));
  // The refused codes are on the error page.
  panel.showPage(kErrorPage);
  EXPECT_EQ(panel.list(kErrorPage)->rows() - 1, 2);

  // A system barcode goes to the form alone, whatever it answers.
  events.events.clear();
  sounds.clear();
  EXPECT_EQ(input.InputCode(QStringLiteral("||0412|08|1|QR-0001")), 0);
  EXPECT_EQ(input.InputCode(QStringLiteral("||0412|08")), 1);
  EXPECT_EQ(events.events, (QStringList{"input ||0412|08|1|QR-0001", "voucher ||0412|08|1|QR-0001 0412 08 QR-0001",
                                        "input ||0412|08", "voucher ||0412|08   "}));
  EXPECT_EQ(sounds.playedNames(), (QStringList{"OK.wav", "error.wav"}));
  EXPECT_EQ(panel.message(), QStringLiteral("no such voucher"));

  // A refusal in OnBarInput: "express|" makes it silent.
  for (const auto& [refusal, shown, sound] :
       {std::tuple{QStringLiteral("express|wrong station"), QStringLiteral("wrong station"), QStringList{}},
        std::tuple{QStringLiteral("wrong station"), QStringLiteral("wrong station"), QStringList{"error.wav"}}}) {
    events.refuseInput = refusal;
    sounds.clear();
    EXPECT_EQ(input.InputCode(QStringLiteral("WS-PLAIN-0002")), 1);
    EXPECT_EQ(panel.message(), shown);
    EXPECT_EQ(sounds.playedNames(), sound);
  }
  events.refuseInput.clear();
  EXPECT_EQ(script.messages().mid(3), (QStringList{"no such voucher", "wrong station", "wrong station"}));
  EXPECT_TRUE(script.faults().isEmpty());

  // Codes taken: the task list is not built again from the voucher, and the
  // clerk is told why.
  const int boxes = static_cast<int>(script.messages().size());
  EXPECT_FALSE(panel.CanCheckTaskByBar(QString()));
  EXPECT_EQ(script.messages().size(), boxes + 1);

  // The mode boxes exclude each other, on the service.
  scanhub::ScanhubSrv& srv = *panel.core().GetBarScanSrv();
  panel.setCustomerMode(true);
  panel.setMultiMode(true);
  EXPECT_TRUE(srv.bmoreBarcode);
  EXPECT_FALSE(srv.bCheckCusBar);
  panel.setCustomerMode(true);
  EXPECT_FALSE(srv.bmoreBarcode);
  EXPECT_TRUE(srv.bCheckCusBar);
  panel.setCustomerMode(false);

  // Saved and deleted with the voucher while scanning is on; with it off the
  // form's save goes on and nothing is written.
  const auto count = [&] {
    db::Recordset rs =
        db::openText(conn, QStringLiteral("select count(*) from zr_bar_scandetails where keyval = N'QR-PANEL-W'"));
    return values::wholeNumber(values::text(rs.Fields(0).Value()));
  };
  panel.EnableScan(false);
  conn.BeginTrans();
  EXPECT_TRUE(panel.SaveScanDetail(conn, error, QStringLiteral("QR-PANEL-W")));
  conn.CommitTrans();
  EXPECT_EQ(count(), 0);
  panel.EnableScan(true);
  conn.BeginTrans();
  ASSERT_TRUE(panel.SaveScanDetail(conn, error, QStringLiteral("QR-PANEL-W"))) << error.toStdString();
  conn.CommitTrans();
  EXPECT_EQ(count(), 1);
  conn.BeginTrans();
  ASSERT_TRUE(panel.DeleteScanDetail(conn, error, QStringLiteral("QR-PANEL-W"))) << error.toStdString();
  conn.CommitTrans();
  EXPECT_EQ(count(), 0);
  EXPECT_FALSE(panel.HaveUnScanTask() && panel.IsDomNull());
}

TEST(BarScanPanel, HiddenListsAreSetUpOnFirstNeedAndTheSwitchIsKept) {
  setListsShown(false);
  CtlBarScan panel;
  QWidget form;
  panel.widget(&form);
  PanelForm events;
  panel.setEvents(&events);
  EXPECT_FALSE(panel.ShowDetail());
  QString error;
  ASSERT_TRUE(panel.InitControl(panelLogin(), QStringLiteral("08"), QString(), error, panelRule()));
  EXPECT_FALSE(panel.isSetUp());
  // Before the set-up the task list is not built.
  panel.BeginScanAndCheckTask(panelListOf(QString()),
                              panelListOf(QStringLiteral("<z:row cinvcode='X' iquantity='1'/>")));
  EXPECT_TRUE(panel.IsDomNull() == false &&
              panel.core().GetBarScanSrv()->GetTaskDom().selectNodes(QStringLiteral("//z:row")).isEmpty());

  // The list switch sets the panel up, shows the lists, keeps the choice
  // and tells the form; twice restores the first state.
  panel.toggleLists();
  EXPECT_TRUE(panel.isSetUp());
  EXPECT_TRUE(panel.ShowDetail());
  auto registry = com::create<hostapi::RegistryService>(QString::fromUtf16(hostapi::kRegistryClassName));
  EXPECT_EQ(registry->GetRegString(QString::fromLatin1(kPanelSettingKey), QString::fromLatin1(kPanelSettingName)), "1");
  panel.toggleLists();
  EXPECT_FALSE(panel.ShowDetail());
  EXPECT_EQ(registry->GetRegString(QString::fromLatin1(kPanelSettingKey), QString::fromLatin1(kPanelSettingName)), "0");
  EXPECT_EQ(events.events, (QStringList{"lists shown", "lists hidden"}));
  // ShowBarScanList raises nothing; ShowDetail tells the form.
  events.events.clear();
  panel.ShowBarScanList(true);
  panel.setShowDetail(false);
  EXPECT_EQ(events.events, QStringList{"lists hidden"});
  EXPECT_EQ(panel.GetDefaultHeight(), panel.scanControl()->Height() + 10);
}

TEST(BarScanPanel, ProgressSumsAndTaskLinesByGuidAsTheyStand) {
  const xml::DomDocument tasks = panelListOf(QStringLiteral(
      "<z:row taskguid='g1' iquantity='10' fscanqty='3'/><z:row taskguid=\"o'1\" iquantity='20' fscanqty='9'/>"
      "<z:row taskguid='g3' iquantity='' fscanqty='abc'/>"));
  const TaskSums sums = taskSums(tasks);
  EXPECT_DOUBLE_EQ(sums.scanned, 12);
  EXPECT_DOUBLE_EQ(sums.total, 30);
  struct Case {
    QString guid;
    QString quantity;  // of the line found; empty: none
  };
  const Case cases[] = {{"g1", "10"}, {"G1", "10"}, {"o'1", "20"}, {"' or '1'='1", ""}, {"", ""}, {"g9", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.guid.toStdString());
    const xml::Node line = taskLineOf(tasks, c.guid);
    EXPECT_EQ(line.isNull() ? QString() : line.getAttribute("iquantity").value_or(QString()), c.quantity);
  }
}

TEST(BarScanPanel, ASectionFileBecomesOneVoucherASectionAndIsWrittenBackAsRead) {
  db::Connection conn;
  conn.Open(testsupport::DemoEnvironment::connectionText());
  setListsShown(true);
  CtlBarScan panel;
  QWidget window;
  panel.widget(&window);
  struct SavingForm : PanelForm {
    int saves = 0;
    void OnSaveVoucher(bool& ok, QString&) override {
      ++saves;
      events << QStringLiteral("save");
      ok = true;
    }
  } form;
  form.body = twoPlainLines(conn);
  panel.setEvents(&form);
  QString error;
  ASSERT_TRUE(panel.InitControl(panelLogin(), QStringLiteral("08"), QString(), error, panelRule()))
      << error.toStdString();
  panel.EnableScan(true);
  panel.BeginScanAndCheckTask(panelListOf(QStringLiteral("<z:row csource=''/>")), panelListOf(form.body));
  ui::ScriptedUi script;
  ui::ScopedServices useScript(script);
  script.setAcknowledgeOkOnly(true);

  QTemporaryDir dir;
  QString fileName = dir.filePath(QStringLiteral("codes.txt"));
  const QString text = QStringLiteral("导入成功08\r\nOLD-1\r\n08\r\nWS-PLAIN-0002\r\n08\r\nWS-PLAIN-0003\t1\r\n");
  ASSERT_TRUE(writeCodes(fileName, encodeBarcodeFile(text, FileEncoding::Gb18030)));
  QString type = QStringLiteral("08");
  panel.ImportScanBarWithFile(QString(), fileName, type);
  EXPECT_EQ(form.saves, 2);
  EXPECT_EQ(panel.core().GetBarScanSrv()->GetDetailDom().selectNodes(QStringLiteral("//z:row")).length(), 2);
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const DecodedFile back = decodeBarcodeFile(file.readAll());
  EXPECT_EQ(back.encoding, FileEncoding::Gb18030);
  EXPECT_EQ(back.text,
            QStringLiteral("导入成功08\r\nOLD-1\r\n导入成功08\r\nWS-PLAIN-0002\r\n导入成功08\r\nWS-PLAIN-0003\t1\r\n"));

  // A file of another voucher type, or not a .txt file, imports nothing.
  form.saves = 0;
  QString other = dir.filePath(QStringLiteral("other.txt"));
  ASSERT_TRUE(writeCodes(other, "32\r\nWS-PLAIN-0001\r\n"));
  panel.ImportScanBarWithFile(QString(), other, type);
  QString upper = dir.filePath(QStringLiteral("codes.TXT"));
  panel.ImportScanBarWithFile(QString(), upper, type);
  EXPECT_EQ(form.saves, 0);
  EXPECT_EQ(panel.message(), english("Vela.CW.CM.KoContract.frmExplorer.227"));

  // A code with a control character stops the import with the clerk's message.
  QString control = dir.filePath(QStringLiteral("control.txt"));
  ASSERT_TRUE(writeCodes(control, "08\r\nWS-\x01Y\r\n"));
  panel.ImportScanBarWithFile(QString(), control, type);
  EXPECT_EQ(form.saves, 0);
  EXPECT_EQ(panel.message(), english(kControlCharacterKey).arg(QStringLiteral("WS-<U+0001>Y")));
}

TEST(BarScanPanel, ATypedQuantityAndAPausedScanShowInTheTaskList) {
  db::Connection conn;
  conn.Open(testsupport::DemoEnvironment::connectionText());
  setListsShown(true);
  CtlBarScan panel;
  QWidget window;
  panel.widget(&window);
  PanelForm form;
  form.body = QStringLiteral("<z:row cinvcode='%1' iquantity='4' autoid='1'/>")
                  .arg(panelItemOf(conn, QStringLiteral("WS-PLAIN-0001")));
  panel.setEvents(&form);
  QString error;
  ASSERT_TRUE(panel.InitControl(panelLogin(), QStringLiteral("08"), QString(), error, panelRule()));
  panel.EnableScan(true);
  EXPECT_TRUE(panel.CanCheckTaskByBar(QString()));  // nothing scanned yet
  panel.BeginScanAndCheckTask(panelListOf(QStringLiteral("<z:row csource=''/>")), panelListOf(form.body));
  EXPECT_FALSE(panel.IsDomNull());
  EXPECT_TRUE(panel.HaveUnScanTask());
  hostapi::VouchList& tasks = *panel.list(kTaskPage);
  const QString guid = tasks.TextMatrix(1, QStringLiteral("taskguid"));
  ASSERT_FALSE(guid.isEmpty());

  // A quantity typed on the voucher line: the task line follows, the
  // scanner input shows the progress; one over the task is refused.
  struct Case {
    const char* typed;
    const char* old;
    double scanned;
    bool refused;
  };
  const Case cases[] = {{"3", "", 3, false}, {"4", "3", 4, false}, {"9", "4", 4, true}, {"O'1", "4", 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    error.clear();
    panel.ModifyQuantityFromST(guid, QString::fromLatin1(c.typed), QString::fromLatin1(c.old), error);
    EXPECT_DOUBLE_EQ(values::val(tasks.TextMatrix(1, QStringLiteral("fscanqty"))), c.scanned);
    EXPECT_EQ(!error.isEmpty(), c.refused) << error.toStdString();
  }
  EXPECT_FALSE(panel.HaveUnScanTask());

  // The paused scan into a panel set up afresh: its task list shows it.
  const QString halt = panel.HaltScanXml(true);
  CtlBarScan resumed;
  QWidget other;
  resumed.widget(&other);
  resumed.setEvents(&form);
  ASSERT_TRUE(resumed.InitControl(panelLogin(), QStringLiteral("08"), QString(), error, panelRule()));
  EXPECT_TRUE(resumed.setHaltScanXml(halt));
  ASSERT_EQ(resumed.list(kTaskPage)->rows(), 2);
  EXPECT_DOUBLE_EQ(values::val(resumed.list(kTaskPage)->TextMatrix(1, QStringLiteral("fscanqty"))), 4);
  // Emptied by Refresh.
  resumed.Refresh();
  EXPECT_TRUE(resumed.IsDomNull());
  EXPECT_TRUE(resumed.message().isEmpty());
}

TEST(BarScanPanel, ABatchFileGoesThroughOneBatchAndListsItsSerialsBesideTheFile) {
  db::Connection conn;
  conn.Open(testsupport::DemoEnvironment::connectionText());
  setListsShown(true);
  CtlBarScan panel;
  QWidget window;
  panel.widget(&window);
  PanelForm form;
  form.body = twoPlainLines(conn);
  panel.setEvents(&form);
  QString rule = panelRule();
  rule.replace(QStringLiteral("bImportBatch='0'"), QStringLiteral("bImportBatch='1'"));
  QString error;
  ASSERT_TRUE(panel.InitControl(panelLogin(), QStringLiteral("08"), QString(), error, rule)) << error.toStdString();
  panel.EnableScan(true);
  panel.BeginScanAndCheckTask(panelListOf(QStringLiteral("<z:row csource=''/>")), panelListOf(form.body));
  ui::ScriptedUi script;
  ui::ScopedServices useScript(script);
  script.setAcknowledgeOkOnly(true);

  QTemporaryDir dir;
  QString fileName = dir.filePath(QStringLiteral("batch.txt"));
  // A code that would name another clerk's import table is only a code.
  ASSERT_TRUE(writeCodes(fileName, "WS-PLAIN-0002\r\ntempdb..tmpImportTable\r\nWS-PLAIN-0003\r\n"));
  QString type = QStringLiteral("08");
  panel.ImportScanBarWithFile(QString(), fileName, type);
  EXPECT_EQ(panel.message(), english("Vela.ST.V870.00727")) << panel.message().toStdString();
  EXPECT_EQ(panel.core().GetBarScanSrv()->GetDetailDom().selectNodes(QStringLiteral("//z:row")).length(), 2);
  xml::DomDocument listed;
  ASSERT_TRUE(readSerialsBeside(fileName, listed));
  EXPECT_EQ(listed.documentElement().nodeName(), QStringLiteral("序列号"));
  EXPECT_FALSE(listed.selectNodes(QStringLiteral("/序列号/行")).isEmpty());
  // The batch's work table is gone.
  EXPECT_TRUE(panel.core().GetBarScanSrv()->strTempName.isEmpty());
}

TEST(BarScanPanel, WithoutTheStockPeriodEveryCodeIsRefusedAndTheListsStayHidden) {
  db::Connection conn;
  conn.Open(testsupport::DemoEnvironment::connectionText());
  db::Recordset old = db::openText(
      conn, QStringLiteral("select cValue from accinformation where cSysID = N'kc' and cName = N'dKCPeriodDate'"));
  ASSERT_FALSE(old.Eof());
  const QString period = values::text(old.Fields(0).Value());
  old.Close();
  db::executeText(
      conn, QStringLiteral("update accinformation set cValue = N'' where cSysID = N'kc' and cName = N'dKCPeriodDate'"));
  setListsShown(true);
  CtlBarScan panel;
  QWidget window;
  panel.widget(&window);
  PanelForm form;
  panel.setEvents(&form);
  QString error;
  const bool initialised = panel.InitControl(panelLogin(), QStringLiteral("08"), QString(), error, panelRule());
  db::executeText(
      conn, QStringLiteral("update accinformation set cValue = ? where cSysID = N'kc' and cName = N'dKCPeriodDate'"),
      db::positional({period}));
  ASSERT_TRUE(initialised) << error.toStdString();
  EXPECT_FALSE(panel.ShowDetail());
  EXPECT_EQ(form.events, QStringList{"lists hidden"});
  panel.toggleLists();
  EXPECT_FALSE(panel.ShowDetail());

  ui::ScriptedUi script;
  ui::ScopedServices useScript(script);
  script.setAcknowledgeOkOnly(true);
  panel.EnableScan(true);
  form.events.clear();
  EXPECT_EQ(panel.scanControl()->InputCode(QStringLiteral("WS-PLAIN-0001")), 1);
  EXPECT_EQ(panel.message(), english("Vela.ST.V870.00728"));
  EXPECT_EQ(form.events, QStringList{"input WS-PLAIN-0001"});  // never scanned
}

// A panel on a form's window, its lists shown or hidden as the machine's
// switch says, and a connection of the test's own.
struct PanelOnAForm {
  // The switch is set before the panel is made: the panel reads it then.
  explicit PanelOnAForm(bool listsShown) : shown((setListsShown(listsShown), listsShown)) {
    panel.widget(&window);
    panel.setEvents(&form);
    conn.Open(testsupport::DemoEnvironment::connectionText());
  }
  bool shown;
  CtlBarScan panel;
  QWidget window;
  PanelForm form;
  db::Connection conn;
};

// The members a form reaches the service and the rule through, and the
// panel's release: neutral answers before the set-up and after the release.
TEST(BarScanPanel, RuleServiceAndReleaseAsTheFormReachesThem) {
  PanelOnAForm on(false);
  CtlBarScan& panel = on.panel;
  PanelForm& form = on.form;
  db::Connection& conn = on.conn;

  // Refused codes are never saved: in Chinese before a login, then in the clerk's language.
  QString error;
  EXPECT_FALSE(panel.SaveScanErrDetail(conn, error));
  EXPECT_EQ(error, QStringLiteral("此功能还未实现!"));
  // Before the set-up: nothing to hand out, neutral answers.
  EXPECT_EQ(panel.GetBarScanSrv(), nullptr);
  EXPECT_TRUE(panel.EleConfig().documentElement().isNull());
  EXPECT_TRUE(panel.SaveScanDetail(conn, error, QStringLiteral("K")));

  ASSERT_TRUE(panel.InitControl(panelLogin(), QStringLiteral("08"), QString(), error, panelRule()))
      << error.toStdString();
  EXPECT_FALSE(panel.isSetUp()) << "the lists are hidden: set up on first need";
  EXPECT_FALSE(panel.SaveScanErrDetail(conn, error));
  EXPECT_EQ(error, english("Wareside.Scanpane.ErrorsNotSaved"));
  // The service: the lists are set up on this need.
  const std::shared_ptr<com::Object> service = panel.GetBarScanSrv();
  ASSERT_NE(std::dynamic_pointer_cast<scanhub::ScanhubSrv>(service), nullptr);
  EXPECT_TRUE(panel.isSetUp());

  // The rule: a copy of the voucher type's scanrulers; changing the copy
  // changes nothing until it is set.
  xml::DomDocument rule = panel.EleConfig();
  ASSERT_TRUE(rule.documentElement().hasName(QStringLiteral("scanrulers")));
  EXPECT_EQ(rule.documentElement().getAttribute(QStringLiteral("cvouchtype")), QStringLiteral("08"));
  xml::Node(rule.documentElement()).setAttribute(QStringLiteral("marked"), QStringLiteral("1"));
  EXPECT_FALSE(panel.EleConfig().documentElement().hasAttribute(QStringLiteral("marked")));
  panel.setEleConfig(rule);
  EXPECT_EQ(panel.EleConfig().documentElement().getAttribute(QStringLiteral("marked")), QStringLiteral("1"));
  // A rule whose scan keys on a column no code has books nothing by item any more.
  panel.EnableScan(true);
  form.body =
      QStringLiteral("<z:row cinvcode='%1' iquantity='3'/>").arg(panelItemOf(conn, QStringLiteral("WS-PLAIN-0001")));
  panel.BeginScanAndCheckTask(panelListOf(QStringLiteral("<z:row csource=''/>")), panelListOf(form.body));
  ui::ScriptedUi script;
  ui::ScopedServices useScript(script);
  script.setAcknowledgeOkOnly(true);
  panel.ImportScanBar(QStringLiteral("WS-PLAIN-0001"));
  EXPECT_EQ(values::val(panel.list(kTaskPage)->TextMatrix(1, QStringLiteral("fscanqty"))), 1);

  // Released: no service, no lists; the form's calls answer neutrally.
  panel.ReleaseObjects();
  EXPECT_FALSE(panel.isSetUp());
  EXPECT_EQ(panel.GetBarScanSrv(), nullptr);
  EXPECT_EQ(panel.list(kTaskPage), nullptr);
  EXPECT_TRUE(panel.SaveScanDetail(conn, error, QStringLiteral("K")));
  EXPECT_TRUE(panel.DeleteScanDetail(conn, error, QStringLiteral("K")));
  EXPECT_FALSE(panel.HaveUnScanTask());
  EXPECT_FALSE(panel.IsDomNull());
}

// The members a form calls besides the scan: the list switch offered or
// not, the events raised through the panel, a value as text, an account
// option, the service set up again, and a file always taken as one batch.
TEST(BarScanPanel, TheFormsOtherMembers) {
  PanelOnAForm on(true);
  CtlBarScan& panel = on.panel;
  PanelForm& form = on.form;
  db::Connection& conn = on.conn;
  QString error;

  // Before InitControl there is no service to set up again (and no login:
  // the reason in Chinese).
  EXPECT_FALSE(panel.InitConfigInfo(QStringLiteral("08"), QString(), error, panelRule()));
  EXPECT_EQ(error, hostapi::textService().GetResString(QStringLiteral("Wareside.Scanhub.NotInitialised"),
                                                       QStringLiteral("zh-cn")));
  EXPECT_EQ(panel.getAccinformation(QStringLiteral("kc"), QStringLiteral("dKCPeriodDate")), QString());

  ASSERT_TRUE(panel.InitControl(panelLogin(), QStringLiteral("08"), QString(), error, panelRule()))
      << error.toStdString();
  ASSERT_TRUE(panel.isSetUp());
  ASSERT_TRUE(panel.ShowDetail());

  // The list switch: offered when made; taken away while the lists show,
  // it hides them as the clerk's click would; the scanner's switch then
  // does nothing until it is offered again.
  auto* scannerSwitch = panel.scanControl()->widget()->findChild<QAbstractButton*>(QStringLiteral("ScanControlLists"));
  ASSERT_NE(scannerSwitch, nullptr);
  EXPECT_TRUE(panel.CanChangeDetail());
  form.events.clear();
  panel.setCanChangeDetail(false);
  EXPECT_FALSE(panel.CanChangeDetail());
  EXPECT_FALSE(panel.ShowDetail());
  EXPECT_TRUE(scannerSwitch->isHidden());
  auto registry = com::create<hostapi::RegistryService>(QString::fromUtf16(hostapi::kRegistryClassName));
  EXPECT_EQ(registry->GetRegString(QString::fromLatin1(kPanelSettingKey), QString::fromLatin1(kPanelSettingName)), "0");
  scannerSwitch->click();
  EXPECT_FALSE(panel.ShowDetail());
  panel.setCanChangeDetail(true);  // the lists hidden: only offered again
  EXPECT_FALSE(panel.ShowDetail());
  EXPECT_FALSE(scannerSwitch->isHidden());
  scannerSwitch->click();
  EXPECT_TRUE(panel.ShowDetail());
  EXPECT_EQ(form.events, (QStringList{"lists hidden", "lists shown"}));

  // The events through the panel: after a scan the form's text stays its
  // own; before a scan the form's answers reach the caller.
  struct AnsweringForm : PanelForm {
    QString seen;
    void OnAfterScan(bool ok, QString& error, const xml::DomDocument&, const xml::DomDocument& results) override {
      seen = QStringLiteral("%1 %2 %3").arg(ok).arg(error).arg(results.selectNodes(QStringLiteral("//z:row")).length());
      error = QStringLiteral("the form's own");
    }
    void OnBeforScan(xml::DomDocument& head, xml::DomDocument& lines, bool& same, bool& ok, QString& error) override {
      PanelForm::OnBeforScan(head, lines, same, ok, error);
      same = true;
      ok = false;
      error = QStringLiteral("not now");
    }
  } answering;
  panel.setEvents(&answering);
  xml::DomDocument line = panelListOf(QString());
  xml::DomDocument results = panelListOf(QStringLiteral("<z:row barcode='A'/><z:row barcode='B'/>"));
  const QString said = QStringLiteral("as said");
  panel.RaiseAfterEvent(true, said, line, results);
  EXPECT_EQ(answering.seen, QStringLiteral("1 as said 2"));
  EXPECT_EQ(said, QStringLiteral("as said"));
  xml::DomDocument head, body;
  bool same = false, ok = true;
  QString before;
  panel.RaiseBeforScanEvent(head, body, same, ok, before);
  EXPECT_TRUE(same);
  EXPECT_FALSE(ok);
  EXPECT_EQ(before, QStringLiteral("not now"));
  EXPECT_FALSE(head.selectSingleNode(QStringLiteral("//z:row")).isNull());
  panel.setEvents(&form);

  // A value as text.
  const std::pair<QVariant, QString> values[] = {
      {QVariant(), QString()},
      {QVariant(QMetaType::fromType<QString>()), QString()},
      {QVariant(12), QStringLiteral("12")},
      {QVariant(QStringLiteral("甲'1")), QStringLiteral("甲'1")},
      {QVariant(QSize(1, 2)), QString()},
  };
  for (const auto& [value, text] : values) EXPECT_EQ(panel.ToString(value), text) << value.typeName();

  // An account option, and none for a name that is no option.
  db::Recordset period = db::openText(
      conn, QStringLiteral("select cValue from accinformation where cSysID = N'kc' and cName = N'dKCPeriodDate'"));
  ASSERT_FALSE(period.Eof());
  EXPECT_EQ(panel.getAccinformation(QStringLiteral("kc"), QStringLiteral("dKCPeriodDate")),
            values::text(period.Fields(0).Value()));
  EXPECT_EQ(panel.getAccinformation(QStringLiteral("kc"), QStringLiteral("x' or '1'='1")), QString());

  // The service set up again: a rule it cannot read is refused; a batch
  // rule is taken, and the panel's lists stay set up.
  EXPECT_FALSE(panel.InitConfigInfo(QStringLiteral("08"), QString(), error, QStringLiteral("<not a rule")));
  EXPECT_FALSE(error.isEmpty());
  QString batchRule = panelRule();
  batchRule.replace(QStringLiteral("bImportBatch='0'"), QStringLiteral("bImportBatch='1'"));
  EXPECT_TRUE(panel.InitConfigInfo(QStringLiteral("08"), QString(), error, batchRule)) << error.toStdString();
  auto* srv = dynamic_cast<scanhub::ScanhubSrv*>(panel.GetBarScanSrv().get());
  ASSERT_NE(srv, nullptr);
  EXPECT_TRUE(srv->bImportBatch);
  EXPECT_TRUE(panel.isSetUp());

  // A file always as one batch, even under a rule that imports section by
  // section: its serials beside it without lot and free items, and the
  // batch's result table left for the form.
  ASSERT_TRUE(panel.InitConfigInfo(QStringLiteral("08"), QString(), error, panelRule()));
  EXPECT_FALSE(srv->bImportBatch);
  panel.EnableScan(true);
  form.body = twoPlainLines(conn);
  panel.BeginScanAndCheckTask(panelListOf(QStringLiteral("<z:row csource=''/>")), panelListOf(form.body));
  ui::ScriptedUi script;
  ui::ScopedServices useScript(script);
  script.setAcknowledgeOkOnly(true);
  QTemporaryDir dir;
  QString fileName = dir.filePath(QStringLiteral("batch.txt"));
  ASSERT_TRUE(writeCodes(fileName, "WS-PLAIN-0002\r\nWS-PLAIN-0003\r\n"));
  QString type = QStringLiteral("not used");
  panel.ImportScanBarWithFileBatch(QString(), fileName, type);
  EXPECT_EQ(panel.message(), english("Vela.ST.V870.00727")) << panel.message().toStdString();
  EXPECT_EQ(srv->GetDetailDom().selectNodes(QStringLiteral("//z:row")).length(), 2);
  xml::DomDocument listed;
  ASSERT_TRUE(readSerialsBeside(fileName, listed));
  const xml::Node first = listed.selectSingleNode(QStringLiteral("/序列号/行"));
  ASSERT_FALSE(first.isNull());
  EXPECT_TRUE(first.hasAttribute(QStringLiteral("序列号")));
  EXPECT_FALSE(first.hasAttribute(QStringLiteral("批号")));
  EXPECT_FALSE(first.hasAttribute(QStringLiteral("自由项1")));
  ASSERT_FALSE(srv->strTempName.isEmpty());
  EXPECT_NO_THROW(db::openText(conn, QStringLiteral("select count(*) from ") + srv->strTempName));
}

// The toolbar on the list shown: export writes the list to the file the
// clerk names; preview and print run their dialogs; an empty list is not
// exported or previewed.
TEST(BarScanPanel, ToolbarExportPreviewAndPrintOfTheListShown) {
  PanelOnAForm on(true);
  CtlBarScan& panel = on.panel;
  PanelForm& form = on.form;
  db::Connection& conn = on.conn;
  const QString item = panelItemOf(conn, QStringLiteral("WS-PLAIN-0001"));
  form.body = QStringLiteral("<z:row cinvcode='%1' iquantity='3'/>").arg(item);
  QString error;
  ASSERT_TRUE(panel.InitControl(panelLogin(), QStringLiteral("08"), QString(), error, panelRule()))
      << error.toStdString();
  panel.EnableScan(true);
  panel.BeginScanAndCheckTask(panelListOf(QStringLiteral("<z:row csource=''/>")), panelListOf(form.body));
  ui::ScriptedUi script;
  ui::ScopedServices useScript(script);
  script.setAcknowledgeOkOnly(true);
  panel.ImportScanBar(QStringLiteral("WS-PLAIN-0001"));
  panel.showPage(kTaskPage);

  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("tasks.txt"));
  QStringList dialogs;
  script.answerDialog([&](QDialog& d) {
    dialogs << QString::fromLatin1(d.metaObject()->className());
    dynamic_cast<QFileDialog&>(d).selectFile(path);
    return static_cast<int>(QDialog::Accepted);
  });
  panel.command(QStringLiteral("tlbexport"));
  QFile exported(path);
  ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(exported.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 2);
  EXPECT_FALSE(lines[0].contains(item)) << "the captions come first";
  EXPECT_TRUE(lines[1].contains(item)) << lines[1].toStdString();

  for (const char* command : {"tlbpre", "tlbprint"}) {
    script.answerDialog([&](QDialog& d) {
      dialogs << QString::fromLatin1(d.metaObject()->className());
      return static_cast<int>(QDialog::Rejected);
    });
    panel.command(QLatin1String(command));
  }
  EXPECT_EQ(dialogs, (QStringList{"QFileDialog", "QPrintPreviewDialog", "QPrintDialog"}));

  // The error page holds nothing: no file is asked for, no preview made.
  panel.showPage(kErrorPage);
  panel.command(QStringLiteral("tlbexport"));
  panel.command(QStringLiteral("tlbpre"));
  EXPECT_EQ(dialogs.size(), 3);
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
}

}  // namespace
}  // namespace scanpane
