// prcMaterialOutWorkList: the run's result lines, one per allocated stock row.
#include "host/db/stocksearch/statement.h"
#include "host/db/stocksearch/stock_search_procedures.h"

namespace host::stocksearch {
namespace {

// The select list must match the insert's column list position by position. The inner join leaves
// out stock rows whose demand row is missing, while the left joins keep a line whose master data
// is missing, with null names. The keeper join counts on one WhInvContrapose row per warehouse and
// item: two would repeat the line and its quantity. Group 0 or no group gives null rate and
// pieces. For stock in 01 and a demand row in 02, iFlg 1 gives cwhcode 01 and cwhcode1 02;
// otherwise cwhcode1 is null.
const char* const kResultLines =
    "insert into MaterialRecordOutList (userid, cinvcode, cinvname, cinva_unit, iinvexchrate, iquantity, inum, "
    "cwhcode, cwhname, cwhcode1, cwhname1, cdepcode, cdepname, cwhpersoncode, cwhpersonname, cbvencode, cvenname, "
    "cvmivencode, cVenAbbName, cbatch, cbatchproperty1, cbatchproperty2, cbatchproperty3, cbatchproperty4, "
    "cbatchproperty5, cbatchproperty6, cbatchproperty7, cbatchproperty8, cbatchproperty9, cbatchproperty10, cfree1, "
    "cfree2, cfree3, cfree4, cfree5, cfree6, cfree7, cfree8, cfree9, cfree10, dmadedate, dvdate, imassdate, "
    "cmassunit, iexpiratdatecalcu, cexpirationdate, cinvouchcode, cinvouchtype, cvouchcode, cmocode, imoseq, iopseq, "
    "isotype, isodid, isocode, isoseq, allocateid, iomodid) "
    "select ?, c.cinvcode, i.cInvName, au.cComUnitName, "
    "(case when isnull(i.igrouptype,0) = 0 then null else c.demrate end), c.qty_cksl, "
    "(case when isnull(i.igrouptype,0) = 0 then null else c.qty_ckjs end), c.cwhcode, w.cWhName, "
    "(case when ? = 1 then s.cwhcode else null end), (case when ? = 1 then w1.cWhName else null end), "
    "s.cdepcode, d.cDepName, k.cWhPersonCode, p.cPersonName, c.cbvencode, bv.cVenName, c.cvmivencode, "
    "vv.cVenAbbName, c.cbatch, c.cbatchproperty1, c.cbatchproperty2, c.cbatchproperty3, c.cbatchproperty4, "
    "c.cbatchproperty5, c.cbatchproperty6, c.cbatchproperty7, c.cbatchproperty8, c.cbatchproperty9, "
    "c.cbatchproperty10, c.cfree1, c.cfree2, c.cfree3, c.cfree4, c.cfree5, c.cfree6, c.cfree7, c.cfree8, c.cfree9, "
    "c.cfree10, c.dmdate, c.dvdate, c.imassdate, "
    "(case c.cmassunit when 1 then N'年' when 2 then N'月' when 3 then N'日' else null end), c.iexpiratdatecalcu, "
    "c.cexpirationdate, c.cinvouchcode, c.cinvouchtype, c.cvouchcode, s.cmocode, s.imoseq, s.iopseq, s.isotype, "
    "s.isodid, s.isocode, s.isoseq, (case when ? = 1 then s.momaterialsid else s.allocateid end), "
    "(case when ? = 1 then s.modetailsid else s.modid end) "
    "from MaterialOut_Current c inner join MaterialOut_SubTable_Stock s on s.userid = c.userid and s.id = c.leftid "
    "left join Inventory i on i.cInvCode = c.cinvcode left join ComputationUnit au on au.cComUnitCode = s.cassunit "
    "left join Warehouse w on w.cWhCode = c.cwhcode left join Warehouse w1 on w1.cWhCode = s.cwhcode "
    "left join Department d on d.cDepCode = s.cdepcode "
    "left join WhInvContrapose k on k.cWhCode = c.cwhcode and k.cInvCode = c.cinvcode "
    "left join Person p on p.cPersonCode = k.cWhPersonCode "
    "left join Vendor bv on bv.cVenCode = c.cbvencode left join Vendor vv on vv.cVenCode = c.cvmivencode "
    "where c.userid = ? and c.qty_cksl > 0 order by c.leftid, c.id";

}  // namespace

// Call it after the allocation, since it reads the qty_cksl left on the stock rows; with nothing
// allocated the run ends up with no result lines. Delete and insert belong together, so that a
// failing insert does not cost the run its former lines.
void prcMaterialOutWorkList(db::Connection& connection, const QString& userId, int ywFlg, int iFlg) {
  inOneTransaction(connection, [&] {
    Statement(connection, QStringLiteral("delete from MaterialRecordOutList where userid = ?")).run({userId});
    // Values bind by position: the stored userid, iFlg for the code and the name of the second
    // warehouse, ywFlg for allocateid and iomodid, then the userid filter. A placeholder added to
    // the text needs its value at the same place here.
    Statement(connection, QString::fromUtf8(kResultLines)).run({userId, iFlg, iFlg, ywFlg, ywFlg, userId});
  });
}

}  // namespace host::stocksearch
