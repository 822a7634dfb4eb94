/*
 * Shows the vouchers in an upper table and the lines of the selected one below, and registers the
 * entry class through which the portal opens this window. The portal hands the entry its business
 * object, then Login fetches the login and opens the account, and CallFunction builds a window on
 * that connection. Showing the window runs refresh, which fills both tables; a later change of
 * selection refills only the lines. The voucher id travels between the tables as item data on a
 * row's first cell.
 */
#include "host/portal/voucher_list_window.h"

#include "host/portal/voucher_list.h"
#include "host/services/host_helper_service.h"
#include "host/services/text_service.h"
#include "hostapi/login.h"
#include "hostapi/portal.h"
#include "platform/error.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace host {
namespace {

constexpr int kIdRole = Qt::UserRole + 1;

QTableWidget* newTable(QWidget* parent, const QString& name) {
  auto* t = new QTableWidget(parent);
  t->setObjectName(name);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->verticalHeader()->setVisible(false);
  t->horizontalHeader()->setStretchLastSection(true);
  return t;
}

// Serves both tables. clear() drops the items and headers but keeps the dimensions, so both counts
// are set anew, and the captions only after the column count.
void fill(QTableWidget* table, const VoucherListTable& data, const std::function<QString(const QString&)>& text) {
  table->clear();
  table->setColumnCount(int(data.columns.size()));
  QStringList captions;
  for (const auto& c : data.columns) captions << text(c.caption);
  table->setHorizontalHeaderLabels(captions);
  table->setRowCount(int(data.rows.size()));
  for (int r = 0; r < int(data.rows.size()); ++r) {
    for (int c = 0; c < int(data.columns.size()); ++c) {
      const auto& column = data.columns[size_t(c)];
      auto* item = new QTableWidgetItem(cellText(column, data.rows[size_t(r)][size_t(c)]));
      if (column.kind == VoucherListColumn::Amount || column.kind == VoucherListColumn::UnitCost)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // Only the voucher list has ids; for the lines `ids` is empty and the role stays unset.
      if (c == 0 && r < int(data.ids.size())) item->setData(kIdRole, data.ids[size_t(r)]);
      table->setItem(r, c, item);
    }
  }
  table->resizeColumnsToContents();
}

// The entry class the portal creates: it opens one window per call.
class VoucherListEntry final : public com::Object, public hostapi::ILoginable, public hostapi::IBusinessAware {
 public:
  void setBusiness(std::shared_ptr<hostapi::Business> business) override { business_ = std::move(business); }
  // Needs setBusiness first. Without a business object or a login it returns false and opens
  // nothing; an error from Open goes on to the caller.
  bool Login() override {
    if (!business_) return false;
    login_ = business_->GetVBclsLogin();
    if (!login_) return false;
    account_.Open(login_->ConnectionString());
    return true;
  }
  void CallFunction(const QString&, const QString& cMenuName, const QString&, const QString&) override {
    if (!business_ || !login_)
      throw platform::Error(hostHelper().GetString(QStringLiteral("Wareside.Host.Portal.VoucherListNotLoggedIn")));
    auto* window = new MaterialOutVoucherList(account_, login_->LanguageRegion());
    window->setWindowTitle(cMenuName);
    // On false the window, which has no parent, would be left without an owner, so it is deleted
    // here. Otherwise WA_DeleteOnClose frees it when it is closed.
    if (!business_->ShowForm(window, QStringLiteral("ST"), QStringLiteral("MaterialOutVouchers"), false)) delete window;
  }
  bool LogOff() override {
    // State 0 skips the close, and the result is true either way.
    if (account_.State() != 0) account_.Close();
    return true;
  }

 private:
  std::shared_ptr<hostapi::Business> business_;
  std::shared_ptr<hostapi::VelaLogin> login_;
  db::Connection account_;
};

}  // namespace

MaterialOutVoucherList::MaterialOutVoucherList(db::Connection account, QString languageRegion, QWidget* parent)
    : QWidget(parent), account_(std::move(account)), language_(std::move(languageRegion)) {
  setObjectName(QStringLiteral("MaterialOutVoucherList"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  auto* split = new QSplitter(Qt::Vertical, this);
  vouchers_ = newTable(split, QStringLiteral("vouchers"));
  lines_ = newTable(split, QStringLiteral("lines"));
  split->addWidget(vouchers_);
  split->addWidget(lines_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  layout->addWidget(split);
  // The constructor reads nothing: the tables stay empty until the first show event or a call of
  // refresh.
  connect(vouchers_, &QTableWidget::itemSelectionChanged, this, [this] { showLines(); });
}

QString MaterialOutVoucherList::text(const QString& key) const { return textService().GetResString(key, language_); }

void MaterialOutVoucherList::refresh() {
  // The id is taken before fill() deletes the items that carry it; -1 means nothing was chosen.
  int chosen = -1;
  if (const int row = vouchers_->currentRow(); row >= 0 && vouchers_->item(row, 0))
    chosen = vouchers_->item(row, 0)->data(kIdRole).toInt();
  // Read before the table is touched, so a failing query leaves the old list standing.
  const VoucherListTable data = materialOutVouchers(account_);
  {
    // Clearing and selecting would otherwise emit itemSelectionChanged and query the lines in
    // between. With the signals blocked, the one showLines() after this block does it.
    const QSignalBlocker quiet(vouchers_);
    fill(vouchers_, data, [this](const QString& key) { return text(key); });
    // With ids 9, 8, 7 and 8 chosen before, row goes from 0 to 1; if 8 is gone it stays 0. An
    // empty list gives -1 and selects nothing.
    int row = data.rows.empty() ? -1 : 0;
    for (int r = 0; r < int(data.ids.size()); ++r)
      if (data.ids[size_t(r)] == chosen) row = r;
    if (row >= 0) vouchers_->selectRow(row);
  }
  showLines();
}

void MaterialOutVoucherList::showLines() {
  const int row = vouchers_->currentRow();
  const QTableWidgetItem* first = row >= 0 ? vouchers_->item(row, 0) : nullptr;
  VoucherListTable data = first ? materialOutLines(account_, first->data(kIdRole).toInt()) : VoucherListTable{};
  // With no voucher chosen no query runs, but the columns are still set so that the captions stay
  // visible.
  if (!first) data.columns = materialOutLineColumns();
  fill(lines_, data, [this](const QString& key) { return text(key); });
}

void MaterialOutVoucherList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
}

void registerVoucherListClass() {
  const QString name = QString::fromLatin1(kVoucherListClassName);
  // The check keeps a class already registered under the name; the factory makes a new entry
  // object each time it is called.
  if (!com::isRegistered(name)) com::registerClass(name, [] { return std::make_shared<VoucherListEntry>(); });
}

}  // namespace host
