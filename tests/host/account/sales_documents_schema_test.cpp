// The sales and material documents: an account of the step before takes
// them when opened; each answers with the columns its readers name, the
// dispatch note's and invoice's row versions move with every change, and
// a matching plan's text date reads as a date. On both engines.

#include "host/db/account/sql_util.h"
#include "platform/db/recordset.h"

#include "schema_step_fixture.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace {

using host::sql::exec;
using host::sql::rows;
using host::sql::scalar;

// Starts from an account at step 11 and upgrades it, so the tests meet the tables as step 12
// leaves them in an existing account. They check the columns by name, then use rows of their own
// to try the row version and the plan date.
class SalesDocumentsSchemaTest : public testsupport::SchemaStepTest {
 protected:
  void SetUp() override {
    makeAndUpgrade(11, QStringLiteral("documents.wsa"), QStringLiteral("sales documents schema"));
  }
};

TEST_F(SalesDocumentsSchemaTest, EveryDocumentAnswersWithTheColumnsItsReadersName) {
  EXPECT_EQ(scalar(c_, QStringLiteral("select cName from WS_SchemaStep where iVersion = 12")).toString(),
            QStringLiteral("0012_sales_documents.sql"));
  // Columns that both DispatchList and SaleBillVouch must have, appended to their own lists below.
  // Names are in lower case because the list lookup is case-sensitive.
  const QStringList workflow = {"iverifystate", "ireturncount", "iswfcontrolled", "cstate",
                                "cverfier",     "chandler",     "chandledate",    "kots"};
  struct Case {
    const char* object;
    QStringList has;
  };
  const Case cases[] = {
      {"DispatchList",
       QStringList{"dlid", "cdlcode", "ddate", "cvouchtype", "csvouchtype", "ccuscode", "breturnflag", "bisstqc",
                   "ccloser", "cebexpresscode", "febweight", "cweighter", "dweighttime", "iebexpresscoid"} +
           workflow},
      {"DispatchLists",
       {"autoid", "dlid", "cinvcode", "cwhcode", "cfree1", "cfree10", "iquantity", "foutquantity", "bsettleall", "itb",
        "idemandtype", "cdemandid", "cfactorycode"}},
      {"SaleBillVouch",
       QStringList{"sbvid", "csbvcode", "ddate", "cchecker", "cdlcode", "cinvalider", "cbustype", "idisp"} + workflow},
      {"SaleBillVouchs",
       {"autoid", "sbvid", "cinvcode", "cwhcode", "cfree1", "iquantity", "itb", "idemandtype", "cdemandid",
        "cfactorycode"}},
      {"MatchVouch", {"id", "plandate", "ccloser"}},
      {"MatchVouchs", {"id", "cinvcode", "cwhcode", "cfree1", "iplanquantity", "isumactiquantity"}},
      {"MaterialAppVouch", {"id", "ddate", "ccloser", "chandler", "csource"}},
      {"MaterialAppVouchs",
       {"id", "cinvcode", "cwhcode", "dduedate", "iquantity", "foutquantity", "cbcloser", "cfactorycode"}},
  };
  for (const Case& k : cases) {
    // Names the table in a failure, as the message below gives just the column.
    SCOPED_TRACE(k.object);
    const QStringList fields = columnsOf(QString::fromLatin1(k.object));
    for (const QString& f : k.has) EXPECT_TRUE(fields.contains(f)) << f.toStdString();
  }
}

TEST_F(SalesDocumentsSchemaTest, AHeadsRowVersionMovesWithEveryChange) {
  exec(c_, QStringLiteral("insert into DispatchList (DLID, cDLCode, cvouchtype) values (1, N'D1', N'05')"));
  exec(c_, QStringLiteral("insert into SaleBillVouch (SBVID, csbvcode) values (1, N'S1')"));
  for (const char* head : {"DispatchList", "SaleBillVouch"}) {
    SCOPED_TRACE(head);
    // Money holds four decimals, so the eight-byte version 2001 reads as 0.2001 and the next as
    // 0.2002. Style 2 keeps all four decimals; the default style rounds to two and would hide a
    // small step. Char pads with blanks, hence the trimming.
    const QString read =
        QStringLiteral("select Convert(char,Convert(money,Kots),2) from %1").arg(QString::fromLatin1(head));
    const QString before = scalar(c_, read).toString().trimmed();
    EXPECT_FALSE(before.isEmpty());
    // The update does not name Kots, so a new value can come only from the database itself.
    exec(c_, QStringLiteral("update %1 set iverifystate = 1").arg(QString::fromLatin1(head)));
    EXPECT_NE(scalar(c_, read).toString().trimmed(), before);
  }
}

TEST_F(SalesDocumentsSchemaTest, AMatchingPlansTextDateReadsAsADate) {
  exec(c_, QStringLiteral("insert into MatchVouch (ID, PlanDate) values (1, N'2024-03-05 10:00')"));
  // Left(...,10) cuts '2024-03-05 10:00' to the day, which converts to midnight and meets the
  // limit. With its time kept the value would be ten hours past '2024-03-05' and the row would be
  // missed.
  const auto got = rows(c_, QStringLiteral("select ID from MatchVouch where "
                                           "Convert(DateTime, Left(MatchVouch.PlanDate,10)) <= '2024-03-05'"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0][0].toInt(), 1);
}

}  // namespace
