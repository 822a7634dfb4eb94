/*
 * Serves the workbench's head and component lists from SQL views, over a connection opened for
 * this object alone. init must come first: it opens the connection, takes the number formats from
 * the account and works out a select list and an empty list document for each view. The form then
 * sets conditions, orders and flags; GetDataHead counts and fetches a page of heads, and
 * GetDataBody fetches the lines of the heads whose keys were put in AppendCondition. Both join the
 * mode's own restriction with the form's condition and return a list document. After ExitRefer a
 * query throws until init runs again.
 */
#include "host/services/refer/refer_object.h"

#include "common/listdoc/listdoc.h"
#include "common/module/language.h"
#include "hostapi/login.h"
#include "platform/com/dictionary.h"
#include "platform/db/command.h"
#include "platform/db/errors.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/quoting.h"

#include <QRegularExpression>

#include <stdexcept>

namespace host::refer {

namespace {

// A column name of a view, bracketed for T-SQL (the views' names are plain).
QString bracket(const QString& name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

// At most 18 digits are accepted because such a number always fits a signed 64-bit integer, so the
// later toLongLong cannot overflow.
bool isInteger(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,18}$"));
  return digits.match(text).hasMatch();
}

// The text must number its marks in the order of `values`: the entry at index 0 is bound as @p0,
// the next as @p1.
struct Query {
  QString text;
  std::vector<QVariant> values;  // bound as @p0, @p1, ...
};

db::Recordset run(db::Connection& connection, const Query& query) {
  db::BoundValues bound;
  for (size_t i = 0; i < query.values.size(); ++i) {
    const QVariant& v = query.values[i];
    // Row ids arrive as LongLong and are bound as integers, so they compare with the key column as
    // numbers; any other value is bound as text.
    bound.push_back({QStringLiteral("@p%1").arg(i), v,
                     v.typeId() == QMetaType::LongLong ? db::DataType::BigInt : db::DataType::VarWChar});
  }
  db::Command cmd = db::textCommand(connection, query.text, bound);
  // Zero means no time limit, so a long list query is not cut off.
  cmd.setCommandTimeout(0);
  return cmd.Execute();
}

// "where" text of the given parts, each in parentheses.
QString whereOf(const QStringList& parts) {
  // With no parts the result is empty, so callers can append it without a test. The parentheses
  // keep an "or" inside one part: "a > 0" and "b = 1 or c = 2" give " where (a > 0) and (b = 1 or
  // c = 2)".
  if (parts.isEmpty()) return QString();
  return QStringLiteral(" where (") + parts.join(QStringLiteral(") and (")) + QLatin1Char(')');
}

}  // namespace

ReferObject::ReferObject(int mode) : info_(modeInfo(mode)) {}

ReferObject::~ReferObject() {
  // Close may throw, and an exception leaving a destructor would end the program, so it is
  // swallowed here.
  try {
    if (conn_.State() != 0) conn_.Close();
  } catch (...) {
  }
}

void ReferObject::init(std::shared_ptr<hostapi::QsLogin> system, const QString& instanceId) {
  if (!system) throw std::invalid_argument("refer object: no system object");
  system_ = std::move(system);
  instanceId_ = instanceId;
  // A connection of its own: the form's list queries and work-table
  // statements must not run inside a transaction of the caller's connection.
  if (conn_.State() != 0) conn_.Close();
  db::Connection own;
  own.Open(system_->AccountConnection().ConnectionString());
  own.setCommandTimeout(0);
  conn_ = own;
  // Without an account the defaults of NumberFormats stay in force.
  if (auto account = system_->GetAccount()) {
    formats_.quantity = account->FormatQuanDecString();
    formats_.pieces = account->FormatNumDecString();
    formats_.rate = account->FormatExchDecString();
  }
  // describe queries through conn_, so it can run only once the new connection is in place.
  head_ = describe(info_.headView, true);
  body_ = describe(info_.bodyView, false);
}

void ReferObject::ExitRefer(com::Dictionary&) {
  if (conn_.State() != 0) conn_.Close();
}

void ReferObject::requireOpen() const {
  if (conn_.State() == 0) throw std::logic_error("refer object: used before init or after ExitRefer");
}

// Learns the view's columns from a query that returns no rows, then builds a select list that
// gives each one its lower-case name. The list is built once per init, so a column added to the
// view later appears only after the next init.
ReferObject::Source ReferObject::describe(const QString& view, bool head) {
  Source source;
  source.view = view;
  db::Recordset probe;
  probe.Open(QStringLiteral("select * from %1 where 1=2").arg(view), conn_);
  QStringList items;
  QStringList seen;
  const int count = probe.Fields().Count();
  for (int i = 0; i < count; ++i) {
    const QString name = probe.Fields(i).Name();
    const QString lower = name.toLower();
    // Names that differ only in case would end up as the same alias, so the first one wins. selcol
    // and yxj are skipped because the object's own versions are appended below.
    if (seen.contains(lower) || lower == QLatin1String("selcol") || lower == QLatin1String("yxj")) continue;
    seen << lower;
    items << QStringLiteral("%1.%2 as %3").arg(view, bracket(name), bracket(lower));
  }
  probe.Close();
  items << QStringLiteral("convert(nvarchar(2), N'') as selcol");
  // The kitting priority: a whole number the clerk fills in, empty at first.
  if (head) items << QStringLiteral("convert(int, null) as yxj");
  source.selectList = items.join(QLatin1Char(','));
  // The finished select list is run once more without rows, so that an empty list has the same
  // columns as a filled one, the added ones included.
  db::Recordset empty;
  empty.Open(QStringLiteral("select %1 from %2 where 1=2").arg(source.selectList, view), conn_);
  source.emptyXml = listdoc::ListDoc::fromRecordset(empty).xml();
  return source;
}

// Parses a new document on each call, so a caller's changes to one empty list do not reach the
// next. Before init there is no stored text and the document stays blank.
xml::DomDocument ReferObject::emptyDocument(const Source& source) {
  xml::DomDocument doc;
  if (!source.emptyXml.isEmpty()) doc.loadXML(source.emptyXml);
  return doc;
}

QString ReferObject::ControlXmlString(int& mode) const {
  // The captions in the login's language; simplified Chinese before a login.
  QString language = modsvc::defaultLanguage();
  if (system_) {
    if (const auto login = system_->OldLogin()) language = login->LanguageRegion();
  }
  // A mode outside 0..3 falls back to the object's own mode, since modeInfo would throw for it.
  // The caller's variable is not changed.
  return layoutXml(modeInfo(mode >= 0 && mode <= 3 ? mode : info_.mode), language);
}

QString ReferObject::RulesXmlString() const { return rulesXml(info_); }

xml::DomDocument ReferObject::ReferListFormat() const {
  xml::DomDocument doc;
  doc.loadXML(listFormatXml(formats_));
  return doc;
}

QString ReferObject::ColSetKeyResult(int index) const {
  return index == 1 ? info_.colSetResultTransfer : info_.colSetResultIssue;
}

QString ReferObject::Filter(xml::DomDocument&) const { return QStringLiteral(" 1=1 "); }

// Removes blanks, then peels matching outer parentheses: "( (1=2) )" becomes "((1=2))" and then
// "1=2". An empty text is not a match, as it means no condition at all.
bool ReferObject::selectsNothing(const QString& condition) {
  QString t = condition;
  t.remove(QLatin1Char(' '));
  while (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) t = t.mid(1, t.size() - 2);
  return t == QLatin1String("1=2");
}

QString ReferObject::headCondition(const QString& condition) const {
  // The filter header offers fields of the component lines too, named m_…
  // (the header's template joins them to the heads). A condition naming one
  // selects the heads that have a component line meeting the whole
  // condition; the heads' own columns stay visible inside it.
  static const QRegularExpression componentColumn(QStringLiteral("\\bm_[a-z0-9_]+"),
                                                  QRegularExpression::CaseInsensitiveOption);
  if (!componentColumn.match(condition).hasMatch()) return condition;
  const QString components =
      info_.outsourcing ? QStringLiteral(
                              "select modetailsid as m_link,cinvcode as m_cinvcode,momaterialsid as m_momaterialsid,"
                              "cinvname as m_cinvname,drequireddate as m_drequireddate,cwhcode as m_cwhcode,"
                              "cwhname as m_cwhname from om_momaterialsbody_fl")
                        : QStringLiteral(
                              "select modid as m_link,allocateid as m_allocateid,modid as m_modid,invcode as m_invcode,"
                              "invname as m_invname,OpSeq as m_opseq,OpDecs as m_opdecs,DeptName as m_deptname,"
                              "Dept as m_dept,whcode as m_whcode,whname as m_whname,DemDate as m_Demdate "
                              "from v_mom_moallocate");
  // All four texts are filled in by a single arg call, which replaces the marks in one pass. With
  // chained calls a "%1" inside the condition, as in like '%1%', would be taken for a mark.
  return QStringLiteral("exists (select 1 from (%1) as b where b.m_link = %2.%3 and (%4))")
      .arg(components, head_.view, info_.headKey, condition);
}

xml::DomDocument ReferObject::GetDataHead(bool& all, long pageSize, long& pageCount, long& currentPage,
                                          long& recordCount) {
  // The condition for all pages is used only when it has text; otherwise the head condition
  // applies even though `all` is set.
  const QString condition = (all && !whereAll_.trimmed().isEmpty()) ? whereAll_ : whereHead_;
  // Tested before requireOpen, so an empty list needs no open connection.
  if (selectsNothing(condition)) {
    pageCount = 0;
    currentPage = 0;
    recordCount = 0;
    return emptyDocument(head_);
  }
  requireOpen();
  QStringList parts;
  if (!isAll_ && !isRed_) parts << QStringLiteral("%1.iqty > 0").arg(head_.view);
  if (!condition.trimmed().isEmpty()) parts << headCondition(condition);
  const QString where = whereOf(parts);

  // The count uses the same where text as the page query below, so the page numbers fit the rows
  // that are listed.
  db::Recordset counted = run(conn_, {QStringLiteral("select count(*) from %1%2").arg(head_.view, where), {}});
  recordCount = static_cast<long>(counted.Fields(0).Value().toLongLong());
  counted.Close();

  const bool paged = !all && pageSize > 0;
  if (recordCount == 0) {
    pageCount = 0;
    currentPage = 0;
    return emptyDocument(head_);
  }
  long first = 0;  // rows before the page
  long take = recordCount;
  if (paged) {
    // Rounds up: 101 rows at 50 a page give (101 + 49) / 50 = 3 pages. A requested page outside
    // 1..3 is moved to the nearest end, and page 3 then starts after 100 rows.
    pageCount = (recordCount + pageSize - 1) / pageSize;
    if (currentPage < 1) currentPage = 1;
    if (currentPage > pageCount) currentPage = pageCount;
    first = (currentPage - 1) * pageSize;
    take = pageSize;
  } else {
    pageCount = 1;
    currentPage = 1;
  }
  QString order = orderHead_.trimmed();
  const QString key = QStringLiteral("%1.%2").arg(head_.view, info_.headKey);
  // The key comes last to settle ties. Each page is a query of its own, and rows with equal sort
  // values could otherwise change places between pages, so that one shows twice and another not at
  // all.
  order = order.isEmpty() ? key : order + QLatin1Char(',') + key;
  // Fetches everything up to the end of the page: for page 3 at 50 rows that is top 150, of which
  // the first 100 are removed below.
  const QString top = paged ? QStringLiteral("top %1 ").arg(first + take) : QString();
  db::Recordset rows = run(
      conn_,
      {QStringLiteral("select %1%2 from %3%4 order by %5").arg(top, head_.selectList, head_.view, where, order), {}});
  listdoc::ListDoc doc = listdoc::ListDoc::fromRecordset(rows);
  rows.Close();
  // The rows before the page are dropped here: the translator knows top n
  // but no offset.
  if (first > 0) {
    const xml::NodeList found = doc.dataRows();
    // The rows are collected before any is removed, so that removing one cannot shift the
    // positions still to be read.
    std::vector<xml::Node> before;
    for (int i = 0; i < found.length() && i < first; ++i) before.push_back(found.item(i));
    for (const xml::Node& row : before) doc.removeRow(row);
  }
  return doc.document();
}

xml::DomDocument ReferObject::GetDataBody(bool) {
  if (selectsNothing(appendCondition_) || selectsNothing(whereBody_)) return emptyDocument(body_);
  // The keys become numbered parameters: '101','102' gives "in (@p0,@p1)" with the values 101 and
  // 102. An empty key list returns no lines rather than the lines of every head.
  const QStringList keys = values::parseSqlLiteralList(appendCondition_);
  if (keys.isEmpty()) return emptyDocument(body_);
  requireOpen();
  Query query;
  QStringList marks;
  for (const QString& k : keys) {
    // The mark is made before its value is added, so the current size is the index that value will
    // get.
    marks << QStringLiteral("@p%1").arg(query.values.size());
    // Head keys are row ids: anything else is refused before the query.
    if (!isInteger(k.trimmed())) throw std::invalid_argument("refer object: a head key is not a row id");
    query.values.push_back(QVariant(k.trimmed().toLongLong()));
  }
  QStringList parts;
  parts << QStringLiteral("%1.%2 in (%3)").arg(body_.view, info_.bodyHeadKey, marks.join(QLatin1Char(',')));
  // Lines with nothing left to issue come only when the filter asked for
  // all lines, or for a return (which takes back what was issued).
  if (!isAll_ && !isRed_) parts << QStringLiteral("isnull(%1.qty_xy, 0) <> 0").arg(body_.view);
  if (!whereBody_.trimmed().isEmpty()) parts << whereBody_;
  QString order = orderBody_.trimmed();
  const QString key = QStringLiteral("%1.%2").arg(body_.view, info_.bodyKey);
  order = order.isEmpty() ? key : order + QLatin1Char(',') + key;
  query.text =
      QStringLiteral("select %1 from %2%3 order by %4").arg(body_.selectList, body_.view, whereOf(parts), order);
  db::Recordset rows = run(conn_, query);
  listdoc::ListDoc doc = listdoc::ListDoc::fromRecordset(rows);
  rows.Close();
  return doc.document();
}

}  // namespace host::refer
