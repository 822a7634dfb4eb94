/*
 * Implements the helper that components share: recordset and XML conversion, text forms of values,
 * number formats and voucher data. Recordset conversions go through ListDoc, and RecordsetToDom
 * then also resolves the pending changes into plain rows. An instance holds just its language and
 * an optional text service; the methods get their other data from arguments or process-wide
 * services. Callers reach the helper through hostHelper(), which prefers an installed replacement
 * to the default instance.
 */
#include "host/services/core/host_helper_service.h"

#include "common/listdoc/listdoc.h"
#include "host/services/core/text_service.h"
#include "host/services/core/voucher_numbering.h"
#include "hostapi/login.h"
#include "hostapi/toolbar.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/system.h"
#include "platform/values/dates.h"
#include "platform/values/format.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QDateTime>
#include <QTime>

#include <stdexcept>

#include <atomic>

namespace host {
namespace {

// The places after the point of a number format. The format is checked as
// the display checks it, so that a format it would refuse is refused here too.
int decimalsOfFormat(const QString& format) {
  // The formatted text is dropped; the call is made for the error it raises on a bad format.
  values::format(0.0, format);
  const qsizetype point = format.indexOf(u'.');
  // For "0.000" the size is 5 and the point stands at 1, which gives 5 - 1 - 1 = 3 places.
  return point < 0 ? 0 : static_cast<int>(format.size() - point - 1);
}

// Null means that the default instance is in use. The pointer does not own the helper, so whoever
// installs one must keep it alive until it is replaced.
std::atomic<hostapi::HostHelper*> installed{nullptr};

// The current row of a pending change: the original row with the changed
// values set and the columns listed in rs:forcenull taken away.
xml::Node currentRowOfUpdate(const xml::Node& update) {
  xml::Node original;
  xml::Node changes;
  for (xml::Node child = update.firstChild(); !child.isNull(); child = child.nextSibling()) {
    if (child.hasName("rs:original")) {
      for (xml::Node r = child.firstChild(); !r.isNull(); r = r.nextSibling())
        if (r.hasName("z:row")) original = r;
    } else if (child.hasName("z:row")) {
      changes = child;
    }
  }
  // Without an original row the changed row stands alone; with neither, the null node tells the
  // caller to insert nothing.
  if (original.isNull()) return changes.isNull() ? xml::Node() : changes.cloneNode(true);
  // Works on a copy, because the original still hangs under the update element.
  xml::Node row = original.cloneNode(true);
  if (changes.isNull()) return row;
  // With an original a="1" b="2" and changes a="5" rs:forcenull="b", the result has a="5" and no
  // b. A null column is one whose attribute is absent.
  for (const xml::Attribute& a : changes.attributes()) {
    if (a.name == QLatin1String("rs:forcenull")) {
      for (const QString& column : a.value.split(u' ', Qt::SkipEmptyParts)) row.removeAttribute(column);
    } else {
      row.setAttribute(a.name, a.value);
    }
  }
  return row;
}

// Turns the pending form under rs:data into plain rows, in place.
void flattenPendingRows(xml::DomDocument& doc) {
  xml::Node data = doc.selectSingleNode(QStringLiteral("//rs:data"));
  if (data.isNull()) return;
  xml::Node node = data.firstChild();
  while (!node.isNull()) {
    // Taken before the node is removed, since its sibling link would no longer lead through
    // rs:data. Rows put in front of the node are not visited again.
    const xml::Node next = node.nextSibling();
    // The inserted rows move out one by one in front of their wrapper, which keeps their order,
    // and the emptied wrapper is then removed.
    if (node.hasName("rs:insert")) {
      while (!node.firstChild().isNull()) data.insertBefore(node.removeChild(node.firstChild()), node);
      data.removeChild(node);
    } else if (node.hasName("rs:update")) {
      const xml::Node row = currentRowOfUpdate(node);
      // The resolved row takes the place of its update element, so the row order stays the same.
      if (!row.isNull()) data.insertBefore(row, node);
      data.removeChild(node);
    } else if (node.hasName("rs:delete")) {
      data.removeChild(node);
    }
    node = next;
  }
}

}  // namespace

HostHelperService::HostHelperService(const QString& languageRegion, const hostapi::TextService* texts)
    : languageRegion_(languageRegion), texts_(texts) {}

QString HostHelperService::GetString(const QString& key) const {
  // The fallback is looked up at each call, not stored at construction.
  const hostapi::TextService& texts = texts_ ? *texts_ : textService();
  return texts.GetResString(key, languageRegion_);
}

xml::DomDocument HostHelperService::RecordsetToDom(db::Recordset& rs) const {
  xml::DomDocument doc = listdoc::ListDoc::fromRecordset(rs).document();
  flattenPendingRows(doc);
  return doc;
}

xml::DomDocument HostHelperService::RecordsetToListDom(db::Recordset& rs) const {
  return listdoc::ListDoc::fromRecordset(rs).document();
}

QString HostHelperService::FieldText(const db::Field& field) const {
  const QVariant value = field.Value();
  if (!value.isValid() || value.isNull()) return QString();
  switch (value.metaType().id()) {
    case QMetaType::QString:
      return value.toString();
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
      return values::format(value.toDate(), QStringLiteral("yyyy-mm-dd"));
    case QMetaType::QDateTime: {
      // Only exactly midnight shortens the text to the date; 00:00:01 is written with its time. In
      // these patterns "mm" is the month and "nn" the minutes.
      const QDateTime dt = value.toDateTime();
      return values::format(
          dt, dt.time() == QTime(0, 0) ? QStringLiteral("yyyy-mm-dd") : QStringLiteral("yyyy-mm-dd hh:nn:ss"));
    }
    default:
      if (values::isNumberType(value.metaType().id())) return values::format(value.toDouble(), QString());
      return value.toString();
  }
}

bool HostHelperService::IsBlank(const QString& text) const { return text.isEmpty(); }

QString HostHelperService::GetUserText(const QString& key) const { return GetString(key); }

QString HostHelperService::FormatOfFieldType(short fieldType) const {
  // The field type itself serves as the number of decimals, so 2 gives the same format as
  // FormatOfDecimals(2). A negative type gives an empty format.
  if (fieldType < 0) return QString();
  return values::decimalPicture(fieldType, true);
}

db::Recordset HostHelperService::DomToRecordset(const xml::DomDocument& doc) const {
  db::Recordset rs;
  listdoc::ListDoc(doc).toRecordset(rs);
  return rs;
}

double HostHelperService::RoundByFormat(double value, const QString& format) const {
  if (format.isEmpty()) return value;
  const double rounded = values::roundHalfAway(value, decimalsOfFormat(format));
  // A small negative number such as -0.001 can round to -0.0, which compares equal to 0.0;
  // returning the literal drops the sign.
  return rounded == 0.0 ? 0.0 : rounded;
}

QString HostHelperService::FormatOfDecimals(int decimals) const { return values::decimalPicture(decimals, true); }

QVariant HostHelperService::NullToEmpty(const QVariant& value) const {
  if (!value.isValid() || value.isNull()) return QVariant(QStringLiteral(""));
  return value;
}

QString HostHelperService::NewGuid() const { return sys::newGuidText(); }

QString HostHelperService::WorkTableSessionText() const { return QString::number(sys::terminalSessionId()); }

void HostHelperService::DropTableIfExists(db::Connection& connection, const QString& name) const {
  // The name goes into the statement as it is: it must be a name and nothing more.
  if (values::sqlNameProblem(name) != values::SqlNameProblem::None)
    throw std::invalid_argument("not a table name: \"" + name.toStdString() + "\"");
  db::executeText(connection, QStringLiteral("DROP TABLE IF EXISTS ") + name);
}

bool HostHelperService::IsMultiDepartmentOut(const hostapi::QsLogin& system, const QString&) const {
  const std::shared_ptr<hostapi::Account> account = system.GetAccount();
  if (!account) return true;
  const QVariant option = account->AccountInfo(QStringLiteral("bMaterialOutMultiDept"));
  // The answer is false only when the option holds a text that reads as false. Text that toBool
  // refuses counts as true, like a missing option.
  if (option.isNull() || option.toString().trimmed().isEmpty()) return true;
  try {
    return values::toBool(option.toString());
  } catch (const values::Error&) {
    return true;
  }
}

bool HostHelperService::VoucherDirection(const QString& vouchType, QString& direction) const {
  const std::optional<qlonglong> type = values::wholeId(vouchType);
  // For a text that is no whole number, as for a type not listed below, the result is false and
  // `direction` keeps the caller's value.
  if (!type) return false;
  switch (*type) {
    case 1:
    case 8:
    case 10:
      direction = QStringLiteral("1");
      return true;
    case 9:
    case 11:
    case 32:
      direction = QStringLiteral("0");
      return true;
    default:
      return false;
  }
}

QString HostHelperService::FilterValue(const QVariant& value) const {
  if (!value.isValid() || value.isNull()) return QStringLiteral("Null");
  switch (value.metaType().id()) {
    case QMetaType::Bool:
      // True is written as -1, the number a Variant True converts to, and not as 1.
      return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::QDate:
      return u'#' + values::format(value.toDate(), QStringLiteral("yyyy-mm-dd")) + u'#';
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      return u'#' +
             values::format(
                 dt, dt.time() == QTime(0, 0) ? QStringLiteral("yyyy-mm-dd") : QStringLiteral("yyyy-mm-dd hh:nn:ss")) +
             u'#';
    }
    default:
      if (values::isNumberType(value.metaType().id())) return values::format(value.toDouble(), QString());
      // Doubling keeps a quote inside the literal: a'b becomes 'a''b'.
      return u'\'' + values::doubledQuotes(value.toString()) + u'\'';
  }
}

QString HostHelperService::GetVoucherCode(const hostapi::QsLogin& system, const QString& cardNumber,
                                          const xml::DomDocument& head, short&, short&) const {
  QDate date;
  const listdoc::ListDoc doc(head);
  // The head row being edited stands inside rs:insert: every row counts.
  const xml::NodeList rows = doc.rows();
  if (rows.length() > 0) {
    const std::optional<QString> text =
        listdoc::ListDoc::valueOf(rows.item(0), {QStringLiteral("ddate"), QStringLiteral("dtvdate")});
    if (text) date = values::dateTimeFromText(*text).date();
  }
  // Reached also when the row has a date text that yields no valid date. The login's date is
  // tested in the same way before the system date is used.
  if (!date.isValid()) {
    if (const std::shared_ptr<hostapi::VelaLogin> login = system.OldLogin())
      date = values::dateTimeFromText(login->CurDate()).date();
  }
  if (!date.isValid()) date = QDate::currentDate();
  db::Connection account = system.AccountConnection();
  return proposeVoucherCode(account, cardNumber, date);
}

bool HostHelperService::HasText(const QVariant& value) const {
  return value.isValid() && !value.isNull() && !value.toString().isEmpty();
}

xml::DomDocument HostHelperService::GetTemplateDocument(db::Recordset& rs) const {
  listdoc::ListDoc doc = listdoc::ListDoc::fromRecordset(rs);
  // Only the children of rs:data are removed, so the column definitions outside it remain. This
  // relies on document() giving access to the same tree here and in the return below.
  xml::Node data = doc.document().selectSingleNode(QStringLiteral("//rs:data"));
  if (!data.isNull()) {
    while (!data.firstChild().isNull()) data.removeChild(data.firstChild());
  }
  return doc.document();
}

std::shared_ptr<com::Object> HostHelperService::GetArchiveObject(const QString&, const QString&) const {
  return nullptr;
}

void HostHelperService::LoadImage(hostapi::ImageList& images, int index, const QString& key, int hostImage,
                                  int format) const {
  // Checked before the list is touched, so a refused format adds nothing.
  if (format != 0 && format != 1) throw std::invalid_argument("a host picture is a bitmap (0) or an icon (1)");
  images.add(index, key, hostImage, format);
}

HostHelperService& defaultHostHelper() {
  // Created at the first call and kept for the life of the process, so the returned reference
  // stays valid, and a language set on it holds for later callers.
  static HostHelperService helper;
  return helper;
}

hostapi::HostHelper& hostHelper() {
  hostapi::HostHelper* replacement = installed.load();
  return replacement ? *replacement : defaultHostHelper();
}

// Swaps and returns the previous pointer in one atomic step. ScopedHostHelper puts that pointer
// back, so nested scopes must end in reverse order.
hostapi::HostHelper* installHostHelper(hostapi::HostHelper* replacement) { return installed.exchange(replacement); }

}  // namespace host
