/*
 * Composes the T-SQL text that works out a stock row's available quantity and auxiliary number;
 * nothing is executed here. readControlFormula turns the account's XML into two rules, and the
 * public functions pass one or both down to a shared helper that writes a single sum from a table
 * of column names. The ByItem and ByBatch forms wrap the normal and the batch sum in a case
 * expression, so the database picks the rule row by row. Aliases and column names go into the text
 * unquoted, so callers must pass identifiers of their own.
 */
#include "common/reservation/availability.h"

#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <stdexcept>

namespace reservation {

namespace {

// One figure's columns: the movements in the order the sum adds them.
struct Figure {
  const char* in;
  const char* transIn;
  const char* out;
  const char* transOut;
  const char* stop;
};

// The initialisers are positional and must follow the field order of Figure: two names swapped
// would still compile and would add a movement that has to be subtracted.
constexpr Figure kQuantity{"fInQuantity", "fTransInQuantity", "fOutQuantity", "fTransOutQuantity", "fStopQuantity"};
constexpr Figure kNumber{"fInNum", "fTransInNum", "fOutNum", "fTransOutNum", "fStopNum"};

// Each column is wrapped in IsNull, since one null would make the whole sum null. With only
// boncheck and bondispatch set, 20 in stock, 5 coming in, 3 going out and 1 frozen give 20+5-3-1 =
// 21; the transfer columns do not appear in the text at all.
QString available(const AvailabilityRule& rule, const StockRow& row, const QString& start, const Figure& f, int scale) {
  const QString& a = row.alias;
  auto term = [&](char sign, const char* column) {
    return QLatin1Char(sign) + QStringLiteral("IsNull(%1.%2,0)").arg(a, QLatin1String(column));
  };
  QString sum = QStringLiteral("isnull(%1.%2,0)").arg(a, start);
  if (rule.boncheck) sum += term('+', f.in);
  if (rule.bontransway) sum += term('+', f.transIn);
  if (rule.bondispatch) sum += term('-', f.out);
  if (rule.bontransout) sum += term('-', f.transOut);
  sum += term('-', f.stop);
  return QStringLiteral("convert(decimal(38,%1),(%2))").arg(scale).arg(sum);
}

QString chosen(const QString& isNormal, const QString& normal, const QString& batch) {
  return QStringLiteral("case when %1 then %2 else %3 end").arg(isNormal, normal, batch);
}

QString byItem(const QString& item) { return QStringLiteral("isnull(%1.binvbatch,0) = 0").arg(item); }
QString byBatch(const StockRow& row) { return QStringLiteral("isnull(%1.cbatch,'') = ''").arg(row.alias); }

// For group type 1 the available quantity, already converted to its own scale, is divided by the
// rate: 24 at rate 12 gives 2. The nullif turns a rate of 0 into null, so the division gives null
// instead of failing the statement.
QString numberBy(const ControlFormula& formula, const StockRow& row, const QString& item, const QString& isNormal) {
  const QString perRate = QStringLiteral("/nullif(%1.%2,0)").arg(row.alias, row.rate);
  const QString group = QStringLiteral("isnull(%1.igrouptype,0)").arg(item);
  return QStringLiteral("convert(decimal(38,%1),case when %2 = 0 then null when %2 = 1 then (%3) else (%4) end)")
      .arg(row.numberScale)
      .arg(group,
           chosen(isNormal, availableQuantity(formula.normal, row) + perRate,
                  availableQuantity(formula.batch, row) + perRate),
           chosen(isNormal, availableNumber(formula.normal, row), availableNumber(formula.batch, row)));
}

// Takes the first element of that name anywhere in the document. A missing flag throws instead of
// counting as false, because a false flag would silently leave its movement out of the sum.
AvailabilityRule readRule(const xml::DomDocument& document, const char* name) {
  const xml::Node element = document.selectSingleNode(QStringLiteral("//") + QLatin1String(name));
  if (element.isNull()) throw std::runtime_error(std::string("The availability formula has no element ") + name + ".");
  auto flag = [&](const char* attribute) {
    const std::optional<QString> text = element.getAttribute(QLatin1String(attribute));
    if (!text)
      throw std::runtime_error(std::string("The availability formula's element ") + name + " has no attribute " +
                               attribute + ".");
    try {
      return values::toBool(*text);
    } catch (const std::exception&) {
      throw std::runtime_error(std::string("The availability formula's attribute ") + name + "/" + attribute +
                               " is not a Boolean: " + text->toStdString());
    }
  };
  AvailabilityRule rule;
  rule.boncheck = flag("boncheck");
  rule.bondispatch = flag("bondispatch");
  rule.bontransout = flag("bontransout");
  rule.bontransway = flag("bontransway");
  return rule;
}

}  // namespace

ControlFormula readControlFormula(const xml::DomDocument& document) {
  ControlFormula formula;
  formula.batch = readRule(document, "batch");
  formula.normal = readRule(document, "normal");
  return formula;
}

QString availableQuantity(const AvailabilityRule& rule, const StockRow& row) {
  return available(rule, row, row.quantity, kQuantity, row.quantityScale);
}

QString availableNumber(const AvailabilityRule& rule, const StockRow& row) {
  return available(rule, row, row.number, kNumber, row.numberScale);
}

QString availableQuantityByItem(const ControlFormula& formula, const StockRow& row, const QString& item) {
  return chosen(byItem(item), availableQuantity(formula.normal, row), availableQuantity(formula.batch, row));
}

QString availableNumberByItem(const ControlFormula& formula, const StockRow& row, const QString& item) {
  return numberBy(formula, row, item, byItem(item));
}

QString availableQuantityByBatch(const ControlFormula& formula, const StockRow& row) {
  return chosen(byBatch(row), availableQuantity(formula.normal, row), availableQuantity(formula.batch, row));
}

// Unlike the ByItem form, this looks at neither igrouptype nor the rate: the sum of the number
// columns is used whatever the item's group type.
QString availableNumberByBatch(const ControlFormula& formula, const StockRow& row) {
  return chosen(byBatch(row), availableNumber(formula.normal, row), availableNumber(formula.batch, row));
}

QString availabilityAssignments(const ControlFormula& formula, bool tracked, const StockRow& row, const QString& item) {
  if (tracked) return QStringLiteral("favaqty = %1.%2,favanum = %1.%3").arg(row.alias, row.quantity, row.number);
  return QStringLiteral("favaqty = %1,favanum = %2")
      .arg(availableQuantityByItem(formula, row, item), availableNumberByItem(formula, row, item));
}

}  // namespace reservation
