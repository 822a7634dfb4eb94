// DOM nodes: names and text going into the tree, detaching, and the Node and NodeList handles.

#include "platform/xml/dom.h"

#include "platform/values/text.h"
#include "platform/values/values.h"
#include "platform/xml/dom_impl.h"

#include <pugixml.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace xml {

namespace {

using detail::fromUtf8;
using detail::Place;
using detail::placeOf;
using detail::requireValidName;
using detail::sameName;
using detail::storedUtf8;
using detail::Tree;
using detail::Utf8Name;

// Gives the first attribute of that name, or an empty handle that tests as false.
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
  // A colon at the front or, below, at the end would leave the prefix or the local part empty:
  // "z:row" passes, ":row" and "z:" do not.
  if ((first >= '0' && first <= '9') || first == '.' || first == '-' || first == ':') return false;
  if (n.back() == ':') return false;
  for (char ch : n) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Bytes from 0x80 on are parts of multi-byte UTF-8 characters. They are accepted without a
    // look at which character they form, so letters of other scripts can stand in names.
    if (c >= 0x80) continue;
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.' || c == ':';
    if (!ok) return false;
  }
  return true;
}

// Collects text in document order, going down through child elements. Comments and processing
// instructions add nothing. The holder is skipped because it keeps nodes that were taken out, and
// their text no longer belongs to the document.
void appendText(const Tree& t, pugi::xml_node n, std::string& out) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (t.isHolder(c)) continue;
    switch (c.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata:
        out += c.value();
        break;
      case pugi::node_element:
        appendText(t, c, out);
        break;
      default:
        break;
    }
  }
}

bool isDetached(const Tree& t, pugi::xml_node n) { return placeOf(t, n).kind == Place::Detached; }

// Prefixes used by the names in a subtree ("z" for z:row), xmlns and xml excepted.
void collectPrefixes(pugi::xml_node n, std::vector<std::string>& out) {
  // Adds the prefix of a name once, however often the subtree uses it. The prefixes xml and xmlns
  // are left out because XML itself reserves them, so they need no declaration.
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
  // The declarations must be gathered before the move: afterwards the parent chain leads to the
  // holder, and the ancestors that declared the prefixes can no longer be reached from the node.
  std::vector<std::string> prefixes;
  collectPrefixes(n, prefixes);
  std::vector<std::pair<std::string, std::string>> declarations;
  for (const auto& prefix : prefixes) {
    const std::string attrName = "xmlns:" + prefix;
    // A declaration on the node itself already wins over those above it.
    if (n.attribute(attrName.c_str())) continue;
    // The search stops at the nearest ancestor with a declaration, since an inner one hides an
    // outer one for the same prefix. A prefix declared nowhere is left as it is.
    for (pugi::xml_node a = n.parent(); a; a = a.parent()) {
      if (const pugi::xml_attribute decl = a.attribute(attrName.c_str())) {
        declarations.emplace_back(attrName, decl.value());
        break;
      }
    }
  }
  t.ensureHolder().append_move(n);
  // Prepending in reverse keeps the order in which the prefixes were found: for a and b, b goes in
  // first and then a in front of it.
  for (auto it = declarations.rbegin(); it != declarations.rend(); ++it)
    n.prepend_attribute(it->first.c_str()).set_value(it->second.c_str());
  t.bump();
}

}  // namespace

namespace detail {

// Counts a change on the owning document. A tree without an owner has no counter to advance.
void Tree::bump() {
  if (owner) ++owner->modCount;
}

void requireValidName(const Utf8Name& name, const char* what) {
  if (!validName(name.view()))
    throw Error(
        QStringLiteral("%1: \"%2\" is not a valid XML name").arg(QLatin1String(what), QString::fromUtf8(name.view())));
}

// Text going into the tree: what XML cannot hold is refused rather than
// changed. A lone surrogate would be written as '?'; a NUL would end the value
// there (the tree keeps C strings); no other control character but tab, line
// feed and carriage return can be written so that a document loads again.
// An XPath is only read, never written: only a NUL, which would cut it, is
// refused there.
QByteArray storedUtf8(QStringView text, const char* what, TextUse use) {
  // The position is kept zero-based here and raised by one for the message.
  const qsizetype bad = use == TextUse::Query ? text.indexOf(QChar(0)) : forbiddenControlAt(text);
  if (bad >= 0)
    throw Error(QStringLiteral("%1: the text has %2 at position %3, which XML cannot hold")
                    .arg(QLatin1String(what), describeForbiddenControl(text[bad].unicode()))
                    .arg(bad + 1));
  // The surrogate error of toUtf8 is thrown again with the name of the calling operation in front,
  // so that both kinds of refusal read alike.
  try {
    return values::toUtf8(text);
  } catch (const values::Error& e) {
    throw Error(QStringLiteral("%1: %2").arg(QLatin1String(what), e.message()));
  }
}

// Climbs from the node to the top. Meeting the holder on the way means the node was taken out, and
// the result then also carries the root of that detached subtree, the node directly under the
// holder. Without a holder nothing can be detached, so the climb is spared.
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

}  // namespace detail

bool isValidName(QAnyStringView name) { return validName(Utf8Name(name).view()); }

qsizetype forbiddenControlAt(QStringView text) {
  const qsizetype n = text.size();
  const char16_t* p = text.utf16();
  for (qsizetype i = 0; i < n; ++i)
    if (isForbiddenControl(p[i])) return i;
  return -1;
}

QString describeForbiddenControl(char32_t c) {
  if (c == 0) return QStringLiteral("a NUL character");
  return QStringLiteral("the control character U+%1")
      .arg(QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

// ---------------------------------------------------------------- Node

NodeType Node::nodeType() const {
  if (!node_) return NodeType::Null;
  switch (pugi::xml_node(node_).type()) {
    case pugi::node_document:
      return NodeType::Document;
    case pugi::node_element:
      return NodeType::Element;
    case pugi::node_pcdata:
      return NodeType::Text;
    case pugi::node_cdata:
      return NodeType::CData;
    case pugi::node_comment:
      return NodeType::Comment;
    case pugi::node_pi:
      return NodeType::ProcessingInstruction;
    case pugi::node_declaration:
      return NodeType::Declaration;
    case pugi::node_doctype:
      return NodeType::DocumentType;
    default:
      return NodeType::Null;
  }
}

QString Node::nodeName() const {
  if (!node_) return {};
  const pugi::xml_node n(node_);
  switch (n.type()) {
    case pugi::node_document:
      return QStringLiteral("#document");
    case pugi::node_pcdata:
      return QStringLiteral("#text");
    case pugi::node_cdata:
      return QStringLiteral("#cdata-section");
    case pugi::node_comment:
      return QStringLiteral("#comment");
    default:
      return fromUtf8(n.name());
  }
}

// Elements, processing instructions and declarations are compared by their stored name, without
// building a QString from it. Other kinds go through nodeName, so a text node answers to "#text".
bool Node::hasName(QAnyStringView name) const {
  if (!node_) return false;
  const pugi::xml_node n(node_);
  switch (n.type()) {
    case pugi::node_element:
    case pugi::node_pi:
    case pugi::node_declaration:
      return sameName(n.name(), Utf8Name(name));
    default:
      return QAnyStringView::equal(nodeName(), name);
  }
}

QString Node::text() const {
  if (!node_) return {};
  const pugi::xml_node n(node_);
  if (n.type() == pugi::node_element || n.type() == pugi::node_document) {
    std::string out;
    appendText(*tree_, n, out);
    // The length is passed along, and this decoder keeps a leading U+FEFF that belongs to the
    // text.
    return values::fromUtf8(QByteArrayView(out.data(), static_cast<qsizetype>(out.size())));
  }
  return fromUtf8(n.value());
}

void Node::setText(const QString& text) {
  if (!node_) throw Error(QStringLiteral("setText on a null node"));
  pugi::xml_node n(node_);
  // The text is checked before a child is moved, so a refused text leaves the node unchanged.
  const QByteArray value = storedUtf8(text, "setText");
  if (n.type() == pugi::node_element) {
    // The old children go outside the tree rather than being freed: someone may hold them.
    while (pugi::xml_node c = n.first_child()) tree_->ensureHolder().append_move(c);
    // An empty text leaves the element with no child at all, not with an empty text node;
    // hasChildNodes is then false.
    if (!value.isEmpty()) n.append_child(pugi::node_pcdata).set_value(value.constData());
  } else if (n.type() == pugi::node_document || n.type() == pugi::node_declaration || n.type() == pugi::node_doctype) {
    throw Error(QStringLiteral("setText: the node cannot hold text"));
  } else {
    n.set_value(value.constData());
  }
  // Reached only when the node was really changed, as the refusals above throw first.
  tree_->bump();
}

Node Node::parentNode() const {
  if (!node_) return {};
  const pugi::xml_node p = pugi::xml_node(node_).parent();
  // A node directly in the holder is the top of a detached subtree, so it is shown as having no
  // parent.
  if (!p || tree_->isHolder(p)) return {};
  return Node(tree_, p.internal_object());
}

Node Node::firstChild() const {
  if (!node_) return {};
  const pugi::xml_node c = pugi::xml_node(node_).first_child();
  // The holder is kept as the last child of the document. When it is also the first, the document
  // has no visible children.
  if (!c || tree_->isHolder(c)) return {};
  return Node(tree_, c.internal_object());
}

Node Node::lastChild() const {
  if (!node_) return {};
  pugi::xml_node c = pugi::xml_node(node_).last_child();
  // Stepping back once is enough, because there is one holder and it stands last.
  if (c && tree_->isHolder(c)) c = c.previous_sibling();
  return c ? Node(tree_, c.internal_object()) : Node();
}

Node Node::nextSibling() const {
  if (!node_) return {};
  const pugi::xml_node s = pugi::xml_node(node_).next_sibling();
  // Two tests are needed: the holder itself may follow the last visible node of the document, and
  // nodes lying side by side in the holder are unrelated and must not appear as siblings.
  if (!s || tree_->isHolder(s) || tree_->isHolder(s.parent())) return {};
  return Node(tree_, s.internal_object());
}

Node Node::previousSibling() const {
  if (!node_) return {};
  const pugi::xml_node s = pugi::xml_node(node_).previous_sibling();
  // The holder, being last, never precedes another node, so only the parent has to be tested here.
  if (!s || tree_->isHolder(s.parent())) return {};
  return Node(tree_, s.internal_object());
}

NodeList Node::childNodes() const {
  // The list is a snapshot. Nodes added later do not show up in it, and nodes removed from this
  // parent later stay in it, which makes it suitable for loops that change the children.
  std::vector<pugi::xml_node_struct*> items;
  if (node_) {
    for (pugi::xml_node c = pugi::xml_node(node_).first_child(); c; c = c.next_sibling())
      if (!tree_->isHolder(c)) items.push_back(c.internal_object());
  }
  return NodeList(tree_, std::move(items));
}

bool Node::hasChildNodes() const { return !firstChild().isNull(); }

DomDocument Node::ownerDocument() const {
  // A null node, or a tree without an owner, gives a document handle that holds nothing. Otherwise
  // the handle shares ownership and keeps the document alive.
  if (!node_ || !tree_->owner) return DomDocument(std::shared_ptr<detail::Doc>());
  return DomDocument(tree_->owner->shared_from_this());
}

std::optional<QString> Node::getAttribute(QAnyStringView name) const {
  const char* v = attributeUtf8(name);
  // A missing attribute is nullopt, while one that is present but empty gives an empty text.
  if (!v) return std::nullopt;
  return fromUtf8(v);
}

bool Node::hasAttribute(QAnyStringView name) const { return attributeUtf8(name) != nullptr; }

// The pointer leads into the tree's own storage: it must not be freed, and it holds only until the
// attribute is changed or removed or the tree goes away. Null means that there is no such
// attribute or that the node is not an element.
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
  // A null node has no element type either, so it ends in this exception too.
  if (n.type() != pugi::node_element) throw Error(QStringLiteral("setAttribute: the node is not an element"));
  const Utf8Name key(name);
  // The value is checked before a new attribute is made: a refused value leaves the element as it was.
  const QByteArray utf8 = storedUtf8(value, "setAttribute");
  pugi::xml_attribute a = findAttribute(n, key);
  if (!a) {
    // Only a new name needs checking; a name that was found is already in the tree.
    requireValidName(key, "setAttribute");
    a = n.append_attribute(key.c_str());
  }
  a.set_value(utf8.constData());
  tree_->bump();
}

bool Node::removeAttribute(QAnyStringView name) {
  pugi::xml_node n(node_);
  // Null nodes and nodes of other kinds simply have nothing to remove. The change counter moves
  // only when an attribute really went.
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
  // No test for the element type here: a declaration gives its attributes too, whereas
  // getAttribute answers for elements only.
  for (pugi::xml_attribute a = pugi::xml_node(node_).first_attribute(); a; a = a.next_attribute())
    out.push_back({fromUtf8(a.name()), fromUtf8(a.value())});
  return out;
}

// Hands out the stored UTF-8 without making a QString for each name and value. The pointers belong
// to the tree, so a visitor must copy what it wants to keep, and it must not remove the attribute
// it is given, since the loop goes on from it.
void Node::visitAttributesRaw(RawVisitor visitor, void* context) const {
  if (!node_) return;
  for (pugi::xml_attribute a = pugi::xml_node(node_).first_attribute(); a; a = a.next_attribute())
    visitor(context, a.name(), a.value());
}

// Walks the whole list on each call, so a loop should take the count once.
int Node::attributeCount() const {
  int count = 0;
  if (node_)
    for (pugi::xml_attribute a = pugi::xml_node(node_).first_attribute(); a; a = a.next_attribute()) ++count;
  return count;
}

// A null reference node means "at the end", which for a document is just before the holder.
Node Node::appendChild(const Node& child) { return insertBefore(child, Node()); }

// The checks on both nodes come first and the tree is touched last. Within one tree the node is
// moved and `child` stays a handle to it. From another tree it is copied, so the caller must go on
// with the returned node; `child` then still points to the original, now detached in its old
// document.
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
    // Putting a node before itself changes nothing, so the counter stays as it is too.
    if (refChild.node_ == child.node_) return child;
    before = pugi::xml_node(refChild.node_);
  } else if (parent.type() == pugi::node_document && tree_->holder) {
    // Inserting before the holder keeps it the last child of the document, on which firstChild,
    // lastChild and previousSibling rely.
    before = tree_->holder;
  }
  // The node itself is left out of the search, so the present top element can be moved to another
  // place in its document.
  if (parent.type() == pugi::node_document && c.type() == pugi::node_element) {
    for (pugi::xml_node e = parent.first_child(); e; e = e.next_sibling())
      if (e.type() == pugi::node_element && !tree_->isHolder(e) && e != c)
        throw Error(QStringLiteral("Only one top level element is allowed in an XML document."));
  }
  if (parent.type() == pugi::node_element && (c.type() == pugi::node_declaration || c.type() == pugi::node_doctype))
    throw Error(QStringLiteral("insertBefore: the node can only sit at the top of a document"));

  pugi::xml_node placed;
  if (child.tree_ == tree_) {
    // The walk starts at the new parent itself, so inserting a node into itself is refused along
    // with inserting it into a descendant.
    for (pugi::xml_node a = parent; a; a = a.parent())
      if (a == c) throw Error(QStringLiteral("insertBefore: a node cannot be inserted into its own subtree"));
    placed = before ? parent.insert_move_before(c, before) : parent.append_move(c);
  } else {
    // From another document: take it out of its old place, then copy it here.
    if (c.parent() && !isDetached(*child.tree_, c)) detach(*child.tree_, c);
    // Detaching has put the namespace declarations that were in force above the node onto the node
    // itself, so the copy takes them along. That is why it has to come before the copy.
    placed = before ? parent.insert_copy_before(c, before) : parent.append_copy(c);
  }
  // pugixml reports a refused move or copy with an empty node rather than an exception.
  if (!placed) throw Error(QStringLiteral("insertBefore: the node cannot be inserted here"));
  tree_->bump();
  return Node(tree_, placed.internal_object());
}

Node Node::removeChild(const Node& child) {
  if (!node_ || !child.node_ || child.tree_ != tree_ || pugi::xml_node(child.node_).parent() != pugi::xml_node(node_) ||
      tree_->isHolder(pugi::xml_node(child.node_)))
    throw Error(QStringLiteral("removeChild: the node is not a child of this node"));
  // The node goes to the holder and is not freed, so the returned handle, and others to its
  // subtree, stay usable and it can be inserted again.
  detach(*tree_, pugi::xml_node(child.node_));
  return child;
}

Node Node::cloneNode(bool deep) const {
  if (!node_) return {};
  const pugi::xml_node n(node_);
  switch (n.type()) {
    case pugi::node_document:
      throw Error(QStringLiteral("cloneNode: clone a document with cloneDocument"));
    case pugi::node_declaration:
    case pugi::node_doctype:
      throw Error(QStringLiteral("cloneNode: this node cannot be cloned"));
    default:
      break;
  }
  // A pugixml node needs a tree to live in, so the copy is made in the holder. It has no visible
  // parent until it is inserted somewhere, and the document's content and change counter stay as
  // they are.
  pugi::xml_node holder = tree_->ensureHolder();
  pugi::xml_node copy;
  // Only elements tell deep from shallow: other kinds that get here have no children to leave out,
  // so the full copy serves both.
  if (deep || n.type() != pugi::node_element) {
    copy = holder.append_copy(n);
  } else {
    // A shallow copy takes the name and the attributes, in their order, but no children and
    // therefore no text.
    copy = holder.append_child(n.name());
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      copy.append_attribute(a.name()).set_value(a.value());
  }
  return Node(tree_, copy.internal_object());
}

// ---------------------------------------------------------------- NodeList

NodeList::NodeList(std::shared_ptr<detail::Tree> tree, std::vector<pugi::xml_node_struct*> items)
    : tree_(std::move(tree)), items_(std::make_shared<const std::vector<pugi::xml_node_struct*>>(std::move(items))) {}

Node NodeList::item(int index) const {
  // A list without items and an index outside 0 to length() - 1 both give a null node, so callers
  // can test the result instead of the index.
  if (!items_ || index < 0 || index >= length()) return {};
  return Node(tree_, (*items_)[static_cast<size_t>(index)]);
}

}  // namespace xml
