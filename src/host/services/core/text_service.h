#pragma once
// User texts by message key, from the text tables built into the program:
// the host's (src/host/texts/<language>.tsv) and every component's
// (src/<component>/texts/<language>.tsv), gathered into one table a
// language. A key belongs to one file; one given in two is a fault.
//
// A key is looked up in the language of the region asked for, then in
// simplified Chinese, which is complete; a key that no table has comes back
// as the key itself and is written once per process to the host log,
// host.log in the program folder (sys::programFile), so that missing texts
// are found without flooding the log. Tables are read once; lookups are hash
// lookups.

#include "host/services/core/text_table.h"
#include "hostapi/text.h"

#include <array>

namespace host {

class TableTextService : public hostapi::TextService {
 public:
  // Over given tables (zh-CN, zh-TW, en-US), as read by parseTextTable.
  TableTextService(TextTable zhCN, TextTable zhTW, TextTable enUS);

  QString GetResString(const QString& key, const QString& languageRegion) const override;

  // The table of a language.
  const TextTable& table(Language language) const;

 private:
  std::array<TextTable, 3> tables_;
};

// The process-wide service over the built-in tables, read on first use. A
// faulty line of a built-in table, or a key that an earlier file gave, is
// skipped and written to the host log (the built-in text tests refuse
// both). Throws std::runtime_error when the host's table is missing.
const TableTextService& textService();

// The text of a message key in a language region from textService(): how
// the host's own services and windows put a text in the clerk's language. A
// key is a literal, Latin-1 or UTF-16.
QString clerkText(const QString& languageRegion, const char* key);
QString clerkText(const QString& languageRegion, const char16_t* key);

// The built-in files of a language, as the program carries them (UTF-8),
// named "<owner>/<language>.tsv": the host's first, then the components' in
// the order of their folders' names. Throws std::runtime_error when the
// host's is missing.
std::vector<TextFile> builtInTextFiles(Language language);

// The built-in files of a language one after the other, as one table, for
// checks of its content. Throws std::runtime_error when the host's is
// missing.
QByteArray builtInTextTable(Language language);

// Appends a line (a line end is added) with the time in front to the host
// log. Never throws: a log that cannot be written is passed over, since a
// message must not fail because its log entry could not be made.
void writeHostLog(const QString& line);

}  // namespace host
