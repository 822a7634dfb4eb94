#pragma once
// The transfer builder's fixture: the material-out fixture's account rows,
// helper, account and lists, with result lines shaped like a transfer
// run's (a receiving warehouse and its type, the outsourcing order's
// product and code), a line-side warehouse, transfer voucher templates and
// an in/out-type service that also gives a receive type.

#include "material_out_builder_support.h"

#include "issuedesk/core/transfer_builder.h"
#include "issuedesk/core/voucher_build_context.h"

namespace issuedesktest {

class TransferFixture : public MaterialOutFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Order and component lines of mode 2 or 3, with the attributes the
  // transfer builder reads; `attributes` adds, overrides or (Null) removes.
  void addOrder(int mode, const QString& key, const AttrRow& attributes = {});
  void addComponent(int mode, const QString& key, const AttrRow& attributes = {});
  // A result line of mode 2 or 3 pointing at the two lines.
  void addLine(int mode, const QString& bodyKey, const QString& headKey, const AttrRow& values = {});
  // One order line, one component line and one result line.
  void oneLine(int mode, const AttrRow& values = {}, const AttrRow& component = {});

  // Builds one voucher of the result lines added so far.
  void buildTransfer(int mode);
  void buildTransfer(int mode, issuedesk::VoucherBuildContext& context);
  issuedesk::VoucherBuildContext transferContext(int mode);
  // The next group of the same run, and a new run.
  void nextLines();
  void startAgain();

  std::shared_ptr<ScriptedRdType> types_ = std::make_shared<ScriptedRdType>();
  QString issueDate_ = QStringLiteral("2024-03-15");
};

}  // namespace issuedesktest
