#pragma once
// The material-out voucher builder: one group of result lines into one
// voucher head row and one voucher line per built result line, for issue by
// production order (mode 0) and by outsourcing order (mode 1). The two modes
// differ only in the data of their MaterialOutMode (source names, constants
// and which blocks run); the steps are one.
//
// The builder reads nothing of the refer form: what it needs of the form
// comes in a MaterialOutContext, which the form fills (BuildMoMaterialOut,
// BuildOmMaterialOut).
//
// Errors: column writes run as steps (material_out_steps.h). A database
// failure leaves as db::Error; a result line whose component or order line is
// missing from the lists ends the run with a VoucherRunError naming it.

#include "issuedesk/core/voucher_build_context.h"
#include "issuedesk/core/voucher_run.h"

namespace issuedesk::materialout {

// What the builder reads of the refer form and the session.
using MaterialOutContext = VoucherBuildContext;

// Fills build.rsHead (one row) and build.rsBody (one line per result line
// whose item code has text) from build.rsResult.
void buildMaterialOut(VoucherBuild& build, MaterialOutContext& context);

}  // namespace issuedesk::materialout
