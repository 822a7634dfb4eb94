/*
 * Logs a voucher component in to an account, then lists templates and saves or audits vouchers for
 * it. IniLogin must succeed first, since the other operations refuse while system_ is empty. Both
 * public saves pack their input into one SaveRequest and meet in the private save, which checks
 * the type and passes the work to the vouchersave function for that kind. Saves and audits run on
 * the caller's connection, templates on the component's own. Column maps are members, so that
 * successive saves share them.
 */
#include "host/services/voucherco/voucher_co.h"

#include "host/services/account/qs_login.h"
#include "host/services/core/host_helper_service.h"
#include "host/services/core/text_service.h"
#include "host/services/voucherco/voucher_save_rows.h"
#include "host/services/voucherco/voucher_stock_check.h"
#include "hostapi/login.h"
#include "platform/com/dictionary.h"
#include "platform/db/command.h"
#include "platform/db/errors.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/xml/dom.h"

namespace host {

bool VoucherCO::IniLogin(std::shared_ptr<hostapi::VelaLogin> login, QString& error) {
  // Dropped before anything can fail, so that a failed log-in leaves the component logged out,
  // even if an earlier one had succeeded.
  system_.reset();
  columns_ = vouchersave::ColumnMap{};
  transferColumns_ = vouchersave::ColumnMap{};
  reservationColumns_ = vouchersave::ColumnMap{};
  if (!login) {
    error = QStringLiteral("no login object");
    return false;
  }
  auto system = std::make_shared<QsLogin>();
  if (!system->Load(std::move(login))) {
    error = system->lastError();
    return false;
  }
  // Saves and audits go on the caller's connection: the component's own is
  // needed only for its templates and documents and opens again for them.
  // Closed now when the log-in opened it, it is kept for the caller's next
  // open of the account, which then reads no schema.
  system->closeConnection();
  // Stored only after Load has succeeded; a non-null system_ is therefore what the other methods
  // take as logged in.
  system_ = std::move(system);
  error.clear();
  return true;
}

// Maps the three voucher types that have a card here, for example "11" to "0412". Blanks around
// the type are ignored, and another type gives an empty card, which the caller must test for.
QString voucherCardOfType(const QString& vouchType) {
  const QString type = vouchType.trimmed();
  if (type == QLatin1String("11")) return QStringLiteral("0412");
  if (type == QLatin1String("12")) return QStringLiteral("0304");
  if (type == QLatin1String("08")) return QStringLiteral("0301");
  return QString();
}

// Returns true when the query ran, even if it found no template: `count` is then 0 and `defaultId`
// null. On false, `count` is 0, `defaultId` is null and the recordset is closed.
bool VoucherCO::GetVoucherTemplates(const QString& vouchType, db::Recordset& templates, QVariant& defaultId,
                                    long& count, const QString& cardNumber, int templateMode) {
  // The caller may pass a recordset still open from an earlier call; it is closed before being
  // filled again.
  if (templates.State() == db::adStateOpen) templates.Close();
  defaultId = QVariant();
  count = 0;
  if (!system_) return false;
  // A card number given by the caller wins over the type. Type "12" without a card looks up
  // "0304", while type "12" with a card of its own uses that card.
  const QString card = cardNumber.trimmed().isEmpty() ? voucherCardOfType(vouchType) : cardNumber.trimmed();
  if (card.isEmpty()) return false;
  try {
    // The default template leads, so that a caller that takes the first row
    // gets the card's default.
    db::Command command = db::textCommand(
        system_->AccountConnection(),
        QStringLiteral("select t.vt_id as vt_id, t.vt_name as vt_name, v.def_id as def_id from vouchertemplates t "
                       "left join vouchers v on v.cardnumber = t.vt_cardnumber "
                       "where t.vt_cardnumber = ? and t.vt_templatemode = ? "
                       "order by case when t.vt_id = v.def_id then 0 else 1 end, t.vt_id"),
        {{QString(), card, db::DataType::VarWChar, 20}, {QString(), templateMode, db::DataType::Integer}});
    templates.Open(command);
    if (templates.State() != db::adStateOpen) return false;
    count = static_cast<long>(templates.RecordCount());
    // The join repeats the card's def_id on every row, so the first row is enough. The default may
    // belong to another template mode; its id is then returned although no listed row carries it.
    if (!templates.Eof()) {
      const QVariant def = templates.Fields(QStringLiteral("def_id")).Value();
      if (!def.isNull()) defaultId = def;
    }
    return true;
  } catch (const db::Error&) {
    // Undoes what the attempt may have set, so that a caller does not see an open recordset or a
    // count from a failed query.
    if (templates.State() == db::adStateOpen) templates.Close();
    count = 0;
    defaultId = QVariant();
    return false;
  }
}

namespace {

constexpr char16_t kNoSuchType[] = u"Wareside.Host.Voucher.NoSuchType";

// The message key of the reason a voucher type cannot be saved here; null
// for a material-out or transfer voucher, and for a stock voucher but from
// its rows (`fromRows`): only the voucher runs' kinds come as rows, the
// documents' other kinds being read from the documents alone.
const char16_t* unsavedType(const QString& vouchType, bool fromRows) {
  const QString type = vouchType.trimmed();
  if (type == QLatin1String("11") || type == QLatin1String("12")) return nullptr;
  vouchersave::StockVoucherType stock;
  // `stock` is filled only because the call needs it; here the return value alone matters, and
  // save asks again for the kind.
  if (!fromRows && vouchersave::stockVoucherTypeOf(type, stock)) return nullptr;
  return kNoSuchType;
}

// The same for an audit: null for a material-out voucher. Transfer runs
// never audit.
const char16_t* unauditedType(const QString& vouchType) {
  const QString type = vouchType.trimmed();
  if (type == QLatin1String("11")) return nullptr;
  if (type == QLatin1String("12")) return u"Wareside.Host.Voucher.TransferNotAudited";
  return kNoSuchType;
}

}  // namespace

// Empty when not logged in; otherwise the language region of the account's login.
QString VoucherCO::language() const {
  const auto login = system_ ? system_->OldLogin() : nullptr;
  return login ? login->LanguageRegion() : QString();
}

// Works without a log-in too, taking the text from the host helper then. The "not logged in"
// message depends on this.
QString VoucherCO::clerkText(const char16_t* key) const {
  if (system_ && system_->OldLogin()) return host::clerkText(language(), key);
  return hostHelper().GetString(QString::fromUtf16(key));
}

bool VoucherCO::Save(const QString& vouchType, const xml::DomDocument& head, const xml::DomDocument& body,
                     QString& error, db::Connection& connection, QString& voucherId, xml::DomDocument& check,
                     bool& checkStock, bool& checkLimits, bool red, const QString&, long) {
  // The language stays empty here, because save fills it in once the log-in is checked.
  vouchersave::SaveRequest request{
      .head = &head, .body = &body, .checkStock = checkStock, .checkLimits = checkLimits, .red = red, .language = {}};
  return save(vouchType, request, error, connection, voucherId, check);
}

bool VoucherCO::SaveRows(const QString& vouchType, const db::ListRows& head, const db::ListRows& body, QString& error,
                         db::Connection& connection, QString& voucherId, xml::DomDocument& check, bool& checkStock,
                         bool& checkLimits, bool red, const hostapi::NumberedColumnsOf& numbered) {
  // The request holds the addresses of the caller's rows and column function, which must live
  // until save returns. An empty function becomes a null pointer, so that one test shows whether
  // it was given.
  vouchersave::SaveRequest request{.headRows = &head,
                                   .bodyRows = &body,
                                   .checkStock = checkStock,
                                   .checkLimits = checkLimits,
                                   .red = red,
                                   .language = {},
                                   .numbered = numbered ? &numbered : nullptr};
  return save(vouchType, request, error, connection, voucherId, check);
}

// The common path of Save and SaveRows. Refusals come before any work on `connection`, and each
// still writes a check document without entries, so the caller has one to read after a refusal as
// well.
bool VoucherCO::save(const QString& vouchType, vouchersave::SaveRequest& request, QString& error,
                     db::Connection& connection, QString& voucherId, xml::DomDocument& check) {
  voucherId.clear();
  error.clear();
  if (!system_) {
    vouchersave::writeCheckDocument(check, false, {}, {});
    error = clerkText(u"Wareside.Host.Voucher.NotLoggedIn");
    return false;
  }
  // A set headRows is what marks a request as made from rows; for those, only types "11" and "12"
  // pass.
  if (const char16_t* refusal = unsavedType(vouchType, request.headRows != nullptr)) {
    vouchersave::writeCheckDocument(check, false, {}, {});
    error = clerkText(refusal).arg(vouchType.trimmed());
    return false;
  }
  request.language = language();
  if (vouchType.trimmed() == QLatin1String("12")) {
    return vouchersave::saveTransfer(connection, transferColumns_, request, error, voucherId, check);
  }
  vouchersave::StockVoucherType stock;
  if (vouchersave::stockVoucherTypeOf(vouchType, stock)) {
    // The two stock kinds keep separate column maps, so that one kind's columns are not used for
    // the other.
    vouchersave::ColumnMap& columns =
        stock == vouchersave::StockVoucherType::SalesOut ? salesOutColumns_ : otherInColumns_;
    return vouchersave::saveStockVoucher(connection, stock, columns, request, error, voucherId, check);
  }
  // What is left here is type "11", because unsavedType has refused the rest. A type newly
  // admitted there needs a branch above, or it would be saved as a material-out voucher.
  return vouchersave::saveMaterialOut(connection, columns_, request, error, voucherId, check);
}

// Saves a reservation's other-in voucher from two XML texts in `docs`, under "DomHead" and
// "DomBody". The new voucher's id stays inside; the caller learns only of success or the error.
bool VoucherCO::InsertLPVocuh(com::Dictionary& docs, QString& error, db::Connection& connection) {
  error.clear();
  if (!system_) {
    error = clerkText(u"Wareside.Host.Voucher.NotLoggedIn");
    return false;
  }
  const QVariant* headText = docs.find(QStringLiteral("DomHead"));
  const QVariant* bodyText = docs.find(QStringLiteral("DomBody"));
  xml::DomDocument head, body;
  // A missing entry and a text that does not parse give the same refusal. The null tests must
  // stand first, since the later terms read through the pointers.
  if (!headText || !bodyText || !head.loadXML(headText->toString()) || !body.loadXML(bodyText->toString())) {
    error = clerkText(u"Wareside.Host.Voucher.Refused.NoDocuments");
    return false;
  }
  // The documents may carry the tables' own spellings (dDate, cWhCode):
  // the save reads its columns by their lower-case names.
  for (xml::DomDocument* doc : {&head, &body}) {
    const xml::NodeList rows = doc->selectNodes(QStringLiteral("//z:row"));
    for (int i = 0; i < rows.length(); ++i) {
      xml::Node row = rows.item(i);
      for (const xml::Attribute& a : row.attributes()) {
        const QString lower = a.name.toLower();
        if (lower == a.name) continue;
        // XML names are case-sensitive, so the old attribute has to go, or the row would carry
        // both spellings. A row with cWhCode="01" ends up with cwhcode="01"; names already in
        // lower case are skipped.
        row.removeAttribute(a.name);
        row.setAttribute(lower, a.value);
      }
    }
  }
  vouchersave::SaveRequest request;
  request.head = &head;
  request.body = &body;
  request.language = language();
  QString voucherId;
  return vouchersave::saveReservationIn(connection, reservationColumns_, request, error, voucherId);
}

// Audits a material-out voucher on the caller's connection, in the name of the logged-in user.
// Other types are refused before the database is used, with a message of its own for transfers.
bool VoucherCO::Audit(const QString& vouchType, const QString& voucherId, QString& error, db::Connection& connection) {
  error.clear();
  if (!system_) {
    error = clerkText(u"Wareside.Host.Voucher.NotLoggedIn");
    return false;
  }
  if (const char16_t* refusal = unauditedType(vouchType)) {
    error = clerkText(refusal).arg(vouchType.trimmed());
    return false;
  }
  const auto login = system_->OldLogin();
  // The audit carries the login's business date, read as ISO text. If that text is no valid date,
  // the computer's current date is used.
  const QDate date = QDate::fromString(login->CurDate(), Qt::ISODate);
  return vouchersave::auditMaterialOut(connection, voucherId, login->cUserName(),
                                       date.isValid() ? date : QDate::currentDate(), language(), error);
}

}  // namespace host
