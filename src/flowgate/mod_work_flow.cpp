/*
 * Holds the fixed knowledge about voucher types and the small helpers the hooks share. A type is
 * looked up as an XML element, which descriptorOf parses into a struct; callers then build their
 * statements from its table, view and key names. A separate short list of queries decides whether
 * a voucher is closed. The rest converts loosely typed values, writes the log and turns exceptions
 * into message texts.
 */
#include "flowgate/mod_work_flow.h"

#include "common/module/texts.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/files.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QDateTime>
#include <QLocale>
#include <QLoggingCategory>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace flowgate {

namespace {

// Progress lines are for a debugger: off unless the logging rules switch them on.
Q_LOGGING_CATEGORY(lcFlowgate, "wareside.flowgate", QtInfoMsg)

struct DescriptorRow {
  // Either key selects the row, and nullptr marks a missing second one. A new key must be written
  // in lower case, because the lookup lowers the caller's text and then compares exactly.
  const char* keys[2];
  const char* maintbl;
  const char* mainkey;
  const char* mainview;
  // Not the same numbering as the keys: key "13" gives vouchtype "2", while vouchtype "13" belongs
  // to key "08". Never pass one where the other is expected.
  const char* vouchtype;
  const char* ccode;
};

// In the order the keys are tried; keys in lower case.
constexpr DescriptorRow kDescriptors[] = {
    {{"sa18", nullptr}, "SA_InvPriceJustMain", "id", "SA_InvPriceJustMainView", "SA18", "ccode"},
    {{"sa19", nullptr}, "SA_CusPriceJustMain", "id", "SA_CusPriceJustMainView", "SA19", "ccode"},
    {{"13", nullptr}, "SaleBillVouch", "sbvid", "SaleBillVouchZT", "2", "csbvcode"},
    {{"14", nullptr}, "SaleBillVouch", "sbvid", "SaleBillVouchZT", "5", "csbvcode"},
    {{"15", nullptr}, "SaleBillVouch", "sbvid", "SaleBillVouchZT", "7", "csbvcode"},
    {{"16", nullptr}, "SA_QuoMain", "id", "SA_QuoHead", "21", "ccode"},
    {{"17", nullptr}, "SO_SOMain", "id", "SaleOrderQ", "12", "csocode"},
    {{"01", nullptr}, "DispatchList", "dlid", "Sales_FHD_T", "9", "cdlcode"},
    {{"07", nullptr}, "SaleBillVouch", "sbvid", "SaleBillVouchZT", "0", "csbvcode"},
    {{"02", nullptr}, "SA_SettleVouch", "id", "Sales_DXJS_T", "17", "ccode"},
    {{"08", nullptr}, "ExpenseVouch", "id", "ExpenseVouchT", "13", "cevcode"},
    {{"09", nullptr}, "SalePayVouch", "id", "SalePayVouchT", "14", "cspvcode"},
    {{"xx01", nullptr}, "XX_Voucher", "ID", "v_XX_Voucher", "XX01", "cVouchCode"},
    {{"tamo_askpriceplan", "fc03rb301"}, "Zr_Wq_AskPricePlan", "ID", "Zr_Wq_AskPricePlan", "FC03Rb301", "cCode"},
    {{"tamo_consultprice", "fc03rb089"}, "Zr_PO_ConsultPrice", "ID", "Zr_PO_ConsultPrice", "FC03Rb089", "cCode"},
    {{"tamo_quoteprice", "fc03rb153"}, "ZrWq_PO_QuoteMain", "ID", "ZrWq_PO_QuoteMain", "FC03Rb153", "cCode"},
    {{"zrjcgh001", nullptr}, "Zr_Wq_BorrowOut", "ID", "v_Zr_Wq_BorrowOut", "ZrJCGH001", "cCode"},
    {{"zrjcgh002", nullptr}, "Zr_Wq_BorrowIn", "ID", "v_Zr_Wq_BorrowIn", "ZrJCGH002", "cCode"},
    {{"zrjcgh003", nullptr}, "Zr_Wq_BorrowOutChange", "ID", "v_Zr_Wq_BorrowOutChange", "ZrJCGH003", "cCode"},
    {{"zrjcgh004", nullptr}, "Zr_Wq_BorrowInChange", "ID", "v_Zr_Wq_BorrowInChange", "ZrJCGH004", "cCode"},
    {{"zrjcgh005", nullptr}, "Zr_Wq_BorrowOutBack", "ID", "v_Zr_Wq_BorrowOutBack", "ZrJCGH005", "cCode"},
    {{"zrjcgh006", nullptr}, "Zr_Wq_BorrowInBack", "ID", "v_Zr_Wq_BorrowInBack", "ZrJCGH006", "cCode"},
};

// The closed-voucher queries: a row comes back while the voucher is open.
struct ClosedQuery {
  // Compared with the caller's voucher type, so this is a lookup key and not a descriptor's
  // vouchtype.
  const char* key;
  const char* sql;
};

constexpr ClosedQuery kClosedQueries[] = {
    {"01", "select ccloser from dispatchlist where isnull(ccloser,N'')=N'' and cvouchtype=N'05' and dlid=@id"},
    {"16", "select ccloser from sa_quomain where isnull(ccloser,N'')=N'' and id=@id"},
    {"17", "select ccloser from so_somain where isnull(ccloser,N'')=N'' and id=@id"},
};

// Returned alone for an unknown type. Without its opening tag it is not well-formed XML, and that
// is how descriptorOf notices.
const char kEndTag[] = " </Data>";

}  // namespace

// "SA18" is lowered to "sa18" and gives an element with maintbl='SA_InvPriceJustMain' and
// mainkey='id'. The values go between single quotes unescaped, so table entries must not contain
// quotes or markup characters.
QString GetVoucherDescriptor(const QString& voucherType) {
  const QString key = voucherType.toLower();
  for (const DescriptorRow& row : kDescriptors) {
    for (const char* k : row.keys) {
      if (k == nullptr || key != QLatin1String(k)) continue;
      return QStringLiteral("<Data maintbl='%1' mainkey='%2' mainview='%3' vouchtype='%4' ccode='%5' >")
                 .arg(QLatin1String(row.maintbl), QLatin1String(row.mainkey), QLatin1String(row.mainview),
                      QLatin1String(row.vouchtype), QLatin1String(row.ccode)) +
             QLatin1String(kEndTag);
    }
  }
  return QLatin1String(kEndTag);
}

// The strict form of the lookup: it throws with the type in the message where GetVoucherDescriptor
// would just return the bare end tag.
VoucherDescriptor descriptorOf(const QString& voucherType, const QString& language) {
  xml::DomDocument doc;
  const xml::Node root = doc.loadXML(GetVoucherDescriptor(voucherType)) ? doc.documentElement() : xml::Node();
  if (root.isNull())
    throw std::runtime_error(flowText(kUnknownVoucherTypeKey, language).arg(voucherType).toStdString());
  VoucherDescriptor d;
  d.maintbl = root.getAttribute("maintbl").value_or(QString());
  d.mainkey = root.getAttribute("mainkey").value_or(QString());
  d.mainview = root.getAttribute("mainview").value_or(QString());
  d.vouchtype = root.getAttribute("vouchtype").value_or(QString());
  d.ccode = root.getAttribute("ccode").value_or(QString());
  return d;
}

// An empty result means not closed. That is also the answer for types without a query, while for
// the listed ones a voucher that doesn't exist counts as closed, since no row comes back either
// way.
QString CheckVoucherClosed(int voucherId, const QString& voucherType, db::Connection& connection,
                           const QString& language) {
  for (const ClosedQuery& q : kClosedQueries) {
    if (voucherType != QLatin1String(q.key)) continue;
    db::Recordset rs = db::openText(connection, QString::fromLatin1(q.sql), {{QStringLiteral("@id"), voucherId}});
    // Worked out before Close, because the recordset can't be asked for its end once it is closed.
    const bool open = rs.State() == db::adStateOpen && !rs.Eof();
    if (rs.State() == db::adStateOpen) rs.Close();
    return open ? QString() : flowText(kVoucherClosedKey, language);
  }
  return {};
}

void AppendLogFile(HookLog& log, const QString& text) {
  try {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    const QString prefix = locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral(" - ") +
                           locale.toString(now.time(), QLocale::ShortFormat) + QStringLiteral(" --- ");
    const QString file = sys::programFile(QStringLiteral("Log.txt"));
    QString lines;
    // The session line is put in front of the entry and both go out in one append, so they are
    // handed over together.
    if (log.beginThread())
      lines += prefix + QStringLiteral("New session") + QString(53, QLatin1Char('.')) + QStringLiteral("\r\n");
    lines += prefix + text + QStringLiteral("\r\n");
    sys::appendText(file, lines);
  } catch (...) {
    // The log is a help, never a reason for a hook to fail.
  }
}

void TraceStub(const QString& text) { (void)text; }

// Callers build the text even when the category is switched off, so keep costly work out of the
// argument.
void debugOut(const QString& text) { qCDebug(lcFlowgate).noquote() << text; }

QString flowText(const char* key, const QString& language) { return modsvc::text(key, language); }

// Accepts whole numbers that fit an int, zero and negatives included.
int voucherIdOf(const QVariant& value, const QString& language) {
  const std::optional<qlonglong> id = values::wholeId(value);
  // The range is tested on the 64-bit value, before the cast could cut it: 2147483648 is refused
  // instead of turning negative.
  if (!id || *id < std::numeric_limits<int>::min() || *id > std::numeric_limits<int>::max())
    throw std::runtime_error(flowText(kBadVoucherIdKey, language).arg(values::text(value)).toStdString());
  return static_cast<int>(*id);
}

int wholeValue(const QVariant& value) {
  // Handled apart because the text of a bool is no number and would come out as 0 for true as
  // well.
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1 : 0;
  // Halves round away from zero, so "2.5" gives 3 and "-2.5" gives -3. Text that is no number
  // gives 0 without an error.
  return static_cast<int>(std::lround(values::text(value).trimmed().toDouble()));
}

// A missing or null answer counts as no, so a component has to agree explicitly.
bool answerTrue(const QVariant& answer) { return answer.isValid() && !answer.isNull() && answer.toBool(); }

// platform::Error already carries its message as a QString. Other exceptions are read as UTF-8,
// which matches the toStdString calls that build them here.
QString describe(const std::exception& error) {
  if (const auto* e = dynamic_cast<const platform::Error*>(&error)) return e->message();
  return QString::fromStdString(error.what());
}

}  // namespace flowgate
