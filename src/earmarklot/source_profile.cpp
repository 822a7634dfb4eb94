/*
 * Supplies the settings that make one reservation engine work on either sales or export orders, as
 * two records built on first use and then shared read-only. Two private builders fill them, taking
 * the customer and free-definition columns from common helpers. The order kind's text picks the
 * record, and fields not set here keep the defaults of SourceProfile.
 */
#include "earmarklot/source_profile.h"

#include "common/reservation/pe_lock_writer.h"

namespace earmarklot {
namespace {

// Must keep its closing comma, since the callers append `cdepcode` straight after it.
QString customerColumns() {
  QString s = QStringLiteral("id,ccuscode,ccusabbname,ccusname,");
  for (int i = 1; i <= 16; ++i) s += QStringLiteral("ccusdefine%1,").arg(i);
  return s;
}

// Gives `cDefine1,` to `cDefine16,`; the last comma is what lets `kots` follow in both column
// lists.
QString headDefines() {
  QString s;
  for (int i = 1; i <= 16; ++i) s += QStringLiteral("cDefine%1,").arg(i);
  return s;
}

SourceProfile makeSales() {
  SourceProfile p;
  p.orderType = QStringLiteral("SO");
  p.headView = QStringLiteral("SaleOrderQ");
  p.headTable = QStringLiteral("SO_SOMain");
  p.headColumns = QStringLiteral("ddate,csocode,") + customerColumns() +
                  QStringLiteral("cdepcode,cdepname,cpersoncode,cpersonname,cstcode,cstname,cbustype,cmaker,cverifier,"
                                 "clocker,cmemo,ccloser,") +
                  headDefines() + QStringLiteral("kots ");
  p.headCodeColumn = QStringLiteral("csocode");
  p.lineView = QStringLiteral("SA_SaleOrderPreKeep_Batch");
  p.lineDemandType = 1;
  p.orderDemandType = 5;
  p.openFilterFailedKey = "Vela.ST.V870.00461";
  p.keepQuantityProcedure = reservation::kKeepQtySales;
  return p;
}

SourceProfile makeExport() {
  SourceProfile p;
  p.orderType = QStringLiteral("EX");
  p.tableSuffix = QStringLiteral("_ex");
  p.headView = QStringLiteral("v_ex_order");
  p.headTable = QStringLiteral("ex_order");
  // `ccode` and `cmemos` are renamed so that a reader finds csocode and cmemo for either order
  // kind.
  p.headColumns = QStringLiteral("ddate,ccode as csocode,") + customerColumns() +
                  QStringLiteral("cdepcode,cdepname,cpersoncode,cpersonname,cstcode,cstname,cbustype,cmaker,cverifier,"
                                 "clocker,ccloser,cmemos as cmemo,") +
                  headDefines() + QStringLiteral("kots ");
  // Names the column itself, as the alias exists only in the result of the SELECT.
  p.headCodeColumn = QStringLiteral("ccode");
  p.lineView = QStringLiteral("EX_SaleOrderPreKeep_Batch");
  p.lineDemandType = 3;
  p.orderDemandType = 6;
  p.saleTypeRights = false;
  p.demandKeepTotals = false;
  p.reservedTotalPlaces = 6;
  p.bomSourceKind = 3;
  p.spreadByProcedure = false;
  p.warehousesInFile = true;
  p.allocationOrder = "partid ,keyid";
  p.openFilterFailedKey = "Vela.ST.V870.00494";
  p.keepQuantityProcedure = reservation::kKeepQtyExport;
  return p;
}

}  // namespace

// Built at the first call and kept until the program ends, so callers may hold the reference.
const SourceProfile& salesSourceProfile() {
  static const SourceProfile p = makeSales();
  return p;
}

const SourceProfile& exportSourceProfile() {
  static const SourceProfile p = makeExport();
  return p;
}

// The comparison is case-sensitive: "so" or an empty kind gets the export record, with no error
// raised.
const SourceProfile& sourceProfile(const QString& orderType) {
  return orderType == QLatin1String("SO") ? salesSourceProfile() : exportSourceProfile();
}

}  // namespace earmarklot
