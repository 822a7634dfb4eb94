/*
 * Fetches the pickers' texts from the host helper on each call, keeping no copy.
 */
#include "host/services/referclient/refer_texts.h"

#include "hostapi/host_helper.h"
#include "hostapi/ref_service.h"
#include "hostapi/services.h"

namespace host::referclient {

QString referText(const char* name) {
  return hostapi::hostHelper().GetString(QStringLiteral("Wareside.Host.Refer.") + QString::fromLatin1(name));
}

QString captionText(const QString& key, int number) {
  const QString text = hostapi::hostHelper().GetString(key);
  // With number 3 a text "Free %1" becomes "Free 3"; with 0 it is returned as it stands.
  return number > 0 ? text.arg(number) : text;
}

QString captionText(const CaptionKey& caption) {
  return captionText(hostapi::hostReferenceCaption(caption.name), caption.number);
}

}  // namespace host::referclient
