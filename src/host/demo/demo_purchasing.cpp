#include "host/demo/demo_purchasing.h"

#include "host/account/sql_util.h"
#include "host/demo/demo_sql.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <QStringList>

namespace host {

namespace {

// The columns of `table` as the account has them: the account's own names,
// never outside input.
QStringList purchasingDemoColumns(db::Connection& account, const QString& table) {
  QStringList out;
  db::Recordset none = db::openText(account, QStringLiteral("select * from %1 where 1 = 0").arg(table));
  for (int i = 0; i < none.Fields().Count(); ++i) out << none.Fields(i).Name();
  if (out.isEmpty()) demo::lacking(QStringLiteral("the table %1").arg(table));
  return out;
}

// The rows of `table` whose `key` is `from` copied, with the columns of
// `set` given by parameters instead.
void copyPurchasingDemoRow(db::Connection& account, const QString& table, const QString& key, const QString& from,
                           const sql::Args& set) {
  QStringList names, values;
  for (const QString& column : purchasingDemoColumns(account, table)) {
    names << QLatin1Char('[') + column + QLatin1Char(']');
    const QString marker = QLatin1Char('@') + column;
    bool given = false;
    for (const auto& a : set) given = given || a.name.compare(marker, Qt::CaseInsensitive) == 0;
    values << (given ? marker : names.back());
  }
  sql::Args args = set;
  args.push_back({QStringLiteral("@copyFrom"), from});
  if (sql::exec(account,
                QStringLiteral("insert into %1 (%2) select %3 from %1 where %4 = @copyFrom")
                    .arg(table, names.join(QLatin1Char(',')), values.join(QLatin1Char(',')), key),
                args) < 1)
    demo::lacking(QStringLiteral("%1 %2").arg(table, from));
}

}  // namespace

void addDemoPurchasing(db::Connection& account) {
  sql::inTransaction(account, [&] {
    using demo::u;
    // The label is a copy of the floor fan's PE packing part, without its
    // purchase unit.
    const QString model = QStringLiteral("PT030");
    const QString label = QStringLiteral("PT043");
    const QVariant itemId = sql::scalar(account, QStringLiteral("select max(iId) + 1 from Inventory"));
    copyPurchasingDemoRow(account, QStringLiteral("Inventory"), QStringLiteral("cInvCode"), model,
                          {{QStringLiteral("@cInvCode"), label},
                           {QStringLiteral("@cInvName"), u("落地扇铭牌标签")},
                           {QStringLiteral("@cPUComUnitCode"), QVariant()},
                           {QStringLiteral("@iId"), itemId}});
    if (sql::scalar(account, QStringLiteral("select count(*) from inventory_sub where cInvSubCode = @code"),
                    {{QStringLiteral("@code"), model}})
            .toInt() > 0)
      copyPurchasingDemoRow(account, QStringLiteral("inventory_sub"), QStringLiteral("cInvSubCode"), model,
                            {{QStringLiteral("@cInvSubCode"), label}});
    // Kept where its model is kept.
    copyPurchasingDemoRow(account, QStringLiteral("WhInvContrapose"), QStringLiteral("cInvCode"), model,
                          {{QStringLiteral("@cInvCode"), label}});
    const QVariant part = sql::scalar(account, QStringLiteral("select max(PartId) + 1 from bas_part"));
    sql::exec(account, QStringLiteral("insert into bas_part (PartId, InvCode) values (@part, @code)"),
              {{QStringLiteral("@part"), part}, {QStringLiteral("@code"), label}});
    // One label a fan, on every BOM of the floor fan that has the packing part.
    const auto lines = sql::rows(
        account, QStringLiteral("select c.BomId, c.OpComponentId from bom_opcomponent c inner join bas_part p on p.PartId = "
                                "c.ComponentId inner join bom_parent bp on bp.BomId = c.BomId inner join bas_part f on "
                                "f.PartId = bp.ParentId where p.InvCode = @model and f.InvCode = N'FG001' order by c.BomId"),
        {{QStringLiteral("@model"), model}});
    if (lines.empty()) demo::lacking(QStringLiteral("a BOM of FG001 with %1").arg(model));
    for (const auto& line : lines) {
      const QVariant id = sql::scalar(account, QStringLiteral("select max(OpComponentId) + 1 from bom_opcomponent"));
      const QVariant option = sql::scalar(account, QStringLiteral("select max(OptionsId) + 1 from bom_opcomponentopt"));
      const QVariant seq = sql::scalar(account, QStringLiteral("select max(SortSeq) + 10 from bom_opcomponent where BomId = @bom"),
                                       {{QStringLiteral("@bom"), line[0]}});
      const QString from = line[1].toString();
      copyPurchasingDemoRow(account, QStringLiteral("bom_opcomponentopt"), QStringLiteral("OptionsId"),
                            sql::scalar(account, QStringLiteral("select OptionsId from bom_opcomponent where OpComponentId = @id"),
                                        {{QStringLiteral("@id"), line[1]}})
                                .toString(),
                            {{QStringLiteral("@OptionsId"), option}});
      copyPurchasingDemoRow(account, QStringLiteral("bom_opcomponent"), QStringLiteral("OpComponentId"), from,
                            {{QStringLiteral("@OpComponentId"), id},
                             {QStringLiteral("@SortSeq"), seq},
                             {QStringLiteral("@ComponentId"), part},
                             {QStringLiteral("@OptionsId"), option}});
    }

    // The factories: the motor workshop's line-side warehouse is the motor
    // plant's, every other warehouse the main plant's.
    sql::exec(account, QStringLiteral("update Warehouse set cfactorycode = case when cWhCode = N'06' then N'02' else N'01' end"));
    if (sql::scalar(account, QStringLiteral("select count(*) from AccInformation where cSysID = N'AA' and cName = N'MultiFactoryEnabled'"))
            .toInt() == 0)
      sql::exec(account, QStringLiteral("insert into AccInformation (cSysID, cID, cName, cValue) select N'AA', "
                                        "isnull(max(cID), 0) + 1, N'MultiFactoryEnabled', N'false' from AccInformation "
                                        "where cSysID = N'AA'"));
  });
}

void setDemoMultiFactory(db::Connection& account, bool on) {
  if (sql::exec(account,
                QStringLiteral("update AccInformation set cValue = @on where cSysID = N'AA' and cName = N'MultiFactoryEnabled'"),
                {{QStringLiteral("@on"), on ? QStringLiteral("true") : QStringLiteral("false")}}) != 1)
    demo::lacking(QStringLiteral("the option AA MultiFactoryEnabled"));
}

}  // namespace host
