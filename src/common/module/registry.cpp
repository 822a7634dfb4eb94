/*
 * Reads a text value through a registry object created for each call; any answer but RegOk gives
 * the empty text.
 */
#include "common/module/registry.h"

#include "hostapi/services.h"
#include "hostapi/system_services.h"
#include "platform/com/object.h"

namespace modsvc {

QString regString(const QString& keyPath, const QString& valueName) {
  auto registry = com::create<hostapi::RegistryService>(QString::fromUtf16(hostapi::kRegistryClassName));
  long type = 0;
  long size = 128;
  QString data;
  if (registry->RegQueryValueExA(keyPath, valueName, 0, type, data, size) != hostapi::RegOk) return QString();
  // What follows the first NUL is not part of the value.
  const qsizetype nul = data.indexOf(QChar(u'\0'));
  return nul < 0 ? data : data.left(nul);
}

}  // namespace modsvc
