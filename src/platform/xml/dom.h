#pragma once
// An MSXML-shaped DOM over pugixml.
//
// DomDocument is a handle: copies share one document, as references to a COM
// document object do. Node and NodeList handles keep the document content they
// point into alive, so a node stays usable while the caller holds it, even
// after it was removed from the tree or the document was reloaded.
//
// Names are qualified names as written ("z:row", "rs:data", "s:AttributeType"):
// there is no namespace resolution, and XPath name tests compare the qualified
// name. XPath texts may use the case-insensitive equality "$ieq$" of the older
// MSXML selection language ("//row[@name $ieq$ 'ckck']").
//
// A node taken out of its document (removeChild, or appended to another
// document) gets the namespace declarations of the prefixes its subtree uses
// as attributes ("xmlns:z"="#RowsetSchema" on a row), as the MSXML DOM shows
// them; code that walks a row's attributes as columns skips them.
//
// Appending a node of another document copies it into this document and takes
// the original out of its old place: the returned node is the one in this
// document, while the handle passed in keeps pointing at the removed original.
//
// Text crosses the API as QString; the document holds UTF-8. Node lists are
// snapshots taken when they are made. Nodes taken out of the tree are kept
// (not freed) until no handle into the document's content remains.

#include <QAnyStringView>
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <string_view>
#include <type_traits>
#include <vector>
#include "platform/error.h"

namespace pugi {
struct xml_node_struct;
}

namespace xml {

// Misuse of the DOM (an XPath syntax error, a node inserted where it cannot go,
// an invalid name) and file errors.
class Error : public platform::Error {
 public:
  explicit Error(const QString& message) : platform::Error(message) {}
};

namespace detail {
struct Tree;
struct Doc;
}  // namespace detail

// Whether a text can be an element or attribute name (qualified names allowed).
bool isValidName(QAnyStringView name);

// Whether XML 1.0 has the character (its Char production): tab, line feed,
// carriage return, U+0020 to U+D7FF, U+E000 to U+FFFD, U+10000 to U+10FFFF.
// A character reference to any other makes a text that is not XML.
constexpr bool isXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The control characters that no document can hold, neither as they are nor
// as a reference: U+0000 to U+001F but tab, line feed and carriage return.
// Text that goes into a document is refused for one of them (loading refuses
// them too), so that whatever is written can be read again.
constexpr bool isForbiddenControl(char32_t c) { return c < 0x20 && !isXmlChar(c); }
// The position of the first such character in `text`, or -1.
qsizetype forbiddenControlAt(QStringView text);
// How a refusal names one: "a NUL character" or "the control character U+001F".
QString describeForbiddenControl(char32_t c);

enum class NodeType { Null, Document, Element, Text, CData, Comment, ProcessingInstruction, Declaration, DocumentType };

struct Attribute {
  QString name;
  QString value;
  bool operator==(const Attribute&) const = default;
};

class DomDocument;
class NodeList;
class AttributeIndex;

class Node {
 public:
  Node() = default;

  bool isNull() const { return node_ == nullptr; }
  explicit operator bool() const { return node_ != nullptr; }
  // Same node of the same document content.
  bool operator==(const Node& other) const { return node_ == other.node_; }

  NodeType nodeType() const;
  QString nodeName() const;                 // qualified name of an element, "#text", "#document", ...
  bool hasName(QAnyStringView name) const;  // nodeName() == name, without a copy
  QString text() const;                     // the text of the node and its descendants
  void setText(const QString& text);        // an element's children are replaced by one text node
  QString xml() const;                      // the node as XML text

  Node parentNode() const;  // null for a document and for a node outside the tree
  Node firstChild() const;
  Node lastChild() const;
  Node nextSibling() const;
  Node previousSibling() const;
  NodeList childNodes() const;
  bool hasChildNodes() const;
  // The document this node belongs to; null once that document was reloaded or destroyed.
  DomDocument ownerDocument() const;

  // Attributes (elements only). An absent attribute reads as std::nullopt, an
  // empty one as an empty string.
  std::optional<QString> getAttribute(QAnyStringView name) const;
  bool hasAttribute(QAnyStringView name) const;
  // The raw UTF-8 value without a copy, or nullptr when absent. Valid until the
  // attribute or its element changes.
  const char* attributeUtf8(QAnyStringView name) const;
  void setAttribute(QAnyStringView name, const QString& value);
  bool removeAttribute(QAnyStringView name);  // false when there was none
  std::vector<Attribute> attributes() const;  // in document order
  int attributeCount() const;
  // Visits the attributes in document order as raw UTF-8 (name, value), without copies.
  template <typename F>
  void forEachAttributeUtf8(F&& visit) const {
    visitAttributesRaw(&Node::thunk<std::remove_reference_t<F>>, const_cast<void*>(static_cast<const void*>(&visit)));
  }

  // Tree changes (MSXML semantics). Each returns the node as now placed.
  Node appendChild(const Node& child);
  Node insertBefore(const Node& child, const Node& refChild);  // null refChild appends
  Node removeChild(const Node& child);
  Node cloneNode(bool deep) const;  // the copy is outside the tree until inserted

  // XPath; the context is this node. Results come in document order.
  // Expressions that select attributes or give no node set are refused
  // (xml::Error), as are syntax errors.
  NodeList selectNodes(const QString& xpath) const;
  Node selectSingleNode(const QString& xpath) const;  // null when nothing matches
  // The descendant elements of that qualified name ("*": all), in document
  // order, found by a plain walk (cheaper than "//name").
  NodeList getElementsByTagName(QAnyStringView name) const;

 private:
  friend class DomDocument;
  friend class NodeList;
  friend class AttributeIndex;
  Node(std::shared_ptr<detail::Tree> tree, pugi::xml_node_struct* node) : tree_(std::move(tree)), node_(node) {}
  using RawVisitor = void (*)(void* context, const char* name, const char* value);
  void visitAttributesRaw(RawVisitor visitor, void* context) const;
  template <typename F>
  static void thunk(void* context, const char* name, const char* value) {
    (*static_cast<F*>(context))(name, value);
  }

  std::shared_ptr<detail::Tree> tree_;
  pugi::xml_node_struct* node_ = nullptr;
};

class NodeList {
 public:
  NodeList() = default;
  int length() const { return items_ ? static_cast<int>(items_->size()) : 0; }
  bool isEmpty() const { return length() == 0; }
  Node item(int index) const;  // null outside 0..length()-1

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Node;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Node;
    const_iterator() = default;
    Node operator*() const { return list_->item(index_); }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      auto copy = *this;
      ++index_;
      return copy;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

   private:
    friend class NodeList;
    const_iterator(const NodeList* list, int index) : list_(list), index_(index) {}
    const NodeList* list_ = nullptr;
    int index_ = 0;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, length()); }

 private:
  friend class Node;
  friend class DomDocument;
  friend class AttributeIndex;
  NodeList(std::shared_ptr<detail::Tree> tree, std::vector<pugi::xml_node_struct*> items);

  std::shared_ptr<detail::Tree> tree_;
  std::shared_ptr<const std::vector<pugi::xml_node_struct*>> items_;
};

// A hash index of elements by the value of one of their attributes, for
// lookups that must not scan the document ("//z:row[@key = 'value']" without
// the walk). Built over a node list; where several nodes share a value, the
// first in the list wins. It points into the document without copying the
// values, so it must be told about every change of an indexed node's
// attribute: erase() before the change, insert() after it. Any other change
// of the document may leave it wrong; watch the document's
// modificationCount() and build it again.
class AttributeIndex {
 public:
  AttributeIndex() = default;
  AttributeIndex(const NodeList& nodes, QAnyStringView attribute);
  // Over the descendant elements of `root` named `elementName`, as
  // root.getElementsByTagName(elementName) lists them, in one walk.
  AttributeIndex(const Node& root, QAnyStringView elementName, QAnyStringView attribute);
  AttributeIndex(AttributeIndex&&) noexcept = default;
  AttributeIndex& operator=(AttributeIndex&&) noexcept = default;
  AttributeIndex(const AttributeIndex&) = delete;
  AttributeIndex& operator=(const AttributeIndex&) = delete;
  ~AttributeIndex();

  Node find(QAnyStringView value) const;  // null when no node has the value
  // Indexes a node under its current value. False when another node already
  // holds that value (the index is then unchanged); true when the node was
  // indexed or has no such attribute.
  bool insert(const Node& node);
  // Removes the node's entry for its current value, if it is that node's;
  // true when there was one.
  bool erase(const Node& node);
  bool hasDuplicates() const { return duplicates_; }
  std::size_t size() const { return size_; }

 private:
  // Open addressing with linear probing, sixteen bytes a slot: a lookup
  // touches one cache line. Short values are held in the slot's word;
  // longer ones are told by their hash there and compared through the node.
  struct Slot {
    pugi::xml_node_struct* node = nullptr;  // null: empty or erased
    std::uint64_t word = 0;
  };
  template <typename Source>
  void build(std::size_t expected, Source source);
  const char* valueOf(pugi::xml_node_struct* node) const;
  std::size_t probe(std::uint64_t hash, std::string_view key) const;  // slot holding the key, or npos
  void place(std::uint64_t hash, std::string_view key, pugi::xml_node_struct* node);
  void grow();

  std::shared_ptr<detail::Tree> tree_;
  std::string attribute_;
  std::vector<Slot> slots_;
  std::size_t size_ = 0;
  std::size_t used_ = 0;  // slots ever filled (entries and erased ones)
  bool duplicates_ = false;
};

struct ParseError {
  long errorCode = 0;   // 0 when the last load succeeded
  QString reason;       // what went wrong, with line and position
  qint64 filepos = -1;  // offset in the text (UTF-8 bytes)
  int line = 0;
  int linepos = 0;
};

class DomDocument {
 public:
  DomDocument();  // a new, empty document

  // Replaces the content with the parsed text. On a parse error the document
  // is left empty, false is returned and parseError() says why.
  bool loadXML(const QString& text);
  bool loadUtf8(QByteArray text);  // the same for UTF-8 text
  bool load(const QString& path);  // a file; its declared encoding is honoured
  // Writes the document to a file (UTF-8 unless the declaration names another
  // encoding Qt can write). Throws xml::Error when the file cannot be written.
  void save(const QString& path) const;
  const ParseError& parseError() const;

  QString xml() const;
  QByteArray xmlUtf8() const;

  Node documentElement() const;  // null when the document is empty
  Node documentNode() const;     // the document itself as a node
  NodeList childNodes() const;
  Node appendChild(const Node& child);
  Node createElement(QAnyStringView qualifiedName);
  NodeList selectNodes(const QString& xpath) const;
  Node selectSingleNode(const QString& xpath) const;
  NodeList getElementsByTagName(QAnyStringView name) const;
  DomDocument cloneDocument() const;  // a deep, independent copy

  // Bumped by every change made through this API (content loaded, nodes
  // inserted or removed, attributes or text set), so that indexes built over
  // the document can tell they are stale.
  std::uint64_t modificationCount() const;

  bool operator==(const DomDocument& other) const { return doc_ == other.doc_; }
  bool isNull() const { return !doc_; }

 private:
  friend class Node;
  explicit DomDocument(std::shared_ptr<detail::Doc> doc) : doc_(std::move(doc)) {}
  detail::Doc& d() const;  // throws on a null document
  std::shared_ptr<detail::Doc> doc_;
};

}  // namespace xml
