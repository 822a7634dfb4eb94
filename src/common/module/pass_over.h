#pragma once
// The pass-over rule: where a procedure tries each step and carries on past
// a failing one, only the step's own failure is passed over. A database
// fault is never passed over: it ends the procedure, so that its transaction
// rolls back and the error reaches the clerk.
//
// Forms use passOver around a call whose failure they may ignore; it tells a
// database fault from the database objects' usage refusals by the error's
// kind (db::Error::Kind). Builders that run many steps inside a transaction
// route their database calls through onDatabase, which turns a db::Error
// into a DatabaseFault: that is no std::exception, so no tolerant catch,
// however wide, can take it.

#include "platform/db/types.h"

#include <exception>
#include <utility>

namespace modsvc {

// A db::Error met on a database call of a step. Not a std::exception on
// purpose: no tolerant catch can take it for a refused write.
class DatabaseFault {
 public:
  explicit DatabaseFault(db::Error error) : error_(std::move(error)) {}
  const db::Error& error() const { return error_; }

 private:
  db::Error error_;
};

// Runs a call that reaches a database; its db::Error becomes a DatabaseFault.
template <class F>
decltype(auto) onDatabase(F&& call) {
  try {
    return std::forward<F>(call)();
  } catch (const db::Error& error) {
    throw DatabaseFault(error);
  }
}

// One step; false when it failed and was passed over. A DatabaseFault, and
// the error types listed in `Fatal` (the caller's own "cannot go on soundly",
// or db::Error where every db::Error counts as a database fault), are never
// passed over.
template <class... Fatal, class F>
bool step(F&& write) {
  try {
    std::forward<F>(write)();
    return true;
  } catch (const std::exception& error) {
    if ((dynamic_cast<const Fatal*>(&error) || ...)) throw;
    return false;
  }
}

// One test; a failing evaluation counts as true, so that the branch it guards
// runs. A DatabaseFault and `Fatal` errors go through as for step.
template <class... Fatal, class F>
bool test(F&& condition) {
  bool result = true;
  step<Fatal...>([&] { result = std::forward<F>(condition)(); });
  return result;
}

// A form's tolerant call, for a procedure that carries on past a failing
// call: the call's own failure is passed over (false), and so is a usage
// refusal of the database objects (no current record, an unknown field, a
// value a field cannot hold); a database fault (a db::Error the engine
// raised, a DatabaseFault) goes through to the form's handler.
template <class F>
bool passOver(F&& call) {
  try {
    std::forward<F>(call)();
    return true;
  } catch (const db::Error& error) {
    if (error.isDatabaseFault()) throw;
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

// passOver where a database fault has no handler to go on to: an unload, a
// destructor, a clean-up after a failure that is being reported. The call's
// own failure is passed over (false); a database fault is handed to `show`,
// so that the clerk sees it, and the caller goes on.
template <class F, class Show>
bool passOverOrShow(F&& call, Show&& show) {
  try {
    return passOver(std::forward<F>(call));
  } catch (const db::Error& fault) {
    show(fault);
  } catch (const DatabaseFault& fault) {
    show(fault.error());
  }
  return false;
}

}  // namespace modsvc
