/*
 * Holds the offered rows for the dialog with a tick and a quantity for each, supplies the captions
 * and cell texts, and turns the ticked rows into Chosen values. Rows, ticks and quantities are
 * parallel lists under one index; rows start unticked at their full quantity.
 */
#include "host/services/stockrefer/stock_refer_model.h"

#include "hostapi/host_helper.h"
#include "hostapi/services.h"

#include "host/services/stockrefer/refer_choice.h"
#include "platform/values/values.h"

namespace host::stockrefer {
namespace {

// The order is that of the list in captions(); a new column needs a place in both and a case in
// text().
enum Col { Batch, Made, Valid, Vendor, InVoucher, Available, Take, Count };

QString dateText(const QVariant& v) {
  if (v.isNull()) return QString();
  return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

// ticks_ takes its size from the member because the parameter has been moved from, so rows_ must
// be declared before ticks_.
StockReferModel::StockReferModel(std::vector<ReferRow> rows, RowKind kind, double rate)
    : rows_(std::move(rows)), kind_(kind), rate_(rate), ticks_(rows_.size(), false) {
  quantities_.reserve(rows_.size());
  for (const ReferRow& r : rows_) quantities_.push_back(r.quantity);
}

QString stockReferText(const char* name) {
  return hostapi::hostHelper().GetString(QStringLiteral("Wareside.Host.StockRefer.") + QLatin1String(name));
}

QStringList StockReferModel::captions() const {
  const bool returning = kind_ == RowKind::Returnable;
  const auto text = stockReferText;
  return {text("Batch"),
          text("Made"),
          text("Valid"),
          text(kind_ == RowKind::Stock ? "VmiVendor" : "Vendor"),
          text(returning ? "OutLine" : "InVoucher"),
          text(returning ? "Returnable" : "Available"),
          text(returning ? "Return" : "Take")};
}

int StockReferModel::quantityColumn() const { return Take; }

QString StockReferModel::text(int index, int column) const {
  const ReferRow& r = row(index);
  switch (column) {
    case Batch:
      return r.batch;
    case Made:
      return dateText(r.madeDate);
    case Valid:
      return dateText(r.validDate);
    case Vendor:
      return (kind_ == RowKind::Stock ? r.vmiVendorName : r.vendorName).toString();
    case InVoucher:
      return (kind_ == RowKind::Returnable ? r.outVouchId : r.inVouchCode).toString();
    case Available:
      return quantityText(r.quantity);
    case Take:
      return quantityText(quantity(index));
    default:
      return QString();
  }
}

// With 5 available, 5 is accepted, while 0 and 5.5 are refused and leave the earlier quantity in
// place.
bool StockReferModel::setQuantity(int index, double quantity) {
  const double q = values::roundStored(quantity);
  if (q <= 0 || q > row(index).quantity) return false;
  quantities_.at(std::size_t(index)) = q;
  return true;
}

// The results point into rows_, so they must not outlive the model.
std::vector<Chosen> StockReferModel::chosen() const {
  std::vector<Chosen> out;
  for (int i = 0; i < rowCount(); ++i)
    if (ticked(i)) out.push_back({&rows_[std::size_t(i)], quantity(i), piecesAtRate(quantity(i), rate_)});
  return out;
}

}  // namespace host::stockrefer
