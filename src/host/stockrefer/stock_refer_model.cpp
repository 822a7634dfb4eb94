/*
 * Presents a list of rows as table text and gathers what the clerk wants to take from them. The
 * constructor gives each row a tick and a quantity in vectors parallel to rows_, so one row number
 * addresses all three. setQuantity() changes the quantity, text() shows it, and chosen() combines
 * ticks, quantities and the rate into the result.
 */
#include "host/stockrefer/stock_refer_model.h"

#include "host/stockrefer/refer_choice.h"
#include "platform/values/values.h"

namespace host::stockrefer {
namespace {

// captions() lists its texts in this same order, so a column added here needs its caption at the
// same place.
enum Col { Batch, Made, Valid, Vendor, InVoucher, Available, Take, Count };

QString dateText(const QVariant& v) {
  if (v.isNull()) return QString();
  return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

StockReferModel::StockReferModel(std::vector<ReferRow> rows, RowKind kind, double rate)
    : rows_(std::move(rows)), kind_(kind), rate_(rate), ticks_(rows_.size(), false) {
  // Each row starts with its whole available quantity as the quantity to take.
  quantities_.reserve(rows_.size());
  for (const ReferRow& r : rows_) quantities_.push_back(r.quantity);
}

QStringList StockReferModel::captions() const {
  const bool returning = kind_ == RowKind::Returnable;
  return {QStringLiteral("批号"),
          QStringLiteral("生产日期"),
          QStringLiteral("失效日期"),
          kind_ == RowKind::Stock ? QStringLiteral("代管商") : QStringLiteral("供货单位"),
          returning ? QStringLiteral("出库单行") : QStringLiteral("入库单号"),
          returning ? QStringLiteral("可退回数量") : QStringLiteral("可用数量"),
          returning ? QStringLiteral("退回数量") : QStringLiteral("出库数量")};
}

int StockReferModel::quantityColumn() const { return Take; }

QString StockReferModel::text(int index, int column) const {
  const ReferRow& r = row(index);
  switch (column) {
    case Batch: return r.batch;
    case Made: return dateText(r.madeDate);
    case Valid: return dateText(r.validDate);
    case Vendor: return (kind_ == RowKind::Stock ? r.vmiVendorName : r.vendorName).toString();
    case InVoucher: return (kind_ == RowKind::Returnable ? r.outVouchId : r.inVouchCode).toString();
    case Available: return quantityText(r.quantity);
    case Take: return quantityText(quantity(index));
    default: return QString();
  }
}

bool StockReferModel::setQuantity(int index, double quantity) {
  // Rounding comes before the checks, so the value compared is the value stored; an entry that
  // rounds to zero is refused.
  const double q = values::roundStored(quantity);
  if (q <= 0 || q > row(index).quantity) return false;
  quantities_.at(std::size_t(index)) = q;
  return true;
}

std::vector<Chosen> StockReferModel::chosen() const {
  std::vector<Chosen> out;
  // Each result points into rows_, so it must not outlive this model.
  for (int i = 0; i < rowCount(); ++i)
    if (ticked(i)) out.push_back({&rows_[std::size_t(i)], quantity(i), piecesAtRate(quantity(i), rate_)});
  return out;
}

}  // namespace host::stockrefer
