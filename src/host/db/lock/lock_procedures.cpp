#include "host/db/lock/lock_procedures.h"

#include "common/reservation/demand_line_match.h"
#include "common/reservation/pe_lock_writer.h"
#include "platform/db/procedures.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"

#include <mutex>
#include <span>

namespace host::reservation {

namespace {

// How an order kind names its demands.
struct OrderKind {
  const char* procedure;
  int demandType;
  const char* lineTable;
  const char* lineId;
  const char16_t* notALine;
};

constexpr OrderKind kKinds[] = {
    {::reservation::kKeepQtySales, 1, "SO_SODetails", "iSOsID", u"预留的需求不是销售订单行："},
    {::reservation::kKeepQtyExport, 3, "ex_orderdetail", "autoid", u"预留的需求不是出口订单行："},
};

// A recount writes a total (a) from its journal's sums (b) only where a sum
// differs at six places.
const QLatin1String kWhereASumDiffers(
    "where convert(decimal(38,6),isnull(a.iquantity,0)) <> convert(decimal(38,6),b.iquantity) "
    "or convert(decimal(38,6),isnull(a.inum,0)) <> convert(decimal(38,6),b.inum)");

}  // namespace

// The totals' key columns are declared not null: compared as they stand, the
// totals' key index finds the one total of each journal group, where a total
// wrapped in isnull() was looked for among every total of the item.
long long USP_STPELockCal(db::Connection& connection) {
  return connection.Execute(
      QStringLiteral(
          "update a set iquantity = b.iquantity, inum = b.inum from ST_PELockedSum a inner join "
          "(select ItemId, isnull(cWhCode,'') as cwhcode, isnull(cBatch,'') as cbatch, isnull(cVMIVenCode,'') as "
          "cvmivencode, "
          "isnull(iSoType,0) as isotype, isnull(isodid,'') as isodid, sum(isnull(iQuantity,0)) as iquantity, "
          "sum(isnull(iNum,0)) as inum from ST_PELockedDetail group by ItemId, isnull(cWhCode,''), isnull(cBatch,''), "
          "isnull(cVMIVenCode,''), isnull(iSoType,0), isnull(isodid,'')) b on a.itemid = b.ItemId "
          "and a.cwhcode = b.cwhcode and a.cbatch = b.cbatch and a.cvmivencode = b.cvmivencode "
          "and a.isotype = b.isotype and a.isodid = b.isodid ") +
      kWhereASumDiffers);
}

// Each total of the keys is found through the totals' key index, and its
// journal rows through the journal's demand index (iSoType, isodid): a
// demand holds a handful of journal rows, so the recount reads what the
// keys' demands have in the journal, however long the journal of the other
// demands. A journal row with a null demand type or demand id belongs to
// type 0 or id '' as in the whole recount; those rows are looked for apart,
// for the keys of type 0 or id '' alone and still through the demand index
// (a null is a value the index holds), so that the demand columns are
// compared bare in the common case. A save's keys name demands, none of
// type 0 or id '': its statement then has the first part alone, which a
// server plans in a fraction of the time of the three.
long long recountLockTotalsOfKeys(db::Connection& connection) {
  const auto totals = [](const QString& keys) {
    return QStringLiteral(
               "(select s.autoid, s.itemid, s.cwhcode, s.cbatch, s.cvmivencode, s.isotype, s.isodid from (select "
               "distinct itemid, cwhcode, cbatch, cvmivencode, isotype, isodid from %1 where %2) k inner join "
               "ST_PELockedSum s on s.itemid = k.itemid and s.cwhcode = k.cwhcode and s.cbatch = k.cbatch and "
               "s.cvmivencode = k.cvmivencode and s.isotype = k.isotype and s.isodid = k.isodid) t")
        .arg(QLatin1String(::reservation::kLockCalKeys), keys);
  };
  struct Branch {
    const char* keys;     // the keys whose journal rows it finds
    const char* journal;  // the journal rows of a key t, by the demand
  };
  static constexpr Branch kBranches[] = {
      {"1=1", "d.iSoType = t.isotype and d.isodid = t.isodid"},
      {"isotype = 0", "d.iSoType is null and isnull(d.isodid,'') = t.isodid"},
      {"isodid = ''", "d.iSoType = t.isotype and d.isodid is null"},
  };
  db::Recordset demandless;
  connection.Execute(QStringLiteral("select top 1 1 from %1 where isotype = 0 or isodid = ''")
                         .arg(QLatin1String(::reservation::kLockCalKeys)),
                     demandless);
  const bool allParts = demandless.State() != db::adStateClosed && !demandless.Eof();
  QStringList journal;
  for (const Branch& b : allParts ? std::span<const Branch>(kBranches) : std::span<const Branch>(kBranches, 1))
    journal << QStringLiteral("select t.autoid, d.iQuantity, d.iNum from ") + totals(QLatin1String(b.keys)) +
                   QStringLiteral(" inner join ST_PELockedDetail d on ") + QLatin1String(b.journal) +
                   QStringLiteral(
                       " and d.ItemId = t.itemid and isnull(d.cWhCode,'') = t.cwhcode and isnull(d.cBatch,'') = "
                       "t.cbatch and isnull(d.cVMIVenCode,'') = t.cvmivencode");
  return connection.Execute(
      QStringLiteral("update a set iquantity = b.iquantity, inum = b.inum from ST_PELockedSum a inner join (select "
                     "j.autoid, sum(isnull(j.iQuantity,0)) as iquantity, sum(isnull(j.iNum,0)) as inum from (") +
      journal.join(QStringLiteral(" union all ")) + QStringLiteral(") j group by j.autoid) b on a.autoid = b.autoid ") +
      kWhereASumDiffers);
}

void USP_SCMUpdOrderKeepQty(db::Connection& connection, bool exportOrders) {
  const OrderKind& kind = kKinds[exportOrders ? 1 : 0];
  db::Recordset rs;
  // Each locked demand looks its line up by the line's key.
  connection.Execute(QStringLiteral("select top 1 w.isodid from #STStockPElockWB w where isnull(w.isotype,0) = %1 "
                                    "and not exists (select 1 from %2 d where %3) order by w.isodid")
                         .arg(kind.demandType)
                         .arg(QLatin1String(kind.lineTable),
                              ::reservation::demandNamesLine(QStringLiteral("d.") + QLatin1String(kind.lineId),
                                                             QStringLiteral("isnull(w.isodid,'')"))),
                     rs);
  if (rs.State() != db::adStateClosed && !rs.Eof())
    throw db::Error(QString::fromUtf16(kind.notALine) + values::text(rs.Fields(0).Value()),
                    QStringLiteral("exec ") + QLatin1String(kind.procedure));
}

void registerLockProcedures() {
  static std::once_flag once;
  std::call_once(once, [] {
    db::registerProcedure(QString::fromLatin1(::reservation::kLockCalProcedure), {QStringLiteral("@cCondition")},
                          [](db::Connection& c, db::ProcedureArgs&) {
                            db::Recordset keys;
                            c.Execute(QStringLiteral("select object_id('tempdb..") +
                                          QLatin1String(::reservation::kLockCalKeys) + QStringLiteral("')"),
                                      keys);
                            if (keys.State() != db::adStateClosed && !keys.Eof() && !keys.Fields(0).Value().isNull())
                              recountLockTotalsOfKeys(c);
                            else
                              USP_STPELockCal(c);
                            return QVariant();
                          });
    for (const OrderKind& kind : kKinds) {
      const bool exportOrders = kind.demandType == 3;
      db::registerProcedure(QString::fromLatin1(kind.procedure), {QStringLiteral("@errmsg")},
                            [exportOrders](db::Connection& c, db::ProcedureArgs& args) {
                              USP_SCMUpdOrderKeepQty(c, exportOrders);
                              args.setValue(QStringLiteral("@errmsg"), QString());
                              return QVariant();
                            });
    }
  });
}

}  // namespace host::reservation
