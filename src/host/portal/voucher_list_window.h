#pragma once
// The portal's window of material-out vouchers (read only): the vouchers
// above, the lines of the chosen one below. It reads the account again each
// time it is shown. The portal opens it from its menu through the entry
// class registered by registerVoucherListClass.

#include "platform/db/connection.h"

#include <QString>
#include <QWidget>

class QTableWidget;

namespace host {

inline constexpr char kVoucherListClassName[] = "Wareside.MaterialOutVouchers";

class MaterialOutVoucherList : public QWidget {
  Q_OBJECT
 public:
  MaterialOutVoucherList(db::Connection account, QString languageRegion, QWidget* parent = nullptr);

  // Reads the vouchers again, keeping the chosen one when it is still there
  // (else the first), and its lines.
  void refresh();
  QTableWidget* vouchers() const { return vouchers_; }
  QTableWidget* lines() const { return lines_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showLines();
  QString text(const QString& key) const;

  db::Connection account_;
  QString language_;
  QTableWidget* vouchers_ = nullptr;
  QTableWidget* lines_ = nullptr;
};

// Registers the entry class (an ILoginable taking the portal's business
// object) that opens the window as a work window of the portal.
void registerVoucherListClass();

}  // namespace host
