/*
 * Lets the clerk set, for each filter item, whether it is shown and which default it starts from,
 * and saves the result. The grid has its headings in row 0 and item n in row n, with the widgets
 * named by the same number. accept() finds them again by those names and works in three passes:
 * check the dates, copy the widgets into the set-up's items, save through the connection. The
 * set-up and the connection are held by reference and must outlive the dialog.
 */
#include "host/ui/filter/filter_setup_dialog.h"

#include "host/ui/filter/filter_editors.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace host::filter {
namespace {

// The two prefixes keep an item's editor and its "shown" box apart, as both are direct children of
// the dialog.
QString editorName(int index) { return QStringLiteral("item%1").arg(index); }
QString shownName(int index) { return QStringLiteral("shown%1").arg(index); }

}  // namespace

FilterSetupDialog::FilterSetupDialog(FilterSetup& setup, db::Connection& connection, QWidget* parent)
    : QDialog(parent), setup_(setup), connection_(connection) {
  setObjectName(QStringLiteral("FilterSetupDialog"));
  const hostapi::HostHelper& helper = hostapi::hostHelper();
  setWindowTitle(
      helper.GetString(QStringLiteral("Wareside.Host.Filter.SetupTitle")).arg(shownText(setup_.items().name)));
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(helper.GetString(QStringLiteral("Wareside.Host.Filter.SetupItem")), this), 0, 0);
  grid->addWidget(new QLabel(helper.GetString(QStringLiteral("Wareside.Host.Filter.SetupShown")), this), 0, 1);
  grid->addWidget(new QLabel(helper.GetString(QStringLiteral("Wareside.Host.Filter.SetupDefault")), this), 0, 2);
  Items& items = setup_.items();
  for (int i = 1; i <= items.count(); ++i) {
    const Item& item = items.at(i);
    // Hidden items get a row too, since this is where they can be shown again.
    grid->addWidget(new QLabel(shownText(item.Caption()), this), i, 0);
    auto* shown = new QCheckBox(this);
    shown->setObjectName(shownName(i));
    shown->setChecked(item.shown());
    grid->addWidget(shown, i, 1, Qt::AlignCenter);
    grid->addLayout(makeItemEditor(this, item, editorName(i)), i, 2);
  }
  grid->setColumnStretch(2, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)
      ->setText(hostapi::hostHelper().GetString(QStringLiteral("Wareside.Host.Filter.Ok")));
  buttons->button(QDialogButtonBox::Cancel)
      ->setText(hostapi::hostHelper().GetString(QStringLiteral("Wareside.Host.Filter.Cancel")));
  connect(buttons, &QDialogButtonBox::accepted, this, &FilterSetupDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &FilterSetupDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  setMinimumWidth(480);
}

void FilterSetupDialog::accept() {
  Items& items = setup_.items();
  // Checks every item, hidden ones included, before the next loop writes anything. A bad date in
  // the last row thus leaves the earlier items as they were.
  for (int i = 1; i <= items.count(); ++i) {
    if (QLineEdit* line = badDateLine(*this, items.at(i), editorName(i))) {
      ui::msgBox(QStringLiteral("输入的日期不合法!"), ui::OkOnly + ui::Information, windowTitle());
      line->setFocus();
      return;
    }
  }
  for (int i = 1; i <= items.count(); ++i) {
    Item& item = items.at(i);
    item.SetValue(itemEditorValue(*this, item, editorName(i)));
    if (auto* shown = findChild<QCheckBox*>(shownName(i), Qt::FindDirectChildrenOnly))
      item.setShown(shown->isChecked());
  }
  // The items already hold the new values here. If the save throws, the dialog stays open with
  // saved_ still false, and another OK reads the widgets again and retries.
  try {
    setup_.save(connection_);
  } catch (const com::Error& e) {
    ui::msgBox(e.message(), ui::OkOnly + ui::Critical, windowTitle());
    return;
  }
  // Set only after save() has returned, so it tells a completed save from a mere closing of the
  // dialog.
  saved_ = true;
  QDialog::accept();
}

}  // namespace host::filter
