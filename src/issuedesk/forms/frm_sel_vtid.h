#pragma once
// The grouping-rule dialog "分单方式": the clerk ticks the columns that split
// result lines into vouchers and picks the voucher template. Its rules live
// apart from the widget (frm_sel_vtid_rules.h), so that they run and are
// tested without a window.

#include "issuedesk/core/frm_sel_vtid_rules.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;

namespace issuedesk {

struct ReferState;

// The dialog. The caller sets sVouchType, calls Load, and shows the dialog
// only when bLoadFailed is false.
class frmSelVTID : public QDialog {
  Q_OBJECT
 public:
  explicit frmSelVTID(const ReferState& state, QWidget* parent = nullptr);
  ~frmSelVTID() override;

  QString sVouchType;
  bool bLoadFailed = false;

  // Loads from the session's system object, voucher component and refer
  // connection (an empty sVouchType takes the mode's). Errors other than an unusable template list are thrown.
  void Load();
  // Loads from an explicit context (its mode and voucher type are used).
  void Load(const SelVtidContext& context);

  const SelVtidEditor& editor() const { return editor_; }
  QCheckBox* ChkMode(int box) const;
  QComboBox* CmbVTID() const { return cmbVtid_; }

  // OK: saves and closes; a failed save shows its error and leaves the
  // dialog open.
  void CmdOk_Click();
  void CmdCancel_Click();

 protected:
  void done(int result) override;

 private:
  void showBoxes();
  void Unload();

  const ReferState& state_;
  SelVtidEditor editor_;
  std::array<QCheckBox*, kGroupBoxCount> boxes_{};
  QComboBox* cmbVtid_ = nullptr;
  bool unloaded_ = false;
};

}  // namespace issuedesk
