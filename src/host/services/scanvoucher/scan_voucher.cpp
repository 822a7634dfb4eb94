/*
 * Builds a stock voucher in memory from barcode scans, then saves or deletes it together with its
 * scan details. The lines live in one list document, body_, while the head fields are plain
 * members from which the head document is built on request. Lines come from a dispatch note, from
 * a single dispatch-note line or from the results of a scan, and each gets a rowguid by which
 * later scans and take-backs find it again. A save drops the lines with no quantity, writes the
 * voucher, reads its number back and files the scan details under that number. Save and delete
 * each run in one transaction, so a failure in the second step also undoes the first.
 */
#include "host/services/scanvoucher/scan_voucher.h"

#include "host/db/account/sql_util.h"
#include "host/services/core/text_service.h"
#include "host/services/voucherco/voucher_save_stock.h"
#include "hostapi/bar_scan_panel.h"
#include "hostapi/voucher_co.h"
#include "platform/sys/system.h"
#include "platform/values/format.h"
#include "platform/values/values.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace host::scanvoucher {
namespace {

// ScanVoucher keeps a pointer to its profile and the lookups below return pointers into this
// table, which stays valid because it has static storage. The two flags at the end are canBeRed
// and fromDispatchNote.
constexpr ScanVoucherProfile kScanProfiles[] = {
    {"32", "rdrecord32", "ST020301", u"Wareside.Host.ScanVoucher.Title.32", true, true},
    {"08", "rdrecord08", "ST020801", u"Wareside.Host.ScanVoucher.Title.08", false, false},
};

// The rule both types share, but its type, the hook before each scan and
// how files are imported:
// a sales out checks, before a red voucher takes a code back, that the code
// went out to the voucher's customer. Lines are tasks by item; the quantity
// to ship is the task's; what a code books comes back as the line's
// quantity with its item and batch.
constexpr char kRuleTemplate[] =
    "<rules><scanrulers cvouchtype='%1'>"
    "<sourcecheck vouchname='csource' bImportBatch='%3'/>"
    "<copytaskfield>"
    "<field source='' vouchname='cinvcode' barname='cinvcode'/>"
    "<field source='' vouchname='cinvname' barname='cinvname'/>"
    "<field source='' vouchname='inquantity' barname='iquantity' datatype='float'/>"
    "<field source='' vouchname='rowguid' barname='crowguid'/>"
    "</copytaskfield>"
    "<copyresultfield>"
    "<field srcname='cinvcode' desname='cinvcode'/>"
    "<field srcname='cinvname' desname='cinvname'/>"
    "<field srcname='cbatch' desname='cbatch'/>"
    "<field srcname='iquantity' desname='iquantity'/>"
    "</copyresultfield>"
    "<scanruler><field source='' bscantask='1' barname='cinvcode' vouchname='cinvcode'/></scanruler>"
    "%2"
    "</scanrulers></rules>";

// A missing attribute and an empty one both read as empty text, so callers compare values without
// telling the two apart.
QString attr(const xml::Node& row, const char* column) {
  return listdoc::ListDoc::value(row, QLatin1String(column)).value_or(QString());
}

// Text that is no number counts as 0, so a line or result without a quantity adds nothing.
double numberOf(const QString& text) { return values::toNumber(text).value_or(0); }

// An empty rowset that declares the z prefix, which the "//z:row" queries rely on. Head, body and
// save documents all start from it.
QString listText() {
  return QStringLiteral(
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><rs:data/></xml>");
}

// The result columns a scan hands back that are no line columns.
bool isResultState(const QString& name) {
  // rowguid is not in this set although it must not be copied either: applyScan skips it on the
  // matched line and puts the new line's own key back after copying the result.
  return name == QLatin1String("guid") || name == QLatin1String("editprop") || name == QLatin1String("boverwriteqty") ||
         name == QLatin1String("taskguid") || listdoc::ListDoc::isNamespaceDeclaration(name);
}

}  // namespace

// Blanks around the type are ignored, but the rest must match exactly. The pointer returned
// belongs to the static table and is never to be freed.
const ScanVoucherProfile* scanProfileOfType(const QString& vouchType) {
  for (const ScanVoucherProfile& p : kScanProfiles)
    if (vouchType.trimmed() == QLatin1String(p.vouchType)) return &p;
  return nullptr;
}

const ScanVoucherProfile* scanProfileOfMenu(const QString& menuId) {
  for (const ScanVoucherProfile& p : kScanProfiles)
    if (menuId.trimmed() == QLatin1String(p.menuId)) return &p;
  return nullptr;
}

// For "32" the rule gets the hook and bImportBatch '0', for "08" no hook and '1'. An unknown type
// still gives a rule, with an empty cvouchtype, no hook and '0'.
QString scanRuleOf(const QString& vouchType) {
  const ScanVoucherProfile* profile = scanProfileOfType(vouchType);
  const QString hook = profile && profile->fromDispatchNote
                           ? QStringLiteral("<Parser><Events><BeforScan>%1</BeforScan></Events></Parser>")
                                 .arg(QString::fromUtf16(hostapi::kScanServiceClassName))
                           : QString();
  // Files for a sales out come in sections, one voucher each; files for an
  // other in as one batch.
  return QString::fromLatin1(kRuleTemplate)
      .arg(profile ? QLatin1String(profile->vouchType) : QLatin1String(""), hook,
           profile && !profile->fromDispatchNote ? QStringLiteral("1") : QStringLiteral("0"));
}

// Only the address of the profile is kept, so the profile must outlive the voucher; the entries of
// kScanProfiles do.
ScanVoucher::ScanVoucher(const ScanVoucherProfile& profile, QDate day)
    : date(day), profile_(&profile), body_(listdoc::ListDoc::fromXml(listText())) {}

// Built anew from the current fields at each call, so a document fetched earlier does not follow
// later changes to the head.
xml::DomDocument ScanVoucher::headDocument() const {
  listdoc::ListDoc head = listdoc::ListDoc::fromXml(listText());
  head.addRow({{QStringLiteral("cvouchtype"), QString::fromLatin1(profile_->vouchType)},
               {QStringLiteral("ddate"), date.toString(Qt::ISODate)},
               {QStringLiteral("cwhcode"), warehouse},
               {QStringLiteral("ccuscode"), customer},
               {QStringLiteral("cdlcode"), dispatchCode},
               // Lines of a dispatch note make the voucher's source: codes printed
               // for dispatch-note lines then match it.
               {QStringLiteral("csource"), dispatchCode.isEmpty() ? QString() : QStringLiteral("发货单")},
               {QStringLiteral("cmemo"), memo},
               {QStringLiteral("cmaker"), maker},
               {QStringLiteral("breturnflag"), red ? QStringLiteral("1") : QStringLiteral("0")},
               {QStringLiteral("sInvWhere"), QString()}});
  head.removeInsertWrappers();
  xml::DomDocument doc = head.document();
  // The red flag is given twice: as breturnflag in the row, and as isred on this element, which
  // hangs directly under the root and not in the row.
  xml::Node check = doc.createElement(QStringLiteral("checkoptional"));
  check.setAttribute(QStringLiteral("isred"), red ? QStringLiteral("1") : QStringLiteral("0"));
  doc.documentElement().appendChild(check);
  return doc;
}

// The index counts the rows of body_ in document order. One out of range gives empty text, so a
// caller may ask without checking lineCount first.
QString ScanVoucher::lineValue(int line, const char* column) const {
  const xml::NodeList rows = body_.rows();
  if (line < 0 || line >= rows.length()) return {};
  return attr(rows.item(line), column);
}

// The maker and the profile stay too, so the same clerk can go on with the next voucher of this
// type.
void ScanVoucher::clear() {
  customer.clear();
  dispatchCode.clear();
  memo.clear();
  red = false;
  body_ = listdoc::ListDoc::fromXml(listText());
}

xml::Node ScanVoucher::newLine() {
  xml::Node row = body_.addRow({{QString::fromLatin1(kRowKey), sys::newGuidText()},
                                {QStringLiteral("editprop"), QStringLiteral("A")},
                                {QStringLiteral("inquantity"), QStringLiteral("0")},
                                {QStringLiteral("iquantity"), QStringLiteral("0")}});
  body_.removeInsertWrappers();
  // The row is looked up again by its key once the wrappers are gone, so that the caller works on
  // the node as it now stands in the list.
  return body_.rowByKey(QLatin1String(kRowKey), attr(row, kRowKey));
}

// Two lines are the same when item, batch, dispatch-note line and the ten free items agree as
// exact text. The first such line in document order wins.
xml::Node ScanVoucher::lineLike(const xml::Node& matched, const xml::Node& result) const {
  // The value a new line would take: the result's over the matched line's.
  const auto wouldTake = [&](const QString& column) {
    // A column present in the result counts even when it is empty: a matched batch "B1" with
    // cbatch='' in the result is compared as no batch. Only a column the result lacks falls back
    // to the matched line.
    if (const std::optional<QString> v = result.getAttribute(column)) return *v;
    return matched.isNull() ? QString() : matched.getAttribute(column).value_or(QString());
  };
  QStringList columns{QStringLiteral("cinvcode"), QStringLiteral("cbatch"), QStringLiteral("idlsid")};
  for (int n = 1; n <= 10; ++n) columns << QStringLiteral("cfree%1").arg(n);
  for (const xml::Node& line : body_.rows()) {
    // A line marked "D" is passed over, so no quantity is added to it.
    if (attr(line, "editprop").toUpper() == QLatin1String("D")) continue;
    bool same = true;
    for (const QString& column : columns)
      same = same && line.getAttribute(column).value_or(QString()) == wouldTake(column);
    if (same) return line;
  }
  return {};
}

// The guid ties a result to its row in `lines`, the copy the scan worked on, and that copy's
// rowguid leads to the line in body_. Results are applied one after another, so a line added by
// one result can take the quantity of the next.
void ScanVoucher::applyScan(const xml::DomDocument& lines, const xml::DomDocument& results) {
  for (const xml::Node& result : results.selectNodes(QStringLiteral("//z:row"))) {
    const QString guid = attr(result, "guid");
    xml::Node matched;
    for (const xml::Node& copy : lines.selectNodes(QStringLiteral("//z:row")))
      if (attr(copy, "guid") == guid) {
        matched = copy;
        break;
      }
    const double booked = numberOf(attr(result, "iquantity"));
    xml::Node line;
    // The lookup gives null when the line has left body_ since the copy was made. The result then
    // goes the same way as an "A" row, and its quantity is not lost.
    if (attr(result, "editprop") == QLatin1String("M") && !matched.isNull())
      line = body_.rowByKey(QLatin1String(kRowKey), attr(matched, kRowKey));
    // A line the scan would add that the voucher has already (the same
    // item, batch, free items and dispatch-note line) takes the quantity
    // instead: the codes of a box, or codes booked to one dispatch-note
    // line, add up on one line as repeated codes do.
    if (line.isNull()) line = lineLike(matched, result);
    if (!line.isNull()) {
      // A line holding 3 with 2 booked becomes 5, or 2 when boverwriteqty is "1". This holds as
      // well for a line found through lineLike.
      const double now =
          attr(result, "boverwriteqty") == QLatin1String("1") ? booked : numberOf(attr(line, "iquantity")) + booked;
      body_.setValue(line, QStringLiteral("iquantity"), values::format(now, QString()));
      continue;
    }
    // A new line: the matched line's values, the result's over them.
    line = newLine();
    // Kept aside because the result's columns, copied below, may include a rowguid that would
    // replace the fresh one, and two lines could then answer to one key.
    const QString key = attr(line, kRowKey);
    if (!matched.isNull())
      for (const xml::Attribute& a : matched.attributes())
        if (!isResultState(a.name) && a.name != QLatin1String(kRowKey)) body_.setValue(line, a.name, a.value);
    for (const xml::Attribute& a : result.attributes())
      if (!isResultState(a.name)) body_.setValue(line, a.name, a.value);
    body_.setValue(line, QString::fromLatin1(kRowKey), key);
    body_.setValue(line, QStringLiteral("editprop"), QStringLiteral("A"));
    // The quantity to ship stays on the matched line alone. With 10 to ship and 4 booked on
    // another batch, the new line gets inquantity 0 and iquantity 4; a copied 10 would count the
    // task twice.
    body_.setValue(line, QStringLiteral("inquantity"), QStringLiteral("0"));
    body_.setValue(line, QStringLiteral("iquantity"), values::format(booked, QString()));
  }
}

// The voucher is not touched until every check has passed: the lines are gathered in a separate
// list and taken over at the end, so a refused note leaves the earlier content as it was.
bool ScanVoucher::loadDispatchNote(db::Connection& c, const QString& code, const QString& language, QString& error) {
  const auto head = sql::rows(c,
                              QStringLiteral("select DLID, cDLCode, isnull(cCusCode, N''), isnull(breturnflag, 0), "
                                             "isnull(cCloser, N'') from DispatchList where cDLCode = @code"),
                              {{QStringLiteral("@code"), code.trimmed()}});
  if (head.empty()) {
    error = clerkText(language, "Wareside.Host.ScanVoucher.NoDispatchNote").arg(code.trimmed());
    return false;
  }
  if (!head[0][4].toString().isEmpty()) {
    error = clerkText(language, "Wareside.Host.ScanVoucher.DispatchNoteClosed").arg(head[0][1].toString());
    return false;
  }
  const auto lines =
      sql::rows(c,
                QStringLiteral("select l.autoid, l.cInvCode, isnull(i.cInvName, N''), isnull(l.cWhCode, N''), "
                               "isnull(l.iQuantity, 0) - isnull(l.fOutQuantity, 0) from DispatchLists l "
                               "left join Inventory i on i.cInvCode = l.cInvCode where l.DLID = @id "
                               "order by l.autoid"),
                {{QStringLiteral("@id"), head[0][0]}});
  QString lineWarehouse;
  listdoc::ListDoc filled = listdoc::ListDoc::fromXml(listText());
  for (const auto& row : lines) {
    const double left = row[4].toDouble();
    // Only a remainder that rounds to 0 drops the line. 10 ordered with 4 out leaves 6; a
    // remainder of -5 is kept and stored as 5, because inquantity holds the size without the sign.
    if (values::roundStored(left) == 0) continue;
    filled.addRow({{QString::fromLatin1(kRowKey), sys::newGuidText()},
                   {QStringLiteral("editprop"), QStringLiteral("A")},
                   {QStringLiteral("idlsid"), row[0].toString()},
                   {QStringLiteral("cinvcode"), row[1].toString()},
                   {QStringLiteral("cinvname"), row[2].toString()},
                   {QStringLiteral("inquantity"), values::format(std::fabs(left), QString())},
                   {QStringLiteral("iquantity"), QStringLiteral("0")}});
    // The head has one warehouse, so the first one named by a line still to ship is used. Lines
    // already shipped in full do not reach this point.
    if (lineWarehouse.isEmpty()) lineWarehouse = row[3].toString();
  }
  if (filled.rowCount() == 0) {
    error = clerkText(language, "Wareside.Host.ScanVoucher.DispatchNoteDone").arg(head[0][1].toString());
    return false;
  }
  filled.removeInsertWrappers();
  // From here the note replaces what the voucher held, including quantities already scanned. The
  // warehouse chosen before survives only when no line names one.
  body_ = filled;
  dispatchCode = head[0][1].toString();
  customer = head[0][2].toString();
  red = head[0][3].toInt() != 0;
  if (!lineWarehouse.isEmpty()) warehouse = lineWarehouse;
  return true;
}

bool ScanVoucher::addDispatchLine(db::Connection& c, const QString& lineId, const QString& language, QString& error) {
  // An id that is no whole number runs no query and ends in the same message as an id that is not
  // found.
  const std::optional<qlonglong> id = values::wholeId(lineId);
  const auto found =
      id ? sql::rows(c,
                     QStringLiteral("select l.autoid, l.cInvCode, isnull(i.cInvName, N''), h.cDLCode, "
                                    "isnull(h.cCusCode, N''), isnull(l.iQuantity, 0) - isnull(l.fOutQuantity, 0) "
                                    "from DispatchLists l inner join DispatchList h on h.DLID = l.DLID "
                                    "left join Inventory i on i.cInvCode = l.cInvCode where l.autoid = @id"),
                     {{QStringLiteral("@id"), *id}})
         : std::vector<std::vector<QVariant>>{};
  if (found.empty()) {
    error = clerkText(language, "Wareside.Host.ScanVoucher.NoDispatchLine").arg(lineId);
    return false;
  }
  const auto& row = found[0];
  // One voucher ships one customer's goods.
  if (!customer.isEmpty() && row[4].toString() != customer) {
    error =
        clerkText(language, "Wareside.Host.ScanVoucher.OtherCustomerLine").arg(row[3].toString(), row[4].toString());
    return false;
  }
  // A line the voucher already has counts as success and is left alone, so asking for it again
  // neither doubles it nor resets its scanned quantity.
  for (const xml::Node& line : body_.rows())
    if (attr(line, "idlsid") == row[0].toString()) return true;
  xml::Node line = newLine();
  body_.setValue(line, QStringLiteral("idlsid"), row[0].toString());
  body_.setValue(line, QStringLiteral("cinvcode"), row[1].toString());
  body_.setValue(line, QStringLiteral("cinvname"), row[2].toString());
  body_.setValue(line, QStringLiteral("inquantity"), values::format(std::fabs(row[5].toDouble()), QString()));
  // The first line settles the customer and the dispatch code. A later line from another note of
  // the same customer is added, but the head keeps the first note's code.
  if (customer.isEmpty()) customer = row[4].toString();
  if (dispatchCode.isEmpty()) dispatchCode = row[3].toString();
  return true;
}

// For a line number out of range it returns false and leaves `error` as it was. oldQuantity is set
// only on success, and is read before the new value overwrites it.
bool ScanVoucher::setTypedQuantity(int line, const QString& text, const QString& language, QString& oldQuantity,
                                   QString& error) {
  const xml::NodeList rows = body_.rows();
  if (line < 0 || line >= rows.length()) return false;
  const std::optional<double> typed = values::toNumber(text.trimmed());
  // 0 and 1e12 are both accepted. The isfinite test is needed for NaN, which passes the two
  // comparisons.
  if (!typed || *typed < 0 || !std::isfinite(*typed) || *typed > 1e12) {
    error = clerkText(language, "Wareside.Host.ScanVoucher.BadQuantity").arg(text);
    return false;
  }
  oldQuantity = attr(rows.item(line), "iquantity");
  body_.setValue(rows.item(line), QStringLiteral("iquantity"), values::format(*typed, QString()));
  return true;
}

xml::Node ScanVoucher::lineOfScan(const QString& rowKey, const xml::Node& detail) const {
  if (!rowKey.isEmpty()) {
    const xml::Node line = body_.rowByKey(QLatin1String(kRowKey), rowKey);
    if (!line.isNull()) return line;
  }
  // A code booked to no task line went to the line of its item, batch and
  // free items, as applyScan put it there.
  return lineLike(xml::Node(), detail);
}

void ScanVoucher::takeBackScan(const xml::Node& line, double quantity) {
  if (line.isNull()) return;
  // 5 less 2 leaves 3, while 1 less 2 gives 0. The floor matters because the clerk may have typed
  // a smaller quantity since the code was scanned.
  const double left = std::max(0.0, numberOf(attr(line, "iquantity")) - quantity);
  if (values::roundStored(left) == 0 && attr(line, "idlsid").isEmpty()) {
    body_.removeRow(line);
    return;
  }
  body_.setValue(line, QStringLiteral("iquantity"), values::format(values::roundStored(left), QString()));
}

// Removing a row moves the lines after it up by one, so line numbers a caller holds are out of
// date after a call that removed one.
bool ScanVoucher::clearLine(int line) {
  const xml::NodeList rows = body_.rows();
  if (line < 0 || line >= rows.length()) return false;
  const xml::Node row = rows.item(line);
  if (attr(row, "idlsid").isEmpty())
    body_.removeRow(row);
  else
    body_.setValue(row, QStringLiteral("iquantity"), QStringLiteral("0"));
  return true;
}

xml::DomDocument ScanVoucher::saveBodyDocument() const {
  listdoc::ListDoc lines = listdoc::ListDoc::fromXml(listText());
  for (const xml::Node& row : body_.rows()) {
    // Rounded before the test, so a remnant too small to be stored is left out like a plain 0.
    // body_ itself keeps such lines.
    if (values::roundStored(numberOf(attr(row, "iquantity"))) == 0) continue;
    std::vector<xml::Attribute> values;
    // Namespace declarations are left behind because the new list's root already has them.
    for (const xml::Attribute& a : row.attributes())
      if (!listdoc::ListDoc::isNamespaceDeclaration(a.name)) values.push_back(a);
    lines.addRow(values);
  }
  lines.removeInsertWrappers();
  return lines.document();
}

namespace {

// Runs `work` in one transaction on `c`: committed when it gives true,
// rolled back when it gives false (its reason in `error`) or throws (the
// error's text in `error`).
bool inOneTransaction(db::Connection& c, QString& error, const std::function<bool()>& work) {
  // Thrown to make the transaction roll back when `work` merely returns false. It is not a
  // std::exception, so it has its own handler, which leaves the reason `work` wrote in `error`
  // untouched.
  struct Undone {};
  try {
    sql::inTransaction(c, [&] {
      if (!work()) throw Undone{};
    });
    return true;
  } catch (const Undone&) {
    return false;
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
}

// The items of the lines a stock check reported, for the clerk.
QString shortItems(const xml::DomDocument& check) {
  // Each item is named once, in the order first reported, however many lines of it are short.
  QStringList items;
  for (const xml::Node& row : check.selectNodes(QStringLiteral("//zeroout/z:row"))) {
    const QString item = attr(row, "cinvcode");
    if (!items.contains(item)) items << item;
  }
  return items.join(QStringLiteral(", "));
}

}  // namespace

// The voucher must be saved before its details, since they are filed under a number that exists
// only afterwards. Nothing scanned, or no customer on a sales out, is refused before a transaction
// is opened.
bool saveScanVoucher(db::Connection& c, hostapi::VoucherCO& vouchers, hostapi::BarScanPanel& panel,
                     const ScanVoucher& voucher, const QString& language, SavedVoucher& saved, QString& error) {
  error.clear();
  const xml::DomDocument head = voucher.headDocument();
  const xml::DomDocument body = voucher.saveBodyDocument();
  if (body.selectSingleNode(QStringLiteral("//z:row")).isNull()) {
    error = clerkText(language, "Wareside.Host.ScanVoucher.NothingScanned");
    return false;
  }
  // A sales out goes to a customer: the return check of a later red
  // voucher compares the customer a code went out to.
  if (voucher.profile().fromDispatchNote && voucher.customer.trimmed().isEmpty()) {
    error = clerkText(language, "Wareside.Host.ScanVoucher.NoCustomer");
    return false;
  }
  SavedVoucher made;
  made.red = voucher.red;
  const bool done = inOneTransaction(c, error, [&] {
    xml::DomDocument check;
    bool checkStock = true, checkLimits = false;
    if (!vouchers.Save(QString::fromLatin1(voucher.profile().vouchType), head, body, error, c, made.id, check,
                       checkStock, checkLimits, voucher.red)) {
      // A refusal without a text of its own is told as a shortage of stock, with the items taken
      // from the check document.
      if (error.isEmpty()) error = clerkText(language, "Wareside.Host.ScanVoucher.StockShort").arg(shortItems(check));
      return false;
    }
    // Read on the same connection, inside the transaction, where the new head is already visible.
    // The table name cannot be a bound parameter; it comes from the profile, not from input.
    made.code =
        sql::scalar(
            c, QStringLiteral("select cCode from %1 where ID = @id").arg(QLatin1String(voucher.profile().headTable)),
            {{QStringLiteral("@id"), made.id.toLongLong()}})
            .toString();
    QString detailError;
    if (panel.SaveScanDetail(c, detailError, made.code)) return true;
    error = detailError.isEmpty() ? clerkText(language, "Wareside.Host.ScanVoucher.DetailsNotSaved") : detailError;
    return false;
  });
  // Handed over only after the commit, so a failed save leaves the caller's `saved` as it was and
  // never shows an id that was rolled back.
  if (done) saved = made;
  return done;
}

bool deleteScanVoucher(db::Connection& c, hostapi::BarScanPanel& panel, const ScanVoucherProfile& profile,
                       const SavedVoucher& saved, const QString& language, QString& error) {
  error.clear();
  vouchersave::StockVoucherType type;
  // This call also fills `type`, which the delete below needs. A voucher with no id or a type it
  // does not know is refused before any transaction.
  if (!saved.isSaved() || !vouchersave::stockVoucherTypeOf(QString::fromLatin1(profile.vouchType), type)) {
    error = clerkText(language, "Wareside.Host.ScanVoucher.NothingToDelete");
    return false;
  }
  return inOneTransaction(c, error, [&] {
    if (!vouchersave::deleteStockVoucher(c, type, saved.id, language, error)) return false;
    // A red voucher's codes turn back the other way.
    QString detailError;
    // A red voucher numbered "0001" is passed as "0001isred". The voucher is already deleted at
    // this point, but a failure here rolls that back.
    if (panel.DeleteScanDetail(c, detailError, saved.red ? saved.code + QStringLiteral("isred") : saved.code))
      return true;
    error = detailError.isEmpty() ? clerkText(language, "Wareside.Host.ScanVoucher.DetailsNotDeleted") : detailError;
    return false;
  });
}

}  // namespace host::scanvoucher
