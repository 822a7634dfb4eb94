#pragma once
// The portal's window of vouchers (read only): the clerk chooses the kind
// (material out, reservation stock-in); the vouchers of that kind above, the
// lines of the chosen one below. It reads the account again each time it is
// shown. The portal opens it from its menu through the entry class
// registered by registerVoucherListClass.

#include "host/ui/portal/voucher_list.h"
#include "platform/db/connection.h"

#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;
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
  // The kind chooser; material out when the window opens.
  QComboBox* kinds() const { return kinds_; }
  VoucherKind kind() const;
  // The command that opens the serial archive in add mode on the chosen
  // product-in voucher's serials: shown for product-in vouchers, enabled
  // when one is chosen and an opener is set.
  QPushButton* archiveCommand() const { return archive_; }
  void setArchiveOpener(std::function<void(const QString& serialsXml)> opener);
  // The window's key among the portal's work windows.
  static QString formKey() { return QStringLiteral("MaterialOutVouchers"); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showLines();
  void openArchive();
  QString text(const QString& key) const;

  db::Connection account_;
  QString language_;
  QComboBox* kinds_ = nullptr;
  QTableWidget* vouchers_ = nullptr;
  QTableWidget* lines_ = nullptr;
  QPushButton* archive_ = nullptr;
  std::function<void(const QString&)> openArchive_;
};

// Registers the entry classes (ILoginables taking the portal's business
// object) that open the voucher list and the lock list (lock_list_window.h)
// as work windows of the portal.
void registerVoucherListClass();

}  // namespace host
