/*
 * Lists vouchers of a chosen kind with their lines below, and registers the entry objects through
 * which the portal opens this window and the lock list. An entry object needs its business object,
 * then a successful login, before a menu call can make a window. Showing the window or changing
 * the kind runs refresh, which fills the upper table and then calls showLines; selecting a row
 * calls showLines alone. The row id kept by the upper table drives the lines, the archive button
 * and the serials handed to the opener.
 */
#include "host/ui/portal/voucher_list_window.h"

#include "host/services/core/host_helper_service.h"
#include "host/services/core/text_service.h"
#include "host/ui/portal/list_view.h"
#include "host/ui/portal/lock_list_window.h"
#include "hostapi/login.h"
#include "hostapi/portal.h"
#include "platform/error.h"
#include "platform/xml/dom.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <type_traits>

namespace host {
namespace {

// The serial archive in add mode on the serials of a list document, through
// its entry class (created by name: the host never includes a component).
void openSerialArchive(const std::shared_ptr<hostapi::Business>& business,
                       const std::shared_ptr<hostapi::VelaLogin>& login, const QString& serialsXml) {
  // The object must stay in scope until Show returns, because archive only points into it.
  const auto object = com::createObject(QStringLiteral("Serialbook.clsSNArchives"));
  auto* archive = dynamic_cast<hostapi::IArchiveEntry*>(object.get());
  // The cast gives null both for a missing object and for one without the IArchiveEntry interface,
  // so both end in the same error.
  if (!archive) throw platform::Error(hostHelper().GetString(QStringLiteral("Wareside.Serialbook.Vouchers.NoArchive")));
  xml::DomDocument serials;
  serials.loadXML(serialsXml);
  db::Connection account;
  account.setConnectionString(login->ConnectionString());
  archive->SetbusinessObject(business);
  // The serials document is a local lent by address, so the pointer is good only until this
  // function returns.
  archive->Show(login, account, QString(), &serials, QStringLiteral("add"));
}

// An entry class the portal creates: it opens one window of `Window` per
// call, named `formKey` among the portal's work windows.
template <class Window>
class ListEntry final : public com::Object, public hostapi::ILoginable, public hostapi::IBusinessAware {
 public:
  void setBusiness(std::shared_ptr<hostapi::Business> business) override { business_ = std::move(business); }
  bool Login() override {
    if (!business_) return false;
    login_ = business_->GetVBclsLogin();
    // A failed login leaves login_ null, which makes CallFunction throw later.
    if (!login_) return false;
    account_.Open(login_->ConnectionString());
    return true;
  }
  void CallFunction(const QString&, const QString& cMenuName, const QString&, const QString&) override {
    if (!business_ || !login_)
      throw platform::Error(hostHelper().GetString(QStringLiteral("Wareside.Host.Portal.VoucherListNotLoggedIn")));
    // A window type used with this template needs a constructor taking the connection and the
    // language, and a static formKey().
    auto* window = new Window(account_, login_->LanguageRegion());
    window->setWindowTitle(cMenuName);
    // Resolved at compile time, so other window types need no setArchiveOpener. The lambda holds
    // its own shared pointers and does not depend on this entry object staying alive.
    if constexpr (std::is_same_v<Window, MaterialOutVoucherList>)
      window->setArchiveOpener([business = business_, login = login_](const QString& serials) {
        openSerialArchive(business, login, serials);
      });
    // When ShowForm answers false the window is still ours and is deleted here; otherwise it is
    // left alone.
    if (!business_->ShowForm(window, QStringLiteral("ST"), Window::formKey(), false)) delete window;
  }
  bool LogOff() override {
    if (account_.State() != 0) account_.Close();
    return true;
  }

 private:
  std::shared_ptr<hostapi::Business> business_;
  std::shared_ptr<hostapi::VelaLogin> login_;
  db::Connection account_;
};

}  // namespace

// Builds the widgets without reading any vouchers; the first read happens in showEvent.
MaterialOutVoucherList::MaterialOutVoucherList(db::Connection account, QString languageRegion, QWidget* parent)
    : QWidget(parent), account_(std::move(account)), language_(std::move(languageRegion)) {
  setObjectName(QStringLiteral("MaterialOutVoucherList"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  auto* choice = new QHBoxLayout;
  auto* kindLabel = new QLabel(text(QStringLiteral("Wareside.Host.Vouchers.Kind")), this);
  kinds_ = new QComboBox(this);
  kinds_->setObjectName(QStringLiteral("kinds"));
  // Each item carries its enum value as data, which kind() reads back, so the order of items
  // matters only for which kind is chosen at the start: the first.
  kinds_->addItem(text(QStringLiteral("Wareside.Host.Vouchers.Kind.MaterialOut")), int(VoucherKind::MaterialOut));
  kinds_->addItem(text(QStringLiteral("Wareside.Host.Vouchers.Kind.ReservationIn")), int(VoucherKind::ReservationIn));
  kinds_->addItem(text(QStringLiteral("Wareside.Serialbook.Vouchers.Kind.ProductIn")), int(VoucherKind::ProductIn));
  kinds_->addItem(text(QStringLiteral("Wareside.Host.Vouchers.Kind.PurchaseOrder")), int(VoucherKind::PurchaseOrder));
  kinds_->addItem(text(QStringLiteral("Wareside.Host.Vouchers.Kind.PurchaseRequisition")),
                  int(VoucherKind::PurchaseRequisition));
  kindLabel->setBuddy(kinds_);
  choice->addWidget(kindLabel);
  choice->addWidget(kinds_);
  archive_ = new QPushButton(text(QStringLiteral("Wareside.Serialbook.Vouchers.OpenArchive")), this);
  archive_->setObjectName(QStringLiteral("serialArchive"));
  choice->addWidget(archive_);
  choice->addStretch(1);
  layout->addLayout(choice);
  auto* split = new QSplitter(Qt::Vertical, this);
  vouchers_ = newListTable(split, QStringLiteral("vouchers"));
  lines_ = newListTable(split, QStringLiteral("lines"));
  split->addWidget(vouchers_);
  split->addWidget(lines_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  layout->addWidget(split);
  connect(vouchers_, &QTableWidget::itemSelectionChanged, this, [this] { showLines(); });
  // Connected after the items are added: the first item added to an empty combo box changes its
  // index, and refresh would then run before the tables exist.
  connect(kinds_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
  connect(archive_, &QPushButton::clicked, this, [this] { openArchive(); });
  archive_->setVisible(false);
}

void MaterialOutVoucherList::setArchiveOpener(std::function<void(const QString&)> opener) {
  openArchive_ = std::move(opener);
  // Run again because the archive button's enabled state depends on whether an opener is set.
  showLines();
}

void MaterialOutVoucherList::openArchive() {
  const int id = currentListRowId(vouchers_);
  // The same conditions as those that show and enable the button in showLines; keep the two in
  // step.
  if (id < 0 || kind() != VoucherKind::ProductIn || !openArchive_) return;
  openArchive_(productInSerialsXml(account_, id));
}

VoucherKind MaterialOutVoucherList::kind() const { return VoucherKind(kinds_->currentData().toInt()); }

QString MaterialOutVoucherList::text(const QString& key) const { return textService().GetResString(key, language_); }

void MaterialOutVoucherList::refresh() {
  // Read before the table is refilled, since the id comes from the current row.
  const int chosen = currentListRowId(vouchers_);
  const VoucherListTable data = vouchersOf(account_, kind());
  {
    // Without the blocker, replacing rows could fire itemSelectionChanged and read lines for a
    // half-filled table. Since the signal is silenced, showLines is called by hand afterwards.
    const QSignalBlocker quiet(vouchers_);
    fillListTable(vouchers_, data, [this](const QString& key) { return text(key); });
    selectListRow(vouchers_, chosen);
  }
  showLines();
}

void MaterialOutVoucherList::showLines() {
  const int id = currentListRowId(vouchers_);
  VoucherListTable data = id >= 0 ? voucherLinesOf(account_, kind(), id) : VoucherListTable{};
  // With no voucher chosen there are no rows, but the columns of the kind are still set so that
  // the lower table keeps its headings.
  if (id < 0) data.columns = voucherLineColumns(kind());
  fillListTable(lines_, data, [this](const QString& key) { return text(key); });
  archive_->setVisible(kind() == VoucherKind::ProductIn);
  archive_->setEnabled(id >= 0 && openArchive_ != nullptr);
}

void MaterialOutVoucherList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
}

// Both windows share the ListEntry template; each factory call makes a separate entry object with
// its own login and connection.
void registerVoucherListClass() {
  const QString name = QString::fromLatin1(kVoucherListClassName);
  com::registerClassOnce(name, [] { return std::make_shared<ListEntry<MaterialOutVoucherList>>(); });
  const QString locks = QString::fromLatin1(kLockListClassName);
  com::registerClassOnce(locks, [] { return std::make_shared<ListEntry<LockList>>(); });
}

}  // namespace host
