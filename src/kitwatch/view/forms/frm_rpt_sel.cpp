/*
 * Lets the clerk pick one of two detail reports in a small modal dialog and hands the choice back
 * as a number. The dialog carries its answer in its result code, so askDetailReport keeps it on
 * the stack and reads nothing from it after ui::runDialog returns.
 */
#include "kitwatch/view/forms/frm_rpt_sel.h"

#include "kitwatch/session.h"
#include "platform/ui/services.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kitwatch {

namespace {

QString rptSelText(const Session& s, const char* key) {
  return s.KitText((QStringLiteral("Vela.Rb.Zr_Kitwatch.") + QLatin1String(key)).toUtf8().constData());
}

// The dialog ends with its choice as its result code (0 closed).
class frmRptSel final : public QDialog {
 public:
  frmRptSel(const Session& s, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmRptSel"));
    setWindowTitle(rptSelText(s, "frm030"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* frame = new QGroupBox(this);
    // "Lab400" is the selection form's Query caption: the purchase report
    // has a key of its own.
    opt1_ = new QRadioButton(rptSelText(s, "RptSelPurchase"), frame);
    opt2_ = new QRadioButton(rptSelText(s, "Lab410"), frame);
    // Both buttons have the frame as parent, so Qt keeps them exclusive. With one ticked from the
    // start, OK ends with 1 or 2.
    opt1_->setChecked(true);
    auto* options = new QVBoxLayout(frame);
    options->addWidget(opt1_);
    options->addWidget(opt2_);
    auto* ok = new QPushButton(rptSelText(s, "Lab120"), this);
    auto* exit = new QPushButton(rptSelText(s, "Lab130"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    exit->setObjectName(QStringLiteral("cmdExit"));
    connect(ok, &QPushButton::clicked, this, [this] { done(opt1_->isChecked() ? 1 : opt2_->isChecked() ? 2 : 0); });
    // Escape or the title-bar close rejects a QDialog with 0, so these ways out and this button
    // give the same answer.
    connect(exit, &QPushButton::clicked, this, [this] { done(0); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
  }

 private:
  QRadioButton* opt1_;
  QRadioButton* opt2_;
};

}  // namespace

int askDetailReport(const Session& s, QWidget* parent) {
  frmRptSel dialog(s, parent);
  const int mSel = ui::runDialog(dialog);
  // Only the two report numbers pass; a different result code counts as no choice.
  return mSel == 1 || mSel == 2 ? mSel : 0;
}

}  // namespace kitwatch
