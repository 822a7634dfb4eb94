/*
 * Reads an account's options once and answers questions about them from memory. load fills two
 * maps with lower-case keys, one by system plus name and one by name alone, then the decimal
 * places and the data authority checks. The getters go through AccountInfo and never query the
 * database, so an option changed there shows only in a newly loaded Account. loadQuantityPlaces is
 * a separate route that queries a single option.
 */
#include "host/db/account/account_object.h"

#include "host/db/account/sql_util.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <stdexcept>

namespace host {

namespace {

// Price decimals are not among the numbered options of the account; when
// the option is missing prices show as many places as amounts usually do.
constexpr int kDefaultPriceDecimals = 2;

// Accepts surrounding spaces, so " 2 " gives 2. Empty text, "2.5" and "-1" throw, with the
// option's name and value in the message. There is no upper limit.
int decimalsOf(const QString& value, const QString& what) {
  bool ok = false;
  const int n = value.trimmed().toInt(&ok);
  if (!ok || n < 0)
    throw std::runtime_error(QStringLiteral("The account option %1 (\"%2\") is not a number of decimal places.")
                                 .arg(what, value)
                                 .toStdString());
  return n;
}

}  // namespace

// Three decimals give "#,##0.000"; zero or fewer give "#,##0" without a trailing point.
QString Account::formatOfDecimals(int decimals) {
  if (decimals <= 0) return QStringLiteral("#,##0");
  return QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0'));
}

// Gets the quantity places without loading the whole account. It follows the same rule as load:
// cValue if it is not empty, else cDefault, and an exception when the row is missing or is not a
// number.
int Account::loadQuantityPlaces(db::Connection& connection) {
  const auto rows = sql::rows(connection, QStringLiteral("select case when isnull(cValue, N'') = N'' then "
                                                         "isnull(cDefault, N'') else cValue end from accinformation "
                                                         "where cSysID = N'AA' and cID = 19"));
  if (rows.empty()) throw std::runtime_error("The account has no option AA 19 (decimal places).");
  return decimalsOf(rows.front()[0].toString(), QStringLiteral("AA 19"));
}

std::shared_ptr<Account> Account::load(db::Connection& connection) {
  std::shared_ptr<Account> a(new Account());
  // cValue, else cDefault.
  const auto options =
      sql::rows(connection, QStringLiteral("select cSysID, cID, cName, case when isnull(cValue, N'') = N'' "
                                           "then isnull(cDefault, N'') else cValue end from accinformation "
                                           "order by cSysID, cID"));
  QHash<int, QString> aaById;
  for (const auto& row : options) {
    const QString sys = row[0].toString();
    const QString name = row[2].toString();
    const QString value = row[3].toString();
    // The system and name are joined without a separator, so cOutPrice of system ST is found as
    // "stcoutprice".
    a->bySystemAndName_.insert((sys + name).toLower(), value);
    // The first row with a name wins. As the rows are ordered by system, a name used in several
    // systems answers with the first system's value; the others need the prefixed name.
    if (!a->byName_.contains(name.toLower())) a->byName_.insert(name.toLower(), value);
    if (sys.compare(QLatin1String("AA"), Qt::CaseInsensitive) == 0) aaById.insert(row[1].toInt(), value);
  }
  // Throws for a missing option, so load either returns an account with these decimals set or
  // returns none.
  auto required = [&](int id) {
    const auto it = aaById.constFind(id);
    if (it == aaById.constEnd())
      throw std::runtime_error(
          QStringLiteral("The account has no option AA %1 (decimal places).").arg(id).toStdString());
    return decimalsOf(it.value(), QStringLiteral("AA %1").arg(id));
  };
  a->quan_ = required(19);
  a->num_ = required(42);
  a->exch_ = required(43);
  // The literal is lower case because the map's keys are. Only a missing row falls back to the
  // default; a row with an empty value goes to decimalsOf and throws.
  const auto price = a->bySystemAndName_.constFind(QStringLiteral("aaipricedecdgt"));
  a->price_ = price == a->bySystemAndName_.constEnd() ? kDefaultPriceDecimals
                                                      : decimalsOf(price.value(), QStringLiteral("AA iPriceDecDgt"));
  // A failure to read them is the account's failure, like the options'.
  for (const auto& row : sql::rows(connection, QStringLiteral("select cAuthKind, bControl from AA_DataAuthKind")))
    a->checks_.insert(row[0].toString().toLower(), row[1].isNull() ? QVariant() : QVariant(values::toBool(row[1])));
  return a;
}

QString Account::SysVersion() const {
  // The host is the manufacturing edition.
  return QString::fromUtf16(u"工业");
}

// Tries the name with its system prefix first, then the bare name, ignoring case and outer spaces.
// An unknown option gives a null variant, and callers use that to choose their own default.
QVariant Account::AccountInfo(const QString& name) const {
  const QString key = name.trimmed().toLower();
  auto it = bySystemAndName_.constFind(key);
  if (it != bySystemAndName_.constEnd()) return it.value();
  it = byName_.constFind(key);
  if (it != byName_.constEnd()) return it.value();
  return QVariant();
}

QVariant Account::AutoPriceMatout() const { return AccountInfo(QStringLiteral("STbAutoPriceMatout")); }

QVariant Account::AutoPriceTrans() const { return AccountInfo(QStringLiteral("STbAutoPriceTrans")); }

// A missing option becomes an empty string here, whereas the variant getters above let the caller
// see that it is missing.
QString Account::OutPrice() const { return AccountInfo(QStringLiteral("STcOutPrice")).toString(); }

// Returns the number as a double, or a null variant when the option is missing or its text is not
// a number.
QVariant Account::ValueStyle() const {
  const QVariant v = AccountInfo(QStringLiteral("STiValueStyle"));
  if (v.isNull()) return QVariant();
  const std::optional<double> n = values::toNumber(v.toString());
  return n ? QVariant(*n) : QVariant();
}

std::shared_ptr<xml::DomDocument> Account::ControlFormula() const {
  // A supply option counts unless it says "false" (in any case): an account
  // that never set it counts the movement.
  auto on = [&](const char* name) {
    const QVariant v = AccountInfo(QStringLiteral("ST") + QLatin1String(name));
    return v.isNull() || v.toString().trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
  };
  const QString attributes = QStringLiteral("boncheck=\"%1\" bondispatch=\"%2\" bontransout=\"%3\" bontransway=\"%4\"")
                                 .arg(on("bOnCheck") ? u"true" : u"false", on("bOnDispatch") ? u"true" : u"false",
                                      on("bOnTransOut") ? u"true" : u"false", on("bOnTransWay") ? u"true" : u"false");
  auto document = std::make_shared<xml::DomDocument>();
  // Both elements take the same attributes, since arg replaces both places of %1. With bOnCheck
  // set to "False" and the rest unset, boncheck is "false" and the other three are "true". The
  // inserted values are just these two words, so nothing needs escaping. Each call builds a new
  // document.
  const QString text = QStringLiteral("<formula><batch %1/><normal %1/></formula>").arg(attributes);
  if (!document->loadXML(text)) throw std::runtime_error("The availability formula could not be made.");
  return document;
}

QString Account::BatchOut() const { return AccountInfo(QStringLiteral("STBatchOut")).toString().trimmed(); }

QString Account::InOutTrace() const { return AccountInfo(QStringLiteral("STInOutTrace")).toString().trimmed(); }

QDate Account::STStartDate() const { return values::dateOf(AccountInfo(QStringLiteral("STdSTFirstDate"))); }

// Unset or blank means off, the opposite of the supply options in ControlFormula. Text that toBool
// rejects with an exception also counts as off, so a badly filled option does not stop the caller.
bool Account::FloatRateRule() const {
  const QVariant v = AccountInfo(QStringLiteral("STFloatRateRule"));
  if (v.isNull() || v.toString().trimmed().isEmpty()) return false;
  try {
    return values::toBool(v);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace host
