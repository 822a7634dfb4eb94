/*
 * Fills an account with things to choose from when selecting demand: two factories, two forecasts
 * and up to two production plans. All of it is written in one transaction, with fixed keys, so it
 * suits an account that does not hold these rows yet. The forecasts take their parts from the fans
 * that have a BOM, while the plans follow existing sales-order lines.
 */
#include "host/demo/demo_kitting_selection.h"

#include "host/account/sql_util.h"

#include <QString>
#include <stdexcept>

namespace host {

void addDemoKittingSelection(db::Connection& account, const QDate& today) {
  sql::inTransaction(account, [&] {
    sql::exec(account, QString::fromUtf8("insert into factory (cfactorycode, cfactoryname) values (N'F01', N'总厂'), "
                                         "(N'F02', N'二厂')"));
    const auto fans = sql::rows(
        account, QStringLiteral("select p.PartId, p.InvCode from bas_part p where p.InvCode like 'FG%' and exists (select 1 "
                                "from bom_parent b where b.ParentId = p.PartId) order by p.PartId"));
    // Line l of each forecast takes fans[l - 1], so both indexes 0 and 1 must exist.
    if (fans.size() < 2) throw std::runtime_error("The demo account has no two fans with a BOM.");
    // Two forecasts: the first with a line under a demand code and a plain
    // one, the second closed.
    for (int f = 1; f <= 2; ++f) {
      // The codes come out as FC0001 and FC0002, due 10 and 20 days from today.
      sql::exec(account,
                QStringLiteral("insert into mps_forecast (ForecastId, FoCode, CreateDate, docdate) values (@id, @code, "
                               "@made, @due)"),
                {{QStringLiteral("@id"), f},
                 {QStringLiteral("@code"), QStringLiteral("FC%1").arg(f, 4, 10, QLatin1Char('0'))},
                 {QStringLiteral("@made"), today.addDays(-5)},
                 {QStringLiteral("@due"), today.addDays(10 * f)}});
      for (int l = 1; l <= 2; ++l)
        sql::exec(account,
                  QStringLiteral("insert into mps_forecastdetail (ForecastDId, ForecastId, FoSeq, PartId, DemandCode, FQty, "
                                 "Status) values (@line, @id, @seq, @part, @demand, @qty, @status)"),
                  {{QStringLiteral("@line"), f * 10 + l},
                   {QStringLiteral("@id"), f},
                   {QStringLiteral("@seq"), l},
                   {QStringLiteral("@part"), fans[size_t(l - 1)][0]},
                   {QStringLiteral("@demand"), l == 1 && f == 1 ? QVariant(QStringLiteral("DC-FAN")) : QVariant()},
                   {QStringLiteral("@qty"), 5 * l + f},
                   {QStringLiteral("@status"), f == 2 ? 4 : 1}});
    }
    // Production plans of the first two sales-order lines of fans.
    const auto lines = sql::rows(
        account, QStringLiteral("select top 2 d.cSOCode, d.cInvCode from SO_SODetails d where d.cInvCode like 'FG%' "
                                "order by d.iSOsID"));
    int id = 0;
    // With fewer than two matching order lines, fewer plans are written, and none at all is not an
    // error.
    for (const auto& line : lines) {
      ++id;
      // The first plan has the state 1 and the second null, so both a set and an unset state
      // occur.
      sql::exec(account,
                QStringLiteral("insert into zr_rb_product_plan (id, csocode, cinvcode, borderstate) values (@id, @so, @inv, "
                               "@state)"),
                {{QStringLiteral("@id"), id},
                 {QStringLiteral("@so"), line[0]},
                 {QStringLiteral("@inv"), line[1]},
                 {QStringLiteral("@state"), id == 1 ? QVariant(QStringLiteral("1")) : QVariant()}});
      // Each plan gets two rows, starting in 3 and 6 days on lines L1 and L2; their keys are 11
      // and 12, then 21 and 22.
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
  });
}

}  // namespace host
