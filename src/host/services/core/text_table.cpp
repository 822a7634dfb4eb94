/*
 * Names the languages and reads tab-separated text files into a TextTable. parseTextTable reads
 * one file and gatherTextTables several, both through readTextTable, which adds to the table it is
 * given; that is how a key repeated across files is noticed. A bad line costs only itself: it
 * leaves a fault with source and line number, and reading goes on.
 */
#include "host/services/core/text_table.h"

#include <QStringDecoder>

#include <optional>

namespace host {
namespace {

// The text with its escapes replaced; nullopt when a backslash starts no
// known escape.
std::optional<QString> unescape(QStringView text) {
  QString out;
  out.reserve(text.size());
  // One pass from left to right, so an escaped backslash cannot join the letter after it: C:\\new
  // becomes C:\new, not a line break. A plain C:\data fails at \d.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\\') {
      out += c;
      continue;
    }
    // A backslash at the very end has nothing to escape.
    if (i + 1 >= text.size()) return std::nullopt;
    const QChar next = text[++i];
    if (next == u't') {
      out += u'\t';
    } else if (next == u'n') {
      out += u'\n';
    } else if (next == u'\\') {
      out += u'\\';
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// Such characters are hard to see in a file and would make a lookup of the key miss without any
// hint.
bool hasBlankOrControl(QStringView key) {
  for (QChar c : key)
    if (c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
  return false;
}

}  // namespace

Language languageOfRegion(const QString& region) {
  const QString r = region.trimmed();
  if (r.compare(QLatin1String("zh-tw"), Qt::CaseInsensitive) == 0) return Language::ZhTW;
  if (r.compare(QLatin1String("en-us"), Qt::CaseInsensitive) == 0) return Language::EnUS;
  return Language::ZhCN;
}

QString languageTag(Language language) {
  switch (language) {
    case Language::ZhTW:
      return QStringLiteral("zh-TW");
    case Language::EnUS:
      return QStringLiteral("en-US");
    case Language::ZhCN:
      break;
  }
  return QStringLiteral("zh-CN");
}

namespace {

// Reads the text table `utf8` into `table`: a key `table` has already is a
// fault.
void readTextTable(TextTable& table, const QByteArray& utf8, const QString& source) {
  // Stateless, so that a character cut off at the end of the file counts as an error instead of
  // being held back for a further call.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString content = decoder.decode(utf8);
  if (decoder.hasError()) table.faults << QStringLiteral("%1: not UTF-8 text").arg(source);
  // A byte order mark left in place would become part of the first key, or hide the '#' of a first
  // comment line.
  if (content.startsWith(QChar(0xFEFF))) content.remove(0, 1);

  const QStringList lines = content.split(u'\n');
  for (qsizetype n = 0; n < lines.size(); ++n) {
    QStringView line = lines[n];
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    auto fault = [&](const QString& what) {
      // n starts at 0 and also counts comments and empty lines, so n + 1 is the line an editor
      // shows.
      table.faults << QStringLiteral("%1:%2: %3").arg(source).arg(n + 1).arg(what);
    };
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 0) {
      fault(QStringLiteral("no tab between key and text"));
      continue;
    }
    const QStringView key = line.left(tab);
    const QStringView rawText = line.mid(tab + 1);
    if (key.isEmpty()) {
      fault(QStringLiteral("empty key"));
      continue;
    }
    if (hasBlankOrControl(key)) {
      fault(QStringLiteral("blank or control character in the key \"%1\"").arg(key));
      continue;
    }
    // Checked before the escapes are replaced: a written \t is fine, a real tab is not.
    if (rawText.contains(u'\t')) {
      fault(QStringLiteral("a second tab (write \\t inside a text)"));
      continue;
    }
    const std::optional<QString> text = unescape(rawText);
    if (!text) {
      fault(QStringLiteral("a backslash that starts no \\t, \\n or \\\\"));
      continue;
    }
    // Checked after the replacement, so a text of nothing but \n or \t counts as empty too. Blanks
    // around a real text are kept.
    if (text->trimmed().isEmpty()) {
      fault(QStringLiteral("empty text for \"%1\"").arg(key));
      continue;
    }
    const QString k = key.toString();
    // The last check, so a faulty line does not claim its key: a correct line for the same key
    // further down is still taken.
    if (table.texts.contains(k)) {
      fault(QStringLiteral("the key \"%1\" is given twice").arg(k));
      continue;
    }
    // texts and keys grow together, so both hold the same keys, each once.
    table.texts.insert(k, *text);
    table.keys << k;
  }
}

}  // namespace

TextTable parseTextTable(const QByteArray& utf8, const QString& source) {
  TextTable table;
  readTextTable(table, utf8, source);
  return table;
}

TextTable gatherTextTables(const std::vector<TextFile>& files) {
  TextTable table;
  for (const TextFile& file : files) readTextTable(table, file.utf8, file.source);
  return table;
}

}  // namespace host
