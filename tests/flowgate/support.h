#pragma once
// The Flowgate tests' world: the suite's demo account (on the binary's
// engine), the caller's login, the workflow engine on it, and vouchers of
// every family written afresh for a test.

#include "host/services/workflow/workflow_engine.h"
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace flowgatetest {

QString demoConnectionText();

// The clerk "demo" logged into the suite's account on 2024-06-03.
std::shared_ptr<hostapi::VelaLogin> clerkLogin(const QString& languageRegion = QStringLiteral("zh-cn"));

// Another user of the demo logged in on the same day ("clerk", the stock
// clerk, who may open the workflow but not decide in it).
std::shared_ptr<hostapi::VelaLogin> userLogin(const QString& userId, const QString& password,
                                              const QString& language = QStringLiteral("zh-cn"));

// A voucher head to write: its type key, id and workflow state.
struct Voucher {
  QString type;
  int id = 0;
  int state = 0;
  int returnCount = 0;
  bool controlled = false;
};

// The head table and key column of a type key (from WF_VoucherType).
struct Head {
  QString table, key, code;
};
Head headOf(db::Connection& conn, const QString& type);

// Writes the voucher's head afresh (deleting a row of the same id and its
// workflow events first), open and with code "WF" + id; a dispatch list of
// cvouchtype '05'.
void writeVoucher(db::Connection& conn, const Voucher& v);

// Columns of a voucher's head as "name=value" texts (null: "name=").
QStringList headColumns(db::Connection& conn, const QString& type, int id, const QStringList& columns);

// The first field of every row a query returns, as text.
QStringList column(db::Connection& conn, const QString& sql);

// Every row of the tables, as text, sorted: what an all-or-nothing check compares.
QStringList tablesNow(db::Connection& conn, const QStringList& tables);

// The tables a workflow call may write.
QStringList workflowTables();

}  // namespace flowgatetest
