// The transfer builder's frame and head. The line columns are in
// transfer_lines.cpp.

#include "issuedesk/transfer_builder.h"

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/voucher_services.h"
#include "issuedesk/transfer_line_builder.h"
#include "platform/db/recordset.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"

#include <cmath>
#include <stdexcept>

namespace issuedesk::transfer {

namespace {

// A missing row and an absent attribute both give null, while an attribute that is present but
// empty gives an empty text.
QVariant attrValue(const xml::Node& row, const QString& name) {
  if (row.isNull()) return QVariant();
  const std::optional<QString> v = row.getAttribute(name);
  return v ? QVariant(*v) : QVariant();
}

QString text(const char16_t* t) { return QString::fromUtf16(t); }

}  // namespace

// Refuses to start without the helper, because nz() goes through it for the values read.
// buildTransfer() catches only DatabaseFault, so this exception reaches its caller.
TransferBuilder::TransferBuilder(const TransferMode& mode, VoucherBuild& build, VoucherBuildContext& context)
    : mode_(mode), b_(build), ctx_(context) {
  if (!ctx_.helper) throw std::invalid_argument("The transfer builder needs the host helper.");
}

// ---- values -----------------------------------------------------------------

QVariant TransferBuilder::nz(const QVariant& value) const { return ctx_.helper->NullToEmpty(value); }

QVariant TransferBuilder::result(const char* name) const {
  return b_.rsResult.Fields(QString::fromLatin1(name)).Value();
}

QVariant TransferBuilder::nzResult(const char* name) const { return nz(result(name)); }

// Throws when the line has no component row. Inside a step that leaves the column unwritten;
// inside a test it counts as true.
QVariant TransferBuilder::bodyAttr(const char* name) const {
  if (elemBody_.isNull()) throw std::runtime_error("No component line.");
  return attrValue(elemBody_, QString::fromLatin1(name));
}

QVariant TransferBuilder::headAttr(const char* name) const {
  if (elemHead_.isNull()) throw std::runtime_error("No order line.");
  return attrValue(elemHead_, QString::fromLatin1(name));
}

QVariant TransferBuilder::line(const QString& name) const { return b_.rsBody.Fields(name).Value(); }
void TransferBuilder::setLine(const QString& name, const QVariant& value) { b_.rsBody.Fields(name).setValue(value); }
QVariant TransferBuilder::head(const QString& name) const { return b_.rsHead.Fields(name).Value(); }
void TransferBuilder::setHead(const QString& name, const QVariant& value) { b_.rsHead.Fields(name).setValue(value); }

// The value is computed inside the step, so a failing read is passed over just like a refused
// write and costs only this column.
void TransferBuilder::lineStep(const QString& name, const std::function<QVariant()>& value) {
  step([&] { setLine(name, value()); });
}

void TransferBuilder::headStep(const QString& name, const std::function<QVariant()>& value) {
  step([&] { setHead(name, value()); });
}

double TransferBuilder::number(const QVariant& value) {
  if (value.isNull()) throw values::Error(QStringLiteral("Invalid use of Null"));
  if (values::isNumberType(value.typeId())) return value.toDouble();
  const std::optional<double> n = values::toNumber(value.toString());
  if (!n) throw values::Error(QStringLiteral("Type mismatch"));
  return *n;
}

// Reading the item code is a step of its own, so a message can still be made when the column is
// unreadable; the item is then blank.
QString TransferBuilder::lineName() const {
  QString item;
  step([&] { item = nzResult("cinvcode").toString(); });
  return text(u"结果行第%1行（存货 %2）").arg(position_).arg(item);
}

// ---- frame ------------------------------------------------------------------

void TransferBuilder::run() {
  // Each helper object is made in its own step: when one factory fails or is not set, that pointer
  // stays null and the others are still made.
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
  b_.rsHead.AddNew();
  // A result without lines ends the run here, before the date check, with the new head row added
  // and no body rows.
  if (b_.rsResult.RecordCount() <= 0) return;
  b_.rsResult.MoveFirst();

  // The date is checked before any head column is written. writeHead() reads the result line the
  // cursor stands on, here the first. The pending row is then saved, and checkHead() reads the
  // columns back from it.
  checkIssueDate();
  writeHead();
  if (b_.rsHead.EditMode() != db::adEditNone) b_.rsHead.Update();
  checkHead();

  position_ = 0;
  while (!b_.rsResult.Eof()) {
    // Counts the lines without an item code too, so a message gives the line's place in the result
    // and not in the voucher. With item codes A, blank, B, line B is position 3 but the second
    // body row.
    ++position_;
    QString itemCode;
    step([&] { itemCode = nzResult("cinvcode").toString(); });
    // If the helper itself fails, the test counts as true and the line is built. An unreadable
    // item code leaves itemCode empty, and HasText decides on that.
    if (test([&] { return ctx_.helper->HasText(itemCode); })) {
      b_.rsBody.AddNew();
      findElements();
      buildLine();
    }
    b_.rsResult.MoveNext();
  }

  // Runs once, after the last line, over the finished body. A database error here still ends the
  // run; another failure leaves the body as built.
  step([&] {
    if (voucherHelper_) onDatabase([&] { voucherHelper_->PrepareBody(b_.rsBody); });
  });
}

void TransferBuilder::checkIssueDate() const {
  // The voucher's date is the box's text as typed; a text that is no date
  // would give a voucher without a date.
  const std::optional<values::DateText> date = values::parseDateText(ctx_.issueDate);
  // A text that parses but carries no date part is refused as well. VoucherRunError passes through
  // the steps, so the run stops before the head is filled.
  if (!date || !date->hasDate)
    throw VoucherRunError(text(u"调拨日期“%1”不是日期，本次未生成任何单据。").arg(ctx_.issueDate));
}

void TransferBuilder::findElements() {
  // Nothing of the previous line's order or component line stays in use.
  elemBody_ = xml::Node();
  elemHead_ = xml::Node();
  // A key column that cannot be read gives an empty key, which the checks below treat as a missing
  // row. The run then ends with a message instead of building a line without its source.
  auto keyOf = [&](const char* column) {
    QString key;
    step([&] { key = nzResult(column).toString(); });
    return key;
  };
  auto missing = [&](const char16_t* what, const char* column, const QString& key) {
    return VoucherRunError(text(u"%1对应的%2（%3 = %4）已不在列表中，本次未生成任何单据。")
                               .arg(lineName(), text(what), QString::fromLatin1(column), key));
  };
  const QString bodyKey = keyOf(mode_.bodyKey);
  const auto body = b_.dictBodyRows.constFind(bodyKey);
  if (bodyKey.isEmpty() || body == b_.dictBodyRows.constEnd()) throw missing(u"子件行", mode_.bodyKey, bodyKey);
  const QString headKey = keyOf(mode_.headKey);
  const auto headRow = b_.dictHeadRows.constFind(headKey);
  if (headKey.isEmpty() || headRow == b_.dictHeadRows.constEnd()) throw missing(u"订单行", mode_.headKey, headKey);
  // Assigned only once both rows are found, so a line never has one without the other.
  elemBody_ = body.value();
  elemHead_ = headRow.value();
}

// ---- head -------------------------------------------------------------------

void TransferBuilder::writeHead() {
  // The order of the writes matters. writeTypes() reads the type codes back from the head, and
  // writeVoucherCode() hands over the head as filled so far, so moving a column across either call
  // changes what that call sees. The maker and the order type are lambdas because the mode decides
  // where they are written.
  auto maker = [&] {
    headStep(QStringLiteral("cmaker"), [&] {
      if (!ctx_.login) throw std::runtime_error("No login object.");
      return QVariant(ctx_.login->cUserName());
    });
  };
  auto orderType = [&] {
    headStep(QStringLiteral("cordertype"), [&] { return QVariant(text(mode_.orderType)); });
    headStep(QStringLiteral("csource"), [] { return QVariant(QStringLiteral("1")); });
  };

  headStep(QStringLiteral("dtvdate"), [&] { return QVariant(ctx_.issueDate); });
  headStep(QStringLiteral("itransflag"), [] { return QVariant(text(u"正向")); });
  if (mode_.makerFirst) maker();
  headStep(QStringLiteral("cidepcode"), [&] { return nzResult("cdepcode"); });
  headStep(QStringLiteral("cdepname"), [&] { return nzResult("cdepname"); });
  headStep(QStringLiteral("cordcode"), [&] { return nzResult("crdcode"); });
  headStep(QStringLiteral("crdname_1"), [&] { return nzResult("crdname"); });
  headStep(QStringLiteral("cirdcode"), [&] { return nzResult("crdcode1"); });
  headStep(QStringLiteral("crdname"), [&] { return nzResult("crdname1"); });
  // Must follow the four type columns above, since it fills in defaults only where the codes just
  // written are empty.
  writeTypes();
  // The line's cwhcode1 is the receiving warehouse and its cwhcode the issuing one. checkHead()
  // later requires both codes.
  headStep(QStringLiteral("ciwhcode"), [&] { return nzResult("cwhcode1"); });
  headStep(QStringLiteral("cwhname_1"), [&] { return nzResult("cwhname1"); });
  headStep(QStringLiteral("cowhcode"), [&] { return nzResult("cwhcode"); });
  headStep(QStringLiteral("cwhname"), [&] { return nzResult("cwhname"); });
  if (!mode_.makerFirst) maker();
  if (!mode_.orderColumnsAfterCode) orderType();
  // The issue warehouse's valuation style, for every line's out-cost price.
  step([&] {
    if (!warehouseLoader_) throw std::runtime_error("No warehouse loader.");
    const QString code = nzResult("cwhcode").toString();
    std::shared_ptr<hostapi::WareHouse> warehouse;
    QString why;
    onDatabase([&] { return warehouseLoader_->Load(code, warehouse, 0, 0, why); });
    // The loaded object decides, not the call's return value. Without one the style stays empty
    // and the rest of the head is still written.
    if (warehouse) sWhValueStyle_ = warehouse->cWhValueStyle();
  });
  headStep(QStringLiteral("vt_id"), [&] { return QVariant(b_.sVtId); });
  writeVoucherCode();
  // In these modes the order columns come after the number, so the head used to propose it does
  // not contain them yet.
  if (mode_.orderColumnsAfterCode) {
    orderType();
    headStep(QStringLiteral("cpspcode"), [&] { return nzResult("invcode"); });
    headStep(QStringLiteral("cmpocode"), [&] { return nzResult("cmocode"); });
  }
}

void TransferBuilder::writeTypes() {
  // The service is asked in every call; only an empty type takes its
  // default, each side on its own, and a type the line brought keeps its name.
  std::shared_ptr<hostapi::VouchRdType> service;
  step([&] {
    if (ctx_.makeRdType) service = ctx_.makeRdType();
  });
  step([&] {
    if (!service || !ctx_.system) throw std::runtime_error("No in/out-type service.");
    service->setsVenAuth(ctx_.system->GetAuthString(QStringLiteral("rd_style"), QString(), QStringLiteral("W")));
  });
  // Looks at the head, not the result line, so a code whose write was refused also counts as
  // empty.
  auto empty = [&](const char* column) { return nz(head(QString::fromLatin1(column))).toString().isEmpty(); };
  // Without a service or login the lambda throws and the test yields true. The default writes
  // below then fail one by one if the service is missing, and those columns keep what they had.
  // When the service answers false, no default is taken.
  const bool useDefaults = test([&] {
    if (!service || !ctx_.system) throw std::runtime_error("No in/out-type service.");
    const db::Connection account = ctx_.system->AccountConnection();
    const bool known = onDatabase([&] { return service->GetRdtype(account, QStringLiteral("12"), QString()); });
    return known && (empty("cordcode") || empty("cirdcode"));
  });
  if (!useDefaults) return;
  // Wraps a getter of the service as a value for headStep(). The null check sits inside the
  // returned lambda, so it throws within the step and not while the step is being set up.
  auto ofService = [&](QString (hostapi::VouchRdType::*member)() const) {
    return [&service, member] {
      if (!service) throw std::runtime_error("No in/out-type service.");
      return QVariant(((*service).*member)());
    };
  };
  // Code and name are replaced together so that they match. If the line brought an out type but no
  // in type, only the second block runs, and the out side keeps both its code and its name.
  if (test([&] { return empty("cordcode"); })) {
    headStep(QStringLiteral("cordcode"), ofService(&hostapi::VouchRdType::OutRdCode));
    headStep(QStringLiteral("crdname_1"), ofService(&hostapi::VouchRdType::OutRDName));
  }
  if (test([&] { return empty("cirdcode"); })) {
    headStep(QStringLiteral("cirdcode"), ofService(&hostapi::VouchRdType::InRdCode));
    headStep(QStringLiteral("crdname"), ofService(&hostapi::VouchRdType::InRDName));
  }
}

// Conversion, request and write form one step: if one of them fails, ctvcode stays unwritten and
// checkHead() ends the run. A database error in the request ends it at once.
void TransferBuilder::writeVoucherCode() {
  // The number is proposed over the head as it stands so far.
  step([&] {
    const xml::DomDocument document = ctx_.helper->RecordsetToDom(b_.rsHead);
    if (!ctx_.system) throw std::runtime_error("No server-side login.");
    short flag1 = 0, flag2 = 0;
    const QString code = onDatabase(
        [&] { return ctx_.helper->GetVoucherCode(*ctx_.system, QStringLiteral("0304"), document, flag1, flag2); });
    setHead(QStringLiteral("ctvcode"), code);
  });
}

// Head writes may fail silently as steps, so the columns a transfer cannot do without are checked
// here. An unreadable, null or blank column counts as not filled.
void TransferBuilder::checkHead() {
  auto filled = [&](const char* column) {
    bool has = false;
    step([&] { has = !nz(head(QString::fromLatin1(column))).toString().trimmed().isEmpty(); });
    return has;
  };
  if (!filled("ctvcode")) throw VoucherRunError(text(u"调拨单未能取得单据号，本次未生成任何单据。"));
  if (!filled("cowhcode") || !filled("ciwhcode"))
    throw VoucherRunError(text(u"调拨单缺少转出仓库或转入仓库（%1），本次未生成任何单据。").arg(lineName()));
}

// ---- plain rules ------------------------------------------------------------

std::optional<Expiry> expiryOf(const QVariant& disDate, const QVariant& method, const QVariant& methodText) {
  // No date gives no Expiry at all, which differs from the Expiry with two null values returned at
  // the end for an unknown method.
  if (disDate.isNull()) return std::nullopt;
  QDateTime when;
  if (disDate.typeId() == QMetaType::QDateTime) when = disDate.toDateTime();
  else if (disDate.typeId() == QMetaType::QDate) when = values::localDateTime(disDate.toDate(), QTime(0, 0));
  else when = values::dateTimeFromText(disDate.toString());
  if (!when.isValid()) throw values::Error(QStringLiteral("Type mismatch"));

  // Either the numeric code or the word is enough. The month rule is tested first, so it wins if
  // code and word disagree.
  auto isMethod = [&](double code, const char16_t* word) {
    bool byCode = false;
    if (!method.isNull()) {
      const std::optional<double> n = values::isNumberType(method.typeId()) ? std::optional<double>(method.toDouble())
                                                                            : values::toNumber(method.toString());
      byCode = n && *n == code;
    }
    const bool byWord = !methodText.isNull() && methodText.toString() == QString::fromUtf16(word);
    return byCode || byWord;
  };
  if (isMethod(1, u"按月")) {
    // By month, the expiry is the last day of the month before: 2024-03-15 gives 2024-03-01, then
    // 2024-02-29 at midnight, with the text "2024-02".
    const QDate first(when.date().year(), when.date().month(), 1);
    const QDate last = first.addDays(-1);
    return Expiry{QVariant(values::localDateTime(last, QTime(0, 0))), QVariant(last.toString(QStringLiteral("yyyy-MM")))};
  }
  if (isMethod(2, u"按日")) {
    // By day, it is the day before with the time of day kept: 2024-03-01 08:00 gives 2024-02-29
    // 08:00, with the text "2024-02-29".
    const QDateTime dayBefore = values::localDateTime(when.date().addDays(-1), when.time());
    return Expiry{QVariant(dayBefore), QVariant(dayBefore.date().toString(QStringLiteral("yyyy-MM-dd")))};
  }
  return Expiry{QVariant(), QVariant()};
}

short demandTypeOf(const QVariant& isotype) {
  if (isotype.isNull()) return 0;
  std::optional<double> n;
  if (values::isNumberType(isotype.typeId())) n = isotype.toDouble();
  else n = values::toNumber(isotype.toString());
  // Only whole numbers that fit a short pass; 2.5 and 40000 both give 0. The range must be tested
  // before the cast, because converting an out-of-range double is undefined.
  if (!n || *n != std::floor(*n) || *n < -32768 || *n > 32767) return 0;
  return static_cast<short>(*n);
}

// ---- entry ------------------------------------------------------------------

void buildTransfer(VoucherBuild& build, VoucherBuildContext& context) {
  try {
    TransferBuilder(transferMode(context.iMode), build, context).run();
  } catch (const buildsteps::DatabaseFault& fault) {
    // Unwraps the marker so that callers get the plain db::Error. DatabaseFault is not a
    // std::exception, so an ordinary handler outside would miss it. A VoucherRunError passes
    // through unchanged.
    throw fault.error();
  }
}

}  // namespace issuedesk::transfer
