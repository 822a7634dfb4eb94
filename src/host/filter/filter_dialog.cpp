/*
 * Turns a list of filter items into a form with one row per item and writes the clerk's entries
 * back on request. The constructor builds editors by item kind and gives each an object name made
 * from the item's index; editorValue later finds them again by that name. Accepting the dialog
 * only checks the dates and closes it. The items change when commit is called, so cancelling
 * without a commit leaves them as they were.
 */
#include "host/filter/filter_dialog.h"

#include "platform/ui/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace host::filter {
namespace {

// Indexes start at 1, as in Items, so the first editor is "item1". A date range adds "from" or
// "to", and a value list adds a colon and the value. The constructor, editorValue and accept must
// all build names the same way.
QString nameOf(int index) { return QStringLiteral("item%1").arg(index); }

}  // namespace

// The items are held by reference and not copied, so they have to outlive the dialog.
FilterDialog::FilterDialog(Items& items, const QString& caption, QWidget* parent) : QDialog(parent), items_(items) {
  setObjectName(QStringLiteral("FilterDialog"));
  setWindowTitle(caption);
  auto* form = new QFormLayout;
  for (int i = 1; i <= items_.count(); ++i) {
    const Item& item = items_.at(i);
    const QString name = nameOf(i);
    switch (item.kind()) {
      case ItemKind::Text: {
        if (item.offered().isEmpty()) {
          auto* line = new QLineEdit(item.text(), this);
          line->setObjectName(name);
          form->addRow(item.Caption(), line);
        } else {
          auto* choice = new QComboBox(this);
          choice->setObjectName(name);
          // The blank first entry lets the clerk clear the condition; an item without text also
          // finds it below and starts there.
          choice->addItem(QString());
          choice->addItems(item.offered());
          const int at = choice->findText(item.text());
          if (at >= 0) {
            choice->setCurrentIndex(at);
          } else {
            // A current text that is not among the offered values is added at the end and
            // selected, so that confirming the dialog unchanged does not lose it.
            choice->addItem(item.text());
            choice->setCurrentIndex(choice->count() - 1);
          }
          form->addRow(item.Caption(), choice);
        }
        break;
      }
      case ItemKind::DateRange: {
        auto* row = new QHBoxLayout;
        auto* from = new QLineEdit(item.from(), this);
        from->setObjectName(name + QStringLiteral("from"));
        from->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
        auto* to = new QLineEdit(item.to(), this);
        to->setObjectName(name + QStringLiteral("to"));
        to->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
        row->addWidget(from);
        row->addWidget(new QLabel(QStringLiteral("至"), this));
        row->addWidget(to);
        form->addRow(item.Caption(), row);
        break;
      }
      case ItemKind::ValueList: {
        auto* row = new QHBoxLayout;
        for (const QString& value : item.offered()) {
          auto* box = new QCheckBox(value, this);
          box->setObjectName(name + QLatin1Char(':') + value);
          box->setChecked(item.picked().contains(value));
          row->addWidget(box);
        }
        row->addStretch();
        form->addRow(item.Caption(), row);
        break;
      }
    }
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  // Connected to the override, so OK passes the date check before the dialog can close.
  connect(buttons, &QDialogButtonBox::accepted, this, &FilterDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &FilterDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setMinimumWidth(420);
}

// Gives the entry as the single text that SetValue takes. A date range is always two parts around
// a comma, so a start of 2024-01-01 with no end gives "2024-01-01,". Ticked values are joined by
// commas in the order offered, not the order ticked.
QString FilterDialog::editorValue(int index) const {
  const Item& item = items_.at(index);
  const QString name = nameOf(index);
  switch (item.kind()) {
    case ItemKind::Text:
      // A text item has either a line edit or a combo box under the same name, so the type decides
      // which is found. The direct-children search works because every editor has the dialog
      // itself as parent.
      if (auto* line = findChild<QLineEdit*>(name, Qt::FindDirectChildrenOnly)) return line->text();
      if (auto* choice = findChild<QComboBox*>(name, Qt::FindDirectChildrenOnly)) return choice->currentText();
      return QString();
    case ItemKind::DateRange: {
      auto* from = findChild<QLineEdit*>(name + QStringLiteral("from"), Qt::FindDirectChildrenOnly);
      auto* to = findChild<QLineEdit*>(name + QStringLiteral("to"), Qt::FindDirectChildrenOnly);
      return (from ? from->text() : QString()) + QLatin1Char(',') + (to ? to->text() : QString());
    }
    case ItemKind::ValueList: {
      QStringList picked;
      for (const QString& value : item.offered()) {
        auto* box = findChild<QCheckBox*>(name + QLatin1Char(':') + value, Qt::FindDirectChildrenOnly);
        if (box && box->isChecked()) picked << value;
      }
      return picked.join(QLatin1Char(','));
    }
  }
  return QString();
}

// Writes every item, including those left unchanged, and does no checking itself; dates are
// checked in accept.
void FilterDialog::commit() {
  for (int i = 1; i <= items_.count(); ++i) items_.at(i).SetValue(editorValue(i));
}

// Stops at the first bad date, going through the items in order and each range from start to end,
// so the clerk corrects one field at a time.
void FilterDialog::accept() {
  for (int i = 1; i <= items_.count(); ++i) {
    if (items_.at(i).kind() != ItemKind::DateRange) continue;
    for (const char* end : {"from", "to"}) {
      auto* line = findChild<QLineEdit*>(nameOf(i) + QLatin1String(end), Qt::FindDirectChildrenOnly);
      // A blank end is allowed and leaves the range open on that side; other text passes if
      // normalisedDate can make a date of it.
      if (!line || line->text().trimmed().isEmpty() || !Item::normalisedDate(line->text()).isEmpty()) continue;
      ui::msgBox(QStringLiteral("输入的日期不合法!"), ui::OkOnly + ui::Information, windowTitle());
      line->setFocus();
      // Returning before QDialog::accept keeps the dialog open with the entries intact.
      return;
    }
  }
  QDialog::accept();
}

}  // namespace host::filter
