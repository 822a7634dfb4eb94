#pragma once
// The one list of the classes the program offers by class name, used alike
// by the program, the benchmarks and the tests.
//
// It lives beside the program because only the program may know every
// component: the host creates the components by class name and never
// includes them. A new component adds its registerClasses() here and its
// library to ws_registration.

namespace host {

// Registers the host's classes (host::registerClasses) and then every
// component's (pickgrid, issuedesk). A second call changes nothing.
void registerAll();

}  // namespace host
