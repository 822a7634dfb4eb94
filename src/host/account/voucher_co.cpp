/*
 * Logs a voucher component in and lists the print or entry templates of a voucher card from the
 * account's tables. IniLogin must succeed first: it wraps the client's login in a QsLogin, whose
 * account connection GetVoucherTemplates then queries. Save and Audit touch no data and return
 * false with a message.
 */
#include "host/account/voucher_co.h"

#include "host/account/qs_login.h"
#include "platform/db/command.h"
#include "platform/db/errors.h"
#include "platform/db/recordset.h"

namespace host {

bool VoucherCO::IniLogin(std::shared_ptr<hostapi::VelaLogin> login, QString& error) {
  // Dropped before the new login is tried, so a failed attempt leaves the component logged out
  // instead of on an earlier login.
  system_.reset();
  if (!login) {
    error = QStringLiteral("no login object");
    return false;
  }
  auto system = std::make_shared<QsLogin>();
  if (!system->Load(std::move(login))) {
    error = system->lastError();
    return false;
  }
  system_ = std::move(system);
  error.clear();
  return true;
}

// An unknown type gives an empty card, which GetVoucherTemplates answers with false before it runs
// a query.
QString voucherCardOfType(const QString& vouchType) {
  const QString type = vouchType.trimmed();
  if (type == QLatin1String("11")) return QStringLiteral("0412");
  if (type == QLatin1String("12")) return QStringLiteral("0304");
  return QString();
}

// The recordset is closed and the outputs are cleared before the first return, so a failure leaves
// no earlier result behind. A card number given by the caller wins over the voucher type. True
// with a count of 0 means that the query ran but the card has no template in this mode.
bool VoucherCO::GetVoucherTemplates(const QString& vouchType, db::Recordset& templates, QVariant& defaultId,
                                    long& count, const QString& cardNumber, int templateMode) {
  if (templates.State() == db::adStateOpen) templates.Close();
  defaultId = QVariant();
  count = 0;
  if (!system_) return false;
  const QString card = cardNumber.trimmed().isEmpty() ? voucherCardOfType(vouchType) : cardNumber.trimmed();
  if (card.isEmpty()) return false;
  try {
    db::Command command;
    command.setActiveConnection(system_->AccountConnection());
    command.setCommandType(db::adCmdText);
    // The default template leads, so that a caller that takes the first row
    // gets the card's default.
    command.setCommandText(QStringLiteral(
        "select t.vt_id as vt_id, t.vt_name as vt_name, v.def_id as def_id from vouchertemplates t "
        "left join vouchers v on v.cardnumber = t.vt_cardnumber "
        "where t.vt_cardnumber = ? and t.vt_templatemode = ? "
        "order by case when t.vt_id = v.def_id then 0 else 1 end, t.vt_id"));
    // The two markers are bound by position, so the card must be appended before the mode.
    command.Parameters().Append(
        command.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 20, card));
    command.Parameters().Append(
        command.CreateParameter(QString(), db::DataType::Integer, db::ParameterDirection::Input, 0, templateMode));
    templates.Open(command);
    if (templates.State() != db::adStateOpen) return false;
    count = static_cast<long>(templates.RecordCount());
    if (!templates.Eof()) {
      // A card without a default has a null def_id: the rows then come in plain id order and
      // defaultId stays null. With default 5, the templates 3, 5 and 9 come as 5, 3, 9.
      const QVariant def = templates.Fields(QStringLiteral("def_id")).Value();
      if (!def.isNull()) defaultId = def;
    }
    return true;
  } catch (const db::Error&) {
    // The error can also come after Open, while the first row is read, so an open recordset is
    // closed again.
    if (templates.State() == db::adStateOpen) templates.Close();
    count = 0;
    defaultId = QVariant();
    return false;
  }
}

// Saving and auditing vouchers come with the voucher save; until then the
// component refuses them and writes nothing.
bool VoucherCO::Save(const QString&, const xml::DomDocument&, const xml::DomDocument&, QString& error,
                     db::Connection&, QString& voucherId, xml::DomDocument&, bool&, bool&, bool, const QString&,
                     long) {
  voucherId.clear();
  error = QStringLiteral("the voucher component cannot save vouchers yet");
  return false;
}

bool VoucherCO::Audit(const QString&, const QString&, QString& error, db::Connection&) {
  error = QStringLiteral("the voucher component cannot audit vouchers yet");
  return false;
}

}  // namespace host
