#pragma once
// The services around the workflow engine, on the connection of the engine's
// call in progress (so that they commit or roll back with it):
//
// - Audit service proxy: a first submission puts the voucher under workflow
//   control when WF_VoucherType gives its type a workflow (cFlowName), and
//   marks the head iswfcontrolled; every submission, resubmission and
//   withdrawal keeps a WF_Instance row. A type the engine does not know is
//   refused with a text.
// - Notification service: each notification is a WF_Notification row.
// - Borrow confirm components: a change or return voucher's confirmation
//   sets its bConfirmed (refused when already set), and taking it back
//   after an approval clears it (refused when clear; after a disapproval,
//   which confirmed nothing, it is never refused); taking back a borrow-out or borrow-in
//   approval puts the head back into the workflow (refused with a text
//   unless it stands approved).
// - The quotation procedure (quote_procedure.h), registered with them.

namespace host::workflow {

void registerWorkflowServiceClasses();

}  // namespace host::workflow
