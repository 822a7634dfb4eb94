#pragma once
// The rows of a query as text, one line a row, its cells joined by '|', as
// the tests compare them. How a cell reads (nulls, numbers) is the caller's
// choice: engines hand back one column as different types (a decimal as a
// double on one, as text on another), and each test folder reads them the
// way its expected texts were written.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace testsupport {

struct RowText {
  // A null cell reads as this text; unset, as the value's own text.
  std::optional<QString> null;

  // Which cells read as numbers, written with QString::number(n, 'g', digits).
  enum class Numbers {
    AsText,         // none: every cell as its text
    OfNumberType,   // cells of a number type (values::isNumberType)
    NotText,        // cells held other than as text that convert to a number (Booleans too)
    NumericText,    // cells values::isNumeric takes, numbers and numeric texts, read by values::readNumber
    ReadsAsNumber,  // cells whose text QString::toDouble reads, a code "01" as 1
  };
  Numbers numbers = Numbers::AsText;
  int digits = 6;

  QChar separator = QLatin1Char('|');
  // A statement that returns no rows (an update, say) gives none instead of
  // failing as reading a closed recordset does.
  bool closedAsEmpty = false;
};

// One cell as `how` reads it.
QString cellText(const QVariant& value, const RowText& how = {});

// The rows of `rs` from where it stands to its end.
QStringList recordsetRows(db::Recordset& rs, const RowText& how = {});
QStringList recordsetRows(db::Recordset&& rs, const RowText& how = {});

// The rows of `sql` run on `c`.
QStringList queryRows(db::Connection& c, const QString& sql, const RowText& how = {});

}  // namespace testsupport
