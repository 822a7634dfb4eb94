/*
 * Turns a filter item into widgets and the widgets back into the text of its value.
 * makeItemEditor() gives each widget a name built from the caller's, and itemEditorValue() and
 * badDateLine() look it up again among the owner's direct children, so no pointers have to be
 * kept. The name, the owner and the item's offered values must therefore be the same in all three
 * calls.
 */
#include "host/ui/filter/filter_editors.h"

#include "hostapi/host_helper.h"
#include "hostapi/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace host::filter {

QString shownText(const QString& stored) {
  // Blank text has nothing to look up and comes back untouched.
  if (stored.trimmed().isEmpty()) return stored;
  // A component's filter may store its captions and choices as its own
  // message keys: they show in the clerk's language.
  if (stored.startsWith(QStringLiteral("Wareside.")) || stored.startsWith(QStringLiteral("Vela.")))
    return hostapi::hostHelper().GetString(stored);
  const QString key = QStringLiteral("Wareside.Host.Filter.Stored.") + stored;
  const QString shown = hostapi::hostHelper().GetString(key);
  // A result equal to the key counts as no text found, so the stored text is shown instead.
  return shown == key ? stored : shown;
}

// The widgets get `owner` as parent at once, which the later lookups rely on; the returned layout
// has no parent until the caller adds it to one.
QLayout* makeItemEditor(QWidget* owner, const Item& item, const QString& name) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  switch (item.kind()) {
    case ItemKind::Text:
    case ItemKind::Pattern: {
      if (item.offered().isEmpty()) {
        auto* line = new QLineEdit(item.text(), owner);
        line->setObjectName(name);
        row->addWidget(line);
      } else {
        auto* choice = new QComboBox(owner);
        choice->setObjectName(name);
        // The blank entry lets the clerk choose no value.
        choice->addItem(QString(), QString());
        for (const QString& value : item.offered()) choice->addItem(shownText(value), value);
        // Looks for the stored value, not the shown text. A current value that is no longer
        // offered is added as an entry of its own, so that confirming without a change keeps it.
        const int at = choice->findData(item.text());
        if (at >= 0) {
          choice->setCurrentIndex(at);
        } else {
          choice->addItem(item.text(), item.text());
          choice->setCurrentIndex(choice->count() - 1);
        }
        row->addWidget(choice);
      }
      break;
    }
    case ItemKind::DateRange:
    case ItemKind::TextRange: {
      auto* from = new QLineEdit(item.from(), owner);
      from->setObjectName(name + QStringLiteral("from"));
      auto* to = new QLineEdit(item.to(), owner);
      to->setObjectName(name + QStringLiteral("to"));
      // Both kinds of range share the pair of lines; only dates get the format hint.
      if (item.kind() == ItemKind::DateRange) {
        from->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
        to->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
      }
      row->addWidget(from);
      row->addWidget(new QLabel(hostapi::hostHelper().GetString(QStringLiteral("Wareside.Host.Filter.To")), owner));
      row->addWidget(to);
      break;
    }
    case ItemKind::ValueList: {
      for (const QString& value : item.offered()) {
        auto* box = new QCheckBox(shownText(value), owner);
        // The name ends in the stored value, not the translated text: "item2:A" for value A of
        // item 2.
        box->setObjectName(name + QLatin1Char(':') + value);
        box->setChecked(item.picked().contains(value));
        row->addWidget(box);
      }
      row->addStretch();
      break;
    }
  }
  return row;
}

QString itemEditorValue(const QWidget& owner, const Item& item, const QString& name) {
  switch (item.kind()) {
    case ItemKind::Text:
    case ItemKind::Pattern:
      if (auto* line = owner.findChild<QLineEdit*>(name, Qt::FindDirectChildrenOnly)) return line->text();
      // A choice holds the stored value behind the text it shows; a text
      // typed into it is taken as typed.
      if (auto* choice = owner.findChild<QComboBox*>(name, Qt::FindDirectChildrenOnly)) {
        const int at = choice->currentIndex();
        return at >= 0 && choice->itemText(at) == choice->currentText() ? choice->itemData(at).toString()
                                                                        : choice->currentText();
      }
      return QString();
    case ItemKind::DateRange:
    case ItemKind::TextRange: {
      auto* from = owner.findChild<QLineEdit*>(name + QStringLiteral("from"), Qt::FindDirectChildrenOnly);
      auto* to = owner.findChild<QLineEdit*>(name + QStringLiteral("to"), Qt::FindDirectChildrenOnly);
      // The ends are joined by a comma even when one is blank: a start of 2024-01-01 with no end
      // gives "2024-01-01,".
      return (from ? from->text() : QString()) + QLatin1Char(',') + (to ? to->text() : QString());
    }
    case ItemKind::ValueList: {
      QStringList picked;
      // The result follows the offered order, not the order of ticking: of A, B, C with C ticked
      // before A it is "A,C".
      for (const QString& value : item.offered()) {
        auto* box = owner.findChild<QCheckBox*>(name + QLatin1Char(':') + value, Qt::FindDirectChildrenOnly);
        if (box && box->isChecked()) picked << value;
      }
      return picked.join(QLatin1Char(','));
    }
  }
  return QString();
}

QLineEdit* badDateLine(const QWidget& owner, const Item& item, const QString& name) {
  if (item.kind() != ItemKind::DateRange) return nullptr;
  for (const char* end : {"from", "to"}) {
    auto* line = owner.findChild<QLineEdit*>(name + QLatin1String(end), Qt::FindDirectChildrenOnly);
    // A blank line is an open end and passes. An empty result from normalisedDate() marks text
    // that is no date.
    if (line && !line->text().trimmed().isEmpty() && Item::normalisedDate(line->text()).isEmpty()) return line;
  }
  return nullptr;
}

}  // namespace host::filter
