#pragma once
// The portal's window of PE lock totals (read only): the totals above, the
// journal of the chosen total below (lockTotals and lockJournal of
// voucher_list.h). It reads the account again each time it is shown. The
// portal opens it from its menu through the entry class that
// registerVoucherListClass registers.

#include "platform/db/connection.h"

#include <QString>
#include <QWidget>

class QTableWidget;

namespace host {

inline constexpr char kLockListClassName[] = "Wareside.PELocks";

class LockList : public QWidget {
  Q_OBJECT
 public:
  LockList(db::Connection account, QString languageRegion, QWidget* parent = nullptr);

  // Reads the totals again, keeping the chosen one when it is still there
  // (else the first), and its journal.
  void refresh();
  QTableWidget* totals() const { return totals_; }
  QTableWidget* journal() const { return journal_; }
  static QString formKey() { return QStringLiteral("PELocks"); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showJournal();
  QString text(const QString& key) const;

  db::Connection account_;
  QString language_;
  QTableWidget* totals_ = nullptr;
  QTableWidget* journal_ = nullptr;
};

}  // namespace host
