#pragma once
// The account's barcode procedures.

namespace host::scanning {

// The name of the procedure that opens a box code: its one argument
// @cBoxCode, its one result the barcode view's rows of the codes packed in
// that box.
inline constexpr char kExpandBoxProcedure[] = "SP_ExpendBarCode_zr";

// Registers the procedures with the database layer (once per process).
void registerBarcodeProcedures();

}  // namespace host::scanning
