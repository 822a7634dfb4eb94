#pragma once
// What the workbench's steps, edits and save share: the rows last read for
// the demand, stock and allocation grids, the grid listeners of the edits,
// and the reload of a work grid that keeps the clerk's sort.

#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_ticks.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/session.h"
#include "earmarklot/source/reservation_data_source.h"
#include "hostapi/colset.h"
#include "hostapi/vouch_list.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace earmarklot {

struct StockReservForm::StepRows {
  db::Recordset m_rsInv;     // demand rows for ListMid
  db::Recordset m_rsResult;  // stock rows for ListbottomLeft (release rows in release mode)
  db::Recordset m_rsDetail;  // allocation rows for Listbottomright
  std::vector<std::unique_ptr<hostapi::VouchListEvents>> listeners;
};

namespace workbench {

inline hostapi::ColumnSetService& columnSet(const std::shared_ptr<hostapi::ColumnSetService>& set) {
  if (!set) throw std::runtime_error("the workbench's grid has no column set");
  return *set;
}

// Whether a recordset holds no row (a closed one holds none).
inline bool noRows(db::Recordset& rs) { return rs.State() != db::adStateOpen || (rs.Bof() && rs.Eof()); }

// Loads the grid from the recordset; a closed recordset (none read) empties it.
inline void loadRows(hostapi::VouchList& list, db::Recordset& rs) {
  list.SetVchLstRst(rs.State() == db::adStateOpen ? &rs : nullptr);
}

}  // namespace workbench
}  // namespace earmarklot
