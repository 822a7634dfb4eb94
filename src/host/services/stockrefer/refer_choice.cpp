/*
 * Picks the rows that cover a needed quantity and words what is missing. Rows are put in order,
 * lessened by what is already taken, and then used up from the front until the need is met. The
 * functions share no state, and autoChoose does not sort, so its caller decides by the order of
 * the rows which go first. Quantities are rounded to the stored places after each step, and
 * anything up to kNone counts as nothing.
 */
#include "host/services/stockrefer/refer_choice.h"

#include "platform/values/values.h"

#include <algorithm>
#include <cmath>

namespace host::stockrefer {
namespace {

// Below this a quantity counts as none (the account keeps six places).
constexpr double kNone = 0.0000005;

// A null value becomes an invalid date, which compareDates puts last.
QDateTime dateOf(const QVariant& v) { return v.isNull() ? QDateTime() : v.toDateTime(); }

// Earlier dates first, no date last.
int compareDates(const QDateTime& a, const QDateTime& b) {
  if (a.isValid() != b.isValid()) return a.isValid() ? -1 : 1;
  if (!a.isValid() || a == b) return 0;
  return a < b ? -1 : 1;
}

}  // namespace

QString quantityText(double v) {
  // 2.500000 becomes "2.5" and 100.000000 becomes "100": the loop stops at the point, so zeros
  // before it stay.
  QString t = QString::number(values::roundStored(v), 'f', values::kStoredDecimals);
  while (t.endsWith(QLatin1Char('0'))) t.chop(1);
  if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  return t;
}

// Each key decides only when those before it are equal. Batches compare as text, so "10" comes
// before "9".
void orderForChoice(std::vector<ReferRow>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const ReferRow& a, const ReferRow& b) {
    if (int c = compareDates(dateOf(a.validDate), dateOf(b.validDate))) return c < 0;
    if (int c = compareDates(dateOf(a.madeDate), dateOf(b.madeDate))) return c < 0;
    if (int c = compareDates(a.voucherDate, b.voucherDate)) return c < 0;
    if (a.batch != b.batch) return a.batch < b.batch;
    return a.lineId < b.lineId;
  });
}

// `taken` is a copy because it is used up along the way. With rows of 5 and 8 under one key and 7
// taken, the first row goes and the second keeps 6. When nothing is taken the rows stay as they
// are, even those at 0.
void lessTaken(std::vector<ReferRow>& rows, QHash<QString, Taken> taken) {
  if (taken.isEmpty()) return;
  std::vector<ReferRow> left;
  left.reserve(rows.size());
  for (ReferRow& row : rows) {
    auto it = taken.find(stockKeyOf(row));
    if (it != taken.end()) {
      const double q = std::min(row.quantity, std::max(0.0, it->quantity));
      const double p = std::min(row.pieces, std::max(0.0, it->pieces));
      row.quantity = values::roundStored(row.quantity - q);
      row.pieces = values::roundStored(row.pieces - p);
      it->quantity -= q;
      it->pieces -= p;
    }
    // Quantity alone decides; a row without any goes even if pieces are left.
    if (row.quantity > kNone) left.push_back(std::move(row));
  }
  rows = std::move(left);
}

// The sign is dropped, and a given quantity wins over pieces. With no quantity, 3 pieces at a rate
// of 12 need 36.
double neededQuantity(double quantity, double pieces, double rate) {
  if (std::abs(quantity) > kNone) return std::abs(quantity);
  if (rate > kNone) return values::roundStored(std::abs(pieces) * rate);
  return 0;
}

QVariant piecesAtRate(double quantity, double rate) {
  // Without a rate the pieces are unknown, so the result is null and not 0, and nothing is divided
  // by 0.
  if (rate <= kNone) return QVariant();
  return values::roundStored(quantity / rate);
}

// Needing 10 from rows of 4 and 9 takes 4 and then 6. When the rows run out, `covered` stays below
// `needed`.
AutoChoice autoChoose(const std::vector<ReferRow>& rows, double needed, double rate) {
  AutoChoice choice;
  for (const ReferRow& row : rows) {
    const double still = values::roundStored(needed - choice.covered);
    if (still <= kNone) break;
    const double take = std::min(row.quantity, still);
    if (take <= kNone) continue;
    // The choice points into `rows`, so that vector must outlive it and must not be sorted or
    // resized meanwhile.
    choice.chosen.push_back({&row, take, piecesAtRate(take, rate)});
    choice.covered = values::roundStored(choice.covered + take);
  }
  return choice;
}

// Without any row the note is given whatever the need. Otherwise 10 needed and 7 covered reports 3
// missing, and a covered need gives an empty text.
QString shortageNote(RowKind kind, bool anyRow, double needed, double covered) {
  if (!anyRow) {
    switch (kind) {
      case RowKind::Stock:
        return QStringLiteral("没有可用的批次结存！");
      case RowKind::Inbound:
        return QStringLiteral("没有可出库的入库单记录！");
      case RowKind::Returnable:
        return QStringLiteral("没有可退回的出库记录！");
    }
  }
  const double missing = values::roundStored(needed - covered);
  if (missing <= kNone) return QString();
  QString what;
  switch (kind) {
    case RowKind::Stock:
      what = QStringLiteral("批次结存可用数量不足");
      break;
    case RowKind::Inbound:
      what = QStringLiteral("入库单可出库数量不足");
      break;
    case RowKind::Returnable:
      what = QStringLiteral("可退回数量不足");
      break;
  }
  return QStringLiteral("%1：需要%2，可用%3，短缺%4！")
      .arg(what, quantityText(needed), quantityText(covered), quantityText(missing));
}

}  // namespace host::stockrefer
