/*
 * Looks up list captions in the user's language and builds the keys such lookups use.
 * captionLocale turns a region into the LocaleID of the caption table; when it is empty,
 * localCaptions returns an empty result without a query. A field missing from the result means
 * that the caller's own caption stands.
 */
#include "host/services/captions.h"

#include "host/services/text_table.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"

namespace host {

QString captionLocale(const QString& languageRegion) {
  const Language language = languageOfRegion(languageRegion);
  return language == Language::ZhCN ? QString() : languageTag(language);
}

QHash<QString, QString> localCaptions(const db::Connection& connection, const QString& key, const QString& languageRegion) {
  QHash<QString, QString> captions;
  const QString locale = captionLocale(languageRegion);
  if (locale.isEmpty()) return captions;
  db::Command command;
  command.setActiveConnection(connection);
  command.setCommandType(db::adCmdText);
  command.setCommandText(QStringLiteral("select cfld, ccaption from aa_columndic_base where ckey = ? and LocaleID = ?"));
  // The two markers are filled by position, so the key has to be appended before the locale.
  for (const QString& value : {key, locale})
    command.Parameters().Append(
        command.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 0, value));
  db::Recordset rs = command.Execute();
  for (; rs.State() == db::adStateOpen && !rs.Eof(); rs.MoveNext()) {
    const QVariant caption = rs.Fields(1).Value();
    // Blank captions are left out so that they cannot replace a real heading. Fields are stored in
    // lower case, and callers must look them up that way.
    if (!caption.isNull() && !caption.toString().trimmed().isEmpty())
      captions.insert(rs.Fields(0).Value().toString().toLower(), caption.toString());
  }
  return captions;
}

QString templateCaptionKey(const QString& templateId) { return QStringLiteral("vt") + templateId.trimmed(); }

}  // namespace host
