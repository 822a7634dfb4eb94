#include "host/services/referclient/refer_texts.h"

#include "hostapi/host_helper.h"
#include "hostapi/services.h"

namespace host::referclient {

QString referText(const char* name) {
  return hostapi::hostHelper().GetString(QStringLiteral("Wareside.Host.Refer.") + QString::fromLatin1(name));
}

QString captionText(const CaptionKey& caption) {
  // A caption of a component's own is named by its whole key.
  const QByteArray name(caption.name);
  const QString text = name.startsWith("Wareside.")
                           ? hostapi::hostHelper().GetString(QString::fromLatin1(name))
                           : referText((QByteArrayLiteral("Column.") + name).constData());
  return caption.number > 0 ? text.arg(caption.number) : text;
}

}  // namespace host::referclient
