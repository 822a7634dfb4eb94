/*
 * Works out the number and the id a purchase document is saved with, and the tax rate the account
 * sets for purchases. GetVoucherNoOnConn makes sure the session connection is open and hands its
 * connection string to GetVoucherNO, which completes the account's numbering rules with the
 * voucher's own values and asks the host component for the number. GetMaxIds and PurchaseTaxRate
 * use the same connection but do not open it, so it has to be open before either is called. A
 * refused number comes back as false with a text, an id that could not be had as empty text, and a
 * bad tax rate as an exception.
 */
#include "kitwatch/shortage/voucher_numbering.h"

#include "kitwatch/session.h"

#include "common/module/account_options.h"
#include "common/module/pass_over.h"
#include "hostapi/login.h"
#include "hostapi/purchasing.h"
#include "platform/com/object.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sqlite/sqlite_statement.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QLoggingCategory>

#include <stdexcept>

namespace kitwatch {

namespace {

Q_LOGGING_CATEGORY(lcNumbering, "wareside.kitwatch.numbering")

QString attributeOf(const xml::Node& n, const char16_t* name) { return n.getAttribute(name).value_or(QString()); }

bool truthOf(const QString& text) { return values::toBool(text); }

}  // namespace

// The rules are completed in place: the seeds are written into the caller's document when one is
// given. A caller that passes `loaded` must have seeded the prefixes itself, since both the
// loading and the seeding of the prefixes are then left out.
bool GetVoucherNO(Session& s, const QString& connectionString, const QString& sBasis, const QString& sVouchType,
                  QString& sErr, QString& sVoucherNo, xml::DomDocument* rules, bool bStop, bool loaded,
                  VoucherNoOutputs& out, const QString& sRemoteSeed, short requestFlag,
                  const QMap<QString, QString>& fields) {
  xml::DomDocument own;
  xml::DomDocument& doc = rules ? *rules : own;
  sErr.clear();
  // Declared outside the try so that the handler below can still ask the component for its last
  // error number; it is null there when the creation itself failed, and 0 is told instead.
  std::shared_ptr<hostapi::HostNumbering> numbering;
  try {
    numbering = com::create<hostapi::HostNumbering>(QString::fromUtf16(hostapi::kHostNumberingClassName));
    if (!numbering->Init(connectionString, sVouchType)) {
      sErr = s.KitText("Vela.Rb.Zr_Kitwatch.Numbering.Init");
      return false;
    }
    if (!loaded && !doc.loadXML(numbering->RulesXml())) {
      sErr = s.KitText("Vela.Rb.Zr_Kitwatch.Numbering.Rules");
      return false;
    }
    const xml::Node number = doc.selectSingleNode(QStringLiteral("//单据编号"));
    // Rules without this node leave `fixedNumber` as the caller set it. With it, a number that may
    // be edited by hand still counts as fixed when duplicates are retaken automatically.
    if (number) {
      out.fixedNumber = !truthOf(attributeOf(number, u"允许手工修改")) || truthOf(attributeOf(number, u"重号自动重取"));
    }
    QString sourceTable;
    // The source table is named only when the rules give the serial a basis; otherwise
    // SetNumberSource gets an empty table name further down.
    if (number && !attributeOf(number, u"流水依据").isEmpty()) {
      xml::Node first = doc.selectSingleNode(QStringLiteral("//单据编号/前缀"));
      if (first) {
        // Set before the seed is read two lines on, so that `firstSeed` already carries the remote
        // seed, also for a caller that passes `loaded` or `bStop`.
        if (attributeOf(first, u"对象名称") == QString::fromUtf16(u"远程号")) first.setAttribute(u"种子", sRemoteSeed);
        out.firstField = attributeOf(first, u"源表字段名");
        out.firstSeed = attributeOf(first, u"种子");
        sourceTable = attributeOf(first, u"源表名");
      }
    }
    // By now `out` is filled and `sVoucherNo` is untouched: a caller that only wants the rules
    // asks for no number.
    if (bStop) return true;
    if (!loaded) {
      // Prefixes of type 5 keep the seed the rules came with; the others are seeded here from the
      // voucher.
      for (xml::Node part : doc.selectNodes(QStringLiteral("//单据编号/前缀[@对象类型!=5]"))) {
        const QString type = attributeOf(part, u"对象类型");
        if (type == QLatin1String("3")) {
          part.setAttribute(u"种子", sRemoteSeed);
          continue;
        }
        // One prefix that is of neither type 3 nor type 5 is enough to refuse an empty basis, even
        // when its seed would come from `fields`. Rules with only those two types pass without a
        // basis.
        if (sBasis.isEmpty()) {
          sErr = s.KitText("Vela.Rb.Zr_Kitwatch.Numbering.BasisEmpty").arg(attributeOf(part, u"对象名称"));
          return false;
        }
        const QString field = attributeOf(part, u"源表字段名");
        // A field whose name ends in "date", in whatever case, counts as a date even when its type
        // is not 2. Ten characters keep the day and cut off a time behind it; a field missing from
        // `fields` seeds empty text.
        if (type == QLatin1String("2") || field.right(4).compare(QLatin1String("date"), Qt::CaseInsensitive) == 0)
          part.setAttribute(u"种子", sBasis.left(10));
        else
          part.setAttribute(u"种子", fields.value(field));
      }
    }
    const xml::Node firstPrefix = doc.selectSingleNode(QStringLiteral("//前缀"));
    const QString seed = firstPrefix ? attributeOf(firstPrefix, u"种子") : QString();
    numbering->SetNumberSource(sourceTable, QStringLiteral("ccode"), sVoucherNo, seed, QString());
    const QString proposed = numbering->GetNumber(doc.xml(), 0);
    // The first request, with flag 0, only gives a proposal. A caller holding 0007 that is offered
    // 0008 leaves with 0008 and no second request; one holding no number, or the very number
    // offered, gets the result of a second request made with its own flag.
    if (!sVoucherNo.isEmpty() && sVoucherNo != proposed)
      sVoucherNo = proposed;
    else
      sVoucherNo = numbering->GetNumber(doc.xml(), requestFlag);
    return true;
  } catch (const std::exception& e) {
    sErr = s.KitText("Vela.Rb.Zr_Kitwatch.Numbering.Failed") + QString::fromStdString(e.what()) +
           QString::number(numbering ? numbering->LastErrorNumber() : 0);
    return false;
  }
}

bool GetVoucherNoOnConn(Session& s, const QString& sBasis, const QString& sVouchType, QString& sErr,
                        QString& sVoucherNo, xml::DomDocument* rules, bool bStop, bool loaded, short requestFlag,
                        const QMap<QString, QString>& fields) {
  if (!s.g_Conn) s.g_Conn = std::make_shared<db::Connection>();
  // A connection that was never opened has no connection string, and one that was closed may still
  // have it, so both are tested. A session without a login throws here, outside the handler of
  // GetVoucherNO, rather than returning false.
  if (s.g_Conn->ConnectionString().isEmpty() || s.g_Conn->State() == db::adStateClosed) {
    const std::shared_ptr<hostapi::VelaLogin> login = s.g_SysLogin ? s.g_SysLogin->OldLogin() : nullptr;
    if (!login) throw std::runtime_error("The kitting session has no login to open its connection with.");
    s.g_Conn->Open(login->ConnectionString(), QString(), QString());
  }
  // These outputs end with the call, and the remote seed goes in empty; a caller that needs either
  // has to use GetVoucherNO itself.
  VoucherNoOutputs out;
  return GetVoucherNO(s, s.g_Conn->ConnectionString(), sBasis, sVouchType, sErr, sVoucherNo, rules, bStop, loaded, out,
                      QString(), requestFlag, fields);
}

QString GetMaxIds(Session& s, const QString& sVouchType, long& iMaxId) {
  // An id the host cannot give reads as none, which the caller refuses; a
  // database fault (a wait for another clerk that ran out included) is the
  // caller's to tell with its own text: passed over, it would read as no id.
  QString reserved;
  modsvc::passOver([&] {
    const std::shared_ptr<hostapi::VelaLogin> login = s.g_SysLogin ? s.g_SysLogin->OldLogin() : nullptr;
    db::Command cmd;
    cmd.setActiveConnection(*s.g_Conn);
    cmd.setCommandType(db::adCmdStoredProc);
    cmd.setCommandText(QStringLiteral("sp_getID"));
    const auto in = db::ParameterDirection::Input;
    const auto output = db::ParameterDirection::Output;
    cmd.Parameters().Append(
        cmd.CreateParameter(QStringLiteral("RemoteId"), db::DataType::VarChar, in, 2, QStringLiteral("00")));
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("cAcc_Id"), db::DataType::VarChar, in, 3,
                                                login ? login->cAcc_Id() : QString()));
    cmd.Parameters().Append(
        cmd.CreateParameter(QStringLiteral("VouchType"), db::DataType::VarChar, in, 50, sVouchType));
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("iAmount"), db::DataType::Integer, in, 0, 1));
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("MaxID"), db::DataType::Integer, output));
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("MaxIDs"), db::DataType::Integer, output));
    cmd.Execute();
    // The text is handed to `reserved` last, after both outputs have been read, so a conversion
    // that fails in between leaves it empty and is not taken for a reserved id.
    const QString id = values::text(cmd.Parameters().Item(QStringLiteral("MaxIDs")).Value());
    iMaxId = static_cast<long>(values::wholeId(cmd.Parameters().Item(QStringLiteral("MaxID")).Value()).value_or(0));
    reserved = id;
  });
  if (reserved.isEmpty()) qCWarning(lcNumbering) << "no id of" << sVouchType << "was reserved";
  return reserved;
}

double PurchaseTaxRate(Session& s) {
  const std::optional<QVariant> v =
      modsvc::accountOptionValue(*s.g_Conn, QStringLiteral("PU"), QStringLiteral("iDefaultZHBVRate"));
  if (!v || v->isNull()) return 17;
  const std::optional<double> rate = values::toNumber(values::text(*v));
  if (!rate) throw std::runtime_error("The account's default purchase tax rate is no number.");
  return *rate;
}

}  // namespace kitwatch
