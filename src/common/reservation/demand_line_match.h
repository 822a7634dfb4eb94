#pragma once
// How a demand with a row of its own (a sales or export order line, a
// production or outsourcing material line) is found from its demand key: the
// key's text (isodid) is the row's integer id written out. Compared as text,
// the row's id went through the conversion for every row of the table and no
// index served it: each demand read the whole table. The match below finds
// the row by its integer key first, where the text is a number of digits,
// and compares the texts as well, so that a row matches exactly the demand
// keys it matched as text ("012" names no row 12, "12  " names row 12 as
// the account compares texts). No other text is converted, so a demand code
// that is no number (a class, an order) never fails the statement.
//
// The expressions are T-SQL for the translator; the names passed in are the
// caller's own columns or expressions, never outside input.

#include <QString>

namespace reservation {

// The integer a demand key's text `demandId` names (a bigint), or null where
// the text is not a number of at most 18 digits, trailing blanks aside.
QString demandLineId(const QString& demandId);

// The condition that the row whose integer key is `lineKey` is the demand
// whose key's text is `demandId`.
QString demandNamesLine(const QString& lineKey, const QString& demandId);

}  // namespace reservation
