/*
 * Keeps the references components offer in one process-wide list, added to by registerReference
 * and copied out by registeredReferences.
 */
#include "hostapi/ref_service.h"

#include "hostapi/registered.h"

#include <utility>

namespace hostapi {

namespace {

Registered<OfferedReference>& references() {
  // Built on the first call, so a component registering during static initialization already finds
  // the list ready.
  static Registered<OfferedReference> registered([](const OfferedReference& a, const OfferedReference& b) {
    return a.id.compare(b.id, Qt::CaseInsensitive) == 0;
  });
  return registered;
}

}  // namespace

QString hostReferenceCaption(const char* name) {
  return QStringLiteral("Wareside.Host.Refer.Column.") + QString::fromLatin1(name);
}

void registerReference(OfferedReference reference) { references().add(std::move(reference)); }

std::vector<OfferedReference> registeredReferences() { return references().all(); }

}  // namespace hostapi
