// The seam through which a window-free service asks for its dialogs: nothing
// until the windows' layer installs them, then the installed ones, each kind
// of dialogs apart from the others.
#include "host/services/core/dialog_seam.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

class PickDialogs {
 public:
  static constexpr const char* kWhat = "the pick dialogs";
  virtual ~PickDialogs() = default;
  virtual int pick() = 0;
};

class NoteDialogs {
 public:
  static constexpr const char* kWhat = "the note dialogs";
  virtual ~NoteDialogs() = default;
};

class PickSeven final : public PickDialogs {
 public:
  int pick() override { return 7; }
};

std::string missingMessage(const std::function<void()>& ask) {
  try {
    ask();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

TEST(DialogSeam, AskingBeforeTheyAreInstalledNamesThem) {
  EXPECT_EQ(missingMessage([] { host::dialogsOf<PickDialogs>(); }), "the host has not installed the pick dialogs");
}

TEST(DialogSeam, TheInstalledDialogsAnswerUntilTakenAway) {
  PickSeven seven;
  host::installDialogs<PickDialogs>(&seven);
  EXPECT_EQ(&host::dialogsOf<PickDialogs>(), &seven);
  EXPECT_EQ(host::dialogsOf<PickDialogs>().pick(), 7);
  // Another kind of dialogs is not installed by it.
  EXPECT_EQ(missingMessage([] { host::dialogsOf<NoteDialogs>(); }), "the host has not installed the note dialogs");

  host::installDialogs<PickDialogs>(nullptr);
  EXPECT_EQ(missingMessage([] { host::dialogsOf<PickDialogs>(); }), "the host has not installed the pick dialogs");
}

// What the windows' layer installs at start: one implementation, made once
// and kept, so that installing it again installs the same one.
TEST(DialogSeam, AnImplementationInstalledByItsClassIsMadeOnceAndKept) {
  host::installDialogs<PickDialogs, PickSeven>();
  PickDialogs* first = &host::dialogsOf<PickDialogs>();
  EXPECT_NE(dynamic_cast<PickSeven*>(first), nullptr);
  EXPECT_EQ(first->pick(), 7);
  host::installDialogs<PickDialogs>(nullptr);
  host::installDialogs<PickDialogs, PickSeven>();
  EXPECT_EQ(&host::dialogsOf<PickDialogs>(), first);
  EXPECT_EQ(missingMessage([] { host::dialogsOf<NoteDialogs>(); }), "the host has not installed the note dialogs");
  host::installDialogs<PickDialogs>(nullptr);
}

}  // namespace
