#pragma once
// An ADO-shaped command: a text or a stored procedure with parameters, run on
// a connection.

#include "platform/db/connection.h"
#include "platform/dbcore/batch.h"

#include <deque>

namespace db {

class Recordset;

enum CommandTypeEnum : int { adCmdText = 1, adCmdStoredProc = 4, adCmdUnknown = 8 };

class Parameter {
 public:
  Parameter() = default;
  Parameter(const QString& name, DataType type, ParameterDirection direction, int size, const QVariant& value)
      : name_(name), type_(type), direction_(direction), size_(size), value_(value) {}

  QString Name() const { return name_; }
  void setName(const QString& name) { name_ = name; }
  DataType Type() const { return type_; }
  void setType(DataType type) { type_ = type; }
  ParameterDirection Direction() const { return direction_; }
  void setDirection(ParameterDirection direction) { direction_ = direction; }
  int Size() const { return size_; }
  void setSize(int size) { size_ = size; }
  int Precision() const { return precision_; }
  void setPrecision(int precision) { precision_ = precision; }
  int NumericScale() const { return scale_; }
  void setNumericScale(int scale) { scale_ = scale; }
  // After Execute, output and input-output parameters and the return value
  // hold what the command gave back.
  QVariant Value() const { return value_; }
  void setValue(const QVariant& value) { value_ = value; }

 private:
  QString name_;
  DataType type_ = DataType::Variant;
  ParameterDirection direction_ = ParameterDirection::Input;
  int size_ = 0;
  int precision_ = 0;
  int scale_ = 0;
  QVariant value_;
};

// The command's parameters in the order they were appended. References
// returned by Item stay valid while the command lives.
class ParameterCollection {
 public:
  void Append(const Parameter& parameter) { items_.push_back(parameter); }
  int Count() const { return static_cast<int>(items_.size()); }
  // By index (0-based) or by name (case-insensitive); a missing one throws
  // the item-not-found error.
  Parameter& Item(int index);
  Parameter& Item(const QString& name);
  const Parameter& Item(int index) const;
  const Parameter& Item(const QString& name) const;
  Parameter& operator[](int index) { return Item(index); }
  Parameter& operator[](const QString& name) { return Item(name); }

 private:
  std::deque<Parameter> items_;
};

class Command {
 public:
  QString CommandText() const { return text_; }
  void setCommandText(const QString& text) { text_ = text; }
  int CommandType() const { return type_; }
  void setCommandType(int type) { type_ = type; }
  int CommandTimeout() const { return timeout_; }
  void setCommandTimeout(int seconds) { timeout_ = seconds; }
  // The connection the command runs on; nullptr before one is given.
  const Connection* ActiveConnection() const { return hasConnection_ ? &connection_ : nullptr; }
  void setActiveConnection(const Connection& connection);

  ParameterCollection& Parameters() { return parameters_; }
  const ParameterCollection& Parameters() const { return parameters_; }
  Parameter CreateParameter(const QString& name = QString(), DataType type = DataType::Empty,
                            ParameterDirection direction = ParameterDirection::Input, int size = 0,
                            const QVariant& value = QVariant()) const {
    return Parameter(name, type, direction, size, value);
  }

  // Runs the command. A stored procedure receives the parameters in their
  // order (the return-value parameter, wherever it stands, receives the
  // procedure's return value); a text binds named markers by name and "?"
  // markers by position. Returns the first result set as an open recordset
  // (closed when there was none).
  Recordset Execute(long long* recordsAffected = nullptr);

 private:
  QString text_;
  int type_ = adCmdUnknown;
  int timeout_ = 30;
  Connection connection_;
  bool hasConnection_ = false;
  ParameterCollection parameters_;
};

}  // namespace db
