/*
 * Fills in what the kitting selection reads, in one transaction: factories, forecasts, production
 * plans, the BOM on order lines, and closed orders beside the open ones. Much of it is derived
 * from rows already in the account, so fans with BOMs, sales orders, production orders and
 * outsourcing orders must be there first. The check for a production order of a fan comes after
 * most of the writes and relies on the transaction around them. Ids of forecasts and plans are
 * fixed numbers, so the step suits an account that has none yet.
 */
#include "kitwatch/demo/demo_kitting_selection.h"

#include "common/sql/statements.h"

#include <QString>
#include <stdexcept>

namespace kitwatch {

namespace sql = accountsql;

void addDemoKittingSelection(db::Connection& account, const QDate& today) {
  sql::inTransaction(account, [&] {
    sql::exec(account, QString::fromUtf8("insert into factory (cfactorycode, cfactoryname) values (N'F01', N'总厂'), "
                                         "(N'F02', N'二厂')"));
    // Ordered by PartId, so that the first and second fan, which the forecast lines below pick by
    // index, are the same on each run.
    const auto fans = sql::rows(
        account,
        QStringLiteral("select p.PartId, p.InvCode from bas_part p where p.InvCode like 'FG%' and exists (select 1 "
                       "from bom_parent b where b.ParentId = p.PartId) order by p.PartId"));
    // Both forecasts use fans[0] and fans[1], so a single fan with a BOM is not enough.
    if (fans.size() < 2) throw std::runtime_error("The demo account has no two fans with a BOM.");
    // Two forecasts: the first with a line under a demand code and a plain
    // one, the second closed. A few of the first fan, which stock covers,
    // and many of the second, which it does not.
    for (int f = 1; f <= 2; ++f) {
      // The number is padded to four digits, giving FC0001 and FC0002. Both are made five days
      // before today and fall due 10 and 20 days after it.
      sql::exec(account,
                QStringLiteral("insert into mps_forecast (ForecastId, FoCode, CreateDate, docdate) values (@id, @code, "
                               "@made, @due)"),
                {{QStringLiteral("@id"), f},
                 {QStringLiteral("@code"), QStringLiteral("FC%1").arg(f, 4, 10, QLatin1Char('0'))},
                 {QStringLiteral("@made"), today.addDays(-5)},
                 {QStringLiteral("@due"), today.addDays(10 * f)}});
      for (int l = 1; l <= 2; ++l)
        sql::exec(
            account,
            QStringLiteral("insert into mps_forecastdetail (ForecastDId, ForecastId, FoSeq, PartId, DemandCode, FQty, "
                           "Status) values (@line, @id, @seq, @part, @demand, @qty, @status)"),
            {{QStringLiteral("@line"), f * 10 + l},
             {QStringLiteral("@id"), f},
             {QStringLiteral("@seq"), l},
             {QStringLiteral("@part"), fans[size_t(l - 1)][0]},
             {QStringLiteral("@demand"), l == 1 && f == 1 ? QVariant(QStringLiteral("DC-FAN")) : QVariant()},
             {QStringLiteral("@qty"), l == 1 ? 5 + f : 300 + f},
             {QStringLiteral("@status"), f == 2 ? 4 : 1}});
    }
    // Production plans of the first two sales-order lines of fans.
    const auto lines = sql::rows(
        account, QStringLiteral("select top 2 d.cSOCode, d.cInvCode from SO_SODetails d where d.cInvCode like 'FG%' "
                                "order by d.iSOsID"));
    // Numbers the plans 1 and 2 in the order of the sales-order lines. An account with fewer such
    // lines gets fewer plans, and nothing is thrown.
    int id = 0;
    for (const auto& line : lines) {
      ++id;
      // The first plan gets borderstate 1 and the second null, so the selection meets both cases.
      sql::exec(
          account,
          QStringLiteral("insert into zr_rb_product_plan (id, csocode, cinvcode, borderstate) values (@id, @so, @inv, "
                         "@state)"),
          {{QStringLiteral("@id"), id},
           {QStringLiteral("@so"), line[0]},
           {QStringLiteral("@inv"), line[1]},
           {QStringLiteral("@state"), id == 1 ? QVariant(QStringLiteral("1")) : QVariant()}});
      // Two rows a plan, with autoid 11 and 12, then 21 and 22. They start 3 and 6 days after
      // today on the lines L1 and L2.
      for (int p = 1; p <= 2; ++p)
        sql::exec(account,
                  QStringLiteral("insert into zr_rb_product_plans (autoid, id, dplanstartdate, csocode, cinvcode, "
                                 "clinecode) values (@auto, @id, @start, @so, @inv, @line)"),
                  {{QStringLiteral("@auto"), id * 10 + p},
                   {QStringLiteral("@id"), id},
                   {QStringLiteral("@start"), today.addDays(3 * p)},
                   {QStringLiteral("@so"), line[0]},
                   {QStringLiteral("@inv"), line[1]},
                   {QStringLiteral("@line"), QStringLiteral("L%1").arg(p)}});
    }
    // Production and outsourcing order lines carry the BOM they are made
    // by (the version in force on the demo day), as released orders do.
    const sql::Args day{{QStringLiteral("@day"), today}};
    // The start date counts as within a version and the end date does not, so when one version
    // ends on the day the next one starts, only the later is in force. max settles it if several
    // still match. Free1 and Free2 are compared with null and empty taken as equal, which keeps a
    // variant from getting the BOM of another variant. Lines that already have a BomId are left
    // alone, and lines without a matching version stay null.
    sql::exec(
        account,
        QStringLiteral("update mom_orderdetail set BomId = (select max(b.BomId) from bas_part p inner join bom_parent "
                       "bp on bp.ParentId = p.PartId inner join bom_bom b on b.BomId = bp.BomId where p.InvCode = "
                       "mom_orderdetail.InvCode and isnull(p.Free1, N'') = isnull(mom_orderdetail.Free1, N'') and "
                       "isnull(p.Free2, N'') = isnull(mom_orderdetail.Free2, N'') and b.bomtype = 1 and "
                       "b.VersionEffDate <= @day and b.VersionEndDate > @day) where BomId is null"),
        day);
    // The same rule for outsourcing lines, whose free items are in cFree1 and cFree2.
    sql::exec(
        account,
        QStringLiteral("update OM_MODetails set bomid = (select max(b.BomId) from bas_part p inner join bom_parent bp "
                       "on bp.ParentId = p.PartId inner join bom_bom b on b.BomId = bp.BomId where p.InvCode = "
                       "OM_MODetails.cInvCode and isnull(p.Free1, N'') = isnull(OM_MODetails.cFree1, N'') and "
                       "isnull(p.Free2, N'') = isnull(OM_MODetails.cFree2, N'') and b.bomtype = 1 and "
                       "b.VersionEffDate <= @day and b.VersionEndDate > @day) where bomid is null"),
        day);
    // Closed orders of each kind beside the open ones: the closed export and
    // outsourcing orders' lines closed with their heads, and a production
    // order of a made fan, finished and closed.
    sql::exec(account, QStringLiteral("update ex_orderdetail set clinecloser = N'demo' where id in (select id from "
                                      "ex_order where isnull(cCloser, N'') <> N'')"));
    // A null and an empty cCloser both mean an open head, so only lines under a head with a
    // closer's name are touched. With no closed head the update changes nothing and that is
    // accepted.
    sql::exec(account, QStringLiteral("update OM_MODetails set cbCloser = N'demo' where MOID in (select MOID from "
                                      "OM_MOMain where isnull(cCloser, N'') <> N'')"));
    // The oldest line by MoDId serves as the pattern for the closed order; its product, quantity,
    // department and warehouse are copied below.
    const QVariant made = sql::scalar(
        account,
        QStringLiteral("select min(d.MoDId) from mom_orderdetail d inner join bas_part p on p.InvCode = d.InvCode "
                       "where d.InvCode like 'FG%' and exists (select 1 from bom_parent b where b.ParentId = "
                       "p.PartId)"));
    // min returns null when no line matches, and the insert that selects by @line would then add
    // no row without any error.
    if (made.isNull()) throw std::runtime_error("The demo account has no production order of a made fan.");
    // In 2025 the code is MOKT2025C01. It also serves as the lot number and as the key by which
    // the statements below find the new head.
    const sql::Args closed{{QStringLiteral("@code"), QStringLiteral("MOKT%1C01").arg(today.year())},
                           {QStringLiteral("@line"), made},
                           {QStringLiteral("@day"), today.addDays(-20)},
                           {QStringLiteral("@closed"), today.addDays(-6)}};
    // The order is fixed: the second statement reads the MoId of the head just written, and the
    // third the MoDId of the line. The line takes the pattern's Qty as its QualifiedInQty too, so
    // it counts as finished in full. Status is 3, the same as on the released order in
    // demo_purchasing.cpp; what sets this one apart is CloseDate and CloseUser.
    for (const char* statement :
         {"insert into mom_order (MoCode, CreateDate, CreateUser) values (@code, @day, N'demo')",
          "insert into mom_orderdetail (MoId, SortSeq, InvCode, Qty, MrpQty, QualifiedInQty, Status, MDeptCode, "
          "WhCode, "
          "MoLotCode, AuditDate, SoType, CloseDate, CloseUser) select m.MoId, 1, d.InvCode, d.Qty, d.Qty, d.Qty, 3, "
          "d.MDeptCode, d.WhCode, @code, @day, 0, @closed, N'demo' from mom_orderdetail d, mom_order m where d.MoDId = "
          "@line and m.MoCode = @code",
          "insert into mom_morder (MoDId, StartDate, DueDate) select d.MoDId, @day, @closed from mom_orderdetail d "
          "inner join mom_order m on m.MoId = d.MoId where m.MoCode = @code"})
      sql::exec(account, QString::fromUtf8(statement), closed);
  });
}

}  // namespace kitwatch
