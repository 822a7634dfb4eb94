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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\r':
        appendReference(out, c);
        break;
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
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '"':
        out += "&quot;";
        break;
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
      case pugi::node_pcdata:
        appendElementText(out, cur.value());
        break;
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

// An error at byte `offset` of `buffer`, with its line and position there.
ParseError parseErrorAt(long code, const QString& what, const QByteArray& buffer, qsizetype offset) {
  ParseError e;
  e.errorCode = code;
  e.filepos = offset;
  e.line = 1;
  e.linepos = 1;
  const qsizetype end = std::min<qsizetype>(offset, buffer.size());
  for (qsizetype i = 0; i < end; ++i) {
    if (buffer.at(i) == '\n') {
      ++e.line;
      e.linepos = 1;
    } else {
      ++e.linepos;
    }
  }
  e.reason = QStringLiteral("%1 (line %2, position %3)").arg(what).arg(e.line).arg(e.linepos);
  return e;
}

ParseError parseErrorFrom(const pugi::xml_parse_result& r, const QByteArray& buffer) {
  return parseErrorAt(static_cast<long>(r.status), QString::fromUtf8(r.description()), buffer, r.offset);
}

// ---------------------------------------------------------------- characters XML does not have

// Where a byte of a document's text stands, for naming the place of a
// character: in an attribute of an element, in an element's text, or in other
// markup. Elements are named with their number among the elements of that
// name in document order: the n-th z:row of a list document is its n-th row
// (where no pending change is kept with its original row).
class Locator {
 public:
  enum class Kind { Text, Attribute, Tag, Comment, CData, Instruction, Declaration };
  struct Place {
    Kind kind = Kind::Text;
    size_t end = 0;              // where the markup around the byte ends
    std::string_view element;    // Text, Attribute, Tag: the element (none: outside the document element)
    int number = 0;              // its number among the elements of its name
    std::string_view attribute;  // Attribute
  };

  Locator(const char* data, size_t size) : d_(data), n_(size), lt_(find('<', 0)) {}

  // The place of byte `offset`. Offsets asked for never decrease, so that the
  // text is walked once however many places are asked for.
  Place at(size_t offset) {
    for (;;) {
      if (lt_ < pos_) lt_ = find('<', pos_);
      if (lt_ > offset) {
        Place p;
        if (!open_.empty()) {
          p.element = open_.back().first;
          p.number = open_.back().second;
        }
        return p;
      }
      Place p;
      size_t end = 0;
      if (starts(lt_, "<!--")) {
        p.kind = Kind::Comment;
        end = after(lt_ + 4, "-->");
      } else if (starts(lt_, "<![CDATA[")) {
        p.kind = Kind::CData;
        end = after(lt_ + 9, "]]>");
      } else if (starts(lt_, "<?")) {
        p.kind = Kind::Instruction;
        end = after(lt_ + 2, "?>");
      } else if (starts(lt_, "<!")) {
        p.kind = Kind::Declaration;
        end = declarationEnd(lt_ + 2);
      } else if (starts(lt_, "</")) {
        p.kind = Kind::Tag;
        end = after(lt_ + 2, ">");
        p.element = name(lt_ + 2);
        if (offset < end) return p;
        if (!open_.empty()) open_.pop_back();
      } else if (startTag(offset, p, end)) {
        return p;
      }
      if (offset < end) {
        p.end = end;
        return p;
      }
      pos_ = end;
    }
  }

 private:
  static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  size_t find(char c, size_t from) const {
    if (from >= n_) return n_;
    const void* at = std::memchr(d_ + from, c, n_ - from);
    return at ? static_cast<size_t>(static_cast<const char*>(at) - d_) : n_;
  }
  bool starts(size_t at, std::string_view s) const {
    return n_ - at >= s.size() && std::string_view(d_ + at, s.size()) == s;
  }
  // Just past the first `s` from `from` on (the end of the text when there is none).
  size_t after(size_t from, std::string_view s) const {
    const size_t at = std::string_view(d_, n_).find(s, std::min(from, n_));
    return at == std::string_view::npos ? n_ : at + s.size();
  }
  std::string_view name(size_t from) const {
    size_t i = from;
    while (i < n_ && !isSpace(d_[i]) && d_[i] != '/' && d_[i] != '>') ++i;
    return {d_ + from, i - from};
  }
  // Past the '>' of a declaration, over quoted texts and an internal subset in brackets.
  size_t declarationEnd(size_t i) const {
    int depth = 0;
    char quote = 0;
    for (; i < n_; ++i) {
      const char c = d_[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        ++depth;
      } else if (c == ']') {
        --depth;
      } else if (c == '>' && depth <= 0) {
        return i + 1;
      }
    }
    return n_;
  }
  // The start tag at lt_: true with the place when `offset` is inside it;
  // else its end, the element counted and, unless it closes itself, opened.
  bool startTag(size_t offset, Place& p, size_t& end) {
    const std::string_view element = name(lt_ + 1);
    const int number = ++seen_[element];
    p.kind = Kind::Tag;
    p.element = element;
    p.number = number;
    bool closed = false;
    size_t j = lt_ + 1 + element.size();
    for (;;) {
      while (j < n_ && isSpace(d_[j])) ++j;
      if (j >= n_) {
        end = n_;
        break;
      }
      if (d_[j] == '>') {
        end = j + 1;
        break;
      }
      if (d_[j] == '/') {
        if (j + 1 < n_ && d_[j + 1] == '>') {
          closed = true;
          end = j + 2;
          break;
        }
        ++j;
        continue;
      }
      const size_t from = j;
      while (j < n_ && d_[j] != '=' && !isSpace(d_[j]) && d_[j] != '>' && d_[j] != '/') ++j;
      const std::string_view attribute(d_ + from, j - from);
      while (j < n_ && isSpace(d_[j])) ++j;
      if (j < n_ && d_[j] == '=') ++j;
      while (j < n_ && isSpace(d_[j])) ++j;
      if (j >= n_ || (d_[j] != '"' && d_[j] != '\'')) continue;
      const size_t value = j + 1;
      const size_t close = find(d_[j], value);
      if (offset >= value && offset < close) {
        p.kind = Kind::Attribute;
        p.attribute = attribute;
        return true;
      }
      j = close + 1;
    }
    if (offset < end) return true;
    if (!closed) open_.emplace_back(element, number);
    return false;
  }

  const char* d_;
  size_t n_;
  size_t pos_ = 0;  // where the markup not yet walked begins
  size_t lt_;       // the first '<' from pos_ on (n_: none)
  std::vector<std::pair<std::string_view, int>> open_;
  std::unordered_map<std::string_view, int> seen_;
};

// A character reference at `p` ("&#65;", "&#x41;"): the character it stands
// for (U+110000 for any beyond U+10FFFF) and its length. False for what is no
// reference, which the parser keeps as text.
bool readReference(const char* p, const char* end, char32_t& code, size_t& length) {
  if (end - p < 4 || p[1] != '#') return false;
  const char* q = p + 2;
  const bool hex = *q == 'x';
  if (hex) ++q;
  const char* const digits = q;
  std::uint32_t v = 0;
  for (; q < end; ++q) {
    const char c = *q;
    const char lower = static_cast<char>(c | 0x20);
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9')
      digit = static_cast<std::uint32_t>(c - '0');
    else if (hex && lower >= 'a' && lower <= 'f')
      digit = static_cast<std::uint32_t>(lower - 'a' + 10);
    else
      break;
    v = std::min<std::uint32_t>(v * (hex ? 16 : 10) + digit, 0x110000);
  }
  if (q == digits || q == end || *q != ';') return false;
  code = v;
  length = static_cast<size_t>(q + 1 - p);
  return true;
}

// Whether any of the eight bytes of `w` is below 0x20 or an '&'.
bool mayHoldCharacterToCheck(std::uint64_t w) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t highs = 0x8080808080808080ULL;
  const std::uint64_t below = (w - ones * 0x20) & ~w & highs;
  const std::uint64_t amp = w ^ (ones * '&');
  return (below | ((amp - ones) & ~amp & highs)) != 0;
}

// Refuses a text (UTF-8) that holds a character XML 1.0 does not have: a
// control character other than tab, line feed and carriage return, as it is
// or as a reference, or a reference to a surrogate, to U+FFFE or U+FFFF or to
// a code beyond U+10FFFF. The parser would take them all, and the value would
// change: a NUL ends it, the others come back as U+FFFD. Found before parsing,
// as parsing in place changes the text. The error names the place.
std::optional<ParseError> characterError(const QByteArray& buffer) {
  const char* const d = buffer.constData();
  const size_t n = static_cast<size_t>(buffer.size());
  std::optional<Locator> locator;
  size_t noReferencesUntil = 0;  // the end of a comment, CDATA section or instruction
  size_t i = 0;
  for (;;) {
#if defined(__SSE2__)
    // Thirty-two bytes at a time to the first block with one to look at.
    const __m128i highestControl = _mm_set1_epi8(0x1F);
    const __m128i ampersand = _mm_set1_epi8('&');
    const auto toCheck = [&](__m128i v) {
      const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, highestControl), v);
      return _mm_or_si128(control, _mm_cmpeq_epi8(v, ampersand));
    };
    while (i + 32 <= n) {
      const __m128i a = toCheck(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)));
      const __m128i b = toCheck(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 16)));
      if (_mm_movemask_epi8(_mm_or_si128(a, b)) != 0) break;
      i += 32;
    }
#endif
    while (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, d + i, 8);
      if (mayHoldCharacterToCheck(w)) break;
      i += 8;
    }
    if (i >= n) return std::nullopt;
    const size_t blockEnd = std::min(n, i + 8);
    for (; i < blockEnd; ++i) {
      const unsigned char c = static_cast<unsigned char>(d[i]);
      char32_t code = c;
      size_t length = 1;
      if (c >= 0x20 && c != '&') continue;
      if (c < 0x20) {
        if (isXmlChar(c)) continue;
      } else if (i < noReferencesUntil || !readReference(d + i, d + n, code, length) || isXmlChar(code)) {
        continue;
      }
      if (!locator) locator.emplace(d, n);
      const Locator::Place place = locator->at(i);
      using Kind = Locator::Kind;
      const bool reference = c == '&';
      if (reference && (place.kind == Kind::Comment || place.kind == Kind::CData || place.kind == Kind::Instruction)) {
        noReferencesUntil = place.end;  // text there is not read for references
        continue;
      }
      const QString character =
          code > 0x10FFFF
              ? QStringLiteral("a character beyond U+10FFFF")
              : QStringLiteral("U+%1").arg(
                    QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, QLatin1Char('0')));
      QString what =
          reference
              ? QStringLiteral("The character reference \"%1\" stands for %2, which XML does not allow")
                    .arg(QString::fromUtf8(d + i, static_cast<qsizetype>(std::min<size_t>(length, 24))), character)
              : QStringLiteral("The character %1 is not allowed in XML").arg(character);
      const auto element = [&] {
        return QStringLiteral("<%1> number %2")
            .arg(QString::fromUtf8(place.element.data(), static_cast<qsizetype>(place.element.size())))
            .arg(place.number);
      };
      switch (place.kind) {
        case Kind::Attribute:
          what += QStringLiteral(", in attribute \"%1\" of %2")
                      .arg(QString::fromUtf8(place.attribute.data(), static_cast<qsizetype>(place.attribute.size())),
                           element());
          break;
        case Kind::Text:
          what += place.element.empty() ? QStringLiteral(", outside the document element")
                                        : QStringLiteral(", in the text of ") + element();
          break;
        case Kind::Tag:
          what += QStringLiteral(", in the tag of ") + element();
          break;
        case Kind::Comment:
          what += QStringLiteral(", in a comment");
          break;
        case Kind::CData:
          what += QStringLiteral(", in a CDATA section");
          break;
        case Kind::Instruction:
          what += QStringLiteral(", in a processing instruction");
          break;
        case Kind::Declaration:
          what += QStringLiteral(", in the document type declaration");
          break;
      }
      return parseErrorAt(place.kind == Kind::Attribute ? pugi::status_bad_attribute : pugi::status_bad_pcdata, what,
                          buffer, static_cast<qsizetype>(i));
    }
  }
}

// UTF-16 and UTF-32 texts (told by their byte-order mark or by how their
// first '<' is written) as UTF-8, the form the check above reads.
bool toUtf8IfWide(QByteArray& bytes) {
  const std::optional<QStringConverter::Encoding> e = QStringConverter::encodingForData(bytes, u'<');
  if (!e || *e == QStringConverter::Utf8) return false;
  QStringDecoder decoder(*e);
  bytes = QString(decoder.decode(bytes)).toUtf8();
  return true;
}

// Parses `bytes` in place as the new content of `doc`. On a parse error the
// error is recorded, the content left empty and false returned.
bool parseInto(detail::Doc& doc, QByteArray bytes, pugi::xml_encoding encoding) {
  Tree& t = doc.freshTree();
  t.buffer = std::move(bytes);
  if (encoding == pugi::encoding_auto && toUtf8IfWide(t.buffer)) encoding = pugi::encoding_utf8;
  if (std::optional<ParseError> bad = characterError(t.buffer)) {
    doc.error = std::move(*bad);
    t.buffer.clear();
    return false;
  }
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

namespace {

// Whether the four UTF-16 units in `w` are all ASCII.
bool fourAscii(std::uint64_t w) { return (w & 0xFF80FF80FF80FF80ull) == 0; }

// How many of the units from `d` on (up to `end`) lead as an ASCII run, in
// blocks: sixteen at a time where the processor has SSE2, else four; when
// `out` is given, the run is written there as bytes too.
const char16_t* asciiRun(const char16_t* d, const char16_t* end, unsigned char* out) {
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  while (end - d >= 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 8));
    const __m128i any = _mm_and_si128(_mm_or_si128(a, b), high);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(any, zero)) != 0xFFFF) break;
    if (out) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, b));
      out += 16;
    }
    d += 16;
  }
#endif
  while (end - d >= 4) {
    std::uint64_t w;
    std::memcpy(&w, d, sizeof w);
    if (!fourAscii(w)) break;
    if (out) {
      for (int k = 0; k < 4; ++k) out[k] = static_cast<unsigned char>(d[k]);
      out += 4;
    }
    d += 4;
  }
  return d;
}

// The UTF-8 length of the units from `d` on (up to `end`); -1, with `lone`
// at the first lone surrogate, when they have no UTF-8 form.
qsizetype utf8Length(const char16_t* d, const char16_t* end, const char16_t*& lone) {
  qsizetype length = 0;
  while (d < end) {
    const char16_t* const run = asciiRun(d, end, nullptr);
    length += run - d;
    d = run;
    if (d == end) break;
    const char16_t c = *d;
    if (c < 0x80) {
      length += 1;
    } else if (c < 0x800) {
      length += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      if (c >= 0xDC00 || d + 1 >= end || d[1] < 0xDC00 || d[1] > 0xDFFF) {
        lone = d;
        return -1;
      }
      length += 4;
      ++d;
    } else {
      length += 3;
    }
    ++d;
  }
  return length;
}

// The UTF-8 form of `text` into `out`; false, with the position of the first
// lone surrogate in `lone`, when there is none. One pass: a list document of
// many rows is mostly ASCII, taken in blocks, so the buffer starts at the
// text's length and an eighth more; a text that needs more has its rest
// measured once, where it runs out, and the buffer grown to fit. The result
// is handed back at its own size, not with room to spare.
bool utf8Of(QStringView text, QByteArray& out, qsizetype& lone) {
  const char16_t* const begin = text.utf16();
  const char16_t* const end = begin + text.size();
  out = QByteArray(text.size() + text.size() / 8 + 16, Qt::Uninitialized);
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  auto* limit = o + out.size();
  // Where the units left need more room than there is: the writes below keep
  // room for the rest as ASCII, and the slack covers one unit beyond that.
  const auto makeRoom = [&](const char16_t* d) {
    const char16_t* at = nullptr;
    const qsizetype rest = utf8Length(d, end, at);
    if (rest < 0) {
      lone = at - begin;
      return false;
    }
    const qsizetype written = o - reinterpret_cast<unsigned char*>(out.data());
    out.resize(written + rest);
    o = reinterpret_cast<unsigned char*>(out.data()) + written;
    limit = o + rest;
    return true;
  };
  for (const char16_t* d = begin; d < end;) {
    const char16_t* const run = asciiRun(d, end, o);
    o += run - d;
    d = run;
    if (d == end) break;
    const char32_t c = *d;
    if (c >= 0x80 && (limit - o) - (end - d) < 2 && !makeRoom(d)) return false;
    if (c < 0x80) {
      *o++ = static_cast<unsigned char>(c);
    } else if (c < 0x800) {
      *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
      *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      if (c >= 0xDC00 || d + 1 >= end || d[1] < 0xDC00 || d[1] > 0xDFFF) {
        lone = d - begin;
        return false;
      }
      const char32_t code = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(d[1]) - 0xDC00);
      *o++ = static_cast<unsigned char>(0xF0 | (code >> 18));
      *o++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
      ++d;
    } else {
      *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
      *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    ++d;
  }
  out.resize(o - reinterpret_cast<unsigned char*>(out.data()));
  out.squeeze();
  return true;
}

}  // namespace

bool DomDocument::loadXML(const QString& text) {
  // A lone surrogate has no UTF-8 form; the text is refused like any other
  // malformed document rather than loaded with a '?' in its place.
  QByteArray bytes;
  qsizetype lone = -1;
  if (utf8Of(text, bytes, lone)) return loadUtf8(std::move(bytes));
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
