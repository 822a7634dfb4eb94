/*
 * Adds rows for the kitting query in two separate steps, each in its own transaction. One binds an
 * existing sales-order line to a BOM version that ends, the other writes two rounds of supply and
 * demand documents around `today`. Both first look up what the account already holds and throw
 * before their first insert if it is missing, so items, BOMs, orders and warehouses have to be
 * written earlier. Neither looks for its own rows, so a second run would try to insert them again.
 */
#include "kitwatch/demo/demo_kitting.h"

#include "common/sql/statements.h"

#include <QString>
#include <stdexcept>

namespace kitwatch {

namespace sql = accountsql;

void addDemoKitting(db::Connection& account) {
  sql::inTransaction(account, [&] {
    // The latest sales-order line of a fan whose BOM has an earlier version.
    const auto found = sql::rows(
        account,
        QStringLiteral("select top 1 d.iSOsID, b.BomId from SO_SODetails d inner join bas_part p on p.InvCode = "
                       "d.cInvCode inner join bom_parent bp on bp.ParentId = p.PartId inner join bom_bom b on "
                       "b.BomId = bp.BomId where b.bomtype = 1 and b.VersionEndDate < '2099-01-01' "
                       "order by d.iSOsID desc, b.BomId"));
    // The query counts a BOM version as an earlier one when it ends before 2099, so an account
    // whose versions all run on past that date ends up here as well.
    if (found.empty())
      throw std::runtime_error("The demo account has no sales-order line of a fan with an earlier BOM.");
    // The query returns the order line first and the BOM second, hence index 1 for @bom and index
    // 0 for @line.
    sql::exec(account, QStringLiteral("insert into bom_orderbom (bomid, orderdid, ordertype) values (@bom, @line, 1)"),
              {{QStringLiteral("@bom"), found.front()[1]}, {QStringLiteral("@line"), found.front()[0]}});
  });
}

void addDemoKittingDocuments(db::Connection& account, const QDate& today) {
  sql::inTransaction(account, [&] {
    // distinct keeps a component used on several BOMs from filling more than one place, so @a, @b
    // and @c below are three different items. The order by makes the same account give the same
    // three each time.
    const auto items = sql::rows(
        account, QStringLiteral("select distinct p.InvCode from bom_opcomponent c inner join bas_part p on p.PartId = "
                                "c.ComponentId inner join Inventory i on i.cInvCode = p.InvCode where i.bPurchase = 1 "
                                "order by p.InvCode"));
    const QVariant warehouse =
        sql::scalar(account, QStringLiteral("select min(cWhCode) from Warehouse where bInAvailCalcu = 1"));
    // An aggregate such as min returns a row even when no warehouse matches, so the missing
    // warehouse shows as a null value and not as an empty result.
    if (items.size() < 3 || warehouse.isNull())
      throw std::runtime_error("The demo account has no purchased fan components or no counted warehouse.");
    // Each kind once before today and once after it: ids 1 and 2.
    for (int n = 1; n <= 2; ++n) {
      // With today on 15 June, round 1 is dated 5 June with the code KT1 and round 2 is dated 25
      // June with the code KT2.
      const QDate day = today.addDays(n == 1 ? -10 : 10);
      // One argument list serves all the statements of a round, and each picks by name the
      // parameters it needs.
      const sql::Args a{{QStringLiteral("@id"), n},
                        {QStringLiteral("@day"), day},
                        {QStringLiteral("@wh"), warehouse},
                        {QStringLiteral("@a"), items[0][0]},
                        {QStringLiteral("@b"), items[1][0]},
                        {QStringLiteral("@c"), items[2][0]},
                        {QStringLiteral("@code"), QStringLiteral("KT%1").arg(n)}};
      // Heads come before their lines. A head has a single line, so @id can serve as the id of
      // both and as the link between them. EX_StockWait gets two rows a round, and @id + 10 keeps
      // them apart: 1 and 11, then 2 and 12. Quantities are left partly done, such as 40
      // requisitioned with 10 received, so that an open remainder exists.
      for (const char* statement :
           {"insert into PU_AppVouch (ID, cCode, dDate, cVerifier) values (@id, @code, @day, N'demo')",
            "insert into PU_AppVouchs (AutoID, ID, cInvCode, fQuantity, iReceivedQTY) values (@id, @id, @a, 40, 10)",
            "insert into Po_Pomain (POID, cPOID, dPODate, cBusType, cVerifier) values (@id, @code, @day, N'普通采购', "
            "N'demo')",
            "insert into Po_Podetails (ID, POID, cInvCode, iQuantity, iArrQTY, iReceivedQTY) values (@id, @id, @b, 60, "
            "20, 5)",
            "insert into IM_OrderDetail (autoid, cCode, ddate, cInvCode, fquantity, fInQuantity) values (@id, @code, "
            "@day, @c, 25, 5)",
            "insert into EX_StockWait (autoid, cCode, dDate, bInFlag, cWhcode, cInvCode, fQuantity, fDoneQuantity) "
            "values (@id, @code, @day, 1, @wh, @a, 12, 2)",
            "insert into EX_StockWait (autoid, cCode, dDate, bInFlag, cWhcode, cInvCode, fQuantity, fDoneQuantity) "
            "values (@id + 10, @code, @day, 0, @wh, @b, 8, 0)",
            "insert into Pu_ArrivalVouch (id, cCode, ibilltype, dDate) values (@id, @code, 0, @day)",
            "insert into Pu_ArrivalVouchs (autoid, id, cInvCode, cWhCode, iquantity, fValidInQuan) values (@id, @id, "
            "@c, @wh, 30, 10)",
            "insert into ScrapVouch (id, cCode, cInWhcode, dDate, cVouchType, cSource) values (@id, @code, @wh, @day, "
            "N'45', N'入库验收单')",
            "insert into ScrapVouchs (autoid, id, cInvCode, iQuantity) values (@id, @id, @a, 3)",
            "insert into qmInspectVoucher (id, cCode, cVouchType, RejectID, cVerifier, bFlag, dDate) values (@id, "
            "@code, N'QM02', 0, N'demo', 0, @day)",
            "insert into qmInspectVouchers (autoid, id, cInvCode, cWhcode, fQuantity) values (@id, @id, @b, @wh, 6)",
            "insert into qmCheckVoucher (autoid, id, cCode, cvouchtype, dDate, cInvCode, cWhcode, fDisQuantity, "
            "fRegQuantity, fConQuantiy, fsumquantity) values (@id, @id, @code, N'QM04', @day, @c, @wh, 2, 9, 0, 4)",
            "insert into qmRejectVouchers (id, cCode) values (@id, @code)",
            "insert into qmRejectVoucherLines (autoid, id, cVouchType, dDate, cInvCode, cWhcode, fQuantity) values "
            "(@id, @id, N'QM07', @day, @a, @wh, 2)",
            "insert into Gsp_VouchQC (ID, cCode, dDate) values (@id, @code, @day)",
            "insert into Gsp_VouchsQC (autoid, ID, cInvCode, cWhcode, BCHECK, FQUANTITY) values (@id, @id, @b, @wh, 1, "
            "4)"})
        sql::exec(account, QString::fromUtf8(statement), a);
    }
  });
}

}  // namespace kitwatch
