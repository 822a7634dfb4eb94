#pragma once
// The host's voucher component as a component logs into it: it takes the
// client login object and hands out the server-side login wrapper (the system
// object) that the component then works with. Created by class name.

#include "platform/com/object.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "platform/db/fwd.h"
namespace xml {
class DomDocument;
}
namespace com {
class Dictionary;
}

namespace hostapi {

class VelaLogin;
class QsLogin;

inline constexpr char16_t kVoucherCOClassName[] = u"QsERPCO.VoucherCO";

class VoucherCO : public com::Object {
 public:
  // Logs the component in with a logged-in login object. False, with the
  // reason in `error`, when the login is missing or the account cannot be read.
  virtual bool IniLogin(std::shared_ptr<VelaLogin> login, QString& error) = 0;
  // The system object of the last successful IniLogin; null before one.
  virtual std::shared_ptr<QsLogin> Login() const = 0;
  // The display templates of a voucher type ("11" material-out, "12"
  // transfer) as a new open recordset in `templates`: field 0 the template id
  // (a whole number), field 1 its display name, the card's default template
  // first, then by id. `defaultId` receives the default template's id (null
  // when the card has none) and `count` the number of templates. A non-empty
  // `cardNumber` lists that card instead of the type's; `templateMode` 0 lists
  // display templates, 1 print templates. False, with `templates` closed,
  // before a log-in, for an unknown type or when the account cannot be read.
  virtual bool GetVoucherTemplates(const QString& vouchType, db::Recordset& templates, QVariant& defaultId, long& count,
                                   const QString& cardNumber, int templateMode) = 0;

  // Saves one voucher of type `vouchType` ("11" material-out, "12" transfer)
  // from its voucher document: `head` and `body` are list documents whose
  // rows stand as plain z:row elements of rs:data, the body rows marked
  // editprop "A". Everything is written inside the transaction open on
  // `connection`; the component never begins, commits or rolls back one
  // there, and leaves `connection` as it is. `voucherId` receives the new
  // voucher's id ("" when nothing was written); `error` is cleared first.
  //
  // `check` is replaced (never appended to) by the stock-check document:
  // an rs:data element holding a zeroout element (attribute okonly, a
  // zerocaption element naming the columns, one z:row per short line) and a
  // toplow element (one z:row per line beyond the item's stock limits).
  // With `checkStock` on, a line over the available stock is written and
  // reported in zeroout with okonly "0", the result False with an empty
  // error; a line over the stock on hand while the account forbids negative
  // stock is reported with okonly "1" and the voucher is not written. With
  // `checkLimits` on, lines beyond the item's limits are written and
  // reported in toplow, the result False with an empty error. With both
  // switches off only a refusal can stop the save.
  //
  // The zeroout rows carry, as text, the line's cinvcode, cinvname,
  // cinvouchcode, cvmivencode, cbatch, cfree1..cfree10, iquantity (the
  // line's own text), inum and iinvexchrate, and the figures of the line's
  // stock key: icurquantity/icurnum on hand, iavaquantity/iavanum available
  // (on hand less what is held for demands, stopped and on its way out),
  // iforquantity/ifornum available after the voucher. Every row of a short
  // key is reported. The toplow rows carry cinvcode, cinvname, iquantity,
  // icurquantity, topstock, lowstock, moretopstock and lesslowstock.
  //
  // Refusals (False, `error` set, nothing written): no log-in, a voucher
  // type other than "11" and "12", no date or warehouse in the head, no
  // lines, an unknown item, a quantity that is no number, a component line
  // (impoids, iomomid) that is gone, a component-line timestamp (corkots)
  // that no longer matches its line, a value a column cannot hold. A red
  // voucher (`red`) raises stock and lowers the issued quantities instead,
  // unchecked, and keeps its lines' quantities, pieces and amounts
  // negative. The voucher number is the head's ccode when no voucher holds
  // it yet, else the next free one of the card, taken inside the caller's
  // transaction, so that a rolled-back run uses up none. The trailing text
  // and number are accepted for the callers' sake. Throws db::Error when a
  // statement fails; the caller's transaction then holds whatever was
  // written before.
  //
  // A transfer voucher ("12", documents of TransM/TransD) moves its lines'
  // quantities (itvquantity, itvnum) out of the head's issuing warehouse
  // (cowhcode; stock key batch ctvbatch, vendor cvmivencode, free items and,
  // for stock held per demand, issotype/issodid) into its receiving
  // warehouse (ciwhcode; demand idsotype/idsodid), and raises the
  // transferred quantities of the component lines (imoids, iomids). Its
  // date is dtvdate, its number ctvcode (card "0304"); both warehouses must
  // exist. Only the issuing side is checked for stock (zeroout as above,
  // the rows' iquantity/inum being the lines' itvquantity/itvnum); the
  // item's total does not change, so toplow stays empty, and `red` is not
  // used.
  virtual bool Save(const QString& vouchType, const xml::DomDocument& head, const xml::DomDocument& body,
                    QString& error, db::Connection& connection, QString& voucherId, xml::DomDocument& check,
                    bool& checkStock, bool& checkLimits, bool red, const QString& text = QString(),
                    long number = 0) = 0;

  // The empty voucher documents of a voucher type for the condition given
  // (" (1=2) " asks for none): `head` and `body` become list documents with
  // the type's head and body columns and the rows the condition selects.
  // Type "50" (lines planned from orders) has the material-out head columns.
  // False, with the reason in `error`, for a type the component does not
  // know or before a log-in. The further arguments are accepted for the
  // callers' sake.
  virtual bool LoadVoucherDoms(const QString& vouchType, const QString& condition, xml::DomDocument& head,
                               xml::DomDocument& body, const xml::DomDocument* other, QString& error, bool flag,
                               const QString& text) {
    (void)vouchType, (void)condition, (void)head, (void)body, (void)other, (void)flag, (void)text;
    error = QStringLiteral("This voucher component loads no voucher documents.");
    return false;
  }

  // The reference conditions of the stock reference service
  // (hostapi/stock_refer.h) for one line: `where` becomes a condition over
  // the service's rows that keeps the rows of the line's warehouse, item,
  // free items (`free`, cFree1..cFree10; an empty text matches any), batch
  // (empty: any), demand (soType, soDid) and consignment vendor (empty:
  // stock of no vendor). Every value reaches the text as a quoted literal.
  // GetInVouchReferWhere's `issue` is false for a return. False, with
  // `where` empty, before a log-in. The unnamed texts and numbers are
  // accepted for the callers' sake.
  virtual bool GetBatchReferWhere(QString& where, const QString& text, const QString& warehouse, const QString& item,
                                  const QStringList& free, const QString& batch, int number, int soType,
                                  const QString& soDid, const QString& vmiVendor) {
    (void)text, (void)warehouse, (void)item, (void)free, (void)batch, (void)number, (void)soType, (void)soDid,
        (void)vmiVendor;
    where.clear();
    return false;
  }
  virtual bool GetInVouchReferWhere(QString& where, const QString& text, const QString& warehouse, const QString& item,
                                    const QStringList& free, const QString& text2, bool issue, const QString& batch,
                                    int soType, const QString& soDid, const QString& vmiVendor) {
    (void)text, (void)warehouse, (void)item, (void)free, (void)text2, (void)issue, (void)batch, (void)soType,
        (void)soDid, (void)vmiVendor;
    where.clear();
    return false;
  }
  // The query of the consignment stock of a warehouse and item: rows with
  // cfree1..cfree10, cbatchproperty1..cbatchproperty10, cbatch, dmdate,
  // dvdate, imassdate, cexpirationdate, cvmivencode, cvmivenname, one per
  // vendor, batch and dates holding stock of the key given (`free` and
  // `batch` as in GetBatchReferWhere). Values as quoted literals. False,
  // with `sql` empty, before a log-in.
  virtual bool GetVmiStockSql(QString& sql, const QString& warehouse, const QString& item, const QStringList& free,
                              const QString& batch, const QString& text1, const QString& text2, const QString& text3,
                              bool flag) {
    (void)warehouse, (void)item, (void)free, (void)batch, (void)text1, (void)text2, (void)text3, (void)flag;
    sql.clear();
    return false;
  }
  // The names the splitter's calls use for the same members.
  bool BatchReferCondition(QString& where, const QString& text, const QString& warehouse, const QString& item,
                           const QStringList& free, const QString& batch, int number, int soType, const QString& soDid,
                           const QString& vmiVendor) {
    return GetBatchReferWhere(where, text, warehouse, item, free, batch, number, soType, soDid, vmiVendor);
  }
  bool VouchReferCondition(QString& where, const QString& text, const QString& warehouse, const QString& item,
                           const QStringList& free, const QString& text2, bool issue, const QString& batch, int soType,
                           const QString& soDid, const QString& vmiVendor) {
    return GetInVouchReferWhere(where, text, warehouse, item, free, text2, issue, batch, soType, soDid, vmiVendor);
  }
  bool ConsignStockQuery(QString& sql, const QString& warehouse, const QString& item, const QStringList& free,
                         const QString& batch, const QString& text1, const QString& text2, const QString& text3,
                         bool flag) {
    return GetVmiStockSql(sql, warehouse, item, free, batch, text1, text2, text3, flag);
  }

  // Audits the saved voucher `voucherId` of type `vouchType` inside the
  // transaction open on `connection`: it gets its handler (the logged-in
  // user's name) and audit date (the login date). `error` is cleared first
  // and left empty when the voucher was audited; it names the reason
  // otherwise (no log-in, a type other than "11": transfer vouchers are not
  // audited, no such voucher, already audited). True when audited. Throws db::Error when a statement fails.
  virtual bool Audit(const QString& vouchType, const QString& voucherId, QString& error,
                     db::Connection& connection) = 0;

  // The automatic steps after a web-shop parcel was weighed, on a list
  // document of sales out-voucher lines (columns id, autoid, ccode, cwhcode,
  // iswfcontrolled, cinvcode, iquantity, inum, iinvexchrate; the lines of
  // one or several vouchers) of type `vouchType` ("32").
  //
  // AutoBatchPos assigns storage bins to the lines: `doc` comes back as the
  // document to go on with, `log` tells what was assigned. AutoVerify-
  // ForEBWeighting audits every voucher of the document as a material-out
  // voucher is audited (its handler the logged-in user, its audit date the
  // login date), each in its own transaction on the account: a voucher with
  // a line over the stock on hand is left unaudited and reported in
  // `check` (a zeroout element with okonly and one z:row per short line);
  // `log` tells what was done, empty when there was nothing to do. False,
  // with the reason in `log`, before a log-in or for another type.
  virtual bool AutoBatchPos(const QString& vouchType, xml::DomDocument& doc, QString& log) {
    (void)vouchType, (void)doc;
    log = QStringLiteral("This voucher component assigns no storage bins.");
    return false;
  }
  virtual bool AutoVerifyForEBWeighting(const QString& vouchType, xml::DomDocument& doc, QString& log,
                                        xml::DomDocument& check) {
    (void)vouchType, (void)doc, (void)check;
    log = QStringLiteral("This voucher component audits no sales out-vouchers.");
    return false;
  }

  // Saves one reservation stock-in voucher (other-in "08", business type
  // '预留入库') from `docs`: the head's list document (its XML text) under
  // "DomHead", the body's under "DomBody". Everything is written inside the
  // transaction open on `connection` (a rollback there takes back the
  // number too); LP stock moves line by line from the key it lies under to
  // the demand's. False, with the reason in `error` and nothing written,
  // before a log-in, without either document, or when the host refuses the
  // voucher (a source stock row missing or going below zero, an unknown
  // item, no warehouse, date or number). `docs` may be replaced.
  virtual bool InsertLPVocuh(com::Dictionary& docs, QString& error, db::Connection& connection) {
    (void)docs, (void)connection;
    error = QStringLiteral("This voucher component saves no reservation vouchers.");
    return false;
  }
};

inline constexpr char16_t kVoucherBOClassName[] = u"QsERPBO.VoucherBO";
inline constexpr char16_t kOtherInClassName[] = u"QsERPVO.OtherIn";
inline constexpr char16_t kOtherInDataClassName[] = u"QsERPDMO.OtherInData";

// An other-in voucher as a builder fills it: its head and body as
// recordsets with the host's other-in columns, and its voucher type.
class OtherIn : public com::Object {
 public:
  db::Recordset& Head() { return *head_; }
  db::Recordset& body() { return *body_; }
  void setHead(std::shared_ptr<db::Recordset> head) { head_ = std::move(head); }
  void setBody(std::shared_ptr<db::Recordset> body) { body_ = std::move(body); }
  bool loaded() const { return head_ && body_; }
  int VouchType = 8;

 private:
  std::shared_ptr<db::Recordset> head_, body_;
};

// The host's voucher business object: the line check a builder runs on a
// line it has just added (its item code set).
class VoucherBO : public com::Object {
 public:
  virtual std::shared_ptr<QsLogin> Login() const = 0;
  virtual void setLogin(std::shared_ptr<QsLogin> login) = 0;
  // Checks the current line of `voucher`'s body after its column `column`
  // was set (`mode` 3: a line being entered); `check` "batchcheck" asks for
  // the batch's check as well. Fills no column a builder sets afterwards.
  // Throws std::runtime_error for an item the account does not hold.
  virtual void CheckBody(int mode, OtherIn& voucher, const QString& column, const QString& check = QString()) = 0;
};

// The host's data object of the other-in voucher: loads a voucher for a
// condition into an OtherIn and names the voucher's template.
class OtherInData : public com::Object {
 public:
  virtual std::shared_ptr<QsLogin> Login() const = 0;
  virtual void setLogin(std::shared_ptr<QsLogin> login) = 0;
  // Loads the vouchers the condition selects (" 1=0 ": none, the empty
  // voucher) into `voucher`, as new recordsets detached from any
  // connection. `connection` may be null (the login's account). False with
  // `error` set when the account cannot be read.
  virtual bool Load(OtherIn& voucher, const QString& condition, const db::Connection* connection, QString& error) = 0;
  // The id of the other-in voucher's template (the card's default); null
  // when the account has none.
  virtual QVariant TemplateId() = 0;
};

}  // namespace hostapi
