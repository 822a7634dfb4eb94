// Finding nodes: XPath selection, walks by element name, and the index of elements by an attribute.

#include "platform/xml/dom.h"

#include "platform/xml/dom_impl.h"
#include "platform/xml/xpath_rewrite.h"

#include <pugixml.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace xml {

namespace {

using detail::Place;
using detail::placeOf;
using detail::sameName;
using detail::storedUtf8;
using detail::Tree;
using detail::Utf8Name;

pugi::xpath_query compile(const QString& xpath) {
  const QByteArray text = storedUtf8(rewriteCaseInsensitiveEquality(xpath), "XPath", detail::TextUse::Query);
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

// ---------------------------------------------------------------- selection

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

NodeList Node::getElementsByTagName(QAnyStringView name) const {
  std::vector<pugi::xml_node_struct*> items;
  if (node_)
    forEachElement(*tree_, pugi::xml_node(node_), Utf8Name(name),
                   [&items](pugi::xml_node_struct* n) { items.push_back(n); });
  return NodeList(tree_, std::move(items));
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

// ---------------------------------------------------------------- AttributeIndex

namespace {

constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
// A slot's word: a value of up to seven bytes is held in it, its length
// (plus one) in the top byte; a longer one is told by the top byte 0xFF and
// the low 56 bits of its hash, and compared through its node. A slot
// without a node is empty (word 0) or erased (kErasedWord).
constexpr std::size_t kInlineBytes = 7;
constexpr std::uint64_t kLongMark = 0xFFull << 56;
constexpr std::uint64_t kHashBits = (1ull << 56) - 1;
constexpr std::uint64_t kErasedWord = 1;

// Keys are mostly short (ids, codes): eight bytes at a time, mixed in line,
// with the low bits (the slot) drawn from all of them.
std::uint64_t hashOf(std::string_view key) {
  const auto mix = [](std::uint64_t x) {
    x ^= x >> 32;
    x *= 0xD6E8FEB86659FD93ull;
    x ^= x >> 32;
    x *= 0xD6E8FEB86659FD93ull;
    return x ^ (x >> 32);
  };
  std::uint64_t h = 0x9E3779B97F4A7C15ull * (key.size() + 1);
  const char* p = key.data();
  std::size_t n = key.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = mix(h ^ w);
  }
  std::uint64_t tail = 0;
  for (std::size_t i = 0; i < n; ++i) tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return mix(h ^ tail);
}

std::uint64_t wordOf(std::uint64_t hash, std::string_view key) {
  if (key.size() > kInlineBytes) return kLongMark | (hash & kHashBits);
  std::uint64_t word = static_cast<std::uint64_t>(key.size() + 1) << 56;
  for (std::size_t i = 0; i < key.size(); ++i)
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(key[i])) << (8 * i);
  return word;
}

// The hash a live slot was placed by: its low bits are all a slot needs.
std::uint64_t placedHash(std::uint64_t word) {
  if ((word & kLongMark) == kLongMark) return word & kHashBits;
  char bytes[kInlineBytes];
  const std::size_t length = static_cast<std::size_t>(word >> 56) - 1;
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((word >> (8 * i)) & 0xFF);
  return hashOf(std::string_view(bytes, length));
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
    std::uint64_t hash;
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
    if (probe(p.hash, p.key) != kNoSlot)
      duplicates_ = true;
    else
      place(p.hash, p.key, p.node);
  }
}

AttributeIndex::~AttributeIndex() = default;

const char* AttributeIndex::valueOf(pugi::xml_node_struct* node) const {
  const pugi::xml_node n(node);
  if (n.type() != pugi::node_element) return nullptr;
  // The first attribute of the name, found inside the parser's library in one call.
  const pugi::xml_attribute a = n.attribute(attribute_.c_str());
  return a ? a.value() : nullptr;
}

std::size_t AttributeIndex::probe(std::uint64_t hash, std::string_view key) const {
  if (slots_.empty()) return kNoSlot;
  const std::uint64_t word = wordOf(hash, key);
  const bool inlined = key.size() <= kInlineBytes;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (!s.node) {
      if (s.word == 0) return kNoSlot;
      continue;  // erased
    }
    if (s.word != word) continue;
    if (inlined) return i;
    const char* stored = valueOf(s.node);
    if (stored && std::string_view(stored) == key) return i;
  }
}

void AttributeIndex::place(std::uint64_t hash, std::string_view key, pugi::xml_node_struct* node) {
  if ((used_ + 1) * 4 > slots_.size() * 3) grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i].node) i = (i + 1) & mask;
  Slot& s = slots_[i];
  if (s.word == 0) ++used_;
  s.node = node;
  s.word = wordOf(hash, key);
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
    if (!s.node) continue;
    std::size_t i = placedHash(s.word) & mask;
    while (slots_[i].node) i = (i + 1) & mask;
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
  const std::uint64_t h = hashOf(key);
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
  slots_[i].node = nullptr;
  slots_[i].word = kErasedWord;
  --size_;
  return true;
}

}  // namespace xml
