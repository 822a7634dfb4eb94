/*
 * Runs a one-line scanner bar: a typed or scanned code goes to the event sink, and the sink's
 * answer decides what the bar shows. Enter in the code box leads to codeEntered, which empties the
 * box and calls InputCode; that strips line breaks, makes two calls on the sink and then shows a
 * message or the task progress. Message and progress take turns in the same place, so showing one
 * hides the other. busy_ counts the codes now with the sink and keeps Enter from starting another.
 */
#include "host/ui/controls/scan_control_widget.h"

#include "common/module/language.h"
#include "host/services/core/text_service.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace host {

int ScanProgressView::perMille() const {
  // Written as !(total > 0) so that a NaN total is turned away together with zero and negative
  // ones before the division.
  if (!valid || !(total > 0) || !std::isfinite(scanned) || !std::isfinite(total)) return 0;
  // 45 of 120 gives 0.375 and so 375; 130 of 120 would give 1.083 and is held at 1, so 1000.
  const double share = std::clamp(scanned / total, 0.0, 1.0);
  return static_cast<int>(std::lround(share * 1000));
}

ScanProgressView readScanProgress(const QString& progressXml) {
  ScanProgressView view;
  if (progressXml.trimmed().isEmpty()) return view;
  xml::DomDocument doc;
  if (!doc.loadXML(progressXml)) return view;
  const xml::Node detail = doc.selectSingleNode(QStringLiteral("/Scan/ScanDetail"));
  if (!detail) return view;
  // A missing attribute reads as an empty text and does not make the view invalid.
  const auto attribute = [&detail](const char* name) { return detail.getAttribute(name).value_or(QString()); };
  view.valid = true;
  view.item = attribute("cinvname");
  view.scanInfo = attribute("Scaninfo");
  view.left = attribute("Adjust");
  view.taskProgress = attribute("TaskProgress");
  // Without a usable number the sum counts as 0; a total of 0 then makes perMille return 0 instead
  // of dividing.
  view.scanned = values::toNumber(attribute("fsumtaskqty")).value_or(0);
  view.total = values::toNumber(attribute("fsumqty")).value_or(0);
  return view;
}

namespace {

// A scanner ends its code with a line break; what the code holds besides is
// the code.
QString scanCodeWithoutBreaks(QString code) {
  code.remove(QLatin1Char('\r'));
  code.remove(QLatin1Char('\n'));
  return code;
}

}  // namespace

ScanControlWidget::ScanControlWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ScanControl"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(6);
  caption_ = new QLabel(this);
  codeBox_ = new QLineEdit(this);
  codeBox_->setObjectName(QStringLiteral("ScanControlCode"));
  codeBox_->setMinimumWidth(180);
  codeBox_->setMaximumWidth(260);
  messageLine_ = new QLabel(this);
  messageLine_->setObjectName(QStringLiteral("ScanControlMessage"));
  messageLine_->setTextFormat(Qt::PlainText);
  // The ignored width lets a long message be cut off instead of widening the bar; showMessage puts
  // the full text in the tooltip.
  messageLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  progressPart_ = new QWidget(this);
  auto* progressRow = new QHBoxLayout(progressPart_);
  progressRow->setContentsMargins(0, 0, 0, 0);
  progressRow->setSpacing(10);
  itemLabel_ = new QLabel(progressPart_);
  infoLabel_ = new QLabel(progressPart_);
  leftLabel_ = new QLabel(progressPart_);
  for (QLabel* label : {itemLabel_, infoLabel_, leftLabel_}) label->setTextFormat(Qt::PlainText);
  QFont bold = itemLabel_->font();
  bold.setBold(true);
  itemLabel_->setFont(bold);
  progressBar_ = new QProgressBar(progressPart_);
  // The range matches perMille, whose result goes to setValue unchanged.
  progressBar_->setRange(0, 1000);
  progressBar_->setMinimumWidth(140);
  progressBar_->setMaximumWidth(220);
  progressRow->addWidget(itemLabel_);
  progressRow->addWidget(infoLabel_);
  progressRow->addWidget(leftLabel_);
  progressRow->addWidget(progressBar_);
  progressRow->addStretch(1);
  progressPart_->hide();

  listButton_ = new QToolButton(this);
  listButton_->setObjectName(QStringLiteral("ScanControlLists"));
  listButton_->setAutoRaise(true);

  row->addWidget(caption_);
  row->addWidget(codeBox_);
  row->addWidget(messageLine_, 1);
  row->addWidget(progressPart_, 1);
  row->addWidget(listButton_);

  connect(codeBox_, &QLineEdit::returnPressed, this, &ScanControlWidget::codeEntered);
  connect(listButton_, &QToolButton::clicked, this, [this] {
    if (events_) events_->ShowListClick();
  });
  setFocusProxy(codeBox_);
  retranslate();
  // Comes after retranslate, so the size hint already counts the captions. setHeight uses this
  // minimum as its floor.
  setMinimumHeight(sizeHint().height());
}

QString ScanControlWidget::text(const char* key) const {
  // Before a login is set the bar speaks the default language.
  const QString language = login_ ? login_->LanguageRegion() : modsvc::defaultLanguage();
  return host::clerkText(language, key);
}

void ScanControlWidget::retranslate() {
  caption_->setText(text("Wareside.Host.ScanControl.Caption"));
  listButton_->setText(text("Wareside.Host.ScanControl.Lists"));
  listButton_->setToolTip(text("Wareside.Host.ScanControl.ListsTip"));
  codeBox_->setPlaceholderText(text("Wareside.Host.ScanControl.Placeholder"));
}

void ScanControlWidget::setLogin(std::shared_ptr<hostapi::VelaLogin> login) {
  login_ = std::move(login);
  // The language comes from the login, so the fixed captions are fetched again; a message already
  // shown keeps its wording.
  retranslate();
}

void ScanControlWidget::setMessage(const QString& message) {
  // One reserved text means "empty the line" and must not be shown as a message itself.
  if (message == QStringView(kClearMessage)) {
    showMessage(QString(), false);
    return;
  }
  showMessage(message, false);
}

void ScanControlWidget::showMessage(const QString& message, bool error) {
  message_ = message;
  // An empty text is never an error, so showsError cannot be true with nothing on the line.
  error_ = error && !message.isEmpty();
  messageLine_->setText(message);
  messageLine_->setToolTip(message);
  messageLine_->setStyleSheet(error_ ? QStringLiteral("color: #c00000;") : QString());
  progressPart_->hide();
  messageLine_->show();
}

void ScanControlWidget::setHeight(int height) {
  const int fixed = std::max(height, minimumHeight());
  setFixedHeight(fixed);
}

void ScanControlWidget::SetFocus() { codeBox_->setFocus(Qt::OtherFocusReason); }

// Asks for the part's own hidden flag, so the answer holds even while the window around the bar is
// not shown.
bool ScanControlWidget::showsProgress() const { return !progressPart_->isHidden(); }

QString ScanControlWidget::progressText() const {
  QStringList parts;
  for (const QLabel* label : {itemLabel_, infoLabel_, leftLabel_})
    if (!label->text().isEmpty()) parts << label->text();
  if (!progressBar_->format().isEmpty()) parts << progressBar_->format();
  return parts.join(QLatin1Char(' '));
}

void ScanControlWidget::ShowProgress(const QString& progressXml) {
  const ScanProgressView view = readScanProgress(progressXml);
  // An empty or unreadable progress text ends the progress display and brings the last message
  // back. The parts are emptied too, because progressText reads them even when they are hidden.
  if (!view.valid) {
    itemLabel_->clear();
    infoLabel_->clear();
    leftLabel_->clear();
    progressBar_->setValue(0);
    progressBar_->setFormat(QString());
    progressPart_->hide();
    messageLine_->show();
    return;
  }
  itemLabel_->setText(view.item);
  infoLabel_->setText(view.scanInfo);
  leftLabel_->setText(view.left.isEmpty() ? QString() : text("Wareside.Host.ScanControl.Left").arg(view.left));
  progressBar_->setValue(view.perMille());
  progressBar_->setFormat(view.taskProgress.isEmpty() ? QString()
                                                      : text("Wareside.Host.ScanControl.Task").arg(view.taskProgress));
  progressBar_->setTextVisible(!view.taskProgress.isEmpty());
  messageLine_->hide();
  progressPart_->show();
}

// Returns the sink's result, where anything but 0 is a refusal. An empty code never reaches the
// sink and gives 0, as does a bar without a sink.
short ScanControlWidget::InputCode(const QString& typed) {
  const QString code = scanCodeWithoutBreaks(typed);
  if (code.isEmpty()) return 0;
  short result = 0;
  QString message;
  QString progress;
  if (events_) {
    // A counter and not a flag, because a sink that calls InputCode from its handler nests the
    // calls; the box opens again only when the outermost one is done.
    ++busy_;
    codeBox_->setReadOnly(true);
    // CodeScanned gets this copy, so nothing done to the argument reaches scanType_.
    QString scanType = scanType_;
    QVariant spare1, spare2, spare3;
    events_->CodeArrived(code, scanType_);
    events_->CodeScanned(code, QString(), scanType, spare1, spare2, spare3, result, message, progress);
    if (--busy_ == 0) codeBox_->setReadOnly(false);
  }
  // A refusal without a text of its own still has to be seen, so it gets the standard one.
  if (result != 0 && message.isEmpty()) message = text("Wareside.Host.ScanControl.Refused");
  showMessage(message, result != 0);
  // Must follow showMessage, which hides the progress part. Progress sent along with a refusal is
  // dropped so that the error stays in view.
  if (!progress.isEmpty() && result == 0) ShowProgress(progress);
  return result;
}

void ScanControlWidget::codeEntered() {
  if (busy_ > 0) return;  // a code is still in its owner's hands
  const QString code = codeBox_->text();
  // Emptied before the sink is asked, so the next scan does not append to this code, whatever the
  // answer.
  codeBox_->clear();
  InputCode(code);
}

}  // namespace host
