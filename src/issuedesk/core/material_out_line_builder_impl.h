#pragma once
// The material-out builder's working state for one voucher (one builder
// call), shared by its two source files: the frame and head
// (material_out_builder.cpp) and the line columns (material_out_lines.cpp).
// Internal to the builder.

#include "issuedesk/core/material_out_builder.h"
#include "issuedesk/core/material_out_modes.h"
#include "issuedesk/core/material_out_steps.h"
#include "issuedesk/core/voucher_build_support.h"
#include "issuedesk/core/voucher_builder_base.h"
#include "platform/com/dictionary.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace hostapi {
class Inventory;
class InventoryPst;
class VoucherHelper;
class WarehouseService;
}  // namespace hostapi

namespace issuedesk::materialout {

class MaterialOutBuilder : private buildsteps::VoucherBuilderBase {
 public:
  MaterialOutBuilder(const MaterialOutMode& mode, VoucherBuild& build, MaterialOutContext& context);
  void run();

 private:
  // A column's value by its source in the mode.
  QVariant source(const Source& s) const;

  // Frame and head (material_out_builder.cpp).
  void findElements(long long position, const QString& itemCode);
  void writeHeadBasics();
  void writeHeadClassification();
  void writeDefaultDispatchType(const QString& busType);
  void completeHead();

  // Line blocks (material_out_lines.cpp), in build order.
  void buildLine();
  void writeItemAndUnits();
  void writeQuantities();
  void writeVoucherLinks();
  void writeOutCost();
  void writeTrackingCost();
  void writeOrderColumns();
  void writeBatchAndFree();
  void writePersonAndDefines();
  void writeVmiAndLinks();
  void writeDemand();
  void writeExpiry();
  void writeSalesOrderRow();
  void writeRejectAndPegging();
  // The reject codes of the voucher's lines, read in one set before its
  // first line; a code is read alone for a line the set did not foresee.
  void readRejectCodes();
  QString rejectCode(const QString& allocateId);
  void writeTimestamp();

  const MaterialOutMode& mode_;

  xml::NodeList tickedHeads_;
  QString sWhValueStyle_;

  // Per line.
  bool bLp_ = false;
  int iLineSoType_ = 0;
  QString sRejectCode_;

  // Per voucher.
  bool firstLine_ = false;
  QString sOrderInvCode_;
  com::Dictionary orderCodes_;
  com::Dictionary batchCodes_;
  QHash<qlonglong, QString> rejectCodes_;
};

}  // namespace issuedesk::materialout
