#pragma once
// The transfer builder's fixture: the material-out fixture's account rows,
// helper, account and lists, with result lines shaped like a transfer
// run's (a receiving warehouse and its type, the outsourcing order's
// product and code), a line-side warehouse, transfer voucher templates and
// an in/out-type service that also knows a receive type.

#include "material_out_builder_support.h"

#include "issuedesk/transfer_builder.h"
#include "issuedesk/voucher_build_context.h"

namespace issuedesktest {

// An in/out-type service with scripted send and receive types.
class TransferRdType final : public hostapi::VouchRdType {
 public:
  QString sVenAuth() const override { return auth; }
  void setsVenAuth(const QString& a) override { auth = a; }
  bool GetRdtype(const db::Connection&, const QString& voucherType, const QString& businessType) override {
    asked.push_back(voucherType + QLatin1Char('/') + businessType);
    return known;
  }
  QString OutRdCode() const override { return QStringLiteral("S9"); }
  QString OutRDName() const override { return QStringLiteral("send default"); }
  QString InRdCode() const override { return QStringLiteral("R9"); }
  QString InRDName() const override { return QStringLiteral("receive default"); }

  bool known = true;
  QString auth;
  QStringList asked;
};

class TransferFixture : public MaterialOutFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Order and component lines of mode 2 or 3, with the attributes the
  // transfer builder reads; `attributes` adds, overrides or (Null) removes.
  void addOrder(int mode, const QString& key, const Row& attributes = {});
  void addComponent(int mode, const QString& key, const Row& attributes = {});
  // A result line of mode 2 or 3 pointing at the two lines.
  void addLine(int mode, const QString& bodyKey, const QString& headKey, const Row& values = {});
  // One order line, one component line and one result line.
  void oneLine(int mode, const Row& values = {}, const Row& component = {});

  // Builds one voucher of the result lines added so far.
  void buildTransfer(int mode);
  void buildTransfer(int mode, issuedesk::VoucherBuildContext& context);
  issuedesk::VoucherBuildContext transferContext(int mode);
  // The next group of the same run, and a new run.
  void nextLines();
  void startAgain();

  std::shared_ptr<TransferRdType> types_ = std::make_shared<TransferRdType>();
  QString issueDate_ = QStringLiteral("2024-03-15");
};

}  // namespace issuedesktest
