// Result-line rules of the columns that name a master record: the clerk types
// a code or a name, the rule finds the record (within the user's rights where
// the column asks for them), writes the hidden code cell and shows the name.

#include "issuedesk/core/result_line_rules.h"

#include "issuedesk/mod_main.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"

#include <stdexcept>

namespace issuedesk::resultlines {
namespace {

QString field(const db::Recordset& rs, const QString& name) { return values::text(rs.Fields(name).Value()); }

// A missing callback throws instead of answering "", because "" means unlimited rights and would
// quietly lift the limit.
QString rightsOf(const RuleContext& context, const QString& kind) {
  if (!context.authString) throw std::logic_error("The result-line rules need the user's rights.");
  return context.authString(kind);
}

}  // namespace

// An emptied cell clears the code cell without asking for rights or running a query. Otherwise
// code and name are taken from the same row, so a typed code ends up shown as the department's
// name. A refusal leaves the line's cells untouched.
Outcome departmentRule(LineCells& line, QVariant& newValue, const RuleContext& context) {
  const QString typed = values::text(newValue);
  if (typed.isEmpty()) {
    line.setCell(QStringLiteral("cdepcode"), QString());
    return Outcome::accept();
  }
  const QString rights = rightsOf(context, QStringLiteral("department"));
  QString sql =
      QStringLiteral("select cDepCode,cdepname from Department where bDepEnd = 1 and (cDepName = ? or cdepcode = ?)");
  // The rights are the inside of an IN list and cannot be one bound value, so they are joined into
  // the text, while the typed text stays bound. The OR above is in parentheses, so this limit
  // holds for a match by name as well as by code.
  if (!rights.isEmpty()) sql += QStringLiteral(" and cDepCode IN (") + rights + QStringLiteral(") ");
  // A typed text may match several rows (one by name, another by code): the first by code is taken.
  sql += QStringLiteral(" order by cDepCode");
  db::Recordset rs = boundQuery(context.conn, sql, {typed, typed});
  if (rs.Eof()) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.BadDepartment"));
  line.setCell(QStringLiteral("cdepcode"), field(rs, QStringLiteral("cdepcode")));
  newValue = field(rs, QStringLiteral("cdepname"));
  return Outcome::accept();
}

// Looks for the code first and then for the name, under the same rights limit. The receiving
// column ends after the lookup; the issue column may go on to the item-warehouse question and the
// storekeeper.
Outcome warehouseRule(const QString& column, LineCells& line, QVariant& newValue, const RuleContext& context) {
  const bool receiving = column == QLatin1String("cwhname1");
  const QString codeCell = receiving ? QStringLiteral("cwhcode1") : QStringLiteral("cwhcode");
  const QString typed = values::text(newValue);
  if (typed.isEmpty()) {
    line.setCell(codeCell, QString());
    return Outcome::accept();
  }
  if (!context.warehouseRights) throw std::logic_error("The result-line rules need the warehouse rights.");
  QString rights = context.warehouseRights();
  // Empty rights mean no limit, so clearing them opens the receiving column to every warehouse
  // while the issue column stays limited.
  if (receiving && context.checkTransOut) rights.clear();
  // Rights of '01','02' give " and (cWhCode In ('01','02') OR ...)". The outer parentheses keep
  // the OR inside the limit; without them it would undo the conditions before it. The second half
  // lets a warehouse with a Null or empty code pass.
  const QString limit = rights.isEmpty() ? QString()
                                         : QStringLiteral("  and (cWhCode In (") + rights +
                                               QStringLiteral(") OR ISNULL(cWhCode,N'') = N'')");
  // A code wins over a name that happens to spell another warehouse's code.
  db::Recordset rs = boundQuery(
      context.conn, QStringLiteral(" select cwhcode,cwhname from Warehouse where (cwhcode = ?)") + limit, {typed});
  // Reached only when no permitted warehouse has the typed text as its code, so a match here comes
  // from the name. If several share the name, the lowest code is taken.
  if (rs.Eof())
    rs = boundQuery(context.conn,
                    QStringLiteral(" select cwhcode,cwhname from Warehouse where (cwhname = ? or cwhcode = ?)") +
                        limit + QStringLiteral(" order by cwhcode"),
                    {typed, typed});
  if (rs.Eof())
    return Outcome::refuse(receiving ? ClerkText("Wareside.Issuedesk.Split.BadReceivingWarehouse")
                                     : ClerkText("Wareside.Issuedesk.Split.BadIssueWarehouse"));
  const QString code = field(rs, QStringLiteral("cwhcode"));
  const QString name = field(rs, QStringLiteral("cwhname"));
  if (receiving) {
    newValue = name;
    line.setCell(codeCell, code);
    return Outcome::accept();
  }
  // Without warehouseKeeperFill the rule ends here: the pair is not asked for and the storekeeper
  // cells keep their text.
  if (!context.warehouseKeeperFill) {
    newValue = name;
    line.setCell(codeCell, code);
    return Outcome::accept();
  }
  // Asked before any cell is written, so a declined question leaves nothing to undo. The question
  // comes up only when the option is on, and a callback that is not set skips the check.
  if (context.chkWareInv && context.chkWareInv() && context.checkWhInvContrapose &&
      !context.checkWhInvContrapose(code, line.cell(QStringLiteral("cinvcode"))))
    return Outcome::restore();
  newValue = name;
  // Must be written before the storekeeper query, which reads the code back from this cell; in the
  // other order it would look up the keeper of the old warehouse.
  line.setCell(codeCell, code);
  db::Recordset keeper = boundQuery(context.conn,
                                    QStringLiteral(" select cpsn_num,cpsn_name from hr_hi_person where cpsn_num in "
                                                   "(select cWhPersonCode from WhInvContrapose where cwhcode=? and "
                                                   "cinvcode=?)"),
                                    {line.cell(codeCell), line.cell(QStringLiteral("cinvcode"))});
  const bool found = !keeper.Eof();
  // When no keeper is found both cells are emptied, so that the previous warehouse's keeper does
  // not stay on the line.
  line.setCell(QStringLiteral("cwhpersoncode"), found ? field(keeper, QStringLiteral("cpsn_num")) : QString());
  line.setCell(QStringLiteral("cwhpersonname"), found ? field(keeper, QStringLiteral("cpsn_name")) : QString());
  return Outcome::accept();
}

// The column picks the direction: crdname1 searches styles with bRdFlag 1 and fills crdcode1, any
// other column searches bRdFlag 0 and fills crdcode. markBatchModifyItems sets the same flags as
// filters on these two columns, so both places must agree.
Outcome styleRule(const QString& column, LineCells& line, QVariant& newValue, const RuleContext& context) {
  const bool receive = column == QLatin1String("crdname1");
  const QString codeCell = receive ? QStringLiteral("crdcode1") : QStringLiteral("crdcode");
  const QString typed = values::text(newValue);
  if (typed.isEmpty()) {
    line.setCell(codeCell, QString());
    return Outcome::accept();
  }
  const QString rights = rightsOf(context, QStringLiteral("rd_style"));
  QString sql = QStringLiteral("select crdcode,crdname from Rd_Style where bRdFlag = ") +
                (receive ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral(" and bRdEnd = 1 ");
  if (!rights.isEmpty()) sql += QStringLiteral(" and  crdcode in ( ") + rights + QStringLiteral(" ) ");
  // The parentheses keep the flag, bRdEnd and rights conditions in force for both alternatives; a
  // bare OR would let a code match escape them.
  sql += QStringLiteral(" and (crdname=? or crdcode = ?) order by crdcode");
  db::Recordset rs = boundQuery(context.conn, sql, {typed, typed});
  if (rs.Eof())
    return Outcome::refuse(receive ? ClerkText("Wareside.Issuedesk.Split.BadReceiptType")
                                   : ClerkText("Wareside.Issuedesk.Split.BadIssueType"));
  newValue = field(rs, QStringLiteral("crdname"));
  line.setCell(codeCell, field(rs, QStringLiteral("crdcode")));
  return Outcome::accept();
}

// Works the other way round from the other reference rules: the edited cell ends up holding the
// person's code, and the name goes to cwhpersonname. No rights limit applies here.
Outcome storekeeperRule(LineCells& line, QVariant& newValue, const RuleContext& context) {
  const QString typed = values::text(newValue);
  if (typed.isEmpty()) {
    line.setCell(QStringLiteral("cwhpersonname"), QString());
    return Outcome::accept();
  }
  db::Recordset rs =
      boundQuery(context.conn,
                 QStringLiteral(" select * from Person where cpersoncode =? or cpersonname = ? order by cpersoncode"),
                 {typed, typed});
  if (rs.Eof()) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.BadKeeper"));
  newValue = field(rs, QStringLiteral("cpersoncode"));
  line.setCell(QStringLiteral("cwhpersonname"), field(rs, QStringLiteral("cpersonname")));
  return Outcome::accept();
}

// The tests run in a fixed order: the item's tracking, then the warehouses, then the typed text.
// The vendor is looked up only for a line that may carry one.
Outcome vendorRule(LineCells& line, QVariant& newValue, const RuleContext& context) {
  const bool transfer = context.mode == 2 || context.mode == 3;
  const QString warehouse = line.cell(QStringLiteral("cwhcode"));
  const QString receiving = transfer ? line.cell(QStringLiteral("cwhcode1")) : QString();
  db::Recordset item =
      boundQuery(context.conn, QStringLiteral("select bInvBatch,bTrack,cinvcode from inventory where cinvcode =?"),
                 {line.cell(QStringLiteral("cinvcode"))});
  // With trackedVendorAnyMode an unknown item does not fail but goes on as untracked, since
  // `tracked` below needs a row. A Null bTrack also counts as untracked.
  if (item.Eof() && !context.trackedVendorAnyMode) throw std::runtime_error("The line's item is not in the account.");
  const bool tracked = !item.Eof() && !item.Fields(QStringLiteral("bTrack")).Value().isNull() &&
                       values::toBool(item.Fields(QStringLiteral("bTrack")).Value());
  // A tracked item in mode 0 without the return box is refused. With the box ticked, or in mode 2,
  // it goes on unless trackedVendorAnyMode is set.
  if (tracked && (context.trackedVendorAnyMode || (!transfer && !context.tl)))
    return Outcome::refuse(ClerkText("Wareside.Issuedesk.Line.TrackedNotEditable"));
  if (!context.proxyWarehouse) throw std::logic_error("The result-line rules need the proxy-warehouse test.");
  const bool proxy = context.proxyWarehouse(warehouse);
  // Outside the transfer modes `receiving` is "", so the callback must be able to answer for an
  // empty code.
  const bool proxyReceiving = context.proxyWarehouse(receiving);
  // Even a clearing is refused: the vendor of a line means nothing outside
  // a proxy warehouse.
  if (!proxy && !proxyReceiving) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Line.NotProxyWarehouse"));
  const QString typed = values::text(newValue);
  if (typed.isEmpty()) {
    line.setCell(QStringLiteral("cbvencode"), QString());
    return Outcome::accept();
  }
  const QString rights = rightsOf(context, QStringLiteral("Vendor"));
  QString sql;
  QVariantList values;
  // A proxy issue warehouse also accepts the vendor's full name; when only the receiving one is a
  // proxy, just the short name and the code match. Each branch must bind as many values as its
  // statement has markers, three or two.
  if (proxy) {
    sql =
        QStringLiteral(" select cvencode,cvenname from vendor where (cvenabbname =? or cvencode = ? or cvenname =? ) ");
    values = {typed, typed, typed};
  } else {
    sql = QStringLiteral(" select cvencode,cvenname from vendor where (cvenabbname =? or cvencode = ?) ");
    values = {typed, typed};
  }
  if (!rights.isEmpty()) sql += QStringLiteral(" and iid in (") + rights + QStringLiteral(") ");
  sql += QStringLiteral(" order by cvencode");
  db::Recordset rs = boundQuery(context.conn, sql, values);
  if (rs.Eof()) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.BadVendor"));
  // The cell shows cvenname even when the clerk typed the short name or the code.
  newValue = field(rs, QStringLiteral("cvenname"));
  line.setCell(QStringLiteral("cbvencode"), field(rs, QStringLiteral("cVenCode")));
  return Outcome::accept();
}

}  // namespace issuedesk::resultlines
