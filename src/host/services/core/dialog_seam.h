#pragma once
// The dialogs a window-free service opens, behind an interface of its own
// (`Dialogs`) that the windows' layer implements and installs at start, with
// the classes (host::registerClasses; a test that opens such a dialog
// installs them too). The service asks dialogsOf<Dialogs>() for them, so that
// it never includes a widget of its own. `Dialogs` names itself for the
// message of a missing installation: `static constexpr const char* kWhat`.
//
// Asking before the dialogs are installed is a programming error and throws
// std::logic_error naming them, as the host's other process-wide services do.

#include <stdexcept>
#include <string>

namespace host {

namespace detail {

template <class Dialogs>
Dialogs*& installedDialogs() {
  static Dialogs* dialogs = nullptr;
  return dialogs;
}

}  // namespace detail

// Makes `dialogs` the ones the service opens (nullptr: none); the caller
// keeps them alive while installed.
template <class Dialogs>
void installDialogs(Dialogs* dialogs) {
  detail::installedDialogs<Dialogs>() = dialogs;
}

template <class Dialogs>
Dialogs& dialogsOf() {
  Dialogs* dialogs = detail::installedDialogs<Dialogs>();
  if (!dialogs) throw std::logic_error(std::string("the host has not installed ") + Dialogs::kWhat);
  return *dialogs;
}

}  // namespace host
