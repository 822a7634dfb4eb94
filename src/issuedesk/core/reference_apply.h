#pragma once
// Applying the rows a clerk chose in a stock reference (batch stock or
// inbound vouchers) to a list of planned lines: one frame for every kind of
// reference and every list that takes one.
//
// The frame decides by the number of chosen rows:
//  - none: nothing changes;
//  - one: the line's row element in the list document takes the chosen row's
//    values in place (the attribute written is the one the element already
//    has under that name in any letter case, else the schema's column, else
//    the name as given);
//  - several: the line is replaced by one copy per chosen row, appended after
//    all other lines in the order of the chosen rows, and the list document is
//    replaced by a new one. Only once the new document stands is what each
//    copy took handed over (the run of a reference over all lines records it).
//
// What goes where is data: a kind's ApplyTables name, step by step, which
// column takes which value in the in-place update and in a copy of a
// production-order or an outsourcing-order list, and how the expiry code is
// read. The list the frame works on comes in through an ApplySite, so the
// refer form's result list and the splitter's list run the same frame.
//
// Each step stands alone: a step that fails (a field the chosen rows lack, a
// column the list lacks, a value the column refuses) writes nothing and the
// next step runs, unless the site asks for failures to be raised.

#include "platform/db/fwd.h"
#include "platform/xml/dom.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace hostapi {
class HostHelper;
}

namespace issuedesk::references {

// Where a column's value comes from.
enum class From {
  Line,        // the current line's column of the same name, as it holds it (Null stays Null); copies only
  Row,         // the chosen row's field, as it holds it (Null stays Null)
  RowOrEmpty,  // the chosen row's field, Null as the empty text
  RowText,     // the chosen row's field as a text (HostHelper::FieldText: Null as the empty text)
  Expiry,      // the expiry code of the chosen row's field (ExpiryCodes)
};

// When a step runs.
enum class When {
  Always,
  Returning,     // the return case: an issue mode (0, 1) with the return box ticked
  IssueMode,     // modes 0 and 1
  TransferMode,  // modes 2 and 3
};

struct Step {
  QString column;  // the line's column; in place, the attribute written
  From from = From::Row;
  QString field;        // the chosen row's field; empty: the column's own name
  QString returnField;  // in the return case this field instead (the quantity pair)
  When when = When::Always;
};
using Steps = std::vector<Step>;

// The expiry code of a text, compared exactly: "0" for a text of `none`,
// else "1" for a text of `byMonth`, else "2". A field the chosen rows lack
// gives "0"; a Null reads as the empty text.
struct ExpiryCodes {
  QStringList none;
  QStringList byMonth;
};
QString expiryCode(const ExpiryCodes& codes, const QString& text);

// The chosen row's quantity and pieces fields, for the issue and the return case.
struct QuantityFields {
  QString quantity, pieces;
  QString returnQuantity, returnPieces;
};

// One kind of reference as a list applies it.
struct ApplyTables {
  Steps inPlace;      // the single-row update, in order
  Steps production;   // a copy in modes 0 and 2
  Steps outsourcing;  // a copy in modes 1 and 3
  ExpiryCodes expiry;
  QuantityFields quantities;  // what a copy hands over
  QString batchField;         // the chosen row's batch, handed over with a copy
};

// The refer form's two kinds.
const ApplyTables& batchReferenceTables();
const ApplyTables& inVouchReferenceTables();

// What a copy took: its batch ("" for a Null), quantity and pieces (0 for a
// Null or empty value).
struct TakenStock {
  QString batch;
  double quantity = 0;
  double pieces = 0;
};

// The list the frame works on, as its form stands.
struct ApplySite {
  int mode = 0;  // 0, 2 production-order lists; 1, 3 outsourcing; 0, 1 issue; 2, 3 transfer
  // The return box (asked in the issue modes only); a read that fails
  // counts as not ticked.
  std::function<bool()> returnTicked;
  // Line `row` (from 1) as the list shows it, as a one-row list document. A
  // failure leaves the list as it was.
  std::function<xml::DomDocument(int row)> currentLine;
  // The list-document and recordset conversions and the field text.
  const hostapi::HostHelper* helper = nullptr;
  // When set, each copy's take is handed over after the new document stands,
  // in the order of the copies. A hand-over that fails is passed over.
  std::function<void(const TakenStock& taken)> handOver;
  // Raise a failing step (the list then stays as it was) instead of passing it over.
  bool raiseFailures = false;
};

// Applies the chosen rows (moved by the call) to line `row` (from 1) of
// `list`, the whole list as a list document. A row outside the list changes
// nothing. Throws only with site.raiseFailures.
void applyChosenRows(const ApplyTables& tables, db::Recordset& chosen, int row, xml::DomDocument& list,
                     const ApplySite& site);

}  // namespace issuedesk::references
