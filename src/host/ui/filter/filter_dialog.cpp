/*
 * Shows one form row per visible filter item, checks the date lines on OK and copies the editors
 * back into the items as a separate step. The constructor, accept() and commit() find an item's
 * editors by the same name from nameOf(), and all of them pass over hidden items. accept() only
 * checks and closes, so the items stay unchanged until commit() runs.
 */
#include "host/ui/filter/filter_dialog.h"

#include "host/ui/filter/filter_editors.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "platform/ui/services.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace host::filter {
namespace {

QString nameOf(int index) { return QStringLiteral("item%1").arg(index); }

}  // namespace

// The items are held by reference and must outlive the dialog.
FilterDialog::FilterDialog(Items& items, const QString& caption, QWidget* parent) : QDialog(parent), items_(items) {
  setObjectName(QStringLiteral("FilterDialog"));
  setWindowTitle(shownText(caption));
  auto* form = new QFormLayout;
  for (int i = 1; i <= items_.count(); ++i) {
    const Item& item = items_.at(i);
    if (!item.shown()) continue;
    form->addRow(shownText(item.Caption()), makeItemEditor(this, item, nameOf(i)));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)
      ->setText(hostapi::hostHelper().GetString(QStringLiteral("Wareside.Host.Filter.Ok")));
  buttons->button(QDialogButtonBox::Cancel)
      ->setText(hostapi::hostHelper().GetString(QStringLiteral("Wareside.Host.Filter.Cancel")));
  connect(buttons, &QDialogButtonBox::accepted, this, &FilterDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &FilterDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setMinimumWidth(420);
}

// Reads the widgets themselves, so it has to run while the dialog still exists.
void FilterDialog::commit() {
  // A hidden item has no editor: it keeps the value it started from.
  for (int i = 1; i <= items_.count(); ++i)
    if (items_.at(i).shown()) items_.at(i).SetValue(itemEditorValue(*this, items_.at(i), nameOf(i)));
}

void FilterDialog::accept() {
  for (int i = 1; i <= items_.count(); ++i) {
    if (!items_.at(i).shown()) continue;
    // Stops at the first bad line and keeps the dialog open with the text as typed.
    if (QLineEdit* line = badDateLine(*this, items_.at(i), nameOf(i))) {
      ui::msgBox(QStringLiteral("输入的日期不合法!"), ui::OkOnly + ui::Information, windowTitle());
      line->setFocus();
      return;
    }
  }
  QDialog::accept();
}

}  // namespace host::filter
