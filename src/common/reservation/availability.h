#pragma once
// The available stock of a stock row as a T-SQL expression, from the
// account's availability rules. Available stock is the current quantity,
// plus pending receipts and transfers in, less pending dispatches and
// transfers out, each as the account's rules say, and always less the frozen
// stock; auxiliary numbers follow the same rules. Rows of batch-managed
// items and the others each have their own rules.

#include <QString>

namespace xml {
class DomDocument;
}

namespace reservation {

// Which pending movements count for one kind of stock row.
struct AvailabilityRule {
  bool boncheck = false;     // + pending receipts (fInQuantity, fInNum)
  bool bondispatch = false;  // - pending dispatches (fOutQuantity, fOutNum)
  bool bontransout = false;  // - pending transfers out (fTransOutQuantity, fTransOutNum)
  bool bontransway = false;  // + pending transfers in (fTransInQuantity, fTransInNum)
};

// The account's rules for rows of batch-managed items and for the others.
struct ControlFormula {
  AvailabilityRule batch;
  AvailabilityRule normal;
};

// The account's availability document: its element "batch" and its element
// "normal" (found anywhere), each with the four attributes read as Booleans.
// A missing element or attribute, or one that is not a Boolean, throws
// std::runtime_error: no availability can be worked out without them.
ControlFormula readControlFormula(const xml::DomDocument& document);

// How a statement names the stock row and rounds its figures.
struct StockRow {
  QString alias = QStringLiteral("a");
  QString quantity = QStringLiteral("fcurqty");    // the current quantity the sum starts from
  QString number = QStringLiteral("fcurnum");      // the current auxiliary number
  QString rate = QStringLiteral("iinvexchrate1");  // the item's fixed rate (quantity per number)
  int quantityScale = 6;                           // decimal(38, scale) of the quantity
  int numberScale = 6;                             // decimal(38, scale) of the number
};

// convert(decimal(38,Q),(isnull(a.fcurqty,0)+IsNull(a.fInQuantity,0)...-IsNull(a.fStopQuantity,0)))
QString availableQuantity(const AvailabilityRule& rule, const StockRow& row = {});
// The same for the auxiliary number, from isnull(a.fcurnum,0).
QString availableNumber(const AvailabilityRule& rule, const StockRow& row = {});

// Rules chosen by the item master (`item` the alias of inventory): the normal
// rule when isnull(i.binvbatch,0) = 0, else the batch rule.
QString availableQuantityByItem(const ControlFormula& formula, const StockRow& row = {},
                                const QString& item = QStringLiteral("i"));
// The number by the item's igrouptype: null for 0 (no auxiliary unit); the
// available quantity divided by the row's fixed rate for 1 (null where the
// rate is 0); otherwise the number expression. Converted to decimal(38,N).
QString availableNumberByItem(const ControlFormula& formula, const StockRow& row = {},
                              const QString& item = QStringLiteral("i"));

// Rules chosen by the row's own batch: the normal rule when isnull(a.cbatch,'')
// is empty, else the batch rule.
QString availableQuantityByBatch(const ControlFormula& formula, const StockRow& row = {});
QString availableNumberByBatch(const ControlFormula& formula, const StockRow& row = {});

// The assignments of an UPDATE of favaqty and favanum: by the item master's
// rules for items without tracking; a tracked item's available stock is its
// current stock (favaqty = a.fcurqty, favanum = a.fcurnum).
QString availabilityAssignments(const ControlFormula& formula, bool tracked, const StockRow& row = {},
                                const QString& item = QStringLiteral("i"));

}  // namespace reservation
