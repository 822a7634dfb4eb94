#pragma once
// The portal window: the function menu on the left, the work windows as tabs
// on the right, account, user and login date in the status bar.
//
// Choosing a function creates its deliverable's entry class by class name
// (one object per class for the portal's session), hands it the business
// object when it takes one (hostapi::IBusinessAware) and calls it through the
// entry interface of its launch kind (portal_functions.h). Components reach the portal through its
// business object: the login (GetVBclsLogin), the work window in front
// (GetActiveForm) and ShowForm, which shows a modeless window as a tab and
// runs a modal one over the portal.
//
// Closing the portal closes the work windows, its tabs and the windows that
// components opened on their own (a window that refuses keeps the portal
// open), then logs off the ILoginable entry objects, lets go of the others
// and ends the login session.

#include "platform/com/object.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class QAbstractButton;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace hostapi {
class Business;
class IProductionOrderReservation;
struct PortalFunction;
enum class LaunchKind;
}  // namespace hostapi

namespace host {

class ClientLogin;
using PortalFunction = hostapi::PortalFunction;
using LaunchKind = hostapi::LaunchKind;

class PortalWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit PortalWindow(std::shared_ptr<ClientLogin> login, QWidget* parent = nullptr);
  ~PortalWindow() override;

  std::shared_ptr<ClientLogin> login() const { return login_; }
  std::shared_ptr<hostapi::Business> business() const { return business_; }

  // The menu as shown: one entry per function, in menu order.
  struct MenuEntry {
    QString menuId;
    QString name;
    QString group;  // the deliverable's group caption
    bool enabled = false;
    QString toolTip;
  };
  std::vector<MenuEntry> menuEntries() const;
  // Enables and disables the functions again (after classes were registered
  // or rights changed). A function is enabled when its entry class is
  // registered and the user holds its right; a greyed one says why in its
  // tool tip and status tip.
  void refreshFunctions();

  // Runs a function as choosing it in the menu does. False when it is
  // unknown or not available, when the user does not hold its right (the
  // reason was shown), or when it failed (the message was shown).
  bool runFunction(const QString& menuId, const QString& cmdLine = QString());

  // The entry object of class `className` (in any case) the portal made for
  // its functions; null before one of them ran. A component's state is its
  // entry's: this is where one who drives the portal finds it.
  com::ObjectPtr entryObject(const QString& className) const;

  // The work windows as tabs.
  QTabWidget* workArea() const { return tabs_; }
  QWidget* activeForm() const;
  // Shows a component's window: modeless ones as tabs (the portal owns them
  // and deletes them when they close), modal ones over the portal (the caller
  // keeps them). False when the portal has ended or the form is null.
  bool showForm(QWidget* form, const QString& subSystemId, const QString& formKey, bool modal);

  // Closes the work windows and ends the session as closing the window does.
  // False (and nothing ended) when a work window refused to close.
  bool endSession();
  bool sessionEnded() const { return ended_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry;
  // Whether the entry offers the interface the launch kind calls.
  static bool callableAs(const Entry& entry, LaunchKind kind);
  void buildMenu();
  void buildStatusBar();
  // Why the user cannot start the function now (not built, or a right he
  // does not hold), in his language; empty when he can.
  QString refusal(const PortalFunction& function) const;
  void setMenuItemState(QTreeWidgetItem* item, const QString& refusal);
  QTreeWidgetItem* menuItem(const QString& menuId) const;
  void updateWorkArea();
  QString text(const QString& key) const;
  // The entry object of the function's class, created (and, for an
  // ILoginable, logged in) on first use; null when the login was refused.
  std::shared_ptr<Entry> entryFor(const PortalFunction& function);
  // False when the entry refused its login (the message was shown).
  bool launch(const PortalFunction& function, const QString& cmdLine);
  // Lets the clerk pick a production order and hands its material lines to
  // the entry (production_order_handover.h).
  void handOverProductionOrder(hostapi::IProductionOrderReservation& entry, const PortalFunction& function);
  // A release function's workbench that opened in reserve mode is switched
  // to release through its own radio, as the clerk switches it; `before`
  // are the release radios shown before the workbench was asked for.
  std::vector<QPointer<QAbstractButton>> releaseRadios() const;
  void chooseReleaseMode(const std::vector<QPointer<QAbstractButton>>& before);
  void endEntriesAndLogin();

  std::shared_ptr<ClientLogin> login_;
  std::shared_ptr<hostapi::Business> business_;
  std::vector<std::shared_ptr<Entry>> entries_;
  QTreeWidget* menu_ = nullptr;
  QStackedWidget* work_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QLabel* hint_ = nullptr;
  bool ended_ = false;
};

}  // namespace host
