// The export source is the sales engine on the export profile: the
// statements that name an order view, a demand type or a procedure name the
// export ones, the rest is the same text.
#include "earmarklot/run/spread_sources.h"
#include "earmarklot/source/order_filter.h"
#include "earmarklot/source/source_profile.h"

#include "support/print_qstring.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

struct KindCase {
  const char* name;
  const SourceProfile& profile;
  QStringList copyHas;      // in the order copy (release mode)
  QStringList releasedHas;  // in the list of demands holding stock
  QString mergeTypes;       // the customer BOM's demand types by merge rule 1, 2
};

TEST(EarmarklotSourceKinds, StatementsNameTheKindsViewsAndTypes) {
  const KindCase cases[] = {
      {"sales",
       salesSourceProfile(),
       {QStringLiteral("from SaleOrderQ where id  in (select id from tempdb..[l]) "),
        QStringLiteral(" into tempdb..[l] from SA_SaleOrderPreKeep_Batch "), QStringLiteral("ddate,csocode,id,"),
        QStringLiteral("(releasetype =5 and releasedid =cSOCode)"),
        QStringLiteral("(select distinct autoid  as autoid1 from SA_SaleOrderPreKeep_Batch ")},
       {QStringLiteral("isnull(cur.isotype,0) = 1 or isnull(cur.isotype,0) = 4 or isnull(cur.isotype,0) = 5"),
        QStringLiteral("where cur.isotype =1 and")},
       QStringLiteral("then 5 when isnull(ic.DemandMergeType,0)=2 then 1 when")},
      {"export",
       exportSourceProfile(),
       {QStringLiteral("from v_ex_order where id  in (select id from tempdb..[l]) "),
        QStringLiteral(" into tempdb..[l] from EX_SaleOrderPreKeep_Batch "),
        QStringLiteral("ddate,ccode as csocode,id,"), QStringLiteral("ccloser,cmemos as cmemo,cDefine1"),
        QStringLiteral("(releasetype =6 and releasedid =cSOCode)"),
        QStringLiteral("(select distinct autoid  as autoid1 from EX_SaleOrderPreKeep_Batch ")},
       {QStringLiteral("isnull(cur.isotype,0) = 3 or isnull(cur.isotype,0) = 4 or isnull(cur.isotype,0) = 6"),
        QStringLiteral("where cur.isotype =3 and")},
       QStringLiteral("then 6 when isnull(ic.DemandMergeType,0)=2 then 3 when")},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString copy = orderfilter::copyBatch(c.profile, QStringLiteral("tempdb..[h]"), QStringLiteral("tempdb..[l]"),
                                                QString(), QStringLiteral("1=1 "), true);
    for (const QString& part : c.copyHas)
      EXPECT_TRUE(copy.contains(part)) << part.toStdString() << "\n" << copy.toStdString();
    const QString released = orderfilter::releasedIdBatch(c.profile, 2, 3);
    for (const QString& part : c.releasedHas)
      EXPECT_TRUE(released.contains(part)) << part.toStdString() << "\n" << released.toStdString();
    const QString bom =
        custBomComponentsSql(QStringLiteral("?"), 2, c.profile.lineDemandType, c.profile.orderDemandType);
    EXPECT_TRUE(bom.contains(c.mergeTypes)) << bom.toStdString();
  }
}

// "SO" is sales, compared exactly; any other kind is export.
TEST(EarmarklotSourceKinds, AnyKindButSalesIsExport) {
  EXPECT_EQ(&sourceProfile(QStringLiteral("SO")), &salesSourceProfile());
  for (const char* kind : {"EX", "so", ""})
    EXPECT_EQ(&sourceProfile(QLatin1String(kind)), &exportSourceProfile()) << kind;
}

}  // namespace
}  // namespace earmarklot
