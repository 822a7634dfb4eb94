// The transfer builder's frame and head. The line columns are in
// transfer_lines.cpp.

#include "issuedesk/core/transfer_builder.h"

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/voucher_services.h"
#include "issuedesk/core/transfer_line_builder_impl.h"
#include "issuedesk/mod_main.h"
#include "platform/db/recordset.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"

#include <cmath>
#include <stdexcept>

namespace issuedesk::transfer {

namespace {

// Builds one transfer voucher from a group of result lines: buildTransfer picks the mode and runs
// a TransferBuilder, which checks the issue date, fills and checks the head from the first line,
// then adds a body row for each line with an item code. The order matters, because the head is
// read from the result's current row and leaves behind the warehouse valuation style that the
// lines' cost lookup needs. Failed column writes are mostly passed over, so separate checks end
// the run when something essential is absent. The expiry and demand-type rules keep no state and
// serve the line columns.
QString utf16Text(const char16_t* t) { return QString::fromUtf16(t); }

}  // namespace

// The mode is kept by reference and must outlive the builder.
TransferBuilder::TransferBuilder(const TransferMode& mode, VoucherBuild& build, VoucherBuildContext& context)
    : VoucherBuilderBase(build, context), mode_(mode) {}

// ---- values -----------------------------------------------------------------

QString TransferBuilder::lineName() const {
  // If the code cannot be read, the name still carries the position with an empty item, so the
  // message being built is not lost to a second error.
  QString item;
  step([&] { item = nzResult("cinvcode").toString(); });
  return ClerkText("Wareside.Issuedesk.Run.LineName").arg(position_).arg(item);
}

// ---- frame ------------------------------------------------------------------

void TransferBuilder::run() {
  makeLoaders();
  b_.rsHead.AddNew();
  // An empty group ends here: the head row has been added but holds no values, and none of the
  // checks below runs.
  if (b_.rsResult.RecordCount() <= 0) return;
  b_.rsResult.MoveFirst();
  // The head is the first line's: a refusal of the head names that line.
  position_ = 1;

  checkIssueDate();
  writeHead();
  if (b_.rsHead.EditMode() != db::adEditNone) b_.rsHead.Update();
  checkHead();

  // The loop counts before it uses the position, so the first line is 1 again. It does not move to
  // the first row itself; it relies on the head steps having left the result there.
  position_ = 0;
  while (!b_.rsResult.Eof()) {
    ++position_;
    QString itemCode;
    step([&] { itemCode = nzResult("cinvcode").toString(); });
    if (test([&] { return ctx_.helper->HasText(itemCode); })) {
      b_.rsBody.AddNew();
      // The order elements must be found first, since buildLine copies attributes from them.
      // buildLine also ends with the Update of the row added here.
      findElements();
      buildLine();
    }
    b_.rsResult.MoveNext();
  }

  step([&] {
    if (voucherHelper_) onDatabase([&] { voucherHelper_->PrepareBody(b_.rsBody); });
  });
}

void TransferBuilder::checkIssueDate() const {
  // The voucher's date is the box's text as typed; a text that is no date
  // would give a voucher without a date.
  const std::optional<values::DateText> date = values::parseDateText(ctx_.issueDate);
  // Text that can be read but has no date part is refused as well. This runs before the head is
  // written, so no number is proposed for such a voucher.
  if (!date || !date->hasDate)
    throw VoucherRunError(ClerkText("Wareside.Issuedesk.Transfer.BadDate").arg(ctx_.issueDate));
}

void TransferBuilder::findElements() {
  findLineRows(mode_.bodyKey, mode_.headKey, [this] { return lineName(); });
}

// ---- head -------------------------------------------------------------------

void TransferBuilder::writeHead() {
  // The missing login is thrown inside the step, so it costs only the maker column and not the
  // whole run.
  auto maker = [&] {
    headStep(QStringLiteral("cmaker"), [&] {
      if (!ctx_.login) throw std::runtime_error("No login object.");
      return QVariant(ctx_.login->cUserName());
    });
  };
  auto orderType = [&] {
    headStep(QStringLiteral("cordertype"), [&] { return QVariant(utf16Text(mode_.orderType)); });
    headStep(QStringLiteral("csource"), [] { return QVariant(QStringLiteral("1")); });
  };

  headStep(QStringLiteral("dtvdate"), [&] { return QVariant(ctx_.issueDate); });
  headStep(QStringLiteral("itransflag"), [] { return QVariant(utf16Text(u"正向")); });
  if (mode_.makerFirst) maker();
  headStep(QStringLiteral("cidepcode"), [&] { return nzResult("cdepcode"); });
  headStep(QStringLiteral("cdepname"), [&] { return nzResult("cdepname"); });
  // Take care with the name columns: crdname_1 belongs to the outgoing type cordcode and crdname
  // to the incoming cirdcode, but for the warehouses below it is the other way round, cwhname_1
  // going with the incoming ciwhcode and cwhname with the outgoing cowhcode.
  headStep(QStringLiteral("cordcode"), [&] { return nzResult("crdcode"); });
  headStep(QStringLiteral("crdname_1"), [&] { return nzResult("crdname"); });
  headStep(QStringLiteral("cirdcode"), [&] { return nzResult("crdcode1"); });
  headStep(QStringLiteral("crdname"), [&] { return nzResult("crdname1"); });
  writeTypes();
  headStep(QStringLiteral("ciwhcode"), [&] { return nzResult("cwhcode1"); });
  headStep(QStringLiteral("cwhname_1"), [&] { return nzResult("cwhname1"); });
  headStep(QStringLiteral("cowhcode"), [&] { return nzResult("cwhcode"); });
  headStep(QStringLiteral("cwhname"), [&] { return nzResult("cwhname"); });
  if (!mode_.makerFirst) maker();
  // The voucher number is proposed from the head as filled so far, so this flag also decides
  // whether the order type and source are already in it at that moment.
  if (!mode_.orderColumnsAfterCode) orderType();
  // The issue warehouse's valuation style, for every line's out-cost price.
  step([&] { readWarehouseValueStyle(nzResult("cwhcode").toString(), sWhValueStyle_); });
  headStep(QStringLiteral("vt_id"), [&] { return QVariant(b_.sVtId); });
  writeVoucherCode();
  if (mode_.orderColumnsAfterCode) {
    orderType();
    headStep(QStringLiteral("cpspcode"), [&] { return nzResult("invcode"); });
    headStep(QStringLiteral("cmpocode"), [&] { return nzResult("cmocode"); });
  }
}

void TransferBuilder::writeTypes() {
  // The service is asked in every call; only an empty type takes its
  // default, each side on its own, and a type the line brought keeps its name.
  std::shared_ptr<hostapi::VouchRdType> service = rdTypeService();
  auto empty = [&](const char* column) { return nz(head(QString::fromLatin1(column))).toString().isEmpty(); };
  const bool useDefaults = test([&] {
    const bool known = knowsDefaultTypes(service, QStringLiteral("12"), QString());
    return known && (empty("cordcode") || empty("cirdcode"));
  });
  if (!useDefaults) return;
  // useDefaults says only that at least one side is empty, so each side is tested again. A line
  // with an outgoing type but no incoming one gets a default for cirdcode and crdname alone.
  if (test([&] { return empty("cordcode"); })) {
    headStep(QStringLiteral("cordcode"), ofRdType(service, &hostapi::VouchRdType::OutRdCode));
    headStep(QStringLiteral("crdname_1"), ofRdType(service, &hostapi::VouchRdType::OutRDName));
  }
  if (test([&] { return empty("cirdcode"); })) {
    headStep(QStringLiteral("cirdcode"), ofRdType(service, &hostapi::VouchRdType::InRdCode));
    headStep(QStringLiteral("crdname"), ofRdType(service, &hostapi::VouchRdType::InRDName));
  }
}

void TransferBuilder::writeVoucherCode() {
  // The number is proposed over the head as it stands so far.
  step([&] { setHead(QStringLiteral("ctvcode"), proposedCode(QStringLiteral("0304"), QStringLiteral("dtvdate"))); });
}

void TransferBuilder::checkHead() {
  // A column that cannot be read counts as not filled, and so does one that holds only blanks.
  auto filled = [&](const char* column) {
    bool has = false;
    step([&] { has = !nz(head(QString::fromLatin1(column))).toString().trimmed().isEmpty(); });
    return has;
  };
  if (!filled("ctvcode")) throw VoucherRunError(ClerkText("Wareside.Issuedesk.Transfer.NoNumber"));
  if (!filled("cowhcode") || !filled("ciwhcode"))
    throw VoucherRunError(ClerkText("Wareside.Issuedesk.Transfer.NoWarehouse").arg(lineName()));
}

// ---- plain rules ------------------------------------------------------------

std::optional<Expiry> expiryOf(const QVariant& disDate, const QVariant& method, const QVariant& methodText) {
  if (disDate.isNull()) return std::nullopt;
  QDateTime when;
  if (disDate.typeId() == QMetaType::QDateTime)
    when = disDate.toDateTime();
  else if (disDate.typeId() == QMetaType::QDate)
    when = values::localDateTime(disDate.toDate(), QTime(0, 0));
  else
    when = values::dateTimeFromText(disDate.toString());
  // The line builder calls this inside a step, so an unreadable date leaves both expiration
  // columns as they are.
  if (!when.isValid()) throw values::Error(QStringLiteral("Type mismatch"));

  // Code or word is enough. The code is compared as a number, so 1 and the text "1" both match;
  // with code 2 and the word 按月 the month rule wins, being tried first.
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
    // For 2024-03-15 this goes to 2024-03-01, then back to 2024-02-29, shown as 2024-02. January
    // needs no special case: 2024-01-10 gives 2023-12-31. expirationText applies the same rule to
    // edited cells, so keep the two in step.
    const QDate first(when.date().year(), when.date().month(), 1);
    const QDate last = first.addDays(-1);
    return Expiry{QVariant(values::localDateTime(last, QTime(0, 0))),
                  QVariant(last.toString(QStringLiteral("yyyy-MM")))};
  }
  if (isMethod(2, u"按日")) {
    // The date moves by a calendar day and the clock time is put back, so 2024-03-01 08:30 becomes
    // 2024-02-29 08:30 even across a clock change.
    const QDateTime dayBefore = values::localDateTime(when.date().addDays(-1), when.time());
    return Expiry{QVariant(dayBefore), QVariant(dayBefore.date().toString(QStringLiteral("yyyy-MM-dd")))};
  }
  // Unlike nullopt, this pair of Nulls makes the caller clear both columns.
  return Expiry{QVariant(), QVariant()};
}

short demandTypeOf(const QVariant& isotype) {
  if (isotype.isNull()) return 0;
  std::optional<double> n;
  if (values::isNumberType(isotype.typeId()))
    n = isotype.toDouble();
  else
    n = values::toNumber(isotype.toString());
  // The range is tested before the cast, because converting a double that does not fit a short is
  // undefined. 3 stays 3, while 3.5 and 40000 give 0, for which writeRowNumbers writes nothing.
  if (!n || *n != std::floor(*n) || *n < -32768 || *n > 32767) return 0;
  return static_cast<short>(*n);
}

// ---- entry ------------------------------------------------------------------

void buildTransfer(VoucherBuild& build, VoucherBuildContext& context) {
  try {
    TransferBuilder(transferMode(context.iMode), build, context).run();
  } catch (const buildsteps::DatabaseFault& fault) {
    // Callers get the database error itself, not the builder's internal wrapper; a VoucherRunError
    // passes through untouched.
    throw fault.error();
  }
}

}  // namespace issuedesk::transfer
