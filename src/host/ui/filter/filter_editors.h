#pragma once
// The editors of a filter item by kind, shared by the filter's dialog and its
// set-up dialog: a line, a choice of the offered values, a from-to pair of
// date lines, or check boxes of the offered values. The editors are direct
// children of `owner`, named from `name`: "<name>" (a line or a choice),
// "<name>from" and "<name>to" (dates), "<name>:<value>" (a check box).

#include "host/services/filter/filter_items.h"

#include <QString>

class QLayout;
class QLineEdit;
class QWidget;

namespace host::filter {

// A filter's name, an item's caption or an offered value as the account
// stores it, shown in the clerk's language: the program's text of
// "Wareside.Host.Filter.Stored.<stored>" when it has one, else as stored; a
// stored text that is itself a message key ("Wareside...." or "Vela....")
// shows as that key's text. Only what is shown changes: the values an item takes stay as stored.
QString shownText(const QString& stored);

// The editors of `item`, starting from its value, laid out in one row.
QLayout* makeItemEditor(QWidget* owner, const Item& item, const QString& name);

// The value the editors hold, as the item's SetValue() takes it.
QString itemEditorValue(const QWidget& owner, const Item& item, const QString& name);

// The first date line of the item's editors holding something that is no
// date; null when there is none (or the item takes no dates).
QLineEdit* badDateLine(const QWidget& owner, const Item& item, const QString& name);

}  // namespace host::filter
