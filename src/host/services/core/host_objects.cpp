#include "host/services/core/host_objects.h"

#include "host/services/core/captions.h"
#include "host/services/core/host_helper_service.h"

#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <QVariant>

#include <atomic>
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
    const std::optional<qlonglong> id = values::wholeId(templateId);
    // The fields' captions in the user's language where the account has them.
    return std::make_shared<db::Recordset>(db::openText(
        connection,
        QStringLiteral(
            "select i.cFieldName as FieldName, isnull(d.ccaption, i.cCaption) as CardItemName, i.iOrder as ItemOrder, "
            "i.bDate as IsDate, i.bRef as HasRef "
            "from voucheritems i inner join vouchertemplates t on t.vt_id = i.vt_id "
            "left join aa_columndic_base d on d.ckey = ? and d.LocaleID = ? and d.cfld = i.cFieldName "
            "where i.vt_id = ? and t.vt_cardnumber = ? order by i.iOrder"),
        {{QString(), templateCaptionKey(templateId), db::DataType::VarWChar},
         {QString(), captionLocale(defaultHostHelper().languageRegion()), db::DataType::VarWChar},
         {QString(), id ? QVariant(*id) : QVariant(), db::DataType::BigInt},
         {QString(), cardNumber.trimmed(), db::DataType::VarWChar}}));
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
    db::Recordset rs = db::openText(
        connection_,
        QStringLiteral("select top 1 idecimaldigits from UserDef where lower(cdicdbname) = ? and idecimaldigits is not "
                       "null order by cID"),
        {{QString(), lower.mid(3), db::DataType::VarWChar}});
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

// One voucher service for the process: every creation gives it.
class VoucherService final : public hostapi::VoucherService {
 public:
  bool ReservationVoucher() const override { return reservation_.load(); }
  void setReservationVoucher(bool on) override { reservation_.store(on); }

 private:
  std::atomic<bool> reservation_{false};
};

}  // namespace

std::shared_ptr<hostapi::VoucherService> voucherService() {
  static const std::shared_ptr<hostapi::VoucherService> service = std::make_shared<VoucherService>();
  return service;
}

std::shared_ptr<hostapi::VoucherFormatService> makeVoucherFormatService() { return std::make_shared<VoucherFormat>(); }
std::shared_ptr<hostapi::UserDefine> makeUserDefine() { return std::make_shared<UserDefine>(); }
std::shared_ptr<hostapi::ResLog> makeResLog() { return std::make_shared<ResLog>(); }

}  // namespace host
