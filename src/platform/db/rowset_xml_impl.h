#pragma once
// Private to the list document's writer and reader: column value kinds and the value-text readers both use.

#include "platform/dbcore/types.h"

#include <QDateTime>

#include <optional>
#include <string_view>

namespace db::rowset_xml {

// How a column's values are written and read.
enum class Kind {
  Text,
  Integer,
  Double,
  Single,
  Currency,
  Decimal,
  Boolean,
  DateTime,
  Date,
  Time,
  Guid,
  BinHex,
  Base64
};

Kind kindOf(const ColumnInfo& c);

// Long text (ntext, text, and text columns flagged long).
bool isLongText(const ColumnInfo& c);
// The length in UTF-16 units that a text column's values must keep to: its
// size, which the schema declares (dt:maxLength); 0 for no limit (long text,
// variants, columns of other kinds, no size).
int textLengthLimit(const ColumnInfo& c);

// Value texts as the reader reads them, which the writer also uses for
// values that come to it as text: a Boolean ("true", "1", "-1", "false",
// "0"; nothing for anything else) and a date (*ok false when it is none).
std::optional<bool> parseBoolean(std::string_view text);
QDateTime parseDateTime(std::string_view text, bool* ok);

}  // namespace db::rowset_xml
