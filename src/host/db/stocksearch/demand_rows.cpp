// prcMaterialOutStock and prcMaterialOutStockWW: the run's demand rows from
// its component lines, then their stock rows.
#include "host/db/stocksearch/statement.h"
#include "host/db/stocksearch/stock_rows.h"
#include "host/db/stocksearch/stock_search_procedures.h"

#include "platform/db/errors.h"

#include <vector>

namespace host::stocksearch {
namespace {

// The component lines in key order, their columns in the order the demand
// row's insert takes them after userid and id.
const char* const kProductionLines =
    "select s.qty_cksl, s.qty_ckjs, s.qty_sub, s.js_sub, s.AllocateId, s.MoDId, o.MoCode, d.SortSeq, s.InvCode, "
    "s.Free1, s.Free2, s.Free3, s.Free4, s.Free5, s.Free6, s.Free7, s.Free8, s.Free9, s.Free10, s.LotNo, "
    "s.WhCode, s.Dept, s.OPSeq, s.OpDecs, s.Qty, s.IssQty, s.cassunit, s.iinvexchrate, s.igrouptype, s.Demdate, "
    "s.isotype, s.isodid, s.isocode, s.isoseq "
    "from MaterialOut_SubTable s left join mom_orderdetail d on d.MoDId = s.MoDId "
    "left join mom_order o on o.MoId = d.MoId where s.userid = ? order by s.AllocateId";
// Must give the same 34 columns in the same order as the production query, with the component key
// fifth. The two nulls hold the places of iopseq and copdesc, which these lines do not fill.
const char* const kOutsourcingLines =
    "select s.qty_cksl, s.qty_ckjs, s.qty_sub, s.js_sub, s.momaterialsid, s.modetailsid, m.cCode, d.iVouchRowNo, "
    "s.cinvcode, s.cfree1, s.cfree2, s.cfree3, s.cfree4, s.cfree5, s.cfree6, s.cfree7, s.cfree8, s.cfree9, "
    "s.cfree10, s.cbatch, s.cwhcode, m.cDepCode, null, null, s.iquantity, s.isendqty, s.cassunit, "
    "s.iinvexchrate, s.igrouptype, s.drequireddate, s.isotype, s.isodid, s.isocode, s.isoseq "
    "from MaterialOut_SubTable_WW s left join OM_MODetails d on d.MODetailsID = s.modetailsid "
    "left join OM_MOMain m on m.MOID = d.MOID where s.userid = ? order by s.momaterialsid";

// Only the two key columns differ between the kinds. The 34 markers stand for the selected
// columns, and the two before them for userid and id.
QString demandInsert(bool outsourcing) {
  const QString keys = outsourcing ? QStringLiteral("momaterialsid, modetailsid") : QStringLiteral("allocateid, modid");
  return QStringLiteral(
             "insert into MaterialOut_SubTable_Stock (userid, id, qty_cksl, qty_ckjs, qty_sub, js_sub, %1, cmocode, "
             "imoseq, cinvcode, cfree1, cfree2, cfree3, cfree4, cfree5, cfree6, cfree7, cfree8, cfree9, cfree10, "
             "cbatch, cwhcode, cdepcode, iopseq, copdesc, iquantity, isendqty, cassunit, iinvexchrate, igrouptype, "
             "drequireddate, isotype, isodid, isocode, isoseq) values (?, ?, %2)")
      .arg(keys, markers(34));
}

}  // namespace

// Rebuilds the user's demand rows from scratch, numbers them, and then has their stock rows built.
// An isWc of "1" restricts each demand that names a warehouse to stock of that warehouse.
void prcMaterialOutStock(db::Connection& connection, const QString& isWc, const QString& userId, bool outsourcing) {
  inOneTransaction(connection, [&] {
    // The previous run's rows go first: ids start again at 1 for each run, so leftovers would mix
    // with the new rows under the same user and id.
    Statement(connection, QStringLiteral("delete from MaterialOut_Current where userid = ?")).run({userId});
    Statement(connection, QStringLiteral("delete from MaterialOut_SubTable_Stock where userid = ?")).run({userId});

    Statement lines(connection, QString::fromLatin1(outsourcing ? kOutsourcingLines : kProductionLines));
    db::Recordset rs = lines.open({userId});
    // The lines are read completely and the recordset closed before the first insert runs on the
    // same connection.
    std::vector<QVariantList> rows;
    if (rs.State() == db::adStateOpen) {
      const int columns = rs.Fields().Count();
      for (; !rs.Eof(); rs.MoveNext()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) row << rs.Fields(c).Value();
        rows.push_back(std::move(row));
      }
      rs.Close();
    }
    // Thrown after the deletes, so it is the rollback that brings the previous run's rows back:
    // here when the transaction is our own, otherwise by whoever opened it.
    if (rows.size() > std::size_t(kMaxDemandRows))
      throw db::Error(QStringLiteral("一次搜索库存的子件行不能超过%1行（本次%2行），请分批搜索。")
                          .arg(kMaxDemandRows)
                          .arg(rows.size()));

    Statement insert(connection, demandInsert(outsourcing));
    Statement mark(
        connection,
        outsourcing ? QStringLiteral("update MaterialOut_SubTable_WW set id = ? where userid = ? and momaterialsid = ?")
                    : QStringLiteral("update MaterialOut_SubTable set id = ? where userid = ? and AllocateId = ?"));
    int id = 0;
    for (QVariantList& row : rows) {
      ++id;
      // Taken before the two prepends, which move the component key from position 4 to 6.
      const QVariant key = row[4];
      // The id goes in first and the user in front of it, giving the userid, id order of the
      // insert.
      row.prepend(id);
      row.prepend(userId);
      insert.run(row);
      // The component line receives the number of its demand row, which ties the two tables
      // together.
      mark.run({id, userId, key});
    }
    // Has to come last, since it finds the demands by reading the rows just inserted.
    buildStockRows(connection, userId, isWc.trimmed() == QLatin1String("1"));
  });
}

}  // namespace host::stocksearch
