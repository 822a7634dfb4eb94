#pragma once
// How the voucher builders (material-out and transfer) run their column
// writes and tests: the pass-over rule of common/module/pass_over.h, with a
// VoucherRunError (a line that cannot be built soundly) never passed over.
//
// Each column write is a step: a step that fails (a column the template or
// the result line lacks, a value the field refuses) is abandoned and leaves
// the field as a new row has it; the next step runs. A test whose evaluation
// fails takes the branch it guards. A database failure ends the run: the
// builder's database calls go through onDatabase, which marks their
// db::Error as such.

#include "common/module/pass_over.h"
#include "issuedesk/core/voucher_run.h"

#include <utility>

namespace issuedesk::buildsteps {

using modsvc::DatabaseFault;
using modsvc::onDatabase;

// One step; false when it failed and was passed over.
template <class F>
bool step(F&& write) {
  return modsvc::step<VoucherRunError>(std::forward<F>(write));
}

// One test; a failing evaluation counts as true, so the guarded branch runs.
template <class F>
bool test(F&& condition) {
  return modsvc::test<VoucherRunError>(std::forward<F>(condition));
}

}  // namespace issuedesk::buildsteps
