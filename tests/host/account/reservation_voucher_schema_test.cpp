// The reservation stock-in voucher's objects: an account of the step before
// takes them when opened and records the step; the business type '预留入库'
// gives its receive and send types; the other-in head keeps the receive
// type's name; a clerk's warehouse lists are kept per user and order kind.
// On both engines.

#include "host/db/account/account_upgrade.h"
#include "host/db/account/sql_util.h"
#include "host/services/account/account.h"
#include "platform/db/connection.h"

#include "schema_step_fixture.h"
#include "support/account_engine.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

using host::sql::exec;
using host::sql::rows;
using host::sql::scalar;

class ReservationVoucherSchemaTest : public testsupport::SchemaStepTest {
 protected:
  void SetUp() override { makeAndUpgrade(2, QStringLiteral("vouch.wsa"), QStringLiteral("reservation vouchers")); }
};

TEST_F(ReservationVoucherSchemaTest, TheStepIsRecordedAndTheBusinessTypeGivesBothTypes) {
  EXPECT_EQ(scalar(c_, QStringLiteral("select cName from WS_SchemaStep where iVersion = 3")).toString(),
            QStringLiteral("0003_reservation_vouchers.sql"));
  const auto types =
      rows(c_, QStringLiteral("select r.cRdCode, r.bRdFlag, s.cRdCode, s.bRdFlag from VouchRdContrapose c "
                              "inner join Rd_Style r on r.cRdCode = c.cVRRCode "
                              "inner join Rd_Style s on s.cRdCode = c.cVRSCode "
                              "where c.cVBTName = N'预留入库'"));
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0][0].toString(), QStringLiteral("12"));
  EXPECT_EQ(types[0][1].toInt(), 1);
  EXPECT_EQ(types[0][2].toString(), QStringLiteral("24"));
  EXPECT_EQ(types[0][3].toInt(), 0);
  EXPECT_EQ(scalar(c_, QStringLiteral("select count(*) from VoucherCodeRule where cCardNumber = N'0301'")).toInt(), 1);
}

TEST_F(ReservationVoucherSchemaTest, TheOtherInHeadKeepsTheReceiveTypeAndTheWarehouseListsAreKeptPerUserAndKind) {
  exec(c_, QStringLiteral("insert into rdrecord08 (cCode, cVouchType, cBusType, cRdCode, cRdName) "
                          "values (N'QT1', N'08', N'预留入库', N'12', N'预留入库')"));
  EXPECT_EQ(scalar(c_, QStringLiteral("select cRdName from rdrecord08 where cCode = N'QT1'")).toString(),
            QStringLiteral("预留入库"));
  exec(c_, QStringLiteral("insert into ST_ReserveWhInfo (cMaker, ctype, cWhInfo) values (N'demo', N'SO', N'01,02')"));
  exec(c_, QStringLiteral("insert into ST_ReserveWhInfo (cMaker, ctype, cWhInfo) values (N'demo', N'SO', N'03')"));
  exec(c_, QStringLiteral("insert into ST_ReserveWhInfo (cMaker, ctype, cWhInfo) values (N'demo', N'MO', N'04')"));
  EXPECT_EQ(scalar(c_, QStringLiteral("select top 1 cWhInfo from ST_ReserveWhInfo where cMaker = N'demo' and "
                                      "ctype = N'SO' order by autoid desc"))
                .toString(),
            QStringLiteral("03"));
}

}  // namespace
