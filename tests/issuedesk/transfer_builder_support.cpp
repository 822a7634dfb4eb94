/*
 * Prepares the account rows, lists and result lines that a transfer voucher build reads, then runs
 * the builder on them. SetUp creates a temp table for the shape of a result line, and disconnected
 * recordsets opened on it collect the lines a test adds. Order and component lines go to the lists
 * at index mode - 2, so mode 2 uses list 0 and mode 3 uses list 1. buildTransfer then opens an
 * empty head and body and hands everything to the builder. nextLines begins the next voucher with
 * the lists as they are, while startAgain resets for a new run.
 */
#include "transfer_builder_support.h"

#include "hostapi/voucher_services.h"
#include "platform/com/object.h"

namespace issuedesktest {

namespace {

// The columns of a transfer run's result line that the builder reads.
QString transferResultTable() {
  // All columns allow Null, because addLine writes just the columns it has values for and the
  // tests also set some to Null on purpose.
  QString columns = QStringLiteral(
      "cwhcode nvarchar(10) null, cwhname nvarchar(255) null, cwhcode1 nvarchar(10) null, cwhname1 nvarchar(255) null, "
      "cinvcode nvarchar(60) null, cinvname nvarchar(255) null, citemcname nvarchar(255) null, "
      "cinva_unit nvarchar(60) null, crdcode nvarchar(5) null, crdname nvarchar(255) null, crdcode1 nvarchar(5) null, "
      "crdname1 nvarchar(255) null, cdepcode nvarchar(12) null, cdepname nvarchar(255) null, "
      "iquantity decimal(28,6) null, inum decimal(28,6) null, iinvexchrate nvarchar(30) null, "
      "cinvouchcode nvarchar(30) null, cinvouchtype nvarchar(60) null, cvouchcode nvarchar(60) null, "
      "cbvencode nvarchar(20) null, cvenname nvarchar(255) null, cbatch nvarchar(60) null, dmadedate datetime null, "
      "cmassunit nvarchar(4) null, imassdate int null, dvdate datetime null, isotype nvarchar(10) null, "
      "isodid nvarchar(40) null, isocode nvarchar(30) null, iexpiratdatecalcu smallint null, "
      "cexpirationdate nvarchar(10) null, allocateid int null, iomodid int null, momaterialsid int null, "
      "modetailsid int null, invcode nvarchar(60) null, cmocode nvarchar(30) null");
  // The text above ends without a comma, so each added column brings its own; the loops give
  // cfree1 to cfree10 and cbatchproperty1 to cbatchproperty10.
  for (int i = 1; i <= 10; ++i) columns += QStringLiteral(", cfree%1 nvarchar(20) null").arg(i);
  for (int i = 1; i <= 10; ++i) columns += QStringLiteral(", cbatchproperty%1 nvarchar(120) null").arg(i);
  return QStringLiteral("create table #tr_result (%1)").arg(columns);
}

// Callers pass a query with `where 1=2`, which yields the columns and no rows. Batch locking and
// the dropped connection keep later edits in memory, so a build leaves no rows in the tables
// behind the recordsets.
db::Recordset transferEmptyOf(const QString& sql, const db::Connection& connection) {
  db::Recordset rs;
  rs.Open(sql, connection, db::adOpenStatic, db::adLockBatchOptimistic);
  rs.setActiveConnection(nullptr);
  return rs;
}

// Adds, replaces or (Null) removes pairs of a row.
AttrRow merged(AttrRow row, const AttrRow& changes) {
  // Names must match exactly, including case; otherwise the change is appended as a second pair. A
  // Null change is stored like any other value, so the pair stays in the row with Null.
  for (const auto& [name, value] : changes) {
    bool found = false;
    for (auto& pair : row) {
      if (pair.first == name) {
        pair.second = value;
        found = true;
      }
    }
    if (!found) row.push_back({name, value});
  }
  return row;
}

}  // namespace

// The base fixture goes first because the statements below need its connection; nextLines goes
// last because it selects from the temp table.
void TransferFixture::SetUp() {
  MaterialOutFixture::SetUp();
  if (HasFatalFailure()) return;
  exec(QStringLiteral("insert into Warehouse (cWhCode, cWhName, bProxyWh) values (?, ?, ?)"),
       {QStringLiteral("TRW3"), QStringLiteral("Line side"), 0});
  exec(transferResultTable());
  // Just MOW1 counts as a proxy warehouse, so the default line from MOW2 to TRW3 involves none.
  proxy_ = [](const QString& code) { return code == QLatin1String("MOW1"); };
  // These codes differ from the S1 and R1 that tests put on result lines, so a head value shows
  // where it came from.
  types_->outCode = QStringLiteral("S9");
  types_->outName = QStringLiteral("send default");
  types_->inCode = QStringLiteral("R9");
  types_->inName = QStringLiteral("receive default");
  nextLines();
}

// The drop may fail, for instance when SetUp stopped before creating the table. The error is
// swallowed so that the base TearDown still runs.
void TransferFixture::TearDown() {
  if (conn_.State() == db::adStateOpen) {
    try {
      conn_.Execute(QStringLiteral("drop table #tr_result"));
    } catch (const db::Error&) {
    }
  }
  MaterialOutFixture::TearDown();
}

void TransferFixture::addOrder(int mode, const QString& key, const AttrRow& attributes) {
  AttrRow row;
  if (mode == 2) {
    row = {{QStringLiteral("invcode"), QStringLiteral("PROD-A")},
           {QStringLiteral("molotcode"), QStringLiteral("LOT-1")}};
  } else {
    row = {{QStringLiteral("cinvcode"), QStringLiteral("PROD-B")}};
  }
  addOrderLine(mode - 2, key, merged(row, attributes));
}

// The modes use different column names for the same definition, with different values, so a test
// can tell which one the builder read.
void TransferFixture::addComponent(int mode, const QString& key, const AttrRow& attributes) {
  AttrRow row = {{QStringLiteral("cinvaddcode"), QStringLiteral("I1A")},
                 {QStringLiteral("cinvstd"), QStringLiteral("std")}};
  if (mode == 2)
    row.push_back({QStringLiteral("invdefine7"), QStringLiteral("id7")});
  else
    row.push_back({QStringLiteral("cinvdefine7"), QStringLiteral("cid7")});
  addComponentLine(mode - 2, key, merged(row, attributes));
}

// The default quantity 4, pieces 2 and rate 2 agree with each other (2 x 2 = 4). bodyKey names the
// component line and headKey the order line, each stored in the mode's own column.
void TransferFixture::addLine(int mode, const QString& bodyKey, const QString& headKey, const AttrRow& values) {
  AttrRow row = {{QStringLiteral("cwhcode"), QStringLiteral("MOW2")},
                 {QStringLiteral("cwhname"), QStringLiteral("Main")},
                 {QStringLiteral("cwhcode1"), QStringLiteral("TRW3")},
                 {QStringLiteral("cwhname1"), QStringLiteral("Line side")},
                 {QStringLiteral("cinvcode"), QStringLiteral("MO-I1")},
                 {QStringLiteral("cinvname"), QStringLiteral("Item 1")},
                 {QStringLiteral("cdepcode"), QStringLiteral("D1")},
                 {QStringLiteral("cdepname"), QStringLiteral("Dept")},
                 {QStringLiteral("iquantity"), 4},
                 {QStringLiteral("inum"), 2},
                 {QStringLiteral("iinvexchrate"), QStringLiteral("2")},
                 {QStringLiteral("citemcname"), QStringLiteral("pieces")},
                 {QStringLiteral("cinva_unit"), QStringLiteral("crate")}};
  if (mode == 2) {
    row.push_back({QStringLiteral("allocateid"), bodyKey});
    row.push_back({QStringLiteral("iomodid"), headKey});
  } else {
    row.push_back({QStringLiteral("momaterialsid"), bodyKey});
    row.push_back({QStringLiteral("modetailsid"), headKey});
    row.push_back({QStringLiteral("invcode"), QStringLiteral("PROD-B")});
    row.push_back({QStringLiteral("cmocode"), QStringLiteral("OM-1")});
  }
  // Merged after the mode's columns, so a test can override those too, for example the product
  // code in mode 3.
  row = merged(row, values);
  result_.AddNew();
  for (const auto& [name, value] : row) result_.Fields(name).setValue(value);
  result_.Update();
}

void TransferFixture::oneLine(int mode, const AttrRow& values, const AttrRow& component) {
  addOrder(mode, kOrderLine);
  addComponent(mode, kComponent, component);
  addLine(mode, kComponent, kOrderLine, values);
}

issuedesk::VoucherBuildContext TransferFixture::transferContext(int mode) {
  issuedesk::VoucherBuildContext c = context(mode - 2);
  c.iMode = mode;
  c.issueDate = issueDate_;
  // Hands out the fixture's own service object, so what the builder asks can be read back from
  // types_->asked.
  c.makeRdType = [this] { return std::static_pointer_cast<hostapi::VouchRdType>(types_); };
  return c;
}

// Makes a fresh context on each call. What a run remembers in its context, such as the proposed
// number, carries over only through the overload that takes one.
void TransferFixture::buildTransfer(int mode) {
  issuedesk::VoucherBuildContext c = transferContext(mode);
  buildTransfer(mode, c);
}

// Head and body are replaced on each build, so the checks see the latest voucher alone. AddNew
// leaves the cursor on the last line, hence MoveFirst, which an empty recordset has no row for.
void TransferFixture::buildTransfer(int mode, issuedesk::VoucherBuildContext& context) {
  head_ = transferEmptyOf(QStringLiteral("Select *,'A' as editprop From TransM where 1=2"), conn_);
  body_ = transferEmptyOf(QStringLiteral("Select *,'A' as editprop From TransD where 1=2"), conn_);
  if (result_.RecordCount() > 0) result_.MoveFirst();
  issuedesk::VoucherBuild voucher{result_, head_, body_, conn_, vtId_, headRows_[mode - 2], bodyRows_[mode - 2]};
  issuedesk::transfer::buildTransfer(voucher, context);
}

void TransferFixture::nextLines() {
  result_ = transferEmptyOf(QStringLiteral("select * from #tr_result where 1=2"), conn_);
}

// issueDate_ keeps its value, so a test that changed it must set it back itself.
void TransferFixture::startAgain() {
  startOver();
  nextLines();
  types_->asked.clear();
  types_->known = true;
}

}  // namespace issuedesktest
