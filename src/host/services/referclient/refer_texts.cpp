#include "host/services/referclient/refer_texts.h"

#include "hostapi/host_helper.h"
#include "hostapi/services.h"

namespace host::referclient {

QString referText(const char* name) {
  return hostapi::hostHelper().GetString(QStringLiteral("Wareside.Host.Refer.") + QString::fromLatin1(name));
}

QString captionText(const CaptionKey& caption) {
  const QString text = referText((QByteArrayLiteral("Column.") + caption.name).constData());
  return caption.number > 0 ? text.arg(caption.number) : text;
}

}  // namespace host::referclient
