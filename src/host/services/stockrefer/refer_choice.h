#pragma once
// How the stock reference service chooses rows by itself, as plain rules:
// the order rows are offered and taken in, what a running pass already took,
// the quantity a line needs, and the note on a shortage.

#include "host/services/stockrefer/refer_rows.h"

#include <QHash>
#include <QString>

#include <vector>

namespace host::stockrefer {

// Earliest valid-until date first and rows without one last; then earliest
// production date, the older voucher, the batch and the row's id.
void orderForChoice(std::vector<ReferRow>& rows);

// What a pass took of one stock key.
struct Taken {
  double quantity = 0;
  double pieces = 0;
};
// Takes from the rows (in their order) what the pass already took of each
// row's stock key; rows with nothing left go.
void lessTaken(std::vector<ReferRow>& rows, QHash<QString, Taken> taken);

// The quantity a line asks for: its quantity (without its sign), or, when
// that is zero, its pieces at its conversion rate.
double neededQuantity(double quantity, double pieces, double rate);
// The pieces of a quantity at the line's rate; null when it has none.
QVariant piecesAtRate(double quantity, double rate);

// Takes rows in their order until `needed` is covered; the last row gives
// only what is still needed.
struct AutoChoice {
  std::vector<Chosen> chosen;
  double covered = 0;
};
AutoChoice autoChoose(const std::vector<ReferRow>& rows, double needed, double rate);

// A quantity as plain text of at most six places ("2.5", "10").
QString quantityText(double quantity);

// The note on what is short ("" when the need is covered): no row at all,
// or how much was needed, found and is missing.
QString shortageNote(RowKind kind, bool anyRow, double needed, double covered);

}  // namespace host::stockrefer
