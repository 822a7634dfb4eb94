// The refer form's small lookups: decimal places, free-item configuration,
// proxy warehouses, receive/dispatch types, voucher templates and the result
// lines of this instance. Every value reaches its query as a bound parameter.

#include "issuedesk/core/frm_refer_rules.h"
#include "issuedesk/forms/frm_refer.h"

#include "common/module/account_options.h"
#include "common/module/pass_over.h"
#include "hostapi/host_helper.h"
#include "hostapi/host_objects.h"
#include "hostapi/refer.h"
#include "hostapi/services.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"

#include <QVariantList>

#include <stdexcept>

namespace issuedesk {
namespace lookups {
namespace {

// Throws instead of returning an empty connection, so a lookup run before a refer object is open
// fails here. Inside shown() that becomes a message and a default value; accountDigits,
// ProxyWarehouse and GetDataResult pass it on to their caller.
db::Connection referConnection(const Session& s) {
  const auto& refer = s.g_oRefer;
  if (!refer) throw std::runtime_error("No refer object is open.");
  return refer->conn();
}

// Runs a statement with its "?" markers bound to `values` in order.
db::Recordset query(const db::Connection& connection, const QString& statement, const QVariantList& values) {
  // The parameter type follows the variant: an int goes as an integer and everything else as wide
  // text. The values must stand in the order of the "?" markers, as they are matched by position
  // alone.
  return db::openText(connection, statement, db::positional(values, [](const QVariant& v) {
                        return v.typeId() == QMetaType::Int ? db::DataType::Integer : db::DataType::VarWChar;
                      }));
}

// The first column of the first row; a null value when there is no row.
QVariant firstValue(const db::Connection& connection, const QString& statement, const QVariantList& values) {
  db::Recordset rs = query(connection, statement, values);
  QVariant value;
  // The state is tested before Eof because a statement may leave no open rowset; that case, like
  // an empty result, gives the null value.
  if (rs.State() == db::adStateOpen && !rs.Eof()) value = rs.Fields(0).Value();
  if (rs.State() == db::adStateOpen) rs.Close();
  return value;
}

// A lookup whose errors are shown and give the default.
template <class T, class F>
T shown(F&& run, T fallback) {
  // Only exceptions derived from std::exception are shown and replaced by the fallback; anything
  // else passes through to the caller.
  try {
    return run();
  } catch (const std::exception& error) {
    ShowError(error);
    return fallback;
  }
}

}  // namespace

// Unlike most lookups here, this one does not go through shown(): a missing option throws to the
// caller, since there is no sensible default number of decimals to fall back on.
int accountDigits(const Session& s, int optionId) {
  const QVariant v =
      modsvc::accountOptionValueById(referConnection(s), QStringLiteral("AA"), optionId).value_or(QVariant());
  // An absent option and one stored as null both arrive here as a null variant, because value_or
  // turns "no answer" into one.
  if (v.isNull())
    throw std::runtime_error("The account has no decimal-places option " + std::to_string(optionId) + ".");
  return values::wholeNumber(v.toString());
}

// The range check sits inside the shown() lambda, so a number such as 11 gives a message and
// false, and does not throw at the caller.
bool BConfigFree(const Session& s, const QString& itemCode, int number) {
  return shown<bool>(
      [&] {
        // The column name is built from a checked number only: nothing typed
        // ever becomes part of the statement's text.
        if (number < 1 || number > 10)
          throw std::runtime_error("Invalid column name 'BConfigFree" + std::to_string(number) +
                                   "': free items are numbered 1 to 10.");
        // A column name cannot be bound as a parameter, so the number is put into the text: 3
        // reads BConfigFree3. The item code is still bound.
        const QVariant v = firstValue(
            referConnection(s), QStringLiteral("select BConfigFree%1 from Inventory where cInvCode = ?").arg(number),
            {itemCode});
        return !v.isNull() && values::toBool(v);
      },
      false);
}

// Lets every failure through, for callers that must tell "not a proxy warehouse" from "could not
// be read". An unknown warehouse or a null flag is no failure and gives false. BProxyWh is the
// same test with failures shown.
bool ProxyWarehouse(const Session& s, const QString& warehouseCode) {
  const QVariant v = firstValue(referConnection(s), QStringLiteral("select bProxyWh from Warehouse where cwhcode =?"),
                                {warehouseCode});
  return !v.isNull() && values::toBool(v);
}

bool BProxyWh(const Session& s, const QString& warehouseCode) {
  return shown<bool>([&] { return ProxyWarehouse(s, warehouseCode); }, false);
}

// An empty result means either that the business type has no row or that the query failed; in the
// second case the message has already been shown. RkCode works the same way on the other column of
// the same row.
QString CkCode(const Session& s, const QString& businessType) {
  return shown<QString>(
      [&] {
        return values::text(firstValue(referConnection(s),
                                       QStringLiteral("select cVRSCode from VouchRdContrapose where cVBTID =?"),
                                       {businessType}));
      },
      QString());
}

QString RkCode(const Session& s, const QString& businessType) {
  return shown<QString>(
      [&] {
        return values::text(firstValue(referConnection(s),
                                       QStringLiteral("select cVRRCode from VouchRdContrapose where cVBTID =?"),
                                       {businessType}));
      },
      QString());
}

// One query serves both CkName and RkName, because the codes of both directions are looked up in
// the same table.
QString RdName(const Session& s, const QString& typeCode) {
  return shown<QString>(
      [&] {
        return values::text(
            firstValue(referConnection(s), QStringLiteral("select crdname from Rd_Style where crdcode=?"), {typeCode}));
      },
      QString());
}

// Works by plain text replacement on the select list. In modes 1 and 3 "momaterialsid,modetailsid"
// becomes "allocateid as momaterialsid,iomodid as modetailsid ". The aliases keep the original
// names, so readers of the result need not know the mode. A column whose name merely contains one
// of these words would be changed too.
QString resultSelectList(const QString& selectList, int mode) {
  if (mode != 1 && mode != 3) return selectList;
  // The outsourcing result lines keep their keys in the production columns.
  QString list =
      ReplaceText(selectList, QStringLiteral("momaterialsid"), QStringLiteral("allocateid as momaterialsid"), true);
  list = ReplaceText(list, QStringLiteral("modetailsid"), QStringLiteral("iomodid as modetailsid "), true);
  return ReplaceText(list, QStringLiteral("isotype"), QStringLiteral(" isotype "), true);
}

xml::DomDocument GetDataResult(const Session& s, int mode) {
  const auto& refer = s.g_oRefer;
  if (!refer) throw std::runtime_error("No refer object is open.");
  // Column names cannot be bound, so the select list becomes part of the statement's text and has
  // to come from the refer object's own column settings. Only the instance id is a parameter.
  const QString list = resultSelectList(refer->ColSetSqlResult(), mode);
  db::Recordset rs = query(
      refer->conn(),
      QStringLiteral("select ") + list + QStringLiteral(" from MaterialRecordOutList where userid = ? order by autoid"),
      {s.g_sInstanceId});
  // The document is made while the recordset is still open; closing first would leave no rows to
  // convert.
  xml::DomDocument document = hostapi::hostHelper().RecordsetToDom(rs);
  if (rs.State() == db::adStateOpen) rs.Close();
  return document;
}

long GetVTID(const Session& s, const QString& cardNumber) {
  long id = 0;
  // The template is optional: no answer is the default template 0.
  modsvc::passOver([&] {
    const QVariant v =
        firstValue(s.g_Conn,
                   QStringLiteral("select vt_id from vouchertemplates a left join vouchers b on "
                                  "(a.vt_cardnumber=b.cardnumber and a.vt_id=b.def_id)  where vt_cardnumber=? "
                                  "and vt_templatemode=0 order by b.cardnumber desc, vt_id"),
                   {cardNumber});
    if (!v.isNull()) id = static_cast<long>(v.toLongLong());
  });
  return id;
}

// Returns null after any failure shown here, so callers must test the pointer before reading the
// format.
std::shared_ptr<db::Recordset> GetVoucherFormat(const Session& s, const QString& templateId,
                                                const QString& cardNumber) {
  try {
    auto service = com::create<hostapi::VoucherFormatService>(QString::fromUtf16(hostapi::kVoucherFormatClassName));
    return service->GetVoucherFormat(s.g_Conn, cardNumber, templateId);
  } catch (const db::Error& error) {
    ShowMessage(QString::number(error.number()) + QLatin1Char(' ') + error.message(), ui::OkOnly);
  } catch (const com::Error& error) {
    ShowMessage(QString::number(error.number()) + QLatin1Char(' ') + error.message(), ui::OkOnly);
  } catch (const std::exception& error) {
    // A plain exception carries no error number, so 0 stands in its place and the message keeps
    // the "number text" shape of the two handlers above.
    ShowMessage(QStringLiteral("0 ") + QString::fromUtf8(error.what()), ui::OkOnly);
  }
  return nullptr;
}

}  // namespace lookups

// The form's members of the same names.
int frmRefer::QuanDgt() const { return lookups::accountDigits(session(), 19); }
int frmRefer::NumDgt() const { return lookups::accountDigits(session(), 42); }
int frmRefer::ExchDgt() const { return lookups::accountDigits(session(), 43); }
bool frmRefer::BConfigFree(const QString& itemCode, int number) const {
  return lookups::BConfigFree(session(), itemCode, number);
}
bool frmRefer::BProxyWh(const QString& warehouseCode) const { return lookups::BProxyWh(session(), warehouseCode); }
QString frmRefer::CkCode(const QString& businessType) const { return lookups::CkCode(session(), businessType); }
QString frmRefer::RkCode(const QString& businessType) const { return lookups::RkCode(session(), businessType); }
QString frmRefer::CkName(const QString& typeCode) const { return lookups::RdName(session(), typeCode); }
QString frmRefer::RkName(const QString& typeCode) const { return lookups::RdName(session(), typeCode); }
xml::DomDocument frmRefer::GetDataResult() const { return lookups::GetDataResult(session(), state_.iMode); }
std::shared_ptr<db::Recordset> frmRefer::GetVoucherFormat(const QString& templateId, const QString& cardNumber) const {
  return lookups::GetVoucherFormat(session(), templateId, cardNumber);
}

// True when the result list holds at least one record. A failure to read the list is shown and
// then counts as an empty list.
bool frmRefer::bln() const {
  try {
    return grid().ResultList().RecordCount() != 0;
  } catch (const std::exception& error) {
    ShowError(error);
    return false;
  }
}

// The returned variant is empty whether or not the lists were prepared; success or failure reaches
// the user only through the message.
QVariant frmRefer::init() {
  QString sErr;
  bool ok = false;
  try {
    ok = InitListSources(state_, sErr);
  } catch (const std::exception& error) {
    sErr = QString::fromUtf8(error.what());
  }
  // The general text covers a false answer that came without a reason. Text left in sErr by a
  // successful call is not shown.
  if (!ok) ShowMessage(sErr.isEmpty() ? QStringLiteral("The lists could not be prepared.") : sErr, ui::OkOnly);
  return QVariant();
}

void frmRefer::ExitForm() { close(); }

}  // namespace issuedesk
