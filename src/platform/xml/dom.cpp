#include "platform/xml/dom.h"

#include "platform/values/text.h"
#include "platform/values/values.h"
#include "platform/xml/xpath_rewrite.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <pugixml.hpp>

#include <cstring>
#include <string>

namespace xml {
namespace detail {

struct Doc;

// The content of a document: the pugixml tree, the buffer it was parsed from
// in place, and a hidden element (the last child of the document node) that
// keeps nodes which are outside the tree (removed, created, cloned) alive
// without freeing them, so that handles to them stay valid.
struct Tree {
  pugi::xml_document doc;
  QByteArray buffer;
  pugi::xml_node holder;
  Doc* owner = nullptr;   // the document whose content this is; null once replaced

  void bump();

  pugi::xml_node ensureHolder() {
    if (!holder) {
      holder = doc.append_child(pugi::node_element);
      holder.set_name("#detached");
    }
    return holder;
  }
  bool holderEmpty() const { return !holder || !holder.first_child(); }
  bool isHolder(pugi::xml_node n) const { return holder && n == holder; }
};

struct Doc : std::enable_shared_from_this<Doc> {
  std::shared_ptr<Tree> tree;
  std::uint64_t modCount = 0;
  ParseError error;

  Doc() : tree(std::make_shared<Tree>()) { tree->owner = this; }
  ~Doc() {
    if (tree) tree->owner = nullptr;
  }

  // Content to load into: the current tree when nobody else holds it,
  // otherwise a new one (the old content lives on for its handles).
  Tree& freshTree() {
    if (tree.use_count() == 1) {
      tree->doc.reset();
      tree->holder = pugi::xml_node();
      tree->buffer.clear();
    } else {
      tree->owner = nullptr;
      tree = std::make_shared<Tree>();
      tree->owner = this;
    }
    ++modCount;
    return *tree;
  }

  // Frees the nodes kept outside the tree once no handle can reach them.
  void collect() {
    if (tree.use_count() == 1 && tree->holder) {
      tree->doc.remove_child(tree->holder);
      tree->holder = pugi::xml_node();
    }
  }
};

void Tree::bump() {
  if (owner) ++owner->modCount;
}

}  // namespace detail

namespace {

using detail::Tree;

constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi;
constexpr unsigned kPrintFlags = pugi::format_raw;

// A name as NUL-terminated UTF-8, converted once per call without allocating
// for ordinary (short) names.
class Utf8Name {
 public:
  explicit Utf8Name(QAnyStringView name) {
    name.visit([this](auto view) { assign(view); });
    buf_.append('\0');
  }
  const char* c_str() const { return buf_.constData(); }
  qsizetype size() const { return buf_.size() - 1; }
  std::string_view view() const { return {buf_.constData(), static_cast<size_t>(size())}; }

 private:
  void assign(QUtf8StringView v) { buf_.append(v.data(), v.size()); }
  void assign(QLatin1StringView v) {
    for (char c : v) {
      if (static_cast<unsigned char>(c) < 0x80) {
        buf_.append(c);
      } else {
        const QByteArray u = QString(QLatin1Char(c)).toUtf8();
        buf_.append(u.constData(), u.size());
      }
    }
  }
  void assign(QStringView v) {
    for (QChar c : v) {
      if (c.unicode() >= 0x80) {
        buf_.clear();
        const QByteArray u = v.toUtf8();
        buf_.append(u.constData(), u.size());
        return;
      }
      buf_.append(static_cast<char>(c.unicode()));
    }
  }
  QVarLengthArray<char, 128> buf_;
};

// Never reads past the end of `a`, even for a wanted name with a NUL in it
// (which matches nothing).
bool sameName(const char* a, const Utf8Name& b) {
  const char* w = b.c_str();
  const qsizetype n = b.size();
  for (qsizetype i = 0; i < n; ++i)
    if (a[i] != w[i] || a[i] == '\0') return false;
  return a[n] == '\0';
}

pugi::xml_attribute findAttribute(pugi::xml_node n, const Utf8Name& name) {
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
    if (sameName(a.name(), name)) return a;
  return pugi::xml_attribute();
}

// Names the way documents write them: not empty, no markup characters or
// blanks, no leading digit, '.', '-' or ':'.
bool validName(std::string_view n) {
  if (n.empty()) return false;
  const unsigned char first = static_cast<unsigned char>(n.front());
  if ((first >= '0' && first <= '9') || first == '.' || first == '-' || first == ':') return false;
  if (n.back() == ':') return false;
  for (char ch : n) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x80) continue;
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.' || c == ':';
    if (!ok) return false;
  }
  return true;
}

void requireValidName(const Utf8Name& name, const char* what) {
  if (!validName(name.view()))
    throw Error(QStringLiteral("%1: \"%2\" is not a valid XML name").arg(QLatin1String(what), QString::fromUtf8(name.view())));
}

// Values read back exactly: a leading U+FEFF is part of a value, not a mark to drop.
QString fromUtf8(const char* s) { return values::fromUtf8(QByteArrayView(s, static_cast<qsizetype>(std::strlen(s)))); }

// Text going into the tree: what XML cannot hold is refused rather than
// changed. A lone surrogate would be written as '?'; a NUL would end the value
// there (the tree keeps C strings, and no character reference stands for it).
QByteArray storedUtf8(QStringView text, const char* what) {
  if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
    throw Error(QStringLiteral("%1: the text has a NUL character at position %2, which XML cannot hold")
                    .arg(QLatin1String(what))
                    .arg(nul + 1));
  try {
    return values::toUtf8(text);
  } catch (const values::Error& e) {
    throw Error(QStringLiteral("%1: %2").arg(QLatin1String(what), e.message()));
  }
}

struct StdStringWriter : pugi::xml_writer {
  std::string& out;
  explicit StdStringWriter(std::string& target) : out(target) {}
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// A character as a reference, in the form pugixml writes control characters ("&#09;").
void appendReference(std::string& out, unsigned char c) {
  out += "&#";
  out += static_cast<char>('0' + c / 10);
  out += static_cast<char>('0' + c % 10);
  out += ';';
}

bool isXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Element text. Two kinds of text would not load back as they were if
// written as they are: a carriage return, which loading turns into a line
// feed (so it is written as a reference), and text of white space alone,
// which loading drops as layout. Loading stays as it is, so that the
// indentation of documents written by other programs never becomes text
// nodes between their rows; such text can then only have come from
// references (or a setter), and it is written as references again.
void appendElementText(std::string& out, const char* text) {
  const char* p = text;
  while (isXmlBlank(*p)) ++p;
  const bool blank = *text != '\0' && *p == '\0';
  for (p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': appendReference(out, c); break;
      default:
        if ((blank && isXmlBlank(static_cast<char>(c))) || (c < 0x20 && c != '\t' && c != '\n'))
          appendReference(out, c);
        else
          out += static_cast<char>(c);
    }
  }
}

// An attribute value, escaped as pugixml escapes it.
void appendAttributeValue(std::string& out, const char* value) {
  for (const char* p = value; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (c < 0x20)
          appendReference(out, c);
        else
          out += static_cast<char>(c);
    }
  }
}

// A node and its subtree as XML text, without recursion (documents may nest
// deeply): elements and their text written here, every other kind of node by
// pugixml.
void printSubtree(pugi::xml_node top, std::string& out) {
  pugi::xml_node cur = top;
  for (;;) {
    bool descended = false;
    switch (cur.type()) {
      case pugi::node_element:
        out += '<';
        out += cur.name();
        for (pugi::xml_attribute a = cur.first_attribute(); a; a = a.next_attribute()) {
          out += ' ';
          out += a.name();
          out += "=\"";
          appendAttributeValue(out, a.value());
          out += '"';
        }
        if (cur.first_child()) {
          out += '>';
          cur = cur.first_child();
          descended = true;
        } else {
          out += "/>";
        }
        break;
      case pugi::node_pcdata: appendElementText(out, cur.value()); break;
      default: {
        StdStringWriter w(out);
        cur.print(w, PUGIXML_TEXT(""), kPrintFlags);
      }
    }
    if (descended) continue;
    // Up past the elements that end here, then on to the next sibling.
    while (cur != top && !cur.next_sibling()) {
      cur = cur.parent();
      out += "</";
      out += cur.name();
      out += '>';
    }
    if (cur == top) return;
    cur = cur.next_sibling();
  }
}

void printNode(const Tree& t, pugi::xml_node n, std::string& out) {
  if (n.type() == pugi::node_document) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
      if (!t.isHolder(c)) printSubtree(c, out);
  } else {
    printSubtree(n, out);
  }
}

void appendText(const Tree& t, pugi::xml_node n, std::string& out) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (t.isHolder(c)) continue;
    switch (c.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata: out += c.value(); break;
      case pugi::node_element: appendText(t, c, out); break;
      default: break;
    }
  }
}

// Where a node sits: inside the document's tree, outside it (under the
// holder; `top` is the topmost node of its detached subtree), or the holder.
struct Place {
  enum Kind { InTree, Detached, Hidden } kind = InTree;
  pugi::xml_node top;
};

Place placeOf(const Tree& t, pugi::xml_node n) {
  if (t.isHolder(n)) return {Place::Hidden, {}};
  if (!t.holder) return {Place::InTree, {}};
  for (pugi::xml_node cur = n;;) {
    const pugi::xml_node p = cur.parent();
    if (!p) return {Place::InTree, {}};
    if (p == t.holder) return {Place::Detached, cur};
    cur = p;
  }
}

bool isDetached(const Tree& t, pugi::xml_node n) { return placeOf(t, n).kind == Place::Detached; }

// Prefixes used by the names in a subtree ("z" for z:row), xmlns and xml excepted.
void collectPrefixes(pugi::xml_node n, std::vector<std::string>& out) {
  auto add = [&out](const char* name) {
    const char* colon = std::strchr(name, ':');
    if (!colon) return;
    std::string prefix(name, static_cast<size_t>(colon - name));
    if (prefix == "xmlns" || prefix == "xml") return;
    for (const auto& p : out)
      if (p == prefix) return;
    out.push_back(std::move(prefix));
  };
  if (n.type() != pugi::node_element) return;
  add(n.name());
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) add(a.name());
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) collectPrefixes(c, out);
}

// Takes a node out of the tree into the holder. Prefixes that the subtree uses
// and that were declared above it get their declarations on the node itself.
void detach(Tree& t, pugi::xml_node n) {
  std::vector<std::string> prefixes;
  collectPrefixes(n, prefixes);
  std::vector<std::pair<std::string, std::string>> declarations;
  for (const auto& prefix : prefixes) {
    const std::string attrName = "xmlns:" + prefix;
    if (n.attribute(attrName.c_str())) continue;
    for (pugi::xml_node a = n.parent(); a; a = a.parent()) {
      if (const pugi::xml_attribute decl = a.attribute(attrName.c_str())) {
        declarations.emplace_back(attrName, decl.value());
        break;
      }
    }
  }
  t.ensureHolder().append_move(n);
  for (auto it = declarations.rbegin(); it != declarations.rend(); ++it)
    n.prepend_attribute(it->first.c_str()).set_value(it->second.c_str());
  t.bump();
}

pugi::xpath_query compile(const QString& xpath) {
  const QByteArray text = storedUtf8(rewriteCaseInsensitiveEquality(xpath), "XPath");
  try {
    return pugi::xpath_query(text.constData());
  } catch (const pugi::xpath_exception& e) {
    const auto& r = e.result();
    throw Error(QStringLiteral("XPath error in \"%1\": %2 (at offset %3)")
                    .arg(xpath, QString::fromUtf8(r.description()))
                    .arg(r.offset));
  }
}

[[noreturn]] void throwAttributeResult(const QString& xpath) {
  throw Error(QStringLiteral("XPath \"%1\" selects attributes; read attributes with getAttribute").arg(xpath));
}

QString declaredEncoding(const QByteArray& bytes) {
  if (!bytes.startsWith("<?xml")) return {};
  const qsizetype end = bytes.indexOf("?>");
  if (end < 0) return {};
  static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
  const auto m = re.match(QString::fromLatin1(bytes.left(end)));
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

bool isUnicodeName(const QString& encoding) {
  const QString e = encoding.toLower();
  return e.isEmpty() || e == u"utf-8" || e == u"utf8" || e.startsWith(u"utf-16") || e.startsWith(u"ucs-2") ||
         e.startsWith(u"utf-32");
}

}  // namespace

bool isValidName(QAnyStringView name) { return validName(Utf8Name(name).view()); }

// ---------------------------------------------------------------- Node

NodeType Node::nodeType() const {
  if (!node_) return NodeType::Null;
  switch (pugi::xml_node(node_).type()) {
    case pugi::node_document: return NodeType::Document;
    case pugi::node_element: return NodeType::Element;
    case pugi::node_pcdata: return NodeType::Text;
    case pugi::node_cdata: return NodeType::CData;
    case pugi::node_comment: return NodeType::Comment;
    case pugi::node_pi: return NodeType::ProcessingInstruction;
    case pugi::node_declaration: return NodeType::Declaration;
    case pugi::node_doctype: return NodeType::DocumentType;
    default: return NodeType::Null;
  }
}

QString Node::nodeName() const {
  if (!node_) return {};
  const pugi::xml_node n(node_);
  switch (n.type()) {
    case pugi::node_document: return QStringLiteral("#document");
    case pugi::node_pcdata: return QStringLiteral("#text");
    case pugi::node_cdata: return QStringLiteral("#cdata-section");
    case pugi::node_comment: return QStringLiteral("#comment");
    default: return fromUtf8(n.name());
  }
}

bool Node::hasName(QAnyStringView name) const {
  if (!node_) return false;
  const pugi::xml_node n(node_);
  switch (n.type()) {
    case pugi::node_element:
    case pugi::node_pi:
    case pugi::node_declaration: return sameName(n.name(), Utf8Name(name));
    default: return QAnyStringView::equal(nodeName(), name);
  }
}

QString Node::text() const {
  if (!node_) return {};
  const pugi::xml_node n(node_);
  if (n.type() == pugi::node_element || n.type() == pugi::node_document) {
    std::string out;
    appendText(*tree_, n, out);
    return values::fromUtf8(QByteArrayView(out.data(), static_cast<qsizetype>(out.size())));
  }
  return fromUtf8(n.value());
}

void Node::setText(const QString& text) {
  if (!node_) throw Error(QStringLiteral("setText on a null node"));
  pugi::xml_node n(node_);
  const QByteArray value = storedUtf8(text, "setText");
  if (n.type() == pugi::node_element) {
    // The old children go outside the tree rather than being freed: someone may hold them.
    while (pugi::xml_node c = n.first_child()) tree_->ensureHolder().append_move(c);
    if (!value.isEmpty()) n.append_child(pugi::node_pcdata).set_value(value.constData());
  } else if (n.type() == pugi::node_document || n.type() == pugi::node_declaration ||
             n.type() == pugi::node_doctype) {
    throw Error(QStringLiteral("setText: the node cannot hold text"));
  } else {
    n.set_value(value.constData());
  }
  tree_->bump();
}

QString Node::xml() const {
  if (!node_) return {};
  std::string out;
  printNode(*tree_, pugi::xml_node(node_), out);
  return values::fromUtf8(QByteArrayView(out.data(), static_cast<qsizetype>(out.size())));
}

Node Node::parentNode() const {
  if (!node_) return {};
  const pugi::xml_node p = pugi::xml_node(node_).parent();
  if (!p || tree_->isHolder(p)) return {};
  return Node(tree_, p.internal_object());
}

Node Node::firstChild() const {
  if (!node_) return {};
  const pugi::xml_node c = pugi::xml_node(node_).first_child();
  if (!c || tree_->isHolder(c)) return {};
  return Node(tree_, c.internal_object());
}

Node Node::lastChild() const {
  if (!node_) return {};
  pugi::xml_node c = pugi::xml_node(node_).last_child();
  if (c && tree_->isHolder(c)) c = c.previous_sibling();
  return c ? Node(tree_, c.internal_object()) : Node();
}

Node Node::nextSibling() const {
  if (!node_) return {};
  const pugi::xml_node s = pugi::xml_node(node_).next_sibling();
  if (!s || tree_->isHolder(s) || tree_->isHolder(s.parent())) return {};
  return Node(tree_, s.internal_object());
}

Node Node::previousSibling() const {
  if (!node_) return {};
  const pugi::xml_node s = pugi::xml_node(node_).previous_sibling();
  if (!s || tree_->isHolder(s.parent())) return {};
  return Node(tree_, s.internal_object());
}

NodeList Node::childNodes() const {
  std::vector<pugi::xml_node_struct*> items;
  if (node_) {
    for (pugi::xml_node c = pugi::xml_node(node_).first_child(); c; c = c.next_sibling())
      if (!tree_->isHolder(c)) items.push_back(c.internal_object());
  }
  return NodeList(tree_, std::move(items));
}

bool Node::hasChildNodes() const { return !firstChild().isNull(); }

DomDocument Node::ownerDocument() const {
  if (!node_ || !tree_->owner) return DomDocument(std::shared_ptr<detail::Doc>());
  return DomDocument(tree_->owner->shared_from_this());
}

std::optional<QString> Node::getAttribute(QAnyStringView name) const {
  const char* v = attributeUtf8(name);
  if (!v) return std::nullopt;
  return fromUtf8(v);
}

bool Node::hasAttribute(QAnyStringView name) const { return attributeUtf8(name) != nullptr; }

const char* Node::attributeUtf8(QAnyStringView name) const {
  if (!node_) return nullptr;
  const pugi::xml_node n(node_);
  if (n.type() != pugi::node_element) return nullptr;
  const Utf8Name key(name);
  const pugi::xml_attribute a = findAttribute(n, key);
  return a ? a.value() : nullptr;
}

void Node::setAttribute(QAnyStringView name, const QString& value) {
  pugi::xml_node n(node_);
  if (n.type() != pugi::node_element) throw Error(QStringLiteral("setAttribute: the node is not an element"));
  const Utf8Name key(name);
  // The value is checked before a new attribute is made: a refused value leaves the element as it was.
  const QByteArray utf8 = storedUtf8(value, "setAttribute");
  pugi::xml_attribute a = findAttribute(n, key);
  if (!a) {
    requireValidName(key, "setAttribute");
    a = n.append_attribute(key.c_str());
  }
  a.set_value(utf8.constData());
  tree_->bump();
}

bool Node::removeAttribute(QAnyStringView name) {
  pugi::xml_node n(node_);
  if (n.type() != pugi::node_element) return false;
  const pugi::xml_attribute a = findAttribute(n, Utf8Name(name));
  if (!a) return false;
  n.remove_attribute(a);
  tree_->bump();
  return true;
}

std::vector<Attribute> Node::attributes() const {
  std::vector<Attribute> out;
  if (!node_) return out;
  for (pugi::xml_attribute a = pugi::xml_node(node_).first_attribute(); a; a = a.next_attribute())
    out.push_back({fromUtf8(a.name()), fromUtf8(a.value())});
  return out;
}

void Node::visitAttributesRaw(RawVisitor visitor, void* context) const {
  if (!node_) return;
  for (pugi::xml_attribute a = pugi::xml_node(node_).first_attribute(); a; a = a.next_attribute())
    visitor(context, a.name(), a.value());
}

int Node::attributeCount() const {
  int count = 0;
  if (node_)
    for (pugi::xml_attribute a = pugi::xml_node(node_).first_attribute(); a; a = a.next_attribute()) ++count;
  return count;
}

Node Node::appendChild(const Node& child) { return insertBefore(child, Node()); }

Node Node::insertBefore(const Node& child, const Node& refChild) {
  if (!node_) throw Error(QStringLiteral("insertBefore on a null node"));
  if (!child.node_) throw Error(QStringLiteral("insertBefore: the new child is null"));
  pugi::xml_node parent(node_);
  pugi::xml_node c(child.node_);
  if (parent.type() != pugi::node_element && parent.type() != pugi::node_document)
    throw Error(QStringLiteral("insertBefore: a %1 cannot have children").arg(nodeName()));
  if (c.type() == pugi::node_document) throw Error(QStringLiteral("insertBefore: a document cannot be inserted"));
  if (child.tree_ == tree_ && tree_->isHolder(c)) throw Error(QStringLiteral("insertBefore: invalid node"));
  pugi::xml_node before;
  if (refChild.node_) {
    if (refChild.tree_ != tree_ || pugi::xml_node(refChild.node_).parent() != parent)
      throw Error(QStringLiteral("insertBefore: the reference node is not a child of this node"));
    if (refChild.node_ == child.node_) return child;
    before = pugi::xml_node(refChild.node_);
  } else if (parent.type() == pugi::node_document && tree_->holder) {
    before = tree_->holder;
  }
  if (parent.type() == pugi::node_document && c.type() == pugi::node_element) {
    for (pugi::xml_node e = parent.first_child(); e; e = e.next_sibling())
      if (e.type() == pugi::node_element && !tree_->isHolder(e) && e != c)
        throw Error(QStringLiteral("Only one top level element is allowed in an XML document."));
  }
  if (parent.type() == pugi::node_element &&
      (c.type() == pugi::node_declaration || c.type() == pugi::node_doctype))
    throw Error(QStringLiteral("insertBefore: the node can only sit at the top of a document"));

  pugi::xml_node placed;
  if (child.tree_ == tree_) {
    for (pugi::xml_node a = parent; a; a = a.parent())
      if (a == c) throw Error(QStringLiteral("insertBefore: a node cannot be inserted into its own subtree"));
    placed = before ? parent.insert_move_before(c, before) : parent.append_move(c);
  } else {
    // From another document: take it out of its old place, then copy it here.
    if (c.parent() && !isDetached(*child.tree_, c)) detach(*child.tree_, c);
    placed = before ? parent.insert_copy_before(c, before) : parent.append_copy(c);
  }
  if (!placed) throw Error(QStringLiteral("insertBefore: the node cannot be inserted here"));
  tree_->bump();
  return Node(tree_, placed.internal_object());
}

Node Node::removeChild(const Node& child) {
  if (!node_ || !child.node_ || child.tree_ != tree_ || pugi::xml_node(child.node_).parent() != pugi::xml_node(node_) ||
      tree_->isHolder(pugi::xml_node(child.node_)))
    throw Error(QStringLiteral("removeChild: the node is not a child of this node"));
  detach(*tree_, pugi::xml_node(child.node_));
  return child;
}

Node Node::cloneNode(bool deep) const {
  if (!node_) return {};
  const pugi::xml_node n(node_);
  switch (n.type()) {
    case pugi::node_document: throw Error(QStringLiteral("cloneNode: clone a document with cloneDocument"));
    case pugi::node_declaration:
    case pugi::node_doctype: throw Error(QStringLiteral("cloneNode: this node cannot be cloned"));
    default: break;
  }
  pugi::xml_node holder = tree_->ensureHolder();
  pugi::xml_node copy;
  if (deep || n.type() != pugi::node_element) {
    copy = holder.append_copy(n);
  } else {
    copy = holder.append_child(n.name());
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      copy.append_attribute(a.name()).set_value(a.value());
  }
  return Node(tree_, copy.internal_object());
}

NodeList Node::selectNodes(const QString& xpath) const {
  if (!node_) throw Error(QStringLiteral("selectNodes on a null node"));
  const pugi::xpath_query query = compile(xpath);
  const pugi::xml_node context(node_);
  pugi::xpath_node_set set;
  try {
    set = query.evaluate_node_set(context);
  } catch (const pugi::xpath_exception& e) {
    throw Error(QStringLiteral("XPath error in \"%1\": %2").arg(xpath, QString::fromUtf8(e.what())));
  }
  set.sort();
  std::vector<pugi::xml_node_struct*> items;
  items.reserve(set.size());
  const bool filter = !tree_->holderEmpty();
  const Place here = filter ? placeOf(*tree_, context) : Place{};
  for (const pugi::xpath_node& x : set) {
    if (x.attribute()) throwAttributeResult(xpath);
    const pugi::xml_node n = x.node();
    if (filter) {
      const Place p = placeOf(*tree_, n);
      if (p.kind == Place::Hidden || p.kind != here.kind || (p.kind == Place::Detached && p.top != here.top)) continue;
    }
    items.push_back(n.internal_object());
  }
  return NodeList(tree_, std::move(items));
}

Node Node::selectSingleNode(const QString& xpath) const {
  if (!node_) throw Error(QStringLiteral("selectSingleNode on a null node"));
  const pugi::xpath_query query = compile(xpath);
  pugi::xpath_node x;
  try {
    x = query.evaluate_node(pugi::xml_node(node_));
  } catch (const pugi::xpath_exception& e) {
    throw Error(QStringLiteral("XPath error in \"%1\": %2").arg(xpath, QString::fromUtf8(e.what())));
  }
  if (x.attribute()) throwAttributeResult(xpath);
  if (!x.node()) return {};
  // Nodes outside the tree come last in document order, so the first match
  // is usually the answer; when it is not, filter the whole set.
  if (!tree_->holderEmpty()) {
    const Place here = placeOf(*tree_, pugi::xml_node(node_));
    const Place found = placeOf(*tree_, x.node());
    if (found.kind != here.kind || found.top != here.top) return selectNodes(xpath).item(0);
  }
  return Node(tree_, x.node().internal_object());
}

namespace {

// Calls visit(element) for every descendant element of `top` named `wanted`
// ("*": every element), in document order, by a plain walk.
template <typename F>
void forEachElement(const Tree& tree, pugi::xml_node top, const Utf8Name& wanted, F visit) {
  const std::string_view w = wanted.view();
  const bool all = w == "*";
  pugi::xml_node cur = top.first_child();
  while (cur && !tree.isHolder(cur)) {
    if (cur.type() == pugi::node_element) {
      const char* n = cur.name();
      if (all || (!w.empty() && n[0] == w[0] && sameName(n, wanted))) visit(cur.internal_object());
      if (const pugi::xml_node child = cur.first_child()) {
        cur = child;
        continue;
      }
    }
    // Next in document order: a sibling, else the sibling of an ancestor.
    // The holder only ever follows the document's own children.
    for (;;) {
      if (cur == top) return;
      if (const pugi::xml_node next = cur.next_sibling()) {
        cur = next;
        break;
      }
      cur = cur.parent();
    }
  }
}

}  // namespace

NodeList Node::getElementsByTagName(QAnyStringView name) const {
  std::vector<pugi::xml_node_struct*> items;
  if (node_)
    forEachElement(*tree_, pugi::xml_node(node_), Utf8Name(name),
                   [&items](pugi::xml_node_struct* n) { items.push_back(n); });
  return NodeList(tree_, std::move(items));
}

// ---------------------------------------------------------------- NodeList

NodeList::NodeList(std::shared_ptr<detail::Tree> tree, std::vector<pugi::xml_node_struct*> items)
    : tree_(std::move(tree)), items_(std::make_shared<const std::vector<pugi::xml_node_struct*>>(std::move(items))) {}

Node NodeList::item(int index) const {
  if (!items_ || index < 0 || index >= length()) return {};
  return Node(tree_, (*items_)[static_cast<size_t>(index)]);
}

// ---------------------------------------------------------------- DomDocument

DomDocument::DomDocument() : doc_(std::make_shared<detail::Doc>()) {}

detail::Doc& DomDocument::d() const {
  if (!doc_) throw Error(QStringLiteral("the document no longer exists"));
  return *doc_;
}

namespace {

ParseError parseErrorFrom(const pugi::xml_parse_result& r, const QByteArray& buffer) {
  ParseError e;
  e.errorCode = static_cast<long>(r.status);
  e.filepos = r.offset;
  e.line = 1;
  e.linepos = 1;
  const qsizetype end = std::min<qsizetype>(r.offset, buffer.size());
  for (qsizetype i = 0; i < end; ++i) {
    if (buffer.at(i) == '\n') {
      ++e.line;
      e.linepos = 1;
    } else {
      ++e.linepos;
    }
  }
  e.reason = QStringLiteral("%1 (line %2, position %3)").arg(QString::fromUtf8(r.description())).arg(e.line).arg(e.linepos);
  return e;
}

// Parses `bytes` in place as the new content of `doc`. On a parse error the
// error is recorded, the content left empty and false returned.
bool parseInto(detail::Doc& doc, QByteArray bytes, pugi::xml_encoding encoding) {
  Tree& t = doc.freshTree();
  t.buffer = std::move(bytes);
  pugi::xml_parse_result r;
  if (t.buffer.isEmpty()) {
    r.status = pugi::status_no_document_element;
    r.offset = 0;
  } else {
    r = t.doc.load_buffer_inplace(t.buffer.data(), static_cast<size_t>(t.buffer.size()), kParseFlags, encoding);
  }
  if (!r) {
    doc.error = parseErrorFrom(r, t.buffer);
    t.doc.reset();
    t.buffer.clear();
    return false;
  }
  doc.error = ParseError{};
  return true;
}

}  // namespace

bool DomDocument::loadXML(const QString& text) {
  // A lone surrogate has no UTF-8 form; the text is refused like any other
  // malformed document rather than loaded with a '?' in its place.
  const qsizetype lone = values::loneSurrogateAt(text);
  if (lone < 0) return loadUtf8(text.toUtf8());
  detail::Doc& doc = d();
  parseInto(doc, QByteArray(), pugi::encoding_utf8);  // leaves the document empty
  ParseError e;
  e.errorCode = pugi::status_bad_pcdata;
  e.filepos = text.left(lone).toUtf8().size();
  e.line = 1 + static_cast<int>(text.left(lone).count(u'\n'));
  e.linepos = static_cast<int>(lone - text.lastIndexOf(u'\n', lone - 1));
  e.reason = QStringLiteral("Lone UTF-16 surrogate U+%1 (line %2, position %3)")
                 .arg(text[lone].unicode(), 4, 16, QLatin1Char('0'))
                 .arg(e.line)
                 .arg(e.linepos);
  doc.error = e;
  return false;
}

bool DomDocument::loadUtf8(QByteArray text) {
  detail::Doc& doc = d();
  if (!parseInto(doc, std::move(text), pugi::encoding_utf8)) return false;
  Tree& t = *doc.tree;
  int elements = 0;
  for (pugi::xml_node c = t.doc.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) ++elements;
  if (elements != 1) {
    doc.error = ParseError{};
    doc.error.errorCode = pugi::status_no_document_element;
    doc.error.reason = QStringLiteral("Only one top level element is allowed in an XML document.");
    t.doc.reset();
    t.buffer.clear();
    return false;
  }
  return true;
}

bool DomDocument::load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    d().freshTree();
    d().error = ParseError{};
    d().error.errorCode = -1;
    d().error.reason = QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString());
    return false;
  }
  QByteArray bytes = file.readAll();
  const QString encoding = declaredEncoding(bytes);
  if (!isUnicodeName(encoding)) {
    QStringDecoder decoder(encoding.toLatin1().constData());
    if (decoder.isValid()) {
      const QString text = decoder.decode(bytes);
      return loadXML(text);
    }
  }
  return parseInto(d(), std::move(bytes), pugi::encoding_auto);
}

void DomDocument::save(const QString& path) const {
  QByteArray bytes;
  QString encoding;
  for (pugi::xml_node c = d().tree->doc.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_declaration) encoding = fromUtf8(c.attribute("encoding").value());
  const QString lower = encoding.toLower();
  if (lower.startsWith(u"utf-16") || lower.startsWith(u"ucs-2")) {
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    bytes = encoder.encode(xml());
  } else if (!isUnicodeName(encoding) && QStringEncoder(encoding.toLatin1().constData()).isValid()) {
    QStringEncoder encoder(encoding.toLatin1().constData());
    bytes = encoder.encode(xml());
  } else {
    bytes = xmlUtf8();
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw Error(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

const ParseError& DomDocument::parseError() const { return d().error; }

QString DomDocument::xml() const {
  const QByteArray bytes = xmlUtf8();
  return QString::fromUtf8(bytes);
}

QByteArray DomDocument::xmlUtf8() const {
  d().collect();
  std::string out;
  printNode(*d().tree, d().tree->doc, out);
  return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

Node DomDocument::documentElement() const {
  d().collect();
  const Tree& t = *d().tree;
  for (pugi::xml_node c = t.doc.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && !t.isHolder(c)) return Node(d().tree, c.internal_object());
  return {};
}

Node DomDocument::documentNode() const { return Node(d().tree, d().tree->doc.internal_object()); }

NodeList DomDocument::childNodes() const { return documentNode().childNodes(); }

Node DomDocument::appendChild(const Node& child) { return documentNode().appendChild(child); }

Node DomDocument::createElement(QAnyStringView qualifiedName) {
  const Utf8Name name(qualifiedName);
  requireValidName(name, "createElement");
  pugi::xml_node n = d().tree->ensureHolder().append_child(name.c_str());
  return Node(d().tree, n.internal_object());
}

NodeList DomDocument::selectNodes(const QString& xpath) const {
  d().collect();
  return documentNode().selectNodes(xpath);
}

Node DomDocument::selectSingleNode(const QString& xpath) const {
  d().collect();
  return documentNode().selectSingleNode(xpath);
}

NodeList DomDocument::getElementsByTagName(QAnyStringView name) const {
  d().collect();
  return documentNode().getElementsByTagName(name);
}

DomDocument DomDocument::cloneDocument() const {
  DomDocument copy;
  const Tree& from = *d().tree;
  Tree& to = *copy.doc_->tree;
  for (pugi::xml_node c = from.doc.first_child(); c; c = c.next_sibling())
    if (!from.isHolder(c)) to.doc.append_copy(c);
  return copy;
}

std::uint64_t DomDocument::modificationCount() const { return d().modCount; }

// ---------------------------------------------------------------- AttributeIndex

namespace {

constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
constexpr std::uint8_t kEmpty = 0;
constexpr std::uint8_t kLive = 1;
constexpr std::uint8_t kErased = 2;
constexpr std::uint8_t kReferenced = 0xFF;

std::uint32_t hashOf(std::string_view key) {
  const std::size_t h = std::hash<std::string_view>()(key);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

}  // namespace

AttributeIndex::AttributeIndex(const NodeList& nodes, QAnyStringView attribute)
    : tree_(nodes.tree_), attribute_(Utf8Name(attribute).view()) {
  const std::size_t n = nodes.items_ ? nodes.items_->size() : 0;
  build(n, [&nodes](auto&& add) {
    if (nodes.items_)
      for (pugi::xml_node_struct* node : *nodes.items_) add(node);
  });
}

AttributeIndex::AttributeIndex(const Node& root, QAnyStringView elementName, QAnyStringView attribute)
    : tree_(root.tree_), attribute_(Utf8Name(attribute).view()) {
  if (!root.node_) return;
  // One walk both finds the elements and reads their values, while each
  // element is still in the cache.
  const Utf8Name wanted(elementName);
  build(0, [&](auto&& add) { forEachElement(*tree_, pugi::xml_node(root.node_), wanted, add); });
}

template <typename Source>
void AttributeIndex::build(std::size_t expected, Source source) {
  // Values first (one pass over the nodes, in order), then the table, sized
  // once. Slots are reached in random order, so each is fetched a few
  // entries ahead. Nodes are placed in the source's order: the first node of
  // a value wins.
  struct Pending {
    std::uint32_t hash;
    std::string_view key;
    pugi::xml_node_struct* node;
  };
  std::vector<Pending> pending;
  pending.reserve(expected);
  source([&](pugi::xml_node_struct* node) {
    if (const char* v = valueOf(node)) {
      const std::string_view key(v);
      pending.push_back(Pending{hashOf(key), key, node});
    }
  });
  std::size_t capacity = 16;
  while (capacity < pending.size() * 2) capacity *= 2;
  slots_.assign(capacity, Slot{});
  size_ = 0;
  used_ = 0;
  constexpr std::size_t kAhead = 8;
  const std::size_t mask = capacity - 1;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (i + kAhead < pending.size()) __builtin_prefetch(&slots_[pending[i + kAhead].hash & mask]);
    const Pending& p = pending[i];
    if (probe(p.hash, p.key) != kNoSlot) duplicates_ = true;
    else place(p.hash, p.key, p.node);
  }
}

AttributeIndex::~AttributeIndex() = default;

const char* AttributeIndex::valueOf(pugi::xml_node_struct* node) const {
  const pugi::xml_node n(node);
  if (n.type() != pugi::node_element) return nullptr;
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
    if (std::strcmp(a.name(), attribute_.c_str()) == 0) return a.value();
  return nullptr;
}

bool AttributeIndex::holds(const Slot& s, std::uint32_t hash, std::string_view key) {
  if (s.state != kLive || s.hash != hash) return false;
  if (s.length != kReferenced) return s.length == key.size() && std::memcmp(s.text, key.data(), key.size()) == 0;
  const char* stored = nullptr;
  std::memcpy(&stored, s.text, sizeof stored);
  return std::strncmp(stored, key.data(), key.size()) == 0 && stored[key.size()] == '\0';
}

std::size_t AttributeIndex::probe(std::uint32_t hash, std::string_view key) const {
  if (slots_.empty()) return kNoSlot;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.state == kEmpty) return kNoSlot;
    if (holds(s, hash, key)) return i;
  }
}

// `key` must point into the document (a value's own storage) when it is too
// long to be copied into the slot.
void AttributeIndex::place(std::uint32_t hash, std::string_view key, pugi::xml_node_struct* node) {
  if ((used_ + 1) * 4 > slots_.size() * 3) grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i].state == kLive) i = (i + 1) & mask;
  Slot& s = slots_[i];
  if (s.state == kEmpty) ++used_;
  s.node = node;
  s.hash = hash;
  s.state = kLive;
  if (key.size() <= sizeof s.text) {
    s.length = static_cast<std::uint8_t>(key.size());
    std::memcpy(s.text, key.data(), key.size());
  } else {
    s.length = kReferenced;
    const char* stored = key.data();
    std::memcpy(s.text, &stored, sizeof stored);
  }
  ++size_;
}

void AttributeIndex::grow() {
  std::size_t capacity = 16;
  while (capacity < (size_ + 1) * 2) capacity *= 2;
  if (capacity < slots_.size()) capacity = slots_.size();
  std::vector<Slot> old(capacity);
  old.swap(slots_);
  used_ = 0;
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.state != kLive) continue;
    std::size_t i = s.hash & mask;
    while (slots_[i].state != kEmpty) i = (i + 1) & mask;
    slots_[i] = s;
    ++used_;
  }
}

Node AttributeIndex::find(QAnyStringView value) const {
  const Utf8Name key(value);
  const std::size_t i = probe(hashOf(key.view()), key.view());
  return i == kNoSlot ? Node() : Node(tree_, slots_[i].node);
}

bool AttributeIndex::insert(const Node& node) {
  if (!node.node_) return true;
  if (!tree_) tree_ = node.tree_;
  if (node.tree_ != tree_) throw Error(QStringLiteral("AttributeIndex: the node belongs to another document"));
  const char* v = valueOf(node.node_);
  if (!v) return true;
  const std::string_view key(v);
  const std::uint32_t h = hashOf(key);
  const std::size_t i = probe(h, key);
  if (i != kNoSlot) {
    if (slots_[i].node == node.node_) return true;
    duplicates_ = true;
    return false;
  }
  place(h, key, node.node_);
  return true;
}

bool AttributeIndex::erase(const Node& node) {
  if (!node.node_ || node.tree_ != tree_) return false;
  const char* v = valueOf(node.node_);
  if (!v) return false;
  const std::string_view key(v);
  const std::size_t i = probe(hashOf(key), key);
  if (i == kNoSlot || slots_[i].node != node.node_) return false;
  slots_[i].state = kErased;
  slots_[i].node = nullptr;
  --size_;
  return true;
}

}  // namespace xml
