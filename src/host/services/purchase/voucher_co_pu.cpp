// The purchase voucher component: numbers and saves purchase requisitions
// (voucher type "27") from a head and a body list document, the documents of
// pu_Apphead and pu_appbody. The save checks every line's item and quantity,
// keeps the number and writes the head and its lines (line ids from the
// requisition id counter) in one transaction: its own, or with bOutTrans the
// caller's open one.

#include "host/services/purchase/purchasing.h"

#include "hostapi/login.h"
#include "hostapi/purchasing.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QLoggingCategory>

#include <stdexcept>

namespace host::purchase {

namespace {

// Takes warnings the caller cannot get by return value, such as a failed rollback in VoucherSave.
Q_LOGGING_CATEGORY(lcPurchaseVoucher, "wareside.host.purchasevoucher")

QString attr(const xml::Node& row, const char* name) {
  return row.getAttribute(QLatin1String(name)).value_or(QString());
}

// A missing attribute and an empty one both become a database null, so an optional column never
// receives an empty text from here.
QVariant attrOrNull(const xml::Node& row, const char* name) {
  const QString v = attr(row, name);
  return v.isEmpty() ? QVariant() : QVariant(v);
}

// Text that does not read as a number is stored as null and does not refuse the save; only
// fquantity is checked strictly, in VoucherSave itself.
QVariant numberOrNull(const xml::Node& row, const char* name) {
  const std::optional<double> v = values::toNumber(attr(row, name));
  return v ? QVariant(*v) : QVariant();
}

// Only the first ten characters are read, so "2024-03-15T08:30:00" gives 2024-03-15 without its
// time. An unreadable date becomes null.
QVariant dateOrNull(const xml::Node& row, const char* name) {
  const QDateTime d = values::dateTimeFromText(attr(row, name).left(10));
  return d.isValid() ? QVariant(d) : QVariant();
}

class VoucherCOPU final : public hostapi::VoucherCOPU {
 public:
  // Must succeed before the other calls: login_ is set only at the end, and GetVoucherNO and
  // VoucherSave refuse to work while it is null. A failed call leaves the members of an earlier
  // successful one as they were.
  bool Init(short, std::shared_ptr<hostapi::VelaLogin>& login, db::Connection& connection, const QVariant&, bool,
            const QString& vouchType, const QString& busType, QString& error) override {
    if (!login) {
      error = QStringLiteral("采购单据组件没有登录。");
      return false;
    }
    try {
      // A connection that is already open is used as it is, which lets a caller pass one with a
      // running transaction; only a closed one is opened with the login's connection string.
      if (connection.State() == db::adStateClosed) connection.Open(login->ConnectionString());
    } catch (const std::exception& e) {
      error = QString::fromStdString(e.what());
      return false;
    }
    login_ = login;
    conn_ = connection;
    vouchType_ = vouchType;
    busType_ = busType;
    return true;
  }
  // VoucherSave reads the flag once at its start, so it has to be set before the save it is meant
  // for.
  void setbOutTrans(bool value) override { outTrans_ = value; }

  // Proposes a number without reserving it: two callers may be given the same one, and VoucherSave
  // settles that through keepVoucherNumber. The rule is looked up by the vouchType passed here,
  // not by the one given to Init.
  bool GetVoucherNO(xml::DomDocument& head, const QString& vouchType, QString& error, QString& number) override {
    try {
      if (!login_) throw std::runtime_error("采购单据组件没有登录。");
      const xml::Node row = head.selectSingleNode(QStringLiteral("//z:row"));
      const QString day = row ? attr(row, "ddate") : QString();
      std::shared_ptr<hostapi::HostNumbering> numbering = makeNumbering();
      if (!numbering->Init(login_->ConnectionString(), vouchType)) {
        error = QStringLiteral("初始化单据号码失败！");
        return false;
      }
      xml::DomDocument rules;
      rules.loadXML(numbering->RulesXml());
      // Every prefix part gets the same seed, the head's ddate or else the login's current date,
      // cut to ten characters. For a part of type 2, "2024-03-15" ends up as "202403" in the
      // number; with the fixed prefix QG, a running number of 1 and length 4 the result is
      // QG2024030001.
      for (xml::Node part : rules.selectNodes(QStringLiteral("//单据编号/前缀")))
        part.setAttribute(u"种子", (day.isEmpty() ? login_->CurDate() : day).left(10));
      number = numbering->GetNumber(rules.xml(), 0);
      return !number.isEmpty();
    } catch (const std::exception& e) {
      error = QString::fromStdString(e.what());
      return false;
    }
  }

  // Returns an empty string on success and the message to show on failure. The checks before
  // BeginTrans can return directly because nothing has been opened or written yet; later failures
  // have to throw so that the catch block rolls back.
  QString VoucherSave(xml::DomDocument& head, xml::DomDocument& body, short, QString&) override {
    if (!login_) return QStringLiteral("采购单据组件没有登录。");
    const bool own = !outTrans_;
    try {
      const xml::Node h = head.selectSingleNode(QStringLiteral("//z:row"));
      if (!h) return QStringLiteral("请购单没有表头。");
      // The head id must already be in the document as a positive whole number; only line ids are
      // drawn here.
      const std::optional<qlonglong> id = values::wholeId(attr(h, "id"));
      if (!id || *id <= 0) return QStringLiteral("请购单没有表头标识。");
      const xml::NodeList lines = body.selectNodes(QStringLiteral("//z:row"));
      if (lines.isEmpty()) return QStringLiteral("请购单没有表体行。");
      if (own) conn_.BeginTrans();
      // Runs inside the transaction, so a rollback also takes back the move of the running number.
      // The number kept may differ from the proposed ccode, which is why the insert and the final
      // setAttribute use this result.
      const QString number =
          keepVoucherNumber(conn_, vouchType_.isEmpty() ? QStringLiteral("27") : vouchType_, attr(h, "ccode"));
      const QString busType = attr(h, "cbustype").isEmpty() ? busType_ : attr(h, "cbustype");
      db::executeText(
          conn_,
          QStringLiteral("insert into PU_AppVouch (ID, cCode, dDate, cMaker, cBusType, ufts) values (?, ?, ?, ?, "
                         "?, ?)"),
          db::positional({*id, number, dateOrNull(h, "ddate"), attrOrNull(h, "cmaker"), busType, QString()}));
      // Lines are checked and written one by one, so a bad third line is found after two inserts;
      // the throw leaves it to the rollback to remove them.
      for (const xml::Node& line : lines) {
        const QString item = attr(line, "cinvcode");
        if (db::openText(conn_, QStringLiteral("select 1 from Inventory where cInvCode = ?"), db::positional({item}))
                .Eof())
          throw std::runtime_error(QStringLiteral("存货 %1 不存在。").arg(item).toStdString());
        const std::optional<double> qty = values::toNumber(attr(line, "fquantity"));
        if (!qty || *qty <= 0)
          throw std::runtime_error(QStringLiteral("存货 %1 的数量必须大于零。").arg(item).toStdString());
        // Drawn after the item and quantity checks, so a refused line takes no id.
        const long long lineId = reserveIds(conn_, login_->cAcc_Id(), QStringLiteral("PuApp"), 1, nullptr);
        QVariantList v{lineId, *id, item};
        // Builds cfree1 to cfree10 in column order. The temporary Latin-1 text lives until the end
        // of the full statement, long enough for attrOrNull to read the pointer.
        for (int i = 1; i <= 10; ++i) v << attrOrNull(line, QStringLiteral("cfree%1").arg(i).toLatin1().constData());
        // The order must match the column list of the insert below, since values are bound by
        // position: 3 keys, 10 free fields and 16 more make 29. The line's drequirdate appears
        // twice because it fills both dArriveDate and drequirdate.
        v << *qty << numberOrNull(line, "irequiretrackstyle") << numberOrNull(line, "ivouchrowno")
          << attrOrNull(line, "cunitid") << numberOrNull(line, "fnum") << numberOrNull(line, "iinvexchrate")
          << dateOrNull(line, "drequirdate") << dateOrNull(line, "drequirdate") << attrOrNull(line, "cexch_name")
          << numberOrNull(line, "iexchrate") << numberOrNull(line, "ipertaxrate") << numberOrNull(line, "sotype")
          << attrOrNull(line, "csocode") << numberOrNull(line, "irowno") << attrOrNull(line, "sodid")
          << attrOrNull(line, "cfactorycode");
        db::executeText(
            conn_,
            QStringLiteral("insert into PU_AppVouchs (AutoID, ID, cInvCode, cFree1, cFree2, cFree3, cFree4, "
                           "cFree5, cFree6, cFree7, cFree8, cFree9, cFree10, fQuantity, irequiretrackstyle, "
                           "ivouchrowno, cunitid, fnum, iinvexchrate, dArriveDate, drequirdate, cexch_name, "
                           "iexchrate, ipertaxrate, sotype, csocode, irowno, sodid, cfactorycode) values (?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            db::positional(v));
      }
      if (own) conn_.CommitTrans();
      // Done after the inserts and the component's own commit, so a failed save leaves the
      // caller's head document with its proposed number.
      xml::Node(h).setAttribute(u"ccode", number);
      return QString();
    } catch (const std::exception& e) {
      // With bOutTrans the rollback is left to the caller, who must undo the lines already
      // written. The InTransaction test covers a BeginTrans that itself failed.
      if (own && conn_.InTransaction()) {
        try {
          conn_.RollbackTrans();
        } catch (const std::exception& r) {
          // Logged and not rethrown, so the caller still gets the error that made the save fail.
          qCWarning(lcPurchaseVoucher) << "rolling back the requisition failed:" << r.what();
        }
      }
      const QString text = QString::fromStdString(e.what());
      // An empty return means success, so an exception without text needs a message of its own.
      return text.isEmpty() ? QStringLiteral("请购单保存失败。") : text;
    }
  }

 private:
  std::shared_ptr<hostapi::VelaLogin> login_;
  db::Connection conn_;
  QString vouchType_, busType_;
  bool outTrans_ = false;
};

}  // namespace

void registerPurchasingClasses() {
  registerIdProcedure();
  const auto once = [](const char16_t* name, com::Factory factory) {
    const QString className = QString::fromUtf16(name);
    com::registerClassOnce(className, std::move(factory));
  };
  once(hostapi::kHostNumberingClassName, [] { return makeNumbering(); });
  once(hostapi::kHostApiContextClassName, [] { return makeApiContext(); });
  once(hostapi::kHostApiBrokerClassName, [] { return makeApiBroker(); });
  // Each creation gives a separate component, so login, connection and the transaction flag are
  // not shared between callers.
  once(hostapi::kVoucherCOPUClassName, [] { return std::make_shared<VoucherCOPU>(); });
}

}  // namespace host::purchase
