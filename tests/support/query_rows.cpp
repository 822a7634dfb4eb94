/*
 * Turns recordset rows into lines of text. A query opens a local recordset and walks it to its
 * end; each field goes through cellText, which tries the null text, then the chosen number
 * reading, then the value's own text. The walk moves the caller's recordset, so a second call
 * without repositioning finds no rows.
 */
#include "query_rows.h"

#include "platform/values/values.h"

namespace testsupport {

namespace {

// No result means that the cell is not a number in this mode and keeps its text.
std::optional<double> numberOf(const QVariant& v, RowText::Numbers numbers) {
  bool ok = false;
  switch (numbers) {
    case RowText::Numbers::AsText:
      return std::nullopt;
    case RowText::Numbers::OfNumberType:
      if (values::isNumberType(v.typeId())) return v.toDouble();
      return std::nullopt;
    case RowText::Numbers::NotText: {
      const double d = v.toDouble(&ok);
      if (ok && v.typeId() != QMetaType::QString) return d;
      return std::nullopt;
    }
    case RowText::Numbers::NumericText:
      if (values::isNumeric(v)) return values::readNumber(v.toString());
      return std::nullopt;
    case RowText::Numbers::ReadsAsNumber: {
      const double d = v.toString().toDouble(&ok);
      if (ok) return d;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

QString cellText(const QVariant& value, const RowText& how) {
  // Comes before the numbers because a null double converts to 0.
  if (value.isNull() && how.null) return *how.null;
  if (const std::optional<double> n = numberOf(value, how.numbers)) return QString::number(*n, 'g', how.digits);
  return value.toString();
}

QStringList recordsetRows(db::Recordset& rs, const RowText& how) {
  QStringList out;
  if (how.closedAsEmpty && rs.State() != db::adStateOpen) return out;
  for (; !rs.Eof(); rs.MoveNext()) {
    QStringList cells;
    for (int i = 0; i < rs.Fields().Count(); ++i) cells << cellText(rs.Fields(i).Value(), how);
    out << cells.join(how.separator);
  }
  return out;
}

// Inside, `rs` has a name and is an lvalue, so this calls the overload above and does not recurse.
QStringList recordsetRows(db::Recordset&& rs, const RowText& how) { return recordsetRows(rs, how); }

QStringList queryRows(db::Connection& c, const QString& sql, const RowText& how) {
  db::Recordset rs;
  rs.Open(sql, c);
  return recordsetRows(rs, how);
}

}  // namespace testsupport
