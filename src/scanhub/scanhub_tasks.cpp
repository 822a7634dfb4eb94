// The task list: built from a host voucher's head and body, handed out as
// copies with the detail and error lists, emptied between vouchers.
#include "scanhub/scanhub_state.h"

#include "scanhub/mod_pub.h"

#include "common/listdoc/listdoc.h"
#include "common/module/pass_over.h"
#include "platform/values/dates.h"
#include "platform/values/format.h"
#include "platform/values/values.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace scanhub {

namespace {

// The callers append to and remove from the node returned here without testing it, so a list with
// no rs:data throws instead of yielding a null node.
xml::Node listData(const xml::DomDocument& list) {
  const xml::Node data = list.selectSingleNode(QStringLiteral("//rs:data"));
  if (data.isNull()) throw xml::Error(QStringLiteral("The list has no rs:data."));
  return data;
}

// Only the z:row elements go; whatever else the list document holds stays, so new rows can be
// appended afterwards. The listData call at the top is there for its throw: a document that is no
// list fails before a row is touched.
void removeRows(xml::DomDocument& list) {
  const xml::Node data = listData(list);
  for (const xml::Node& row : list.selectNodes(QStringLiteral("//z:row"))) {
    xml::Node parent = row.parentNode();
    if (!parent.isNull()) parent.removeChild(row);
  }
  (void)data;
}

// The copy goes through the XML text, so it shares no node with the service's own list and a
// caller may change it freely. Before the lists exist this throws, and so do the three getters
// built on it.
xml::DomDocument copyOf(const std::optional<xml::DomDocument>& list) {
  if (!list) throw std::runtime_error("The scan lists are not set up.");
  xml::DomDocument copy;
  copy.loadXML(list->xml());
  return copy;
}

// How a task-line value is written from the voucher's: "int" and "float"
// as the absolute value of the text's leading number (nothing for an empty
// text), "date" as yyyy-mm-dd (a text that is no date unchanged; nothing for
// an empty text), anything else as the text itself.
std::optional<QString> taskValue(const QString& value, const QString& datatype) {
  // The sign is dropped: "-12.5" gives 12.5. An empty text gives no value at all, which is
  // different from 0.
  if (datatype == QLatin1String("int") || datatype == QLatin1String("float")) {
    if (value.isEmpty()) return std::nullopt;
    return values::format(std::fabs(values::val(value)), QString());
  }
  if (datatype == QLatin1String("date")) {
    if (value.isEmpty()) return std::nullopt;
    const std::optional<values::DateText> date = values::parseDateText(value);
    // A text that parses but holds no date part leaves an invalid day, and is then returned as it
    // came.
    const QDate day = date && date->hasDate ? QDate(date->year, date->month, date->day) : QDate();
    if (!day.isValid()) return value;
    return day.toString(QStringLiteral("yyyy-MM-dd"));
  }
  return value;
}

// The task list's sort: cinvcode ascending, fscanqty descending, iquantity
// ascending; numbers compared as numbers, a missing value before any other.
struct SortKey {
  std::optional<QString> item;
  std::optional<double> scanned;
  std::optional<double> quantity;
};

std::optional<double> numberOf(const xml::Node& row, const char* column) {
  const std::optional<QString> text = row.getAttribute(QLatin1String(column));
  if (!text || text->isEmpty()) return std::nullopt;
  return values::readNumber(*text);
}

// Gives -1, 0 or 1 and needs only operator< of the type. Two missing values count as equal.
template <class T>
int compareOptional(const std::optional<T>& a, const std::optional<T>& b) {
  if (!a && !b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

// Item codes compare without regard to case. The test on fscanqty is turned round for descending
// order, which also puts a row without fscanqty behind those that have one: for one item, 5, 2,
// missing.
bool sortsBefore(const SortKey& a, const SortKey& b) {
  std::optional<QString> ai = a.item ? std::optional<QString>(a.item->toLower()) : std::nullopt;
  std::optional<QString> bi = b.item ? std::optional<QString>(b.item->toLower()) : std::nullopt;
  if (int c = compareOptional(ai, bi)) return c < 0;
  if (int c = compareOptional(a.scanned, b.scanned)) return c > 0;
  return compareOptional(a.quantity, b.quantity) < 0;
}

void sortTasks(xml::DomDocument& list) {
  const xml::Node data = listData(list);
  std::vector<std::pair<SortKey, xml::Node>> rows;
  for (const xml::Node& row : list.selectNodes(QStringLiteral("//rs:data/z:row")))
    rows.push_back(
        {SortKey{row.getAttribute(QStringLiteral("cinvcode")), numberOf(row, "fscanqty"), numberOf(row, "iquantity")},
         row});
  // A stable sort, so lines equal in all three keys keep the order of the voucher body.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return sortsBefore(a.first, b.first); });
  xml::Node into = data;
  // Taking each row out and appending it at the end, in sorted order, leaves the whole list sorted
  // once the last row has moved.
  for (auto& entry : rows) into.appendChild(into.removeChild(entry.second));
}

}  // namespace

// Replaces the task list only; the detail list, the error list and the codes already scanned stay
// until Refresh. The rule decides which head attribute names the source and which fields are
// copied.
void ScanhubSrv::GetTaskFromBody(const xml::DomDocument& oDomH, const xml::DomDocument& oDomB) {
  State& s = *d_;
  s.requireLists();
  removeRows(*s.m_domTask);

  const QString sourceAttr = GetAttrText(s.ruleElement(QStringLiteral("//sourcecheck")), QStringLiteral("vouchname"));
  const xml::Node headRow = oDomH.selectSingleNode(QStringLiteral("//z:row"));
  const QString source = sourceAttr.isEmpty() ? QString() : GetAttrText(headRow, sourceAttr);

  std::vector<xml::Node> fields;
  s.m_eleSrcSubIdField = xml::Node();
  for (const xml::Node& field : s.ruleElements(QStringLiteral("//copytaskfield/field"))) {
    const std::optional<QString> fieldSource = field.getAttribute(QStringLiteral("source"));
    if (!fieldSource) continue;
    // A field with an empty source applies to every voucher, one with a source only to vouchers of
    // that source. For source "A", fields marked "" and "A" are copied and one marked "B" is not.
    if (fieldSource->isEmpty() || *fieldSource == source) fields.push_back(field);
    // The first csrcsubid field whose source equals the voucher's is kept. Here an empty source is
    // no wildcard: it matches only a voucher without a source.
    if (s.m_eleSrcSubIdField.isNull() && *fieldSource == source &&
        field.getAttribute(QStringLiteral("barname")) == QStringLiteral("csrcsubid"))
      s.m_eleSrcSubIdField = field;
  }

  xml::Node data = listData(*s.m_domTask);
  for (const xml::Node& bodyRow : oDomB.selectNodes(QStringLiteral("//z:row"))) {
    xml::Node task = s.m_domTask->createElement(QStringLiteral("z:row"));
    task.setAttribute(QStringLiteral("csource"), source);
    for (const xml::Node& field : fields) {
      const QString from = GetAttrText(field, QStringLiteral("vouchname"));
      const QString to = GetAttrText(field, QStringLiteral("barname"));
      const QString datatype = GetAttrText(field, QStringLiteral("datatype")).toLower();
      // Head fields repeat the same head value on every task line.
      const xml::Node origin = GetAttrFlag(field, QStringLiteral("ishead")) ? headRow : bodyRow;
      const std::optional<QString> value = taskValue(GetAttrText(origin, from), datatype);
      if (value && !to.isEmpty()) task.setAttribute(to, *value);
    }
    // Set after the rule's fields, so no field can overwrite it. ModifyQuantityFromST finds the
    // line by this value.
    task.setAttribute(QStringLiteral("taskguid"), NewGuidText(QString(), true));
    data.appendChild(task);
  }
  // The earlier voucher's body is dropped first, so a throw from the sort or the copy cannot leave
  // it paired with the new tasks.
  s.m_domOldBody.reset();
  if (s.m_bScanSort) sortTasks(*s.m_domTask);
  xml::DomDocument body;
  body.loadXML(oDomB.xml());
  s.m_domOldBody = body;
}

// Lists not yet set up are skipped, so this may run before Init. Quantities still pending for
// barcode records are forgotten, not written.
void ScanhubSrv::Refresh() {
  State& s = *d_;
  s.m_domOldBody.reset();
  oDomCusBar = xml::DomDocument();
  for (std::optional<xml::DomDocument>* list : {&s.m_domDetail, &s.m_domTask, &s.m_domErr})
    if (*list) removeRows(**list);
  s.m_dicScanned = QSet<QString>();
  s.pendingUnpacking.clear();
}

xml::DomDocument ScanhubSrv::GetTaskDom() const { return copyOf(d_->m_domTask); }
xml::DomDocument ScanhubSrv::GetDetailDom() const { return copyOf(d_->m_domDetail); }
xml::DomDocument ScanhubSrv::GetErrDom() const { return copyOf(d_->m_domErr); }

bool ScanhubSrv::HaveUnScanTask() const {
  const State& s = *d_;
  if (!s.m_domTask) return false;
  // The lambdas cannot return from the method, so the answer travels through this flag, which also
  // ends the loop at the first open line.
  bool unscanned = false;
  modsvc::passOver([&] {
    for (const xml::Node& task : s.m_domTask->selectNodes(QStringLiteral("//z:row"))) {
      // A line whose numbers cannot be read does not hold the voucher back.
      modsvc::passOver([&] {
        // Both numbers are rounded by the quantity format before they are compared: under "#,##0",
        // 10.3 wanted and 10 scanned count as finished. Excess scans never make a line open.
        const double q = s.quantity(values::val(GetAttrText(task, QStringLiteral("iquantity"))));
        const double scanned = s.quantity(values::val(GetAttrText(task, QStringLiteral("fscanqty"))));
        if (q > scanned) unscanned = true;
      });
      if (unscanned) return;
    }
  });
  return unscanned;
}

// The csrcsubid argument is compared with taskguid. sErr is written only on a refusal or an
// exception and never cleared here, so the caller should pass it in empty.
QVariant ScanhubSrv::ModifyQuantityFromST(const QString& csrcsubid, const QVariant& iquantity, QVariant& oldiquantity,
                                          QString& sErr) {
  State& s = *d_;
  try {
    s.requireLists();
    xml::Node line;
    for (const xml::Node& task : s.m_domTask->selectNodes(QStringLiteral("//z:row"))) {
      if (task.getAttribute(QStringLiteral("taskguid")) == csrcsubid) {
        line = task;
        break;
      }
    }
    // An unknown line is passed over without a message.
    if (line.isNull()) return {};
    // The caller's variable itself becomes "0" when it was empty.
    if (values::text(oldiquantity).isEmpty()) oldiquantity = QStringLiteral("0");
    const auto number = [](const QVariant& v) {
      const std::optional<double> n = values::toNumber(values::text(v));
      // Caught at the end of this method, where its text becomes sErr.
      if (!n) throw values::Error(QStringLiteral("Type mismatch"));
      return *n;
    };
    // A line nothing was scanned for yet holds no scanned quantity: 0.
    const QString scannedText = line.getAttribute(QStringLiteral("fscanqty")).value_or(QString());
    const double scanned = scannedText.trimmed().isEmpty() ? 0.0 : number(scannedText);
    const double oldQty = number(oldiquantity);
    const double newQty = number(iquantity);
    double n = newQty;
    // With m_bSmAddLine the change is applied to what was scanned: scanned 8, old 5, new 3 gives
    // 6. An old quantity of 0 leaves the scanned figure as it is. Without the option the new
    // quantity simply replaces it.
    if (s.m_bSmAddLine) n = oldQty == 0 ? scanned : scanned - oldQty + newQty;
    // A result of zero or less changes nothing and reports nothing.
    if (n <= 0) return {};
    // Reaching the task quantity exactly is allowed: with iquantity 10, 10 is booked and 11 is
    // refused, the line keeping its old fscanqty.
    if (number(line.getAttribute(QStringLiteral("iquantity")).value_or(QString())) >= n)
      line.setAttribute(QStringLiteral("fscanqty"), values::format(n, QString()));
    else
      sErr = s.userText(kOverTaskKey);
  } catch (const std::exception& error) {
    sErr = QString::fromUtf8(error.what());
  }
  return {};
}

}  // namespace scanhub
