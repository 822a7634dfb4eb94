#pragma once
// The host's reference service ("VelaRefService.IService"): a modal picker
// over one of the host's named references (RefID), narrowed by a condition
// the caller builds (FilterSQL), in which the clerk chooses one row or
// several (MetaXML's RefSet bMultiSel) and may search the rows by text.
//
// References known:
//   "Warehouse_AA"        the warehouses: cwhcode, cwhname
//   "mom_orderdetailref"  production-order lines: modid, depcode, depname,
//                         mocode, moseq, invcode, invaddcode, invname,
//                         invstd, unitid, free1..free10, sstate, fqty;
//                         the condition may name any column of
//                         v_mom_orderdetail and the item's iid.
// and those the components register (registerReference below), over the
// tables and views they bring.
//
// FilterSQL is an SQL condition our own code builds (values in it quoted by
// the caller); it never holds what a clerk typed.

#include "platform/com/object.h"

#include <QString>

#include <memory>
#include <vector>

#include "platform/db/fwd.h"

namespace hostapi {

class VelaLogin;

inline constexpr char16_t kRefServiceClassName[] = u"VelaRefService.IService";

class RefService : public com::Object {
 public:
  virtual QString RefID() const = 0;
  virtual void setRefID(const QString& id) = 0;
  virtual long Mode() const = 0;
  virtual void setMode(long mode) = 0;
  virtual bool Web() const = 0;
  virtual void setWeb(bool web) = 0;
  // The text the search box starts with.
  virtual QString FillText() const = 0;
  virtual void setFillText(const QString& text) = 0;
  virtual QString FilterSQL() const = 0;
  virtual void setFilterSQL(const QString& condition) = 0;
  virtual QString MetaXML() const = 0;
  virtual void setMetaXML(const QString& meta) = 0;

  // Shows the picker. True when it could be shown: `result` then holds the
  // chosen rows, or is null when the clerk chose none or cancelled. False
  // when the reference is unknown or its rows cannot be read: `error` says
  // why and `result` is null. `rows` is kept as the host passes it.
  virtual bool ShowRef(std::shared_ptr<VelaLogin> login, std::shared_ptr<db::Recordset>& rows,
                       std::shared_ptr<db::Recordset>& result, QString& error) = 0;
  // The same, the choice in `second`; `first` is left null.
  virtual bool ShowRefSecond(std::shared_ptr<VelaLogin> login, std::shared_ptr<db::Recordset>& first,
                             std::shared_ptr<db::Recordset>& second, QString& error) = 0;
};

// A column caption of a reference: the text of `key` in the clerk's
// language, its %1 filled with `number` when that is above 0.
struct ReferenceCaption {
  QString key;
  int number = 0;
};

// The key of one of the column captions the host's own references show
// ("ItemCode", "FreeItem" ...), for a component's reference to caption the
// same columns alike.
QString hostReferenceCaption(const char* name);

// A reference a component offers through the service: its id, the query up
// to the condition and what follows it, the captions of the query's columns
// in their order, its own condition (put before the caller's; empty: none)
// and what "#FN[column]" in the caller's condition is qualified with (empty:
// the column stands bare).
struct OfferedReference {
  QString id;
  QString select;
  QString order;
  std::vector<ReferenceCaption> captions;
  QString where;
  QString qualifier;
};

// Offers a component's reference through the service, from the component's
// registration. A reference whose id (in any case) is registered already is
// kept as it is, and an id of one of the host's own references stays the
// host's.
void registerReference(OfferedReference reference);

// The references components offer, in the order they were registered.
std::vector<OfferedReference> registeredReferences();

}  // namespace hostapi
