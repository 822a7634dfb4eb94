#include "host/services/host_objects.h"

#include "host/services/captions.h"
#include "host/services/host_helper_service.h"

#include "platform/db/command.h"
#include "platform/db/recordset.h"

#include <QVariant>

#include <memory>

namespace host {

namespace {

// The header fields of a template, in display order. The card number must
// be the template's own: a template id of another card gives no rows, and
// so does an id that is not a number.
class VoucherFormat final : public hostapi::VoucherFormatService {
 public:
  std::shared_ptr<db::Recordset> GetVoucherFormat(const db::Connection& connection, const QString& cardNumber,
                                                  const QString& templateId) override {
    bool numeric = false;
    const long long id = templateId.trimmed().toLongLong(&numeric);
    db::Command command;
    command.setActiveConnection(connection);
    command.setCommandType(db::adCmdText);
    command.setCommandText(QStringLiteral(
        "select i.cFieldName as FieldName, isnull(d.ccaption, i.cCaption) as CardItemName, i.iOrder as ItemOrder, "
        "i.bDate as IsDate, i.bRef as HasRef "
        "from voucheritems i inner join vouchertemplates t on t.vt_id = i.vt_id "
        "left join aa_columndic_base d on d.ckey = ? and d.LocaleID = ? and d.cfld = i.cFieldName "
        "where i.vt_id = ? and t.vt_cardnumber = ? order by i.iOrder"));
    // The fields' captions in the user's language where the account has them.
    for (const QString& value : {templateCaptionKey(templateId), captionLocale(defaultHostHelper().languageRegion())})
      command.Parameters().Append(
          command.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 0, value));
    command.Parameters().Append(command.CreateParameter(QString(), db::DataType::BigInt, db::ParameterDirection::Input,
                                                        0, numeric ? QVariant(id) : QVariant()));
    command.Parameters().Append(command.CreateParameter(QString(), db::DataType::VarWChar,
                                                        db::ParameterDirection::Input, 0, cardNumber.trimmed()));
    return std::make_shared<db::Recordset>(command.Execute());
  }
};

// Decimal places of numeric user-defined items, by "def" + column name. An
// item is numeric when its definition states its decimal places.
class UserDefine final : public hostapi::UserDefine {
 public:
  void SetConnection(const db::Connection& connection) override {
    connection_ = connection;
    connected_ = true;
  }

  QString Item(const QString& key) override {
    if (!connected_) throw com::Error(QStringLiteral("The user-defined items have no connection yet."), 5);
    const QString lower = key.trimmed().toLower();
    if (!lower.startsWith(QLatin1String("def")) || lower.size() <= 3) return QString();
    db::Command command;
    command.setActiveConnection(connection_);
    command.setCommandType(db::adCmdText);
    command.setCommandText(QStringLiteral(
        "select top 1 idecimaldigits from UserDef where lower(cdicdbname) = ? and idecimaldigits is not null "
        "order by cID"));
    command.Parameters().Append(command.CreateParameter(QString(), db::DataType::VarWChar,
                                                        db::ParameterDirection::Input, 0, lower.mid(3)));
    db::Recordset rs = command.Execute();
    if (rs.State() != db::adStateOpen || rs.Eof()) return QString();
    const QVariant places = rs.Fields(0).Value();
    rs.Close();
    return places.isNull() ? QString() : QString::number(places.toLongLong());
  }

 private:
  db::Connection connection_;
  bool connected_ = false;
};

// The host keeps no per-component resources here, so an unload has nothing to free.
class ResLog final : public hostapi::ResLog {
 public:
  void Unload() override {}
};

}  // namespace

std::shared_ptr<hostapi::VoucherFormatService> makeVoucherFormatService() { return std::make_shared<VoucherFormat>(); }
std::shared_ptr<hostapi::UserDefine> makeUserDefine() { return std::make_shared<UserDefine>(); }
std::shared_ptr<hostapi::ResLog> makeResLog() { return std::make_shared<ResLog>(); }

}  // namespace host
