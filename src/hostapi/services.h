#pragma once
// Where a component finds the host's process-wide services. The host installs
// a provider for each at start; components call the accessors. Calling an
// accessor before the host installed its provider is a programming error and
// throws std::logic_error naming the service.

#include <functional>

namespace hostapi {

class HostHelper;
class TextService;

HostHelper& hostHelper();
const TextService& textService();

void setHostHelperProvider(std::function<HostHelper&()> provider);
void setTextServiceProvider(std::function<const TextService&()> provider);

}  // namespace hostapi
