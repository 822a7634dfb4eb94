// Two scan panels in one process, made by class name as a voucher form makes
// them, set up for two clerks (other users, login dates and languages) on
// vouchers of their own, side by side and after each other: each panel books
// only its own voucher's codes, answers and captions in its own clerk's
// language, prints its lists under its own clerk's name and date, and takes
// back only what it scanned, whatever the other panel did before or
// meanwhile.

#include "scanpane/ctl_bar_scan.h"

#include "scanhub/cls_bar_parser.h"

#include "support/demo_environment.h"
#include "support/print_qstring.h"
#include "support/two_entry_codes.h"

#include "host/services/account/login.h"
#include "hostapi/login.h"
#include "hostapi/scan_control.h"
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

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QToolButton>
#include <QWidget>

#include <memory>

namespace scanpane::entries {
namespace {

constexpr const char* kUnknown = testsupport::kTwoEntryUnknownCode;
constexpr char kScannedKey[] = "Vela.ST.V870.00727";
constexpr char kPrintKey[] = "Vela.ST.V870.00504";
constexpr char kMultiBoxKey[] = "Vela.CW.CM.KoContract.frmExplorer.221";
constexpr char kMakerLabelKey[] = "Vela.ST.QsCONTROL.frmmakevouchselect.00621";
constexpr char kDateLabelKey[] = "Vela.ST.QsCONTROL.frmmakevouchselect.00624";
constexpr char kNotScannedKey[] = "Wareside.Scanhub.NotScanned";
constexpr char kRepeatKey[] = "Vela.CW.CM.KoContract.frmExplorer.241";

db::Connection account() {
  db::Connection conn;
  conn.Open(testsupport::DemoEnvironment::connectionText());
  return conn;
}

void dropOwnRows() {
  db::Connection conn = account();
  testsupport::dropTwoEntryCodes(conn);
}

void addOwnRecords() {
  db::Connection conn = account();
  testsupport::addTwoEntryCodes(conn);
}

// The account's choice that a code is scanned once (a repeat refused) or
// may be scanned again.
QString scanOnceOption() {
  db::Connection conn = account();
  db::Recordset rs = db::openText(
      conn, QStringLiteral("select cValue from accinformation where cSysID = N'KC' and cName = N'bkcscanonces'"));
  return rs.Eof() ? QString() : values::text(rs.Fields(0).Value());
}

void setScanOnceOption(const QString& value) {
  db::Connection conn = account();
  db::executeText(
      conn, QStringLiteral("update accinformation set cValue = ? where cSysID = N'KC' and cName = N'bkcscanonces'"),
      db::positional({value}));
}

QString registryChoice() {
  auto registry = com::create<hostapi::RegistryService>(QString::fromUtf16(hostapi::kRegistryClassName));
  return registry->GetRegString(QString::fromLatin1(kPanelSettingKey), QString::fromLatin1(kPanelSettingName));
}

void setRegistryChoice(const QString& value) {
  auto registry = com::create<hostapi::RegistryService>(QString::fromUtf16(hostapi::kRegistryClassName));
  registry->SetRegString(QString::fromLatin1(kPanelSettingKey), QString::fromLatin1(kPanelSettingName), value);
}

xml::DomDocument rowsetOf(const QString& rows) {
  xml::DomDocument doc;
  EXPECT_TRUE(
      doc.loadXML(QStringLiteral("<xml xmlns:z='#RowsetSchema' xmlns:rs='urn:schemas-microsoft-com:rowset'><rs:data>") +
                  rows + QStringLiteral("</rs:data></xml>")));
  return doc;
}

QStringList barcodesOf(const xml::DomDocument& list) {
  QStringList codes;
  for (const xml::Node& row : list.selectNodes(QStringLiteral("//z:row")))
    codes << row.getAttribute(QStringLiteral("barcode")).value_or(QString());
  return codes;
}

// A voucher form of a clerk's, with the scan panel made by class name on it,
// set up for the voucher's type and lines, scanning switched on.
class ClerksVoucher final : public hostapi::BarScanEvents {
 public:
  ClerksVoucher(const QString& user, const QString& date, const QString& lang, const QString& type,
                const QString& lines)
      : language(lang), type_(type), body_(lines) {
    QString error;
    // The demo's users have their ids as passwords, but for demo, which has none.
    login = host::ClientLogin::logIn(testsupport::DemoEnvironment::connectionText(), user,
                                     user == QLatin1String("demo") ? QString() : user, date, language, &error);
    EXPECT_NE(login, nullptr) << error.toStdString();
    panel =
        std::dynamic_pointer_cast<CtlBarScan>(com::createObject(QString::fromUtf16(hostapi::kBarScanPanelClassName)));
    EXPECT_NE(panel, nullptr);
    if (!login || !panel) return;
    panel->widget(&window_);
    panel->setEvents(this);
    EXPECT_TRUE(panel->InitControl(login, type_, QString(), error, rule())) << error.toStdString();
    EXPECT_TRUE(panel->isSetUp());
    panel->EnableScan(true);
    panel->BeginScanAndCheckTask(head(), rowsetOf(body_));
  }
  ~ClerksVoucher() override { panel.reset(); }

  void OnBeforScan(xml::DomDocument& oDomH, xml::DomDocument& oDomB, bool&, bool&, QString&) override {
    oDomH = head();
    oDomB = rowsetOf(body_);
  }

  // A code through the scanner input: 0 taken, 1 refused.
  short scan(const char* code) { return panel->scanControl()->InputCode(QString::fromLatin1(code)); }
  QString text(const char* key) const {
    return hostapi::textService().GetResString(QString::fromLatin1(key), language);
  }
  QString caption(const char* buttonName) const {
    auto* button = panel->widget(nullptr)->findChild<QToolButton*>(QString::fromLatin1(buttonName));
    return button ? button->text() : QStringLiteral("(none)");
  }
  QStringList boxCaptions() const {
    QStringList captions;
    for (const QCheckBox* box : panel->widget(nullptr)->findChildren<QCheckBox*>()) captions << box->text();
    return captions;
  }
  double scannedOnTask(int row) const {
    return values::val(panel->list(kTaskPage)->TextMatrix(row, QStringLiteral("fscanqty")));
  }
  // The footer the task list's preview prints under.
  QString previewFooter(ui::ScriptedUi& script) {
    panel->showPage(kTaskPage);
    script.answerDialog(static_cast<int>(QDialog::Rejected), QStringLiteral("QPrintPreviewDialog"));
    panel->command(QStringLiteral("tlbpre"));
    return panel->list(kTaskPage)->PrintOtherInfo();
  }
  // What the footer says of the clerk: his name and login date, labelled in
  // his language.
  QStringList footerOfClerk() const {
    return {text(kMakerLabelKey) + login->cUserName(), text(kDateLabelKey) + login->CurDate()};
  }

  QString language;
  std::shared_ptr<hostapi::VelaLogin> login;
  std::shared_ptr<CtlBarScan> panel;

 private:
  QString rule() const {
    return QStringLiteral(
               "<r><scanrulers cvouchtype='%1'><sourcecheck vouchname='csource' bImportBatch='0'/><copytaskfield>"
               "<field source='' vouchname='cinvcode' barname='cinvcode'/>"
               "<field source='' vouchname='iquantity' barname='iquantity'/>"
               "<field source='' vouchname='autoid' barname='csrcsubid'/></copytaskfield>"
               "<scanruler><field source='' bscantask='1' barname='cinvcode' vouchname='cinvcode'/></scanruler>"
               "</scanrulers></r>")
        .arg(type_);
  }
  xml::DomDocument head() const { return rowsetOf(QStringLiteral("<z:row csource='' cvouchtype='%1'/>").arg(type_)); }

  QString type_;
  QString body_;
  QWidget window_;  // the voucher form's window; the panel's widget goes first
};

void expectFooterOf(const ClerksVoucher& clerk, const QString& footer) {
  for (const QString& part : clerk.footerOfClerk())
    EXPECT_TRUE(footer.contains(part)) << footer.toStdString() << " lacks " << part.toStdString();
}

class ScanpaneTwoEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    addOwnRecords();
    // The panels are made with their lists shown: the switch is read then.
    choiceBefore_ = registryChoice();
    setRegistryChoice(QStringLiteral("1"));
    scanOnceBefore_ = scanOnceOption();
    setScanOnceOption(QStringLiteral("false"));
    script_.setAcknowledgeOkOnly(true);
  }
  void TearDown() override {
    setRegistryChoice(choiceBefore_);
    setScanOnceOption(scanOnceBefore_);
    dropOwnRows();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script_.unusedAnswers().isEmpty());
  }

  QString lastBox() const { return script_.messages().value(script_.messages().size() - 1); }

  QString choiceBefore_;
  QString scanOnceBefore_;
  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  sys::SoundRecorder sounds_;
};

TEST_F(ScanpaneTwoEntries, EachPanelScansSpeaksAndPrintsForItsOwnClerkSideBySideAndAfterEachOther) {
  const QString receipt = QStringLiteral("<z:row cinvcode='TA' iquantity='3' autoid='1'/>");
  const QString purchase =
      QStringLiteral("<z:row cinvcode='TA' iquantity='2' autoid='1'/><z:row cinvcode='TB' iquantity='1' autoid='2'/>");
  ClerksVoucher first(QStringLiteral("demo"), QStringLiteral("2024-06-03"), QStringLiteral("en-us"),
                      QStringLiteral("08"), receipt);
  auto second = std::make_unique<ClerksVoucher>(QStringLiteral("clerk"), QStringLiteral("2024-06-05"),
                                                QStringLiteral("zh-tw"), QStringLiteral("01"), purchase);
  ASSERT_FALSE(HasFailure());
  ASSERT_NE(first.login->cUserName(), second->login->cUserName());
  for (const char* key :
       {kScannedKey, kPrintKey, kMultiBoxKey, kMakerLabelKey, kRepeatKey, scanhub::kUnknownBarcodeKey})
    ASSERT_NE(first.text(key), second->text(key)) << key;

  // Side by side: each takes its own voucher's codes, and a code the other
  // took is no repeat here; each answers in its own clerk's language.
  EXPECT_EQ(first.scan("TWO-A1"), 0);
  EXPECT_EQ(first.panel->message(), first.text(kScannedKey));
  EXPECT_EQ(second->scan("TWO-A1"), 0);
  EXPECT_EQ(second->panel->message(), second->text(kScannedKey));
  EXPECT_EQ(second->scan("TWO-B1"), 0);
  EXPECT_EQ(first.scan("TWO-A1"), 1);
  EXPECT_TRUE(first.panel->message().startsWith(first.text(kRepeatKey))) << first.panel->message().toStdString();
  EXPECT_EQ(second->scan("TWO-A1"), 1);
  EXPECT_TRUE(second->panel->message().startsWith(second->text(kRepeatKey))) << second->panel->message().toStdString();
  EXPECT_EQ(first.scan(kUnknown), 1);
  EXPECT_TRUE(first.panel->message().startsWith(first.text(scanhub::kUnknownBarcodeKey)))
      << first.panel->message().toStdString();
  EXPECT_EQ(lastBox(), first.panel->message());
  EXPECT_EQ(second->scan(kUnknown), 1);
  EXPECT_TRUE(second->panel->message().startsWith(second->text(scanhub::kUnknownBarcodeKey)))
      << second->panel->message().toStdString();
  EXPECT_EQ(lastBox(), second->panel->message());
  EXPECT_EQ(barcodesOf(first.panel->GetDetailDom()), QStringList{"TWO-A1"});
  EXPECT_EQ(barcodesOf(second->panel->GetDetailDom()), (QStringList{"TWO-A1", "TWO-B1"}));
  EXPECT_DOUBLE_EQ(first.scannedOnTask(1), 1);
  EXPECT_DOUBLE_EQ(second->scannedOnTask(1), 1);
  EXPECT_DOUBLE_EQ(second->scannedOnTask(2), 1);

  // Captions and printed lists are each clerk's own.
  EXPECT_EQ(first.caption("tlbPrint"), first.text(kPrintKey));
  EXPECT_EQ(second->caption("tlbPrint"), second->text(kPrintKey));
  EXPECT_TRUE(first.boxCaptions().contains(first.text(kMultiBoxKey)))
      << first.boxCaptions().join(QLatin1Char(',')).toStdString();
  EXPECT_TRUE(second->boxCaptions().contains(second->text(kMultiBoxKey)))
      << second->boxCaptions().join(QLatin1Char(',')).toStdString();
  const QString firstFooter = first.previewFooter(script_);
  const QString secondFooter = second->previewFooter(script_);
  expectFooterOf(first, firstFooter);
  expectFooterOf(*second, secondFooter);
  EXPECT_FALSE(firstFooter.contains(second->login->cUserName())) << firstFooter.toStdString();

  // Each takes back only what it scanned.
  QString error;
  EXPECT_FALSE(first.panel->RemoveScannedCode(QStringLiteral("TWO-B1"), error));
  EXPECT_EQ(error, first.text(kNotScannedKey).arg(QStringLiteral("TWO-B1")));
  ASSERT_TRUE(second->panel->RemoveScannedCode(QStringLiteral("TWO-A1"), error)) << error.toStdString();
  EXPECT_EQ(barcodesOf(second->panel->GetDetailDom()), QStringList{"TWO-B1"});
  EXPECT_EQ(barcodesOf(first.panel->GetDetailDom()), QStringList{"TWO-A1"});

  // After each other: the second gone, the first goes on as its clerk's.
  second.reset();
  EXPECT_EQ(first.scan("TWO-A2"), 0);
  EXPECT_EQ(first.panel->message(), first.text(kScannedKey));
  EXPECT_DOUBLE_EQ(first.scannedOnTask(1), 2);
  EXPECT_EQ(first.scan(kUnknown), 1);
  EXPECT_TRUE(first.panel->message().startsWith(first.text(scanhub::kUnknownBarcodeKey)))
      << first.panel->message().toStdString();
  expectFooterOf(first, first.previewFooter(script_));

  // A panel made after the second is gone starts empty, as its own clerk's.
  ClerksVoucher third(QStringLiteral("sales"), QStringLiteral("2024-06-07"), QStringLiteral("zh-tw"),
                      QStringLiteral("08"), receipt);
  ASSERT_TRUE(third.login && third.panel && third.panel->isSetUp());
  EXPECT_EQ(barcodesOf(third.panel->GetDetailDom()), QStringList{});
  EXPECT_EQ(third.caption("tlbPrint"), third.text(kPrintKey));
  EXPECT_EQ(third.scan("TWO-A2"), 0);
  EXPECT_EQ(third.panel->message(), third.text(kScannedKey));
  expectFooterOf(third, third.previewFooter(script_));
  EXPECT_EQ(first.scan(kUnknown), 1);
  EXPECT_TRUE(first.panel->message().startsWith(first.text(scanhub::kUnknownBarcodeKey)))
      << first.panel->message().toStdString();

  // The first's codes are saved with its voucher under its clerk's name.
  db::Connection conn = account();
  conn.BeginTrans();
  ASSERT_TRUE(first.panel->SaveScanDetail(conn, error, QStringLiteral("TWO-V1"))) << error.toStdString();
  conn.CommitTrans();
  QStringList saved;
  for (db::Recordset rs = db::openText(conn, QStringLiteral("select barcode, cmaker, cvouchtype from "
                                                            "zr_bar_scandetails where barcode like N'TWO-%' "
                                                            "order by barcode"));
       !rs.Eof(); rs.MoveNext())
    saved << QStringLiteral("%1 %2 %3")
                 .arg(values::text(rs.Fields(0).Value()), values::text(rs.Fields(1).Value()),
                      values::text(rs.Fields(2).Value()));
  const QString maker = first.login->cUserName();
  EXPECT_EQ(saved, (QStringList{"TWO-A1 " + maker + " 08", "TWO-A2 " + maker + " 08"}));
}

}  // namespace
}  // namespace scanpane::entries
