#pragma once
// The pickers' own texts, by their names below "Wareside.Host.Refer.", in the
// logged-in clerk's language.

#include <QString>
#include <QStringList>

namespace host::referclient {

// The text named `name` ("Picker.Ok", "Column.WarehouseCode" ...).
QString referText(const char* name);

// A column caption the host keeps: its name below "Column." and, for the
// numbered columns (free items, batch properties), the number that fills
// its %1; 0 for the others.
struct CaptionKey {
  const char* name = nullptr;
  int number = 0;
};
QString captionText(const CaptionKey& caption);
// The caption of the text `key` (the host's or a component's), its %1
// filled with `number` when that is above 0.
QString captionText(const QString& key, int number);

}  // namespace host::referclient
