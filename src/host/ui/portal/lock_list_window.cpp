/*
 * Shows lock totals above and the journal of the selected total below, both read through one
 * account connection. Showing the window runs refresh, which refills the totals and then the
 * journal; a later change of selection refills the journal alone.
 */
#include "host/ui/portal/lock_list_window.h"

#include "host/services/core/text_service.h"
#include "host/ui/portal/list_view.h"
#include "host/ui/portal/voucher_list.h"

#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace host {

LockList::LockList(db::Connection account, QString languageRegion, QWidget* parent)
    : QWidget(parent), account_(std::move(account)), language_(std::move(languageRegion)) {
  setObjectName(QStringLiteral("LockList"));
  // Closing destroys the window, so a pointer kept to it is dead afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  auto* split = new QSplitter(Qt::Vertical, this);
  totals_ = newListTable(split, QStringLiteral("totals"));
  journal_ = newListTable(split, QStringLiteral("journal"));
  split->addWidget(totals_);
  split->addWidget(journal_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  layout->addWidget(split);
  connect(totals_, &QTableWidget::itemSelectionChanged, this, [this] { showJournal(); });
}

QString LockList::text(const QString& key) const { return textService().GetResString(key, language_); }

void LockList::refresh() {
  // Taken before the fill, which clears the table and its selection.
  const int chosen = currentListRowId(totals_);
  const VoucherListTable data = lockTotals(account_);
  {
    // Filling and selecting would otherwise fire itemSelectionChanged and read the journal for
    // passing states; it is read once below.
    const QSignalBlocker quiet(totals_);
    fillListTable(totals_, data, [this](const QString& key) { return text(key); });
    selectListRow(totals_, chosen);
  }
  showJournal();
}

void LockList::showJournal() {
  // An unknown id reads no rows but still gives the journal's columns.
  fillListTable(journal_, lockJournal(account_, currentListRowId(totals_)),
                [this](const QString& key) { return text(key); });
}

void LockList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
}

}  // namespace host
