#pragma once
// The voucher component's saves on the demo account of the test run's
// engine: the demo user logged in, the component logged in with it, and a
// connection of the test's own in a transaction that the test ends rolled
// back, so that the shared account stays as it was. Voucher documents are
// made from the template views, by one set of builders for the voucher
// kinds the tests save (material out, transfer), which differ as data.

#include "common/listdoc/listdoc.h"
#include "host/db/account/sql_util.h"
#include "host/services/account/login.h"
#include "host/services/account/register.h"
#include "host/services/voucherco/register.h"
#include "hostapi/voucher_co.h"
#include "issuedesk/demo/demo_transfers.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace vouchertest {

using Row = std::map<QString, QVariant>;

// `row` with the values of `overrides` in place of its own.
inline Row with(Row row, const Row& overrides) {
  for (const auto& [name, value] : overrides) row[name] = value;
  return row;
}

// Sets `column` of the body's first line to `value` as it stands; an empty
// `column` without a value takes the line out.
inline void setRaw(xml::DomDocument& body, const char* column, const char* value) {
  xml::Node line = body.selectSingleNode(QStringLiteral("//z:row"));
  if (value)
    line.setAttribute(QLatin1String(column), QString::fromUtf8(value));
  else
    line.parentNode().removeChild(line);
}

// What the demo account holds for the builders' lines. Production:
// allocation line 1 draws SA001 from warehouse 03 (no batch). Outsourcing:
// material line 2 draws RM001 from warehouse 01 by batch.
inline constexpr int kAllocation = 1;
inline constexpr int kMaterial = 2;
inline const QString kBatch = QStringLiteral("B260112-001");

// A voucher kind as the tests build and save it. Its columns that differ
// from the other kind's by name are named by role ("date", "warehouse" for
// the issuing one, "code", "quantity", "pieces", "batch", "component" for
// the production component line, "material" for the outsourcing one); a name
// that is no role is a column of both.
struct VoucherKind {
  const char* what;
  QString type;       // the voucher type saved
  QString otherType;  // the other kind's type
  QString headView, bodyView;
  QString heads, lines;  // the tables written
  std::map<QString, QString> roles;
  Row head;                // by role: a head that saves, out of 03 on 2030-03-15
  QString componentMoved;  // the component line's quantity a save moves
  QString receiving;       // the warehouse a transfer goes into, else empty

  QString column(const QString& role) const {
    const auto it = roles.find(role);
    return it == roles.end() ? role : it->second;
  }
  // `row` with its roles named as this kind's columns.
  Row named(const Row& row) const {
    Row out;
    for (const auto& [name, value] : row) out[column(name)] = value;
    return out;
  }
};

inline const VoucherKind kMaterialOut{"material out",
                                      QStringLiteral("11"),
                                      QStringLiteral("12"),
                                      QStringLiteral("RecordOutQ"),
                                      QStringLiteral("recordoutsq"),
                                      QStringLiteral("rdrecord11"),
                                      QStringLiteral("rdrecords11"),
                                      {{QStringLiteral("date"), QStringLiteral("ddate")},
                                       {QStringLiteral("warehouse"), QStringLiteral("cwhcode")},
                                       {QStringLiteral("code"), QStringLiteral("ccode")},
                                       {QStringLiteral("quantity"), QStringLiteral("iquantity")},
                                       {QStringLiteral("pieces"), QStringLiteral("inum")},
                                       {QStringLiteral("batch"), QStringLiteral("cbatch")},
                                       {QStringLiteral("component"), QStringLiteral("impoids")},
                                       {QStringLiteral("material"), QStringLiteral("iomomid")}},
                                      {{QStringLiteral("date"), QStringLiteral("2030-03-15")},
                                       {QStringLiteral("warehouse"), QStringLiteral("03")},
                                       {QStringLiteral("cmaker"), QStringLiteral("demo")},
                                       {QStringLiteral("cbustype"), QString::fromUtf16(u"领料")},
                                       {QStringLiteral("csource"), QString::fromUtf16(u"生产订单")},
                                       {QStringLiteral("code"), QStringLiteral("CK2030030001")}},
                                      QStringLiteral("IssQty"),
                                      QString()};

inline const VoucherKind kTransfer{
    "transfer",
    QStringLiteral("12"),
    QStringLiteral("11"),
    QStringLiteral("TransM"),
    QStringLiteral("TransD"),
    QStringLiteral("TransVouch"),
    QStringLiteral("TransVouchs"),
    {{QStringLiteral("date"), QStringLiteral("dtvdate")},
     {QStringLiteral("warehouse"), QStringLiteral("cowhcode")},
     {QStringLiteral("code"), QStringLiteral("ctvcode")},
     {QStringLiteral("quantity"), QStringLiteral("itvquantity")},
     {QStringLiteral("pieces"), QStringLiteral("itvnum")},
     {QStringLiteral("batch"), QStringLiteral("ctvbatch")},
     {QStringLiteral("component"), QStringLiteral("imoids")},
     {QStringLiteral("material"), QStringLiteral("iomids")}},
    {{QStringLiteral("date"), QStringLiteral("2030-03-15")},
     {QStringLiteral("warehouse"), QStringLiteral("03")},
     {QStringLiteral("ciwhcode"), QString::fromLatin1(issuedesk::kDemoLineSideWarehouseMotor)},
     {QStringLiteral("cordcode"), QStringLiteral("21")},
     {QStringLiteral("cirdcode"), QStringLiteral("11")},
     {QStringLiteral("itransflag"), QString::fromUtf16(u"正向")},
     {QStringLiteral("cmaker"), QStringLiteral("demo")},
     {QStringLiteral("cordertype"), QString::fromUtf16(u"生产订单")},
     {QStringLiteral("csource"), QStringLiteral("1")},
     {QStringLiteral("vt_id"), 2},
     {QStringLiteral("code"), QStringLiteral("DB2030030001")}},
    QStringLiteral("TransQty"),
    QString::fromLatin1(issuedesk::kDemoLineSideWarehouseMotor)};

// The rows of a voucher's tables and the numbering seeds: what a refused
// save leaves as they were.
struct Written {
  long long heads = 0;
  long long lines = 0;
  long long seeds = 0;
  bool operator==(const Written&) const = default;
};

inline void PrintTo(const Written& w, std::ostream* os) {
  *os << "{heads " << w.heads << ", lines " << w.lines << ", seeds " << w.seeds << "}";
}

// A save short of stock on hand, by the account's bAllowZeroOut: refused
// with okonly "1" while negative stock is forbidden, else written with
// okonly "0".
struct ZeroOutCase {
  const char* allowZeroOut;
  bool written;
  const char* okonly;
};
inline constexpr ZeroOutCase kZeroOutCases[] = {{"false", false, "1"}, {"true", true, "0"}};

class VoucherSaveFixture : public ::testing::Test {
 protected:
  // Logs in on the demo account and begins the test's transaction.
  void SetUp() override {
    text_ = testsupport::demoAccount();
    ASSERT_FALSE(text_.isEmpty());
    host::registerAccountClasses();
    host::registerVoucherCOClass();
    QString why;
    login_ = host::Login::logIn(text_, QStringLiteral("demo"), QString(), QStringLiteral("2026-06-01"),
                                QStringLiteral("en-us"), &why);
    ASSERT_NE(login_, nullptr) << why.toStdString();
    co_ = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
    ASSERT_TRUE(co_->IniLogin(login_, why)) << why.toStdString();
    run_.Open(text_);
    run_.BeginTrans();
  }
  void TearDown() override {
    if (run_.State() != db::adStateOpen) return;
    if (run_.InTransaction()) run_.RollbackTrans();
    run_.Close();
  }

  // A voucher document from the template view: one row per entry; a null
  // value leaves the column out of the row.
  xml::DomDocument document(const QString& view, const std::vector<Row>& values) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select *, 'A' as editprop from %1 where 1=2").arg(view), run_, db::adOpenStatic,
            db::adLockBatchOptimistic);
    for (const Row& row : values) {
      rs.AddNew();
      for (const auto& [name, value] : row)
        if (!value.isNull()) rs.Fields(name).setValue(value);
      rs.Update();
    }
    listdoc::ListDoc doc = listdoc::ListDoc::fromRecordset(rs);
    doc.removeInsertWrappers();
    return doc.document();
  }

  // The kind's head that saves, with `overrides` (by role or column).
  xml::DomDocument head(const VoucherKind& kind, const Row& overrides = {}) {
    return document(kind.headView, {with(kind.named(kind.head), kind.named(overrides))});
  }
  // A line of `quantity` SA001 on the production component line kAllocation.
  static Row productionLine(const VoucherKind& kind, double quantity, const Row& overrides = {}) {
    return with(kind.named({{QStringLiteral("cinvcode"), QStringLiteral("SA001")},
                            {QStringLiteral("quantity"), quantity},
                            {QStringLiteral("component"), kAllocation},
                            {QStringLiteral("editprop"), QStringLiteral("A")}}),
                kind.named(overrides));
  }
  // A line of `quantity` RM001 of kBatch, one piece, on the outsourcing
  // material line kMaterial.
  static Row outsourcingLine(const VoucherKind& kind, double quantity) {
    return kind.named({{QStringLiteral("cinvcode"), QStringLiteral("RM001")},
                       {QStringLiteral("quantity"), quantity},
                       {QStringLiteral("pieces"), 1},
                       {QStringLiteral("iinvexchrate"), quantity},
                       {QStringLiteral("batch"), kBatch},
                       {QStringLiteral("material"), kMaterial},
                       {QStringLiteral("editprop"), QStringLiteral("A")}});
  }
  xml::DomDocument body(const VoucherKind& kind, const std::vector<Row>& lines) {
    return document(kind.bodyView, lines);
  }

  struct Result {
    bool ok = false;
    QString error;
    QString id;
  };
  // Saves a voucher of `type` on the test's connection; the error text and
  // the id start out stale, so that a save that leaves them shows.
  Result save(const QString& type, const xml::DomDocument& head, const xml::DomDocument& body, bool checkStock,
              bool checkLimits, bool red) {
    Result r;
    r.error = QStringLiteral("left from before");
    r.id = QStringLiteral("stale");
    r.ok = co_->Save(type, head, body, r.error, run_, r.id, check_, checkStock, checkLimits, red);
    return r;
  }

  Result save(const VoucherKind& kind, const xml::DomDocument& head, const xml::DomDocument& body,
              bool checkStock = true, bool checkLimits = true, bool red = false) {
    return save(kind.type, head, body, checkStock, checkLimits, red);
  }
  // The quantity the kind's saves moved on the production component line kAllocation.
  double componentMoved(const VoucherKind& kind) {
    return host::sql::scalar(run_,
                             QStringLiteral("select isnull(%1, 0) from mom_moallocate where AllocateId = @id")
                                 .arg(kind.componentMoved),
                             {{QStringLiteral("@id"), kAllocation}})
        .toDouble();
  }

  // Stock of a key in a warehouse: free stock (no demand), or a demand's.
  double stock(const QString& wh, const QString& item, const QString& batch = QString(), int soType = 0,
               const QString& soDid = QString()) {
    return host::sql::scalar(
               run_,
               QStringLiteral("select isnull(sum(iQuantity), 0) from CurrentStock where cWhCode = @wh and "
                              "cInvCode = @inv and cBatch = @b and isotype = @t and isodid = @d"),
               {{QStringLiteral("@wh"), wh},
                {QStringLiteral("@inv"), item},
                {QStringLiteral("@b"), batch.isNull() ? QStringLiteral("") : batch},
                {QStringLiteral("@t"), soType},
                {QStringLiteral("@d"), soDid.isNull() ? QStringLiteral("") : soDid}})
        .toDouble();
  }
  // Sets the account's bAllowZeroOut option ("true", "false").
  void allowZeroOut(const char* value) {
    exec(QStringLiteral("update accinformation set cValue = @v where cSysID = N'ST' and cName = N'bAllowZeroOut'"),
         {{QStringLiteral("@v"), QLatin1String(value)}});
  }

  Written written(const QString& heads, const QString& lines) {
    return Written{count(heads), count(lines), count(QStringLiteral("VoucherCodeSeed"))};
  }
  long long count(const QString& table) {
    return host::sql::scalar(run_, QStringLiteral("select count(*) from %1").arg(table)).toLongLong();
  }
  void exec(const QString& text, const host::sql::Args& args = {}) { host::sql::exec(run_, text, args); }
  // The check document's zeroout flag and number of rows.
  QString zeroOutFlag() const {
    const xml::Node z = check_.selectSingleNode(QStringLiteral("//rs:data/zeroout"));
    return z.isNull() ? QStringLiteral("<none>") : z.getAttribute(u"okonly").value_or(QStringLiteral("<missing>"));
  }
  int checkRows(const char* element) const {
    return check_.selectNodes(QStringLiteral("//rs:data/%1/z:row").arg(QLatin1String(element))).length();
  }

  QString text_;
  std::shared_ptr<host::Login> login_;
  std::shared_ptr<hostapi::VoucherCO> co_;
  db::Connection run_;
  xml::DomDocument check_;
};

}  // namespace vouchertest
