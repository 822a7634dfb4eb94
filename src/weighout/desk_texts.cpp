#include "weighout/desk_texts.h"

#include "weighout/session.h"

#include "common/module/component_context.h"

namespace weighout {

modsvc::ComponentContext deskContextOf(const hostapi::VelaLogin* login) {
  return modsvc::ComponentContext::of(login, kCaptionKey, "weighout");
}

const modsvc::ComponentContext& deskContext() { return session().context; }

QString deskText(const char* key, const QStringList& params) { return deskContext().text(key, params); }

int deskMessage(const QString& text, int style) { return deskContext().message(text, style); }

bool deskAskYes(const QString& text, int style) { return deskContext().askYes(text, style); }

}  // namespace weighout
