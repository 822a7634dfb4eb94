#pragma once
// The account database's quotation procedure, registered with the driver by
// name: Sp_ZrWq_PO_QuoteMain (@zID) flags the quotation's detail lines as
// approved; returns 0, or 1 when the quotation has none.

namespace host::workflow {

// Registers the procedure (once).
void registerQuoteProcedure();

}  // namespace host::workflow
