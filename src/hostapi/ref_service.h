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
//
// FilterSQL is an SQL condition our own code builds (values in it quoted by
// the caller); it never holds what a clerk typed.

#include "platform/com/object.h"

#include <QString>

#include <memory>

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

}  // namespace hostapi
