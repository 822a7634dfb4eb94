/*
 * Builds the sales and export profiles and picks between them by order type. Each starts from a
 * shared base with the same templates and head columns, then gets its own captions, help context
 * and function ids. Both are built once and handed out by reference, while the task id and caption
 * lookups work on whatever profile they are given.
 */
#include "earmarklot/workbench/workbench_profile.h"

namespace earmarklot {
namespace {

WorkbenchProfile common() {
  WorkbenchProfile p;
  p.listId = QStringLiteral("ST_Voucher_StockReservBatch");
  p.headTemplate = QStringLiteral("StStockReservHead");
  p.bodyTemplate = QStringLiteral("StStockReservBody");
  p.preReservTemplate = QStringLiteral("StPreStockReservList");
  p.unReserveTemplate = QStringLiteral("StStockUnReserveList");
  p.reservedTemplate = QStringLiteral("StStockReservedList");
  p.reservedFPTemplate = QStringLiteral("StStockReservedListFP");
  p.headColumns = QStringLiteral(
      "distinct selcol,id, keyid,cbustype,ccusabbname,ccuscode,ccusdefine1,ccusdefine10,ccusdefine11,ccusdefine12,"
      "ccusdefine13,ccusdefine14,ccusdefine15,ccusdefine16, ccusdefine2,ccusdefine3,ccusdefine4,ccusdefine5,"
      "ccusdefine6,ccusdefine7,ccusdefine8,ccusdefine9,ccusname,cdefine1,cdefine10,cdefine11, cdefine12,cdefine13,"
      "cdefine14,cdefine15,cdefine16,cdefine2,cdefine3,cdefine4,cdefine5,cdefine6,cdefine7,cdefine8,cdefine9,"
      "cdepcode,cdepname, clocker , cmaker, cMemo,ccloser,cpersoncode, cpersonname, csocode, cstcode, cstname, "
      "cverifier, ddate ");
  p.lineTickKey = QStringLiteral("keyid");
  return p;
}

WorkbenchProfile makeSales() {
  WorkbenchProfile p = common();
  p.orderType = QStringLiteral("SO");
  p.captionKey = QString::fromLatin1(kSalesCaptionKey);
  p.releaseCaptionKey = QString::fromLatin1(kSalesReleaseCaptionKey);
  p.helpContext = kSalesHelpContext;
  p.reserveFunctionId = QStringLiteral("ST03080101");
  p.releaseFunctionId = QStringLiteral("ST03080102");
  // Off by default and set for sales alone; export instead locks the production-order cells of its
  // lines.
  p.productionOrderHandOver = true;
  return p;
}

WorkbenchProfile makeExport() {
  WorkbenchProfile p = common();
  p.orderType = QStringLiteral("EX");
  p.captionKey = QString::fromLatin1(kExportCaptionKey);
  p.releaseCaptionKey = QString::fromLatin1(kExportReleaseCaptionKey);
  p.helpContext = kExportHelpContext;
  p.reserveFunctionId = QStringLiteral("ST03080201");
  p.releaseFunctionId = QStringLiteral("ST03080202");
  p.productionOrderLinksLocked = true;
  return p;
}

}  // namespace

const WorkbenchProfile& salesProfile() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const WorkbenchProfile p = makeSales();
  return p;
}

const WorkbenchProfile& exportProfile() {
  static const WorkbenchProfile p = makeExport();
  return p;
}

// Both built-in profiles leave taskIdsBySubsystem true and so get no id here. Otherwise a
// sub-system match wins over the mode: with the pair ("AB", "X1"), subId "ab" becomes "AB" and
// gives "X1" for reserve and release alike. A stored code with lower-case letters would not match.
std::optional<QString> profileTaskId(const WorkbenchProfile& profile, const QString& subId, bool reserve) {
  if (profile.taskIdsBySubsystem) return std::nullopt;
  const QString sub = subId.toUpper();
  for (const auto& [code, id] : profile.subsystemTaskIds)
    if (sub == code) return id;
  return reserve ? profile.reserveFunctionId : profile.releaseFunctionId;
}

const QString& captionKeyOf(const WorkbenchProfile& profile, bool release) {
  return release && !profile.releaseCaptionKey.isEmpty() ? profile.releaseCaptionKey : profile.captionKey;
}

const WorkbenchProfile& workbenchProfile(const QString& orderType) {
  return orderType == QLatin1String("SO") ? salesProfile() : exportProfile();
}

}  // namespace earmarklot
