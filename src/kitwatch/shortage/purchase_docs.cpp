/*
 * Turns the ticked rows of a shortage list that have a net shortage into one purchase order or one
 * purchase requisition. Both paths follow the same sequence: collect the items, begin a
 * transaction, lock the items, read what has been ordered since the list was read, build head and
 * lines, save, commit. A row's quantity is therefore decided under the lock, and a row already
 * covered drops out with a note. The order goes through a business API broker as fields, the
 * requisition through a voucher component as XML documents. Failures come back as false with a
 * text, which CreatePurchaseDoc shows to the user.
 */
#include "kitwatch/shortage/purchase_docs.h"

#include "kitwatch/session.h"
#include "kitwatch/shortage/voucher_numbering.h"
#include "kitwatch/view/view_services.h"

#include "hostapi/login.h"
#include "hostapi/purchasing.h"
#include "platform/com/object.h"
#include "platform/db/errors.h"
#include "platform/db/recordset.h"
#include "platform/db/scoped_transaction.h"
#include "platform/db/text_command.h"
#include "platform/sqlite/sqlite_statement.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QLoggingCategory>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace kitwatch {

namespace {

Q_LOGGING_CATEGORY(lcPurchaseDocs, "wareside.kitwatch.purchase")

const QString kGeneralPurchase = QString::fromUtf16(u"普通采购");
const QString kRmb = QString::fromUtf16(u"人民币");

// Throws instead of returning null, so callers can use the reference without a check. The two
// document builders catch the exception and turn it into their error text; ShortageSodid and
// IsPurchasedInv let it pass to their caller.
db::Connection& kitConnection(Session& s) {
  if (!s.g_Conn) throw std::runtime_error("The kitting session has no connection.");
  return *s.g_Conn;
}

std::shared_ptr<hostapi::VelaLogin> kitLogin(Session& s) {
  const std::shared_ptr<hostapi::VelaLogin> login = s.g_SysLogin ? s.g_SysLogin->OldLogin() : nullptr;
  if (!login) throw std::runtime_error("The kitting session has no login.");
  return login;
}

// A ticked component row with a net shortage above 0.
bool shortRow(const ViewListCells& list, int row) {
  return list.TextMatrix(row, QStringLiteral("selcol")) == QLatin1String("Y") &&
         values::val(list.TextMatrix(row, QStringLiteral("JXQL"))) > 0;
}

// The purchase unit of an item: its code and rate, when it has one with a
// rate other than 0.
struct PurchaseUnit {
  // The defaults describe an item without a purchase unit. A rate of 0 makes usable() false, and
  // that check is what keeps the callers from dividing a quantity by zero.
  QString unit;
  double rate = 0;
  QString trackStyle = QStringLiteral("0");
  bool found = false;
  bool usable() const { return !unit.isEmpty() && rate != 0; }
};

// Both queries put unit and rate at field 1 and 2, so the reading code is shared; field 3 exists
// only with the track style. The track style query joins the unit table with a left join, so an
// item without a purchase unit still yields a row and its track style. The other query uses an
// inner join and yields nothing for such an item.
PurchaseUnit purchaseUnit(Session& s, const QString& code, bool withTrackStyle) {
  PurchaseUnit u;
  db::Recordset rs = db::openText(
      kitConnection(s),
      withTrackStyle
          ? QStringLiteral(
                "select inventory.cGroupCode,cPUComUnitCode,iChangRate,irequiretrackstyle from inventory inner "
                "join inventory_sub on inventory.cinvcode=inventory_sub.cinvsubcode left join ComputationUnit "
                "on cPUComUnitCode=ComputationUnit.cComUnitCode where cInvCode=?")
          : QStringLiteral("select inventory.cGroupCode,cPUComUnitCode,iChangRate from inventory inner join "
                           "ComputationUnit on cPUComUnitCode=ComputationUnit.cComUnitCode where cInvCode=?"),
      db::positional({code}));
  if (rs.Eof()) return u;
  u.found = true;
  u.unit = values::text(rs.Fields(1).Value());
  // A null or unreadable rate becomes 0, which makes the unit unusable, so the line is then
  // written in the stock quantity alone.
  u.rate = values::toNumber(values::text(rs.Fields(2).Value())).value_or(0);
  if (withTrackStyle) {
    const QString style = values::text(rs.Fields(3).Value());
    u.trackStyle = style.isEmpty() ? QStringLiteral("0") : style;
  }
  return u;
}

short demandTypeOf(Session& s, const ViewListCells& components, int row) {
  return static_cast<short>(ShortageDemandType(kitConnection(s), components, row));
}

// The items of the ticked short rows, each once, in code order.
QStringList shortRowItems(const ViewListCells& components) {
  QStringList items;
  // Data rows start at index 2, here as in both document loops. The three loops must agree on the
  // range and on shortRow, or a document could order an item that was not locked.
  for (int row = 2; row < components.Rows(); ++row)
    if (shortRow(components, row)) items << components.TextMatrix(row, QStringLiteral("cInvCode"));
  // Two rows may need the same item for different demands; it is locked once. The sorting gives
  // every document the same locking sequence, so two clerks with overlapping lists wait for one
  // another instead of deadlocking.
  items.removeDuplicates();
  std::sort(items.begin(), items.end());
  return items;
}

// Locks the items a document orders, in code order, inside its transaction:
// a second clerk's document of one of them waits for this one and then
// counts it as ordered.
void lockOrderedItems(db::Connection& conn, const QStringList& items) {
  constexpr qsizetype kPerStatement = 400;
  // The list is split to keep the number of bound parameters per statement limited: 900 items take
  // three statements of 400, 400 and 100. Sorted input keeps the sequence in code order across
  // statements too. An empty list runs no statement.
  for (qsizetype from = 0; from < items.size(); from += kPerStatement) {
    const QStringList part = items.mid(from, kPerStatement);
    QStringList marks;
    QVariantList args;
    for (const QString& item : part) {
      marks << QStringLiteral("?");
      args << item;
    }
    // The rows themselves are not needed; the select is run for its updlock hint, which holds
    // update locks until the transaction ends. Outside a transaction the locks would be gone
    // before the save.
    db::Recordset rs =
        db::openText(conn,
                     QStringLiteral("select cInvCode from Inventory with (updlock) where cInvCode in (%1) "
                                    "order by cInvCode")
                         .arg(marks.join(QStringLiteral(", "))),
                     db::positional(args));
    rs.Close();
  }
}

// At most 15 significant digits without trailing zeros, so 6.0 gives "6" and 12.50 gives "12.5".
// The text goes into the notes and, for a reduced row, into the saved line as well.
QString orderedQuantityText(double x) { return QString::number(values::roundStored(x), 'g', 15); }

// What a ticked short row is ordered for: its net shortage as the view read
// it less what is on order for it that the read left out (saved since, or
// not audited then), never more than the row shows; a note tells the clerk
// when that is less than the row shows.
struct ShortRowOrder {
  double quantity = 0;  // 0: nothing
  QString quantityText;
  QString note;
};

// Subtracts from the shortage as it was read, not from the shown figure, so that orders the view
// already deducted are not deducted twice. With 10 short as read and 4 ordered since, 6 are left:
// a row showing 10 is ordered for 6 with a note, while a row showing 5 stays at 5 without one.
// With 12 ordered since, nothing is left and the quantity is 0.
ShortRowOrder shortRowOrder(Session& s, const ViewListCells& components, int row, const OrderedSince& since) {
  db::Connection& conn = kitConnection(s);
  ShortRowOrder o;
  // The row's own text is kept for the usual case, so an unreduced quantity is saved exactly as
  // the list shows it and not reformatted.
  o.quantityText = components.TextMatrix(row, QStringLiteral("JXQL"));
  o.quantity = values::val(o.quantityText);
  const ShortageKey key = ShortageKeyOf(conn, components, row);
  const QList<OrderedLine> lines = since.value(key.text());
  const double ordered = orderedQuantity(lines);
  if (ordered <= 0) return o;
  const double asRead = NetShortageAsRead(s, conn, components, row);
  const double left = values::roundStored(asRead - ordered);
  // A row the view already shows less by what was ordered.
  if (left >= o.quantity) return o;
  // The note names the item alone when the shortage has no order, otherwise the item with its
  // order and line, since one item can appear in several rows.
  const QString name = key.order.isEmpty()
                           ? key.item
                           : s.KitText(kShortageOfOrderKey).arg(key.item, key.order, QString::number(key.line));
  if (left <= 0) {
    o.quantity = 0;
    o.quantityText.clear();
    o.note = s.KitText(kAlreadyOrderedKey).arg(name, orderedQuantityText(asRead), orderedText(lines));
    return o;
  }
  o.quantity = left;
  o.quantityText = orderedQuantityText(left);
  o.note =
      s.KitText(kPartlyOrderedKey)
          .arg(name, orderedQuantityText(ordered), orderedQuantityText(asRead), orderedText(lines), o.quantityText);
  return o;
}

// The refusal of a document none of whose rows is left to order.
QString nothingLeftToOrderText(Session& s, const QStringList& notes) {
  return (QStringList{s.KitText(kNothingLeftKey)} + notes).join(QLatin1Char('\n'));
}

// A wait for another clerk's lock that ran out, in the clerk's words.
QString purchaseLockTimeOutText(Session& s, const char* key, const QStringList& items) {
  return s.KitText(key).arg(items.join(QStringLiteral(", ")));
}

// The pointer form of dynamic_cast yields null for exceptions that are not database errors, so
// they fall through to the caller's plain what() text.
bool isPurchaseLockTimeOut(const std::exception& e) {
  const auto* database = dynamic_cast<const db::Error*>(&e);
  return database && db::isLockTimeout(*database);
}

// The number a saved document carries, read back by its id: the one the
// save kept, whatever it was proposed.
QString savedNumber(Session& s, const QString& sql, const QVariant& id) {
  db::Recordset rs = db::openText(kitConnection(s), sql, db::positional({id}));
  return rs.Eof() ? QString() : values::text(rs.Fields(0).Value());
}

// Quantities in the purchase unit carry two decimals: 30 pieces at a rate of 12 give "2.50".
QString amountText(double x) { return QString::number(values::roundHalfEven(x, 2), 'f', 2); }

// Signs the login into the purchasing system for as long as it lives, and
// back into the stock system on every way out.
class PurchasingSignIn {
 public:
  explicit PurchasingSignIn(std::shared_ptr<hostapi::VelaLogin> login) : login_(std::move(login)) {
    login_->Login(QStringLiteral("PU"));
  }
  ~PurchasingSignIn() { login_->Login(QStringLiteral("ST")); }
  // Not copyable, because each copy would sign the login back to "ST" when destroyed, possibly
  // while the original still needs "PU".
  PurchasingSignIn(const PurchasingSignIn&) = delete;
  PurchasingSignIn& operator=(const PurchasingSignIn&) = delete;

 private:
  std::shared_ptr<hostapi::VelaLogin> login_;
};

xml::Node appendRow(xml::DomDocument& doc) {
  // Relies on the rs:data element that saving a recordset as XML produces, so the document must
  // come from emptyDocument or have the same layout.
  xml::Node data = doc.selectSingleNode(QStringLiteral("//rs:data"));
  if (!data) throw std::runtime_error("The list document has no data element.");
  return data.appendChild(doc.createElement(QStringLiteral("z:row")));
}

xml::DomDocument emptyDocument(Session& s, const char* table) {
  // The condition 1>2 is never true, so the result has the table's columns but no rows; saved as
  // XML it becomes a template to append rows to. editprop is added as an extra column because the
  // lines set it. A table name cannot be a bound parameter and is put into the text, so pass only
  // fixed names, as both callers do.
  db::Recordset rs = db::openText(
      kitConnection(s), QStringLiteral("select *,'' as editprop from %1 where 1>2").arg(QLatin1String(table)));
  xml::DomDocument doc;
  rs.Save(doc);
  return doc;
}

// The chosen factory of the query: its one code, else empty.
QString chosenFactory(Session& s) {
  const QString cond = s.sFactoryCond.trimmed();
  if (cond.isEmpty()) return QString();
  const QStringList pieces = cond.split(QLatin1Char(','));
  if (pieces.size() != 1) return QString();
  // N' has to be removed before the plain quote: N'001' becomes 001, whereas the other sequence
  // would leave N001. A condition with two codes, such as N'001',N'002', has already returned
  // empty above. The QString copy is needed because remove() changes the string in place.
  return QString(pieces.first()).remove(QStringLiteral("N'")).remove(QLatin1Char('\'')).trimmed();
}

}  // namespace

QString oneFactoryText(Session& s) { return s.KitText("Vela.Rb.Zr_Kitwatch.OneFactoryFirst"); }

// Finds the id of the demand line a shortage belongs to; the demand type decides which table is
// searched by code and line number. Types 4 to 6 need no lookup, and their code is returned as the
// id with the line ignored. An unknown type or a line not found gives an empty string, and both
// callers then leave the id fields out.
QString ShortageSodid(Session& s, short soType, const QString& code, int line) {
  QString sql;
  switch (soType) {
    case 1:
      sql = QStringLiteral("select isosid from so_soDetails where cSoCode=? and iRowNo=?");
      break;
    case 2:
      sql = QStringLiteral("select ForecastDId from v_mps_forecast where FoCode=? and FoSeq=?");
      break;
    case 3:
      sql = QStringLiteral(
          "select a.autoid from ex_orderdetail a inner join ex_order b on a.id=b.id where b.ccode=? and "
          "a.iRowNo=?");
      break;
    case 4:
    case 5:
    case 6:
      return code;
    default:
      return QString();
  }
  db::Recordset rs = db::openText(kitConnection(s), sql, db::positional({code, line}));
  return rs.Eof() ? QString() : values::text(rs.Fields(0).Value());
}

bool IsPurchasedInv(Session& s, const QString& code) {
  db::Recordset rs = db::openText(
      kitConnection(s),
      QStringLiteral("select cinvcode from inventory with (nolock) where cinvcode=? AND isnull(bPurchase,0)=1"),
      db::positional({code}));
  return !rs.Eof();
}

// Returns false with the reason in sErr on every failure; exceptions are caught here and do not
// reach the caller. made and notes may be null and are written only after the commit.
bool MakePurchaseOrder(Session& s, const ViewListCells& components, QString& sErr, QString* made, QString* notes) {
  const QStringList items = shortRowItems(components);
  try {
    const std::shared_ptr<hostapi::VelaLogin> login = kitLogin(s);
    const QString day = login->CurDate();
    const QMap<QString, QString> fields{{QStringLiteral("dPODate"), day},
                                        {QStringLiteral("cMaker"), login->cUserName()}};
    QString number, numberError;
    // The number is fetched before the transaction begins, so this step runs without the item
    // locks held. An empty number counts as a failure even when the call reports success. The
    // technical reason goes to the log only; the user gets the general text.
    if (!GetVoucherNoOnConn(s, day, QStringLiteral("88"), numberError, number, nullptr, false, false, 0, fields) ||
        number.isEmpty()) {
      qCWarning(lcPurchaseDocs) << "no purchase order number:" << numberError;
      sErr = s.KitText(kNoNumberKey);
      return false;
    }
    auto context = com::create<hostapi::HostApiContext>(QString::fromUtf16(hostapi::kHostApiContextClassName));
    context->Login(login);
    context->setValue(QStringLiteral("VoucherType"), QStringLiteral("1"));
    context->setValue(QStringLiteral("bPositive"), QStringLiteral("True"));
    context->setValue(QStringLiteral("sBillType"), QString());
    context->setValue(QStringLiteral("sBusType"), kGeneralPurchase);
    auto broker = com::create<hostapi::HostApiBroker>(QString::fromUtf16(hostapi::kHostApiBrokerClassName));
    if (!broker->Open(QString::fromLatin1(hostapi::kPurchaseOrderSaveService), context))
      throw std::runtime_error("The business API has no purchase order service.");

    // What is still short, the ids and the save are one transaction: a
    // second clerk ordering the same items waits, then sees this order.
    db::Connection& conn = kitConnection(s);
    db::ScopedTransaction transaction(conn);
    transaction.begin();
    // The lock must come before OrderedSinceRead. Read the other way round, an order committed by
    // another clerk during the wait would be missing from the figures and its items would be
    // ordered again.
    lockOrderedItems(conn, items);
    const OrderedSince since = OrderedSinceRead(s, conn);

    long maxId = 0;
    const std::optional<qlonglong> poid = values::wholeId(GetMaxIds(s, QStringLiteral("Pomain"), maxId));
    if (!poid) throw std::runtime_error("No id could be reserved for the purchase order.");
    hostapi::HostApiBusinessObject& head = broker->BusinessObject(QStringLiteral("DomHead"));
    head.setRowCount(1);
    head.setField(0, QStringLiteral("poid"), *poid);
    head.setField(0, QStringLiteral("cbustype"), 1);
    head.setField(0, QStringLiteral("dpodate"), day);
    head.setField(0, QStringLiteral("cpoid"), number);
    head.setField(0, QStringLiteral("cexch_name"), kRmb);
    head.setField(0, QStringLiteral("nflat"), QStringLiteral("1"));
    head.setField(0, QStringLiteral("cmaker"), login->cUserName());
    {
      // The head takes the first vendor by code, or empty vendor fields when there is none.
      db::Recordset vendor =
          db::openText(conn, QStringLiteral("select top 1 cVenCode,cVenAbbName from vendor order by cVenCode"));
      head.setField(0, QStringLiteral("cvencode"), vendor.Eof() ? QString() : values::text(vendor.Fields(0).Value()));
      head.setField(0, QStringLiteral("cvenabbname"),
                    vendor.Eof() ? QString() : values::text(vendor.Fields(1).Value()));
    }
    head.setField(0, QStringLiteral("itaxrate"), PurchaseTaxRate(s));
    head.setField(0, QStringLiteral("ufts"), QString());
    head.setField(0, QStringLiteral("idiscounttaxtype"), 0);

    hostapi::HostApiBusinessObject& body = broker->BusinessObject(QStringLiteral("domBody"));
    QStringList said;
    for (int row = 2; row < components.Rows(); ++row) {
      if (!shortRow(components, row)) continue;
      const ShortRowOrder order = shortRowOrder(s, components, row, since);
      if (!order.note.isEmpty()) said << order.note;
      // A fully covered row is left out, but its note has been kept, so the user still learns why
      // it is missing. The check stands before the id is reserved, so skipped rows use up no ids.
      if (order.quantity <= 0) continue;
      const QString code = components.TextMatrix(row, QStringLiteral("cInvCode"));
      const std::optional<qlonglong> id = values::wholeId(GetMaxIds(s, QStringLiteral("Pomain"), maxId));
      if (!id) throw std::runtime_error("No id could be reserved for a purchase order line.");
      const int r = body.AppendRow();
      body.setField(r, QStringLiteral("id"), QString::number(*id));
      body.setField(r, QStringLiteral("cinvcode"), code);
      body.setField(r, QStringLiteral("iquantity"), order.quantityText);
      const PurchaseUnit unit = purchaseUnit(s, code, false);
      // Without a usable unit the three unit fields stay unset and the line has only iquantity.
      // With one, 120 at a rate of 12 also gives an inum of "10.00".
      if (unit.usable()) {
        body.setField(r, QStringLiteral("cunitid"), unit.unit);
        body.setField(r, QStringLiteral("iinvexchrate"), unit.rate);
        body.setField(r, QStringLiteral("inum"), amountText(order.quantity / unit.rate));
      }
      body.setField(r, QStringLiteral("darrivedate"), day);
      body.setField(r, QStringLiteral("ipertaxrate"), QStringLiteral("17"));
      body.setField(r, QStringLiteral("poid"), *poid);
      body.setField(r, QStringLiteral("bgsp"), 0);
      body.setField(r, QStringLiteral("editprop"), QStringLiteral("A"));
      for (int i = 1; i <= 10; ++i) {
        const QString free = components.TextMatrix(row, QStringLiteral("cFree%1").arg(i));
        if (!free.isEmpty()) body.setField(r, QStringLiteral("cfree%1").arg(i), free);
      }
      const short type = demandTypeOf(s, components, row);
      body.setField(r, QStringLiteral("iordertype"), type);
      body.setField(r, QStringLiteral("sotype"), type);
      const QString orderCode = components.TextMatrix(row, QStringLiteral("csocode"));
      const QString seq = components.TextMatrix(row, QStringLiteral("rowno"));
      if (!orderCode.isEmpty()) body.setField(r, QStringLiteral("csoordercode"), orderCode);
      if (!seq.isEmpty()) body.setField(r, QStringLiteral("iorderseq"), seq);
      // The demand line by the row's own demand type, not always a sales line.
      const QString line = ShortageSodid(s, type, orderCode, static_cast<int>(values::val(seq)));
      if (!line.isEmpty()) {
        body.setField(r, QStringLiteral("iorderdid"), line);
        body.setField(r, QStringLiteral("SoDId"), line);
      }
    }
    // Two cases end here. Without notes, no row was ticked with a shortage; with notes, every such
    // row was already covered, and the notes say by what. Neither reaches the commit.
    if (body.RowCount() == 0) {
      sErr = said.isEmpty() ? s.KitText(kNoShortageKey) : nothingLeftToOrderText(s, said);
      return false;
    }
    broker->setParameter(QStringLiteral("VoucherState"), 2);
    broker->setParameter(QStringLiteral("CurDom"), QString());
    broker->setParameter(QStringLiteral("UserMode"), 0);
    // The service saves inside this transaction, after the check above.
    broker->setParameter(QStringLiteral("Connection"), QVariant::fromValue(conn));
    // The outcome is tested twice: Invoke can fail outright, and it can succeed yet return a text.
    // Either one leaves the function before the commit. A lock timeout arrives here as an error
    // text and not as an exception, so it is recognised by comparing messages.
    if (!broker->Invoke()) {
      // Every failed invoke is a failure, whatever its result code.
      sErr = broker->ErrorText();
      if (sErr == db::lockTimeoutMessage()) sErr = purchaseLockTimeOutText(s, kOrderLockTimeOutKey, items);
      if (sErr.isEmpty())
        sErr = QStringLiteral("The purchase order was not saved (result %1).").arg(broker->ResultCode());
      return false;
    }
    const QString returned = values::text(broker->ReturnValue());
    if (!returned.isEmpty()) {
      sErr = returned;
      return false;
    }
    transaction.commit();
    if (made) *made = savedNumber(s, QStringLiteral("select cPOID from Po_Pomain where POID=?"), *poid);
    if (notes) *notes = said.join(QLatin1Char('\n'));
    return true;
  } catch (const std::exception& e) {
    sErr = isPurchaseLockTimeOut(e) ? purchaseLockTimeOutText(s, kOrderLockTimeOutKey, items)
                                    : QString::fromStdString(e.what());
    return false;
  }
}

// Same contract as MakePurchaseOrder, with two further conditions: items not flagged as purchased
// are passed over, and with several factories enabled the query must be limited to one.
bool MakePurchaseRequisition(Session& s, const ViewListCells& components, QString& sErr, QString* made,
                             QString* notes) {
  const QStringList items = shortRowItems(components);
  // Declared outside the try block so that it outlives the transaction, which is local to the
  // block. The transaction is thus finished, also after an exception, before the login is switched
  // back to the stock system.
  std::optional<PurchasingSignIn> signIn;
  try {
    std::shared_ptr<hostapi::VelaLogin> login = kitLogin(s);
    auto pu = com::create<hostapi::VoucherCOPU>(QString::fromUtf16(hostapi::kVoucherCOPUClassName));
    signIn.emplace(login);
    db::Connection& conn = kitConnection(s);
    // Init reports its reason through why; throwing it sends the failure through the same handler
    // as the others.
    QString why;
    if (!pu->Init(0, login, conn, QVariant(), true, QStringLiteral("27"), kGeneralPurchase, why))
      throw std::runtime_error(why.toStdString());
    // The component saves inside this command's transaction, after the
    // check of what is still short: a second clerk requisitioning the same
    // items waits, then sees this requisition.
    pu->setbOutTrans(true);
    db::ScopedTransaction transaction(conn);
    transaction.begin();
    lockOrderedItems(conn, items);
    const QString day = login->CurDate();
    const QString dayAttribute = day + QStringLiteral("T00:00:00");

    xml::DomDocument head = emptyDocument(s, "pu_Apphead");
    long maxId = 0;
    const QString id = GetMaxIds(s, QStringLiteral("PuApp"), maxId);
    if (id.isEmpty()) throw std::runtime_error("No id could be reserved for the purchase requisition.");
    xml::Node h = appendRow(head);
    // GetVoucherNO receives the head document, so date, maker and business type are filled in
    // first. ccode stays blank until the number is known and is set afterwards.
    h.setAttribute(u"id", id);
    h.setAttribute(u"ddate", dayAttribute);
    h.setAttribute(u"cmaker", login->cUserName());
    h.setAttribute(u"ccode", QString());
    h.setAttribute(u"cbustype", kGeneralPurchase);
    h.setAttribute(u"ufts", QString());
    // The reserved id serves as the starting value; GetVoucherNO gets the variable and may replace
    // it. On failure its own text is already in sErr.
    QString number = QString::number(maxId);
    if (!pu->GetVoucherNO(head, QStringLiteral("27"), sErr, number)) return false;
    h.setAttribute(u"ccode", number);

    xml::DomDocument body = emptyDocument(s, "pu_appbody");
    QString factory;
    // The session's own account is preferred, with the login's account as fallback. Either may be
    // absent, hence the null test below.
    const std::shared_ptr<hostapi::Account> account =
        s.g_Account ? s.g_Account : (s.g_SysLogin ? s.g_SysLogin->GetAccount() : nullptr);
    // An account that does not say has one factory.
    const QString multiFactory =
        account ? values::text(account->AccountInfo(QStringLiteral("AAMultiFactoryEnabled"))) : QString();
    if (!multiFactory.isEmpty() && values::toBool(multiFactory)) {
      // An empty result means that no factory or more than one is selected. The whole requisition
      // is then refused, as its lines all carry the same factory code.
      factory = chosenFactory(s);
      if (factory.isEmpty()) {
        sErr = oneFactoryText(s);
        return false;
      }
    }
    const OrderedSince since = OrderedSinceRead(s, conn);
    const double taxRate = PurchaseTaxRate(s);
    const int rows = components.Rows();
    // Counts only lines really written, so the row numbers have no gaps: of three rows with the
    // second skipped, the others get 1 and 2. The value also tells after the loop whether anything
    // was written, since it is still 1 if nothing was.
    int lineNo = 1;
    QStringList said;
    for (int row = 2; row < rows; ++row) {
      if (!shortRow(components, row)) continue;
      const QString code = components.TextMatrix(row, QStringLiteral("cInvCode"));
      // Left out without a note, so if all ticked rows are of this kind the requisition ends with
      // no reason text.
      if (!IsPurchasedInv(s, code)) continue;
      const ShortRowOrder order = shortRowOrder(s, components, row, since);
      if (!order.note.isEmpty()) said << order.note;
      if (order.quantity <= 0) continue;
      xml::Node line = appendRow(body);
      line.setAttribute(u"cinvcode", code);
      const PurchaseUnit unit = purchaseUnit(s, code, true);
      // The track style depends on the item being found, not on its unit, so an item without a
      // usable purchase unit still gets it.
      if (unit.found) line.setAttribute(u"irequiretrackstyle", unit.trackStyle);
      line.setAttribute(u"fquantity", order.quantityText);
      line.setAttribute(u"ivouchrowno", QString::number(lineNo++));
      if (unit.usable()) {
        line.setAttribute(u"cunitid", unit.unit);
        line.setAttribute(u"fnum", amountText(order.quantity / unit.rate));
        line.setAttribute(u"iinvexchrate", QString::number(unit.rate, 'g', 15));
      }
      line.setAttribute(u"drequirdate", dayAttribute);
      line.setAttribute(u"cexch_name", kRmb);
      line.setAttribute(u"iexchrate", QStringLiteral("1"));
      line.setAttribute(u"ipertaxrate", QString::number(taxRate, 'g', 15));
      line.setAttribute(u"editprop", QStringLiteral("A"));
      for (int i = 1; i <= 10; ++i) {
        const QString free = components.TextMatrix(row, QStringLiteral("cFree%1").arg(i));
        if (!free.isEmpty()) line.setAttribute(QStringLiteral("cfree%1").arg(i), free);
      }
      const short type = demandTypeOf(s, components, row);
      line.setAttribute(u"sotype", QString::number(type));
      const QString orderCode = components.TextMatrix(row, QStringLiteral("csocode"));
      const double seq = values::val(components.TextMatrix(row, QStringLiteral("rowno")));
      if (!orderCode.isEmpty()) line.setAttribute(u"csocode", orderCode);
      // The row number is tested as a number but written as the list's own text; a value of 0
      // means no line reference and the attribute is omitted.
      if (seq != 0) line.setAttribute(u"irowno", components.TextMatrix(row, QStringLiteral("rowno")));
      const QString sodid = ShortageSodid(s, type, orderCode, static_cast<int>(seq));
      if (!sodid.isEmpty()) line.setAttribute(u"sodid", sodid);
      if (!factory.isEmpty()) line.setAttribute(u"cfactorycode", factory);
    }
    if (lineNo == 1) {
      // No row qualified: no reason, unless rows were left out as ordered.
      sErr = said.isEmpty() ? QString() : nothingLeftToOrderText(s, said);
      return false;
    }
    QString reserved;
    // The component answers with an error text, and an empty one means saved. Because it was told
    // that the transaction is the caller's, the requisition becomes permanent only with the commit
    // below.
    sErr = pu->VoucherSave(head, body, 2, reserved);
    if (sErr == db::lockTimeoutMessage()) sErr = purchaseLockTimeOutText(s, kRequisitionLockTimeOutKey, items);
    if (!sErr.isEmpty()) return false;
    transaction.commit();
    if (made) *made = savedNumber(s, QStringLiteral("select ccode from pu_Apphead where id=?"), id);
    if (notes) *notes = said.join(QLatin1Char('\n'));
    return true;
  } catch (const std::exception& e) {
    // Handles lock timeouts that arrive as exceptions, for example from lockOrderedItems; those
    // reported by the component as text were translated above. Both end in the same message
    // listing the items.
    sErr = isPurchaseLockTimeOut(e) ? purchaseLockTimeOutText(s, kRequisitionLockTimeOutKey, items)
                                    : QString::fromStdString(e.what());
    return false;
  }
}

// Kind 1 makes an order, and every other value a requisition. Exactly one message is shown in
// either outcome.
void CreatePurchaseDoc(Session& s, const ViewListCells& components, short kind) {
  QString error, number, notes;
  const bool order = kind == 1;
  const bool ok = order ? MakePurchaseOrder(s, components, error, &number, &notes)
                        : MakePurchaseRequisition(s, components, error, &number, &notes);
  // The planner is told the number to find the document by, and what was
  // ordered less than the list showed because others ordered it meanwhile.
  if (ok) {
    QString text = s.KitText(order ? kOrderMadeKey : kRequisitionMadeKey).arg(number);
    if (!notes.isEmpty()) text += QLatin1Char('\n') + notes;
    s.ShowHostMessage(text);
  }
  // A requisition of no qualifying row fails without a reason; the clerk who
  // pressed the button is told why nothing was made.
  else
    s.ShowHostMessage(error.isEmpty() ? s.KitText(kNoShortageKey) : error);
}

}  // namespace kitwatch
