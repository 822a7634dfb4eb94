#pragma once
// How the voucher builders (material-out and transfer) run their column
// writes and tests.
//
// Each column write is a step: a step that fails (a column the template or
// the result line lacks, a value the field refuses) is abandoned and leaves
// the field as a new row has it; the next step runs. A test whose evaluation
// fails takes the branch it guards. Two kinds of failure are never passed
// over: a database failure (it ends the run: the builder's database calls go
// through onDatabase, which marks their db::Error as such) and a
// VoucherRunError (a line that cannot be built soundly).

#include "issuedesk/voucher_run.h"
#include "platform/db/connection.h"

#include <exception>
#include <utility>

namespace issuedesk::buildsteps {

// A db::Error met on a database call of the builder. Not a std::exception on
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

// One step; false when it failed and was passed over.
template <class F>
bool step(F&& write) {
  try {
    std::forward<F>(write)();
    return true;
  } catch (const DatabaseFault&) {
    throw;
  } catch (const VoucherRunError&) {
    throw;
  } catch (const std::exception&) {
    return false;
  }
}

// One test; a failing evaluation counts as true, so the guarded branch runs.
template <class F>
bool test(F&& condition) {
  try {
    return std::forward<F>(condition)();
  } catch (const DatabaseFault&) {
    throw;
  } catch (const VoucherRunError&) {
    throw;
  } catch (const std::exception&) {
    return true;
  }
}

}  // namespace issuedesk::buildsteps
