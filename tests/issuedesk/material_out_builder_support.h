#pragma once
// A small material-out fixture on the demo account: a few items,
// warehouses, order lines and component lines of its own, inserted inside a
// transaction that each test rolls back; result lines in a disconnected
// recordset shaped like the result list; empty voucher recordsets from the
// voucher templates; and the builder's context with scripted host objects
// where a test needs an odd answer.

#include "support.h"

#include "common/listdoc/listdoc.h"
#include "host/services/account/qs_login.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/voucher_services.h"
#include "issuedesk/core/material_out_builder.h"
#include "platform/com/dictionary.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/forwarding_account.h"

#include <QHash>
#include <QVariant>

#include <functional>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace issuedesktest {

using issuedesk::ListRowsByKey;
namespace materialout = issuedesk::materialout;

using AttrRow = std::vector<std::pair<QString, QVariant>>;

// The host's helper, recording the head document it numbered.
class RecordingHelper final : public hostapi::HostHelper {
 public:
  QString GetString(const QString& key) const override;
  xml::DomDocument RecordsetToDom(db::Recordset& rs) const override;
  xml::DomDocument RecordsetToListDom(db::Recordset& rs) const override;
  QString FieldText(const db::Field& field) const override;
  bool IsBlank(const QString& text) const override;
  QString GetUserText(const QString& key) const override;
  QString FormatOfFieldType(short fieldType) const override;
  db::Recordset DomToRecordset(const xml::DomDocument& doc) const override;
  double RoundByFormat(double value, const QString& format) const override;
  QString FormatOfDecimals(int decimals) const override;
  QVariant NullToEmpty(const QVariant& value) const override;
  QString NewGuid() const override;
  bool IsMultiDepartmentOut(const hostapi::QsLogin& system, const QString& condition) const override;
  QString GetVoucherCode(const hostapi::QsLogin& system, const QString& cardNumber, const xml::DomDocument& head,
                         short& flag1, short& flag2) const override;
  bool HasText(const QVariant& value) const override;
  xml::DomDocument GetTemplateDocument(db::Recordset& rs) const override;
  std::shared_ptr<com::Object> GetArchiveObject(const QString& code, const QString& kind) const override;
  void LoadImage(hostapi::ImageList& images, int index, const QString& key, int hostImage, int format) const override;

  mutable std::vector<xml::DomDocument> numbered;  // head documents given to GetVoucherCode
  mutable QStringList codes;                       // the numbers it gave
};

// The account object with the automatic out price switched as a test says
// (off unless set); everything else is the real account's.
class ScriptedAccount final : public testsupport::ForwardingAccount {
 public:
  using ForwardingAccount::ForwardingAccount;
  QVariant AutoPriceMatout() const override { return autoPrice; }
  QVariant AutoPriceTrans() const override {
    return autoPriceTrans.isValid() ? autoPriceTrans : real().AutoPriceTrans();
  }
  QString OutPrice() const override { return outPrice; }

  QVariant autoPrice = QStringLiteral("false");
  QVariant autoPriceTrans;  // invalid: the real account's
  QString outPrice = QString::fromUtf16(u"参考成本");
};

// An in/out-type service with a scripted answer.
class ScriptedRdType final : public hostapi::VouchRdType {
 public:
  QString sVenAuth() const override { return auth; }
  void setsVenAuth(const QString& a) override { auth = a; }
  bool GetRdtype(const db::Connection&, const QString& voucherType, const QString& businessType) override {
    asked.push_back(voucherType + QLatin1Char('/') + businessType);
    return known;
  }
  QString OutRdCode() const override { return outCode; }
  QString OutRDName() const override { return outName; }
  QString InRdCode() const override { return inCode; }
  QString InRDName() const override { return inName; }

  bool known = true;
  QString outCode = QStringLiteral("R9"), outName = QStringLiteral("scripted type");
  QString inCode, inName;
  QString auth;
  QStringList asked;
};

class MaterialOutFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a statement on the fixture's connection with bound values.
  void exec(const QString& sql, const QVariantList& values = {});
  QVariant scalar(const QString& sql, const QVariantList& values = {});

  // Production (mode 0) and outsourcing (mode 1) rows of the fixture: one
  // order line and one component line per call, ticked unless said.
  void addOrderLine(int mode, const QString& key, const AttrRow& attributes, bool ticked = true);
  void addComponentLine(int mode, const QString& key, const AttrRow& attributes);
  // A result line for mode `mode`: its keys point at order line `headKey`
  // and component line `bodyKey`; `values` adds or overrides columns.
  void addResult(int mode, const QString& bodyKey, const QString& headKey, const AttrRow& values = {});

  // Builds one voucher of the result lines added so far, with a context of
  // its own or with the run's `context`, which the run's vouchers share.
  void build(int mode);
  void build(int mode, materialout::MaterialOutContext& context);
  // The next group of the same run: no result lines yet, lists and
  // timestamps as they are.
  void nextGroup();
  // A new run: no result lines, list rows or timestamps.
  void startOver();
  materialout::MaterialOutContext context(int mode);

  // The built voucher.
  QVariant headValue(const QString& column);
  int lineCount();
  QVariant lineValue(int line, const QString& column);  // line from 0

  std::shared_ptr<host::ClientLogin> login_;
  std::shared_ptr<host::QsLogin> system_;
  db::Connection conn_;
  RecordingHelper helper_;
  std::shared_ptr<ScriptedAccount> account_;
  std::shared_ptr<ScriptedRdType> rdType_ = std::make_shared<ScriptedRdType>();
  std::optional<bool> box3_ = false;
  std::function<bool(const QString&)> proxy_;
  QString vtId_ = QStringLiteral("131");

  listdoc::ListDoc heads_[2], bodies_[2];
  ListRowsByKey headRows_[2], bodyRows_[2];
  com::Dictionary kots_, materialIds_;

  db::Recordset result_, head_, body_;
};

// Ids that stand for list keys in the fixture's rows.
// (Component line ids far above the demo account's allocation lines.)
inline const QString kOrderLine = QStringLiteral("501");
inline const QString kOrderLine2 = QStringLiteral("502");
inline const QString kComponent = QStringLiteral("900601");
inline const QString kComponent2 = QStringLiteral("900602");

// Builds five vouchers in one run over two dates, each date given twice and
// taken up again after the other: `buildOn(date)` builds one voucher of that
// date and gives its head's number. A run asks `helper` for a number once a
// date, and each voucher of the date takes that date's proposal, which is of
// its own month.
inline void expectOneProposalPerDate(const RecordingHelper& helper,
                                     const std::function<QString(const QString& date)>& buildOn) {
  struct Voucher {
    const char* date;
    int asked;  // proposals asked for by then
  };
  for (const Voucher& v : {Voucher{"2024-03-15", 1}, Voucher{"2024-03-15", 1}, Voucher{"2024-04-02", 2},
                           Voucher{"2024-03-15", 2}, Voucher{"2024-04-02", 2}}) {
    SCOPED_TRACE(v.date);
    const QString date = QString::fromLatin1(v.date);
    const QString number = buildOn(date);
    ASSERT_EQ(helper.codes.size(), v.asked);
    const QString proposed = helper.codes.value(date.startsWith(u"2024-03") ? 0 : 1);
    EXPECT_FALSE(proposed.isEmpty());
    EXPECT_EQ(number, proposed);
    // Each date's proposal is of its own month.
    EXPECT_TRUE(proposed.contains(date.left(7).remove(u'-'))) << proposed.toStdString();
  }
}

}  // namespace issuedesktest
