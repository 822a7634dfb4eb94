#pragma once
// The items of one general filter and the SQL they make, apart from any
// widget: the dialog only reads and writes them.
//
// An item is of one of four kinds. A text item holds one value and makes
// "col = N'v'"; it may offer choices, and still compares with one value. A
// date item holds a from-to range ("from,to" as its value text, either end
// may be empty) and makes "col >= N'd1' and col <= N'd2'"; a range item is
// the same over texts as typed (codes, line numbers). A value-list item
// holds values picked among those offered ("a,b") and makes "col in ('a','b')".
// A pattern item holds one text, found anywhere in the column: it makes
// "col like N'%v%'", the text's own "%" and "_" standing for any run of
// characters and any one character.
// A caller may also give any item a first and second value (a range) or an
// SQL text, which stands for the item's whole condition.
// Marked and flagged items make no part of the filter's SQL text.

#include "hostapi/filter.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "platform/db/fwd.h"

namespace host::filter {

enum class ItemKind { Text, DateRange, ValueList, TextRange, Pattern };

class Item final : public hostapi::FilterItem {
 public:
  // The key is the column the condition compares, pasted into it as it is:
  // a column name, or a table or alias, ".", and a column name, each of
  // letters, digits and "_" (values::sqlNameProblem). Any other key throws
  // com::Error (5) naming it, so that it never reaches SQL.
  Item(QString key, QString caption, ItemKind kind, QStringList offered = {});

  QString Key() const override { return key_; }
  QString Caption() const override { return caption_; }
  QString ValueText() const override;
  QString SqlCondition() const override;
  void Mark(int value) override { mark_ = value; }
  void SetValue(const QString& text) override;
  void SetValueList(const QString& values) override;
  void SetFirstValue(const QString& text) override;
  void SetSecondValue(const QString& text) override;
  void SetSqlText(const QString& sql) override { sql_ = sql.trimmed(); }
  // A range the caller gave, else a date item's two ends, else the value
  // text and no second value.
  QString FirstValue() const override;
  QString SecondValue() const override;

  ItemKind kind() const { return kind_; }
  // A date or a text range: two ends, either may be empty.
  bool isRange() const { return kind_ == ItemKind::DateRange || kind_ == ItemKind::TextRange; }
  QStringList offered() const { return offered_; }
  int mark() const { return mark_; }
  bool flagged() const { return flagged_; }
  void setFlag(bool flag) { flagged_ = flag; }
  // Whether the item has a row in the filter's dialog (the user's set-up).
  bool shown() const { return shown_; }
  void setShown(bool shown) { shown_ = shown; }
  // The parts of the value by kind.
  QString text() const { return text_; }
  QString from() const { return from_; }
  QString to() const { return to_; }
  QStringList picked() const { return picked_; }

  // A date end as typed, normalised to yyyy-MM-dd; "" for no date.
  static QString normalisedDate(const QString& text);

 private:
  QString key_;
  QString caption_;
  ItemKind kind_;
  QStringList offered_;
  QString text_;
  QString from_;
  QString to_;
  QStringList picked_;
  // Set by the caller: a range of a text or value-list item, and the whole
  // condition.
  QString first_;
  QString second_;
  QString sql_;
  int mark_ = 0;
  bool flagged_ = false;
  bool shown_ = true;
};

// A filter's definition with its items in their order.
class Items {
 public:
  QString id;
  QString name;
  QString subsystem;

  int count() const { return static_cast<int>(items_.size()); }
  // 1-based; throws com::Error (5) outside 1..count().
  Item& at(int index);
  const Item& at(int index) const;
  void append(std::unique_ptr<Item> item) { items_.push_back(std::move(item)); }

  // The conditions of the items with values that are neither marked nor
  // flagged, each as the item makes it, joined with " and "; "" when none.
  QString sqlText() const;
  // Flags the items with this key (any case); unknown keys change nothing.
  void setFlag(const QString& key, bool flag);

  // Reads the filter of id `filterId`, or when that is empty the filter
  // called `name` in `subsystem`, from the account's filter tables. Throws
  // com::Error (32811) when there is none, and (5) naming the filter and the
  // key when an item's key is refused.
  static Items load(const db::Connection& connection, const QString& filterId, const QString& name,
                    const QString& subsystem);

 private:
  std::vector<std::unique_ptr<Item>> items_;
};

}  // namespace host::filter
