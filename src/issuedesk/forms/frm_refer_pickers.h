#pragma once
// The reference pickers of the result list's cells: the clerk presses the
// reference button of a cell and the picker of its column opens (departments,
// warehouses, send and receive styles, keepers, vendors or the consignment
// stock of the line, the batch and inbound-voucher references, the free-item
// reference). What the clerk chooses goes into the line: the edited cell
// through the event's return value, the companion cells directly.
//
// The handler is a plain function over what it needs of the form, so that it
// runs without a form in tests. A step that fails is passed over without a
// message; a value that could not be read is not written.

#include "issuedesk/core/reference_call.h"
#include "issuedesk/core/result_line_rules.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace hostapi {
class ReferClient;
class VelaLogin;
}  // namespace hostapi
namespace xml {
class DomDocument;
}

namespace issuedesk::pickers {

// What a column's reference button opens (the column name compared exactly).
enum class PickerKind { None, List, Keeper, Vendor, BatchReference, InVouchReference, FreeItem };
PickerKind pickerKindOf(const QString& column);

// A picker over the rows of an SQL text with two captions.
struct ListPicker {
  QString sql;
  QString captions;        // of its two columns, in the clerk's language
  QString companion;       // the cell written beside the edited one
  QString companionField;  // the chosen row's field it takes
  QString valueField;      // the chosen row's field the edited cell takes
};

// The list picker of `column` ("cdepname", "cwhname1", "crdname", "crdname1",
// "cwhname", and "cvenname" as the plain vendor list) with the user's rights
// as the host gives them: the inside of an IN list, "" for no restriction.
// nullopt for any other column.
std::optional<ListPicker> listPickerOf(const QString& column, const QString& rights);

// The rights a list picker applies: departments, styles and vendors by
// their kinds, the issue warehouse always by the warehouse rights, the
// receiving warehouse by them unless CheckTransOut lifts them.
QString pickerRights(const QString& column, const resultlines::RuleContext& context);

// The demand the consignment stock of a line is asked for: a PE item's own
// order line (mode 0: 7 and the allocation id, mode 1: 8 and the outsourcing
// line id, transfers: 0 and ""), any other item the line's demand.
using Demand = references::Demand;
Demand vmiDemand(int mode, bool peItem, const resultlines::LineCells& current);

// The free-item number of a "cfree" column: its last character, the last two
// for "cfree10".
int freeItemNumber(const QString& column);

// What the pickers use of the form and the host.
struct PickerContext {
  // Mode, return box, the refer connection, rights, CheckTransOut and the
  // consignment-warehouse test, as the result-line rules read them.
  resultlines::RuleContext rules;
  // The workbench's login (list and keeper pickers) and the system object's
  // own login (the consignment-stock picker).
  std::shared_ptr<hostapi::VelaLogin> login;
  std::shared_ptr<hostapi::VelaLogin> systemLogin;
  // A new reference client for each picker.
  std::function<std::shared_ptr<hostapi::ReferClient>()> newReferClient;
  // Whether free item `number` of an item is a structural one.
  std::function<bool(const QString& item, int number)> configFree;
  // The voucher component's query of the consignment stock of a key.
  std::function<QString(const QString& warehouse, const QString& item, const QStringList& free, const QString& batch,
                        const Demand& demand)>
      vmiStockSql;
  // The free-item reference of an item's column: the chosen value, or
  // nullopt when the service cannot be set up.
  std::function<std::optional<QString>(const QString& item, const QString& column)> freeItemValue;
  // The batch ("cBatch") or inbound-voucher ("cinvouchcode") reference of
  // the current line over the result list's document, with the clerk
  // choosing; then the list is loaded again from the document.
  std::function<xml::DomDocument()> resultDocument;
  std::function<int()> currentRow;
  std::function<void(const QString& column, QString& sErr, int row, xml::DomDocument& document)> reference;
  std::function<void(const xml::DomDocument& document)> reload;
};

// The clerk pressed the reference button of `column` in the line `row`;
// `current` is the list's current line (the same line as the form stands).
// `retValue` takes what the edited cell is to show, and is left as passed
// when nothing was chosen.
void browseResultCell(PickerContext& context, const QString& column, resultlines::LineCells& row,
                      const resultlines::LineCells& current, QVariant& retValue);

// The batch-modify dialog's reference button of `column`: the list picker
// that the column's cells open, with the same rights. The chosen value goes
// into `retValue` (left as passed when nothing was chosen) and nothing else
// is written: each line then takes the value through its own cell rule.
// Columns without a list picker open nothing.
void browseBatchModifyValue(PickerContext& context, const QString& column, QVariant& retValue);

}  // namespace issuedesk::pickers
