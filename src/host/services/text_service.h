#pragma once
// User texts by message key, from the text tables built into the program
// (src/host/texts/<language>.tsv).
//
// A key is looked up in the language of the region asked for, then in
// simplified Chinese, which is complete; a key that no table has comes back
// as the key itself and is written once per process to the host log,
// host.log in the program folder (sys::programFile), so that missing texts
// are found without flooding the log. Tables are read once; lookups are hash
// lookups.

#include "host/services/text_table.h"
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
// faulty line of a built-in table is skipped and written to the host log.
// Throws std::runtime_error when a table is missing from the program.
const TableTextService& textService();

// A built-in table as the program carries it (UTF-8), for checks of its
// content. Throws std::runtime_error when it is missing.
QByteArray builtInTextTable(Language language);

// Appends a line (a line end is added) with the time in front to the host
// log. Never throws: a log that cannot be written is passed over, since a
// message must not fail because its log entry could not be made.
void writeHostLog(const QString& line);

}  // namespace host
