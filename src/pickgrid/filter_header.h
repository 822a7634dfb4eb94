#pragma once
// The filter header of RefMakeVouchOfNq as far as it is rules over the layout
// document: the rows that become check boxes, labels and toolbar buttons, the
// check-box values kept in the rows' `default` attributes, the warehouse-code
// list of the warehouse box, and the check-box click rule with its revert.

#include "pickgrid/ref_make_vouch_events.h"

#include "platform/xml/dom.h"

#include <QString>

#include <functional>
#include <vector>

namespace pickgrid {

// One `row` of the layout document.
struct LayoutRow {
  QString type;  // as written; compared without regard to case
  QString name;
  QString caption;
  QString defaultValue;
  QString index;  // toolbar rows: where the button is inserted
};
struct LayoutRows {
  int rowCount = 0;                   // every row element, whatever its type
  std::vector<LayoutRow> checkBoxes;  // element k of Check is checkBoxes[k - 1]
  std::vector<LayoutRow> labels;
  std::vector<LayoutRow> toolbar;
};
LayoutRows layoutRows(const xml::DomDocument& layout);

// The selection of the row named `name`: "//row[@name $ieq$ '" + name + "']",
// with the name quoted so that a quote in it cannot end the literal early;
// empty when the name holds both kinds of quote (no XPath literal can hold it).
QString layoutRowXPath(const QString& name);

// The row whose name equals `name` without regard to case ($ieq$); null when
// there is none. Any text is a usable name: quotes in it do not break the query.
xml::Node layoutRowNamed(const xml::DomDocument& layout, const QString& name);

// GetControlValue: that row's `default`, or the empty text (also without a
// layout document).
QString GetControlValue(const xml::DomDocument* layout, const QString& sName);
// GetCheckValue: GetControlValue as a whole number when numeric, else 0.
int GetCheckValue(const xml::DomDocument* layout, const QString& checkBoxName);
// Writes a box's value into its row's `default`; nothing when no row has the name.
void setLayoutValue(const xml::DomDocument& layout, const QString& tag, int value);

// SetCkckText: the warehouse box's text after appending the codes of `codes`
// (separated by ",") that it does not hold yet, ignoring case and spaces.
QString appendWarehouseCodes(const QString& boxText, const QString& codes);

// The check boxes as the click rule sees them. Setting a value from code
// raises that box's click again, as the host check box does.
class LayoutCheckBoxes {
 public:
  virtual ~LayoutCheckBoxes() = default;
  virtual int count() const = 0;  // elements of Check, the template element 0 counted
  virtual int value(int i) const = 0;
  virtual void setValue(int i, int value) = 0;
  virtual QString tag(int i) const = 0;
  virtual QString caption(int i) const = 0;
};

// The click handling of element i of Check (after its value changed): the
// value is kept in the layout document; the host may refuse through
// CheckValueChangeBefore, which sets the box back without a CheckClick; "ylll"
// and "atfl" exclude each other (boxes 2 and 1).
class CheckClickRule {
 public:
  void onClick(int i, LayoutCheckBoxes& boxes, const xml::DomDocument* layout, RefMakeVouchOfNqEvents& host);
  bool reverting() const { return revert_; }

 private:
  bool revert_ = false;
  int revertIndex_ = 0;
};

}  // namespace pickgrid
