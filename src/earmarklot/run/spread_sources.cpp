/*
 * Turns keys handed in by a spread (an order line, a customer bill, an item, a production order
 * line) into facts or an open set of component lines, by reading the work table, the bill and item
 * tables and the production order view. Order lines come singly or as a hash, both through one
 * column list and one row reader. The two functions that open component lines have the database
 * compute each needed quantity from the parent quantity, and leave the recordset open for the
 * caller to walk. Those two report failure by false and a text; the others let errors be thrown.
 */
#include "earmarklot/run/spread_sources.h"

#include "earmarklot/mod_public.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/error.h"

#include <exception>

namespace earmarklot {

namespace {

QString text(const db::Recordset& rs, const char* name) { return SqlStr(rs.Fields(QLatin1String(name))).toString(); }
// The value passes through double, which holds every 32-bit integer exactly; a fraction is cut off
// towards zero, so 2.9 gives 2.
int whole(const db::Recordset& rs, const char* name) {
  return static_cast<int>(SqlStr(rs.Fields(QLatin1String(name))).toDouble());
}

}  // namespace

namespace {

// Reads the current row without moving the cursor, so the caller must stand on a row that has
// every column of kOrderInfoColumns.
OrderInfo orderInfoOf(const db::Recordset& rs) {
  OrderInfo info;
  info.iSOsID = whole(rs, "iSOsID");
  info.cSOCode = text(rs, "cSOCode");
  info.irowno = whole(rs, "irowno");
  info.idemandtype = whole(rs, "idemandtype");
  info.cdemandid = text(rs, "cdemandid");
  info.cdemandcode = text(rs, "cdemandcode");
  info.cdemandtypecode = text(rs, "cdemandtypecode");
  info.cdemandmemo = text(rs, "cdemandmemo");
  info.iCusBomID = whole(rs, "iCusBomID");
  return info;
}

// The columns orderInfoOf looks up by name, plus keyid, which getOrderInfos needs as its hash key.
// A field added to OrderInfo has to be added here as well.
const QString kOrderInfoColumns = QStringLiteral(
    "keyid,iSOsID,cSOCode,irowno,idemandtype,cdemandid,cdemandcode,cdemandtypecode,cdemandmemo,iCusBomID");

}  // namespace

OrderInfo getOrderInfo(db::Connection& c, const QString& orderBodyTable, int keyId) {
  // Once per order line: the key is bound, so the statement is prepared once.
  db::Recordset rs = db::openText(c,
                                  QStringLiteral("select ") + kOrderInfoColumns + QStringLiteral(" from ") +
                                      orderBodyTable + QStringLiteral(" where keyid = ?"),
                                  db::positional({keyId}));
  // A closed set is tested first, so that Eof is not asked of it. A missing line throws instead of
  // giving an OrderInfo of zeros that would pass for a real one.
  if (rs.State() == db::adStateClosed || rs.Eof())
    throw platform::Error(QStringLiteral("getOrderInfo:") + QStringLiteral("订单行没有记录!"), kRunStepError);
  OrderInfo info = orderInfoOf(rs);
  rs.Close();
  return info;
}

// Unlike getOrderInfo, a keyid without a row raises no error: it is simply absent from the hash,
// and the caller has to check for it. keyIdsSql becomes part of the statement text and is not
// bound; an empty one would leave "in ()", which the server rejects.
QHash<int, OrderInfo> getOrderInfos(db::Connection& c, const QString& orderBodyTable, const QString& keyIdsSql) {
  QHash<int, OrderInfo> infos;
  db::Recordset rs;
  rs.Open(QStringLiteral("select ") + kOrderInfoColumns + QStringLiteral(" from ") + orderBodyTable +
              QStringLiteral(" where keyid in (") + keyIdsSql + QStringLiteral(")"),
          c);
  for (; !rs.Eof(); rs.MoveNext()) infos.insert(whole(rs, "keyid"), orderInfoOf(rs));
  return infos;
}

// With FVFlag 1 the need grows with the parent: base 2 per 1, component scrap 10%, parent scrap
// 20% and parent quantity 5 give useqty 2 * 1.1 / 0.8 = 2.75 and cQty 13.75. With another flag the
// parent quantity and parent scrap drop out, and both are 2.2. DemandMergeType 1 takes
// orderDemandType, 2 lineDemandType, 3 gives 4 and others 0; the arg calls run in that order, the
// reverse of the parameters.
QString custBomComponentsSql(const QString& parentQty, int quantityPlaces, int lineDemandType, int orderDemandType) {
  // The parentheses keep an expression such as a+b whole when it is multiplied. The text uses it
  // twice, in cQty and then in AuxQty, both ahead of the bill id and the parent sequence.
  const QString q = QLatin1Char('(') + parentQty + QLatin1Char(')');
  const QString d = QString::number(quantityPlaces);
  return QStringLiteral(
             "select   h.ParentId,d.ComponentId as CompId,c.InvCode,c.Free1,c.Free2,c.Free3,c.Free4,c.Free5,c.Free6,"
             "c.Free7,c.Free8,c.Free9,c.Free10,d.ParentScrap ,BaseQtyN=case when d.AuxUnitCode is null then "
             "d.BaseQtyN else d.AuxBaseQtyN * d.ChangeRate end,d.BaseQtyD,d.CompScrap,d.FVFlag as fvqty,") +
         QStringLiteral(
             "  cQty = round((case when d.AuxUnitCode is null or BOMExpandUnitType = 1 then d.BaseQtyN else "
             "d.AuxBaseQtyN * d.Changerate end)/nullif(d.BaseQtyD,0) * ( 1 + d.CompScrap/100) / (case when d.FVFlag = "
             "1 then nullif(1 "
             "- d.ParentScrap/100,0) *1 else 1 end) * (case when d.FVFlag = 1 then ") +
         q + QStringLiteral(" else 1 end) ,") + d + QStringLiteral("),") +
         QStringLiteral(
             "  useqty = round((case when d.AuxUnitCode is null or BOMExpandUnitType = 1 then d.BaseQtyN else "
             "d.AuxBaseQtyN * d.Changerate end)/nullif(d.BaseQtyD,0) * ( 1 + d.CompScrap/100) / case when d.FVFlag = 1 "
             "then nullif(1 - "
             "d.ParentScrap/100,0) * 1 else 1 end,") +
         d + QStringLiteral("),") +
         QStringLiteral("  ip.cComUnitCode,ic.ComUnitCode,d.AuxUnitCode,d.ChangeRate,d.AuxBaseQtyN,Policy=N'lp' ,") +
         QStringLiteral(
             "  AuxQty=case when d.FVFlag = 1 then round(case when ic.BOMExpandUnitType=1 and coalesce(d.ChangeRate "
             ",0) "
             "<> 0 then d.BaseQtyN /d.ChangeRate else d.AuxBaseQtyN end /nullif(d.BaseQtyD,0) * ( 1 + d.CompScrap/100) "
             "/ nullif(1 - "
             "d.ParentScrap/100,0) * ") +
         QStringLiteral("(") + q + QStringLiteral(")") + QStringLiteral(",6) else ") +
         QStringLiteral(
             "  round(case when ic.BOMExpandUnitType=1 and coalesce(d.ChangeRate ,0) <> 0 then d.BaseQtyN "
             "/d.ChangeRate "
             "else d.AuxBaseQtyN end /nullif(d.BaseQtyD,0) * ( 1 + d.CompScrap/100),6) end,d.Sequence,(case when "
             "isnull(ic.DemandMergeType,0)=1 then %1 when isnull(ic.DemandMergeType,0)=2 then %2 when "
             "isnull(ic.DemandMergeType,0) =3 then 4 else 0 end) as SoType")
             .arg(orderDemandType)
             .arg(lineDemandType) +
         QStringLiteral(
             "  from bom_cbom h,bom_cbomcomponent d,bas_part p,bas_part c,Inventory ip,v_bas_Inventory ic ,inventory I "
             " ") +
         QStringLiteral("  where h.CustBomId = d.CustBomId and h.CustBomId = ?") +
         QStringLiteral(" and  h.ParentId = p.PartId and ") +
         QStringLiteral(
             "  d.ComponentId = c.PartId and  p.InvCode = ip.cInvCode and c.InvCode = ic.InvCode and d.psequence = ?") +
         QStringLiteral(
             "    and isnull(ip.cSRPolicy,'') =N'lp' and isnull(ip.bspecialorder,0) = 1 and isnull(i.bcomsume,0) =1 ") +
         QStringLiteral(
             "  and  c.invcode = i.cinvcode and isnull(i.cSRPolicy,'') =N'lp' and isnull(i.bspecialorder,0) = 1  ") +
         QStringLiteral(" order by d.Sequence");
}

// On failure rs keeps what it held before, because the assignment is not reached.
bool OpenCustBomComponents(db::Connection& c, int quantityPlaces, int custBomId, double parentQty, int parentSequence,
                           QString& sErrMsg, db::Recordset& rs, int lineDemandType, int orderDemandType) {
  try {
    // Once per spread row of the bill: its values are bound, so that the
    // statement is translated and prepared once per quantity type, not once
    // per quantity.
    const db::NumberMarker q = db::numberMarker(parentQty);
    // Values bind by position, so they follow the markers in the text: the quantity for cQty,
    // again for AuxQty, then the bill id and the parent sequence. Another use of the quantity in
    // the statement needs another value here.
    db::BoundValues values{q.value, q.value};
    for (int key : {custBomId, parentSequence}) values.push_back({QString(), key, db::DataType::Integer, 0});
    rs = db::openText(c, custBomComponentsSql(q.sql, quantityPlaces, lineDemandType, orderDemandType), values);
    return true;
  } catch (const platform::Error& e) {
    sErrMsg = e.message();
    return false;
  } catch (const std::exception& e) {
    sErrMsg = QString::fromStdString(e.what());
    return false;
  }
}

bool IsAtoModel(db::Connection& c, const QString& invCode) {
  // A null QString is bound as empty text, so that the comparison is with '' and not with NULL.
  db::Recordset rs = db::openText(
      c, QStringLiteral("select bATOModel,binvmodel,cinvcode from inventory with (nolock) where cinvcode = ?"),
      db::positional({invCode.isNull() ? QStringLiteral("") : invCode}));
  const QVariant ato = rs.Fields(QStringLiteral("batomodel")).Value();
  const QVariant model = rs.Fields(QStringLiteral("binvmodel")).Value();
  // A Null flag stops with an error instead of counting as 0, so a false result means that at
  // least one flag really is 0.
  if (ato.isNull() || model.isNull())
    throw platform::Error(QStringLiteral("The assemble-to-order flags of item %1 are not set.").arg(invCode));
  const bool result = ato.toInt() != 0 && model.toInt() != 0;
  rs.Close();
  return result;
}

// Only lines with FVFlag 1 are multiplied by the parent quantity: bomqty 2.5 for a parent of 4
// gives 10, while other lines stay at 2.5. The tests on the item's policy and special-order flag
// also drop lines without an item row, despite the left join.
bool OpenMoAllocateLines(db::Connection& c, int quantityPlaces, int moDId, double parentQty, db::Recordset& rs,
                         QString& sErrMsg, const QString& noLinesText) {
  try {
    const db::NumberMarker q = db::numberMarker(parentQty);
    // The quantity's marker stands in the select list, ahead of the one for modid, hence the order
    // of the bound values.
    rs = db::openText(
        c,
        QStringLiteral(" select  v.*,cQty = round( case when FVFlag = 1 then bomqty * (") + q.sql +
            QStringLiteral(") else bomqty end ,") + QString::number(quantityPlaces) + QStringLiteral(") ") +
            QStringLiteral(" from v_mom_moallocate v left join inventory i with (nolock) ") +
            QStringLiteral(" on v.invcode = i.cinvcode where (modid = ?") +
            QStringLiteral(" and isnull(i.csrpolicy,'') =N'lp'  and  isnull(i.bspecialorder,0) = 1) and "
                           "v.sotype in (1,3,4,5,6) and isnull(v.byproductflag,0) =0 order by v.allocateid"),
        {q.value, {QString(), moDId, db::DataType::Integer, 0}});
    // No line counts as a failure here, whereas OpenCustBomComponents returns true for an empty
    // set. By now rs already holds the new, empty set.
    if (rs.RecordCount() < 1) {
      sErrMsg = noLinesText;
      return false;
    }
    return true;
  } catch (const platform::Error& e) {
    sErrMsg = e.message();
    return false;
  } catch (const std::exception& e) {
    sErrMsg = QString::fromStdString(e.what());
    return false;
  }
}

}  // namespace earmarklot
