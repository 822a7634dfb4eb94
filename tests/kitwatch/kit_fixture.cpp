/*
 * Prepares a database account for the kitting tests: stock, items and bills of material under
 * fixed ids and codes, plus a session whose work tables start empty. SetUp installs the text and
 * host providers, opens two connections, loads the rows and creates the tables, in that order,
 * since each step relies on the ones before. The fixture's own statements run on conn_, while the
 * code under test gets shared_ through the session, so a test reads results over a different
 * connection from the one that wrote them. Loaded rows stay after a test and are removed by the
 * next SetUp.
 */
#include "kit_fixture.h"

#include "host/db/kitting/kitting_procedures.h"
#include "host/services/core/host_helper_service.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/query/query_load_plan.h"
#include "kitwatch/session.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"
#include "support/demo_account.h"
#include "support/query_rows.h"

#include <QStringList>

namespace kittest {

namespace {

// Texts are their keys: what a test compares stays put.
class KeyTexts final : public hostapi::TextService {
 public:
  // The second argument is ignored, so a key without a text behaves like any other.
  QString GetResString(const QString& key, const QString&) const override { return key; }
};

const char* const kFixtureStatements[] = {
    "delete from bom_opcomponent where BomId between 93401 and 93409",
    "delete from bom_parent where BomId between 93401 and 93409",
    "delete from bom_bom where BomId between 93401 and 93409",
    "delete from bom_orderbom where bomid between 93401 and 93409",
    "delete from bas_part where PartId between 934001 and 934099",
    "delete from CurrentStock where ItemId between 934001 and 934099",
    "delete from Inventory_sub where cInvSubCode like 'KW34%'",
    "delete from Inventory where cInvCode like 'KW34%'",
    "delete from Warehouse where cWhCode in ('KW1', 'KW2')",
    "insert into Warehouse (cWhCode, cWhName, bInAvailCalcu) values ('KW1', N'Kit counted', 1), "
    "('KW2', N'Kit not counted', 0)",
    "insert into Inventory (cInvCode, cInvName, cSRPolicy, bPurchase) values ('KW34P1', N'P1', null, 0), "
    "('KW34P2', N'P2', null, 0), ('KW34A', N'A', 'PE', 1), ('KW34S1', N'S1', null, 0), ('KW34B', N'B', 'LP', 1), "
    "('KW34S2', N'S2', null, 0), ('KW34C', N'C', null, 1), ('KW34X', N'X', null, 1), ('KW34Y', N'Y', null, 1), "
    "('KW34''Q', N'Q', null, 1)",
    "insert into Inventory_sub (cInvSubCode, iRequireTrackStyle) values ('KW34A', 2), ('KW34S1', 2), ('KW34B', 2), "
    "('KW34S2', 2), ('KW34C', 2), ('KW34X', 2), ('KW34Y', 2), ('KW34''Q', 2)",
    "insert into bas_part (PartId, InvCode) values (934001, 'KW34P1'), (934002, 'KW34P2'), (934011, 'KW34A'), "
    "(934012, 'KW34S1'), (934013, 'KW34B'), (934014, 'KW34S2'), (934015, 'KW34C'), (934016, 'KW34X'), "
    "(934017, 'KW34Y'), (934018, 'KW34''Q')",
    "insert into bom_bom (BomId, bomtype, status, version, VersionEffDate, VersionEndDate) values "
    "(93401, 1, 3, '2', '2025-01-01', '2099-12-31'), (93402, 1, 3, '1', '2000-01-01', '2099-12-31'), "
    "(93403, 1, 1, '1', '2000-01-01', '2099-12-31'), (93404, 1, 3, '1', '2000-01-01', '2025-01-01'), "
    "(93405, 2, 3, '1', '2000-01-01', '2099-12-31'), (93406, 1, 1, '1', '2000-01-01', '2099-12-31')",
    "insert into bom_parent (BomId, ParentId, ParentScrap) values (93401, 934001, 0), (93402, 934012, 0), "
    "(93403, 934014, 0), (93404, 934001, 0), (93405, 934001, 20), (93406, 934002, 0)",
    "insert into bom_opcomponent (OpComponentId, BomId, ComponentId, BaseQtyN, BaseQtyD, CompScrap, FVFlag) values "
    "(9340101, 93401, 934011, 2, 1, 0, 1), (9340102, 93401, 934011, 1, 1, 10, 1), (9340103, 93401, 934012, 1, 1, 0, "
    "1), "
    "(9340104, 93401, 934018, 1, 2, 0, 1), "
    "(9340201, 93402, 934013, 3, 1, 0, 1), (9340202, 93402, 934014, 1, 1, 0, 1), "
    "(9340301, 93403, 934015, 2, 1, 0, 0), "
    "(9340401, 93404, 934016, 1, 1, 0, 1), (9340501, 93405, 934017, 1, 1, 0, 1), "
    "(9340601, 93406, 934016, 1, 1, 0, 1)",
    "insert into bom_orderbom (bomid, orderdid, ordertype) values (93405, 93477, 1)",
    "insert into CurrentStock (ItemId, cWhCode, cInvCode, isotype, isodid, iQuantity, fStopQuantity) values "
    "(934011, 'KW1', 'KW34A', 0, '', 30, 5), (934011, 'KW2', 'KW34A', 0, '', 100, 0), "
    "(934013, 'KW1', 'KW34B', 1, '2002', 4, 0), (934013, 'KW1', 'KW34B', 0, '', 50, 0)",
};

}  // namespace

void KitFixture::SetUp() {
  // Static because the provider hands out a reference that has to stay valid after SetUp returns.
  static KeyTexts texts;
  hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return texts; });
  hostapi::setHostHelperProvider([]() -> hostapi::HostHelper& { return host::hostHelper(); });
  host::kitting::registerKittingProcedures();
  const QString text = testsupport::demoAccount();
  // A failed assertion leaves SetUp here with neither connection opened, which is why TearDown
  // checks both.
  ASSERT_FALSE(text.isEmpty());
  shared_ = std::make_shared<db::Connection>();
  shared_->Open(text);
  conn_.Open(text);
  for (const char* sql : kFixtureStatements) exec(QString::fromUtf8(sql));
  // Remembered so that TearDown can put the account's own setting back after a test changed it
  // through setBomStatusRule.
  keptRule_ = first(QStringLiteral("select MoUseBomStatus from mom_parameter")).toInt();
  // The session has to be reset before its fields are filled; afterwards it would wipe them. The
  // work tables come last because their names are taken from the session.
  resetSession();
  kitwatch::Session& s = session();
  s.g_Conn = shared_;
  s.g_sSessionKey = QStringLiteral("T34");
  s.g_sOrdersChosen = QStringLiteral("true");
  s.g_sViewDate = QStringLiteral("2026-06-01");
  createDemandTables();
}

// The rule is restored only while conn_ is open. The session is reset before shared_ is closed, so
// it does not go on holding a closed connection.
void KitFixture::TearDown() {
  if (conn_.State() != 0) {
    exec(QStringLiteral("update mom_parameter set MoUseBomStatus = ?"), {keptRule_});
    conn_.Close();
  }
  resetSession();
  if (shared_) shared_->Close();
}

void KitFixture::exec(const QString& sql, const QVariantList& values) {
  db::executeText(conn_, sql, db::positional(values));
}

// Gives the first column of the first row as text. No row gives an empty string, so a caller
// cannot tell a missing row from an empty value.
QString KitFixture::first(const QString& sql, const QVariantList& values) {
  db::Recordset rs = db::openText(conn_, sql, db::positional(values));
  return rs.Eof() ? QString() : values::text(rs.Fields(0).Value());
}

// Null is written as the word null, which keeps it apart from an empty text in a comparison. Ten
// digits match the scale of the decimal(30,10) columns.
QString KitFixture::rows(const QString& sql) {
  testsupport::RowText how;
  how.null = QStringLiteral("null");
  how.numbers = testsupport::RowText::Numbers::NotText;
  how.digits = 10;
  return testsupport::recordsetRows(db::openText(conn_, sql), how).join(QLatin1Char('\n'));
}

// Drops the table before creating it, so a second call within a test starts empty again. The name
// is kept in table_ for the tests.
void KitFixture::freshSupplyDemandTable() {
  table_ = session().workTableName(QStringLiteral("_Temp1"));
  exec(kitwatch::dropTableSql(table_));
  exec(kitwatch::createSupplyDemandSql(table_));
}

// Drops whatever an earlier run left under the same names, then creates the tables anew. The not
// null quantities default to 0, so addDemand can leave out tmpInputQty, LPQty and FreeQty.
void KitFixture::createDemandTables() {
  const QString demand = session().ProductDemandTable();
  exec(kitwatch::dropTableSql(demand));
  exec(QStringLiteral(
           "CREATE TABLE %1 (cSoCode nvarchar(30), isodid int, sotype int, socode nvarchar(50), soseq int, "
           "sodid nvarchar(50), cdemandcode nvarchar(40), cdetailsdemandcode nvarchar(40), modid int, "
           "ParentPartId int, ParentInvCode nvarchar(60), iPrtDemandQty decimal(30,10) not null default 0, "
           "BillDate datetime, NetQty decimal(30,10) not null default 0, bomid int, parentScrap decimal(30,10), "
           "BaseQtyN int, BaseQtyD int, tmpInputQty decimal(30,10) not null default 0, "
           "LPQty decimal(30,10) not null default 0, FreeQty decimal(30,10) not null default 0, Priority int, "
           "LPPE varchar(2))")
           .arg(demand));
  exec(kitwatch::dropTableSql(session().StockPoolTable()));
  exec(kitwatch::createStockPoolSql(session().StockPoolTable()));
  exec(kitwatch::dropTableSql(session().StockUseTable()));
  exec(kitwatch::createStockUseSql(session().StockUseTable()));
}

// Writes one demand row directly, without a build. NetQty starts equal to the demand, as if
// nothing had been covered yet, and the order code is made from isodid: 7 gives SO7 in both code
// columns. The quantity is therefore bound twice, with the date between.
void KitFixture::addDemand(int priority, int partId, const QString& invCode, double qty, int isodid, int soType,
                           const QString& soDId, const QString& billDate) {
  exec(QStringLiteral("insert into %1 (cSoCode, isodid, sotype, socode, soseq, sodid, cdemandcode, ParentPartId, "
                      "ParentInvCode, iPrtDemandQty, BillDate, NetQty, BaseQtyN, BaseQtyD, Priority) values "
                      "(?, ?, ?, ?, 1, ?, 'DC1', ?, ?, ?, ?, ?, 1, 1, ?)")
           .arg(session().ProductDemandTable()),
       {QStringLiteral("SO%1").arg(isodid), isodid, soType, QStringLiteral("SO%1").arg(isodid), soDId, partId, invCode,
        qty, billDate, qty, priority});
}

// The update has no condition and changes the setting for the whole account, so it relies on
// TearDown to undo it.
void KitFixture::setBomStatusRule(int rule) {
  exec(QStringLiteral("update mom_parameter set MoUseBomStatus = ?"), {rule});
}

}  // namespace kittest
