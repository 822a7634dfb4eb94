/*
 * Builds the demand of the picked order lines in tables named by the session, within one
 * transaction. BuildDemand turns close state and filter into one condition, checks the priorities,
 * recreates the tables and stores the picks; a statement chosen by order kind then fills the
 * demand table by joining the host's order lines to those picks. Afterwards the demand rows get
 * running priorities, and the procedure proc_cal_Parent is called with the table names. Each step
 * reads what the one before wrote, so their order is fixed. The functions whose names end in Sql
 * only return text; CreateDemandTables and BuildDemand run it.
 */
#include "kitwatch/query/kit_demand.h"

#include "kitwatch/query/avail_formula.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/query/step_transaction.h"
#include "kitwatch/session.h"
#include "platform/db/text_command.h"
#include "platform/values/quoting.h"

#include <QRegularExpression>
#include <stdexcept>

namespace kitwatch {

namespace {

// What differs per order kind in the demand statement.
struct DemandKind {
  const char* head;        // the host's head table
  const char* lines;       // the host's line table
  const char* openTerm;    // lines not closed
  const char* closedTerm;  // closed lines
};

// The close terms test the bare column (missing, or equal to the value a
// missing one stands for) rather than isnull(column, value): a server's
// planner counts a column's missing and blank rows from what it measured of
// the column, but takes a computed value for one row in two hundred. Taking
// every open line of a large account for a handful made it join the lines
// to the picked rows pair by pair, a time growing with lines times picks.
// The rows are the same: isnull(x, v) = v holds exactly where x is missing
// or x = v, and isnull(x, v) <> v exactly where x <> v.
const DemandKind kDemandKinds[] = {
    {"SO_SOMain", "SO_SODetailsQL", " (D.cSCloser is null or D.cSCloser='') ", " D.cSCloser<>'' "},
    {"mom_order", "mom_orderdetail", " (D.CloseDate is null or D.CloseDate='') ", " D.CloseDate<>'' "},
    {"MPS_FORECAST", "mps_forecastdetail_invcode", " (b.Status is null or b.Status<>4) ", " b.Status=4 "},
    {"ex_order", "ex_orderdetailQL", " (D.clinecloser is null or D.clinecloser='') ", " D.clinecloser<>'' "},
    {"OM_MOMain", "OM_MODetailsQL", " (D.cbCloser is null or D.cbCloser='') ", " D.cbCloser<>'' "},
};

const DemandKind& demandKind(int orderType) {
  // The kind is used as an index into the five rows above, so anything outside 0 to 4 has to stop
  // here.
  if (orderType < 0 || orderType > 4) throw std::invalid_argument("not an order kind: " + std::to_string(orderType));
  return kDemandKinds[orderType];
}

// The lead time the product's item adds to a line's date: its fixed lead,
// plus the variable lead for the quantity when the item has a base number.
QString leadDateSql(const QString& qty, const QString& date) {
  // With a fixed advance of 3, a variable advance of 2, a base number of 100 and a quantity of
  // 250, the date moves by round(3 + 250 * 2 / 100) = 8 days. A missing or zero base number takes
  // the first branch, which also keeps the division from meeting a zero.
  return QStringLiteral(
             " case isnull(inventory.fAlterBaseNum,0) when 0 then "
             "DateAdd(day,round(ISNULL(inventory.iInvAdvance,0),0),%2) "
             " else DateAdd(day,Round(ISNULL(inventory.iInvAdvance,0) + %1 * ISNULL(inventory.iAlterAdvance,0) / "
             "inventory.fAlterBaseNum,0),%2) end ")
      .arg(qty, date);
}

}  // namespace

// Compares the shown text with the words of the language in use, "EN-US" and "en-us" being the
// same. The match is exact, and a text that is neither word means All, so the words must be the
// ones loadLists gave to the listing.
CloseState closeStateOf(const Session& s, const QString& text, const QString& languageRegion) {
  const bool english = languageRegion.toLower() == QStringLiteral("en-us");
  const QString open = english ? QStringLiteral("Not Closed") : s.KitText("Vela.Rb.Zr_Kitwatch.Res1120");
  const QString closed = english ? QStringLiteral("Closed") : s.KitText("Vela.Rb.Zr_Kitwatch.Res1130");
  if (text == open) return CloseState::Open;
  if (text == closed) return CloseState::Closed;
  return CloseState::All;
}

QString joinConditionTerms(const QStringList& terms) {
  // Takes off one leading "and" in either case, but only before a blank, an opening bracket or the
  // end. " and (x=1)" becomes " (x=1)", while a column named android keeps its name.
  static const QRegularExpression leadingAnd(QStringLiteral("^\\s*and(?=[\\s(]|$)"),
                                             QRegularExpression::CaseInsensitiveOption);
  QStringList kept;
  for (QString term : terms) {
    term.remove(leadingAnd);
    term = term.trimmed();
    // Blank terms are dropped so that no "And" is left without a partner: the terms "D.x=1", " "
    // and " and y=2" give "D.x=1 And y=2".
    if (!term.isEmpty()) kept << term;
  }
  return kept.join(QStringLiteral(" And "));
}

// Turns the shown words for standard and not standard into their codes 1 and 2, inside quoted
// literals only. N'Standard' becomes N'1', while N'Standard part' stays, as does the word outside
// quotes.
QString standardValueCodes(const QString& condition) {
  // N'...' literals, quotes inside doubled; each one is compared whole.
  static const QRegularExpression literal(QStringLiteral("([Nn]?)'((?:[^']|'')*)'"));
  static const QList<QPair<QString, QString>> codes = {
      {QString::fromUtf8("非标准"), QStringLiteral("2")},    {QString::fromUtf8("标准"), QStringLiteral("1")},
      {QString::fromUtf8("非標準"), QStringLiteral("2")},    {QString::fromUtf8("標準"), QStringLiteral("1")},
      {QStringLiteral("Not Standard"), QStringLiteral("2")}, {QStringLiteral("Standard"), QStringLiteral("1")},
  };
  QString out;
  qsizetype at = 0;
  for (auto it = literal.globalMatch(condition); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // Copies the text between two literals unchanged. `at` is the end of the last literal handled,
    // and the rest after the final one is added on return.
    out += condition.mid(at, m.capturedStart() - at);
    QString text = m.captured(0);
    for (const auto& [shown, code] : codes) {
      if (m.captured(2) == shown) {
        // The captured N, when there was one, is put back so that the literal keeps its kind.
        text = m.captured(1) + QLatin1Char('\'') + code + QLatin1Char('\'');
        break;
      }
    }
    out += text;
    at = m.capturedEnd();
  }
  return out + condition.mid(at);
}

QString demandOrderCondition(int orderType, CloseState state, const QString& filterWhere) {
  const DemandKind& kind = demandKind(orderType);
  // For All the term is 1=1, so the condition is never blank, even without a filter. It is put
  // directly after WHERE, where nothing at all would be a syntax error.
  const QString closeTerm = state == CloseState::Open     ? QString::fromLatin1(kind.openTerm)
                            : state == CloseState::Closed ? QString::fromLatin1(kind.closedTerm)
                                                          : QStringLiteral(" 1=1 ");
  QString condition = joinConditionTerms({closeTerm, standardValueCodes(filterWhere)});
  const bool forecast = orderType == 2;
  // The filter names the host's tables, but the demand statement knows them by alias:
  // SO_SOMain.cSOCode becomes m.cSOCode. The dot is part of the search, so replacing "mom_order."
  // does not touch "mom_orderdetail.", which the next step handles. The search is case-sensitive,
  // so the table names must be spelled as in kDemandKinds.
  condition.replace(QLatin1String(kind.head) + QLatin1Char('.'),
                    forecast ? QStringLiteral("a.") : QStringLiteral("m."));
  condition.replace(QLatin1String(kind.lines) + QLatin1Char('.'),
                    forecast ? QStringLiteral("b.") : QStringLiteral("d."));
  // Has to come after the table names were replaced, since only then do the line columns start
  // with "b.".
  if (forecast) {
    // The forecast lines know the product by part; its code and name are the item's.
    condition.replace(QStringLiteral("b.invcode"), QStringLiteral("d.cinvcode"));
    condition.replace(QStringLiteral("b.invname"), QStringLiteral("d.cinvname"));
  }
  return QLatin1Char(' ') + condition + QLatin1Char(' ');
}

// CreateDemandTables and BuildDemand each ask for the names, so the session must give the same
// ones both times within a run.
DemandTables sessionDemandTables(const Session& s) {
  return {s.ProductDemandTable(), s.PriorityTable(), s.StockPoolTable(), s.StockUseTable()};
}

QString createDemandTableSql(const QString& table) {
  // The quantities default to 0 because the inserts do not name them all: LPQty and FreeQty are
  // left out for each kind, NetQty for kinds 0 and 3. Columns without a default, such as modid or
  // bomid, stay null where a kind has no value for them.
  return QStringLiteral(
             "CREATE TABLE %1 (cSoCode nvarchar(30), isodid int, sotype int, socode nvarchar(50), soseq int, "
             "sodid nvarchar(50), cdemandcode nvarchar(40), cdetailsdemandcode nvarchar(40), modid int, "
             "ParentPartId int, ParentInvCode nvarchar(60), iPrtDemandQty decimal(30,10) not null default 0, "
             "BillDate datetime, NetQty decimal(30,10) not null default 0, bomid int, parentScrap decimal(30,10), "
             "BaseQtyN int, BaseQtyD int, tmpInputQty decimal(30,10) not null default 0, "
             "LPQty decimal(30,10) not null default 0, FreeQty decimal(30,10) not null default 0, Priority int, "
             "LPPE varchar(2))")
      .arg(table);
}

// The table name also becomes part of the index name, so it must be a bare name, without brackets
// or a schema.
QString createPriorityTableSql(const QString& table) {
  // The demand statement finds a line's picked row by order code: with the
  // index that is a lookup, whatever order the server joins in.
  return QStringLiteral(
             "CREATE TABLE %1 (cSoCode nvarchar(30), ParentInvCode nvarchar(60), Priority int)\r\n"
             "CREATE INDEX IX_%1 ON %1 (cSoCode, ParentInvCode)")
      .arg(table);
}

QString measurePrioritySql(const QString& table) { return QStringLiteral("UPDATE STATISTICS %1").arg(table); }

// Column list and select list match by position, so a column must be added to both at the same
// place. Apart from forecasts, the demand is the ordered quantity less what is already done, a
// missing figure counting as 0: 100 ordered and 30 done give 70. The texts go in through one arg
// call, which replaces all markers in a single pass; chained calls could put text into a filter
// that itself holds something like '%1'.
QString demandInsertSql(const Session& s, int orderType, const DemandTables& t, const QString& condition) {
  // Called for its range check alone: an unknown kind throws here and does not fall into the
  // default case, which is written for kind 4.
  demandKind(orderType);
  const QString into = QStringLiteral("Insert into %1 ").arg(t.demand);
  switch (orderType) {
    // The lead time is worked out from the full line quantity and added to dPreMoDate, while the
    // demand is the quantity less iFHQuantity. The inner joins mean that a line needs a picked
    // row, an item and a matching part to appear at all.
    case 0:
      return into +
             QStringLiteral(
                 "(cSoCode,sodid,cdemandcode,cdetailsdemandcode,sotype,isodid,socode,soseq,ParentPartId,ParentInvCode,"
                 "iPrtDemandQty,BillDate,BaseQtyN,BaseQtyD,tmpInputQty,priority) "
                 " SELECT M.cSOCode as cSoCode,D.sodid,D.cdemandcode,D.cdetailsdemandcode,D.sotype,D.isodid,D.socode,"
                 "D.soseq,bas_part.PartId as ParentPartId,D.cInvCode as ParentInvCode, "
                 " D.iQuantity - isnull(D.iFHQuantity,0) as iPrtDemandQty, %1 as billdate, "
                 " 1,1,D.iQuantity - isnull(D.iFHQuantity,0),pri.priority "
                 " FROM SO_SODetailsQL D INNER JOIN SO_SOMain M ON D.cSOCode = M.cSOCode "
                 " inner join %2 pri on pri.csocode=M.cSOCode and pri.ParentInvCode=D.cInvCode "
                 " inner join inventory on inventory.cinvcode=D.cInvCode "
                 " INNER JOIN bas_part ON D.cInvCode = bas_part.InvCode %3 WHERE %4")
                 .arg(leadDateSql(QStringLiteral("D.iQuantity"), QStringLiteral("D.dPreMoDate")), t.priority,
                      FreeItemMatchSql(s, QStringLiteral("D"), QStringLiteral("cFree"), QStringLiteral("bas_part"),
                                       QStringLiteral("Free")),
                      condition);
    // The start date comes from mom_morder through an inner join, so a line without a row there
    // gives no demand. The line's MoDId goes into both isodid and modid, and the open quantity
    // also fills NetQty. The product structure is the one named on the line, D.BomId.
    case 1:
      return into +
             QStringLiteral(
                 "(cSoCode,sodid,cdemandcode,sotype,isodid,socode,soseq,modid,ParentPartId,ParentInvCode,iPrtDemandQty,"
                 "BillDate,NetQty,BaseQtyN,BaseQtyD,tmpInputQty,bomid,priority) "
                 " SELECT M.MoCode as cSoCode,D.SoDId,D.DemandCode as cdemandcode,D.SoType,D.MoDId,D.SoCode,D.SoSeq,"
                 "D.MoDId,bas_part.PartId as ParentPartId,D.InvCode as ParentInvCode,"
                 "D.Qty-isnull(D.QualifiedInQty,0) as iPrtDemandQty, %1 as billdate, "
                 " D.Qty-isnull(D.QualifiedInQty,0),1,1,D.Qty-isnull(D.QualifiedInQty,0),D.BomId,pri.priority "
                 " FROM mom_orderdetail D INNER JOIN mom_order M ON D.MoId = M.MoId "
                 " inner join %2 pri on pri.csocode=M.MoCode and pri.ParentInvCode=D.InvCode "
                 " inner join inventory on inventory.cinvcode=D.InvCode "
                 " INNER JOIN mom_morder ON mom_morder.MoDId = D.MoDId "
                 " INNER JOIN bas_part ON D.InvCode = bas_part.InvCode %3 WHERE %4")
                 .arg(leadDateSql(QStringLiteral("D.Qty"), QStringLiteral("mom_morder.StartDate")), t.priority,
                      FreeItemMatchSql(s, QStringLiteral("D"), QStringLiteral("Free"), QStringLiteral("bas_part"),
                                       QStringLiteral("Free")),
                      condition);
    // A forecast line names only a part, so the picks are joined by order code alone and the
    // product is compared in the outer join to inventory. With products A and B picked under one
    // code, a line for A first meets both picks; the pair with B finds no item, and the closing
    // test on cInvCode removes it. That test must stay, or lines would appear under the wrong
    // pick. The document date is used without lead time, and NetQty is 0.
    case 2:
      return into +
             QStringLiteral(
                 "(cSoCode,isodid,cdemandcode,sotype,sodid,socode,soseq,ParentPartId,ParentInvCode,iPrtDemandQty,"
                 "BillDate,NetQty,BaseQtyN,BaseQtyD,tmpInputQty,priority) "
                 " select a.FoCode,b.ForecastDId,b.demandcode as cdemandcode,b.sotype,b.sodid,b.socode,b.soseq,"
                 "bas_part.PartId as parentpartid,d.cInvCode as parentinvcode,isnull(b.fqty,0) as iprtdemandqty,"
                 "a.docdate,0,1,1,isnull(b.fqty,0),pri.priority "
                 " from mps_forecast a INNER JOIN mps_forecastdetailQL b ON a.ForecastId = b.ForecastId "
                 " inner join %1 pri on pri.csocode=a.FoCode "
                 " left outer join bas_part ON b.PartId = bas_part.PartId "
                 " left outer join inventory d ON bas_part.InvCode = d.cInvCode and pri.ParentInvCode=d.cInvCode "
                 " WHERE %2 and isnull(d.cInvCode,'')<>''")
                 .arg(t.priority, condition);
    // The line's own ddate is taken as it stands, with no lead time added. The line is identified
    // by autoid in isodid; modid stays null, which renumberPrioritySql allows for.
    case 3:
      return into +
             QStringLiteral(
                 "(cSoCode,isodid,cdemandcode,cdetailsdemandcode,sodid,sotype,socode,soseq,ParentPartId,ParentInvCode,"
                 "iPrtDemandQty,BillDate,BaseQtyN,BaseQtyD,tmpInputQty,priority) "
                 " SELECT M.cCode as cSoCode,D.autoid as isodid,D.cdemandcode,D.cdetailsdemandcode,D.sodid,D.sotype,"
                 "D.socode,D.soseq,bas_part.PartId as ParentPartId,D.cInvCode as ParentInvCode,"
                 " D.fQuantity - isnull(D.fsaleqty,0) as iPrtDemandQty, D.ddate as billdate,"
                 " 1,1,D.fQuantity - isnull(D.fsaleqty,0),pri.priority "
                 " FROM ex_orderdetailQL D INNER JOIN ex_order M ON D.id = M.id "
                 " inner join %1 pri on pri.csocode=M.cCode and pri.ParentInvCode=D.cInvCode "
                 " inner join inventory on inventory.cinvcode=D.cInvCode "
                 " INNER JOIN bas_part ON D.cInvCode = bas_part.InvCode %2 WHERE %3")
                 .arg(t.priority,
                      FreeItemMatchSql(s, QStringLiteral("D"), QStringLiteral("cFree"), QStringLiteral("bas_part"),
                                       QStringLiteral("Free")),
                      condition);
    // Reached for kind 4 only. MODetailsID goes into modid, and the date is dStartDate without
    // lead time. Lines with an iproducttype other than 0 are left out, a missing one counting as
    // 0.
    default:
      return into +
             QStringLiteral(
                 "(cSoCode,sodid,cdemandcode,sotype,isodid,socode,soseq,modid,ParentPartId,ParentInvCode,iPrtDemandQty,"
                 "BillDate,NetQty,BaseQtyN,BaseQtyD,tmpInputQty,bomid,priority) "
                 " SELECT M.cCode as cSoCode,D.sodid,D.cdemandcode,D.sotype,D.isodid,D.socode,D.soseq,D.MODetailsID,"
                 "bas_part.PartId as ParentPartId,D.cInvCode AS ParentInvCode,"
                 "D.iQuantity-isnull(D.iReceivedQTY,0) as iPrtDemandQty, D.dStartDate as billdate, "
                 " D.iQuantity-isnull(D.iReceivedQTY,0),1,1,D.iQuantity-isnull(D.iReceivedQTY,0),D.bomid,pri.priority "
                 " FROM OM_MODetailsQL D INNER JOIN OM_MOMain M ON D.MOID = M.MOID "
                 " inner join %1 pri on pri.csocode=M.cCode and pri.ParentInvCode=D.cInvCode "
                 " inner join inventory on inventory.cinvcode=D.cInvCode "
                 " INNER JOIN bas_part ON D.cInvCode = bas_part.InvCode %2 WHERE %3 and isnull(D.iproducttype,0)=0")
                 .arg(t.priority,
                      FreeItemMatchSql(s, QStringLiteral("D"), QStringLiteral("CFree"), QStringLiteral("bas_part"),
                                       QStringLiteral("Free")),
                      condition);
  }
}

// Gives the demand rows running numbers. The identity column counts them in the order of priority,
// then isodid, then modid, so priorities 1, 1 and 5 become 1, 2 and 3. The isnull on both sides of
// the match is needed because null does not equal null in SQL: kinds 0, 2 and 3 leave modid null
// and would otherwise keep their old numbers. The temporary table is dropped at the end so that
// the next run on the same connection can create it again.
QString renumberPrioritySql(const QString& demandTable) {
  return QStringLiteral(
             "create table #temp_priority (id int not null identity(1,1),cSoCode nvarchar(30),isodid int,modid int,"
             "priority int)\r\n"
             " insert into #temp_priority (cSoCode,isodid,modid,priority) select cSoCode,isodid,modid,priority from %1 "
             "order by priority,isodid,modid\r\n"
             " Update %1 set priority=p.id from #temp_priority p, %1 t where t.cSoCode=p.cSoCode and "
             "isnull(t.isodid,0)=isnull(p.isodid,0) and isnull(t.modid,0)=isnull(p.modid,0)\r\n"
             " drop table #temp_priority")
      .arg(demandTable);
}

// The warehouse query and the table names are handed to the procedure as string values, so they
// pass through sqlLiteral and are not pasted in as SQL. The first arg call fills %1 to %4; the
// later ones take the lowest marker still left, so their order must stay as it is: order kind,
// date, then 1 or 0 for lpFree.
QString parentStockSql(const DemandTables& t, int orderType, const QString& warehouseQuery, const QString& date,
                       bool lpFree) {
  return QStringLiteral(" exec proc_cal_Parent %1, %2, %3, %4, %5, %6, %7")
      .arg(values::sqlLiteral(warehouseQuery), values::sqlLiteral(t.stockPool), values::sqlLiteral(t.stockUse),
           values::sqlLiteral(t.demand))
      .arg(orderKindCode(orderType))
      .arg(values::sqlLiteral(date))
      .arg(lpFree ? 1 : 0);
}

// Each table is dropped before it is created, so a run starts with empty tables and the current
// columns, whatever an earlier run left. It must therefore come before the picks are stored.
void CreateDemandTables(Session& s) {
  db::Connection& conn = *s.g_Conn;
  const DemandTables t = sessionDemandTables(s);
  db::executeText(conn, dropTableSql(t.demand));
  db::executeText(conn, createDemandTableSql(t.demand));
  db::executeText(conn, dropTableSql(t.priority));
  db::executeText(conn, createPriorityTableSql(t.priority));
  db::executeText(conn, dropTableSql(t.stockPool));
  db::executeText(conn, createStockPoolSql(t.stockPool));
  db::executeText(conn, dropTableSql(t.stockUse));
  db::executeText(conn, createStockUseSql(t.stockUse));
}

bool BuildDemand(Session& s, const DemandRequest& request) {
  // Cleared at the start, so a run that stops at a bad priority or has no picks does not keep the
  // mark of an earlier one.
  s.g_sOrdersChosen.clear();
  // Worked out before the transaction begins, so an unknown order kind throws without touching the
  // database.
  const QString condition = demandOrderCondition(request.orderType, request.closeState, request.filterWhere);

  // Every priority is checked before anything is written.
  std::vector<int> priorities;
  priorities.reserve(request.picks.size());
  for (const DemandPick& pick : request.picks) {
    bool whole = false;
    // Blanks around the number are accepted, but "1.5", "2a" and an empty text are not whole
    // numbers and end the run. The message names the order and the product so the clerk can find
    // the row.
    const int p = pick.priority.trimmed().toInt(&whole);
    if (!whole)
      throw BadPriority(s.KitText("Vela.Rb.Zr_Kitwatch.DemandPriority") + pick.soCode + QStringLiteral(" / ") +
                        pick.invCode + QStringLiteral(": ") + pick.priority);
    priorities.push_back(p);
  }

  db::Connection& conn = *s.g_Conn;
  // Covers the creation of the tables as well as filling them. commit() is reached only when each
  // statement before it went through without an exception.
  StepTransaction transaction(conn);
  CreateDemandTables(s);
  if (request.picks.empty()) {
    // Committed even without picks, so later readers find the tables present and empty and not
    // filled with the rows of an earlier run. The false result tells the caller that there is no
    // demand.
    transaction.commit();
    return false;
  }

  const DemandTables t = sessionDemandTables(s);
  // The picked rows, a hundred to a statement, every text bound.
  std::vector<QVariantList> pickRows;
  pickRows.reserve(request.picks.size());
  // priorities was filled in the order of the picks, so the same index joins each pick with its
  // checked number.
  for (std::size_t i = 0; i < request.picks.size(); ++i)
    pickRows.push_back({request.picks[i].soCode, request.picks[i].invCode, priorities[i]});
  db::insertRows(conn, t.priority,
                 {QStringLiteral("csocode"), QStringLiteral("parentinvcode"), QStringLiteral("priority")}, pickRows,
                 100);
  // Measured now it is filled: planned by what the server knew of it
  // before (empty, or another run's rows), the demand statement takes the
  // picked rows for a few.
  db::executeText(conn, measurePrioritySql(t.priority));
  s.g_sOrdersChosen = QStringLiteral("true");

  // The picks must be stored by now: this statement joins to them, and an empty table would give
  // no demand at all. Renumbering comes next and the procedure last, so that it finds the final
  // priorities in the demand table.
  db::executeText(conn, demandInsertSql(s, request.orderType, t, condition));
  db::executeText(conn, renumberPrioritySql(t.demand));
  db::executeText(conn, parentStockSql(t, request.orderType, request.warehouseQuery, request.date, request.lpFree));
  transaction.commit();
  return true;
}

}  // namespace kitwatch
