#pragma once
// What the saves of material-out and transfer vouchers share: reading a
// voucher document's rows, the items and component lines they name, and
// writing document values into the voucher tables' rows.

#include "host/account/voucher_stock_check.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/xml/dom.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

namespace host::vouchersave::rows {

// A refusal: the save stops with this text and writes nothing.
struct Refusal {
  QString text;
};

// A document row's value of `column`; "" when the row lacks it.
QString text(const xml::Node& row, const char* column);

// The voucher's head row and its date in `column`; refuses a voucher
// without either, or whose date is no date.
xml::Node headRow(const xml::DomDocument& head);
QDateTime voucherDate(const xml::Node& head, const char* column);

// The value of an option of the account (cValue, else cDefault), false when
// it is missing or no Boolean.
bool option(db::Connection& c, const QString& system, const QString& name);

struct Item {
  QString name;
  bool heldPerDemand = false;  // reservation policy LP with special order
  double top = 0;
  double low = 0;
};

// The item of `code`, read once per save into `items`; throws an empty
// Refusal when the account does not hold it.
Item readItem(db::Connection& c, QHash<QString, std::optional<Item>>& items, const QString& code);

// A row version as the list documents carry it: bytes as hex digits.
QString rowVersionText(const QVariant& v);

std::optional<qlonglong> wholeNumber(const QString& value);

enum class Component { None, Production, Outsourcing };

struct Line {
  int number = 0;  // 1-based
  xml::Node row;
  StockKey key;
  QString quantityText;
  double quantity = 0;
  double pieces = 0;
  Component component = Component::None;
  qlonglong componentId = 0;
};

// Refuses a line whose component line is gone or, when the line carries the
// row version the list read (corkots), was changed since.
void checkComponent(db::Connection& c, const Line& line);

// Writes a document value into the current record's column; an empty text
// in a column that holds no text is null. A value the column cannot hold is
// a refusal naming it.
void setColumn(db::Recordset& rs, const QString& column, const QString& value, const QString& where);

// Writes every document column of `row` that `map` names into the current
// record, except the columns in `own`; `negate` holds the signed line
// columns negative (a red voucher).
void fillRow(db::Recordset& rs, const xml::Node& row, const QHash<QString, QString>& map, const QSet<QString>& own,
             const QString& where, bool negate);

// The document (view) columns that are also columns of the table, by
// lower-case name, to the table's spelling.
QHash<QString, QString> mapColumns(db::Connection& c, const QString& view, const QString& table);

}  // namespace host::vouchersave::rows
