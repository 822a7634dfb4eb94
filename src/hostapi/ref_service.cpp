#include "hostapi/ref_service.h"

#include <mutex>
#include <utility>

namespace hostapi {

namespace {

std::mutex& referencesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<OfferedReference>& references() {
  static std::vector<OfferedReference> registered;
  return registered;
}

}  // namespace

QString hostReferenceCaption(const char* name) {
  return QStringLiteral("Wareside.Host.Refer.Column.") + QString::fromLatin1(name);
}

void registerReference(OfferedReference reference) {
  const std::lock_guard<std::mutex> lock(referencesMutex());
  for (const OfferedReference& r : references())
    if (r.id.compare(reference.id, Qt::CaseInsensitive) == 0) return;
  references().push_back(std::move(reference));
}

std::vector<OfferedReference> registeredReferences() {
  const std::lock_guard<std::mutex> lock(referencesMutex());
  return references();
}

}  // namespace hostapi
