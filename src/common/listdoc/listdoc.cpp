#include "common/listdoc/listdoc.h"

#include <string>
#include <type_traits>
#include <vector>

namespace listdoc {
namespace {

const QString kDataRows = QStringLiteral("//rs:data/z:row");
const QString kChosenRows = QStringLiteral("//z:row[@selcol = 'Y']");

std::string utf8(QAnyStringView s) {
  std::string out;
  s.visit([&out](auto view) {
    using V = decltype(view);
    if constexpr (std::is_same_v<V, QUtf8StringView>) {
      out.assign(view.data(), static_cast<size_t>(view.size()));
    } else {
      const QByteArray u = view.toString().toUtf8();
      out.assign(u.constData(), static_cast<size_t>(u.size()));
    }
  });
  return out;
}

void escapeAttribute(QString& out, const QString& value) {
  for (QChar c : value) {
    switch (c.unicode()) {
      case '&':
        out += u"&amp;";
        break;
      case '<':
        out += u"&lt;";
        break;
      case '>':
        out += u"&gt;";
        break;
      case '"':
        out += u"&quot;";
        break;
      default:
        if (c.unicode() < 0x20)
          out += QStringLiteral("&#x%1;").arg(c.unicode(), 0, 16);
        else
          out += c;
    }
  }
}

void requireRowOf(const xml::DomDocument& doc, const xml::Node& row) {
  if (row.isNull() || row.nodeType() != xml::NodeType::Element || row.ownerDocument() != doc ||
      row.parentNode().isNull())
    throw xml::Error(QStringLiteral("The node is not a row of this list document"));
}

// Whether no element follows the row in document order: a row added there
// cannot come before another row of the same key.
bool isLastInDocument(const xml::Node& row) {
  for (xml::Node n = row; n; n = n.parentNode())
    for (xml::Node s = n.nextSibling(); s; s = s.nextSibling())
      if (s.nodeType() == xml::NodeType::Element) return false;
  return true;
}

}  // namespace

struct ListDoc::State {
  struct Entry {
    std::string column;
    xml::AttributeIndex index;
  };

  xml::DomDocument doc;
  std::vector<Entry> indexes;  // one per key column looked up so far
  std::uint64_t seen = 0;      // the modification count the indexes reflect

  explicit State(xml::DomDocument d) : doc(std::move(d)), seen(doc.modificationCount()) {}

  // Drops the indexes when the document changed behind our back.
  void sync() {
    if (doc.modificationCount() != seen) {
      indexes.clear();
      seen = doc.modificationCount();
    }
  }
  // After our own change, which kept the indexes right.
  void settle() { seen = doc.modificationCount(); }

  Entry* find(QAnyStringView column) {
    for (Entry& e : indexes)
      if (QAnyStringView::equal(QUtf8StringView(e.column.data(), static_cast<qsizetype>(e.column.size())), column))
        return &e;
    return nullptr;
  }

  const xml::AttributeIndex& index(QAnyStringView column) {
    if (Entry* e = find(column)) return e->index;
    // Every z:row, as "//z:row" finds them, by a plain walk.
    indexes.push_back(Entry{utf8(column), xml::AttributeIndex(doc.documentNode(), "z:row", column)});
    return indexes.back().index;
  }

  // Applies `keep` to every index and drops those it returns false for: an
  // index that can no longer tell the first row of a key in document order
  // is built again on its next use.
  template <typename F>
  void update(F keep) {
    for (size_t i = 0; i < indexes.size();) {
      if (keep(indexes[i].index))
        ++i;
      else
        indexes.erase(indexes.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  void drop(Entry* e) { indexes.erase(indexes.begin() + (e - indexes.data())); }
};

ListDoc::ListDoc() : state_(std::make_shared<State>(xml::DomDocument())) {}

ListDoc::ListDoc(xml::DomDocument document) : state_(std::make_shared<State>(std::move(document))) {}

ListDoc ListDoc::fromXml(const QString& text) {
  xml::DomDocument doc;
  if (!doc.loadXML(text)) throw xml::Error(QStringLiteral("Not a list document: %1").arg(doc.parseError().reason));
  return ListDoc(doc);
}

xml::DomDocument ListDoc::document() const { return state_->doc; }

QString ListDoc::xml() const { return state_->doc.xml(); }

// The same rows as "//z:row", without the XPath machinery.
xml::NodeList ListDoc::rows() const { return state_->doc.getElementsByTagName("z:row"); }

xml::NodeList ListDoc::dataRows() const { return state_->doc.selectNodes(kDataRows); }

int ListDoc::rowCount() const { return rows().length(); }

xml::NodeList ListDoc::chosenRows() const { return state_->doc.selectNodes(kChosenRows); }

int ListDoc::chosenCount() const { return chosenRows().length(); }

ListDoc ListDoc::chosenDocument() const {
  xml::DomDocument copy = state_->doc.cloneDocument();
  for (const xml::Node& row : copy.selectNodes(QStringLiteral("//z:row[not(@selcol = 'Y')]")))
    row.parentNode().removeChild(row);
  return ListDoc(copy);
}

xml::Node ListDoc::rowByKey(QAnyStringView column, const QString& value) const {
  State& s = *state_;
  s.sync();
  return s.index(column).find(value);
}

xml::Node ListDoc::addRow(const std::vector<xml::Attribute>& values) {
  State& s = *state_;
  for (const auto& v : values)
    if (!xml::isValidName(v.name)) throw xml::Error(QStringLiteral("\"%1\" is not a valid column name").arg(v.name));
  xml::Node data = s.doc.selectSingleNode(QStringLiteral("//rs:data"));
  if (!data) throw xml::Error(QStringLiteral("The list document has no rs:data element"));
  s.sync();
  xml::Node insert = data.selectSingleNode(QStringLiteral("rs:insert"));
  if (!insert) insert = data.appendChild(s.doc.createElement("rs:insert"));
  xml::Node row = s.doc.createElement("z:row");
  for (const auto& v : values) row.setAttribute(v.name, v.value);
  row = insert.appendChild(row);
  // A key already held by an earlier row keeps that row first.
  const bool last = isLastInDocument(row);
  s.update([&](xml::AttributeIndex& idx) { return idx.insert(row) || last; });
  s.settle();
  return row;
}

void ListDoc::removeRow(const xml::Node& row) {
  State& s = *state_;
  requireRowOf(s.doc, row);
  s.sync();
  // When the removed row was the first of a key that other rows share, the
  // next one is not known without a walk.
  s.update([&](xml::AttributeIndex& idx) { return !(idx.erase(row) && idx.hasDuplicates()); });
  row.parentNode().removeChild(row);
  s.settle();
}

void ListDoc::setValue(const xml::Node& row, QAnyStringView column, const std::optional<QString>& value) {
  State& s = *state_;
  requireRowOf(s.doc, row);
  s.sync();
  xml::Node target = row;
  State::Entry* e = s.find(column);
  if (e && e->index.erase(row) && e->index.hasDuplicates()) {
    s.drop(e);
    e = nullptr;
  }
  if (value)
    target.setAttribute(column, *value);
  else
    target.removeAttribute(column);
  // A key another row holds: which of them comes first is not known here.
  if (e && !e->index.insert(row)) s.drop(e);
  s.settle();
}

std::optional<QString> ListDoc::value(const xml::Node& row, QAnyStringView column) { return row.getAttribute(column); }

std::optional<QString> ListDoc::valueOf(const xml::Node& row, std::initializer_list<QAnyStringView> spellings) {
  for (const QAnyStringView& name : spellings)
    if (auto v = row.getAttribute(name)) return v;
  return std::nullopt;
}

bool ListDoc::isNamespaceDeclaration(QStringView attributeName) {
  return attributeName == u"xmlns" || attributeName.startsWith(u"xmlns:");
}

std::vector<xml::Attribute> ListDoc::columnValues(const xml::Node& row) {
  std::vector<xml::Attribute> out = row.attributes();
  std::erase_if(out, [](const xml::Attribute& a) { return isNamespaceDeclaration(a.name); });
  return out;
}

QStringList ListDoc::columnNames() const {
  QStringList names;
  for (const xml::Node& at : state_->doc.selectNodes(QStringLiteral("//s:AttributeType")))
    if (auto name = at.getAttribute("name")) names.append(*name);
  return names;
}

QString ListDoc::findColumn(std::initializer_list<QAnyStringView> spellings) const {
  const QStringList names = columnNames();
  for (const QAnyStringView& s : spellings) {
    const QString name = s.toString();
    if (names.contains(name, Qt::CaseSensitive)) return name;
  }
  return {};
}

bool ListDoc::holdsText(QStringView column) const {
  for (const xml::Node& at : state_->doc.selectNodes(QStringLiteral("//s:AttributeType"))) {
    if (at.getAttribute("name") != column.toString()) continue;
    const xml::Node datatype = at.selectSingleNode(QStringLiteral("s:datatype"));
    std::optional<QString> type = datatype ? datatype.getAttribute("dt:type") : std::nullopt;
    if (!type) type = at.getAttribute("dt:type");
    return !type || type->trimmed().compare(QLatin1String("string"), Qt::CaseInsensitive) == 0;
  }
  return true;
}

bool ListDoc::makeEditPropWritable() {
  State& s = *state_;
  s.sync();
  xml::Node type = s.doc.selectSingleNode(QStringLiteral("//s:AttributeType[@name='editprop']"));
  if (!type) return false;
  type.setAttribute("rs:writeunknown", QStringLiteral("true"));
  xml::Node datatype = type.selectSingleNode(QStringLiteral("s:datatype"));
  if (datatype) datatype.setAttribute("dt:maxLength", QStringLiteral("2"));
  s.settle();  // the schema changed, not the rows
  return true;
}

void ListDoc::removeInsertWrappers() {
  State& s = *state_;
  // The same result as deleting the two tag texts and loading the text again,
  // without writing and parsing the document: a wrapper with children gives
  // its children to its parent in its place; an empty one (written
  // "<rs:insert/>") matches neither text and stays.
  std::vector<xml::Node> wrappers;
  for (const xml::Node& wrapper : s.doc.getElementsByTagName("rs:insert")) {
    if (!wrapper.hasChildNodes()) continue;
    // Its attributes would stay behind in an open tag without its end.
    if (wrapper.attributeCount() > 0)
      throw xml::Error(QStringLiteral("The list document could not be reloaded: a wrapper carries attributes"));
    wrappers.push_back(wrapper);
  }
  for (xml::Node& wrapper : wrappers) {
    xml::Node parent = wrapper.parentNode();
    while (const xml::Node child = wrapper.firstChild()) parent.insertBefore(child, wrapper);
    parent.removeChild(wrapper);
  }
}

bool ListDoc::injectDefaultRow(const std::vector<xml::Attribute>& defaults) {
  State& s = *state_;
  QString row = QStringLiteral("<z:row");
  for (const auto& a : defaults) {
    if (!xml::isValidName(a.name)) throw xml::Error(QStringLiteral("\"%1\" is not a valid column name").arg(a.name));
    row += u' ';
    row += a.name;
    row += u"=\"";
    escapeAttribute(row, a.value);
    row += u'"';
  }
  row += u"/>";

  const QString original = s.doc.xml();
  QString text = original;
  const QString open = QStringLiteral("<rs:data>");
  if (text.contains(open)) {
    text.replace(open, open + row);
  } else {
    // An rs:data without rows is written as an empty-element tag.
    bool replaced = false;
    for (const QString& empty : {QStringLiteral("<rs:data/>"), QStringLiteral("<rs:data />")}) {
      if (text.contains(empty)) {
        text.replace(empty, open + row + QStringLiteral("</rs:data>"));
        replaced = true;
      }
    }
    if (!replaced) return false;
  }
  if (!s.doc.loadXML(text)) {
    const QString reason = s.doc.parseError().reason;
    s.doc.loadXML(original);
    throw xml::Error(QStringLiteral("The default row could not be added: %1").arg(reason));
  }
  return true;
}

void ListDoc::removeMaybeNull() {
  State& s = *state_;
  s.sync();
  for (const xml::Node& type : s.doc.selectNodes(QStringLiteral("//s:AttributeType"))) {
    xml::Node t = type;
    t.removeAttribute("rs:maybenull");
    for (xml::Node c = t.firstChild(); c; c = c.nextSibling())
      if (c.hasName("s:datatype")) c.removeAttribute("rs:maybenull");
  }
  s.settle();  // the schema changed, not the rows
}

}  // namespace listdoc
