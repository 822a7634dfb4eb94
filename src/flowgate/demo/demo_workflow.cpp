/*
 * Fills an account with workflow vouchers in a fixed set of states for each listed type. Table and
 * column names are looked up in WF_VoucherType and checked before they are joined into statements,
 * and the values are bound. Ids continue from the highest one in the table and are counted on
 * locally while a type is being filled. Some types get extra closed rows after the regular ones.
 * Quotation lines come last, because they are selected by the voucher codes the main loop has just
 * written.
 */
#include "flowgate/demo/demo_workflow.h"

#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <QRegularExpression>

#include <iterator>
#include <stdexcept>

namespace flowgate {

namespace {

// A voucher state the demo shows: state, return count, under control.
struct DemoFlowState {
  // Stored as iverifystate. The value 2 also triggers the second statement that fills the decision
  // columns.
  int state;
  int returns;
  bool controlled;
};

// The position in this list matters: it becomes the two-digit end of the voucher code and sets the
// date. The quotation lines at the end are chosen by the endings 01, 02 and 04, so reordering or
// inserting rows changes which quotations have lines.
constexpr DemoFlowState kDemoFlowStates[] = {
    {0, 0, false},  // new
    {1, 0, true},   // submitted
    {1, 2, true},   // returned twice, waiting to be submitted again
    {2, 1, true},   // approved under control
    {2, 0, false},  // approved outside control
    {-1, 0, true},  // disapproved
};

// The voucher types the demo fills, one per head table (the sales invoices
// share one table, of which two types are shown).
constexpr const char* kDemoFlowTypes[] = {"sa18",      "sa19",      "13",        "14",        "16",
                                          "17",        "01",        "02",        "08",        "09",
                                          "xx01",      "FC03Rb301", "FC03Rb089", "FC03Rb153", "ZrJCGH001",
                                          "ZrJCGH002", "ZrJCGH003", "ZrJCGH004", "ZrJCGH005", "ZrJCGH006"};

// Names that are joined into SQL text as they are. Build one through demoHeadOf, which lets
// nothing but plain names through.
struct DemoHeadPlace {
  QString table, key, code;
};

// Throws when the type is not registered, so a missing row in WF_VoucherType stops the filling
// instead of skipping the type.
DemoHeadPlace demoHeadOf(db::Connection& conn, const QString& type) {
  // Identifiers can't be bound as parameters, so each must consist of letters, digits and
  // underscores. An empty name fails too, which catches a column left null.
  static const QRegularExpression plainName(QStringLiteral("^\\w+$"));
  db::Recordset rs =
      db::openText(conn, QStringLiteral("select cTable, cKey, cCodeColumn from WF_VoucherType where cBizObjectId = @t"),
                   {{QStringLiteral("@t"), type}});
  if (rs.State() != db::adStateOpen || rs.Eof())
    throw std::runtime_error(QStringLiteral("No workflow voucher type %1.").arg(type).toStdString());
  DemoHeadPlace p{values::text(rs.Fields(0).Value()), values::text(rs.Fields(1).Value()),
                  values::text(rs.Fields(2).Value())};
  for (const QString& name : {p.table, p.key, p.code}) {
    if (!plainName.match(name).hasMatch()) throw std::runtime_error("A workflow voucher type names no plain column.");
  }
  return p;
}

// An empty table gives 1, and a highest key of 41 gives 42. The number is not reserved, so it
// holds only while nobody else inserts into the table.
int nextDemoId(db::Connection& conn, const DemoHeadPlace& p) {
  db::Recordset rs =
      db::openText(conn, QStringLiteral("select isnull(max(") + p.key + QStringLiteral("), 0) from ") + p.table);
  return values::text(rs.Fields(0).Value()).toInt() + 1;
}

}  // namespace

void addDemoWorkflowVouchers(db::Connection& account, const QDate& today) {
  for (const char* typeKey : kDemoFlowTypes) {
    const QString type = QString::fromLatin1(typeKey);
    const DemoHeadPlace p = demoHeadOf(account, type);
    const bool borrow = type.startsWith(QLatin1String("ZrJCGH"));
    const bool dispatch = type == QLatin1String("01");
    // Tested by table and not by type, since several invoice types share it. Such rows need
    // cVouchType to tell them apart.
    const bool invoice = p.table.compare(QLatin1String("SaleBillVouch"), Qt::CaseInsensitive) == 0;
    // Read again for each type, so a second type in the same table starts after the rows of the
    // first.
    int id = nextDemoId(account, p);
    int n = 0;
    for (const DemoFlowState& s : kDemoFlowStates) {
      ++n;
      // Type "sa18" on 5 March 2024 with n = 1 gives WFSA18-24030501. The upper-casing is relied
      // on by the quotation patterns at the end, which look for WFFC03RB153.
      const QString code = QStringLiteral("WF%1-%2%3")
                               .arg(type.toUpper(), today.toString(QStringLiteral("yyMMdd")))
                               .arg(n, 2, 10, QLatin1Char('0'));
      // Spreads the six states over six days ending today: n = 1 falls five days back and n = 6 on
      // today.
      const QDate day = today.addDays(n - int(std::size(kDemoFlowStates)));
      // The optional columns and their values are added under the same conditions and in the same
      // order; a change to one list must be made in the other. Dispatches get N'05', the value
      // CheckVoucherClosed requires before it counts one as open.
      db::executeText(
          account,
          QStringLiteral("insert into ") + p.table + QStringLiteral(" (") + p.key + QLatin1Char(',') + p.code +
              QStringLiteral(", dDate, cMaker, iverifystate, ireturncount, iswfcontrolled") +
              (dispatch ? QStringLiteral(", cvouchtype") : QString()) +
              (invoice ? QStringLiteral(", cVouchType") : QString()) +
              QStringLiteral(") values (@id, @code, @day, N'demo', @state, @returns, @controlled") +
              (dispatch ? QStringLiteral(", N'05'") : QString()) + (invoice ? QStringLiteral(", @kind") : QString()) +
              QLatin1Char(')'),
          {{QStringLiteral("@id"), id},
           {QStringLiteral("@code"), code},
           {QStringLiteral("@day"), day},
           {QStringLiteral("@state"), s.state},
           {QStringLiteral("@returns"), s.returns},
           {QStringLiteral("@controlled"), s.controlled},
           {QStringLiteral("@kind"), type == QLatin1String("13") ? QStringLiteral("26") : QStringLiteral("27")}});
      // What an approval did: the decision columns, and a borrow voucher's
      // status (and a change or return voucher's confirmation).
      if (s.state == 2) {
        // The text comparison runs only for borrow types, whose names differ just in the last
        // digit. ZrJCGH002 therefore gets no bConfirmed, while ZrJCGH003 to ZrJCGH006 do.
        const QString decided =
            borrow ? QStringLiteral(" set iStatus = 2, cHandler = N'演示管理员', dVeriDate = @day") +
                         (type >= QLatin1String("ZrJCGH003") ? QStringLiteral(", bConfirmed = 1") : QString())
                   : QStringLiteral(" set cState = 1, cverfier = N'演示管理员', cHandleDate = @day");
        db::executeText(account,
                        QStringLiteral("update ") + p.table + decided + QStringLiteral(" where ") + p.key +
                            QStringLiteral(" = @id"),
                        {{QStringLiteral("@day"), day}, {QStringLiteral("@id"), id}});
      }
      // Must come after the update above, which finds the row just inserted by this id.
      ++id;
    }
    // One more, closed, of the types whose approval asks whether they are.
    if (type == QLatin1String("16") || type == QLatin1String("17") || dispatch) {
      // The ending CL stands where the regular codes have their number, as in WF16-240305CL, so
      // the two can't collide.
      const QString code = QStringLiteral("WF%1-%2CL").arg(type.toUpper(), today.toString(QStringLiteral("yyMMdd")));
      // The row waits in state 1 under control like a submitted one, but cCloser is filled, so the
      // closed-voucher query finds no open row for it.
      db::executeText(account,
                      QStringLiteral("insert into ") + p.table + QStringLiteral(" (") + p.key + QLatin1Char(',') +
                          p.code +
                          QStringLiteral(", dDate, cMaker, cCloser, iverifystate, ireturncount, iswfcontrolled") +
                          (dispatch ? QStringLiteral(", cvouchtype") : QString()) +
                          QStringLiteral(") values (@id, @code, @day, N'demo', N'demo', 1, 0, 1") +
                          (dispatch ? QStringLiteral(", N'05'") : QString()) + QLatin1Char(')'),
                      {{QStringLiteral("@id"), id}, {QStringLiteral("@code"), code}, {QStringLiteral("@day"), today}});
      ++id;
    }
    // A returned dispatch (type '06'), which counts as closed for approval.
    if (dispatch) {
      // Takes the id after the closed dispatch. It needs no further increment, because the next
      // type reads its own starting id.
      db::executeText(
          account,
          QStringLiteral("insert into DispatchList (DLID, cDLCode, dDate, cMaker, cvouchtype, iverifystate, "
                         "ireturncount, iswfcontrolled) values (@id, @code, @day, N'demo', N'06', 1, 0, 1)"),
          {{QStringLiteral("@id"), id},
           {QStringLiteral("@code"), QStringLiteral("WF01-%1TH").arg(today.toString(QStringLiteral("yyMMdd")))},
           {QStringLiteral("@day"), today}});
    }
  }
  // Detail lines of the quotations: the first three have lines (flagged on
  // the approved ones), the others none, so that their approval is refused.
  db::executeText(account,
                  QStringLiteral("insert into ZrWq_PO_QuoteDetails (cCode, cInvCode, iQuantity, iPrice, cFlag) "
                                 "select cCode, N'0101', 10, 12.5, case when iverifystate = 2 then 1 else 0 end "
                                 "from ZrWq_PO_QuoteMain where cCode like N'WFFC03RB153-%01' or cCode like "
                                 "N'WFFC03RB153-%02' or cCode like N'WFFC03RB153-%04'"));
}

}  // namespace flowgate
