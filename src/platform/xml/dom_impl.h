#pragma once
// The DOM's private insides: the content behind the handles and the helpers the dom*.cpp files share.

#include "platform/values/text.h"
#include "platform/xml/dom.h"

#include <QVarLengthArray>

#include <pugixml.hpp>

#include <cstring>
#include <memory>
#include <string_view>

namespace xml::detail {

struct Doc;

// The content of a document: the pugixml tree, the buffer it was parsed from
// in place, and a hidden element (the last child of the document node) that
// keeps nodes which are outside the tree (removed, created, cloned) alive
// without freeing them, so that handles to them stay valid.
struct Tree {
  pugi::xml_document doc;
  QByteArray buffer;
  pugi::xml_node holder;
  Doc* owner = nullptr;  // the document whose content this is; null once replaced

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
    // Written in place: names and keys are nearly always ASCII.
    buf_.resize(v.size());
    const char16_t* in = v.utf16();
    for (qsizetype i = 0; i < v.size(); ++i) {
      if (in[i] >= 0x80) {
        const QByteArray u = v.toUtf8();
        buf_.clear();
        buf_.append(u.constData(), u.size());
        return;
      }
      buf_[i] = static_cast<char>(in[i]);
    }
  }
  QVarLengthArray<char, 128> buf_;
};

// Never reads past the end of `a`, even for a wanted name with a NUL in it
// (which matches nothing).
inline bool sameName(const char* a, const Utf8Name& b) {
  const char* w = b.c_str();
  const qsizetype n = b.size();
  for (qsizetype i = 0; i < n; ++i)
    if (a[i] != w[i] || a[i] == '\0') return false;
  return a[n] == '\0';
}

// Throws xml::Error unless `name` is a valid element or attribute name.
void requireValidName(const Utf8Name& name, const char* what);

// Values read back exactly: a leading U+FEFF is part of a value, not a mark to drop.
inline QString fromUtf8(const char* s) {
  return values::fromUtf8(QByteArrayView(s, static_cast<qsizetype>(std::strlen(s))));
}

// Text going into the tree (Document), or an XPath to run (Query), as UTF-8;
// throws xml::Error for what XML cannot hold.
enum class TextUse { Document, Query };
QByteArray storedUtf8(QStringView text, const char* what, TextUse use = TextUse::Document);

// Where a node sits: inside the document's tree, outside it (under the
// holder; `top` is the topmost node of its detached subtree), or the holder.
struct Place {
  enum Kind { InTree, Detached, Hidden } kind = InTree;
  pugi::xml_node top;
};

Place placeOf(const Tree& t, pugi::xml_node n);

}  // namespace xml::detail
