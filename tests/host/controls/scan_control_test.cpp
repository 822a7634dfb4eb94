// The scanner input hands every code to its owner and has the owner's scan
// behind it when the call returns, shows the owner's answer (message, error
// look, progress of the task), clears its message on the clearing token and
// reads progress texts without ever failing on one.
#include "host/services/core/text_service.h"
#include "host/ui/controls/register_controls.h"
#include "host/ui/controls/scan_control_widget.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "support/print_qstring.h"
#include "support/stub_login.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

void useHostTexts() {
  hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return host::textService(); });
}

// The owner's side: records the events and answers as a test says.
struct ScanOwner : hostapi::ScanControlEvents {
  // Events stay in the order they came in, so one list comparison checks count, order and texts
  // together.
  QStringList seen;  // "arrived <code> <type>", "scanned <code> <type>", "lists"
  short answerResult = 0;
  QString answerMessage;
  QString answerProgress;
  std::function<void(const QString&)> during;  // runs inside the code event
  // Once false it stays false, so a single check after many codes covers them all.
  bool sparesUntouched = true;

  void CodeArrived(const QString& code, const QString& scanType) override {
    seen << QStringLiteral("arrived %1 %2").arg(code, scanType);
  }
  void ShowListClick() override { seen << QStringLiteral("lists"); }
  void CodeScanned(const QString& code, const QString& source, QString& scanType, QVariant& spare1, QVariant& spare2,
                   QVariant& spare3, short& result, QString& message, QString& progress) override {
    // The event is noted before `during` runs; a code handed in from there is therefore listed
    // after the one that caused it.
    seen << QStringLiteral("scanned %1 %2").arg(code, scanType);
    sparesUntouched =
        sparesUntouched && source.isEmpty() && !spare1.isValid() && !spare2.isValid() && !spare3.isValid();
    // The last three arguments are the owner's to fill and must arrive blank. Leftovers from the
    // code before would look like an answer to this one.
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(progress.isEmpty());
    // The answer is written only after this returns, so a nested scan runs from start to end while
    // the outer one still has no result.
    if (during) during(code);
    result = answerResult;
    message = answerMessage;
    progress = answerProgress;
  }
};

// A login in the language given.
class LanguageLogin : public testsupport::StubVelaLogin {
 public:
  explicit LanguageLogin(const QString& lang) { language = lang; }
};

// Blanks before the equals signs and before the closing slash are legal XML and have to be read.
// The quantities 12 of 30 give 400 per mille.
const QString kScanProgressText = QStringLiteral(
    "<Scan><ScanDetail cinvname ='Bolt' Scaninfo='A001 3pcs/10pcs'  Adjust='7pcs' TaskProgress='12/30' "
    "fsumtaskqty='12' fsumqty='30'  /></Scan>");

TEST(ScanControl, EveryCodeReachesTheOwnerWithoutItsLineBreaksAndOnlyOnce) {
  useHostTexts();
  host::ScanControlWidget control;
  ScanOwner owner;
  control.setEvents(&owner);
  control.setScanType(QStringLiteral("01"));
  struct Case {
    QString typed;
    QStringList seen;  // empty: nothing raised
  };
  // Line breaks go wherever they stand, not just at the end: "A0", a line feed, "01" and a
  // carriage return arrive as A001. A text with nothing left after that raises no event and still
  // returns 0. Quotes and markup characters pass through unchanged.
  const Case cases[] = {
      {QStringLiteral("A001"), {QStringLiteral("arrived A001 01"), QStringLiteral("scanned A001 01")}},
      {QStringLiteral("A001\r\n"), {QStringLiteral("arrived A001 01"), QStringLiteral("scanned A001 01")}},
      {QStringLiteral("A0\n01\r"), {QStringLiteral("arrived A001 01"), QStringLiteral("scanned A001 01")}},
      {QStringLiteral("O'Brien <&>"),
       {QStringLiteral("arrived O'Brien <&> 01"), QStringLiteral("scanned O'Brien <&> 01")}},
      {QStringLiteral("\r\n\r\n"), {}},
      {QString(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // The list is emptied for each case, so a code raised twice shows up as two extra entries.
    owner.seen.clear();
    EXPECT_EQ(control.InputCode(c.typed), 0);
    EXPECT_EQ(owner.seen, c.seen);
  }
  EXPECT_TRUE(owner.sparesUntouched);
}

TEST(ScanControl, TheOwnersScanHasEndedWhenTheCallReturns) {
  useHostTexts();
  host::ScanControlWidget control;
  ScanOwner owner;
  control.setEvents(&owner);
  QStringList booked;
  // Stands for the owner's own work on a code, so the test can tell whether that work was done by
  // the time InputCode returned.
  owner.during = [&](const QString& code) { booked << code; };
  owner.answerResult = 1;
  owner.answerMessage = QStringLiteral("not on the voucher");
  // The owner's result comes back as the return value. No events are processed between this call
  // and the checks below, so a scan put off to the event loop would leave `booked` empty.
  EXPECT_EQ(control.InputCode(QStringLiteral("X9")), 1);
  EXPECT_EQ(booked, QStringList{QStringLiteral("X9")});
  EXPECT_EQ(control.Message(), QStringLiteral("not on the voucher"));

  // A code handed in by the owner while the first is being scanned (an
  // import feeding codes from inside an event) is scanned at once as well.
  owner.answerResult = 0;
  owner.answerMessage.clear();
  // Only B1 hands in another code; B2 runs through the same function without a further call, which
  // ends the nesting after one step.
  owner.during = [&](const QString& code) {
    booked << code;
    if (code == QLatin1String("B1")) {
      EXPECT_EQ(control.InputCode(QStringLiteral("B2")), 0);
    }
  };
  booked.clear();
  control.InputCode(QStringLiteral("B1"));
  // B2 is booked before the outer InputCode returns, neither dropped nor kept for later.
  EXPECT_EQ(booked, (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));
  // After the inner and the outer scan have both ended, the box must take typing again.
  EXPECT_FALSE(control.codeBox()->isReadOnly());
}

TEST(ScanControl, ShowsTheOwnersAnswer) {
  useHostTexts();
  host::ScanControlWidget control;
  control.setLogin(std::make_shared<LanguageLogin>(QStringLiteral("en-us")));
  ScanOwner owner;
  control.setEvents(&owner);
  struct Case {
    short result;
    QString message;
    QString progress;
    QString shownMessage;
    bool error;
    bool progressShown;
    QString progressText;
  };
  // Fetched for the same language as the login above, so the test follows the text table instead
  // of repeating its wording. It is what the control shows when the owner refuses without a
  // message.
  const QString refused =
      host::textService().GetResString(QStringLiteral("Wareside.Host.ScanControl.Refused"), QStringLiteral("en-us"));
  // All cases run on one control, so each also proves that the answer before it is gone: the last
  // one must remove the refusal's text and its error look. The progress line joins item, scan
  // info, the adjust amount with "to go", and the task's count. Progress that can't be parsed
  // shows nothing and is no error.
  const Case cases[] = {
      {0, QStringLiteral("Scanned."), QString(), QStringLiteral("Scanned."), false, false, QString()},
      {0, QString(), kScanProgressText, QString(), false, true,
       QStringLiteral("Bolt A001 3pcs/10pcs 7pcs to go Task 12/30")},
      {1, QStringLiteral("Barcode unknown"), QString(), QStringLiteral("Barcode unknown"), true, false, QString()},
      // A refusal shows its message even when the owner also handed progress.
      {1, QString(), kScanProgressText, refused, true, false, QString()},
      {0, QString(), QStringLiteral("<Scan><broken"), QString(), false, false, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.shownMessage + c.progress).toStdString());
    owner.answerResult = c.result;
    owner.answerMessage = c.message;
    owner.answerProgress = c.progress;
    EXPECT_EQ(control.InputCode(QStringLiteral("A001")), c.result);
    EXPECT_EQ(control.Message(), c.shownMessage);
    EXPECT_EQ(control.showsError(), c.error);
    EXPECT_EQ(control.showsProgress(), c.progressShown);
    // Without a progress display its text is left unchecked.
    if (c.progressShown) {
      EXPECT_EQ(control.progressText(), c.progressText);
    }
  }
}

TEST(ScanControl, TheClearingTokenEmptiesTheMessageAndOtherTextsShowPlain) {
  useHostTexts();
  host::ScanControlWidget control;
  ScanOwner owner;
  owner.answerResult = 1;
  owner.answerMessage = QStringLiteral("refused");
  control.setEvents(&owner);
  // Brings up an error first, since clearing an already empty control would prove nothing.
  control.InputCode(QStringLiteral("X"));
  ASSERT_TRUE(control.showsError());
  // The token is a UTF-16 constant, hence the conversion. It takes away the error look together
  // with the text.
  control.setMessage(QString::fromUtf16(hostapi::ScanControl::kClearMessage));
  EXPECT_EQ(control.Message(), QString());
  EXPECT_FALSE(control.showsError());
  // The clearing token counts only as the whole text. Longer text is shown as written, and a
  // message set this way doesn't bring the error look back.
  control.setMessage(QStringLiteral("##ClearError## and more"));
  EXPECT_EQ(control.Message(), QStringLiteral("##ClearError## and more"));
  EXPECT_FALSE(control.showsError());
  // Progress shown by call, then a message: the message line comes back.
  control.ShowProgress(kScanProgressText);
  EXPECT_TRUE(control.showsProgress());
  control.setMessage(QStringLiteral("paused"));
  EXPECT_FALSE(control.showsProgress());
  EXPECT_EQ(control.Message(), QStringLiteral("paused"));
}

TEST(ScanControl, ProgressTextsAreReadWithoutFailing) {
  struct Case {
    QString text;
    bool valid;
    QString item;
    int perMille;
  };
  // The share is fsumtaskqty * 1000 / fsumqty, held between 0 and 1000: 12 of 30 gives 400, 45 of
  // 30 would be 1500 and stays at 1000, -2 of 30 gives 0. A total of zero or quantities that
  // aren't numbers give 0 as well, without making the text invalid. Broken XML, another root
  // element and blank text are invalid.
  const Case cases[] = {
      {kScanProgressText, true, QStringLiteral("Bolt"), 400},
      {QStringLiteral(
           "<Scan><ScanDetail cinvname='O&apos;Brien &amp; Co &lt;1&gt;' fsumtaskqty='3' fsumqty='3'/></Scan>"),
       true, QStringLiteral("O'Brien & Co <1>"), 1000},
      {QStringLiteral("<Scan><ScanDetail cinvname='x' fsumtaskqty='5' fsumqty='0'/></Scan>"), true, QStringLiteral("x"),
       0},
      {QStringLiteral("<Scan><ScanDetail cinvname='x' fsumtaskqty='45' fsumqty='30'/></Scan>"), true,
       QStringLiteral("x"), 1000},
      {QStringLiteral("<Scan><ScanDetail cinvname='x' fsumtaskqty='-2' fsumqty='30'/></Scan>"), true,
       QStringLiteral("x"), 0},
      {QStringLiteral("<Scan><ScanDetail cinvname='x' fsumtaskqty='abc' fsumqty=''/></Scan>"), true,
       QStringLiteral("x"), 0},
      // Item names as the old progress text wrote them, unescaped: unreadable.
      {QStringLiteral("<Scan><ScanDetail cinvname ='O'Brien' fsumqty='1'/></Scan>"), false, QString(), 0},
      {QStringLiteral("<Other/>"), false, QString(), 0},
      {QStringLiteral("   "), false, QString(), 0},
      {QString(), false, QString(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // An unreadable text still yields a view that can be used: the item is empty and the share is
    // 0, so a caller needn't guard those reads.
    const host::ScanProgressView view = host::readScanProgress(c.text);
    EXPECT_EQ(view.valid, c.valid);
    EXPECT_EQ(view.item, c.item);
    EXPECT_EQ(view.perMille(), c.perMille);
  }
}

TEST(ScanControl, TheClerksKeysTheListSwitchAndTheLanguage) {
  useHostTexts();
  host::ScanControlWidget control;
  ScanOwner owner;
  control.setEvents(&owner);
  control.codeBox()->setText(QStringLiteral("C77"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the owner has been called by the next line.
  QApplication::sendEvent(control.codeBox(), &enter);
  // No scan type was set, so each entry ends in a blank followed by an empty type.
  EXPECT_EQ(owner.seen, (QStringList{QStringLiteral("arrived C77 "), QStringLiteral("scanned C77 ")}));
  // The box is emptied after the scan; otherwise the next code would be typed behind this one.
  EXPECT_TRUE(control.codeBox()->text().isEmpty());

  owner.seen.clear();
  control.listButton()->click();
  EXPECT_EQ(owner.seen, QStringList{QStringLiteral("lists")});

  // Captions follow the login's language; without a login the simplified
  // Chinese ones.
  const QString chinese = control.listButton()->text();
  // The caption was read before this call, so the change proves that setting a login rewrites
  // captions already on show.
  control.setLogin(std::make_shared<LanguageLogin>(QStringLiteral("en-us")));
  EXPECT_EQ(control.listButton()->text(), QStringLiteral("Lists"));
  EXPECT_NE(chinese, control.listButton()->text());
  EXPECT_NE(control.Login(), nullptr);

  // Height never below what its parts need; visibility and the factory.
  control.setHeight(1);
  EXPECT_GE(control.Height(), control.minimumHeight());
  control.setHeight(60);
  EXPECT_EQ(control.Height(), 60);
  control.setVisible(false);
  EXPECT_FALSE(control.Visible());
  control.setVisible(true);
  EXPECT_TRUE(control.Visible());

  // Registering comes first, because createScanControl gets its widget from what is registered
  // here.
  host::registerControls();
  // With no parent given, the pointer is the sole owner and deletes the control at the end of the
  // test.
  const std::unique_ptr<hostapi::ScanControl> made(hostapi::createScanControl(nullptr));
  EXPECT_NE(dynamic_cast<host::ScanControlWidget*>(made.get()), nullptr);
}

}  // namespace
