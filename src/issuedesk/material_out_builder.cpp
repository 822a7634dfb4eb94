// The material-out builder's frame, head and end. The line columns are in
// material_out_lines.cpp.

#include "issuedesk/material_out_builder.h"

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/voucher_services.h"
#include "issuedesk/material_out_line_builder.h"
#include "platform/db/recordset.h"
#include "platform/values/text.h"

#include <cstring>

namespace issuedesk::materialout {

namespace {

// A missing row or attribute gives null, while an attribute that is present but empty gives an
// empty text; callers that need no difference pass the result through nz.
QVariant attrValue(const xml::Node& row, const QString& name) {
  if (row.isNull()) return QVariant();
  const std::optional<QString> v = row.getAttribute(name);
  return v ? QVariant(*v) : QVariant();
}

// Each byte is mixed in as unsigned, so non-ASCII names hash alike whether or not char is signed.
// The index and the lookup must both use this function.
std::size_t hashOf(std::string_view name) {
  std::size_t h = 2166136261u;
  for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

}  // namespace

// ---- row attributes ---------------------------------------------------------

void RowAttributes::index(const xml::Node& row) {
  // Consecutive lines often share an order row, so the same row is not indexed twice. The
  // attributes of a row must therefore not change while it is indexed. The empty test makes the
  // first call build a table even for a null row.
  if (row == row_ && !slots_.empty()) return;
  row_ = row;
  const std::size_t count = row.isNull() ? 0 : static_cast<std::size_t>(row.attributeCount());
  // The size is a power of two, so that masking can replace the modulo, and at least twice the
  // attribute count: 20 attributes need 40 slots and get 64. The free slots also guarantee that
  // probing ends.
  std::size_t size = 16;
  while (size < count * 2) size *= 2;
  slots_.assign(size, Slot{});
  if (row.isNull()) return;
  const std::size_t mask = size - 1;
  row.forEachAttributeUtf8([&](const char* name, const char* value) {
    std::size_t i = hashOf(name) & mask;
    // The first of a name wins, as a walk in document order finds it.
    while (slots_[i].name) {
      if (std::strcmp(slots_[i].name, name) == 0) return;
      i = (i + 1) & mask;
    }
    // The slot keeps the pointers, not copies, so the table is valid as long as the row's own
    // strings are.
    slots_[i] = Slot{name, value};
  });
}

const char* RowAttributes::find(std::string_view name) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  // Follows the same probe order as the index and stops at the first free slot, which proves the
  // name absent.
  for (std::size_t i = hashOf(name) & mask; slots_[i].name; i = (i + 1) & mask)
    if (name == slots_[i].name) return slots_[i].value;
  return nullptr;
}

// Keeps references to the build and the context, which must outlive the builder. The helper is
// required up front because nz uses it without a test.
MaterialOutBuilder::MaterialOutBuilder(const MaterialOutMode& mode, VoucherBuild& build, MaterialOutContext& context)
    : mode_(mode), b_(build), ctx_(context) {
  if (!ctx_.helper) throw std::invalid_argument("The material-out builder needs the host helper.");
}

// ---- values -----------------------------------------------------------------

QVariant MaterialOutBuilder::nz(const QVariant& value) const { return ctx_.helper->NullToEmpty(value); }

// Reads the record rsResult stands on, so the value depends on where the loop in run is.
QVariant MaterialOutBuilder::result(const char* name) const {
  return b_.rsResult.Fields(QString::fromLatin1(name)).Value();
}

QVariant MaterialOutBuilder::nzResult(const char* name) const { return nz(result(name)); }

// Reads the component line that findElements last set. No line at all raises, while an attribute
// the line lacks gives null.
QVariant MaterialOutBuilder::bodyAttr(const char* name) const {
  if (elemBody_.isNull()) throw std::runtime_error("No component line.");
  const char* value = bodyValues_.find(name);
  return value ? QVariant(values::fromUtf8(value)) : QVariant();
}

QVariant MaterialOutBuilder::headAttr(const char* name) const {
  if (elemHead_.isNull()) throw std::runtime_error("No order line.");
  const char* value = headValues_.find(name);
  return value ? QVariant(values::fromUtf8(value)) : QVariant();
}

// Fetches a value by its table entry. ResultNz alone replaces null; the other three kinds can hand
// a null on to the column.
QVariant MaterialOutBuilder::source(const Source& s) const {
  switch (s.from) {
    case From::ResultNz: return nzResult(s.name);
    case From::ResultPlain: return result(s.name);
    case From::BodyAttr: return bodyAttr(s.name);
    case From::HeadAttr: return headAttr(s.name);
  }
  return QVariant();
}

QVariant MaterialOutBuilder::line(const QString& name) const { return b_.rsBody.Fields(name).Value(); }
void MaterialOutBuilder::setLine(const QString& name, const QVariant& value) { b_.rsBody.Fields(name).setValue(value); }
QVariant MaterialOutBuilder::head(const QString& name) const { return b_.rsHead.Fields(name).Value(); }
void MaterialOutBuilder::setHead(const QString& name, const QVariant& value) { b_.rsHead.Fields(name).setValue(value); }

// The value is computed inside the step too, so when computing it throws, the column is not
// written.
void MaterialOutBuilder::lineStep(const QString& name, const std::function<QVariant()>& value) {
  step([&] { setLine(name, value()); });
}

void MaterialOutBuilder::headStep(const QString& name, const std::function<QVariant()>& value) {
  step([&] { setHead(name, value()); });
}

// Strict reading of a number: null raises its own error, number types are taken directly, and text
// must read as a number in full or raises "Type mismatch".
double MaterialOutBuilder::number(const QVariant& value) {
  if (value.isNull()) throw values::Error(QStringLiteral("Invalid use of Null"));
  if (values::isNumberType(value.typeId())) return value.toDouble();
  const std::optional<double> n = values::toNumber(value.toString());
  if (!n) throw values::Error(QStringLiteral("Type mismatch"));
  return *n;
}

// ---- frame ------------------------------------------------------------------

void MaterialOutBuilder::run() {
  // Entry: the ticked head rows and the two loaders, logged in.
  tickedHeads_ = ctx_.tickedHeads.selectNodes(QStringLiteral("//z:row"));
  // The makers are optional. Without a loader the steps that need it throw inside their own step,
  // rather than here.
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
  // The head row is added before the count is tested, so an empty result still leaves a new head
  // row, but one without values, number or lines.
  b_.rsHead.AddNew();
  if (b_.rsResult.RecordCount() == 0) return;
  b_.rsResult.MoveFirst();

  // The head is written while rsResult stands on its first row, so warehouse, department and
  // in/out type come from the first result line.
  writeHeadBasics();
  writeHeadClassification();
  if (b_.rsHead.EditMode() != db::adEditNone) b_.rsHead.Update();
  firstLine_ = true;

  long long position = 0;
  while (!b_.rsResult.Eof()) {
    // Counts the skipped rows as well, so the number in an error message is the row's place in the
    // result: if row 2 has no item code, the next one is still row 3.
    ++position;
    QString itemCode;
    step([&] { itemCode = nzResult("cinvcode").toString(); });
    if (test([&] { return ctx_.helper->HasText(itemCode); })) {
      b_.rsBody.AddNew();
      findElements(position, itemCode);
      buildLine();
    }
    // Stands outside the item test, so that a row without an item code is passed over and the loop
    // still moves on.
    b_.rsResult.MoveNext();
  }

  // Runs once after the last line, when the body recordset is complete.
  step([&] {
    if (voucherHelper_) onDatabase([&] { voucherHelper_->PrepareBody(b_.rsBody); });
  });
  completeHead();
}

// Finds the component row and the order row belonging to the result line and indexes their
// attributes for bodyAttr and headAttr. Both keys are looked up before either element is replaced.
// A key that is empty or unknown throws outside any step and ends the run, since a line without
// its source rows could not be filled.
void MaterialOutBuilder::findElements(long long position, const QString& itemCode) {
  auto keyOf = [&](const char* column) {
    QString key;
    step([&] { key = nzResult(column).toString(); });
    return key;
  };
  auto missing = [&](const char16_t* what, const char* column, const QString& key) {
    return VoucherRunError(QString::fromUtf16(u"结果行第%1行（存货 %2）对应的%3（%4 = %5）已不在列表中，本次未生成任何单据。")
                               .arg(position)
                               .arg(itemCode, QString::fromUtf16(what), QString::fromLatin1(column), key));
  };
  const QString bodyKey = keyOf(mode_.bodyKey);
  const auto body = b_.dictBodyRows.constFind(bodyKey);
  if (bodyKey.isEmpty() || body == b_.dictBodyRows.constEnd()) throw missing(u"子件行", mode_.bodyKey, bodyKey);
  const QString headKey = keyOf(mode_.headKey);
  const auto headRow = b_.dictHeadRows.constFind(headKey);
  if (headKey.isEmpty() || headRow == b_.dictHeadRows.constEnd()) throw missing(u"订单行", mode_.headKey, headKey);
  elemBody_ = body.value();
  elemHead_ = headRow.value();
  bodyValues_.index(elemBody_);
  headValues_.index(elemHead_);
}

// ---- head -------------------------------------------------------------------

void MaterialOutBuilder::writeHeadBasics() {
  headStep(QStringLiteral("ddate"), [&] { return QVariant(ctx_.issueDate); });
  headStep(QStringLiteral("cmaker"), [&] {
    if (!ctx_.login) throw std::runtime_error("No login object.");
    return QVariant(ctx_.login->cUserName());
  });
  headStep(QStringLiteral("cwhcode"), [&] { return nzResult("cwhcode"); });
  headStep(QStringLiteral("cwhname"), [&] { return nzResult("cwhname"); });
  // The warehouse record is needed for its value style alone. When none is found, sWhValueStyle_
  // keeps the value it had.
  step([&] {
    if (!warehouseLoader_) throw std::runtime_error("No warehouse loader.");
    const QString code = nzResult("cwhcode").toString();
    std::shared_ptr<hostapi::WareHouse> warehouse;
    QString why;
    onDatabase([&] { return warehouseLoader_->Load(code, warehouse, 0, 0, why); });
    if (warehouse) sWhValueStyle_ = warehouse->cWhValueStyle();
  });
  headStep(QStringLiteral("cmpocode"), [] { return QVariant(QString()); });
  // A planned quantity makes sense for a single order line: with one ticked row its quantity is
  // taken, with none or several the column is null.
  headStep(QStringLiteral("imquantity"), [&] {
    if (tickedHeads_.length() != 1) return QVariant();
    return nz(attrValue(tickedHeads_.item(0), QString::fromLatin1(mode_.headQuantity)));
  });
  // Start values; completeHead fills cpspcode, cinvname and possibly more once the lines have been
  // built.
  for (const char* name : {"cpspcode", "cproinvaddcode", "cinvname"})
    headStep(QString::fromLatin1(name), [] { return QVariant(QString()); });
}

void MaterialOutBuilder::writeHeadClassification() {
  const QString busType = QString::fromUtf16(mode_.busType);
  headStep(QStringLiteral("cbustype"), [&] { return QVariant(busType); });
  headStep(QStringLiteral("csource"), [&] { return QVariant(QString::fromUtf16(mode_.source)); });
  // An unreadable box counts as ticked: the test's guarded branch.
  const bool ticked = test([&] {
    if (!ctx_.box3) throw std::runtime_error("Check box 3 cannot be read.");
    return *ctx_.box3;
  });
  // Stored as the number 1 or 0, not as a boolean.
  headStep(QStringLiteral("biscomplement"), [&] { return QVariant(ticked ? 1 : 0); });
  headStep(QStringLiteral("cdepcode"), [&] { return nzResult("cdepcode"); });
  headStep(QStringLiteral("cdepname"), [&] { return nzResult("cdepname"); });
  const xml::Node firstTicked = tickedHeads_.length() > 0 ? tickedHeads_.item(0) : xml::Node();
  // Throws when nothing is ticked, so each column that asks for it fails in its own step and the
  // others are still written.
  auto ticked1 = [&](const QString& name) {
    if (firstTicked.isNull()) throw std::runtime_error("No ticked order line.");
    return attrValue(firstTicked, name);
  };
  if (mode_.headVendor) {
    headStep(QStringLiteral("cvenabbname"), [&] { return nz(ticked1(QStringLiteral("cvenabbname"))); });
    headStep(QStringLiteral("cvencode"), [&] { return nz(ticked1(QStringLiteral("cvencode"))); });
  }
  headStep(QStringLiteral("crdcode"), [&] { return nzResult("crdcode"); });
  headStep(QStringLiteral("crdname"), [&] { return nzResult("crdname"); });
  // Must follow the two columns above, since it reads crdcode back and offers a default when that
  // is empty.
  writeDefaultDispatchType(busType);
  headStep(QStringLiteral("cprobatch"), [] { return QVariant(QString()); });
  for (int i = 1; i <= 16; ++i) {
    // The source name is the mode's prefix followed by the same number, so cdefine3 comes from the
    // prefix with 3 after it.
    headStep(QStringLiteral("cdefine%1").arg(i),
             [&] { return ticked1(QString::fromLatin1(mode_.headDefinePrefix) + QString::number(i)); });
  }
  headStep(QStringLiteral("vt_id"), [&] { return QVariant(b_.sVtId); });
  // The number is proposed over the head as it stands before its update.
  step([&] {
    const xml::DomDocument document = ctx_.helper->RecordsetToDom(b_.rsHead);
    if (!ctx_.system) throw std::runtime_error("No server-side login.");
    short flag1 = 0, flag2 = 0;
    const QString code = onDatabase(
        [&] { return ctx_.helper->GetVoucherCode(*ctx_.system, QStringLiteral("0412"), document, flag1, flag2); });
    setHead(QStringLiteral("ccode"), code);
  });
}

// Fills the in/out type from the service's default for this business type, provided the result
// line brought none and the service knows one. The service gets the login's authorization filter
// first, and code and name are then read from that same service object, so they belong together.
void MaterialOutBuilder::writeDefaultDispatchType(const QString& busType) {
  std::shared_ptr<hostapi::VouchRdType> service;
  step([&] {
    if (ctx_.makeRdType) service = ctx_.makeRdType();
  });
  step([&] {
    if (!service || !ctx_.system) throw std::runtime_error("No in/out-type service.");
    service->setsVenAuth(ctx_.system->GetAuthString(QStringLiteral("rd_style"), QString(), QStringLiteral("W")));
  });
  // A test that throws takes its guarded branch, as with check box 3. The branch can thus be
  // entered without a service, which is why both steps in it check again.
  const bool useDefault = test([&] {
    const bool empty = nz(head(QStringLiteral("crdcode"))).toString().isEmpty();
    if (!service || !ctx_.system) throw std::runtime_error("No in/out-type service.");
    const db::Connection account = ctx_.system->AccountConnection();
    const bool known = onDatabase([&] { return service->GetRdtype(account, QStringLiteral("11"), busType); });
    return empty && known;
  });
  if (useDefault) {
    headStep(QStringLiteral("crdcode"), [&] {
      if (!service) throw std::runtime_error("No in/out-type service.");
      return QVariant(service->OutRdCode());
    });
    headStep(QStringLiteral("crdname"), [&] {
      if (!service) throw std::runtime_error("No in/out-type service.");
      return QVariant(service->OutRDName());
    });
  }
}

// Adds the head values that are known after the lines: the product, and the order and batch codes
// gathered on the way. headAttr reads the order row of the last line built, as findElements left
// it.
void MaterialOutBuilder::completeHead() {
  if (!sOrderInvCode_.isEmpty()) {
    headStep(QStringLiteral("cpspcode"), [&] { return QVariant(sOrderInvCode_); });
    // Reads the column back, so the product's name and additional code are filled in when the code
    // really stands in the head.
    if (test([&] { return !nz(head(QStringLiteral("cpspcode"))).toString().isEmpty(); })) {
      headStep(QString::fromLatin1(mode_.headAddCodeField), [&] { return headAttr(mode_.headAddCodeAttr); });
      headStep(QStringLiteral("cinvname"), [&] { return headAttr(mode_.productNameAttr); });
    }
  }
  // A set whose one member is null (no line named one) leaves the head as it is.
  if (orderCodes_.Count() == 1 && !orderCodes_.Keys().constFirst().isNull())
    headStep(QStringLiteral("cmpocode"), [&] { return orderCodes_.Keys().constFirst(); });
  // Same rule for the batch code, in the modes that name a batch column.
  if (mode_.batchCodeField && batchCodes_.Count() == 1 && !batchCodes_.Keys().constFirst().isNull())
    headStep(QStringLiteral("cprobatch"), [&] { return batchCodes_.Keys().constFirst(); });
  // The completion belongs to the saved head: the run reads the row as it stands.
  if (b_.rsHead.EditMode() != db::adEditNone) b_.rsHead.Update();
}

// ---- entry ------------------------------------------------------------------

void buildMaterialOut(VoucherBuild& build, MaterialOutContext& context) {
  try {
    MaterialOutBuilder(materialOutMode(context.iMode), build, context).run();
  } catch (const DatabaseFault& fault) {
    // Passes on the error carried inside the fault, so callers need not know the builder's own
    // wrapper type. Other exceptions leave unchanged.
    throw fault.error();
  }
}

}  // namespace issuedesk::materialout
