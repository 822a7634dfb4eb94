// The material-out builder's line columns, one block per function in build
// order: item and units, quantities, voucher links, out cost, tracking cost,
// order and product, batch and free items, person and user-defined items,
// VMI vendor and order links, demand, expiry, sales-order row, reject code
// and pegging, planned batch and timestamp, the batch-date fill.

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/voucher_services.h"
#include "issuedesk/core/frm_refer_line_services.h"
#include "issuedesk/core/material_out_line_builder_impl.h"
#include "issuedesk/core/voucher_build_support.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/values/dates.h"
#include "platform/values/text.h"
#include "platform/values/values.h"

#include <QDate>
#include <QDateTime>
#include <QVariantList>

#include <cstring>
#include <optional>

namespace issuedesk::materialout {

namespace {

using buildsupport::query;

QDate dateOf(const QVariant& value) {
  if (value.isNull()) throw values::Error(QStringLiteral("Invalid use of Null"));
  const QDate date = values::dateOf(value);
  if (!date.isValid()) throw values::Error(QStringLiteral("Type mismatch"));
  return date;
}

QString text(const char* name) { return QString::fromLatin1(name); }

}  // namespace

void MaterialOutBuilder::buildLine() {
  // Nothing of a line's demand, policy or reject code carries over to the next.
  bLp_ = false;
  iLineSoType_ = 0;
  sRejectCode_.clear();

  writeItemAndUnits();
  writeQuantities();
  writeVoucherLinks();
  writeOutCost();
  writeTrackingCost();
  writeOrderColumns();
  writeBatchAndFree();
  writePersonAndDefines();
  writeVmiAndLinks();
  writeDemand();
  writeExpiry();
  writeSalesOrderRow();
  writeRejectAndPegging();
  lineStep(QStringLiteral("cplanlotcode"), [&] { return headAttr(mode_.plannedBatchAttr); });
  writeTimestamp();

  // Batch dates from stock, read on the account's connection.
  fillBatchDates();
  b_.rsBody.Update();
}

// ---- item, units and quantities ------------------------------------------

void MaterialOutBuilder::writeItemAndUnits() {
  lineStep(QStringLiteral("cinvcode"), [&] { return source(mode_.invCode); });
  lineStep(QStringLiteral("cinvaddcode"), [&] { return source(mode_.invAddCode); });
  lineStep(QStringLiteral("cinvname"), [&] { return source(mode_.invName); });
  lineStep(QStringLiteral("cinvstd"), [&] { return source(mode_.invStd); });
  lineStep(QStringLiteral("cinvm_unit"), [&] { return source(mode_.unitName); });
  if (mode_.assUnitDefault) {
    QVariant given;
    const bool useDefault = test([&] {
      given = source(mode_.assUnit);
      return given.isNull() || given.toString().isEmpty();
    });
    if (useDefault) {
      step([&] {
        const QString code = values::text(bodyAttr("invcode"));
        setLine(QStringLiteral("cassunit"), unitGroupUnit(code));
      });
    } else {
      lineStep(QStringLiteral("cassunit"), [&] { return given; });
    }
  } else {
    lineStep(QStringLiteral("cassunit"), [&] { return source(mode_.assUnit); });
  }
  lineStep(QStringLiteral("cinva_unit"), [&] { return source(mode_.assUnitName); });
}

void MaterialOutBuilder::writeQuantities() {
  // A value that is no number leaves the line's column as it is; so does a
  // failed step. Lines without a conversion rate are common: they are told
  // apart without an error each.
  auto formatted = [this](const char* column, QString (hostapi::Account::*format)() const) {
    return [this, column, format]() -> std::optional<QVariant> {
      if (!ctx_.account) throw std::runtime_error("No account object.");
      const std::optional<double> value = numberIf(nzResult(column));
      if (!value) return std::nullopt;
      return QVariant(ctx_.helper->RoundByFormat(*value, ((*ctx_.account).*format)()));
    };
  };
  // A rate that cannot be read or is no number fails the tests on it, which
  // then take their guarded branch.
  std::optional<double> rate;
  step([&] { rate = numberIf(nzResult("iinvexchrate")); });

  // Planned pieces: the component's quantity over the rate, unrounded.
  if (!rate || *rate == 0) {
    lineStep(QStringLiteral("innum"), [] { return QVariant(); });
  } else {
    lineStep(QStringLiteral("innum"), [&] {
      const QVariant dividend = bodyAttr(mode_.plannedQuantity);
      if (dividend.isNull()) return QVariant();
      return QVariant(number(dividend) / *rate);
    });
  }
  if (!mode_.nullPiecesAtRateZero || !rate || *rate != 0) {
    lineStepIfAny(QStringLiteral("inum"), formatted("inum", &hostapi::Account::FormatNumDecString));
    lineStepIfAny(QStringLiteral("iinvexchrate"), formatted("iinvexchrate", &hostapi::Account::FormatExchDecString));
  } else {
    lineStep(QStringLiteral("inum"), [] { return QVariant(); });
    lineStep(QStringLiteral("iinvexchrate"), [] { return QVariant(); });
  }
  lineStep(QStringLiteral("inquantity"), [&] { return bodyAttr("qty_xy"); });
  lineStepIfAny(QStringLiteral("iquantity"), formatted("iquantity", &hostapi::Account::FormatQuanDecString));
}

void MaterialOutBuilder::writeVoucherLinks() {
  lineStep(QStringLiteral("cinvouchcode"), [&] { return nzResult("cinvouchcode"); });
  lineStep(QStringLiteral("cinvouchtype"), [&] { return nzResult("cinvouchtype"); });
  if (test([&] { return nzResult("cinvouchcode").toString().isEmpty(); }))
    lineStep(QStringLiteral("cvouchcode"), [] { return QVariant(QString()); });
  else
    lineStep(QStringLiteral("cvouchcode"), [&] { return nzResult("cvouchcode"); });
  lineStep(QStringLiteral("coutvouchtype"), [&] { return nzResult("coutvouchtype"); });
  if (test([&] { return !nz(line(QStringLiteral("coutvouchtype"))).toString().isEmpty(); }))
    lineStep(QStringLiteral("coutvouchid"), [&] { return nzResult("coutvouchid"); });
  lineStep(QStringLiteral("cbvencode"), [&] { return nzResult("cbvencode"); });
  lineStep(QStringLiteral("cvenname"), [&] { return nzResult("cvenname"); });
}

// ---- costs ------------------------------------------------------------------

void MaterialOutBuilder::writeOutCost() {
  // A line whose item does not load asks for no cost: no earlier item answers for it.
  inventory_.reset();
  step([&] { loadItem(nzResult("cinvcode").toString(), inventory_); });
  double dOutCost = 0;
  bool priced = false;
  step([&] {
    if (!inventory_ || !itemLoader_ || !ctx_.account) return;
    const lines::PricedItem item = buildsupport::pricedItemOf(inventory_, voucherHelper_.get());
    buildsupport::LoaderPrices& prices = loaderPrices();
    const QString warehouse = nzResult("cwhcode").toString();
    priced = onDatabase([&] {
      return lines::GetOutCostPrice(priceOptions(), warehouse, sWhValueStyle_, b_.rsBody, dOutCost, prices, item,
                                    ctx_.issueDate);
    });
  });
  if (priced) lineStep(QStringLiteral("iunitcost"), [&] { return QVariant(dOutCost); });
}

void MaterialOutBuilder::writeTrackingCost() {
  bLp_ = writeTrackedCost(QStringLiteral("iunitcost"), QStringLiteral("iquantity"), QStringLiteral("iprice"));
}

// ---- order, product, batch -----------------------------------------------

void MaterialOutBuilder::writeOrderColumns() {
  for (const Copy& copy : mode_.orderCopies) lineStep(text(copy.target), [&] { return source(copy.source); });
  step([&] {
    const QVariant code = line(text(mode_.orderCodeField));
    if (!orderCodes_.Exists(code)) orderCodes_.Add(code, 1);
  });
  lineStep(QStringLiteral("invcode"), [&] { return source(mode_.product); });
  QString product;
  const bool read = step([&] { product = nz(source(mode_.product)).toString(); });
  if (firstLine_) {
    sOrderInvCode_ = read ? product : QString();
    firstLine_ = false;
  } else if (!read || product != sOrderInvCode_) {
    sOrderInvCode_.clear();
  }
  lineStep(QStringLiteral("invname"), [&] { return headAttr(mode_.productNameAttr); });
}

void MaterialOutBuilder::writeBatchAndFree() {
  lineStep(QStringLiteral("cbatch"), [&] { return nzResult("cbatch"); });
  for (const char* name : {"dmadedate", "cmassunit", "imassdate", "dvdate"})
    lineStep(text(name), [&] { return result(name); });
  for (const NumberedName& free : numberedNames("cfree", "cfree", 1, 10))
    lineStep(free.target, [&] { return nzResult(free.source.constData()); });
}

void MaterialOutBuilder::writePersonAndDefines() {
  lineStep(QStringLiteral("cwhpersoncode"), [&] { return nzResult("cwhpersoncode"); });
  lineStep(QStringLiteral("cwhpersonname"), [&] { return nzResult("cwhpersonname"); });
  for (const NumberedName& define : numberedNames("cdefine", mode_.lineDefinePrefix, 22, 37))
    lineStep(define.target, [&] { return bodyAttr(define.source.constData()); });
  for (const NumberedName& define : numberedNames("cinvdefine", mode_.itemDefinePrefix, 1, 16))
    lineStep(define.target, [&] { return bodyAttr(define.source.constData()); });
  for (const Copy& copy : mode_.workCentre) lineStep(text(copy.target), [&] { return source(copy.source); });
  if (mode_.batchCodeField) {
    step([&] {
      const QVariant code = line(text(mode_.batchCodeField));
      if (!batchCodes_.Exists(code)) batchCodes_.Add(code, 1);
    });
  }
}

// ---- VMI vendor, order links, demand ---------------------------------------

void MaterialOutBuilder::writeVmiAndLinks() {
  const bool proxy = test([&] {
    const QVariant code = result("cwhcode");
    if (code.isNull()) throw values::Error(QStringLiteral("Invalid use of Null"));
    return proxyWarehouse(code.toString());
  });
  if (proxy) {
    lineStep(QStringLiteral("cvmivencode"), [&] { return nzResult("cbvencode"); });
    lineStep(QStringLiteral("cvmivenname"), [&] { return nzResult("cvenname"); });
  } else {
    lineStep(QStringLiteral("cvmivencode"), [] { return QVariant(QString()); });
    lineStep(QStringLiteral("cvmivenname"), [] { return QVariant(QString()); });
  }
  for (const Copy& copy : mode_.orderLinks) lineStep(text(copy.target), [&] { return source(copy.source); });
  if (mode_.sourceProductionOrder) {
    const bool named = test([&] {
      const QVariant code = headAttr("isourcemocode");
      return !code.isNull() && !code.toString().isEmpty();
    });
    if (named) {
      lineStep(QStringLiteral("cSourceMOCode"), [&] { return headAttr("isourcemocode"); });
      lineStep(QStringLiteral("iSourceMODetailsid"), [&] { return headAttr("isourcemodetailsid"); });
    }
  }
}

void MaterialOutBuilder::writeDemand() {
  // A demand type that is not a whole number counts as none.
  step([&] { iLineSoType_ = static_cast<int>(values::roundHalfEven(number(nzResult("isotype")))); });
  const int type = iLineSoType_;
  lineStep(QStringLiteral("isotype"), [&] { return QVariant(type); });
  if (type != 0) {
    lineStep(QStringLiteral("isodid"), [&] { return nzResult("isodid"); });
    lineStep(QStringLiteral("csocode"), [&] { return nzResult("isocode"); });
    lineStep(QStringLiteral("isoseq"), [&] { return nzResult("isoseq"); });
  } else {
    lineStep(QStringLiteral("isodid"), [] { return QVariant(); });
    lineStep(QStringLiteral("csocode"), [] { return QVariant(QString()); });
    lineStep(QStringLiteral("isoseq"), [] { return QVariant(); });
  }
  if (mode_.orderLinkOfDemand && (type == 1 || type == 3)) {
    lineStep(QStringLiteral("iorderdid"), [&] { return line(QStringLiteral("isodid")); });
    lineStep(QStringLiteral("iordercode"), [&] { return line(QStringLiteral("csocode")); });
    lineStep(QStringLiteral("iorderseq"), [&] { return line(QStringLiteral("isoseq")); });
    lineStep(QStringLiteral("iordertype"), [&] { return line(QStringLiteral("isotype")); });
  }
  if (type == 4 || type == 5 || type == 6) lineStep(QStringLiteral("isoseq"), [] { return QVariant(); });
  for (const NumberedName& property : numberedNames("cbatchproperty", "cbatchproperty", 1, 10))
    lineStep(property.target, [&] { return result(property.source.constData()); });
}

// ---- expiry, sales-order row, reject code, pegging, timestamp --------------

void MaterialOutBuilder::writeExpiry() {
  lineStep(QStringLiteral("iexpiratdatecalcu"), [&] { return nzResult("iexpiratdatecalcu"); });
  lineStep(QStringLiteral("cexpirationdate"), [&] { return nzResult("cexpirationdate"); });
  if (!test([&] { return !line(QStringLiteral("dvdate")).isNull(); })) return;
  // A calculation code that is no number (null) takes the first rule: by month.
  auto rule = [&](double code, const char16_t* word) {
    return test([&] {
      const bool byCode = number(nz(line(QStringLiteral("iexpiratdatecalcu")))) == code;
      const bool byWord = nzResult("cexpirationdate").toString() == QString::fromUtf16(word);
      return byCode || byWord;
    });
  };
  const QString expiry = QStringLiteral("dexpirationdate");
  if (rule(1, u"按月")) {
    lineStep(expiry, [&] {
      const QDate valid = dateOf(line(QStringLiteral("dvdate")));
      return QVariant(QDate(valid.year(), valid.month(), 1).addDays(-1));
    });
    lineStep(QStringLiteral("cexpirationdate"),
             [&] { return QVariant(dateOf(line(expiry)).toString(QStringLiteral("yyyy-MM"))); });
  } else if (rule(2, u"按日")) {
    lineStep(expiry, [&] { return QVariant(dateOf(line(QStringLiteral("dvdate"))).addDays(-1)); });
    lineStep(QStringLiteral("cexpirationdate"),
             [&] { return QVariant(dateOf(line(expiry)).toString(QStringLiteral("yyyy-MM-dd"))); });
  } else {
    lineStep(QStringLiteral("cexpirationdate"), [] { return QVariant(); });
    lineStep(expiry, [] { return QVariant(); });
  }
}

void MaterialOutBuilder::writeSalesOrderRow() {
  if (iLineSoType_ != 1) return;
  // The row number of the sales-order line, on the refer object's connection
  // (outside the run's transaction); 0 when there is none.
  QVariant rowNo(0);
  const bool ran = step([&] {
    const std::optional<qlonglong> id = values::wholeId(line(QStringLiteral("isodid")));
    if (!id) return;
    db::Recordset rs = onDatabase([&] {
      return query(ctx_.referConnection, QStringLiteral("select irowno from SO_SODetails where isosid =?"),
                   {QVariant(*id)});
    });
    if (rs.State() != db::adStateOpen) return;
    if (!rs.Eof()) rowNo = rs.Fields(QStringLiteral("irowno")).Value();
    rs.Close();
  });
  if (!ran) return;
  lineStep(QStringLiteral("isoseq"), [&] { return rowNo; });
  lineStep(QStringLiteral("iorderseq"), [&] { return rowNo; });
}

void MaterialOutBuilder::writeRejectAndPegging() {
  if (mode_.rejectCodeOf) {
    step([&] {
      const QString allocation = nz(line(text(mode_.rejectCodeOf))).toString();
      sRejectCode_ = rejectCode(allocation);
    });
    lineStep(QStringLiteral("crejectcode"), [&] { return QVariant(sRejectCode_); });
  }
  if (bLp_) return;
  // A quantity or pieces that is no number (null) takes the guarded branch: pegged.
  const bool positive = test([&] {
    const bool quantity = number(nz(line(QStringLiteral("iquantity")))) > 0;
    const bool pieces = number(nz(line(QStringLiteral("inum")))) > 0;
    return quantity || pieces;
  });
  if (!positive) return;
  if (!sRejectCode_.isEmpty()) {
    lineStep(QStringLiteral("ipesotype"), [] { return QVariant(0); });
    lineStep(QStringLiteral("ipesodid"), [] { return QVariant(QString()); });
    lineStep(QStringLiteral("cpesocode"), [] { return QVariant(QString()); });
    lineStep(QStringLiteral("ipesoseq"), [] { return QVariant(); });
    return;
  }
  lineStep(QStringLiteral("ipesotype"), [&] { return QVariant(mode_.pegType); });
  lineStep(QStringLiteral("ipesodid"), [&] { return nz(line(text(mode_.pegId))); });
  lineStep(QStringLiteral("cpesocode"), [&] { return nz(line(text(mode_.pegCode))); });
  lineStep(QStringLiteral("ipesoseq"), [&] { return mode_.pegSeq ? nz(line(text(mode_.pegSeq))) : QVariant(); });
}

void MaterialOutBuilder::readRejectCodes() {
  rejectCodes_.clear();
  if (!mode_.rejectCodeOf) return;
  // The line column takes its value from the component row of each result
  // line; the ids are read from those rows the way the lines will take them.
  const Copy* link = nullptr;
  for (const Copy& copy : mode_.orderLinks)
    if (qstrcmp(copy.target, mode_.rejectCodeOf) == 0) link = &copy;
  if (!link || link->source.from != From::BodyAttr) return;
  const QString idColumn = text(link->source.name);
  // A row's id as the lines take it: null when the row lacks the column.
  const auto idOf = [&](const xml::Node& row) -> std::optional<qlonglong> {
    const char* id = row.attributeUtf8(idColumn);
    return id ? values::wholeId(QString::fromUtf8(id)) : std::nullopt;
  };
  // The codes of the run's ticked component lines are read in one set by its
  // first voucher and kept for the later ones: the run changes nothing they
  // are read from.
  if (!ctx_.rejectCodes) {
    QList<qlonglong> ticked;
    for (const xml::Node& row : b_.dictBodyRows) {
      const char* chosen = row.attributeUtf8("selcol");
      if (!chosen || std::strcmp(chosen, "Y") != 0) continue;
      if (const std::optional<qlonglong> id = idOf(row)) ticked.push_back(*id);
    }
    auto codes = std::make_shared<QHash<qlonglong, QString>>();
    if (!ticked.isEmpty()) *codes = onDatabase([&] { return lines::GetRejectCodes(ticked, b_.cnRun); });
    ctx_.rejectCodes = std::move(codes);
  }
  // The voucher's lines whose codes the run does not hold yet, read in one more set.
  QList<qlonglong> ids;
  for (b_.rsResult.MoveFirst(); !b_.rsResult.Eof(); b_.rsResult.MoveNext()) {
    step([&] {
      const auto body = b_.dictBodyRows.constFind(nzResult(mode_.bodyKey).toString());
      if (body == b_.dictBodyRows.constEnd()) return;
      if (const std::optional<qlonglong> id = idOf(body.value()))
        if (!ctx_.rejectCodes->contains(*id)) ids.push_back(*id);
    });
  }
  b_.rsResult.MoveFirst();
  if (!ids.isEmpty()) ctx_.rejectCodes->insert(onDatabase([&] { return lines::GetRejectCodes(ids, b_.cnRun); }));
  rejectCodes_ = *ctx_.rejectCodes;
}

QString MaterialOutBuilder::rejectCode(const QString& allocateId) {
  if (const std::optional<qlonglong> id = values::wholeId(allocateId)) {
    const auto known = rejectCodes_.constFind(*id);
    if (known != rejectCodes_.constEnd()) return *known;
  }
  return onDatabase([&] { return lines::GetRejectCode(allocateId, b_.cnRun); });
}

void MaterialOutBuilder::writeTimestamp() {
  // Only the first voucher line a run builds for a ticked component line
  // carries its timestamp: the entry is taken out of the dictionary.
  step([&] {
    QString kots;
    const std::optional<qlonglong> id = values::wholeId(bodyAttr(mode_.bodyKey));
    if (id && ctx_.bodyKots) {
      QVariant key(*id);
      if (mode_.kotsByMaterialId) {
        const QVariant* component = ctx_.bodyMaterialIds ? ctx_.bodyMaterialIds->find(key) : nullptr;
        key = component ? QVariant(component->toLongLong()) : QVariant();
      }
      if (!key.isNull()) {
        if (const QVariant* stamp = ctx_.bodyKots->find(key)) {
          kots = stamp->toString();
          ctx_.bodyKots->Remove(key);
        }
      }
    }
    setLine(QStringLiteral("corkots"), kots);
  });
}

}  // namespace issuedesk::materialout
