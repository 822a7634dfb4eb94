/*
 * Lends the host's caption to message boxes and input boxes whose caller gives no title, then
 * leaves the rest to the ui functions; the caption is fetched through hostHelper() each time,
 * never kept here.
 */
#include "host/services/core/messages.h"

#include "host/services/core/host_helper_service.h"

namespace host {
namespace {

QString titleOrCaption(const QString& title) { return title.isEmpty() ? messageCaption() : title; }

}  // namespace

QString messageCaption() { return hostHelper().GetString(QString::fromUtf16(kCaptionKey)); }

int showMessage(const QString& prompt, int style, const QString& title) {
  return ui::msgBox(prompt, style, titleOrCaption(title));
}

std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) {
  return ui::inputBox(prompt, titleOrCaption(title), defaultText);
}

}  // namespace host
