#pragma once
// The transfer builder's working state for one voucher (one builder call),
// shared by its two source files: the frame and head (transfer_builder.cpp)
// and the line columns (transfer_lines.cpp). Internal to the builder.

#include "issuedesk/core/transfer_builder.h"
#include "issuedesk/core/transfer_modes.h"
#include "issuedesk/core/voucher_build_steps.h"
#include "issuedesk/core/voucher_build_support.h"
#include "issuedesk/core/voucher_builder_base.h"
#include "platform/xml/dom.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace hostapi {
class Inventory;
class InventoryPst;
class VoucherHelper;
class WarehouseService;
}  // namespace hostapi

namespace issuedesk::transfer {

using buildsteps::onDatabase;
using buildsteps::step;
using buildsteps::test;

class TransferBuilder : private buildsteps::VoucherBuilderBase {
 public:
  TransferBuilder(const TransferMode& mode, VoucherBuild& build, VoucherBuildContext& context);
  void run();

 private:
  // The text naming the current result line in a message.
  QString lineName() const;

  // Frame and head (transfer_builder.cpp).
  void checkIssueDate() const;
  void findElements();
  void writeHead();
  void writeTypes();
  void writeVoucherCode();
  void checkHead();

  // Line blocks (transfer_lines.cpp), in build order.
  void buildLine();
  void writeItemAndUnits();
  void writePiecesAndQuantity();
  void writeSourceVoucher();
  void writeCost();
  void writeBatchAndDates();
  void writeFreeAndDefines();
  void writeVmiAndSalesOrder();
  void writeBatchPropertiesAndExpiry();
  void writeRowNumbers();
  void writeOrderReferences();
  void writeVersion();

  const TransferMode& mode_;
  QString sWhValueStyle_;
  long long position_ = 0;  // the result line's place in the group, from 1

  // Per line (with the base's line elements and item): set afresh for every
  // line, nothing carries over.
  bool bLp_ = false;
  short iSoType_ = 0;
};

}  // namespace issuedesk::transfer
