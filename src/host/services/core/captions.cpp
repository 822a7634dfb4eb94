/*
 * Fetches translated captions from the account's dictionary. The region is first turned into a
 * locale, and an empty locale ends the lookup before the database is asked.
 */
#include "host/services/core/captions.h"

#include "host/services/core/text_table.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

namespace host {

QString captionLocale(const QString& languageRegion) {
  const Language language = languageOfRegion(languageRegion);
  return language == Language::ZhCN ? QString() : languageTag(language);
}

QHash<QString, QString> localCaptions(const db::Connection& connection, const QString& key,
                                      const QString& languageRegion) {
  QHash<QString, QString> captions;
  const QString locale = captionLocale(languageRegion);
  if (locale.isEmpty()) return captions;
  db::Recordset rs = db::openText(
      connection, QStringLiteral("select cfld, ccaption from aa_columndic_base where ckey = ? and LocaleID = ?"),
      db::positional({key, locale}, db::DataType::VarWChar));
  // Fields that differ only in case share one entry, and the row read last wins.
  for (; rs.State() == db::adStateOpen && !rs.Eof(); rs.MoveNext()) {
    const QVariant caption = rs.Fields(1).Value();
    // Blank captions get no entry, so a caller sees them as missing and not as an empty
    // translation. Others are kept untrimmed.
    if (!caption.isNull() && !caption.toString().trimmed().isEmpty())
      captions.insert(rs.Fields(0).Value().toString().toLower(), caption.toString());
  }
  return captions;
}

QString templateCaptionKey(const QString& templateId) { return QStringLiteral("vt") + templateId.trimmed(); }

}  // namespace host
