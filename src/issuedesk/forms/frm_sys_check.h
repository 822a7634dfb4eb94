#pragma once
// The check-result dialog "系统提示": the lines of a voucher save that would
// take more stock than there is, and the clerk's answer whether to go on. Its
// rules without the window are in frm_sys_check_rules.h.

#include "issuedesk/core/frm_sys_check_rules.h"

#include <QDialog>

#include <memory>
#include <optional>

class QPushButton;

namespace hostapi {
class SuperGrid;
}

namespace issuedesk {

class frmSysCheck : public QDialog {
  Q_OBJECT
 public:
  // `account` gives the number formats (may be null: values stay as they are).
  frmSysCheck(const xml::DomDocument& domCheck, std::shared_ptr<hostapi::Account> account, QWidget* parent = nullptr);

  // The answer: bGoOn is set by either button (none when the window was
  // closed otherwise), bOkOnly true when the document allows only
  // acknowledging.
  std::optional<bool> bGoOn;
  bool bOkOnly = false;

  hostapi::SuperGrid* SuperGrid1() const { return grid_; }
  QPushButton* cmdCommand1() const { return ok_; }
  QPushButton* cmdCommand2() const { return cancel_; }

  void cmdCommand1_Click();
  void cmdCommand2_Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeButtons();

  hostapi::SuperGrid* grid_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace issuedesk
