#pragma once
// The version of what the translator writes for the engines.
//
// An account keeps its views as the translator wrote them when they were
// made, in the engine's own SQL; the account records the version below with
// them, and the account upgrade writes every view again from its T-SQL when
// the account's version is not this build's (host::upgradeAccount). So a
// mend of the translator reaches the accounts made before it.
//
// Raise it by one with every change that changes the SQL the translator
// emits for a statement it already took (a comparison, a conversion, a
// helper function called, a note on a view's column types), and with every
// change of src/platform/tsql/postgres_helpers.sql that changes what a view
// calls. Raise it too with every change of the order of the account's text
// comparison on SQLite (values::accountTextKey): the upgrade then builds the
// account's indexes again (DBCC DBREINDEX), which an earlier build kept in
// its own order. A change that only lets the translator take new statements needs
// no new version.

namespace tsql {

inline constexpr int kTranslatorVersion = 5;

}  // namespace tsql
