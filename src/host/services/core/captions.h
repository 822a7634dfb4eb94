#pragma once
// Captions of list columns and header fields in the user's language. The
// account's column sets and voucher templates hold their captions in
// simplified Chinese; the caption dictionary (aa_columndic_base: key, field,
// LocaleID, caption) holds them in other languages wherever the account has
// them. A caption the dictionary lacks stays the account's own.

#include <QHash>
#include <QString>

#include "platform/db/fwd.h"

namespace host {

// The dictionary's LocaleID for a language region ("en-us" -> "en-US");
// empty for simplified Chinese, whose captions are the account's own.
QString captionLocale(const QString& languageRegion);

// The captions of `key` in the language, by field in lower case; empty for
// simplified Chinese. Database errors reach the caller.
QHash<QString, QString> localCaptions(const db::Connection& connection, const QString& key,
                                      const QString& languageRegion);

// The dictionary key of a voucher template's header fields ("vt" + its id).
QString templateCaptionKey(const QString& templateId);

}  // namespace host
