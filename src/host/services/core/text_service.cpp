#include "host/services/core/text_service.h"

#include "platform/sys/files.h"

#include <QDateTime>
#include <QFile>
#include <QSet>

#include <mutex>
#include <stdexcept>

namespace host {
namespace {

std::size_t indexOf(Language language) { return static_cast<std::size_t>(language); }

// Writes the first miss of each key; later misses of the same key are silent.
void noteMissingKey(const QString& key, const QString& languageRegion) {
  static std::mutex mutex;
  static QSet<QString> logged;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (logged.contains(key)) return;
    logged.insert(key);
  }
  writeHostLog(QStringLiteral("No text for the message key \"%1\" (language %2)").arg(key, languageRegion));
}

TextTable loadBuiltIn(Language language) {
  const QString tag = languageTag(language);
  TextTable table = parseTextTable(builtInTextTable(language), tag + QStringLiteral(".tsv"));
  for (const QString& fault : table.faults) writeHostLog(QStringLiteral("Text table: ") + fault);
  return table;
}

}  // namespace

TableTextService::TableTextService(TextTable zhCN, TextTable zhTW, TextTable enUS)
    : tables_{std::move(zhCN), std::move(zhTW), std::move(enUS)} {}

const TextTable& TableTextService::table(Language language) const { return tables_[indexOf(language)]; }

QString TableTextService::GetResString(const QString& key, const QString& languageRegion) const {
  if (key.isEmpty()) return key;
  const Language language = languageOfRegion(languageRegion);
  const auto& own = tables_[indexOf(language)].texts;
  if (auto it = own.constFind(key); it != own.constEnd()) return *it;
  if (language != Language::ZhCN) {
    const auto& fallback = tables_[indexOf(Language::ZhCN)].texts;
    if (auto it = fallback.constFind(key); it != fallback.constEnd()) return *it;
  }
  noteMissingKey(key, languageRegion);
  return key;
}

QByteArray builtInTextTable(Language language) {
  const QString path = QStringLiteral(":/texts/") + languageTag(language) + QStringLiteral(".tsv");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(QStringLiteral("The program lacks its text table %1").arg(path).toStdString());
  return file.readAll();
}

const TableTextService& textService() {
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
