#pragma once
// What a command hands to an engine and gets back, whichever engine runs it:
// parameters with their directions, result sets with their column
// descriptions, and the outcome of one text (a statement or a batch).

#include "platform/dbcore/rows.h"
#include "platform/dbcore/types.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace db {

enum class ParameterDirection : int { Input = 1, Output = 2, InputOutput = 3, ReturnValue = 4 };

// A command parameter as a runner or a procedure sees it. Output and
// input-output values are written back into `value`.
struct ParamValue {
  QString name;  // "@qty"; empty for a positional "?" marker
  DataType type = DataType::Variant;
  ParameterDirection direction = ParameterDirection::Input;
  int size = 0;
  QVariant value;
};

struct ResultSet {
  std::vector<ColumnInfo> columns;
  Rows rows;  // a value per column in each row
};

struct BatchResult {
  std::vector<ResultSet> resultSets;  // row-returning statements, in the order they ran
  long long recordsAffected = -1;     // rows changed by the data-changing statements, -1 when none ran
  QVariant returnValue;               // a procedure's return value, when one was called
};

}  // namespace db
