// Result-line rules: the order of the column rules, the rework check of
// production-order issues and the quantity columns.

#include "issuedesk/core/result_line_rules.h"

#include "issuedesk/core/frm_refer_line_services.h"
#include "issuedesk/core/refer_quantities.h"
#include "issuedesk/mod_main.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/format.h"
#include "platform/values/values.h"

#include <stdexcept>

namespace issuedesk::resultlines {
namespace {

// Judges a value typed into a result line and works out the neighbouring figures that depend on
// it, keeping quantity equal to pieces times rate. checkCell() runs the rework check first and
// then lets columnRule() pick the rule by column name. The rules write other cells through
// LineCells and answer with an Outcome. The item's conversion group, queried anew by each rule
// that needs it, steers them: in group 1 the rate stands, while in group 2 floatRateRule decides
// which figure gives way. Column names are compared exactly, so they must arrive in lower case.
const QString kQuantity = QStringLiteral("iquantity");
const QString kPieces = QStringLiteral("inum");
const QString kRate = QStringLiteral("iinvexchrate");
const QString kUnit = QStringLiteral("cinva_unit");
const QString kItem = QStringLiteral("cinvcode");

double numberOf(const QVariant& value) { return values::readNumber(values::text(value)); }

// A context without a rounding function is a setup error and is raised, not answered with an
// unrounded value.
double roundedBy(const RuleContext& context, double value, const QString& format) {
  if (!context.roundByFormat) throw std::logic_error("The result-line rules need the host's rounding.");
  return context.roundByFormat(value, format);
}

// Through checkCell() only the quantity, pieces and rate columns get here, so the last case stands
// for the rate.
const QString& formatOf(const RuleContext& context, const QString& column) {
  if (column == kQuantity) return context.quantityFormat;
  if (column == kPieces) return context.piecesFormat;
  return context.rateFormat;
}

}  // namespace

// Only the first write to a cell saves its text: a cell going from 10 to 12 and then to 15 keeps
// 10 for undo(). Names are matched in any letter case, so two spellings of one column count as one
// cell.
void UndoableCells::setCell(const QString& name, const QString& text) {
  bool seen = false;
  for (const auto& [saved, old] : saved_)
    if (saved.compare(name, Qt::CaseInsensitive) == 0) seen = true;
  // The old text must be read before the write below replaces it.
  if (!seen) saved_.emplace_back(name, inner_.cell(name));
  inner_.setCell(name, text);
}

// Clearing the saved texts makes a second undo() do nothing and lets the next setCell() save
// afresh.
void UndoableCells::undo() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) inner_.setCell(it->first, it->second);
  saved_.clear();
}

// The values are bound by position as text, so the statement needs one question mark for each
// value, in the same order.
db::Recordset boundQuery(const db::Connection& conn, const QString& statement, const QVariantList& values) {
  return db::openText(conn, statement, db::positional(values, db::DataType::VarWChar));
}

// No matching row and a Null group type both give nullopt. It compares unequal to every number, so
// rateRule() and unitRule() refuse such an item, while quantityRule() accepts its figures without
// touching the others.
std::optional<int> conversionGroup(const db::Connection& conn, const QString& itemCode) {
  db::Recordset rs = boundQuery(conn,
                                QStringLiteral("select a.igrouptype as igrouptype from ComputationGroup a inner join "
                                               "(select cgroupcode from  Inventory where 1 = 1 and cinvcode in(?) ) b "
                                               "on a.cgroupcode = b.cgroupcode"),
                                {itemCode});
  if (rs.Eof()) return std::nullopt;
  const QVariant v = rs.Fields(QStringLiteral("igrouptype")).Value();
  if (v.isNull()) return std::nullopt;
  return static_cast<int>(values::val(v.toString()));
}

// The difference is rounded, not each value. With a format of two decimals, 1.004 and 1.006 count
// as unchanged, though rounded singly they would be 1.00 and 1.01.
bool unchangedAt(const RuleContext& context, const QVariant& newValue, const QVariant& oldValue,
                 const QString& format) {
  return roundedBy(context, numberOf(newValue) - numberOf(oldValue), format) == 0;
}

// The transfer modes are tested first, so tl counts only in the other modes. With tl set, 5 is
// refused and -5 passes; without it, or in a transfer, it is the other way round. Zero is refused
// only when the caller asks for that.
QString signRefusal(const RuleContext& context, double value, bool zeroRefused) {
  const bool zero = zeroRefused && value == 0;
  if (context.mode == 2 || context.mode == 3)
    return value < 0 || zero ? ClerkText("Wareside.Issuedesk.Edit.OnlyPositive") : QString();
  if (context.tl) return value > 0 || zero ? ClerkText("Wareside.Issuedesk.Edit.Line.ReturnNegative") : QString();
  return value < 0 || zero ? ClerkText("Wareside.Issuedesk.Edit.Line.IssuePositive") : QString();
}

QString numberText(double value) { return values::format(value, QString()); }

// A Null, or a value that cannot be read as a truth value, counts as off. Only values::Error is
// caught, so other exceptions reach the caller.
bool optionOn(const QVariant& value) {
  if (value.isNull()) return false;
  try {
    return values::toBool(value);
  } catch (const values::Error&) {
    return false;
  }
}

bool isQuantityColumn(const QString& column) { return column == kQuantity || column == kPieces; }

bool takesReworkCheck(int mode, const QString& column) {
  return mode == 0 && (column == kPieces || column == kQuantity || column == kRate);
}

Outcome reworkCheck(const QString& column, LineCells& line, const QVariant& newValue, const QVariant& oldValue,
                    const RuleContext& context) {
  // An edit that changes nothing at the column's format ends here, before any query is made.
  if (unchangedAt(context, newValue, oldValue, formatOf(context, column))) return Outcome::restore();
  if (lines::GetRejectCode(line.cell(QStringLiteral("allocateid")), context.conn).isEmpty()) return Outcome::accept();
  if (column == kRate) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Line.ReworkRate"));
  // In group 2 the refused column is the figure rateRule() would write: the quantity without
  // floatRateRule, the pieces with it. An item without a group is taken as 0 and passes.
  if (conversionGroup(context.conn, line.cell(kItem)).value_or(0) == 2) {
    if (!context.floatRateRule && column == kQuantity)
      return Outcome::refuse(ClerkText("Wareside.Issuedesk.Line.ReworkQuantity"));
    if (context.floatRateRule && column == kPieces)
      return Outcome::refuse(ClerkText("Wareside.Issuedesk.Line.ReworkPieces"));
  }
  return Outcome::accept();
}

// With floatRateRule the quantity stands and the pieces follow: 100 at rate 8 gives 12.5 pieces.
// Without it the pieces stand, and 12.5 at rate 8 gives a quantity of 100. No cell is written
// before the last refusal has been passed.
Outcome rateRule(LineCells& line, const QVariant& newValue, const RuleContext& context) {
  if (conversionGroup(context.conn, line.cell(kItem)) != 2)
    return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.NotFloatingRate"));
  const QString text = values::text(newValue);
  // Only these two texts clear the figure the rate leads to; another
  // spelling of 0 ("0.00") is a rate like any other.
  if (text.isEmpty() || text == QLatin1String("0")) {
    // The cleared cell is the same one that a usable rate would fill further down.
    line.setCell(context.floatRateRule ? kPieces : kQuantity, QString());
    return Outcome::leave();
  }
  if (!values::isNumeric(text) || beyondQuantityPrecision(values::readNumber(text)))
    return Outcome::refuse(ClerkText("Wareside.Issuedesk.Edit.NotNumeric"));
  const double rate = values::readNumber(text);
  if (rate < 0) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Edit.OnlyPositive"));
  const double quantity = values::val(line.cell(kQuantity));
  // A quantity is required in both branches, even in the one that replaces it with rate times
  // pieces.
  if (quantity == 0) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Line.QuantityFirst"));
  if (context.floatRateRule) {
    // The pieces would be the quantity over no rate.
    if (rate == 0) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Line.ZeroRate"));
    line.setCell(kPieces, numberText(quantity / rate));
  } else {
    line.setCell(kQuantity, numberText(rate * values::val(line.cell(kPieces))));
  }
  return Outcome::accept();
}

// Only checks that the item is in group 1; no figure is recalculated here.
Outcome unitRule(LineCells& line, const RuleContext& context) {
  if (conversionGroup(context.conn, line.cell(kItem)) != 1)
    return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.NotFixedRate"));
  return Outcome::accept();
}

// An empty text is handled before the numeric test, which is for typed figures only. The unchanged
// test comes before the sign test, so confirming an old value of the wrong sign restores it and is
// not refused. Neighbouring cells are written only after these tests, so a refusal leaves the line
// as it was.
Outcome quantityRule(const QString& column, LineCells& line, const QVariant& newValue, const QVariant& oldValue,
                     const RuleContext& context) {
  const bool quantityLeads = column == kQuantity;
  const double rate = values::val(line.cell(kRate));
  const std::optional<int> group = conversionGroup(context.conn, line.cell(kItem));
  // This stands before the empty-text branch, so in group 0 even clearing the pieces is refused.
  if (!quantityLeads && group == 0) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.NoRate"));
  const QString text = values::text(newValue);
  if (text.isEmpty()) {
    if (quantityLeads) {
      // In group 1 the partner figure is cleared and the rate stays. In group 2 the rate goes as
      // well as the pieces; clearing the pieces, below, removes only the rate and leaves the
      // quantity.
      if (group == 2 || group == 1) line.setCell(kPieces, QString());
      if (group == 2) line.setCell(kRate, QString());
    } else {
      if (group == 1) line.setCell(kQuantity, QString());
      if (group == 2) line.setCell(kRate, QString());
    }
    return Outcome::leave();
  }
  if (!values::isNumeric(text) || beyondQuantityPrecision(values::readNumber(text)))
    return Outcome::refuse(ClerkText("Wareside.Issuedesk.Edit.NotNumeric"));
  if (unchangedAt(context, newValue, oldValue, formatOf(context, column))) return Outcome::restore();
  const double value = values::readNumber(text);
  if (const QString refusal = signRefusal(context, value); !refusal.isEmpty()) return Outcome::refuse(refusal);
  if (quantityLeads) {
    if (group == 1) {
      // A quantity of 24 at rate 12 gives 2 pieces. Without a rate there is nothing to divide by,
      // and the pieces stay as they were.
      if (rate != 0) line.setCell(kPieces, numberText(value / rate));
    } else if (group == 2) {
      const double pieces = values::val(line.cell(kPieces));
      // Without floatRateRule the pieces stand and the rate follows: 30 over 12 pieces gives 2.5.
      // With it, or when there are no pieces yet, the rate stands: 30 at 2.5 gives 12 pieces. With
      // neither figure to divide by, only the quantity changes.
      if (!context.floatRateRule && pieces != 0)
        line.setCell(kRate, numberText(value / pieces));
      else if (rate != 0)
        line.setCell(kPieces, numberText(value / rate));
    }
    return Outcome::accept();
  }
  if (group == 2) {
    const double quantity = values::val(line.cell(kQuantity));
    if (quantity == 0) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Line.QuantityFirst"));
    if (context.floatRateRule) {
      // The rate would be the quantity over no pieces.
      if (value == 0) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Line.ZeroPieces"));
      // The quantity stands here and the rate gives way: 30 over 15 pieces gives rate 2.
      line.setCell(kRate, numberText(quantity / value));
    } else {
      line.setCell(kQuantity, numberText(value * rate));
    }
  } else if (group == 1) {
    line.setCell(kQuantity, numberText(value * rate));
  }
  return Outcome::accept();
}

// A column that no branch names is accepted as typed. newValue can be changed by the rules that
// take it by plain reference; the rate and quantity rules take it const and write only
// neighbouring cells.
Outcome columnRule(const QString& column, LineCells& line, QVariant& newValue, const QVariant& oldValue,
                   const RuleContext& context) {
  if (column == QLatin1String("dmadedate") || column == QLatin1String("dvdate"))
    return dateRule(column, line, newValue, context);
  if (column == QLatin1String("cbatch")) return batchRule(line, newValue, context);
  if (column == QLatin1String("cinvouchcode")) return inboundVoucherRule(line, context);
  if (column.startsWith(QLatin1String("cfree"))) return freeItemRule(column, line, newValue, context);
  if (column == QLatin1String("cdepname")) return departmentRule(line, newValue, context);
  if (column == QLatin1String("cwhname1")) return warehouseRule(column, line, newValue, context);
  if (column == QLatin1String("crdname") || column == QLatin1String("crdname1"))
    return styleRule(column, line, newValue, context);
  if (column == QLatin1String("cwhpersoncode")) return storekeeperRule(line, newValue, context);
  if (column == QLatin1String("cwhname")) return warehouseRule(column, line, newValue, context);
  if (column == QLatin1String("cvenname")) return vendorRule(line, newValue, context);
  if (column == kRate) return rateRule(line, newValue, context);
  if (column == kUnit) return unitRule(line, context);
  if (isQuantityColumn(column)) return quantityRule(column, line, newValue, oldValue, context);
  return Outcome::accept();
}

Outcome checkCell(const QString& column, LineCells& line, QVariant& newValue, const QVariant& oldValue,
                  const RuleContext& context) {
  if (takesReworkCheck(context.mode, column)) {
    const Outcome rework = reworkCheck(column, line, newValue, oldValue, context);
    // Only an Accept goes on to the column rule. A refusal or a restore ends here, before any
    // neighbouring cell is written.
    if (rework.end != End::Accept) return rework;
  }
  return columnRule(column, line, newValue, oldValue, context);
}

}  // namespace issuedesk::resultlines
