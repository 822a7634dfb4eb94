#pragma once
// The voucher component's log-in: a server-side login wrapper loaded with the
// client login object; the template lists of the voucher types; and the save
// of material-out (voucher_save.h) and transfer vouchers
// (voucher_save_transfer.h), and the audit of material-out vouchers.

#include "host/services/voucherco/voucher_save.h"
#include "host/services/voucherco/voucher_save_reservation.h"
#include "host/services/voucherco/voucher_save_stock.h"
#include "host/services/voucherco/voucher_save_transfer.h"
#include "hostapi/voucher_co.h"
#include "hostapi/voucher_rows_save.h"

namespace host {

class VoucherCO final : public hostapi::VoucherCO, public hostapi::VoucherRowsSave {
 public:
  bool IniLogin(std::shared_ptr<hostapi::VelaLogin> login, QString& error) override;
  std::shared_ptr<hostapi::QsLogin> Login() const override { return system_; }
  bool GetVoucherTemplates(const QString& vouchType, db::Recordset& templates, QVariant& defaultId, long& count,
                           const QString& cardNumber, int templateMode) override;
  bool Save(const QString& vouchType, const xml::DomDocument& head, const xml::DomDocument& body, QString& error,
            db::Connection& connection, QString& voucherId, xml::DomDocument& check, bool& checkStock,
            bool& checkLimits, bool red, const QString& text, long number) override;
  // The same save from the voucher's rows (hostapi/voucher_rows_save.h).
  bool SaveRows(const QString& vouchType, const db::ListRows& head, const db::ListRows& body, QString& error,
                db::Connection& connection, QString& voucherId, xml::DomDocument& check, bool& checkStock,
                bool& checkLimits, bool red, const hostapi::NumberedColumnsOf& numbered) override;
  bool Audit(const QString& vouchType, const QString& voucherId, QString& error, db::Connection& connection) override;
  // The reservation's stock-in voucher (voucher_save_reservation.h).
  bool InsertLPVocuh(com::Dictionary& docs, QString& error, db::Connection& connection) override;
  // The automatic steps after a weighing (voucher_auto_out.cpp).
  bool AutoBatchPos(const QString& vouchType, xml::DomDocument& doc, QString& log) override;
  bool AutoVerifyForEBWeighting(const QString& vouchType, xml::DomDocument& doc, QString& log,
                                xml::DomDocument& check) override;
  bool LoadVoucherDoms(const QString& vouchType, const QString& condition, xml::DomDocument& head,
                       xml::DomDocument& body, const xml::DomDocument* other, QString& error, bool flag,
                       const QString& text) override;  // voucher_docs.cpp
  // Reference conditions and the consignment stock query (voucher_refer_where.cpp).
  bool GetBatchReferWhere(QString& where, const QString& text, const QString& warehouse, const QString& item,
                          const QStringList& free, const QString& batch, int number, int soType, const QString& soDid,
                          const QString& vmiVendor) override;
  bool GetInVouchReferWhere(QString& where, const QString& text, const QString& warehouse, const QString& item,
                            const QStringList& free, const QString& text2, bool issue, const QString& batch, int soType,
                            const QString& soDid, const QString& vmiVendor) override;
  bool GetVmiStockSql(QString& sql, const QString& warehouse, const QString& item, const QStringList& free,
                      const QString& batch, const QString& text1, const QString& text2, const QString& text3,
                      bool flag) override;

 private:
  // A text of the clerk's language by its message key: the language of the
  // login the component was loaded with; before that, the host's.
  QString clerkText(const char16_t* key) const;
  // The login's language; empty before a login.
  QString language() const;
  // Both saves from the request: the documents' or the rows' voucher.
  bool save(const QString& vouchType, vouchersave::SaveRequest& request, QString& error, db::Connection& connection,
            QString& voucherId, xml::DomDocument& check);

  std::shared_ptr<hostapi::QsLogin> system_;
  // The document columns the saves write, read on each kind's first save.
  vouchersave::ColumnMap columns_;
  vouchersave::ColumnMap transferColumns_;
  vouchersave::ColumnMap reservationColumns_;
  vouchersave::ColumnMap salesOutColumns_;
  vouchersave::ColumnMap otherInColumns_;
};

// The card whose templates a voucher type uses: "0412" for "11"
// (material-out), "0304" for "12" (transfer), "0301" for "08" (other in);
// empty for any other type.
QString voucherCardOfType(const QString& vouchType);

}  // namespace host
