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
#include <type_traits>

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

// Makes one `Implementation`, made at the first call and kept for the life
// of the process, the `Dialogs` the service opens: what the windows' layer
// installs at start (installDialogs<FilterDialogs, QtFilterDialogs>()).
template <class Dialogs, class Implementation>
void installDialogs() {
  static_assert(std::is_base_of_v<Dialogs, Implementation>, "the implementation must be the dialogs it installs");
  static Implementation dialogs;
  installDialogs<Dialogs>(&dialogs);
}

template <class Dialogs>
Dialogs& dialogsOf() {
  Dialogs* dialogs = detail::installedDialogs<Dialogs>();
  if (!dialogs) throw std::logic_error(std::string("the host has not installed ") + Dialogs::kWhat);
  return *dialogs;
}

}  // namespace host
