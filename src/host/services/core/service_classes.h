#pragma once
// Small host classes that components create by class name: the registry
// service "Quillon.clsAPI" and the terminal-session service "Corvish.Terminal"
// (both over src/platform/sys), and the host objects of host_objects.h.

#include "hostapi/system_services.h"

namespace host {

using hostapi::kRegistryClassName;
using hostapi::kRegSz;
using hostapi::kTerminalClassName;
using hostapi::RegAccessDenied;
using hostapi::RegInvalidParameter;
using hostapi::RegistryService;
using hostapi::RegistryStatus;
using hostapi::RegMoreData;
using hostapi::RegNotFound;
using hostapi::RegOk;
using hostapi::TerminalService;

// Registers the classes above in the class registry (a class already
// registered is left as it is, so calling it again does nothing) and installs
// the host helper and the text service behind hostapi's accessors.
void registerServiceClasses();

}  // namespace host
