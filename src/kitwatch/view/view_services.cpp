/*
 * Does the database work behind the kitting view: order and tax lookups, the choice of a BOM
 * version, the work tables of the detail reports, and net shortages lowered by what has been
 * ordered meanwhile. For a report, the session's tables are dropped, the part table is filled and
 * a stored procedure is run with the table names. For shortages, NotePurchaseMark records the
 * highest purchase line ids, OrderedSinceRead later gathers the open lines that the result does
 * not count, and RefreshNetShortages subtracts them from the figures in the result table. The
 * steps share the session's work tables, whose names are checked before they enter a statement,
 * since a name cannot be bound as a parameter.
 */
#include "kitwatch/view/view_services.h"

#include "common/module/account_options.h"
#include "hostapi/error_log.h"
#include "hostapi/filter.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/session.h"
#include "kitwatch/view/frm_qlzw_view2_rules.h"
#include "kitwatch/view_seams.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/account_text.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <optional>
#include <stdexcept>

namespace kitwatch {

namespace {

// Gives the first column of the first row as text, and an empty text when no row matches. The
// parameters are bound in the order of the question marks.
QString firstValueText(db::Connection& conn, const QString& sql, const QVariantList& params) {
  db::Recordset rs = db::openText(conn, sql, db::positional(params));
  return rs.Eof() ? QString() : values::text(rs.Fields(0).Value());
}

// A work-table name goes into a statement as it stands: letters, digits and
// "_" only (the names are built from generated ids).
const QString& plainViewTableName(const QString& name) {
  if (name.isEmpty()) throw std::invalid_argument("A work table has no name.");
  // The ASCII test is needed beside isLetterOrNumber, which also accepts letters and digits of
  // other scripts.
  for (const QChar ch : name)
    if (ch.unicode() > 127 || !(ch.isLetterOrNumber() || ch == QLatin1Char('_')))
      throw std::invalid_argument("A work table's name is not a plain name: " + name.toStdString());
  // The reference is to the argument itself. A caller that passes a temporary has to copy the
  // result in the same statement, as those below do by storing it in a QString.
  return name;
}

}  // namespace

// Finds the id of an order line by order type. Types 1 to 3 look it up by code and row number, and
// an unknown line gives an empty text. For types 4 to 6 the code is itself the answer and the row
// number is ignored; another type gives an empty text without a query.
QString GetSodid(db::Connection& conn, int type, const QString& orderCode, int rowNo) {
  switch (type) {
    case 1:
      return firstValueText(conn, QStringLiteral("select isosid from so_soDetails where cSoCode=? and iRowNo=?"),
                            {orderCode, rowNo});
    case 2:
      return firstValueText(conn, QStringLiteral("select ForecastDId from v_mps_forecast where FoCode=? and FoSeq=?"),
                            {orderCode, rowNo});
    case 3:
      return firstValueText(conn,
                            QStringLiteral("select a.autoid from ex_orderdetail a inner join ex_order b on a.id=b.id "
                                           "where b.ccode=? and a.iRowNo=?"),
                            {orderCode, rowNo});
    case 4:
    case 5:
    case 6:
      return orderCode;
    default:
      return {};
  }
}

double GetDefaultTaxRate(db::Connection& conn) {
  const QString text = modsvc::accountOption(conn, QStringLiteral("PU"), QStringLiteral("iDefaultZHBVRate")).trimmed();
  // A blank option means 17, while a text that is no number throws, so a mistyped option does not
  // silently become the default. An option of "0" is a valid rate and gives 0.
  if (text.isEmpty()) return 17;
  bool ok = false;
  const double rate = text.toDouble(&ok);
  if (!ok) throw std::runtime_error("The default tax rate is no number: " + text.toStdString());
  return rate;
}

// Writes the BOM id and parent scrap of the chosen version into the rows of one product in one
// order. The inner joins limit the update to parents that have this version with bomtype 1; the
// other rows keep the BOM they had. Version, product and order are bound, only the checked table
// name is put into the text.
void applyChosenBomVersion(db::Connection& conn, const QString& table, const QString& version, const QString& product,
                           const QString& order) {
  const QString t = plainViewTableName(table);
  db::executeText(conn,
                  QStringLiteral(" update %1 set bomid =bom_bom.BomId ,parentScrap=bom_parent.parentScrap from %1 T "
                                 " inner join bom_parent on bom_parent.parentid=T.parentpartid "
                                 " inner join bom_bom on bom_bom.BomId=bom_parent.BomId inner join bas_part  on "
                                 "bas_part.partid=T.parentpartid "
                                 " where bom_bom.bomtype=1 and bom_bom.version=? and bas_part.invcode=? and csocode=?")
                      .arg(t),
                  db::positional({version, product, order}));
}

QString bomVersionReferSql(const QString& demandTable, const QString& order, const QString& product) {
  const QString t = plainViewTableName(demandTable);
  // This piece appears twice in the statement, for the parent parts and for their count, so both
  // always speak of the same demand rows.
  const QString which = QStringLiteral(" T where csocode=%1 and parentinvcode=%2")
                            .arg(values::sqlLiteral(order), values::sqlLiteral(product));
  // A version is offered only when every parent part of the product in this order has it. With 2
  // distinct parent parts, a version found on both counts 2 = 2 and is listed, one found on a
  // single part counts 1 and is not. The union adds a row with a null version, so the list has an
  // entry for no version. Both texts are filled in by one arg call, so a "%1" inside an order code
  // is not replaced in turn.
  return QStringLiteral(
             "SELECT distinct bom_bom.version,versiondesc,createdate From BOM_PARENT inner join bom_bom on "
             "bom_bom.bomid=BOM_PARENT.bomid where parentid in (select parentpartid from %1%2) and bomtype=1 "
             "group by bom_bom.version,versiondesc,createdate having count(parentid)=(select count(distinct "
             "parentpartid) num from %1%2 )   union select  null as version ,' ' as versiondesc,null as  "
             "createdate ")
      .arg(t, which);
}

// The session key leads each report table's name, which keeps sessions with different keys apart
// in TEMPDB. The key becomes part of the checked name, so it may hold only letters, digits and
// "_".
QString GetTempPrefix(Session& s) { return s.g_sSessionKey + QLatin1Char('_'); }

// Names the tables of one report: the main one, the part table and, for the stock report alone,
// two further ones. No table is touched here. None and any number outside the enumeration reach
// the throw at the end, so callers get either a full set of names or an exception.
DetailTables detailTables(Session& s, int report) {
  const QString p = GetTempPrefix(s);
  switch (static_cast<DetailReport>(report)) {
    case DetailReport::Stock:
      return {p + QStringLiteral("Zr_Rb_XCLDetail_"),
              p + QStringLiteral("ZrRb4_XCLDetail_"),
              {p + QStringLiteral("ZrRb2_XCLDetail_"), p + QStringLiteral("ZrRb3_XCLDetail_")}};
    case DetailReport::PurchaseInTransit:
      return {p + QStringLiteral("Zr_Rb_PuZTDetail_"), p + QStringLiteral("Zr_Rb_PuZTDetail2_"), {}};
    case DetailReport::ProductionNotIssued:
      return {p + QStringLiteral("Zr_Rb_MOZTDetail_"), p + QStringLiteral("Zr_Rb_MOZTDetail2_"), {}};
    case DetailReport::None:
      break;
  }
  throw std::invalid_argument("No such detail report.");
}

namespace {

QString tempdbName(const QString& name) { return QStringLiteral("TEMPDB..[") + name + QLatin1Char(']'); }

// The lookup takes the bare name and the drop the qualified one, so the argument must come without
// the TEMPDB prefix.
QString dropReportTableSql(const QString& name) {
  return QStringLiteral("IF EXISTS (SELECT NAME FROM TEMPDB..SYSOBJECTS  WHERE NAME ='%1' AND Xtype='U') DROP Table %2")
      .arg(name, tempdbName(name));
}

}  // namespace

namespace {

// Drops the report's tables and makes its part table afresh from
// g_DetailPartList (the ids bound, one row each).
void resetReportTables(Session& s, db::Connection& conn, const DetailTables& t) {
  // Each name is checked before it is used in a statement. All tables of the report are dropped,
  // but only the part table is created again; the names of the others are handed to the procedure.
  for (const QString& name : QStringList{t.main, t.part} + t.further) {
    plainViewTableName(name);
    db::executeText(conn, dropReportTableSql(name));
  }
  db::executeText(conn, QStringLiteral("CREATE TABLE %1 (tmppartid nvarchar(20) not null)").arg(tempdbName(t.part)));
  // The session holds the parts as a list of quoted literals, which is parsed into plain ids here.
  // An empty list leaves the part table empty.
  for (const QString& id : values::parseSqlLiteralList(s.g_DetailPartList))
    db::executeText(conn, QStringLiteral("INSERT INTO %1 (tmppartid) VALUES(?)").arg(tempdbName(t.part)),
                    db::positional({id}));
}

// The arguments are passed by position, each as a literal, so their order in the list is the order
// of the procedure's parameters and none may be left out, even when it is empty.
void execReportProcedure(db::Connection& conn, const QString& procedure, const QStringList& args) {
  QStringList quoted;
  for (const QString& a : args) quoted << values::sqlLiteral(a);
  db::executeText(conn, QStringLiteral("exec ") + procedure + QLatin1Char(' ') + quoted.join(QLatin1Char(',')));
}

// The quotes are doubled here, before execReportProcedure makes a literal of the whole condition.
QString factoryArgument(Session& s) { return values::doubledQuotes(s.sFactoryCond); }

}  // namespace

// Clears the report's tables and runs its procedure. An unknown report throws in detailTables
// before any statement is sent. The stock report takes the warehouses and ignores cstype, csocode
// and rowno; the other two take these and the component table instead.
void prepareDetailReport(Session& s, db::Connection& conn, int report, const QString& cstype, const QString& csocode,
                         const QString& rowno) {
  const DetailTables t = detailTables(s, report);
  resetReportTables(s, conn, t);
  const QString factory = factoryArgument(s);
  if (static_cast<DetailReport>(report) == DetailReport::Stock) {
    execReportProcedure(conn, QStringLiteral("Proc_Zr_Rb_XCLDetail"),
                        {s.g_DetailFilter, factory, tempdbName(t.main), tempdbName(t.further.value(0)),
                         tempdbName(t.further.value(1)), s.sReportWarehouses, tempdbName(t.part)});
    return;
  }
  // Only two reports can arrive here: stock has returned and detailTables has refused the rest.
  const QString procedure = static_cast<DetailReport>(report) == DetailReport::PurchaseInTransit
                                ? QStringLiteral("Proc_Zr_Rb_PuZTDetail")
                                : QStringLiteral("Proc_Zr_Rb_MOZTDetail");
  execReportProcedure(
      conn, procedure,
      {s.g_DetailFilter, factory, tempdbName(t.main), s.ComponentTable(), csocode, rowno, cstype, tempdbName(t.part)});
}

// Without a filter the condition is the view date alone, for example dpodate='2024-05-01'. With
// one, its date and part items are overwritten from the session first, because SqlText is read
// only after the loop; the other items keep what was entered.
QString productionReportCondition(Session& s, hostapi::FilterSrv* filter) {
  if (!filter) return QStringLiteral("dpodate='") + s.g_sViewDate + QLatin1Char('\'');
  // Filter items count from 1, so the last index is Count() itself.
  for (int i = 1; i <= filter->Count(); ++i) {
    hostapi::FilterItem& item = filter->Item(i);
    if (item.Key() == QLatin1String("dpodate"))
      item.SetValue(s.g_sViewDate);
    else if (item.Key() == QLatin1String("partid"))
      item.SetValue(s.g_DetailPartList);
  }
  return cleanReportCondition(filter->SqlText());
}

void prepareProductionDetailByFilter(Session& s, db::Connection& conn, hostapi::FilterSrv* filter) {
  const DetailTables t = detailTables(s, static_cast<int>(DetailReport::ProductionNotIssued));
  // Built before the tables are dropped, so a failure in the filter leaves the earlier report
  // tables in place.
  const QString condition = productionReportCondition(s, filter);
  resetReportTables(s, conn, t);
  execReportProcedure(conn, QStringLiteral("Proc_Zr_Rb_MOZTDetail"),
                      {condition, factoryArgument(s), tempdbName(t.main), tempdbName(t.part)});
}

namespace {

// The server's object_id is null for an unknown name, which the statement turns into 0.
bool viewTableExists(db::Connection& conn, const QString& table) {
  db::Recordset rs = db::openText(
      conn, QStringLiteral("select case when object_id(%1) is null then 0 else 1 end").arg(values::sqlLiteral(table)));
  return !rs.Eof() && rs.Fields(0).Value().toInt() == 1;
}

// A maximum over a table without rows is null, and the answer is then 0, so that each line saved
// later lies above the mark.
qlonglong highestLineId(db::Connection& conn, const QString& sql) {
  db::Recordset rs = db::openText(conn, sql);
  return rs.Eof() ? 0 : values::wholeId(rs.Fields(0).Value()).value_or(0);
}

// The alias comes with its dot: "d." gives "d.cFree1, d.cFree2" and so on to cFree10, and an empty
// alias gives the bare names. The readers below rely on exactly ten columns standing here.
QString lineFreeColumns(const char* alias) {
  QStringList c;
  for (int i = 1; i <= 10; ++i) c << QStringLiteral("%1cFree%2").arg(QLatin1String(alias)).arg(i);
  return c.join(QStringLiteral(", "));
}

// The text of a figure with as many decimals as `like` shows; 0 as ''.
QString netFigureLike(const QString& like, double x) {
  // A negative rest gives an empty text as well, as when more was ordered than was short.
  if (x <= 0) return QString();
  // For "12.50" the dot is at 2 and 5 - 2 - 1 = 2 decimals remain, so 7.256 becomes "7.26". For
  // "12" there is no dot and the same value becomes "7".
  const qsizetype dot = like.indexOf(QLatin1Char('.'));
  const int decimals = dot < 0 ? 0 : static_cast<int>(like.size() - dot - 1);
  return QString::number(values::roundHalfAway(x, decimals), 'f', decimals);
}

}  // namespace

QString purchaseMarkTable(Session& s) { return s.workTableName(QStringLiteral("_PurchaseMark")); }
QString purchaseUncountedTable(Session& s) { return s.workTableName(QStringLiteral("_PurchaseUncounted")); }

namespace {

struct PurchaseMark {
  // The highest line ids at the time of the mark; lines with larger ids were saved after it.
  qlonglong order = 0, requisition = 0;
};

// No table and an empty table both mean that no mark was taken, which differs from a mark of 0,
// where every line is newer.
std::optional<PurchaseMark> purchaseMarkRead(Session& s, db::Connection& conn) {
  const QString table = plainViewTableName(purchaseMarkTable(s));
  if (!viewTableExists(conn, table)) return std::nullopt;
  db::Recordset rs = db::openText(conn, QStringLiteral("select iOrderLine, iRequisitionLine from %1").arg(table));
  if (rs.Eof()) return std::nullopt;
  return PurchaseMark{values::wholeId(rs.Fields(0).Value()).value_or(0),
                      values::wholeId(rs.Fields(1).Value()).value_or(0)};
}

}  // namespace

// Takes a new mark and starts the table of uncounted lines afresh. The mark row and the empty
// table must both exist before the last call: NoteUncountedPurchases calls back here when either
// is missing, and the two would otherwise go on calling each other.
void NotePurchaseMark(Session& s, db::Connection& conn) {
  const QString table = plainViewTableName(purchaseMarkTable(s));
  const QString uncounted = plainViewTableName(purchaseUncountedTable(s));
  // Both ids are read before the old tables are dropped, so a failing query leaves the former mark
  // as it was.
  const qlonglong order = highestLineId(conn, QStringLiteral("select max(ID) from Po_Podetails"));
  const qlonglong requisition = highestLineId(conn, QStringLiteral("select max(AutoID) from PU_AppVouchs"));
  db::executeText(conn, dropTableSql(table));
  db::executeText(
      conn, QStringLiteral("create table %1 (iOrderLine int not null, iRequisitionLine int not null)").arg(table));
  db::executeText(conn, QStringLiteral("insert into %1 (iOrderLine, iRequisitionLine) values (?, ?)").arg(table),
                  db::positional({order, requisition}));
  db::executeText(conn, dropTableSql(uncounted));
  db::executeText(conn,
                  QStringLiteral("create table %1 (cKind nvarchar(1) not null, iLine int not null)").arg(uncounted));
  NoteUncountedPurchases(s, conn);
}

void NoteUncountedPurchases(Session& s, db::Connection& conn) {
  const std::optional<PurchaseMark> mark = purchaseMarkRead(s, conn);
  const QString uncounted = plainViewTableName(purchaseUncountedTable(s));
  // NotePurchaseMark ends by calling this method again with both tables in place, so the work is
  // already done on return and must not run twice.
  if (!mark || !viewTableExists(conn, uncounted)) {
    NotePurchaseMark(s, conn);
    return;
  }
  // The lines up to the mark whose documents nobody has audited: the result
  // leaves them out as supply, yet they are ordered. Once noted they stay
  // ordered for the view, audited meanwhile or not, until it reads afresh;
  // lines above the mark count anyway. Only the result's items matter.
  const QString result = plainViewTableName(ResultTable(s));
  // The item limit falls away when there is no result table, and the lines of all items are noted.
  const QString ofResult = viewTableExists(conn, result)
                               ? QStringLiteral(" and d.cInvCode in (select cInvCode from %1)").arg(result)
                               : QString();
  // Kind 'R' stands for requisition lines and 'P' below for order lines, kept apart because their
  // ids come from different tables and may be equal. Closed lines are skipped, and the test
  // against the lines already noted lets a repeated call add only what is new.
  db::executeText(
      conn,
      QStringLiteral("insert into %1 (cKind, iLine) select 'R', d.AutoID from PU_AppVouchs d inner join "
                     "PU_AppVouch h on h.ID = d.ID where d.AutoID <= ? and isnull(h.cVerifier,N'') = N'' and "
                     "isnull(d.cbCloser,N'') = N''%2 and d.AutoID not in (select iLine from %1 where cKind = "
                     "'R')")
          .arg(uncounted, ofResult),
      db::positional({mark->requisition}));
  // An order made of an audited requisition is that requisition, which the
  // result counts as supply until the order is audited.
  db::executeText(
      conn,
      QStringLiteral("insert into %1 (cKind, iLine) select 'P', d.ID from Po_Podetails d inner join Po_Pomain "
                     "m on m.POID = d.POID where d.ID <= ? and isnull(m.cVerifier,N'') = N'' and "
                     "isnull(d.cbCloser,N'') = N''%2 and (d.iAppIds is null or not exists (select 1 from "
                     "PU_AppVouchs a inner join PU_AppVouch ah on ah.ID = a.ID where a.AutoID = d.iAppIds and "
                     "isnull(ah.cVerifier,N'') <> N'' and isnull(a.cbCloser,N'') = N'')) and d.ID not in "
                     "(select iLine from %1 where cKind = 'P')")
          .arg(uncounted, ofResult),
      db::positional({mark->order}));
}

QString ShortageKey::text() const {
  QStringList parts{item};
  // Missing free values are filled up with empty texts, so a key always has 14 parts: the item,
  // ten free values, type, order and line. A key with two values thus equals one with the same two
  // and eight empty ones.
  for (int i = 0; i < 10; ++i) parts << (i < frees.size() ? frees[i] : QString());
  parts << QString::number(soType) << order << QString::number(line);
  // The codes as the account compares them: a document's line spelling an
  // item or an order otherwise is still that shortage's.
  for (QString& part : parts) part = values::accountTextKey(part);
  // The separator keeps neighbouring parts apart; without it "A" with "BC" would give the same key
  // as "AB" with "C".
  return parts.join(QChar(0x1f));
}

// Gathers the open purchase lines that the result leaves out, grouped by the key of the shortage
// they were ordered for. Without a mark the answer is empty, since nothing tells new lines from
// counted ones.
OrderedSince OrderedSinceRead(Session& s, db::Connection& conn) {
  OrderedSince out;
  const std::optional<PurchaseMark> mark = purchaseMarkRead(s, conn);
  if (!mark) return out;
  const qlonglong orderMark = mark->order, requisitionMark = mark->requisition;
  // A view read before the result's uncounted documents were noted knows
  // only the mark.
  const QString uncounted = plainViewTableName(purchaseUncountedTable(s));
  const bool noted = viewTableExists(conn, uncounted);
  const auto notedLines = [&](const char* kind) {
    // Without the table the inner query returns no rows, so the "in" tests that contain it stay
    // valid and match nothing.
    return noted ? QStringLiteral("select iLine from %1 where cKind = '%2'").arg(uncounted, QLatin1String(kind))
                 : QStringLiteral("select 0 where 1 = 0");
  };
  // Both statements must deliver the same column order: item, ten free values, type, order and
  // line at 0 to 13, the document number at 14, the line id at 15 and the open quantity at 16.
  const auto collect = [&](const QString& sql, const QVariantList& args) {
    db::Recordset rs = db::openText(conn, sql, db::positional(args));
    for (; !rs.Eof(); rs.MoveNext()) {
      const double open = values::val(values::text(rs.Fields(16).Value()));
      // A line with nothing left open no longer covers a shortage and would only lengthen the
      // note.
      if (open <= 0) continue;
      ShortageKey key;
      key.item = values::text(rs.Fields(0).Value());
      for (int i = 1; i <= 10; ++i) key.frees << values::text(rs.Fields(i).Value());
      key.soType = static_cast<int>(values::wholeId(rs.Fields(11).Value()).value_or(0));
      key.order = values::text(rs.Fields(12).Value());
      key.line = static_cast<int>(values::val(values::text(rs.Fields(13).Value())));
      // Lines are appended in the order read, which is the order in which orderedText names the
      // documents.
      out[key.text()].push_back({values::text(rs.Fields(14).Value()), open});
    }
  };
  // Each kind of document in line order: the noted lines (all up to the
  // mark), then those saved since. Orders made of a requisition the result
  // counted are that requisition, not more; one made of a requisition
  // counted here replaces what it took of it.
  const QString orders = QStringLiteral(
                             "select d.cInvCode, %1, isnull(d.sotype,0), isnull(d.csoordercode,''), "
                             "isnull(d.iorderseq,0), m.cPOID, d.ID, isnull(d.iQuantity,0) - isnull(d.iArrQTY,0) - "
                             "isnull(d.iReceivedQTY,0) from Po_Podetails d inner join Po_Pomain m on m.POID = d.POID "
                             "where isnull(d.cbCloser,'') = '' and ")
                             .arg(lineFreeColumns("d."));
  collect(orders + QStringLiteral("d.ID in (%1) order by d.ID").arg(notedLines("P")), {});
  collect(
      orders + QStringLiteral("d.ID > ? and (d.iAppIds is null or d.iAppIds > ? or d.iAppIds in (%1)) order by d.ID")
                   .arg(notedLines("R")),
      {orderMark, requisitionMark});
  const QString requisitions =
      QStringLiteral(
          "select d.cInvCode, %1, isnull(d.sotype,0), isnull(d.csocode,''), "
          "isnull(d.irowno,0), h.cCode, d.AutoID, isnull(d.fQuantity,0) - "
          "isnull(d.iReceivedQTY,0) from PU_AppVouchs d inner join PU_AppVouch h on h.ID = d.ID "
          "where isnull(d.cbCloser,'') = '' and ")
          .arg(lineFreeColumns("d."));
  collect(requisitions + QStringLiteral("d.AutoID in (%1) order by d.AutoID").arg(notedLines("R")), {});
  collect(requisitions + QStringLiteral("d.AutoID > ? order by d.AutoID"), {requisitionMark});
  return out;
}

// Rounding is applied once to the sum, not to each line. An empty list gives 0, which the caller
// reads as nothing ordered.
double orderedQuantity(const QList<OrderedLine>& lines) {
  double sum = 0;
  for (const OrderedLine& l : lines) sum += l.quantity;
  return values::roundStored(sum);
}

// Gives the documents as "A1: 5, A2: 2.5". The format drops trailing zeros, so the texts need not
// have the decimals of the list's figures.
QString orderedText(const QList<OrderedLine>& lines) {
  QStringList parts;
  for (const OrderedLine& l : lines)
    parts << l.number + QStringLiteral(": ") + QString::number(values::roundStored(l.quantity), 'g', 15);
  return parts.join(QStringLiteral(", "));
}

// The row's numeric code wins when it has one; the lookup by name is only the second way, and a
// name that is not found gives 0.
int ShortageDemandType(db::Connection& conn, const ViewListCells& components, int row) {
  if (const std::optional<qlonglong> code = values::wholeId(components.TextMatrix(row, QStringLiteral("isotype"))))
    return static_cast<int>(*code);
  // The name is the clerk's language's, the code is not.
  const QString name = components.TextMatrix(row, QStringLiteral("cstype"));
  db::Recordset rs = db::openText(
      conn, QStringLiteral("select EnumCode from v_aa_enum where EnumType like 'EnumSoType' and EnumName=?"),
      db::positional({name}));
  return rs.Eof() ? 0 : static_cast<int>(values::wholeId(rs.Fields(0).Value()).value_or(0));
}

// Builds the key of a component row from the same fields that OrderedSinceRead takes from the
// purchase lines. A field added to one side must be added to the other, or the texts no longer
// match and orders go unnoticed.
ShortageKey ShortageKeyOf(db::Connection& conn, const ViewListCells& components, int row) {
  ShortageKey k;
  k.item = components.TextMatrix(row, QStringLiteral("cInvCode"));
  for (int i = 1; i <= 10; ++i) k.frees << components.TextMatrix(row, QStringLiteral("cFree%1").arg(i));
  k.soType = ShortageDemandType(conn, components, row);
  k.order = components.TextMatrix(row, QStringLiteral("csocode"));
  k.line = static_cast<int>(values::val(components.TextMatrix(row, QStringLiteral("rowno"))));
  return k;
}

// Reads the shortage from the result table first, because the cell may already have been lowered
// by RefreshNetShortages. The cell is used when the row has no id, the table is gone or the id is
// not in it.
double NetShortageAsRead(Session& s, db::Connection& conn, const ViewListCells& components, int row) {
  const std::optional<qlonglong> id = values::wholeId(components.TextMatrix(row, QStringLiteral("AutoID")));
  const QString result = plainViewTableName(ResultTable(s));
  if (id && viewTableExists(conn, result)) {
    db::Recordset rs =
        db::openText(conn, QStringLiteral("select JXQL from %1 where AutoID = ?").arg(result), db::positional({*id}));
    if (!rs.Eof()) return values::val(values::text(rs.Fields(0).Value()));
  }
  return values::val(components.TextMatrix(row, QStringLiteral("JXQL")));
}

// Brings the net shortage cells in line with what is ordered at this moment. It only calls the two
// functions it is given, and only for cells whose text changes; without setOrdered the notes are
// left alone.
void RefreshNetShortages(Session& s, db::Connection& conn, const ViewListCells& components,
                         const std::function<void(int row, const QString& text)>& set,
                         const std::function<void(int row, const QString& text)>& setOrdered) {
  const QString result = plainViewTableName(ResultTable(s));
  // Rows 0 and 1 are headers, so a list of two rows or fewer has nothing to refresh.
  if (components.Rows() <= 2 || !viewTableExists(conn, result)) return;
  const OrderedSince since = OrderedSinceRead(s, conn);
  // Nothing ordered that the result leaves out: the list shows it as read
  // (a list just read shows no ordered documents yet).
  if (since.isEmpty() && !setOrdered) return;
  struct AsRead {
    QString figure;
    ShortageKey key;
  };
  // The figures are kept by AutoID, so a list row finds its own whatever order the list and the
  // table are in.
  QHash<qlonglong, AsRead> rows;
  db::Recordset rs =
      db::openText(conn, QStringLiteral("select AutoID, JXQL, cInvCode, %1, isotype, csocode, rowno from %2")
                             .arg(lineFreeColumns(""), result));
  for (; !rs.Eof(); rs.MoveNext()) {
    AsRead r;
    r.figure = values::text(rs.Fields(1).Value());
    r.key.item = values::text(rs.Fields(2).Value());
    // The free values stand at columns 3 to 12, behind id, figure and item; type, order and line
    // follow at 13 to 15.
    for (int i = 1; i <= 10; ++i) r.key.frees << values::text(rs.Fields(2 + i).Value());
    r.key.soType = static_cast<int>(values::wholeId(rs.Fields(13).Value()).value_or(0));
    r.key.order = values::text(rs.Fields(14).Value());
    r.key.line = static_cast<int>(values::val(values::text(rs.Fields(15).Value())));
    rows.insert(values::wholeId(rs.Fields(0).Value()).value_or(0), r);
  }
  for (int row = 2; row < components.Rows(); ++row) {
    const std::optional<qlonglong> id = values::wholeId(components.TextMatrix(row, QStringLiteral("AutoID")));
    // A row without an id, or one the result does not know, keeps its cells as they are.
    if (!id || !rows.contains(*id)) continue;
    const AsRead& r = rows[*id];
    const QList<OrderedLine> lines = since.value(r.key.text());
    const double ordered = orderedQuantity(lines);
    // The subtraction starts from the figure in the result, not from the cell, so repeated
    // refreshes do not subtract twice. A figure of "12.50" with 5 ordered shows "7.50", with 15
    // ordered nothing. When no lines are found the original text is put back.
    const QString text = ordered > 0 ? netFigureLike(r.figure, values::val(r.figure) - ordered) : r.figure;
    if (text != components.TextMatrix(row, QStringLiteral("JXQL"))) set(row, text);
    if (!setOrdered) continue;
    // The whole first, so that a narrow column still shows it.
    const QString note =
        ordered > 0 ? QStringLiteral("%1 (%2)").arg(QString::number(ordered, 'g', 15), orderedText(lines)) : QString();
    // A row with nothing ordered has an empty note, which clears one left by an earlier refresh.
    if (note != components.TextMatrix(row, QLatin1String(kOrderedNotAuditedColumn))) setOrdered(row, note);
  }
}

void WriteErrLog(int kind, long number, const QString& source, const QString& description) {
  try {
    const auto log = hostapi::errorLogComponent();
    // Without a log component the call ends quietly. The try block covers the whole body, so a
    // failure while the record is being filled does not reach the caller either.
    if (!log) return;
    hostapi::ErrorLogRecord record;
    record.logFile = QStringLiteral("Rb_6.1_Log.xml");
    record.kind = kind;
    record.component = QStringLiteral("Kitwatch.dll");
    record.version = QStringLiteral("1.0.0");
    record.number = number;
    record.source = source;
    record.description = description;
    log->Write(record);
  } catch (...) {
    // The log is best effort: the caller has shown the error already.
  }
}

QString viewErrorSource(const QString& ownSource, const char* procedure) {
  // A source that already starts with "***" names the procedure where the error arose. It is
  // passed on unchanged, so an error that runs through several handlers keeps the innermost name.
  if (ownSource.startsWith(QLatin1String("***"))) return ownSource;
  return QStringLiteral("***Sub ") + QLatin1String(procedure) + QStringLiteral(" of Form frmQlzw_View2");
}

}  // namespace kitwatch
