#pragma once
// The one list of the classes the program offers by class name, used alike
// by the program, the benchmarks and the tests.
//
// It lives beside the program because only the program may know every
// component: the host creates the components by class name and never
// includes them. Its source is written by the build from the components'
// declarations (apps/wareside/CMakeLists.txt), so a new component adds
// nothing here.

namespace host {

// Registers the host's classes (host::registerClasses), then every
// component's (pickgrid, issuedesk ...), what they offer the host's windows
// (registerOffers) and the demo builders (registerDemos). A second call
// changes nothing.
void registerAll();

// Registers what every component offers the host's windows (its
// registerOffers()): its group and functions of the portal's menu and its
// forms' toolbar data. The portal shows them whatever classes a process
// registers (a function whose entry class is not registered is greyed), so
// the program, the tests' accounts and the portal's tests call this
// whatever else they register. A second call changes nothing.
void registerOffers();

// Registers every component's demo builders (its registerDemo()), so that a
// demo account holds the components' data too: what the program, the
// benchmarks and the tests call before they make one, whatever classes they
// register. A second call changes nothing.
void registerDemos();

}  // namespace host
