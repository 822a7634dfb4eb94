/*
 * Logs callers into the suite's demo account and writes, reads and snapshots the database rows
 * that workflow tests work on. A test writes a voucher, calls the workflow as a logged-in user,
 * then reads the head's columns back or compares whole tables. The table and column names of a
 * voucher type are looked up in WF_VoucherType on each call, so one set of helpers serves all the
 * types listed there. Failures are recorded in GoogleTest without ending the test, and the helper
 * still returns.
 */
#include "support.h"

#include "support/demo_environment.h"
#include "support/table_snapshot.h"

#include "host/services/account/login.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"
#include "wareside/registration.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace flowgatetest {
namespace {

// Registered during static initialisation, since GoogleTest must know an environment before
// RUN_ALL_TESTS starts. GoogleTest owns the object and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::DemoEnvironment("test_flowgate", &host::registerAll));

}  // namespace

QString demoConnectionText() { return testsupport::DemoEnvironment::connectionText(); }

std::shared_ptr<hostapi::VelaLogin> clerkLogin(const QString& languageRegion) {
  QString error;
  auto login = host::ClientLogin::logIn(demoConnectionText(), QStringLiteral("demo"), QString(),
                                        QStringLiteral("2024-06-03"), languageRegion, &error);
  // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a failed
  // login the caller therefore receives null.
  EXPECT_NE(login, nullptr) << error.toStdString();
  return login;
}

std::shared_ptr<hostapi::VelaLogin> userLogin(const QString& userId, const QString& password, const QString& language) {
  QString error;
  auto login =
      host::ClientLogin::logIn(demoConnectionText(), userId, password, QStringLiteral("2024-06-03"), language, &error);
  EXPECT_NE(login, nullptr) << error.toStdString();
  return login;
}

// The columns are selected in the order of Head's members, which the return statement fills by
// position. An unknown type records a failure and gives a Head of empty names.
Head headOf(db::Connection& conn, const QString& type) {
  db::Recordset rs =
      db::openText(conn, QStringLiteral("select cTable, cKey, cCodeColumn from WF_VoucherType where cBizObjectId = @t"),
                   {{QStringLiteral("@t"), type}});
  if (rs.State() != db::adStateOpen || rs.Eof()) {
    ADD_FAILURE() << "no voucher type " << type.toStdString();
    return {};
  }
  return {values::text(rs.Fields(0).Value()), values::text(rs.Fields(1).Value()), values::text(rs.Fields(2).Value())};
}

void writeVoucher(db::Connection& conn, const Voucher& v) {
  const Head h = headOf(conn, v.type);
  // Deleting first lets a test reuse an id. Table and column names cannot be bound as parameters,
  // so they are joined into the text, while the values are bound.
  db::executeText(
      conn, QStringLiteral("delete from ") + h.table + QStringLiteral(" where ") + h.key + QStringLiteral(" = @id"),
      {{QStringLiteral("@id"), v.id}});
  // A voucher written afresh has no workflow history (nobody submitted it).
  db::executeText(conn, QStringLiteral("delete from WF_Instance where cBizObjectId = @t and iVoucherId = @id"),
                  {{QStringLiteral("@t"), v.type}, {QStringLiteral("@id"), v.id}});
  // Decides whether cvouchtype joins the insert. The column and its literal are appended in two
  // places that must stay in step, or the column and value counts differ.
  const bool dispatch = h.table.compare(QLatin1String("DispatchList"), Qt::CaseInsensitive) == 0;
  // Voucher 9951 in state 1, for example, gets the code "WF9951" and iverifystate 1.
  db::executeText(conn,
                  QStringLiteral("insert into ") + h.table + QStringLiteral(" (") + h.key + QLatin1Char(',') + h.code +
                      QStringLiteral(", iverifystate, ireturncount, iswfcontrolled") +
                      (dispatch ? QStringLiteral(", cvouchtype") : QString()) +
                      QStringLiteral(") values (@id, @code, @state, @returns, @controlled") +
                      (dispatch ? QStringLiteral(", N'05'") : QString()) + QStringLiteral(")"),
                  {{QStringLiteral("@id"), v.id},
                   {QStringLiteral("@code"), QStringLiteral("WF%1").arg(v.id)},
                   {QStringLiteral("@state"), v.state},
                   {QStringLiteral("@returns"), v.returnCount},
                   {QStringLiteral("@controlled"), v.controlled}});
}

QStringList headColumns(db::Connection& conn, const QString& type, int id, const QStringList& columns) {
  const Head h = headOf(conn, type);
  db::Recordset rs =
      db::openText(conn,
                   QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from ") + h.table +
                       QStringLiteral(" where ") + h.key + QStringLiteral(" = @id"),
                   {{QStringLiteral("@id"), id}});
  QStringList out;
  // A missing row gives an empty list and records no failure here, so it shows up in the caller's
  // comparison.
  if (rs.State() != db::adStateOpen || rs.Eof()) return out;
  for (int i = 0; i < columns.size(); ++i) {
    // Fields are read by position, which works because the select list was joined from the same
    // columns in the same order.
    const QVariant value = rs.Fields(i).Value();
    QString text = values::text(value);
    // Booleans and dates replace the general text, so that expected values can be written simply,
    // such as "cHandleDate=2024-06-03".
    if (value.typeId() == QMetaType::Bool) text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
      text = values::dateOf(value).toString(Qt::ISODate);
    out << columns[i] + QLatin1Char('=') + text;
  }
  return out;
}

QStringList column(db::Connection& conn, const QString& sql) {
  db::Recordset rs;
  rs.Open(sql, conn);
  QStringList out;
  // A statement that leaves the recordset closed gives the same empty list as a query without
  // rows.
  if (rs.State() != db::adStateOpen) return out;
  for (; !rs.Eof(); rs.MoveNext()) out << values::text(rs.Fields(0).Value());
  return out;
}

QStringList tablesNow(db::Connection& conn, const QStringList& tables) {
  testsupport::RowText cells;
  cells.null = QString();
  cells.closedAsEmpty = true;
  return testsupport::tableSnapshot(conn, tables, cells);
}

// A comparison through tablesNow over this list sees changes in these tables only, so a further
// table that workflow calls write has to be added here.
QStringList workflowTables() {
  return {QStringLiteral("SA_InvPriceJustMain"),  QStringLiteral("SaleBillVouch"),
          QStringLiteral("SA_QuoMain"),           QStringLiteral("SO_SOMain"),
          QStringLiteral("DispatchList"),         QStringLiteral("ZrWq_PO_QuoteMain"),
          QStringLiteral("ZrWq_PO_QuoteDetails"), QStringLiteral("Zr_Wq_BorrowOut"),
          QStringLiteral("Zr_Wq_BorrowIn"),       QStringLiteral("Zr_Wq_BorrowOutChange"),
          QStringLiteral("Zr_Wq_BorrowInChange"), QStringLiteral("Zr_Wq_BorrowOutBack"),
          QStringLiteral("Zr_Wq_BorrowInBack"),   QStringLiteral("WF_Instance"),
          QStringLiteral("WF_Notification")};
}

}  // namespace flowgatetest
