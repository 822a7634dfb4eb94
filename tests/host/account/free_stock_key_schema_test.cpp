// The free stock key: on an account of the step before, upgraded, current
// stock has an index that leads with the kind of row (free stock or a
// demand's), then item, warehouse, batch and demand, so that a voucher's
// lookup of a free row by its key no longer reads every demand and batch
// row of its item in its warehouse; and that lookup, as the account
// compares texts, still finds exactly the row it found before. On both
// engines.

#include "host/db/account/sql_util.h"
#include "platform/db/connection.h"

#include "schema_step_fixture.h"
#include "support/account_engine.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace {

using host::sql::exec;
using host::sql::rows;
using host::sql::scalar;

constexpr int kBeforeFreeKey = 27;

// One item in one warehouse with a free row, a row for each of three
// demands and two batch rows, made at the step before.
void stockBeforeFreeKey(db::Connection& c) {
  exec(c,
       QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, isotype, isodid, iQuantity) values "
                      "(21, N'01', N'PEX', N'', 0, N'', 7), (21, N'01', N'PEX', N'', 1, N'101', 1), "
                      "(21, N'01', N'PEX', N'', 1, N'102', 2), (21, N'01', N'PEX', N'', 5, N'SO1', 3), "
                      "(21, N'01', N'PEX', N'B1', 0, N'', 4), (21, N'01', N'PEX', N'B2', 0, N'', 5), "
                      "(21, N'02', N'PEX', N'', 0, N'', 6)"));
}

class FreeStockKeySchemaTest : public testsupport::SchemaStepTest {
 protected:
  void SetUp() override {
    makeAndUpgrade(kBeforeFreeKey, QStringLiteral("freekey.wsa"), QStringLiteral("free stock key"), stockBeforeFreeKey);
  }
};

TEST_F(FreeStockKeySchemaTest, AnAccountOfTheStepBeforeTakesTheStepAndRecordsIt) {
  EXPECT_EQ(scalar(c_, QStringLiteral("select cName from WS_SchemaStep where iVersion = 28")).toString(),
            QStringLiteral("0028_stock_by_free_key.sql"));
}

// The index's columns, in order, as the engine keeps them.
TEST_F(FreeStockKeySchemaTest, CurrentStockIsIndexedByKindItemWarehouseBatchAndDemand) {
  db::Connection native = testsupport::openAccountNative(target_);
  QStringList columns;
  if (testsupport::onPostgres()) {
    for (const auto& r :
         rows(native, QStringLiteral("select a.attname from pg_index x join pg_class i on i.oid = x.indexrelid "
                                     "join pg_attribute a on a.attrelid = x.indrelid "
                                     "join generate_subscripts(x.indkey, 1) k(n) on a.attnum = x.indkey[k.n] "
                                     "where i.relname = 'ix_currentstock_freekey' order by k.n")))
      columns << r[0].toString().toLower();
  } else {
    for (const auto& r : rows(native, QStringLiteral("select name from pragma_index_info('IX_CurrentStock_FreeKey') "
                                                     "order by seqno")))
      columns << r[0].toString().toLower();
  }
  native.Close();
  EXPECT_EQ(columns, (QStringList{QStringLiteral("isotype"), QStringLiteral("cinvcode"), QStringLiteral("cwhcode"),
                                  QStringLiteral("cbatch"), QStringLiteral("isodid")}));
}

// A lookup by the whole key, as a voucher makes it.
struct FreeKeyCase {
  const char* name;
  const char* item;
  const char* warehouse;
  const char* batch;
  int type;
  const char* demand;
  double quantity;  // of the one row found; 0: none
};

const FreeKeyCase kFreeKeyCases[] = {
    {"free_row", "PEX", "01", "", 0, "", 7},
    {"free_row_trailing_blanks", "PEX ", "01  ", " ", 0, "", 7},
    {"free_row_other_case", "pex", "01", "", 0, "", 7},
    {"free_row_of_a_batch", "PEX", "01", "b2", 0, "", 5},
    {"free_row_of_another_warehouse", "PEX", "02", "", 0, "", 6},
    {"demand_row", "PEX", "01", "", 1, "102", 2},
    {"demand_row_of_a_whole_order", "PEX", "01", "", 5, "so1 ", 3},
    {"no_free_row_of_that_batch", "PEX", "01", "B3", 0, "", 0},
    {"no_row_of_that_demand", "PEX", "01", "", 1, "103", 0},
};

class FreeKeyLookup : public FreeStockKeySchemaTest, public ::testing::WithParamInterface<FreeKeyCase> {};

TEST_P(FreeKeyLookup, TheKeyFindsItsOwnRowOnly) {
  const FreeKeyCase& l = GetParam();
  const auto found =
      rows(c_,
           QStringLiteral("select iQuantity from CurrentStock where cWhCode = @wh and cInvCode = @inv and cFree1 = N'' "
                          "and cFree2 = N'' and cFree3 = N'' and cFree4 = N'' and cFree5 = N'' and cFree6 = N'' "
                          "and cFree7 = N'' and cFree8 = N'' and cFree9 = N'' and cFree10 = N'' and cBatch = @batch "
                          "and cvmivencode = N'' and isotype = @type and isodid = @demand"),
           {{QStringLiteral("@wh"), QString::fromLatin1(l.warehouse)},
            {QStringLiteral("@inv"), QString::fromLatin1(l.item)},
            {QStringLiteral("@batch"), QString::fromLatin1(l.batch)},
            {QStringLiteral("@type"), l.type},
            {QStringLiteral("@demand"), QString::fromLatin1(l.demand)}});
  if (l.quantity == 0) {
    EXPECT_TRUE(found.empty());
    return;
  }
  ASSERT_EQ(found.size(), 1u);
  EXPECT_DOUBLE_EQ(found[0][0].toDouble(), l.quantity);
}

INSTANTIATE_TEST_SUITE_P(Cases, FreeKeyLookup, ::testing::ValuesIn(kFreeKeyCases),
                         [](const ::testing::TestParamInfo<FreeKeyCase>& i) { return std::string(i.param.name); });

}  // namespace
