#include "weighout/desk_texts.h"

#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "weighout/session.h"

#include "platform/ui/services.h"

namespace weighout {

QString deskText(const char* key, const QStringList& params) {
  const auto& login = session().gLogin;
  const QString language = login ? login->LanguageRegion() : QStringLiteral("zh-cn");
  return hostapi::textService().GetResStringWithParams(QString::fromLatin1(key), language, params);
}

int deskMessage(const QString& text, int style) { return ui::msgBox(text, style, deskText(kCaptionKey)); }

}  // namespace weighout
