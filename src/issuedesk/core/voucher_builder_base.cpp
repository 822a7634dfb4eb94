#include "issuedesk/core/voucher_builder_base.h"

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/voucher_services.h"
#include "issuedesk/core/frm_refer_line_services.h"
#include "issuedesk/mod_main.h"
#include "platform/db/recordset.h"
#include "platform/values/text.h"
#include "platform/values/values.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace issuedesk::buildsteps {

namespace {

// A column name's hash from its length and its first and last eight bytes
// (all of a shorter one), without a step a byte: a row's hundred or so
// names are hashed for every line, and they differ in their length, their
// start or their end.
std::size_t hashOf(std::string_view name) {
  std::uint64_t head = 0, tail = 0;
  const std::size_t n = name.size();
  std::memcpy(&head, name.data(), std::min<std::size_t>(n, 8));
  if (n > 8) std::memcpy(&tail, name.data() + n - 8, 8);
  std::uint64_t h = (head ^ (tail * 0x9E3779B97F4A7C15ull) ^ n) * 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

// The run's lookups the context brings, made for it when it brings none.
RunLookups& runLookupsOf(VoucherBuildContext& context) {
  if (!context.lookups) context.lookups = newRunLookups();
  return *context.lookups;
}

}  // namespace

// ---- row attributes ---------------------------------------------------------

void RowAttributes::index(const xml::Node& row) {
  if (row == row_ && !slots_.empty()) return;
  row_ = row;
  const std::size_t count = row.isNull() ? 0 : static_cast<std::size_t>(row.attributeCount());
  std::size_t size = 16;
  while (size < count * 2) size *= 2;
  slots_.assign(size, Slot{});
  if (row.isNull()) return;
  const std::size_t mask = size - 1;
  row.forEachAttributeUtf8([&](const char* name, const char* value) {
    std::size_t i = hashOf(std::string_view(name)) & mask;
    while (slots_[i].name) {
      if (std::strcmp(slots_[i].name, name) == 0) return;  // the first of a name stays
      i = (i + 1) & mask;
    }
    slots_[i] = Slot{name, value};
  });
}

const char* RowAttributes::find(std::string_view name) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hashOf(name) & mask; slots_[i].name; i = (i + 1) & mask)
    if (name == slots_[i].name) return slots_[i].value;
  return nullptr;
}

// ---- the builder ------------------------------------------------------------

VoucherBuilderBase::VoucherBuilderBase(VoucherBuild& build, VoucherBuildContext& context)
    : b_(build), ctx_(context), lookups_(runLookupsOf(context)) {
  if (!ctx_.helper) throw std::invalid_argument("A voucher builder needs the host helper.");
}

QVariant VoucherBuilderBase::nz(const QVariant& value) const { return ctx_.helper->NullToEmpty(value); }

QVariant VoucherBuilderBase::result(const char* name) const {
  // A line reads some forty result columns: each name is looked up once per
  // voucher, not made into a text and looked up on every line.
  const std::string_view wanted(name);
  return resultFields_
      .find(
          wanted, [](const std::string& kept, std::string_view asked) { return kept == asked; },
          [&] { return b_.rsResult.Fields(QString::fromLatin1(name)); })
      .Value();
}

QVariant VoucherBuilderBase::nzResult(const char* name) const { return nz(result(name)); }

QVariant VoucherBuilderBase::bodyAttr(const char* name) const {
  if (elemBody_.isNull()) throw std::runtime_error("No component line.");
  const char* value = bodyValues_.find(name);
  return value ? QVariant(values::fromUtf8(value)) : QVariant();
}

QVariant VoucherBuilderBase::headAttr(const char* name) const {
  if (elemHead_.isNull()) throw std::runtime_error("No order line.");
  const char* value = headValues_.find(name);
  return value ? QVariant(values::fromUtf8(value)) : QVariant();
}

db::Field VoucherBuilderBase::lineField(const QString& name) const {
  return lineFields_.find(
      name,
      [](const QString& kept, const QString& asked) {
        // The name kept mostly shares its text with the one asked for.
        return (kept.constData() == asked.constData() && kept.size() == asked.size()) || kept == asked;
      },
      [&] { return b_.rsBody.Fields(name); });
}

QVariant VoucherBuilderBase::line(const QString& name) const { return lineField(name).Value(); }
void VoucherBuilderBase::setLine(const QString& name, const QVariant& value) { lineField(name).setValue(value); }
QVariant VoucherBuilderBase::head(const QString& name) const { return b_.rsHead.Fields(name).Value(); }
void VoucherBuilderBase::setHead(const QString& name, const QVariant& value) { b_.rsHead.Fields(name).setValue(value); }

void VoucherBuilderBase::lineStep(const QString& name, const std::function<QVariant()>& value) {
  step([&] {
    const QVariant v = value();
    db::Field field = lineField(name);
    if (!v.isValid() || v.isNull()) {
      // A null the column does not take is refused and leaves the field as it
      // is: many lines write such a null, and are spared the refusal's error.
      // A field that is null already stays so: a new line's copied columns
      // (its defines, free items and links) are mostly null, and nothing of a
      // voucher's lines reads whether a null was written or never given.
      if (!field.Info().maybeNull || field.Value().isNull()) return;
    }
    field.setValue(v);
  });
}

void VoucherBuilderBase::headStep(const QString& name, const std::function<QVariant()>& value) {
  step([&] { setHead(name, value()); });
}

void VoucherBuilderBase::lineStepIfAny(const QString& name, const std::function<std::optional<QVariant>()>& value) {
  step([&] {
    if (const std::optional<QVariant> v = value()) setLine(name, *v);
  });
}

const std::vector<VoucherBuilderBase::NumberedName>& VoucherBuilderBase::numberedNames(const char* target,
                                                                                       const char* source, int from,
                                                                                       int to) {
  // A builder asks for a few runs, each on every line: found by comparing,
  // without making a key each time; a name given by the same text as when
  // the run was made is that name without comparing its characters.
  const auto same = [](const NumberedRun::Name& kept, const char* name) {
    return kept.given == name || kept.text == name;
  };
  for (const NumberedRun& run : numberedNames_)
    if (run.from == from && run.to == to && same(run.target, target) && same(run.source, source)) return run.names;
  NumberedRun run{{target, QByteArray(target)}, {source, QByteArray(source)}, from, to, {}};
  for (int n = from; n <= to; ++n)
    run.names.push_back({values::numbered(QString::fromLatin1(target), n),
                         values::numbered(QString::fromLatin1(source), n).toLatin1()});
  return numberedNames_.emplace_back(std::move(run)).names;
}

double VoucherBuilderBase::number(const QVariant& value) {
  if (value.isNull()) throw values::Error(QStringLiteral("Invalid use of Null"));
  const std::optional<double> n = numberIf(value);
  if (!n) throw values::Error(QStringLiteral("Type mismatch"));
  return *n;
}

std::optional<double> VoucherBuilderBase::numberIf(const QVariant& value) {
  if (value.isNull()) return std::nullopt;
  if (values::isNumberType(value.typeId())) return value.toDouble();
  return values::toNumber(value.toString());
}

QVariant VoucherBuilderBase::attribute(const xml::Node& row, const QString& name) {
  if (row.isNull()) return QVariant();
  const std::optional<QString> v = row.getAttribute(name);
  return v ? QVariant(*v) : QVariant();
}

void VoucherBuilderBase::findLineRows(const char* bodyKey, const char* headKey,
                                      const std::function<QString()>& lineName) {
  elemBody_ = xml::Node();
  elemHead_ = xml::Node();
  auto keyOf = [&](const char* column) {
    QString key;
    step([&] { key = nzResult(column).toString(); });
    return key;
  };
  auto missing = [&](const char* what, const char* column, const QString& key) {
    return VoucherRunError(
        ClerkText("Wareside.Issuedesk.Run.RowGone").arg(lineName(), ClerkText(what), QString::fromLatin1(column), key));
  };
  const QString bodyValue = keyOf(bodyKey);
  const auto body = b_.dictBodyRows.constFind(bodyValue);
  if (bodyValue.isEmpty() || body == b_.dictBodyRows.constEnd())
    throw missing("Wareside.Issuedesk.Run.ComponentRow", bodyKey, bodyValue);
  const QString headValue = keyOf(headKey);
  const auto headRow = b_.dictHeadRows.constFind(headValue);
  if (headValue.isEmpty() || headRow == b_.dictHeadRows.constEnd())
    throw missing("Wareside.Issuedesk.Run.OrderRow", headKey, headValue);
  elemBody_ = body.value();
  elemHead_ = headRow.value();
  bodyValues_.index(elemBody_);
  headValues_.index(elemHead_);
}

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
    onDatabase([&] {
      return lines::AutoFillRq(ctx_.iMode, account, b_.rsHead, b_.rsBody,
                               [this](const QString& code) { return demandTracked(code); });
    });
  });
}

bool VoucherBuilderBase::loadItem(const QString& code, std::shared_ptr<hostapi::Inventory>& item) {
  if (!itemLoader_) throw std::runtime_error("No item loader.");
  const auto known = lookups_.items.constFind(code);
  if (known != lookups_.items.constEnd()) {
    item = known->second;
    return known->first;
  }
  const bool loaded = onDatabase([&] { return itemLoader_->Load(code, item, 0, 0, QStringLiteral("W")); });
  lookups_.items.insert(code, {loaded, item});
  return loaded;
}

buildsupport::LoaderPrices& VoucherBuilderBase::loaderPrices() {
  if (!itemLoader_) throw std::runtime_error("No item loader.");
  if (!prices_) prices_.emplace(*itemLoader_, lookups_.prices);
  return *prices_;
}

const lines::PriceOptions& VoucherBuilderBase::priceOptions() {
  if (!priceOptions_) priceOptions_ = lines::priceOptionsOf(ctx_.iMode, *ctx_.account);
  return *priceOptions_;
}

bool VoucherBuilderBase::demandTracked(const QString& itemCode) {
  if (inventory_ && inventory_->cInvCode() == itemCode) return inventory_->IsDemandTracked();
  if (!itemLoader_) return false;
  std::shared_ptr<hostapi::Inventory> item;
  if (!loadItem(itemCode, item) || !item) return false;
  return item->IsDemandTracked();
}

buildsupport::ItemPolicy VoucherBuilderBase::itemPolicy(const QString& itemCode) {
  auto known = lookups_.itemPolicies.constFind(itemCode);
  if (known == lookups_.itemPolicies.constEnd())
    known = lookups_.itemPolicies.insert(itemCode,
                                         onDatabase([&] { return buildsupport::readItemPolicy(b_.cnRun, itemCode); }));
  return *known;
}

QString VoucherBuilderBase::unitGroupUnit(const QString& itemCode) {
  auto known = lookups_.unitGroupUnits.constFind(itemCode);
  if (known == lookups_.unitGroupUnits.constEnd())
    known =
        lookups_.unitGroupUnits.insert(itemCode, onDatabase([&] { return lines::getComunitCode(b_.cnRun, itemCode); }));
  return *known;
}

bool VoucherBuilderBase::writeTrackedCost(const QString& costColumn, const QString& quantityColumn,
                                          const QString& priceColumn) {
  // An item the account does not hold is untracked and under no policy.
  buildsupport::ItemPolicy policy;
  step([&] { policy = itemPolicy(values::text(line(QStringLiteral("cinvcode")))); });
  if (policy.tracked && test([&] { return !nzResult("cinvouchcode").toString().isEmpty(); })) {
    step([&] {
      // The voucher type names a table only when it is one of the account's
      // stock-record line tables; the line id only when it is a whole number.
      const QString type = nzResult("cinvouchtype").toString();
      const QVariant lineId = result("cvouchcode");
      const std::optional<QVariant> cost =
          onDatabase([&] { return stockRecordTables_.unitCost(b_.cnRun, type, lineId); });
      if (cost) setLine(costColumn, *cost);
    });
  }
  lineStep(priceColumn, [&] {
    const QVariant cost = line(costColumn);
    const QVariant quantity = line(quantityColumn);
    if (cost.isNull() || quantity.isNull()) return QVariant();
    return QVariant(number(cost) * number(quantity));
  });
  return policy.reservedByBatch;
}

bool VoucherBuilderBase::proxyWarehouse(const QString& warehouseCode) {
  auto known = lookups_.proxyWarehouses.constFind(warehouseCode);
  if (known == lookups_.proxyWarehouses.constEnd()) {
    if (!ctx_.isProxyWarehouse) throw std::runtime_error("No proxy-warehouse lookup.");
    known = lookups_.proxyWarehouses.insert(warehouseCode,
                                            onDatabase([&] { return ctx_.isProxyWarehouse(warehouseCode); }));
  }
  return *known;
}

std::shared_ptr<hostapi::VouchRdType> VoucherBuilderBase::rdTypeService() {
  std::shared_ptr<hostapi::VouchRdType> service;
  step([&] {
    if (ctx_.makeRdType) service = ctx_.makeRdType();
  });
  step([&] {
    if (!service || !ctx_.system) throw std::runtime_error("No in/out-type service.");
    // A rights list that cannot be read must not leave the types
    // unrestricted. The list is read once per run; a failed read is asked
    // again by the next voucher.
    if (!lookups_.rdTypeRights)
      lookups_.rdTypeRights = onDatabase(
          [&] { return ctx_.system->GetAuthString(QStringLiteral("rd_style"), QString(), QStringLiteral("W")); });
    service->setsVenAuth(*lookups_.rdTypeRights);
  });
  return service;
}

bool VoucherBuilderBase::knowsDefaultTypes(std::shared_ptr<hostapi::VouchRdType>& service, const QString& voucherType,
                                           const QString& busType) {
  if (!service || !ctx_.system) throw std::runtime_error("No in/out-type service.");
  const QString key = voucherType + QChar(0x1F) + busType;
  const auto known = lookups_.defaultTypes.constFind(key);
  if (known != lookups_.defaultTypes.constEnd()) {
    service = known->second;
    return known->first;
  }
  const db::Connection account = ctx_.system->AccountConnection();
  const bool found = onDatabase([&] { return service->GetRdtype(account, voucherType, busType); });
  // Kept only from a service that holds the clerk's rights.
  if (lookups_.rdTypeRights) lookups_.defaultTypes.insert(key, {found, service});
  return found;
}

QString VoucherBuilderBase::proposedCode(const QString& card, const QString& dateColumn) {
  const QString key = card + QChar(0x1F) + values::text(head(dateColumn));
  const auto known = lookups_.proposedCodes.constFind(key);
  if (known != lookups_.proposedCodes.constEnd()) return *known;
  const xml::DomDocument document = ctx_.helper->RecordsetToDom(b_.rsHead);
  if (!ctx_.system) throw std::runtime_error("No server-side login.");
  short flag1 = 0, flag2 = 0;
  const QString code =
      onDatabase([&] { return ctx_.helper->GetVoucherCode(*ctx_.system, card, document, flag1, flag2); });
  lookups_.proposedCodes.insert(key, code);
  return code;
}

std::function<QVariant()> VoucherBuilderBase::ofRdType(const std::shared_ptr<hostapi::VouchRdType>& service,
                                                       QString (hostapi::VouchRdType::*member)() const) {
  return [service, member] {
    if (!service) throw std::runtime_error("No in/out-type service.");
    return QVariant(((*service).*member)());
  };
}

}  // namespace issuedesk::buildsteps

namespace issuedesk {

std::shared_ptr<buildsteps::RunLookups> newRunLookups() { return std::make_shared<buildsteps::RunLookups>(); }

}  // namespace issuedesk

namespace issuedesk::buildsteps {

void VoucherBuilderBase::readWarehouseValueStyle(const QString& warehouseCode, QString& style) {
  if (!warehouseLoader_) throw std::runtime_error("No warehouse loader.");
  auto known = lookups_.warehouseStyles.constFind(warehouseCode);
  if (known == lookups_.warehouseStyles.constEnd()) {
    std::shared_ptr<hostapi::WareHouse> warehouse;
    QString why;
    onDatabase([&] { return warehouseLoader_->Load(warehouseCode, warehouse, 0, 0, why); });
    known = lookups_.warehouseStyles.insert(
        warehouseCode, warehouse ? std::optional<QString>(warehouse->cWhValueStyle()) : std::nullopt);
  }
  if (*known) style = **known;
}

}  // namespace issuedesk::buildsteps
