// The business API: a call context (who calls, named texts) and a broker
// that runs a service by its path over named business objects. The one
// service is the purchase order save: it checks the head's vendor, each
// line's item and quantity, and writes Po_Pomain and Po_Podetails in one
// transaction on its own connection to the caller's account, with the
// business type the context names; or, when the caller hands its connection
// as the parameter "Connection" with a transaction open on it, inside that
// transaction, which it neither begins nor ends (the caller's checks and the
// save are then one). A refusal is a failed invoke with result code 0 and its
// text; a failure of the database one with result code 1.

#include "host/services/purchase/purchasing.h"

#include "hostapi/login.h"
#include "hostapi/purchasing.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"

#include <QLoggingCategory>

#include <functional>
#include <map>
#include <stdexcept>

namespace host::purchase {

namespace {

Q_LOGGING_CATEGORY(lcBusinessApi, "wareside.host.businessapi")

class ApiContext final : public hostapi::HostApiContext {
 public:
  // A null login is stored too, so it removes an earlier one and the save then refuses.
  bool Login(std::shared_ptr<hostapi::VelaLogin> login) override {
    login_ = std::move(login);
    return login_ != nullptr;
  }
  std::shared_ptr<hostapi::VelaLogin> login() const override { return login_; }
  void setValue(const QString& name, const QString& value) override { values_[name.toLower()] = value; }
  // Names match in any case. An unknown name gives an empty text, which the save takes as "not
  // set".
  QString value(const QString& name) const override {
    const auto it = values_.find(name.toLower());
    return it == values_.end() ? QString() : it->second;
  }

 private:
  std::shared_ptr<hostapi::VelaLogin> login_;
  std::map<QString, QString> values_;
};

// A refusal of the service: its text goes back with result code 0.
class ServiceRefusal : public std::runtime_error {
 public:
  // The text travels through what() as UTF-8 and is turned back in Invoke(), so Chinese messages
  // survive.
  explicit ServiceRefusal(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// What a service works on during one Invoke(). The references lead into the broker, so outputs
// written here outlast the call; the struct itself must not.
struct ServiceCall {
  hostapi::HostApiContext& context;
  std::map<QString, hostapi::HostApiBusinessObject>& objects;
  std::map<QString, QVariant>& parameters;
  std::map<QString, QVariant>& outputs;
  QVariant returnValue;
};

// Takes the first ten characters, dropping a time of day that follows the date. A text that is no
// date becomes null rather than a refusal.
QVariant dateValue(const QVariant& v) {
  const QDateTime d = values::dateTimeFromText(values::text(v).left(10));
  return d.isValid() ? QVariant(d) : QVariant();
}

// Gives null for a field whose text is empty, and otherwise the value in the type it came in,
// unconverted.
QVariant orNull(const hostapi::HostApiBusinessObject& o, int row, const char* name) {
  const QVariant v = o.field(row, QLatin1String(name));
  return values::text(v).isEmpty() ? QVariant() : v;
}

void savePurchaseOrder(ServiceCall& call) {
  // Looking up a name that was never filled adds an object to the map, which then meets the row
  // checks below. Adding the second leaves the first reference valid, as std::map does not move
  // its entries.
  const hostapi::HostApiBusinessObject& head = call.objects[QStringLiteral("domhead")];
  const hostapi::HostApiBusinessObject& body = call.objects[QStringLiteral("dombody")];
  if (head.RowCount() != 1) throw ServiceRefusal(QStringLiteral("采购订单表头应为一行。"));
  if (body.RowCount() < 1) throw ServiceRefusal(QStringLiteral("采购订单没有表体行。"));
  const std::shared_ptr<hostapi::VelaLogin> login = call.context.login();
  if (!login) throw ServiceRefusal(QStringLiteral("调用上下文没有登录。"));
  // The order's id must come with the head, and each line's id with the line; none is made up
  // here.
  const std::optional<qlonglong> poid = values::wholeId(head.field(0, QStringLiteral("poid")));
  if (!poid || *poid <= 0) throw ServiceRefusal(QStringLiteral("采购订单没有表头标识。"));

  db::Connection c;
  bool own = true;
  if (const auto given = call.parameters.find(QStringLiteral("connection")); given != call.parameters.end()) {
    const db::Connection caller = given->second.value<db::Connection>();
    // A connection that is closed or has no transaction is passed over, and the save opens its own
    // as if none had been given.
    if (caller.State() == db::adStateOpen && caller.InTransaction()) {
      c = caller;
      own = false;
    }
  }
  if (own) {
    // Opening and beginning stay outside the try block: if either fails, there is no transaction
    // to roll back.
    c.Open(login->ConnectionString());
    c.BeginTrans();
  }
  try {
    const QString vendor = values::text(head.field(0, QStringLiteral("cvencode")));
    if (vendor.isEmpty()) throw ServiceRefusal(QStringLiteral("供应商不能为空。"));
    if (db::openText(c, QStringLiteral("select 1 from Vendor where cVenCode = ?"), db::positional({vendor})).Eof())
      throw ServiceRefusal(QStringLiteral("供应商 %1 不存在。").arg(vendor));
    // The business type comes from the context, not from the head; without one the order is saved
    // as an ordinary purchase.
    QString busType = call.context.value(QStringLiteral("sBusType"));
    if (busType.isEmpty()) busType = QString::fromUtf16(u"普通采购");
    // The head row is written with the number returned here, not with cpoid directly.
    const QString number =
        keepVoucherNumber(c, QStringLiteral("88"), values::text(head.field(0, QStringLiteral("cpoid"))));
    db::executeText(
        c,
        QStringLiteral(
            "insert into Po_Pomain (POID, cPOID, dPODate, cBusType, cVenCode, cVenAbbName, cMaker, cexch_name, "
            "nflat, itaxrate, ufts, idiscounttaxtype) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        db::positional({*poid, number, dateValue(head.field(0, QStringLiteral("dpodate"))), busType, vendor,
                        head.field(0, QStringLiteral("cvenabbname")), head.field(0, QStringLiteral("cmaker")),
                        head.field(0, QStringLiteral("cexch_name")),
                        values::val(values::text(head.field(0, QStringLiteral("nflat")))),
                        head.field(0, QStringLiteral("itaxrate")).toDouble(), QString(),
                        head.field(0, QStringLiteral("idiscounttaxtype")).toInt()}));
    // Each line is checked and written before the next is looked at. If the third is refused, the
    // head and two lines are already in the database, and only a rollback takes them out again:
    // the one below, or the caller's when the transaction is the caller's.
    for (int row = 0; row < body.RowCount(); ++row) {
      const QString item = values::text(body.field(row, QStringLiteral("cinvcode")));
      if (db::openText(c, QStringLiteral("select 1 from Inventory where cInvCode = ?"), db::positional({item})).Eof())
        throw ServiceRefusal(QStringLiteral("存货 %1 不存在。").arg(item));
      const std::optional<double> qty = values::toNumber(values::text(body.field(row, QStringLiteral("iquantity"))));
      if (!qty || *qty <= 0) throw ServiceRefusal(QStringLiteral("存货 %1 的数量必须大于零。").arg(item));
      const std::optional<qlonglong> id = values::wholeId(body.field(row, QStringLiteral("id")));
      if (!id || *id <= 0) throw ServiceRefusal(QStringLiteral("采购订单行没有标识。"));
      // Values are bound by position, so they must follow the column list exactly: 3 here, the 10
      // free items, then 13 more make the 26 columns. A column added to the statement needs its
      // value at the same place.
      QVariantList v{*id, *poid, item};
      // The temporary Latin-1 text lives until the end of the statement, long enough for orNull()
      // to read the name.
      for (int i = 1; i <= 10; ++i) v << orNull(body, row, QStringLiteral("cfree%1").arg(i).toLatin1().constData());
      v << *qty << dateValue(body.field(row, QStringLiteral("darrivedate")))
        << body.field(row, QStringLiteral("sotype")).toInt() << orNull(body, row, "sodid")
        << orNull(body, row, "cunitid") << orNull(body, row, "iinvexchrate") << orNull(body, row, "inum")
        << values::val(values::text(body.field(row, QStringLiteral("ipertaxrate"))))
        << body.field(row, QStringLiteral("bgsp")).toInt() << body.field(row, QStringLiteral("iordertype")).toInt()
        << orNull(body, row, "csoordercode") << orNull(body, row, "iorderseq") << orNull(body, row, "iorderdid");
      db::executeText(
          c,
          QStringLiteral("insert into Po_Podetails (ID, POID, cInvCode, cFree1, cFree2, cFree3, cFree4, cFree5, "
                         "cFree6, cFree7, cFree8, cFree9, cFree10, iQuantity, dArriveDate, sotype, sodid, "
                         "cunitid, iinvexchrate, inum, ipertaxrate, bgsp, iordertype, csoordercode, iorderseq, "
                         "iorderdid) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                         "?, ?, ?, ?)"),
          db::positional(v));
    }
    // Committing inside the try block sends a failed commit through the rollback as well.
    if (own) c.CommitTrans();
  } catch (...) {
    // The caller's transaction is the caller's to roll back.
    if (own) {
      try {
        c.RollbackTrans();
      } catch (const std::exception& e) {
        // Logged and not thrown, so that the caller gets the first error, the reason the save
        // failed, and not this one.
        qCWarning(lcBusinessApi) << "rolling back the purchase order failed:" << e.what();
      }
    }
    throw;
  }
  // Set once the rows are written. In a caller's transaction they are not yet committed at this
  // point.
  call.outputs[QStringLiteral("curid")] = *poid;
}

// Services by lower-case path. A new one is added here, with its key in lower case, because Open()
// lowers the path before looking it up.
std::map<QString, std::function<void(ServiceCall&)>>& services() {
  static std::map<QString, std::function<void(ServiceCall&)>> s{
      {QString::fromLatin1(hostapi::kPurchaseOrderSaveService).toLower(), savePurchaseOrder}};
  return s;
}

class ApiBroker final : public hostapi::HostApiBroker {
 public:
  bool Open(const QString& servicePath, std::shared_ptr<hostapi::HostApiContext> context) override {
    const auto it = services().find(servicePath.toLower());
    // A failed Open() changes nothing: a service opened earlier stays the one Invoke() runs.
    if (it == services().end() || !context) return false;
    service_ = it->second;
    context_ = std::move(context);
    return true;
  }
  // The object is made on first use, and the reference stays valid while others are added.
  // Invoke() does not clear objects or parameters, so a second invoke sees what the first was
  // given unless the caller changes it.
  hostapi::HostApiBusinessObject& BusinessObject(const QString& name) override { return objects_[name.toLower()]; }
  void setParameter(const QString& name, const QVariant& value) override { parameters_[name.toLower()] = value; }
  // Code 1 comes with success and with a database failure alike, so callers have to look at the
  // returned bool first and use the code only to tell the two kinds of failure apart.
  bool Invoke() override {
    errorText_.clear();
    resultCode_ = 0;
    outputs_.clear();
    if (!service_) {
      errorText_ = QStringLiteral("没有打开的服务。");
      return false;
    }
    // context_ is not null here: Open() sets it together with service_, and only after checking
    // it.
    ServiceCall call{*context_, objects_, parameters_, outputs_, QVariant()};
    try {
      service_(call);
      returnValue_ = call.returnValue;
      resultCode_ = 1;
      return true;
    } catch (const ServiceRefusal& r) {
      errorText_ = QString::fromStdString(r.what());
      resultCode_ = 0;
    } catch (const std::exception& e) {
      errorText_ = QString::fromStdString(e.what());
      resultCode_ = 1;
    }
    return false;
  }
  QString ErrorText() const override { return errorText_; }
  long ResultCode() const override { return resultCode_; }
  QVariant ReturnValue() const override { return returnValue_; }
  // An unknown name gives an invalid value. So does any name after a refused save, since Invoke()
  // clears the outputs at its start.
  QVariant Output(const QString& name) const override {
    const auto it = outputs_.find(name.toLower());
    return it == outputs_.end() ? QVariant() : it->second;
  }

 private:
  std::function<void(ServiceCall&)> service_;
  std::shared_ptr<hostapi::HostApiContext> context_;
  std::map<QString, hostapi::HostApiBusinessObject> objects_;
  std::map<QString, QVariant> parameters_;
  std::map<QString, QVariant> outputs_;
  QVariant returnValue_;
  QString errorText_;
  long resultCode_ = 0;
};

}  // namespace

std::shared_ptr<hostapi::HostApiContext> makeApiContext() { return std::make_shared<ApiContext>(); }
std::shared_ptr<hostapi::HostApiBroker> makeApiBroker() { return std::make_shared<ApiBroker>(); }

}  // namespace host::purchase
