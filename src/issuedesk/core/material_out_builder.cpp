// The material-out builder's frame, head and end. The line columns are in
// material_out_lines.cpp.

#include "issuedesk/core/material_out_builder.h"

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/voucher_services.h"
#include "issuedesk/core/material_out_line_builder_impl.h"
#include "issuedesk/mod_main.h"
#include "platform/db/recordset.h"
#include "platform/values/text.h"

namespace issuedesk::materialout {

// The mode is held by reference, so it must outlive the builder.
MaterialOutBuilder::MaterialOutBuilder(const MaterialOutMode& mode, VoucherBuild& build, MaterialOutContext& context)
    : VoucherBuilderBase(build, context), mode_(mode) {}

// ---- values -----------------------------------------------------------------

QVariant MaterialOutBuilder::source(const Source& s) const {
  switch (s.from) {
    case From::ResultNz:
      return nzResult(s.name);
    case From::ResultPlain:
      return result(s.name);
    case From::BodyAttr:
      return bodyAttr(s.name);
    case From::HeadAttr:
      return headAttr(s.name);
  }
  return QVariant();
}

// ---- frame ------------------------------------------------------------------

void MaterialOutBuilder::run() {
  // Entry: the ticked head rows and the two loaders, logged in.
  tickedHeads_ = ctx_.tickedHeads.getElementsByTagName("z:row");  // as "//z:row", without the XPath
  makeLoaders();
  b_.rsHead.AddNew();
  // An empty result ends the run with the head row added but no column written.
  if (b_.rsResult.RecordCount() == 0) return;
  b_.rsResult.MoveFirst();

  // The head columns taken from the result come from the row the cursor stands on, so they must be
  // written after MoveFirst and before the loop moves on.
  writeHeadBasics();
  writeHeadClassification();
  if (b_.rsHead.EditMode() != db::adEditNone) b_.rsHead.Update();
  firstLine_ = true;
  readRejectCodes();

  // Counts skipped lines too, so the number in a message is the line's place in the result, not in
  // the voucher: after a blank second line, the next one is still 3.
  long long position = 0;
  while (!b_.rsResult.Eof()) {
    ++position;
    QString itemCode;
    step([&] { itemCode = nzResult("cinvcode").toString(); });
    // A check that fails with an error takes the guarded branch and counts as true, so the line is
    // then built rather than dropped.
    if (test([&] { return ctx_.helper->HasText(itemCode); })) {
      b_.rsBody.AddNew();
      findElements(position, itemCode);
      buildLine();
    }
    // Stands outside the condition because a skipped line must advance the cursor too, or the loop
    // would not end.
    b_.rsResult.MoveNext();
  }

  step([&] {
    if (voucherHelper_) onDatabase([&] { voucherHelper_->PrepareBody(b_.rsBody); });
  });
  // Has to follow the loop: it uses the product code and the order and batch sets gathered while
  // the lines were built.
  completeHead();
}

// The line's name is handed over as a callable, so its text is put together only if findLineRows
// asks for it, not for each line.
void MaterialOutBuilder::findElements(long long position, const QString& itemCode) {
  findLineRows(mode_.bodyKey, mode_.headKey,
               [&] { return ClerkText("Wareside.Issuedesk.Run.LineName").arg(position).arg(itemCode); });
}

// ---- head -------------------------------------------------------------------

void MaterialOutBuilder::writeHeadBasics() {
  headStep(QStringLiteral("ddate"), [&] { return QVariant(ctx_.issueDate); });
  headStep(QStringLiteral("cmaker"), [&] {
    // Throwing turns a missing login into an ordinary failed step instead of a null dereference.
    if (!ctx_.login) throw std::runtime_error("No login object.");
    return QVariant(ctx_.login->cUserName());
  });
  headStep(QStringLiteral("cwhcode"), [&] { return nzResult("cwhcode"); });
  headStep(QStringLiteral("cwhname"), [&] { return nzResult("cwhname"); });
  step([&] { readWarehouseValueStyle(nzResult("cwhcode").toString(), sWhValueStyle_); });
  // Blank for now; completeHead fills it when the lines turn out to name exactly one order.
  headStep(QStringLiteral("cmpocode"), [] { return QVariant(QString()); });
  headStep(QStringLiteral("imquantity"), [&] {
    // One order's quantity cannot stand for several, so with two ticked rows, or none, the column
    // gets a null value.
    if (tickedHeads_.length() != 1) return QVariant();
    return nz(attribute(tickedHeads_.item(0), QString::fromLatin1(mode_.headQuantity)));
  });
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
  headStep(QStringLiteral("biscomplement"), [&] { return QVariant(ticked ? 1 : 0); });
  headStep(QStringLiteral("cdepcode"), [&] { return nzResult("cdepcode"); });
  headStep(QStringLiteral("cdepname"), [&] { return nzResult("cdepname"); });
  const xml::Node firstTicked = tickedHeads_.length() > 0 ? tickedHeads_.item(0) : xml::Node();
  // Raises an error when no order row is ticked, so each column that depends on it fails within
  // its own step and the remaining head columns are still attempted.
  auto ticked1 = [&](const QString& name) {
    if (firstTicked.isNull()) throw std::runtime_error("No ticked order line.");
    return attribute(firstTicked, name);
  };
  if (mode_.headVendor) {
    headStep(QStringLiteral("cvenabbname"), [&] { return nz(ticked1(QStringLiteral("cvenabbname"))); });
    headStep(QStringLiteral("cvencode"), [&] { return nz(ticked1(QStringLiteral("cvencode"))); });
  }
  headStep(QStringLiteral("crdcode"), [&] { return nzResult("crdcode"); });
  headStep(QStringLiteral("crdname"), [&] { return nzResult("crdname"); });
  // Must come after crdcode is written from the result, because it reads that column back from the
  // head and supplies a default only where it is empty.
  writeDefaultDispatchType(busType);
  headStep(QStringLiteral("cprobatch"), [] { return QVariant(QString()); });
  // For i = 3 the value comes from the attribute named by the mode's prefix followed by "3".
  // Unlike the vendor columns, it is passed on without nz.
  for (int i = 1; i <= 16; ++i) {
    headStep(values::numbered(u"cdefine", i),
             [&] { return ticked1(QString::fromLatin1(mode_.headDefinePrefix) + QString::number(i)); });
  }
  headStep(QStringLiteral("vt_id"), [&] { return QVariant(b_.sVtId); });
  // The number is proposed over the head as it stands before its update.
  step([&] { setHead(QStringLiteral("ccode"), proposedCode(QStringLiteral("0412"), QStringLiteral("ddate"))); });
}

void MaterialOutBuilder::writeDefaultDispatchType(const QString& busType) {
  std::shared_ptr<hostapi::VouchRdType> service = rdTypeService();
  // Both conditions are evaluated before they are joined, so the service is asked even when the
  // head already has a code, and an error in either one makes the test count as true.
  const bool useDefault = test([&] {
    const bool empty = nz(head(QStringLiteral("crdcode"))).toString().isEmpty();
    const bool known = knowsDefaultTypes(service, QStringLiteral("11"), busType);
    return empty && known;
  });
  if (useDefault) {
    // Code and name are replaced together from the same service, so the head does not pair a
    // default code with the name of another type.
    headStep(QStringLiteral("crdcode"), ofRdType(service, &hostapi::VouchRdType::OutRdCode));
    headStep(QStringLiteral("crdname"), ofRdType(service, &hostapi::VouchRdType::OutRDName));
  }
}

void MaterialOutBuilder::completeHead() {
  if (!sOrderInvCode_.isEmpty()) {
    headStep(QStringLiteral("cpspcode"), [&] { return QVariant(sOrderInvCode_); });
    // Reads the code back from the head rather than trusting sOrderInvCode_, so the product's
    // further columns follow only when the code actually arrived there.
    if (test([&] { return !nz(head(QStringLiteral("cpspcode"))).toString().isEmpty(); })) {
      headStep(QString::fromLatin1(mode_.headAddCodeField), [&] { return headAttr(mode_.headAddCodeAttr); });
      headStep(QStringLiteral("cinvname"), [&] { return headAttr(mode_.productNameAttr); });
    }
  }
  // A set whose one member is null (no line named one) leaves the head as it is.
  if (orderCodes_.Count() == 1 && !orderCodes_.Keys().constFirst().isNull())
    headStep(QStringLiteral("cmpocode"), [&] { return orderCodes_.Keys().constFirst(); });
  // Lines with batches A and A leave one key, which goes to the head; A and B leave two, and
  // cprobatch keeps the blank written earlier. Modes without a batch code field skip this.
  if (mode_.batchCodeField && batchCodes_.Count() == 1 && !batchCodes_.Keys().constFirst().isNull())
    headStep(QStringLiteral("cprobatch"), [&] { return batchCodes_.Keys().constFirst(); });
  // The completion belongs to the saved head: the run reads the row as it stands.
  if (b_.rsHead.EditMode() != db::adEditNone) b_.rsHead.Update();
}

// ---- entry ------------------------------------------------------------------

void buildMaterialOut(VoucherBuild& build, MaterialOutContext& context) {
  // DatabaseFault is the builder's internal carrier for a database failure. Unwrapping it here
  // gives callers the plain error they expect, while other exceptions pass through unchanged.
  try {
    // A new builder for each call keeps the per-voucher sets and codes of one voucher out of the
    // next.
    MaterialOutBuilder(materialOutMode(context.iMode), build, context).run();
  } catch (const DatabaseFault& fault) {
    throw fault.error();
  }
}

}  // namespace issuedesk::materialout
