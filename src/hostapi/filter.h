#pragma once
// The host's general filter ("KoGeneralFilter.FilterSrv"): a modal dialog of
// the items of a named filter, in which the clerk gives values; on OK the
// caller reads the items and the SQL text they make.
//
// A filter is found by name within a sub-system, or by a fixed filter id.
// Before the dialog shows, the filter hands itself to the caller's call-back
// (FilterCallBack::CallBack_FilterInit), which may preset values, value lists
// and flags. Items are numbered from 1.
//
// SQL of an item with a value: "col = N'v'", "col in ('a','b')" for an item
// with a value list, "col >= N'd1' and col <= N'd2'" for a range; quotes in
// values are doubled. Marked items and flagged items stay out of SqlText().

#include "platform/com/object.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>

namespace hostapi {

class VelaLogin;

inline constexpr char16_t kFilterSrvClassName[] = u"KoGeneralFilter.FilterSrv";

class FilterItem {
 public:
  virtual ~FilterItem() = default;
  virtual QString Key() const = 0;  // e.g. "sotype", "v_st_moallocate.cinvcode"
  virtual QString Caption() const = 0;
  virtual QString ValueText() const = 0;     // what the clerk gave; "" when nothing
  virtual QString SqlCondition() const = 0;  // the item's own condition; "" without a value
  // Marks the item as handled by the caller (1): it no longer adds to
  // SqlText(); 0 gives it back.
  virtual void Mark(int value) = 0;
  virtual void SetValue(const QString& text) = 0;
  // Offers a fixed list of values ("0,1,3"); the clerk then picks among them
  // and the item's SQL becomes an in-list.
  virtual void SetValueList(const QString& values) = 0;
  // A caller that opens a filter to hand it on fills it without the dialog:
  // the first and second value bound a range ("col >= N'a' and col <= N'b'";
  // the first alone compares equal), and an SQL text, when given, is the
  // item's whole condition in place of what its values make. Quotes in
  // values are doubled; the SQL text goes as it is, so the caller builds it
  // from quoted literals only. An item that cannot take them throws.
  virtual void SetFirstValue(const QString& /*text*/) { throw std::logic_error("The filter item takes no range."); }
  virtual void SetSecondValue(const QString& /*text*/) { throw std::logic_error("The filter item takes no range."); }
  virtual void SetSqlText(const QString& /*sql*/) { throw std::logic_error("The filter item takes no SQL text."); }
  // The item's value as the two ends of a range: the first value (the
  // lower bound, or the one value of an item that holds one) and the second
  // (the upper bound; "" when the item holds no range).
  virtual QString FirstValue() const { return ValueText(); }
  virtual QString SecondValue() const { return QString(); }
};

class FilterSrv;

// The caller's object the filter calls before its dialog shows, and on OK.
class FilterCallBack : public com::Object {
 public:
  virtual QVariant CallBack_FilterInit(FilterSrv& objFilter) = 0;
  // On OK, with the clerk's values in the items: setting `Cancel` keeps the
  // dialog open with them.
  virtual QVariant CallBack_FilterClick(FilterSrv& objFilter, bool& Cancel) {
    (void)objFilter, (void)Cancel;
    return QVariant();
  }
};

class FilterSrv : public com::Object {
 public:
  // Opens the filter (by `filterId` when it is not empty, else by `name`
  // within `subsysId`), runs the call-back, shows the dialog. True when the
  // clerk confirmed it. `text` gets the SQL text on OK. `reserved` not 0
  // opens the filter for the caller to fill and hand on: no dialog is shown,
  // and the answer is true.
  // Throws com::Error when no filter has that id or name.
  virtual bool OpenFilter(std::shared_ptr<VelaLogin> login, const QString& filterId, const QString& name,
                          const QString& subsysId, QString& text, long& reserved) = 0;
  // The set-up dialog of a filter (found as OpenFilter finds it): per item
  // the clerk's default value and whether the item shows in the filter's
  // dialog, kept per user and filter; OpenFilter starts that user's items
  // from them. True when the clerk confirmed and the defaults were saved.
  // `subsysId` gets the filter's sub-system; `result` and `reserved` are
  // left empty (no caller reads them). Throws com::Error when no filter has
  // that id or name. A filter without a set-up saves nothing (false).
  virtual bool OpenFilterConfig(std::shared_ptr<VelaLogin> /*login*/, const QString& /*filterId*/,
                                const QString& /*name*/, QString& /*subsysId*/, QVariant& result, QVariant& reserved) {
    result = QVariant();
    reserved = QVariant();
    return false;
  }
  virtual void SetCallBack(std::shared_ptr<FilterCallBack> callBack) = 0;
  virtual QString FilterName() const = 0;  // the name of the open filter
  virtual int Count() const = 0;
  // The item at a 1-based index; throws com::Error (5) outside 1..Count().
  virtual FilterItem& Item(int index) = 0;
  // The conditions of the items with values, joined with " and "; "" when none.
  virtual QString SqlText() const = 0;
  // A flagged item is shown but adds nothing to SqlText() (the caller
  // handles it). Unknown keys are ignored.
  virtual void SetItemFlag(const QString& key, bool flag) = 0;
};

}  // namespace hostapi
