/*
 * Shows the ticks and the template choice of a grouping-rule editor as widgets and hands the
 * clerk's changes back to it. The editor holds the state and the widgets mirror it: loading fills
 * the editor first, then the combo box and the check boxes from it. Changes reach the editor
 * through the widgets' signals, so code that writes the widgets from the editor blocks those
 * signals meanwhile. OK saves through the editor and closes only when that succeeds; closing
 * unloads the editor.
 */
#include "issuedesk/forms/frm_sel_vtid.h"

#include "common/module/pass_over.h"
#include "hostapi/host_objects.h"
#include "hostapi/refer.h"
#include "issuedesk/core/frm_refer_state.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "platform/com/object.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace issuedesk {

// The state is kept by reference and read again in Load, so it must outlive the dialog.
frmSelVTID::frmSelVTID(const ReferState& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName(QStringLiteral("frmSelVTID"));
  setWindowTitle(ClerkText("Wareside.Issuedesk.SelVtid.Title"));
  setModal(true);

  auto* frame = new QGroupBox(ClerkText("Wareside.Issuedesk.SelVtid.Choose"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* frameLayout = new QVBoxLayout(frame);
  auto* templateRow = new QHBoxLayout;
  auto* label = new QLabel(ClerkText("Wareside.Issuedesk.SelVtid.Template"), frame);
  label->setObjectName(QStringLiteral("lblTemp"));
  cmbVtid_ = new QComboBox(frame);
  cmbVtid_->setObjectName(QStringLiteral("CmbVTID"));
  cmbVtid_->setMinimumWidth(220);
  templateRow->addWidget(label);
  templateRow->addWidget(cmbVtid_, 1);
  frameLayout->addLayout(templateRow);

  auto* grid = new QGridLayout;
  for (int i = 0; i < kGroupBoxCount; ++i) {
    auto* box = new QCheckBox(GroupBoxCaption(i), frame);
    box->setObjectName(QStringLiteral("ChkMode_%1").arg(i));
    boxes_[static_cast<std::size_t>(i)] = box;
    // Two boxes to a row: box 3 lands in row 1, column 1.
    grid->addWidget(box, i / 2, i % 2);
    // When the editor answers false, every box is redrawn from it, so that the screen agrees with
    // its state again.
    connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
      if (!editor_.setTicked(i, on)) showBoxes();
    });
  }
  frameLayout->addLayout(grid);

  auto* ok = new QPushButton(ClerkText("Wareside.Issuedesk.Ok"), this);
  ok->setObjectName(QStringLiteral("CmdOk"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(ClerkText("Wareside.Issuedesk.Cancel"), this);
  cancel->setObjectName(QStringLiteral("CmdCancel"));
  connect(ok, &QPushButton::clicked, this, &frmSelVTID::CmdOk_Click);
  connect(cancel, &QPushButton::clicked, this, &frmSelVTID::CmdCancel_Click);
  connect(cmbVtid_, &QComboBox::currentIndexChanged, this, [this](int index) { editor_.select(index); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);
}

frmSelVTID::~frmSelVTID() { Unload(); }

QCheckBox* frmSelVTID::ChkMode(int box) const {
  return box >= 0 && box < kGroupBoxCount ? boxes_[static_cast<std::size_t>(box)] : nullptr;
}

void frmSelVTID::Load() {
  Session& s = sessionOf(state_);
  SelVtidContext context;
  context.iMode = state_.iMode;
  context.sVouchType = sVouchType.isEmpty() ? VouchTypeOfMode(state_.iMode) : sVouchType;
  context.system = s.g_oSys;
  context.voucherCO = s.g_oVoucherCO;
  if (s.g_oRefer) context.referConnection = s.g_oRefer->conn();
  Load(context);
}

void frmSelVTID::Load(const SelVtidContext& context) {
  // Cleared before the editor loads, so that Unload still does its work if loading throws.
  unloaded_ = false;
  bLoadFailed = !editor_.Load(context);
  // Clearing and filling the list move its current index; unblocked, those moves would call select
  // and change the editor's choice before selectedIndex is read.
  cmbVtid_->blockSignals(true);
  cmbVtid_->clear();
  for (const VoucherTemplateEntry& entry : editor_.templates()) cmbVtid_->addItem(entry.name, entry.id);
  cmbVtid_->setCurrentIndex(editor_.selectedIndex());
  cmbVtid_->blockSignals(false);
  showBoxes();
}

void frmSelVTID::showBoxes() {
  for (int i = 0; i < kGroupBoxCount; ++i) {
    QCheckBox* box = boxes_[static_cast<std::size_t>(i)];
    const GroupBox& state = editor_.boxes()[static_cast<std::size_t>(i)];
    // Without the block, setChecked would come back through the toggled handler as if the clerk
    // had clicked.
    box->blockSignals(true);
    box->setChecked(state.ticked);
    box->setEnabled(state.enabled);
    box->blockSignals(false);
  }
}

void frmSelVTID::CmdOk_Click() {
  QString error;
  if (!editor_.Save(error)) {
    ShowMessage(error, ui::OkOnly);
    return;
  }
  accept();
}

void frmSelVTID::CmdCancel_Click() { reject(); }

// Both accept and reject end here. Unloading resets bLoadFailed, so a caller has to read it before
// the dialog closes.
void frmSelVTID::done(int result) {
  QDialog::done(result);
  Unload();
}

void frmSelVTID::Unload() {
  if (unloaded_) return;
  // Set before the work, so that the destructor does nothing more after done has unloaded.
  unloaded_ = true;
  // Unloading passes over its errors.
  modsvc::passOverOrShow(
      [&] {
        auto resLog = com::create<hostapi::ResLog>(QString::fromUtf16(hostapi::kResLogClassName));
        if (resLog) resLog->Unload();
      },
      ShowError);
  // Stands outside the guarded call, so that an error passed over there does not skip it.
  editor_.Unload();
  bLoadFailed = false;
}

}  // namespace issuedesk
