/*
 * Supports building an other-in voucher for a reservation: one object loads head and body
 * recordsets into the voucher, another checks that the item on the body's current line exists.
 * Both take the account connection from a login set beforehand, though the load can run on a
 * connection passed to it instead. Failures are reported differently: the line check throws, while
 * the load returns false with a text.
 */
#include "host/services/voucherco/reservation_objects.h"

#include "host/db/account/sql_util.h"
#include "hostapi/login.h"
#include "platform/com/object.h"
#include "platform/db/errors.h"
#include "platform/db/recordset.h"

#include <stdexcept>

namespace host {
namespace {

class VoucherBO final : public hostapi::VoucherBO {
 public:
  std::shared_ptr<hostapi::QsLogin> Login() const override { return login_; }
  void setLogin(std::shared_ptr<hostapi::QsLogin> login) override { login_ = std::move(login); }

  // Our line check fills nothing: every column of a reservation line is the
  // builder's. It only refuses an item the account does not hold.
  void CheckBody(int, hostapi::OtherIn& voucher, const QString& column, const QString&) override {
    // Tested before the column, so a missing login throws even for a column that needs no check.
    if (!login_) throw std::runtime_error("The voucher business object is not logged in.");
    // Only a change of the item code leads to a query; other columns are accepted as they are.
    if (column.compare(QLatin1String("cinvcode"), Qt::CaseInsensitive) != 0) return;
    db::Recordset& body = voucher.body();
    // Reads the body's current row, so the caller must have placed the recordset on the line to be
    // checked.
    const QString code = body.Fields(QStringLiteral("cInvCode")).Value().toString();
    db::Connection c = login_->AccountConnection();
    if (sql::rows(c, QStringLiteral("select cInvCode from Inventory where cInvCode = @inv"),
                  {{QStringLiteral("@inv"), code}})
            .empty())
      throw std::runtime_error(QStringLiteral("The item \"%1\" does not exist.").arg(code).toStdString());
  }

 private:
  std::shared_ptr<hostapi::QsLogin> login_;
};

class OtherInData final : public hostapi::OtherInData {
 public:
  std::shared_ptr<hostapi::QsLogin> Login() const override { return login_; }
  void setLogin(std::shared_ptr<hostapi::QsLogin> login) override { login_ = std::move(login); }

  // The condition is the caller's own text (" 1=0 "), never a typed value.
  bool Load(hostapi::OtherIn& voucher, const QString& condition, const db::Connection* connection,
            QString& error) override {
    error.clear();
    // Either source of a connection is enough. When both are present, the connection passed in is
    // used.
    if (!login_ && !connection) {
      error = QStringLiteral("The other-in data object is not logged in.");
      return false;
    }
    try {
      const db::Connection c = connection ? *connection : login_->AccountConnection();
      auto head = std::make_shared<db::Recordset>();
      head->Open(QStringLiteral("select * from rdrecord08 where ") + condition, c, db::adOpenStatic,
                 db::adLockBatchOptimistic);
      auto body = std::make_shared<db::Recordset>();
      // Takes the lines of exactly the heads that the condition selects. With " 1=0 " both
      // recordsets open without rows but with all columns of their tables, ready for new rows to
      // be added.
      body->Open(QStringLiteral("select * from rdrecords08 where ID in (select ID from rdrecord08 where ") + condition +
                     QStringLiteral(")"),
                 c, db::adOpenStatic, db::adLockBatchOptimistic);
      // Detached so that the recordsets keep their rows and can be edited without the connection.
      // The voucher is changed only after both have opened, so a failed query leaves its former
      // head and body in place.
      head->setActiveConnection(nullptr);
      body->setActiveConnection(nullptr);
      voucher.setHead(std::move(head));
      voucher.setBody(std::move(body));
      voucher.VouchType = 8;
      return true;
    } catch (const db::Error& e) {
      // Only database errors become a text; other exceptions pass on to the caller.
      error = QString::fromStdString(e.what());
      return false;
    }
  }

  QVariant TemplateId() override {
    // Without a login the answer is a null variant, not an exception.
    if (!login_) return QVariant();
    db::Connection c = login_->AccountConnection();
    return sql::scalar(c, QStringLiteral("select def_id from vouchers where cardnumber = N'0301'"));
  }

 private:
  std::shared_ptr<hostapi::QsLogin> login_;
};

}  // namespace

std::shared_ptr<hostapi::VoucherBO> makeVoucherBO() { return std::make_shared<VoucherBO>(); }
std::shared_ptr<hostapi::OtherInData> makeOtherInData() { return std::make_shared<OtherInData>(); }
std::shared_ptr<hostapi::OtherIn> makeOtherIn() { return std::make_shared<hostapi::OtherIn>(); }

}  // namespace host
