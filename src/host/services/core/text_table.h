#pragma once
// The languages of the user texts and the text tables they are kept in.
//
// A text table is UTF-8 text, one entry a line: the message key, a tab, the
// text. Lines starting with '#' are comments, empty lines are skipped, a
// trailing CR is dropped. In texts, "\t" stands for a tab, "\n" for a line
// break and "\\" for a backslash; any other backslash is a fault, so that a
// stray one (a Windows path written plainly) is noticed.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace host {

enum class Language { ZhCN, ZhTW, EnUS };

// The language of a login's language region: "zh-cn", "zh-tw" or "en-us" in
// any case, blanks around ignored. Any other region is simplified Chinese.
Language languageOfRegion(const QString& region);
// The language's file name without extension: "zh-CN", "zh-TW", "en-US".
QString languageTag(Language language);

struct TextTable {
  QHash<QString, QString> texts;  // key -> text
  QStringList keys;               // in file order
  // One line per fault: "<source>:<line>: <what is wrong>". Faulty lines are
  // not taken; of a key given twice, the first text stays.
  QStringList faults;
};

// Reads a text table. `source` names it in the fault lines. Bytes that are not
// UTF-8 are a fault (reported once, the decoded text still read).
TextTable parseTextTable(const QByteArray& utf8, const QString& source);

// One text file of a language: the name its faults give and its content.
struct TextFile {
  QString source;
  QByteArray utf8;
};

// One table of several files of a language, each read as parseTextTable
// reads one and named by its own source in the faults. A key that a file
// before already gave is a fault like a key given twice in one file: the
// first text stays.
TextTable gatherTextTables(const std::vector<TextFile>& files);

}  // namespace host
