#pragma once
// How deliverables get the host's controls: the host installs one factory per
// control at start, and a deliverable asks for a control by its interface.
// The control's widget is a child of `parent` and is deleted with it, as Qt
// widgets are; a control made without a parent is deleted by its caller.
// Asking before the host has installed the factory is a programming error
// (std::logic_error).

#include <functional>
#include <stdexcept>
#include <string>

// Controls are only handed their parent here: users that need more of a
// widget include QtWidgets themselves, so that window-free code including a
// control's interface does not pull QtWidgets in.
class QWidget;

namespace hostapi {

template <class Control>
class ControlFactory {
 public:
  using Make = std::function<Control*(QWidget* parent)>;

  static void install(Make make) { slot() = std::move(make); }

  static Control* create(QWidget* parent, const char* what) {
    if (!slot()) throw std::logic_error(std::string("the host has not installed its ") + what);
    return slot()(parent);
  }

 private:
  static Make& slot() {
    static Make make;
    return make;
  }
};

}  // namespace hostapi
