#include "platform/db/text_command.h"

#include "platform/db/command.h"
#include "platform/db/recordset.h"

namespace db {

DataType boundType(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool: return DataType::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort: return DataType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return DataType::BigInt;
    case QMetaType::Double: return DataType::Double;
    case QMetaType::QDateTime:
    case QMetaType::QDate: return DataType::DBTimeStamp;
    default: return DataType::VarWChar;
  }
}

BoundValues positional(const QVariantList& values, DataType type, int size) {
  BoundValues bound;
  bound.reserve(static_cast<std::size_t>(values.size()));
  for (const QVariant& value : values) bound.push_back({QString(), value, type, size});
  return bound;
}

BoundValues positional(const QVariantList& values, DataType (*typeOf)(const QVariant&)) {
  BoundValues bound;
  bound.reserve(static_cast<std::size_t>(values.size()));
  for (const QVariant& value : values) bound.push_back({QString(), value, typeOf(value), 0});
  return bound;
}

Command textCommand(const Connection& connection, const QString& text, const BoundValues& values) {
  Command command;
  command.setActiveConnection(connection);
  command.setCommandType(adCmdText);
  command.setCommandText(text);
  for (const BoundValue& v : values)
    command.Parameters().Append(
        command.CreateParameter(v.name, v.type.value_or(boundType(v.value)), ParameterDirection::Input, v.size, v.value));
  return command;
}

long long executeText(const Connection& connection, const QString& text, const BoundValues& values) {
  Command command = textCommand(connection, text, values);
  long long affected = -1;
  command.Execute(&affected);
  return affected;
}

Recordset openText(const Connection& connection, const QString& text, const BoundValues& values) {
  return textCommand(connection, text, values).Execute();
}

}  // namespace db
