#pragma once
// The voucher component's saves on a demo account: the demo user logged in,
// the component logged in with it, and a connection of the test's own in a
// transaction that the test ends rolled back, so that the shared account
// stays as it was. Voucher documents are made from the template views.

#include "common/listdoc/listdoc.h"
#include "host/account/login.h"
#include "host/account/register.h"
#include "host/account/sql_util.h"
#include "hostapi/voucher_co.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace vouchertest {

using Row = std::map<QString, QVariant>;

template <class Base = ::testing::Test>
class VoucherSaveFixture : public Base {
 protected:
  // Logs in on the account `text` and begins the test's transaction.
  void open(const QString& text) {
    text_ = text;
    ASSERT_FALSE(text_.isEmpty());
    host::registerAccountClasses();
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
