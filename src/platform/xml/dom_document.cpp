// Documents as text: loading (with the declared encoding), printing, saving, and the DomDocument handle.

#include "platform/xml/dom.h"

#include "platform/values/text.h"
#include "platform/values/values.h"
#include "platform/xml/dom_impl.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <pugixml.hpp>

#include <cstring>
#include <string>

namespace xml {

namespace {

using detail::fromUtf8;
using detail::requireValidName;
using detail::Tree;
using detail::Utf8Name;

constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi;
constexpr unsigned kPrintFlags = pugi::format_raw;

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

QString Node::xml() const {
  if (!node_) return {};
  std::string out;
  printNode(*tree_, pugi::xml_node(node_), out);
  return values::fromUtf8(QByteArrayView(out.data(), static_cast<qsizetype>(out.size())));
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

DomDocument DomDocument::cloneDocument() const {
  DomDocument copy;
  const Tree& from = *d().tree;
  Tree& to = *copy.doc_->tree;
  for (pugi::xml_node c = from.doc.first_child(); c; c = c.next_sibling())
    if (!from.isHolder(c)) to.doc.append_copy(c);
  return copy;
}

std::uint64_t DomDocument::modificationCount() const { return d().modCount; }

}  // namespace xml
