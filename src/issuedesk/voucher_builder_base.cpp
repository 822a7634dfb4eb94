/*
 * Gives a voucher builder its shared access to one voucher's data. Values come from the current
 * result line and from the two list rows that findLineRows() picks for it, and go out through
 * steps that let a single column fail alone. A builder calls makeLoaders() before its lines,
 * because the stock lookups use the item loader, and findLineRows() on each line before bodyAttr()
 * or headAttr(), which throw without a row. Errors raised inside onDatabase() leave as
 * DatabaseFault and end the run.
 */
#include "issuedesk/voucher_builder_base.h"

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/voucher_services.h"
#include "issuedesk/frm_refer_line_services.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"

#include <stdexcept>

namespace issuedesk::buildsteps {

VoucherBuilderBase::VoucherBuilderBase(VoucherBuild& build, VoucherBuildContext& context) : b_(build), ctx_(context) {
  if (!ctx_.helper) throw std::invalid_argument("A voucher builder needs the host helper.");
}

QVariant VoucherBuilderBase::nz(const QVariant& value) const { return ctx_.helper->NullToEmpty(value); }

QVariant VoucherBuilderBase::result(const char* name) const {
  return b_.rsResult.Fields(QString::fromLatin1(name)).Value();
}

QVariant VoucherBuilderBase::nzResult(const char* name) const { return nz(result(name)); }

// A missing row throws, so the step around the read is abandoned; a missing attribute is only a
// null value, which the step goes on to write.
QVariant VoucherBuilderBase::bodyAttr(const char* name) const {
  if (elemBody_.isNull()) throw std::runtime_error("No component line.");
  return attribute(elemBody_, QString::fromLatin1(name));
}

QVariant VoucherBuilderBase::headAttr(const char* name) const {
  if (elemHead_.isNull()) throw std::runtime_error("No order line.");
  return attribute(elemHead_, QString::fromLatin1(name));
}

QVariant VoucherBuilderBase::line(const QString& name) const { return b_.rsBody.Fields(name).Value(); }
void VoucherBuilderBase::setLine(const QString& name, const QVariant& value) { b_.rsBody.Fields(name).setValue(value); }
QVariant VoucherBuilderBase::head(const QString& name) const { return b_.rsHead.Fields(name).Value(); }
void VoucherBuilderBase::setHead(const QString& name, const QVariant& value) { b_.rsHead.Fields(name).setValue(value); }

// The value is computed inside the step, so a failing read and a refused write both leave just
// this column untouched.
void VoucherBuilderBase::lineStep(const QString& name, const std::function<QVariant()>& value) {
  step([&] { setLine(name, value()); });
}

void VoucherBuilderBase::headStep(const QString& name, const std::function<QVariant()>& value) {
  step([&] { setHead(name, value()); });
}

double VoucherBuilderBase::number(const QVariant& value) {
  if (value.isNull()) throw values::Error(QStringLiteral("Invalid use of Null"));
  if (values::isNumberType(value.typeId())) return value.toDouble();
  const std::optional<double> n = values::toNumber(value.toString());
  if (!n) throw values::Error(QStringLiteral("Type mismatch"));
  return *n;
}

QVariant VoucherBuilderBase::attribute(const xml::Node& row, const QString& name) {
  if (row.isNull()) return QVariant();
  const std::optional<QString> v = row.getAttribute(name);
  return v ? QVariant(*v) : QVariant();
}

// The old rows are dropped first and the new ones set only when both are found, so a failed lookup
// cannot leave the previous line's data in use.
void VoucherBuilderBase::findLineRows(const char* bodyKey, const char* headKey, const QString& lineName) {
  elemBody_ = xml::Node();
  elemHead_ = xml::Node();
  auto keyOf = [&](const char* column) {
    QString key;
    // An unreadable key column gives an empty key, and an empty key is refused below without
    // relying on the lookup.
    step([&] { key = nzResult(column).toString(); });
    return key;
  };
  auto missing = [&](const char16_t* what, const char* column, const QString& key) {
    return VoucherRunError(QString::fromUtf16(u"%1对应的%2（%3 = %4）已不在列表中，本次未生成任何单据。")
                               .arg(lineName, QString::fromUtf16(what), QString::fromLatin1(column), key));
  };
  const QString bodyValue = keyOf(bodyKey);
  const auto body = b_.dictBodyRows.constFind(bodyValue);
  if (bodyValue.isEmpty() || body == b_.dictBodyRows.constEnd()) throw missing(u"子件行", bodyKey, bodyValue);
  const QString headValue = keyOf(headKey);
  const auto headRow = b_.dictHeadRows.constFind(headValue);
  if (headValue.isEmpty() || headRow == b_.dictHeadRows.constEnd()) throw missing(u"订单行", headKey, headValue);
  elemBody_ = body.value();
  elemHead_ = headRow.value();
}

// Separate steps, so a factory that fails leaves only its own pointer null.
void VoucherBuilderBase::makeLoaders() {
  step([&] {
    if (!ctx_.makeItemLoader) return;
    itemLoader_ = ctx_.makeItemLoader();
    if (itemLoader_) itemLoader_->setLogin(ctx_.system);
  });
  step([&] {
    if (!ctx_.makeWarehouseLoader) return;
    warehouseLoader_ = ctx_.makeWarehouseLoader();
    if (warehouseLoader_) warehouseLoader_->setLogin(ctx_.system);
  });
  step([&] {
    if (ctx_.makeVoucherHelper) voucherHelper_ = ctx_.makeVoucherHelper();
  });
}

void VoucherBuilderBase::fillBatchDates() {
  step([&] {
    if (!ctx_.system) return;
    const db::Connection account = ctx_.system->AccountConnection();
    // The demand callback runs within this call too, so a db::Error from its item load is also
    // marked as a database failure and not passed over by the step.
    onDatabase([&] {
      return lines::AutoFillRq(ctx_.iMode, account, b_.rsHead, b_.rsBody,
                               [this](const QString& code) { return demandTracked(code); });
    });
  });
}

// Uses the current line's item when the code matches, which saves a load. Without a loader, or
// when the load fails or yields no item, the answer is false. The load is not wrapped here;
// fillBatchDates() does that around the whole call.
bool VoucherBuilderBase::demandTracked(const QString& itemCode) {
  if (inventory_ && inventory_->cInvCode() == itemCode) return inventory_->IsDemandTracked();
  if (!itemLoader_) return false;
  std::shared_ptr<hostapi::Inventory> item;
  if (!itemLoader_->Load(itemCode, item, 0, 0, QStringLiteral("W")) || !item) return false;
  return item->IsDemandTracked();
}

}  // namespace issuedesk::buildsteps
