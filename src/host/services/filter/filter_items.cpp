/*
 * Turns a filter's stored items and the values given to them into one SQL condition text.
 * Items::load reads the definition and builds an Item per row, whose constructor refuses a key
 * that is no column name, because the key is later pasted into SQL unquoted. The setters bring
 * values into the form of the item's kind, and SqlCondition reads them back, quoting each through
 * values::sqlLiteral. Within an item a caller's SQL text wins over a first and second value, which
 * win over the value held by kind.
 */
#include "host/services/filter/filter_items.h"

#include "platform/com/object.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/dates.h"
#include "platform/values/quoting.h"
#include "platform/values/text.h"

#include <QDate>

namespace host::filter {
namespace {

// Trims the parts, drops empty ones and keeps the first of equal ones in their order: " a,b,,a"
// gives a and b. The comparison is case-sensitive, so "A" and "a" both stay.
QStringList splitValues(const QString& text) {
  QStringList out;
  for (const QString& part : text.split(QLatin1Char(','))) {
    const QString value = part.trimmed();
    if (!value.isEmpty() && !out.contains(value)) out << value;
  }
  return out;
}

// An in-list member: the one SQL literal without its N prefix, so that the
// list reads ('a','b') as the callers of the filter expect it.
QString listMember(const QString& value) { return values::sqlLiteral(value).mid(1); }

// A kind that is unknown or empty falls back to a text item, so such a row still loads.
ItemKind kindOf(const QString& text) {
  const QString kind = text.trimmed().toLower();
  if (kind == QLatin1String("date")) return ItemKind::DateRange;
  if (kind == QLatin1String("list")) return ItemKind::ValueList;
  if (kind == QLatin1String("range")) return ItemKind::TextRange;
  if (kind == QLatin1String("pattern")) return ItemKind::Pattern;
  return ItemKind::Text;
}

QString textOf(const db::Recordset& rs, const char* field) {
  return rs.Fields(QString::fromLatin1(field)).Value().toString();
}

// Why `part` of `key`, starting at `offset`, cannot stand in SQL as a name;
// "" when it can.
QString keyPartProblem(const QString& key, qsizetype offset, qsizetype length) {
  const QString part = key.mid(offset, length);
  switch (values::sqlNameProblem(part)) {
    case values::SqlNameProblem::None:
      return QString();
    case values::SqlNameProblem::TooLong:
      return QStringLiteral("\"%1\" is longer than %2 characters").arg(part).arg(values::kMaxSqlNameLength);
    case values::SqlNameProblem::Reserved:
      return QStringLiteral("\"%1\" is an SQL keyword").arg(part);
    case values::SqlNameProblem::NotAName: {
      if (part.isEmpty()) return QStringLiteral("a name is missing before or after a \".\"");
      // The first character out of place, by its code: it may be one that
      // does not show.
      qsizetype at = 0;
      // The scan stops at the last character at the latest, so the index stays inside the part. In
      // the key "t.a-b" the second part starts at offset 2 and the scan stops at 1, which is
      // reported as position 4 of the whole key.
      if (values::isSqlNameStart(part.front())) {
        at = 1;
        while (at + 1 < part.size() && values::isSqlNamePart(part[at])) ++at;
      }
      return QStringLiteral(
                 "%1 at position %2 cannot stand in a name, which holds letters, digits and \"_\" "
                 "and does not start with a digit")
          .arg(values::characterCode(key, offset + at))
          .arg(offset + at + 1);
    }
  }
  return QString();
}

// The key goes into the item's condition as the column it compares, so it
// must be one: a column name, or a table or alias, ".", and a column name,
// each held to the rule for names pasted into SQL.
void checkKey(const QString& key) {
  QString problem;
  const qsizetype dot = key.indexOf(QLatin1Char('.'));
  if (key.isEmpty()) {
    problem = QStringLiteral("it is empty");
  } else if (dot >= 0 && key.indexOf(QLatin1Char('.'), dot + 1) >= 0) {
    // One dot separates a table or alias from the column, so "a.b.c" is refused before its parts
    // are looked at.
    problem = QStringLiteral("it has more than one \".\"");
  } else if (dot < 0) {
    problem = keyPartProblem(key, 0, key.size());
  } else {
    problem = keyPartProblem(key, 0, dot);
    // The second part is checked only when the first passed, so the message names the leftmost
    // problem.
    if (problem.isEmpty()) problem = keyPartProblem(key, dot + 1, key.size() - dot - 1);
  }
  if (!problem.isEmpty())
    throw com::Error(QStringLiteral("The filter item key \"%1\" is not a column name: %2.").arg(key, problem), 5);
}

}  // namespace

Item::Item(QString key, QString caption, ItemKind kind, QStringList offered)
    : key_(std::move(key)), caption_(std::move(caption)), kind_(kind), offered_(std::move(offered)) {
  // The check reads the member, since the parameter has been moved from. When it throws, no Item
  // comes into being.
  checkKey(key_);
}

// Any time of day in the text is dropped, and a time without a date gives "". So does a day the
// calendar does not have, because an invalid QDate prints as empty text.
QString Item::normalisedDate(const QString& text) {
  const auto parsed = values::parseDateText(text);
  if (!parsed || !parsed->hasDate) return QString();
  return QDate(parsed->year, parsed->month, parsed->day).toString(QStringLiteral("yyyy-MM-dd"));
}

QString Item::ValueText() const {
  switch (kind_) {
    case ItemKind::Text:
    case ItemKind::Pattern:
      return text_;
    case ItemKind::DateRange:
    case ItemKind::TextRange:
      // The comma stays when one end is missing, so ",b" still says that b is the upper end when
      // SetValue reads it back. Only a range without both ends gives "".
      return from_.isEmpty() && to_.isEmpty() ? QString() : from_ + QLatin1Char(',') + to_;
    case ItemKind::ValueList:
      return picked_.join(QLatin1Char(','));
  }
  return QString();
}

QString Item::SqlCondition() const {
  // The parentheses keep a caller's "x = 1 or y = 2" together when sqlText joins it to other
  // conditions with "and", which binds tighter than "or".
  if (!sql_.isEmpty()) return QLatin1Char('(') + sql_ + QLatin1Char(')');
  // Range items never use this pair, as their setters write the two ends instead. For the others,
  // 10 and 20 give ">= N'10' and <= N'20'", 10 alone or twice gives "= N'10'", and 20 as second
  // value alone gives only the upper bound.
  if (!isRange() && (!first_.isEmpty() || !second_.isEmpty())) {
    if (second_.isEmpty() || first_ == second_) return key_ + QStringLiteral(" = ") + values::sqlLiteral(first_);
    QStringList parts;
    if (!first_.isEmpty()) parts << key_ + QStringLiteral(" >= ") + values::sqlLiteral(first_);
    parts << key_ + QStringLiteral(" <= ") + values::sqlLiteral(second_);
    return parts.join(QStringLiteral(" and "));
  }
  switch (kind_) {
    case ItemKind::Text:
      return text_.isEmpty() ? QString() : key_ + QStringLiteral(" = ") + values::sqlLiteral(text_);
    case ItemKind::Pattern:
      return text_.isEmpty()
                 ? QString()
                 : key_ + QStringLiteral(" like ") + values::sqlLiteral(QLatin1Char('%') + text_ + QLatin1Char('%'));
    case ItemKind::DateRange:
    case ItemKind::TextRange: {
      // Each end adds its own bound, so a missing end leaves that side open. With both missing the
      // join gives "", and sqlText passes over the item.
      QStringList parts;
      if (!from_.isEmpty()) parts << key_ + QStringLiteral(" >= ") + values::sqlLiteral(from_);
      if (!to_.isEmpty()) parts << key_ + QStringLiteral(" <= ") + values::sqlLiteral(to_);
      return parts.join(QStringLiteral(" and "));
    }
    case ItemKind::ValueList: {
      // Without this return an item with nothing picked would make "in ()", which is not valid
      // SQL.
      if (picked_.isEmpty()) return QString();
      QStringList members;
      for (const QString& value : picked_) members << listMember(value);
      return key_ + QStringLiteral(" in (") + members.join(QLatin1Char(',')) + QLatin1Char(')');
    }
  }
  return QString();
}

QString Item::FirstValue() const {
  // The pair counts as one: when just the second value was given, the first is reported as "" and
  // the value held by kind stays out of it.
  if (!first_.isEmpty() || !second_.isEmpty()) return first_;
  return isRange() ? from_ : ValueText();
}

QString Item::SecondValue() const {
  if (!first_.isEmpty() || !second_.isEmpty()) return second_;
  return isRange() ? to_ : QString();
}

void Item::SetValue(const QString& text) {
  switch (kind_) {
    case ItemKind::Text:
    case ItemKind::Pattern:
      text_ = text.trimmed();
      return;
    case ItemKind::DateRange: {
      const qsizetype comma = text.indexOf(QLatin1Char(','));
      // Text without a comma sets the lower end and clears the upper one, so a single date means
      // "from that day on". An end that does not parse as a date becomes empty.
      from_ = normalisedDate(comma < 0 ? text : text.left(comma));
      to_ = comma < 0 ? QString() : normalisedDate(text.mid(comma + 1));
      return;
    }
    case ItemKind::TextRange: {
      // The first comma divides the ends, so any later comma belongs to the upper one: "a,b,c"
      // gives a and "b,c".
      const qsizetype comma = text.indexOf(QLatin1Char(','));
      from_ = (comma < 0 ? text : text.left(comma)).trimmed();
      to_ = comma < 0 ? QString() : text.mid(comma + 1).trimmed();
      return;
    }
    case ItemKind::ValueList: {
      // Only values on offer can be picked.
      picked_.clear();
      for (const QString& value : splitValues(text))
        if (offered_.contains(value)) picked_ << value;
      return;
    }
  }
}

// On a range this replaces the lower end and leaves the upper one alone. On other kinds it sets a
// separate value that SqlCondition prefers to the text or picked values.
void Item::SetFirstValue(const QString& text) {
  if (isRange()) {
    from_ = kind_ == ItemKind::DateRange ? normalisedDate(text) : text.trimmed();
    return;
  }
  first_ = text.trimmed();
}

void Item::SetSecondValue(const QString& text) {
  if (isRange()) {
    to_ = kind_ == ItemKind::DateRange ? normalisedDate(text) : text.trimmed();
    return;
  }
  second_ = text.trimmed();
}

void Item::SetValueList(const QString& values) {
  // Must be read before the kind changes, because ValueText chooses the fields by kind. The old
  // value is then picked anew from the new offer: a text "a" stays picked when "a,b" is offered
  // and is lost when only "b" is. A range "a,b" turns into two picks, no longer a span.
  const QString before = ValueText();
  offered_ = splitValues(values);
  if (isRange()) {
    from_.clear();
    to_.clear();
  }
  kind_ = ItemKind::ValueList;
  text_.clear();
  SetValue(before);
}

Item& Items::at(int index) {
  if (index < 1 || index > count()) throw com::Error(QStringLiteral("The filter has no item %1.").arg(index), 5);
  return *items_[static_cast<size_t>(index - 1)];
}

// The cast only shares the range check with the other overload, which changes nothing in the
// object.
const Item& Items::at(int index) const { return const_cast<Items*>(this)->at(index); }

QString Items::sqlText() const {
  QStringList parts;
  for (const auto& item : items_) {
    if (item->mark() != 0 || item->flagged()) continue;
    const QString condition = item->SqlCondition();
    if (!condition.isEmpty()) parts << condition;
  }
  return parts.join(QStringLiteral(" and "));
}

// Items with the same key are all flagged or unflagged together.
void Items::setFlag(const QString& key, bool flag) {
  for (const auto& item : items_)
    if (item->Key().compare(key, Qt::CaseInsensitive) == 0) item->setFlag(flag);
}

Items Items::load(const db::Connection& connection, const QString& filterId, const QString& name,
                  const QString& subsystem) {
  auto query = [&](const QString& text, const QStringList& args) {
    db::BoundValues bound;
    // The names stay empty because the statements use "?" markers, so the arguments must come in
    // the order of the markers.
    for (const QString& arg : args) bound.push_back({QString(), arg, db::DataType::VarWChar});
    return db::openText(connection, text, bound);
  };

  // A name may fit several definitions of the subsystem; the first row is used, the one lowest in
  // the order of cFilterID.
  db::Recordset def =
      filterId.trimmed().isEmpty()
          ? query(QStringLiteral("select cFilterID, cFilterName, cSubSysID from FilterDefs "
                                 "where cFilterName = ? and cSubSysID = ? order by cFilterID"),
                  {name, subsystem})
          : query(QStringLiteral("select cFilterID, cFilterName, cSubSysID from FilterDefs where cFilterID = ?"),
                  {filterId.trimmed()});
  if (def.State() != db::adStateOpen || def.Eof()) {
    const QString which = filterId.trimmed().isEmpty() ? name : filterId;
    throw com::Error(QStringLiteral("There is no filter \"%1\".").arg(which), 32811);
  }

  Items out;
  // The id is taken from the row found, as the search may have gone by name, and it is what the
  // items are read by below.
  out.id = textOf(def, "cFilterID");
  out.name = textOf(def, "cFilterName");
  out.subsystem = textOf(def, "cSubSysID");

  db::Recordset rows = query(QStringLiteral("select cKey, cCaption, cKind, cValues from FilterItems "
                                            "where cFilterID = ? order by iOrder"),
                             {out.id});
  if (rows.State() == db::adStateOpen) {
    for (; !rows.Eof(); rows.MoveNext()) {
      const ItemKind kind = kindOf(textOf(rows, "cKind"));
      try {
        out.append(std::make_unique<Item>(textOf(rows, "cKey").trimmed(), textOf(rows, "cCaption"), kind,
                                          splitValues(textOf(rows, "cValues"))));
      } catch (const com::Error& e) {
        // Adds the filter's name to the refused key's message and keeps the error number. One bad
        // key stops the whole load, so no filter comes back with a condition left out.
        throw com::Error(QStringLiteral("The filter \"%1\" cannot be used. %2").arg(out.name, e.message()), e.number());
      }
    }
  }
  return out;
}

}  // namespace host::filter
