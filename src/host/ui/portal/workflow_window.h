#pragma once
// The portal's workflow window ("工作流"): the vouchers of each voucher type
// the workflow engine knows, with their workflow state, return count,
// control flag, handler and notifications, and the engine's calls on the
// chosen voucher (submit, withdraw, approve, disapprove, return, undo the
// audit, verify, unverify), each answered with the hook's result and text.

#include "host/services/workflow/workflow_engine.h"
#include "hostapi/login.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace host {

inline constexpr char kWorkflowWindowClassName[] = "Wareside.Workflow";

// A voucher row of the window.
struct WorkflowVoucherRow {
  int id = 0;
  QString code;
  int state = 0;
  int returnCount = 0;
  bool controlled = false;
  QString approver;  // cverfier where the head has one, else the handler
  QString handler;
};

// The voucher types in the engine's order: key and name.
std::vector<std::pair<QString, QString>> workflowVoucherTypes(db::Connection& account);
// The vouchers of a type, by id.
std::vector<WorkflowVoucherRow> workflowVouchers(db::Connection& account, const QString& type);
// The message key of a workflow state's caption.
QString workflowStateKey(int state);

class WorkflowWindow : public QWidget {
  Q_OBJECT
 public:
  // The engine works on an account connection of its own on behalf of `login`.
  WorkflowWindow(std::shared_ptr<hostapi::VelaLogin> login, QWidget* parent = nullptr);
  static QString formKey() { return QStringLiteral("Workflow"); }

  void refresh();
  QComboBox* types() const { return types_; }
  QTableWidget* vouchers() const { return vouchers_; }
  QTableWidget* notifications() const { return notifications_; }
  QLabel* answer() const { return answer_; }
  // The command buttons by action: "submit", "withdraw", "agree", "disagree",
  // "reject", "undo", "verify", "unverify".
  QPushButton* button(const QString& action) const;
  // Chooses the voucher of an id in the list; false when it is not there.
  bool chooseVoucher(int id);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString text(const QString& key) const;
  int currentId() const;
  void run(const QString& action);
  void showNotifications();

  std::shared_ptr<hostapi::VelaLogin> login_;
  db::Connection account_;
  std::unique_ptr<workflow::Engine> engine_;
  QComboBox* types_ = nullptr;
  QTableWidget* vouchers_ = nullptr;
  QTableWidget* notifications_ = nullptr;
  QLabel* answer_ = nullptr;
  std::vector<std::pair<QString, QPushButton*>> buttons_;
};

// Registers the window's entry class with the portal.
void registerWorkflowWindowClass();

}  // namespace host
