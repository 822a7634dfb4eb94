/*
 * Looks up user texts in three tables, one a language, and writes to the host log. On first use
 * textService() lists the embedded files of each language, merges them with gatherTextTables and
 * logs the faults found. GetResString then tries the region's own table, after it the simplified
 * Chinese one, and at last returns the key. The tables do not change after construction; the set
 * of keys already logged has its own lock.
 */
#include "host/services/core/text_service.h"

#include "platform/sys/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>

#include <mutex>
#include <stdexcept>

namespace host {
namespace {

// The enum value is the position in tables_, so the order of Language and that of the
// constructor's tables must stay the same: ZhCN 0, ZhTW 1, EnUS 2.
std::size_t indexOf(Language language) { return static_cast<std::size_t>(language); }

// Writes the first miss of each key; later misses of the same key are silent.
void noteMissingKey(const QString& key, const QString& languageRegion) {
  static std::mutex mutex;
  static QSet<QString> logged;
  {
    // The lock covers only the set, not the file write that follows. The key is recorded without
    // its language, so a miss in en-US silences a later one in zh-TW.
    const std::lock_guard<std::mutex> lock(mutex);
    if (logged.contains(key)) return;
    logged.insert(key);
  }
  writeHostLog(QStringLiteral("No text for the message key \"%1\" (language %2)").arg(key, languageRegion));
}

TextTable loadBuiltIn(Language language) {
  TextTable table = gatherTextTables(builtInTextFiles(language));
  for (const QString& fault : table.faults) writeHostLog(QStringLiteral("Text table: ") + fault);
  return table;
}

}  // namespace

TableTextService::TableTextService(TextTable zhCN, TextTable zhTW, TextTable enUS)
    : tables_{std::move(zhCN), std::move(zhTW), std::move(enUS)} {}

const TextTable& TableTextService::table(Language language) const { return tables_[indexOf(language)]; }

QString TableTextService::GetResString(const QString& key, const QString& languageRegion) const {
  // An empty key is answered with itself and is not logged as a miss.
  if (key.isEmpty()) return key;
  const Language language = languageOfRegion(languageRegion);
  const auto& own = tables_[indexOf(language)].texts;
  if (auto it = own.constFind(key); it != own.constEnd()) return *it;
  // The Chinese table was already searched when it is the language's own. A text found here is not
  // logged, so a gap in a translation shows only as Chinese text.
  if (language != Language::ZhCN) {
    const auto& fallback = tables_[indexOf(Language::ZhCN)].texts;
    if (auto it = fallback.constFind(key); it != fallback.constEnd()) return *it;
  }
  noteMissingKey(key, languageRegion);
  return key;
}

QString clerkText(const QString& languageRegion, const char* key) {
  return textService().GetResString(QString::fromLatin1(key), languageRegion);
}

QString clerkText(const QString& languageRegion, const char16_t* key) {
  return textService().GetResString(QString::fromUtf16(key), languageRegion);
}

std::vector<TextFile> builtInTextFiles(Language language) {
  const QString name = languageTag(language) + QStringLiteral(".tsv");
  // Sorted by name, so that which of two texts for one key wins does not depend on the listing
  // order.
  QStringList owners = QDir(QStringLiteral(":/texts")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  // the host's first: of a key given twice, the first text stays
  if (owners.removeAll(QStringLiteral("host")) == 0)
    throw std::runtime_error(
        QStringLiteral("The program lacks its text table :/texts/host/%1").arg(name).toStdString());
  owners.prepend(QStringLiteral("host"));
  std::vector<TextFile> files;
  for (const QString& owner : owners) {
    const QString path = QStringLiteral(":/texts/%1/%2").arg(owner, name);
    QFile file(path);
    if (!file.exists()) continue;
    if (!file.open(QIODevice::ReadOnly))
      throw std::runtime_error(QStringLiteral("The program cannot read its text table %1").arg(path).toStdString());
    // The owner is part of the source name because the files of all owners are called alike; a
    // fault then reads "host/zh-CN.tsv:12: ...".
    files.push_back({owner + u'/' + name, file.readAll()});
  }
  return files;
}

QByteArray builtInTextTable(Language language) {
  QByteArray all;
  for (const TextFile& file : builtInTextFiles(language)) {
    all += file.utf8;
    // Without this line end, the last entry of one file and the first line of the next would run
    // together.
    if (!all.endsWith('\n')) all += '\n';
  }
  return all;
}

const TableTextService& textService() {
  // All three languages are loaded at the first call, whichever is asked for. If loading throws,
  // the static stays unset and the next call tries again.
  static const TableTextService service(loadBuiltIn(Language::ZhCN), loadBuiltIn(Language::ZhTW),
                                        loadBuiltIn(Language::EnUS));
  return service;
}

void writeHostLog(const QString& line) {
  try {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    sys::appendTextCapped(sys::programFile(QStringLiteral("host.log")), stamp + u' ' + line + u'\n');
  } catch (const sys::Error&) {
    // No log to write to: the caller's work goes on without it.
  }
}

}  // namespace host
