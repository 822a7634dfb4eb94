/*
 * Writes the SQL that turns tracked supply and demand into the result table of the view or the
 * rows of the report; it returns texts and runs none of them. The tables build on each other:
 * stock levels per part, the tracked lines summed against them, a component stock table made from
 * the sums, and rows of stock on hand added to it. Updates then set available quantities and
 * levels there, and the view or report statement joins that table to the component demand. The
 * statements therefore have to run in that order, with the same edition flag throughout, because
 * some columns exist only for edition 2. Result quantities are text, so later steps convert them
 * back before comparing.
 */
#include "kitwatch/query/result_sql.h"

#include "kitwatch/query/avail_formula.h"
#include "platform/values/quoting.h"

#include <stdexcept>

namespace kitwatch {

namespace {

QString joined(const QStringList& pieces) { return pieces.join(QStringLiteral(", ")); }

// Pieces for 1..n: pattern with %1 for the number.
QStringList numbered(const char* pattern, int n) {
  // For example "T6.partid%1" with 3 gives T6.partid1, T6.partid2 and T6.partid3.
  QStringList out;
  for (int i = 1; i <= n; ++i) out << QString::fromLatin1(pattern).arg(i);
  return out;
}

// An empty filter stays empty, and componentStockSql puts this text straight after its "where", so
// a caller without a filter has to pass "(1=1)".
QString resultWhere(const QString& sWhere) {
  return sWhere.trimmed() == QLatin1String("(1=1)") ? QStringLiteral("(1=1)") : sWhere;
}

// The item defines as the result shows them: 13 and 14 as numbers, 15 and
// 16 as dates in text.
QStringList defineColumns(bool grouped) {
  // The grouped form is for GROUP BY, which takes no aliases. Apart from the aliases both forms
  // must stay the same text, or the selected expressions no longer match the grouped ones.
  QStringList out = numbered("inventory.cInvDefine%1", 12);
  out << QStringLiteral("cast(inventory.cInvDefine13 as decimal(30,6))")
      << QStringLiteral("cast(inventory.cInvDefine14 as decimal(30,6))")
      << QStringLiteral("convert(char(10),inventory.cInvDefine15,121)")
      << QStringLiteral("convert(char(10),inventory.cInvDefine16,121)");
  if (grouped) return out;
  // Positions 12 to 15 hold the converted defines, which have lost their column names; position 12
  // becomes "... as cinvdefine13". The first twelve keep their own names.
  for (int i = 12; i < 16; ++i) out[i] += QStringLiteral(" as cinvdefine%1").arg(i + 1);
  return out;
}

// A sequence number kept as text ('' for none) against one kept as a number.
QString seqMatch(const QString& text, const QString& number) {
  // '' becomes null and then 0, so it matches both null and 0, and '7' matches 7. A text that is
  // no whole number makes the convert fail when the statement runs.
  return QStringLiteral("isnull(convert(int,nullif(%1,'')),0) = isnull(%2,0)").arg(text, number);
}

// The text starts with " and" because it continues the join condition on bas_part. Both ends
// belong to the range, and an empty end leaves that side open.
QString codeRange(const ResultInputs& in) {
  QString out;
  if (!in.sInvCodeFrom.isEmpty())
    out += QStringLiteral(" and bas_part.InvCode >= ") + values::sqlLiteral(in.sInvCodeFrom);
  if (!in.sInvCodeTo.isEmpty()) out += QStringLiteral(" and bas_part.InvCode <= ") + values::sqlLiteral(in.sInvCodeTo);
  return out;
}

// A list of quoted codes as literals with their quotes doubled; a rights
// text of the host as it is.
QString codeList(const QString& list) {
  try {
    return values::sqlLiteralList(values::parseSqlLiteralList(list));
  } catch (const std::invalid_argument&) {
    return list;
  }
}

// Item rights: whole-number ids, or the host's rights text as it is.
QString idList(const QString& list) {
  try {
    return wholeNumberList(list);
  } catch (const std::invalid_argument&) {
    return list;
  }
}

}  // namespace

// STR rounds to the decimals and pads on the left to the width, and LTRIM takes the padding off:
// 1234.5 with 2 decimals becomes 1234.50. A number too long for the width comes out as asterisks.
// The expression is filled in first, so it must not hold place markers such as %2, which the later
// arg calls would replace.
QString quantityText(const QString& x, int decimals, int width) {
  return QStringLiteral("LTRIM(STR(%1,%2,%3))").arg(x).arg(width).arg(decimals);
}

// Each id is parsed and written anew, with or without single quotes: "'12', 7,,003" gives 12,7,3.
// Empty pieces are skipped, but a piece of blanks is no number and throws, as does any other text.
// An empty list gives "".
QString wholeNumberList(const QString& list) {
  QStringList ids;
  for (QString piece : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    piece = piece.trimmed();
    if (piece.size() >= 2 && piece.startsWith(QLatin1Char('\'')) && piece.endsWith(QLatin1Char('\'')))
      piece = piece.mid(1, piece.size() - 2);
    bool whole = false;
    const qlonglong id = piece.toLongLong(&whole);
    if (!whole) throw std::invalid_argument("Not a list of ids: " + list.toStdString());
    ids << QString::number(id);
  }
  return ids.join(QLatin1Char(','));
}

// Makes the stock level table for the parts found in the component table. The top and low levels
// come from the item. The safety level comes from the part when the item has at least one of its
// ten free flags on and the part's own value is not 0 or null: with 20 on the part and 50 on the
// item it is 20, with 0 on the part it is 50, and without a free flag it is 50.
QString topLowSafeSql(const ResultTables& t) {
  QStringList anyFree;
  for (int i = 1; i <= 10; ++i) anyFree << QStringLiteral("isnull(Inventory.bfree%1,0) = 1").arg(i);
  return QStringLiteral(
             "select bas_part.partid, bas_part.Invcode as cinvcode, %1, IsNull(Inventory.iTopSum,0) as iTopSum, "
             "IsNull(Inventory.iLowSum,0) as iLowSum, (case when not (%2) then IsNull(Inventory.isafenum,0) when "
             "isnull(bas_part.safeQty,0) = 0 then IsNull(Inventory.isafenum,0) else bas_part.safeQty end) as isafenum "
             "into %3 from bas_part with (nolock) inner join Inventory with (nolock) on bas_part.InvCode = "
             "Inventory.cInvcode where bas_part.partid in (select compopartid from %4)")
      .arg(FreeColumnList(QStringLiteral("bas_part"), QStringLiteral("Free")), anyFree.join(QStringLiteral(" or ")),
           t.stockLevel, t.component);
}

// Sums the tracked lines per item, free values and demand keys, and per date unless bExtInvType is
// set. The inner join drops lines whose item has no row in the stock level table, so topLowSafeSql
// has to run first.
QString supplyDemandSumSql(const ResultTables& t, const ResultInputs& in) {
  // A plain sum may stay null in its own column. The totals wrap each part in IsNull, since one
  // null would make the whole addition null.
  const auto sum = [](const char* c) { return QStringLiteral("SUM(T.%1) as %1").arg(QLatin1String(c)); };
  const auto total = [](const char* c) { return QStringLiteral("IsNull(SUM(T.%1),0)").arg(QLatin1String(c)); };
  // A negative DHDJ sum is shown as 0, and the RKHJ total below applies the same floor, so the
  // column and the total agree.
  QStringList cols{QStringLiteral("TopLowSafeRefer.cInvCode"),
                   FreeColumnList(QStringLiteral("T"), QStringLiteral("cFree")),
                   QStringLiteral("T.isotype, T.isodid, T.csocode, T.isoseq"),
                   sum("YQGL"),
                   sum("DDZT"),
                   QStringLiteral("(case when SUM(T.DHDJ) < 0 then 0 else SUM(T.DHDJ) end) as DHDJ")};
  if (in.edition2) cols << sum("SCDD") << sum("SCWL") << sum("WWDD") << sum("WWWL");
  cols << sum("DBZT");
  // For example YQGL 10, DDZT 5, DHDJ -3 and DBZT 2 give an RKHJ of 17, not 14.
  QStringList in_{total("YQGL"), total("DDZT"),
                  QStringLiteral("(case when IsNull(SUM(T.DHDJ),0) > 0 then SUM(T.DHDJ) else 0 end)")};
  if (in.edition2) in_ << total("SCDD") << total("WWDD");
  in_ << total("DBZT");
  cols << in_.join(QStringLiteral(" + ")) + QStringLiteral(" as RKHJ") << sum("YDGL") << sum("DFHL") << sum("DBDF");
  if (in.edition2) cols << sum("BLJH");
  QStringList out_{total("YDGL"), total("DFHL"), total("DBDF")};
  // SCWL and WWWL count towards CKHJ, although their columns stand beside SCDD and WWDD, which
  // count towards RKHJ.
  if (in.edition2) out_ << total("BLJH") << total("SCWL") << total("WWWL");
  cols << out_.join(QStringLiteral(" + ")) + QStringLiteral(" as CKHJ");
  if (!in.bExtInvType) cols << QStringLiteral("T.dDate");
  cols << QStringLiteral(
      "IsNull(TopLowSafeRefer.iSafeNum,0) as iSafeNum, IsNull(TopLowSafeRefer.iTopSum,0) as iTopSum, "
      "IsNull(TopLowSafeRefer.iLowSum,0) as iLowSum");
  QString group = QStringLiteral("TopLowSafeRefer.cInvCode, T.isotype, T.isodid, T.csocode, T.isoseq, ");
  // The date must be selected and grouped under the same condition, or the server rejects the
  // statement.
  if (!in.bExtInvType) group += QStringLiteral("T.dDate, ");
  group += FreeColumnList(QStringLiteral("T"), QStringLiteral("cFree")) +
           QStringLiteral(", TopLowSafeRefer.iSafeNum, TopLowSafeRefer.iTopSum, TopLowSafeRefer.iLowSum");
  // The texts go in through one arg call, so a % sign inside an inserted condition is not taken
  // for a place marker. matchTrackedLevel follows the item match directly and has to continue the
  // ON condition.
  return QStringLiteral(
             "select %1 into %2 from %3 AS T inner JOIN %4 TopLowSafeRefer ON T.cInvCode = "
             "TopLowSafeRefer.cInvCode %5 WHERE (1=1) GROUP BY %6")
      .arg(joined(cols), t.sum, t.tracked, t.stockLevel, in.matchTrackedLevel, group);
}

// Makes the component stock table from the sums. XCL, DJL, BHGP and fAvail start as decimal(30,10)
// zeros, which fixes their type for the rows and values that later statements write. The bas_part
// join compares T.cInvCode, so an item without a summed row drops out in spite of the outer join
// before it.
QString componentStockSql(const ResultTables& t, const ResultInputs& in) {
  QStringList cols{QStringLiteral("Inventory.cInvCode, Inventory.cInvName, Inventory.cInvAddCode, Inventory.cInvStd, "
                                  "ComputationUnit.cComUnitName as cComUnitname"),
                   FreeColumnSelect(QStringLiteral("T"), QStringLiteral("cFree"), QStringLiteral("cFree")),
                   QStringLiteral("T.isotype, isnull(T.isodid,'') as isodid, isnull(T.csocode,'') as csocode, "
                                  "isnull(T.isoseq,'') as isoseq, convert(decimal(30,10),0.0) as XCL, "
                                  "convert(decimal(30,10),0.0) as DJL, convert(decimal(30,10),0.0) as BHGP"),
                   QStringLiteral("T.YQGL, T.DDZT, T.DHDJ, T.DBZT")};
  // resultSql and reportResultSql read these columns under the same flag, so they have to be
  // created here.
  if (in.edition2) cols << QStringLiteral("T.SCDD, T.SCWL, T.WWDD, T.WWWL");
  cols << QStringLiteral("T.RKHJ, T.YDGL, T.DFHL, T.DBDF");
  if (in.edition2) cols << QStringLiteral("T.BLJH");
  cols << QStringLiteral(
              "T.CKHJ, isnull(T.iSafeNum,0.0) as iSafeNum, isnull(T.iTopSum,0.0) as iTopSum, "
              "isnull(T.iLowSum,0.0) as iLowSum")
       << numbered("Inventory.cInvDefine%1", 16).join(QStringLiteral(", "))
       << QStringLiteral("convert(decimal(30,10),0.0) as fAvail");
  QString sql = QStringLiteral(
                    "select %1 into %2 FROM ComputationUnit with (nolock) INNER JOIN Inventory with (nolock) ON "
                    "ComputationUnit.cComunitCode = Inventory.cComUnitCode LEFT OUTER JOIN %3 T ON T.cInvCode = "
                    "Inventory.cInvCode INNER JOIN bas_part ON T.cInvCode = bas_part.InvCode %4 where %5")
                    .arg(joined(cols), t.componentStock, t.sum, in.matchSumPart, resultWhere(in.sWhere));
  // Part ids must be whole numbers; other text throws here, whereas idList lets a rights text
  // through.
  if (!in.sPart.isEmpty()) sql += QStringLiteral(" AND (bas_part.partid in (%1))").arg(wholeNumberList(in.sPart));
  return sql;
}

// Adds the stock on hand as rows of its own beside the supply and demand rows; the result
// statements add the two together by summing. The insert does not name the supply and demand
// columns, which is one reason why those sums wrap each column in IsNull. For DJL a stopped stock
// row counts in full and another one with its stopped part: of 100 on hand with fStopQuantity 15,
// a stop flag gives 100 and no flag gives 15.
QString currentStockSql(const ResultTables& t, const ResultInputs& in) {
  const QString defines = numbered("cInvDefine%1", 16).join(QStringLiteral(", "));
  QString sql =
      QStringLiteral(
          "INSERT INTO %1 (cInvCode, cInvName, cInvAddCode, cInvStd, cComUnitname, XCL, DJL, BHGP, %2, isotype, "
          "csocode, "
          "isoseq, %3, ilowsum, itopsum, isafenum) SELECT Inventory.cInvCode, cInvName, cInvAddCode, cInvStd, "
          "cComUnitname, SUM(IsNull(iQuantity,0)) As XCL, SUM(CASE WHEN (IsNull(bStopFlag,0) <> 0 OR "
          "IsNull(BGSPSTOP,0) "
          "<> 0) THEN iQuantity ELSE fStopQuantity END) As DJL, SUM(fDisableQuantity) AS BHGP, %4, isnull(isotype,0) "
          "as "
          "isotype, csocode, isnull(convert(varchar(10),isoseq),'') as isoseq, %3, T3.ilowsum, T3.itopsum, T3.iSafeNum "
          "FROM V_CurrentStock_PE T with (nolock) INNER JOIN Inventory with (nolock) ON T.cInvCode = "
          "Inventory.cInvCode "
          "INNER JOIN Warehouse with (nolock) ON T.cWhCode = Warehouse.cWhCode INNER JOIN ComputationUnit ON "
          "Inventory.cComUnitCode = ComputationUnit.cComUnitCode INNER JOIN %5 T3 ON T.cInvCode = T3.cInvcode %6 "
          "WHERE bInAvailCalcu = 1 and %7")
          .arg(t.componentStock, FreeColumnNames(QStringLiteral("cFree")), defines,
               FreeColumnSelect(QStringLiteral("T"), QStringLiteral("cFree"), QStringLiteral("cFree")), t.stockLevel,
               in.matchStockLevel, in.sLPcondition);
  if (!in.sinv.isEmpty()) sql += QStringLiteral(" AND ") + in.sinv;
  // The neutral "(1=1)" is left out, as it would add nothing.
  if (!in.sWhere.isEmpty() && in.sWhere.trimmed() != QLatin1String("(1=1)")) sql += QStringLiteral(" AND ") + in.sWhere;
  if (!in.sInvAuth.isEmpty()) sql += QStringLiteral(" AND Inventory.iID IN (%1)").arg(idList(in.sInvAuth));
  if (!in.sWhCond.trimmed().isEmpty()) sql += QStringLiteral(" AND t.cWhCode IN ( %1)").arg(codeList(in.sWhCond));
  // A warehouse without a factory is counted whatever the list says; one with a factory has to be
  // in it.
  if (!in.sFactoryCond.trimmed().isEmpty())
    sql += QStringLiteral(" and (isnull(Warehouse.cfactorycode,'')='' or isnull(Warehouse.cfactorycode,'') in (%1))")
               .arg(codeList(in.sFactoryCond));
  // The grouping names the plain columns behind the converted ones, so a new selected column needs
  // its source added here.
  sql += QStringLiteral(
             " GROUP BY Inventory.cInvCode, cInvName, cInvAddCode, cInvStd, cComUnitname, %1, %2, isotype, "
             "csocode, isoseq, T3.ilowsum, T3.itopsum, T3.isafenum")
             .arg(defines, FreeColumnList(QStringLiteral("T"), QStringLiteral("cFree")));
  return sql;
}

// The formula works on single rows, and the result statements sum fAvail afterwards. It therefore
// has to run after currentStockSql, or the stock rows would miss it.
QString availableQuantitySql(const ResultTables& t, const ResultInputs& in) {
  return QStringLiteral("update %1 set fAvail = %2").arg(t.componentStock, in.sAvailFormula);
}

// Copies the levels of the component's part to the rows that share its item code and demand keys.
// The report groups by these levels, so rows of one component with differing levels would split
// into several report lines.
QString stockLevelsToComponentsSql(const ResultTables& t) {
  return QStringLiteral(
             "update t4 set iSafeNum=t3.iSafeNum, iTopSum=t3.iTopSum, iLowSum=t3.iLowSum from %1 t4 inner join %2 t6 "
             "on "
             "isnull(t4.isotype,0) = isnull(t6.sotype,0) AND isnull(t4.csocode,'') = isnull(t6.socode,'') AND %4 AND "
             "t4.cInvCode = t6.cInvCode inner join %3 t3 on t6.compopartid=t3.partid")
      .arg(t.componentStock, t.component, t.stockLevel,
           seqMatch(QStringLiteral("t4.isoseq"), QStringLiteral("t6.soseq")));
}

namespace {

// The demand type's name: the program's own for the codes it names, the
// account's enumeration name (E) for any other.
QString demandTypeNameSql(const QStringList& names) {
  // The position in the list is the demand type code. With an empty first name and "Sales" as the
  // second, code 1 reads Sales and code 0 falls through to the enumeration name.
  if (names.isEmpty()) return QStringLiteral("E.enumname");
  QString sql = QStringLiteral("(case Isnull(T6.sotype,0)");
  for (int code = 0; code < names.size(); ++code)
    if (!names[code].isEmpty())
      sql += QStringLiteral(" when %1 then %2").arg(code).arg(values::sqlLiteral(names[code]));
  return sql + QStringLiteral(" else E.enumname end)");
}

}  // namespace

// Writes the SELECT INTO for the view's result table. The inner query T6 sums the components per
// demand key and part and keeps items with bComsume = 1. Component stock and current stock are
// joined from the left, so a component without either still gets a row, with zeros for them.
// Several component stock rows may match one component, hence the sums over T and the long
// grouping.
QString resultSql(const ResultTables& t, const ResultInputs& in) {
  const int d = in.decimals;
  const QString f = QStringLiteral("Sum(IsNull(T.fAvail,0))");
  // Available is the current stock plus the summed fAvail: 40 in stock and -10 give 30. KYL shows
  // it, and SJKYL takes the net demand off, so a net demand of 35 gives -5.
  const QString avail = QStringLiteral("(isnull(cur.iqty,0) + ") + f + QLatin1Char(')');
  // The part's own level wins unless it is 0 or null. Unlike topLowSafeSql, this does not ask for
  // the item's free flags.
  const QString safe = QStringLiteral(
      "(case when isnull(bas_part.SafeQty,0) = 0 then isnull(inventory.iSafeNum,0) else bas_part.SafeQty end)");
  const QString top = QStringLiteral(
      "(case when isnull(bas_part.fbasmaxsupply,0) = 0 then isnull(inventory.iTopSum,0) else bas_part.fbasmaxsupply "
      "end)");
  const QString low = QStringLiteral("IsNull(inventory.iLowSum,0)");
  const auto q = [d](const QString& x, int w = 30) { return quantityText(x, d, w); };
  const auto sumOf = [&](const char* c) {
    return q(QStringLiteral("Sum(IsNull(T.%1,0))").arg(QLatin1String(c))) + QStringLiteral(" as ") + QLatin1String(c);
  };
  // IDENTITY numbers the rows and is allowed because the statement selects into a table. ZYKCZYL
  // is the demand when the free quantity covers it, else the free quantity less iquantity: a
  // demand of 10 gives 10 with 12 free, and 4 with 6 free and an iquantity of 2. resultFinishSql
  // works it out again once ZYKC has changed.
  QStringList cols{
      QStringLiteral("IDENTITY(int,1,1) as AutoID, T6.CompoPartId as compopartId, bas_part.InvCode as cInvCode, "
                     "Inventory.cInvName, Inventory.cInvAddCode, Inventory.cInvStd, ComputationUnit.cComUnitName"),
      FreeColumnSelect(QStringLiteral("bas_part"), QStringLiteral("Free"), QStringLiteral("cFree")),
      q(QStringLiteral("isnull(T6.iquantity,0)")) + QStringLiteral(" as YLKC"),
      q(QStringLiteral("isnull(T6.freeqty,0)")) + QStringLiteral(" as ZYKC"),
      QStringLiteral("(case when isnull(T6.freeqty,0) >= isnull(T6.iCptDemandQty,0) then %1 else %2 end) as ZYKCZYL")
          .arg(q(QStringLiteral("IsNull(T6.iCptDemandQty,0)-0")),
               q(QStringLiteral("isnull(T6.freeqty,0)-isnull(T6.iquantity,0)"))),
      sumOf("DJL"),
      q(QStringLiteral("IsNull(T6.iCptDemandQty,0)")) + QStringLiteral(" as XQL"),
      q(QStringLiteral("IsNull(T6.dDemandQty,0)")) + QStringLiteral(" as dXQL"),
      q(QStringLiteral("IsNull(T6.isnqty,0)")) + QStringLiteral(" as isnqty"),
      q(QStringLiteral("IsNull(T6.NetQty,0)")) + QStringLiteral(" as JXQL"),
      q(avail) + QStringLiteral(" as KYL"),
      q(avail + QStringLiteral(" - IsNull(T6.NetQty,0)")) + QStringLiteral(" as SJKYL"),
      q(QStringLiteral("Sum(IsNull(T.XCL,0)) - Sum(IsNull(T.CKHJ,0)) - Sum(IsNull(T.DJL,0)) - IsNull(T6.NetQty,0)")) +
          QStringLiteral(" as XCKYL"),
      sumOf("YQGL"),
      sumOf("DDZT"),
      sumOf("DHDJ"),
      sumOf("DBZT")};
  // The order of the columns follows the component stock table only in part: SCDD and WWDD stand
  // with the supply, SCWL and WWWL with the demand they are counted in.
  if (in.edition2) cols << sumOf("SCDD") << sumOf("WWDD");
  cols << sumOf("RKHJ") << sumOf("YDGL") << sumOf("DFHL") << sumOf("DBDF");
  if (in.edition2) cols << sumOf("BLJH") << sumOf("SCWL") << sumOf("WWWL");
  // The three warning columns hold a distance, or null when there is nothing to warn of. With 30
  // available, a safety level of 50 gives DYAQL 20, a top level of 25 gives CCL 5, and a low level
  // of 10 leaves DQL null.
  cols << sumOf("CKHJ") << sumOf("BHGP") << q(safe) + QStringLiteral(" as iSafeNum")
       << QStringLiteral("(case when %1 - %2 > 0 then %3 else null end) as DYAQL")
              .arg(safe, avail, q(safe + QStringLiteral(" - ") + avail, 20))
       << q(top, 20) + QStringLiteral(" as iTopSum")
       << QStringLiteral("(case when %1 - %2 > 0 then %3 else null end) as CCL")
              .arg(avail, top, q(avail + QStringLiteral(" - ") + top))
       << q(low) + QStringLiteral(" as iLowSum")
       << QStringLiteral("(case when %1 - %2 > 0 then %3 else null end) as DQL")
              .arg(low, avail, q(low + QStringLiteral(" - ") + avail))
       << demandTypeNameSql(in.demandTypeNames) +
              QStringLiteral(
                  " as cstype, Isnull(T6.sotype,0) as isotype, Isnull(T6.socode,'') as csocode, "
                  "T6.soseq as rowno, T6.sodid as isodid")
       << defineColumns(false).join(QStringLiteral(", "));
  // The reservation-tracking condition on the component table's columns.
  QString lp = in.sLPcondition;
  // The replacing goes by exact text and case: "(isotype = 1)" becomes "(sotype = 1)". The blank
  // after each name, and the bracket before the last two, are part of the match, so a condition
  // spelled in another way keeps its old column names.
  lp.replace(QStringLiteral("isotype "), QStringLiteral("sotype "))
      .replace(QStringLiteral("(csocode "), QStringLiteral("(socode "))
      .replace(QStringLiteral("(isoseq "), QStringLiteral("(soseq "));
  // The text follows a "where" directly, so an empty condition needs a term that is always true.
  if (lp.trimmed().isEmpty()) lp = QStringLiteral("1=1");
  // Current stock is summed per demand type, demand id and part before it is joined, so it brings
  // at most one row to each component and does not multiply the sums over T.
  const QString cur =
      QStringLiteral(
          "(select isotype, isodid, partid, sum(isnull(iquantity,0)) as iqty from v_tempcur where %1 group by isotype, "
          "isodid, "
          "partid) cur")
          .arg(in.sWhCond.trimmed().isEmpty() ? QStringLiteral(" 1 = 1 ")
                                              : QStringLiteral(" cwhcode in (%1)").arg(codeList(in.sWhCond)));
  // Each selected expression outside a sum needs its columns here. isnull(cur.iqty,0) stands in
  // the same form as in the available quantity.
  QStringList group{QStringLiteral("t6.sodid, t6.sotype, T6.SOCODE, t6.soseq, T6.compopartId, T6.iCptDemandQty, "
                                   "T6.dDemandQty, T6.isnqty, T6.NetQty, T6.iquantity, T6.freeqty, isnull(cur.iqty,0), "
                                   "bas_part.InvCode, Inventory.cInvName, Inventory.cInvAddCode, Inventory.cInvStd, "
                                   "ComputationUnit.cComUnitName, E.enumname"),
                    defineColumns(true).join(QStringLiteral(", ")),
                    FreeColumnList(QStringLiteral("bas_part"), QStringLiteral("Free")),
                    QStringLiteral("bas_part.SafeQty, inventory.iSafeNum, bas_part.fbasmaxsupply, inventory.iTopSum, "
                                   "inventory.iLowSum")};
  // codeRange stands in the inner join to bas_part and so works as a filter on the components. A
  // null demand id is matched as N'0' on both sides of the current stock join.
  return QStringLiteral(
             "SELECT %1 INTO %2 FROM (select sotype, sodid, socode, soseq, SUM(iCptDemandQty) AS iCptDemandQty, "
             "SUM(dDemandQty) AS dDemandQty, SUM(isnqty) AS isnqty, CompoPartId, inventory.cInvCode, sum(NetQty) as "
             "NetQty, sum(t6_1.lpqty) as iquantity, sum(t6_1.freeqty) as freeqty from %3 t6_1 inner join inventory on "
             "t6_1.cinvcode = inventory.cinvcode and inventory.bComsume=1 where %4 group by sotype, sodid, socode, "
             "soseq, "
             "CompoPartId, inventory.cInvCode) T6 INNER JOIN bas_part ON bas_part.PartId = T6.CompoPartId%5 LEFT OUTER "
             "JOIN inventory ON T6.cInvcode = Inventory.cInvcode INNER JOIN ComputationUnit on inventory.cComUnitCode "
             "= "
             "ComputationUnit.cComUnitCode LEFT OUTER JOIN %6 T ON isnull(t.isotype,0) = isnull(t6.sotype,0) AND "
             "isnull(t.csocode,'') = isnull(t6.socode,'') AND %7 AND T.cInvCode = T6.cInvCode %8 left join %9 on "
             "cur.PartId = T6.CompoPartId and isnull(cur.isotype,0) = isnull(t6.sotype,0) and isnull(cur.isodid,N'0') "
             "= "
             "isnull(t6.sodid,N'0') left join v_aa_enum E on E.enumtype = N'ST.Sotype' and E.enumcode = "
             "Isnull(T6.sotype,0) GROUP BY ")
             .arg(joined(cols), t.result, t.component, lp, codeRange(in), t.componentStock,
                  seqMatch(QStringLiteral("t.isoseq"), QStringLiteral("t6.soseq")), in.matchSumPart, cur) +
         joined(group);
}

// Gives the statements that finish the view's result table, to be run in the order of the list:
// later ones read columns that earlier ones have rewritten.
QStringList resultFinishSql(const ResultTables& t, const QString& stockUseTable, const ResultInputs& in,
                            bool keepZeroNet) {
  const int d = in.decimals;
  QStringList out;
  // The free quantity is taken from the stock use rows that have no demand id; a part without such
  // a row keeps the value resultSql gave it.
  out << QStringLiteral(
             "UPDATE B SET ZYKC = %3 FROM %1 B INNER JOIN %2 T ON B.compopartId = T.partid AND "
             "isnull(T.sodid,'') =''")
             .arg(t.result, stockUseTable, quantityText(QStringLiteral("T.freeqty"), d));
  // The columns hold text, so they are compared as floats; as text, 9 would sort above 10. With
  // XQL 10 and YLKC 3, a ZYKC of 12 gives 7 and a ZYKC of 8 gives 5.
  out << QStringLiteral(
             "UPDATE %1 SET ZYKCZYL = case when Convert(float,isnull(ZYKC,0))>=Convert(float,isnull(XQL,0)) "
             "then %2 else %3 end")
             .arg(t.result,
                  quantityText(QStringLiteral("Convert(float,IsNull(XQL,0))-Convert(float,IsNull(YLKC,0))"), d),
                  quantityText(QStringLiteral("Convert(float,isnull(ZYKC,0))-Convert(float,isnull(YLKC,0))"), d));
  // The blank is written after the calculation above and still reads as 0 in the conversions
  // below.
  out << QStringLiteral("UPDATE %1 SET ZYKCZYL ='' where Convert(float,isnull(ZYKCZYL,0))<=0").arg(t.result);
  // The test goes by item code: if one row of an item meets the filters, the item's other rows
  // stay as well. Both filters follow "1=1" directly, so each has to start with " and".
  if (!in.sFreeItemFilter.isEmpty() || !in.sInvDefineFilter.isEmpty())
    out << QStringLiteral("delete from %1 where cinvcode not in (select cinvcode from %1 where 1=1 %2%3)")
               .arg(t.result, in.sFreeItemFilter, in.sInvDefineFilter);
  QStringList blank;
  QStringList columns{
      QStringLiteral("YLKC"),     QStringLiteral("ZYKC"),  QStringLiteral("ZYKCZYL"), QStringLiteral("DJL"),
      QStringLiteral("XQL"),      QStringLiteral("dXQL"),  QStringLiteral("isnqty"),  QStringLiteral("JXQL"),
      QStringLiteral("KYL"),      QStringLiteral("SJKYL"), QStringLiteral("XCKYL"),   QStringLiteral("YQGL"),
      QStringLiteral("DDZT"),     QStringLiteral("DHDJ"),  QStringLiteral("DBZT"),    QStringLiteral("RKHJ"),
      QStringLiteral("YDGL"),     QStringLiteral("DFHL"),  QStringLiteral("DBDF"),    QStringLiteral("DQL"),
      QStringLiteral("iLowSum"),  QStringLiteral("CCL"),   QStringLiteral("iTopSum"), QStringLiteral("CKHJ"),
      QStringLiteral("iSafeNum"), QStringLiteral("BHGP"),  QStringLiteral("DYAQL")};
  // These columns exist in the result table for edition 2 alone; naming them otherwise would fail
  // the update.
  if (in.edition2)
    columns << QStringLiteral("SCDD") << QStringLiteral("WWDD") << QStringLiteral("BLJH") << QStringLiteral("SCWL")
            << QStringLiteral("WWWL");
  // A text such as 0.00 becomes '', other numbers keep their text, and a null stays null.
  for (const QString& c : columns)
    blank << QStringLiteral("%1 = case Convert(float,%1) when 0 then '' else %1 end").arg(c);
  out << QStringLiteral("update %1 set %2").arg(t.result, blank.join(QStringLiteral(", ")));
  // A net demand that was just blanked, or is null, converts to 0 here, so these rows go as well.
  if (!keepZeroNet) out << QStringLiteral("delete from %1 where isnull(Convert(float,JXQL),0)=0").arg(t.result);
  return out;
}

// Writes the report's select, which fills no table. It keeps the base quantities and the ten part
// ids in its grouping, so a component used in several places of a product gets a line for each. It
// also takes the levels from the component stock table and not from the part, which is why
// stockLevelsToComponentsSql matters to it.
QString reportResultSql(const ResultTables& t, const ResultInputs& in) {
  const int d = in.decimals;
  const QString f = QStringLiteral("Sum(IsNull(T.fAvail,0))");
  // Here the stock comes from the component rows themselves and not from a current stock query: an
  // iquantity of 5, a freeqty of 20 and a summed fAvail of -10 give 15.
  const QString avail = QStringLiteral("(t6.iquantity + t6.freeqty + ") + f + QLatin1Char(')');
  const auto q = [d](const QString& x, int w = 30) { return quantityText(x, d, w); };
  const auto sumOf = [&](const char* c) {
    return q(QStringLiteral("Sum(IsNull(T.%1,0))").arg(QLatin1String(c))) + QStringLiteral(" as ") + QLatin1String(c);
  };
  // This form carries the T6 prefix for the outer select and grouping; the inner query, where T6
  // does not exist yet, uses the bare names built further down.
  const QString partIds = numbered("T6.partid%1", 10).join(QStringLiteral(", "));
  QStringList cols{QStringLiteral("T6.compopartId, T6.BaseQtyN, T6.BaseQtyD, bas_part.InvCode, Inventory.cInvName, "
                                  "Inventory.cInvAddCode, Inventory.cInvStd, ComputationUnit.cComUnitName"),
                   FreeColumnSelect(QStringLiteral("bas_part"), QStringLiteral("Free"), QStringLiteral("cFree")),
                   sumOf("XCL"),
                   sumOf("DJL"),
                   q(QStringLiteral("IsNull(T6.iCptDemandQty,0)")) + QStringLiteral(" as XQL"),
                   q(QStringLiteral("IsNull(T6.NetQty,0)")) + QStringLiteral(" as JXQL"),
                   q(avail) + QStringLiteral(" as KYL"),
                   q(avail + QStringLiteral(" - IsNull(T6.NetQty,0)")) + QStringLiteral(" as SJKYL"),
                   q(QStringLiteral("Sum(IsNull(T.XCL,0)) - Sum(IsNull(T.CKHJ,0)) - Sum(IsNull(T.DJL,0)) - "
                                    "IsNull(T6.NetQty,0)")) +
                       QStringLiteral(" as XCKYL"),
                   sumOf("YQGL"),
                   sumOf("DDZT"),
                   sumOf("DHDJ"),
                   sumOf("DBZT")};
  if (in.edition2) cols << sumOf("SCDD") << sumOf("WWDD");
  cols << sumOf("RKHJ") << sumOf("YDGL") << sumOf("DFHL") << sumOf("DBDF");
  if (in.edition2) cols << sumOf("BLJH") << sumOf("SCWL") << sumOf("WWWL");
  // The warnings work as in resultSql, with the levels of the joined stock row. A component
  // without such a row has levels of 0.
  cols << sumOf("CKHJ") << sumOf("BHGP") << q(QStringLiteral("IsNull(T.iSafeNum,0)")) + QStringLiteral(" as iSafeNum")
       << QStringLiteral("(case when IsNull(T.iSafeNum,0) - %1 > 0 then %2 else null end) as DYAQL")
              .arg(avail, q(QStringLiteral("IsNull(T.iSafeNum,0) - ") + avail, 20))
       << q(QStringLiteral("IsNull(T.iTopSum,0)"), 20) + QStringLiteral(" as iTopSum")
       << QStringLiteral("(case when %1 - IsNull(T.iTopSum,0) > 0 then %2 else null end) as CCL")
              .arg(avail, q(avail + QStringLiteral(" - IsNull(T.iTopSum,0)")))
       << q(QStringLiteral("IsNull(T.iLowSum,0)")) + QStringLiteral(" as iLowSum")
       << QStringLiteral("(case when IsNull(T.iLowSum,0) - %1 > 0 then %2 else null end) as DQL")
              .arg(avail, q(QStringLiteral("IsNull(T.iLowSum,0) - ") + avail))
       << QStringLiteral("T6.socode as csocode, T6.soseq as rowno, T6.sotype, T6.sodid")
       << defineColumns(false).join(QStringLiteral(", ")) << partIds;
  // The free value filter is written for result columns named cfree, while bas_part calls them
  // free. The replacing is case sensitive, so the filter must spell cfree in small letters. In an
  // inner join the condition filters the rows like a where.
  QString join = codeRange(in);
  if (!in.sFreeItemFilter.isEmpty())
    join += QString(in.sFreeItemFilter).replace(QStringLiteral("cfree"), QStringLiteral("free"));
  // The defines are read from the item table here, so the filter's names get its prefix; they too
  // must be in small letters to be found.
  QString where = QStringLiteral(" where 1=1 ");
  if (!in.sInvDefineFilter.isEmpty())
    where += QString(in.sInvDefineFilter).replace(QStringLiteral("cinvdefine"), QStringLiteral("inventory.cinvdefine"));
  const QString t6PartIds = numbered("partid%1", 10).join(QStringLiteral(", "));
  // The inner query sums the report components before the stock rows are joined, so its demand,
  // net demand and stock figures are grouped outside and not summed a second time. The text ends
  // with the grouping, which leaves room for reportResultOrder behind it.
  return QStringLiteral(
             "select %1 from (select csocode, isodid, sodid, sotype, socode, soseq, sum(iCptDemandQty) AS "
             "iCptDemandQty, "
             "BaseQtyN, BaseQtyD, %2, CompoPartId, inventory.cInvCode, sum(NetQty) as NetQty, sum(lpqty) as iquantity, "
             "sum(freeqty) as freeqty from %3 r inner join inventory on r.cinvcode = inventory.cinvcode group by "
             "csocode, "
             "isodid, sodid, sotype, socode, soseq, %2, CompoPartId, inventory.cInvCode, BaseQtyN, BaseQtyD) T6 INNER "
             "JOIN "
             "bas_part ON bas_part.PartId = T6.CompoPartId%4 LEFT OUTER JOIN inventory ON T6.cInvcode = "
             "Inventory.cInvcode "
             "INNER JOIN ComputationUnit on inventory.cComUnitCode = ComputationUnit.cComUnitCode LEFT OUTER JOIN %5 T "
             "ON "
             "isnull(t.isotype,0) = isnull(t6.sotype,0) AND isnull(t.csocode,'') = isnull(t6.socode,'') AND %6 AND "
             "T.cInvCode = T6.cInvCode %7%8 GROUP BY T6.csocode, T6.isodid, T6.sotype, T6.sodid, T6.socode, T6.soseq, "
             "T6.compopartId, %9, T6.iCptDemandQty, T6.NetQty, bas_part.InvCode, Inventory.cInvName, "
             "Inventory.cInvAddCode, "
             "Inventory.cInvStd, ComputationUnit.cComUnitName, T6.BaseQtyN, T6.BaseQtyD, T6.iquantity, T6.freeqty, ")
             .arg(joined(cols), t6PartIds, t.reportComponent, join, t.componentStock,
                  seqMatch(QStringLiteral("t.isoseq"), QStringLiteral("t6.soseq")), in.matchSumPart, where, partIds) +
         defineColumns(true).join(QStringLiteral(", ")) + QStringLiteral(", ") +
         FreeColumnList(QStringLiteral("bas_part"), QStringLiteral("Free")) +
         QStringLiteral(", T.iSafeNum, T.iTopSum, T.iLowSum");
}

// The leading blank separates it from the grouping it is appended to. csocode and rowno are output
// names of reportResultSql and T6 is its alias, so the text fits behind that statement and not
// behind resultSql.
QString reportResultOrder() { return QStringLiteral(" order by  csocode,rowno,T6.compopartId "); }

}  // namespace kitwatch
