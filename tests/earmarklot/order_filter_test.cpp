/*
 * Pins down the SQL text built by rightsCondition, copyBatch and releasedIdBatch, working on
 * strings alone without a login or a database. A clerk's rights lists become one condition that
 * begins with 1=1, and a condition of that form goes into copyBatch next to the filter, the two
 * target tables and the release flag. releasedIdBatch fills #releasedid, which the release form of
 * copyBatch joins, so its statement has to run first. Whole fragments are compared, blanks
 * included, so even a spacing change in a builder shows up here.
 */
#include "earmarklot/source/order_filter.h"
#include "earmarklot/source/source_profile.h"

#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace earmarklot::orderfilter {
namespace {

struct RightsCase {
  const char* name;
  // The cases fill the four lists by position. An empty list means the kind is not limited, which
  // differs from NULL or '' where the kind is limited and nothing is granted.
  OrderRights rights;
  QString condition;
};

// Each limited kind adds its condition after " and ", in the order items,
// sale types, customers, departments; lists are rebuilt from their values.
TEST(EarmarklotOrderFilter, RightsConditionsInTheirOrder) {
  // Rebuilding shows in the text: "3, 7" loses its blank, and N'01','02' comes out with N before
  // both values. Items have no branch for blank codes, so iID IN (NULL) matches no row, while the
  // other three kinds still let through orders whose code is null or empty.
  const RightsCase cases[] = {
      {"none", {}, QStringLiteral("1=1 ")},
      {"items", {QStringLiteral("3, 7"), {}, {}, {}}, QStringLiteral("1=1  and  ( iID IN (3,7) ) ")},
      {"nothing granted", {QStringLiteral("NULL"), {}, {}, {}}, QStringLiteral("1=1  and  ( iID IN (NULL) ) ")},
      {"sale types",
       {{}, QStringLiteral("N'01','02'"), {}, {}},
       QStringLiteral("1=1  and  (cstcode in (N'01',N'02') or isnull(cstcode,'') ='') ")},
      {"customers",
       {{}, {}, QStringLiteral("12"), {}},
       QStringLiteral("1=1  and  ( cusiid IN (12)  or isnull(ccuscode,'')='') ")},
      {"departments with a quote",
       {{}, {}, {}, QStringLiteral("N'D''1'")},
       QStringLiteral("1=1  and  ( cdepcode IN (N'D''1') or isnull(cdepcode,'') =''  ) ")},
      {"no department granted",
       {{}, {}, {}, QStringLiteral("''")},
       QStringLiteral("1=1  and  ( cdepcode IN (N'') or isnull(cdepcode,'') =''  ) ")},
      {"all four",
       {QStringLiteral("1"), QStringLiteral("'S'"), QStringLiteral("2"), QStringLiteral("'D'")},
       QStringLiteral("1=1  and  ( iID IN (1) )  and  (cstcode in (N'S') or isnull(cstcode,'') ='')  and  ( cusiid IN "
                      "(2)  or isnull(ccuscode,'')='')  and  ( cdepcode IN (N'D') or isnull(cdepcode,'') =''  ) ")},
  };
  for (const RightsCase& c : cases) EXPECT_EQ(rightsCondition(c.rights), c.condition) << c.name;
}

// A list that is not what the login makes never reaches the statement.
TEST(EarmarklotOrderFilter, ForeignRightsListsAreRefused) {
  // Each entry breaks the list form differently: a bracket after a number, a semicolon after a
  // number, text after a closing quote, and a department code without quotes.
  const OrderRights cases[] = {
      {QStringLiteral("1) or (1=1"), {}, {}, {}},
      {{}, {}, QStringLiteral("2;drop table x"), {}},
      {{}, QStringLiteral("'a') or ('1'='1"), {}, {}},
      {{}, {}, {}, QStringLiteral("D01")},
  };
  // Refusal has to be an exception; leaving the list out instead would widen what the clerk may
  // see.
  for (const OrderRights& r : cases) EXPECT_THROW(rightsCondition(r), std::invalid_argument);
}

// The filter and the rights restrict the lines copied, and the heads are
// those of the lines copied, read from the copy; reservation mode neither
// uses #releasedid nor joins it.
TEST(EarmarklotOrderFilter, CopyBatchCarriesFilterAndRightsInBothStatements) {
  const QString batch = copyBatch(salesSourceProfile(), QStringLiteral("tempdb..[h]"), QStringLiteral("tempdb..[l]"),
                                  QStringLiteral("cSOCode = N'SO1'"), QStringLiteral("1=1 "), false);
  // The count is 1 because only the line statement carries these conditions. Each part keeps its
  // own brackets, so an "or" inside the filter or the rights cannot loosen the others.
  EXPECT_EQ(batch.count(QStringLiteral(" where (1=1)  and (cSOCode = N'SO1')  and (1=1 ) ")), 1) << batch.toStdString();
  EXPECT_TRUE(
      batch.contains(QStringLiteral(" into tempdb..[h] from SaleOrderQ where id  in (select id from "
                                    "tempdb..[l]) ")))
      << batch.toStdString();
  EXPECT_TRUE(batch.contains(QStringLiteral("as moseq  into tempdb..[l] from SA_SaleOrderPreKeep_Batch  where")))
      << batch.toStdString();
  // the lines are there before the heads read them
  EXPECT_LT(batch.indexOf(QStringLiteral(" into tempdb..[l] ")), batch.indexOf(QStringLiteral(" into tempdb..[h] ")));
  EXPECT_FALSE(batch.contains(QStringLiteral("#releasedid")));

  // An empty filter must drop its whole term, since "and ()" is not valid SQL.
  const QString noFilter = copyBatch(salesSourceProfile(), QStringLiteral("h"), QStringLiteral("l"), QString(),
                                     QStringLiteral("1=1 "), false);
  EXPECT_EQ(noFilter.count(QStringLiteral(" where (1=1)  and (1=1 ) ")), 1) << noFilter.toStdString();

  const QString release = copyBatch(salesSourceProfile(), QStringLiteral("h"), QStringLiteral("l"), QString(),
                                    QStringLiteral("1=1 "), true);
  // releasetype and releasedid are the column names releasedIdBatch gives the table, so both
  // builders must change together.
  EXPECT_EQ(release.count(QStringLiteral("inner join #releasedid  on (idemandtype = releasetype and cdemandid = "
                                         "releasedid) ")),
            1);
  // autoid stands unqualified here, so k has to offer its line id under another name or the column
  // would be ambiguous.
  EXPECT_TRUE(release.contains(QStringLiteral(") k  on   k.autoid1 = autoid  ")));
  EXPECT_TRUE(release.contains(QStringLiteral(" where id  in (select id from l) ")));
}

// Quantities and numbers are compared at the account's places.
TEST(EarmarklotOrderFilter, ReleasedDemandsComparedAtTheAccountsPlaces) {
  // Unequal places, 4 for quantities and 2 for cur.inum, make swapped arguments visible.
  const QString batch = releasedIdBatch(salesSourceProfile(), 4, 2);
  EXPECT_EQ(batch.count(QStringLiteral("convert(decimal(38,4),")), 2) << batch.toStdString();
  EXPECT_EQ(batch.count(QStringLiteral("convert(decimal(38,2),cur.inum)")), 2) << batch.toStdString();
  EXPECT_TRUE(
      batch.startsWith(QStringLiteral("select cur.isotype as releasetype,cur.isodid as releasedid into "
                                      "#releasedid from currentstock cur")));
}

}  // namespace
}  // namespace earmarklot::orderfilter
