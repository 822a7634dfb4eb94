#pragma once
// The reservation data sources of material lines: clsDataSourceMo for the
// material lines of production orders (demand type 7, a line is an
// allocation line of v_st_moallocate) and clsDataSourceOM for those of
// outsourcing orders (demand type 8, a line of om_momaterialsbody). Both are
// Earmarklot's reservation engine on a profile of their kind; this base
// holds what material lines do differently:
//  - the lines offered come from the host's reservation views, heads and
//    lines in work tables of their own layout, and the grids read the
//    orders' own views;
//  - a run has no bill-of-materials spread, no stock pool and no netting:
//    one demand row per ticked PE material line, free PE stock as stock rows
//    in the account's batch-out order, and every fitting pair;
//  - an allocation-row edit sets the quantity only, the number follows it;
//  - the release lists the PE locks the ticked lines hold;
//  - the change check before a save compares the production material lines
//    (each order reported once) or the outsourcing order heads.
// Allocation, the other edits, the release choices, the saves (PE only, the
// lock writer without a keep-quantity step) and the default warehouses are
// the engine's.

#include "earmarklot/source/cls_data_source.h"

#include <QString>

namespace earmarklot {
struct RunContext;
}

namespace earmarkorder {

struct Session;

// The engine's profiles of the two kinds.
const earmarklot::SourceProfile& productionSourceProfile();
const earmarklot::SourceProfile& outsourcingSourceProfile();

class MaterialLineSource : public earmarklot::clsDataSource {
 public:
  ~MaterialLineSource() override;

  bool production() const { return m_production; }
  // The table of the lines the filter let through (ccode, isoseq, mid, zid,
  // kots; outsourcing also hid).
  QString FilterTable() const { return m_filterTable; }

  bool OpenFilter(const QString& sFilter, QString& sErrMsg) override;
  // The run of the ticked material lines; the step code, BOM date, level
  // and take-over flag have no meaning here.
  bool StockResverv(long iReservType, const QString& sBomDate, const QString& sWhInfo, QString& sErrMsg,
                    int iBomClass = 0, bool bisNl = false) override;
  // Sets the allocation's quantity; its number is quantity / rate, or null
  // for an item without auxiliary unit. `sFldName` names the edited column;
  // only the quantity can be edited.
  bool updateReservDetailQty(long iKeyId, double fQty, QString& sErrMsg, db::Recordset& oBackReservInvRd,
                             db::Recordset& oBackReservResultRd, db::Recordset& oBackReservDetailRd,
                             const QString& sFldName) override;
  bool getHeadDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo = QString()) override;
  bool getBodyDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo = QString()) override;
  bool getReservInvDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo = QString()) override;
  // The PE locks the ticked lines hold, whatever the step code.
  bool StockRelease(long iReleaseType, const QString& sWhInfo, QString& sErrMsg) override;

  // The session of the entry that made the source, which it reads the
  // module's login and show-zero choices of; the entry outlives it. Without
  // one there is no module login and no show-zero choice.
  void setOrderSession(const Session* session) { m_orderSession = session; }
  std::shared_ptr<hostapi::QsLogin> moduleLogin() const override;
  bool showZeroResult() const override;
  bool showZeroDetail() const override;
  bool forProductionLines() const override { return false; }

 protected:
  explicit MaterialLineSource(bool production);
  bool compareOrderHeads(db::Connection& c, QString& sErrMsg) override;

 private:
  QString itemReadRights() const;
  void buildDemandRows(earmarklot::RunContext& ctx);
  void buildStockRows(earmarklot::RunContext& ctx, const QString& whList);
  void buildAllocationRows(earmarklot::RunContext& ctx);
  QString lockedSums() const;

  bool m_production;
  QString m_filterTable;
  const Session* m_orderSession = nullptr;
};

class clsDataSourceMo final : public MaterialLineSource {
 public:
  clsDataSourceMo() : MaterialLineSource(true) {}
};

class clsDataSourceOM final : public MaterialLineSource {
 public:
  clsDataSourceOM() : MaterialLineSource(false) {}
};

}  // namespace earmarkorder
