/*
 * Builds the SQL text that makes the spread table and seeds it with the ticked order lines, then
 * runs it on the caller's connection. The table has to be created before lines are copied, since
 * the copy inserts into it by name. The BOM walk later starts from these seeded rows, reading
 * those with ibomclass 0 and policy lp in keyid order.
 */
#include "earmarklot/reservation_run.h"

#include "platform/db/connection.h"

namespace earmarklot::run {

QString spreadTableBatch(const QString& spreadTable, const QString& lineTable, const QString& prefix) {
  // The converts of null and 0 give select into a type for columns the line table doesn't supply;
  // identity makes the table number its own rows.
  QString s = QStringLiteral(
      "select identity(int,1,1) as keyid ,cinvcode,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,"
      "cfree10,partid,"
      "idemandtype as isotype,cdemandid as isodid,cdemandcode as csocode,idemandseq as isoseq,"
      "convert(decimal(38,6),iQuantity) as mxqqty,convert(decimal(38,6),iQuantity) as xqqty,"
      "convert(decimal(38,6),null) as fxmxqqty, convert(decimal(38,6),null) as ifhqty ,"
      "convert(decimal(38,6),0) as yylqty,convert(decimal(38,6),0) as bcqty,convert(int,null) as ibomclass,"
      "convert(int,null) as sequence,convert(int,0) as bend,"
      " convert(int,null) as bfvqty,convert(decimal(38,12),null) as useqty,convert(int,null) as parentid ,"
      "convert(smallint,null) as bcustombom, "
      " csrpolicy,modid ,convert(int,null) as bomautoid ");
  // select into creates its target, so the batch fails if the table already exists.
  s += QStringLiteral(" into ") + spreadTable + QStringLiteral(" from  ") + lineTable + QStringLiteral(" where 1=2 ");
  // The prefix goes in without a separator: "A_" gives ix_A_BomSpread_keyid.
  s += QStringLiteral("\r\n create index ix_") + prefix + QStringLiteral("BomSpread_keyid on ") + spreadTable +
       QStringLiteral(" (keyid) ");
  s += QStringLiteral("\r\n create index ix_") + prefix + QStringLiteral("BomSpread_partid on ") + spreadTable +
       QStringLiteral(" (partid) ");
  s += QStringLiteral("\r\n create index ix_") + prefix + QStringLiteral("BomSpread_partid_demand on ") + spreadTable +
       QStringLiteral(" (partid,isotype,isodid) ");
  return s;
}

QString copyTickedLinesSql(const QString& spreadTable, const QString& lineTable) {
  // Values match columns by position, so both lists must change together. The order by decides the
  // keyid numbering, and so which line is spread first. A line of quantity 5 starts with mxqqty
  // and xqqty both 5; fxmxqqty isn't listed and stays null.
  return QStringLiteral("insert into ") + spreadTable +
         QStringLiteral(
             " (cinvcode,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,cfree10,partid,isotype,isodid,"
             "csocode,isoseq, mxqqty,xqqty,ifhqty,yylqty,bcqty,ibomclass,sequence,bend,bfvqty,useqty,parentid ,"
             "bcustombom,csrpolicy,modid,bomautoid) "
             " select cinvcode,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,cfree10,partid,"
             "idemandtype,cdemandid,cdemandcode,idemandseq,"
             " iQuantity as mxqqty,iquantity as xqqty,case when isnull(csrpolicy,'') =N'PE' then "
             "isnull(ifhquantity,0)  else 0  end, 0 as yylqty ,0 as bcqty,0 as ibomclass ,0 as sequence,0  as bend ,"
             "0 as bfvqty,0 as useqty,keyid ,bATOModel as bcustombom,csrpolicy,modid,0 "
             " from ") +
         lineTable + QStringLiteral(" where selcol =N'Y' order by  dpredate,iSOsID ");
}

QString markPeLinesEndedSql(const QString& spreadTable) {
  // isnull makes a line without a policy compare as '', so its bend stays 0.
  return QStringLiteral("update ") + spreadTable + QStringLiteral(" set bend =1 where isnull(csrpolicy,'')=N'PE'");
}

void createSpreadTable(db::Connection& c, const QString& spreadTable, const QString& lineTable,
                       const QString& prefix) {
  c.Execute(spreadTableBatch(spreadTable, lineTable, prefix));
}

void copyTickedLines(db::Connection& c, const QString& spreadTable, const QString& lineTable) {
  c.Execute(copyTickedLinesSql(spreadTable, lineTable));
  // Must follow the insert, because it finds the PE rows in the spread table itself.
  c.Execute(markPeLinesEndedSql(spreadTable));
}

}  // namespace earmarklot::run
