// The transfer builder's line columns, one block per function: item and
// units, pieces and quantity, source voucher and vendor, cost and amount,
// batch and dates, free items and item definitions, VMI vendor and
// sales-order link, batch properties and expiry, order row numbers, order
// references, the component line's version, then the batch-date fill.

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/voucher_services.h"
#include "issuedesk/core/frm_refer_line_services.h"
#include "issuedesk/core/transfer_line_builder_impl.h"
#include "issuedesk/mod_main.h"
#include "platform/db/recordset.h"
#include "platform/dbcore/value_kind.h"
#include "platform/values/text.h"
#include "platform/values/values.h"

#include <optional>
#include <stdexcept>

namespace issuedesk::transfer {

namespace {

QString latinText(const char* name) { return QString::fromLatin1(name); }

// The item loader's prices, keeping what made a request fail: the out-cost
// price takes such a failure for "no price", the transfer builder ends the
// run on it.
class ReportingPrices final : public lines::ItemPriceSource {
 public:
  explicit ReportingPrices(lines::ItemPriceSource& inner) : inner_(inner) {}
  QString GetValuationPrice(const QString& method, const QString& warehouse, const QString& itemCode,
                            const QString& date) override {
    return kept([&] { return inner_.GetValuationPrice(method, warehouse, itemCode, date); });
  }
  QString GetValuationPriceByFree(const QString& method, const QString& warehouse, const QString& itemCode,
                                  const QString& date, const QStringList& freeKeys) override {
    return kept([&] { return inner_.GetValuationPriceByFree(method, warehouse, itemCode, date, freeKeys); });
  }
  QString GetPlannedPriceByFree(const QString& itemCode, const QStringList& freeKeys) override {
    return kept([&] { return inner_.GetPlannedPriceByFree(itemCode, freeKeys); });
  }
  const std::optional<QString>& failure() const { return failure_; }

 private:
  template <class F>
  QString kept(F&& request) {
    try {
      return request();
    } catch (const db::Error&) {
      throw;
    } catch (const std::exception& error) {
      failure_ = QString::fromUtf8(error.what());
      throw;
    }
  }
  lines::ItemPriceSource& inner_;
  std::optional<QString> failure_;
};

}  // namespace

void TransferBuilder::buildLine() {
  // Nothing of a line's item, policy or demand carries over to the next.
  inventory_.reset();
  bLp_ = false;
  iSoType_ = 0;

  writeItemAndUnits();
  writePiecesAndQuantity();
  if (mode_.sourceVoucherBeforeCost) {
    writeSourceVoucher();
    writeCost();
    writeBatchAndDates();
  } else {
    writeCost();
    writeBatchAndDates();
    writeSourceVoucher();
  }
  writeFreeAndDefines();
  writeVmiAndSalesOrder();
  writeBatchPropertiesAndExpiry();
  writeRowNumbers();
  writeOrderReferences();
  writeVersion();

  // Batch dates from stock, read on the account's connection.
  fillBatchDates();
  b_.rsBody.Update();
}

// ---- item, units, pieces and quantity ------------------------------------

void TransferBuilder::writeItemAndUnits() {
  lineStep(QStringLiteral("cinvcode"), [&] { return nzResult("cinvcode"); });
  lineStep(QStringLiteral("cinvaddcode"), [&] { return bodyAttr("cinvaddcode"); });
  lineStep(QStringLiteral("cinvname"), [&] { return nzResult("cinvname"); });
  lineStep(QStringLiteral("cinvstd"), [&] { return bodyAttr("cinvstd"); });
  lineStep(QStringLiteral("cinvm_unit"), [&] { return nzResult("citemcname"); });
  if (mode_.unitCodeOfItem) {
    QVariant given;
    const bool useItems = test([&] {
      given = bodyAttr("cassunit");
      return given.isNull() || given.toString().isEmpty();
    });
    if (useItems) {
      step([&] {
        const QString code = nzResult("cinvcode").toString();
        setLine(QStringLiteral("cassunit"), unitGroupUnit(code));
      });
    } else {
      lineStep(QStringLiteral("cassunit"), [&] { return given; });
    }
  } else {
    lineStep(QStringLiteral("cassunit"), [&] { return bodyAttr("cassunit"); });
  }
  lineStep(QStringLiteral("cinva_unit"), [&] { return nzResult("cinva_unit"); });
}

void TransferBuilder::writePiecesAndQuantity() {
  // A value that is no number has no formatted value: its write leaves the
  // column as it is, and a test on it takes the guarded branch, as a failed
  // step would, without the cost of an error on every line that has none.
  auto formatted = [this](const char* column, QString (hostapi::Account::*format)() const) {
    return [this, column, format]() -> std::optional<QVariant> {
      if (!ctx_.account) throw std::runtime_error("No account object.");
      const std::optional<double> value = numberIf(nzResult(column));
      if (!value) return std::nullopt;
      return QVariant(ctx_.helper->RoundByFormat(*value, ((*ctx_.account).*format)()));
    };
  };
  const auto pieces = formatted("inum", &hostapi::Account::FormatNumDecString);
  const auto rate = formatted("iinvexchrate", &hostapi::Account::FormatExchDecString);
  const QString itvnum = QStringLiteral("itvnum");
  const QString exchrate = QStringLiteral("iinvexchrate");
  auto nulls = [&] {
    lineStep(exchrate, [] { return QVariant(); });
    lineStep(itvnum, [] { return QVariant(); });
  };

  if (mode_.rawRateTest) {
    // The rate as the line gives it: Null or 0 gives no pieces and no rate.
    const bool withRate = test([&] {
      const QVariant raw = nzResult("iinvexchrate");
      if (raw.toString().isEmpty()) return false;
      return number(raw) != 0;
    });
    if (withRate) {
      lineStepIfAny(itvnum, pieces);
      lineStepIfAny(exchrate, rate);
    } else {
      nulls();
    }
  } else {
    // The rate as the account's format rounds it: 0 gives no pieces and no rate.
    lineStepIfAny(itvnum, pieces);
    if (test([&] {
          const std::optional<QVariant> value = rate();
          return !value || value->toDouble() == 0;
        })) {
      nulls();
    } else {
      lineStepIfAny(exchrate, rate);
      lineStepIfAny(itvnum, pieces);
    }
  }
  lineStepIfAny(QStringLiteral("itvquantity"), formatted("iquantity", &hostapi::Account::FormatQuanDecString));

  // A line that moves nothing, or nothing named, is not a transfer line.
  bool sound = false;
  step([&] {
    sound = !nz(line(QStringLiteral("cinvcode"))).toString().trimmed().isEmpty() &&
            !line(QStringLiteral("itvquantity")).isNull();
  });
  if (!sound) throw VoucherRunError(ClerkText("Wareside.Issuedesk.Transfer.NoItemOrQuantity").arg(lineName()));
}

// ---- source voucher and vendor ------------------------------------------------

void TransferBuilder::writeSourceVoucher() {
  lineStep(QStringLiteral("cinvouchcode"), [&] { return nzResult("cinvouchcode"); });
  lineStep(QStringLiteral("cinvouchtype"), [&] { return nzResult("cinvouchtype"); });
  // A Null code is no empty text: the test fails and rdsid is left as it is.
  step([&] {
    const QVariant code = nzResult("cinvouchcode");
    if (!code.toString().isEmpty()) {
      setLine(QStringLiteral("rdsid"), nzResult("cvouchcode"));
      return;
    }
    // An empty text is no number: a number column refuses it and stays as it
    // is, which most lines are spared the refusal's error for.
    db::Field field = b_.rsBody.Fields(QStringLiteral("rdsid"));
    const db::detail::ValueKind kind = db::detail::valueKind(field.Type());
    if (kind == db::detail::ValueKind::Integer || kind == db::detail::ValueKind::Real) return;
    field.setValue(QVariant(QString()));
  });
  lineStep(QStringLiteral("cbvencode"), [&] { return nzResult("cbvencode"); });
  lineStep(QStringLiteral("cvenname"), [&] { return nzResult("cvenname"); });
}

// ---- cost and amount ------------------------------------------------------------

void TransferBuilder::writeCost() {
  // The out-cost price, looked up before the free items are written.
  step([&] { loadItem(nzResult("cinvcode").toString(), inventory_); });
  double price = 0;
  bool priced = false;
  if (inventory_ && itemLoader_ && ctx_.account) {
    QString warehouse;
    step([&] { warehouse = nzResult("cwhcode").toString(); });
    const lines::PricedItem item = buildsupport::pricedItemOf(inventory_, voucherHelper_.get());
    ReportingPrices prices(loaderPrices());
    auto failed = [&](const QString& why) {
      return VoucherRunError(ClerkText("Wareside.Issuedesk.Transfer.NoCost").arg(lineName(), why));
    };
    try {
      priced = onDatabase([&] {
        return lines::GetOutCostPrice(priceOptions(), warehouse, sWhValueStyle_, b_.rsBody, price, prices, item,
                                      ctx_.issueDate);
      });
    } catch (const buildsteps::DatabaseFault&) {
      throw;
    } catch (const std::exception& error) {
      throw failed(QString::fromUtf8(error.what()));
    }
    if (prices.failure()) throw failed(*prices.failure());
  }
  if (priced) lineStep(QStringLiteral("itvacost"), [&] { return QVariant(price); });

  // Reservation policy and tracking: a tracked line takes its inbound line's cost.
  bLp_ = writeTrackedCost(QStringLiteral("itvacost"), QStringLiteral("itvquantity"), QStringLiteral("itvaprice"));
}

// ---- batch and dates -------------------------------------------------------------

void TransferBuilder::writeBatchAndDates() {
  lineStep(QStringLiteral("ctvbatch"), [&] { return nzResult("cbatch"); });
  for (const char* name : {"dmadedate", "cmassunit", "imassdate"})
    lineStep(latinText(name), [&] { return mode_.batchDatesRead ? nzResult(name) : result(name); });
  lineStep(QStringLiteral("ddisdate"), [&] {
    if (mode_.nullExpiryOfNullDate && result("dvdate").isNull()) return QVariant();
    return nzResult("dvdate");
  });
}

// ---- free items and item definitions ----------------------------------------

void TransferBuilder::writeFreeAndDefines() {
  for (const NumberedName& free : numberedNames("cfree", "cfree", 1, 10))
    lineStep(free.target, [&] { return nzResult(free.source.constData()); });
  for (const NumberedName& define : numberedNames("cinvdefine", mode_.itemDefinePrefix, 1, 16))
    lineStep(define.target, [&] { return bodyAttr(define.source.constData()); });
}

// ---- VMI vendor and sales-order link ----------------------------------------

void TransferBuilder::writeVmiAndSalesOrder() {
  // Both warehouses are asked; either one holding a vendor's stock makes the
  // line's vendor its VMI vendor.
  auto proxy = [&](const char* column) {
    QString code;
    step([&] { code = values::text(result(column)); });
    if (!ctx_.isProxyWarehouse) return false;
    return proxyWarehouse(code);
  };
  const bool issuing = proxy("cwhcode");
  const bool receiving = proxy("cwhcode1");
  if (issuing || receiving) {
    lineStep(QStringLiteral("cvmivencode"), [&] { return nzResult("cbvencode"); });
    lineStep(QStringLiteral("cvmivenname"), [&] { return nzResult("cvenname"); });
  } else {
    lineStep(QStringLiteral("cvmivencode"), [] { return QVariant(QString()); });
    lineStep(QStringLiteral("cvmivenname"), [] { return QVariant(QString()); });
  }
  if (!bLp_) return;
  step([&] { iSoType_ = demandTypeOf(nzResult("isotype")); });
  const short type = iSoType_;
  lineStep(QStringLiteral("issotype"), [&] { return QVariant(type); });
  lineStep(QStringLiteral("issodid"), [&] { return nzResult("isodid"); });
  lineStep(QStringLiteral("csocode"), [&] { return nzResult("isocode"); });
  lineStep(QStringLiteral("idsotype"), [&] { return QVariant(type); });
  lineStep(QStringLiteral("idsodid"), [&] { return nzResult("isodid"); });
  lineStep(QStringLiteral("cdsocode"),
           [&] { return mode_.demandCodeCopied ? result("isocode") : nzResult("isocode"); });
}

// ---- batch properties and expiry ---------------------------------------------

void TransferBuilder::writeBatchPropertiesAndExpiry() {
  for (const NumberedName& property : numberedNames("cbatchproperty", "cbatchproperty", 1, 10))
    lineStep(property.target, [&] { return result(property.source.constData()); });
  if (mode_.batchCodeAttr) lineStep(QStringLiteral("cmolotcode"), [&] { return headAttr(mode_.batchCodeAttr); });
  lineStep(QStringLiteral("iexpiratdatecalcu"), [&] { return nzResult("iexpiratdatecalcu"); });
  if (mode_.expiryTextCopied) lineStep(QStringLiteral("cexpirationdate"), [&] { return nzResult("cexpirationdate"); });
  std::optional<Expiry> expiry;
  const bool computed = step([&] {
    expiry = expiryOf(line(QStringLiteral("ddisdate")), nz(line(QStringLiteral("iexpiratdatecalcu"))),
                      nzResult("cexpirationdate"));
  });
  if (!computed || !expiry) return;
  if (expiry->date.isNull()) {
    lineStep(QStringLiteral("cexpirationdate"), [] { return QVariant(); });
    lineStep(QStringLiteral("dexpirationdate"), [] { return QVariant(); });
  } else {
    lineStep(QStringLiteral("dexpirationdate"), [&] { return expiry->date; });
    lineStep(QStringLiteral("cexpirationdate"), [&] { return expiry->text; });
  }
}

// ---- order row numbers, order references, version -------------------------

void TransferBuilder::writeRowNumbers() {
  if (!bLp_) return;
  const short type = iSoType_;
  if (type == 4 || type == 5 || type == 6) {
    lineStep(QStringLiteral("isoseq"), [] { return QVariant(); });
    return;
  }
  if (type != 1 && type != 3) return;
  // The demand line's row number, on the refer object's connection (outside
  // the run's transaction); 0 when there is no such line. A lookup that
  // cannot be made ends the run: the line would lose its order link.
  QVariant rowNo(static_cast<short>(0));
  QVariant demandLine;
  step([&] { demandLine = line(QStringLiteral("issodid")); });
  if (const std::optional<qlonglong> id = values::wholeId(demandLine)) {
    const QString statement = type == 1 ? QStringLiteral("select irowno from SO_SODetails where isosid =?")
                                        : QStringLiteral("select irowno from ex_orderdetail where autoid =?");
    try {
      db::Recordset rs = buildsupport::query(ctx_.referConnection, statement, {QVariant(*id)});
      if (rs.State() == db::adStateOpen) {
        if (!rs.Eof()) rowNo = rs.Fields(QStringLiteral("irowno")).Value();
        rs.Close();
      }
    } catch (const std::exception& error) {
      throw VoucherRunError(
          ClerkText("Wareside.Issuedesk.Transfer.NoOrderRow").arg(lineName(), QString::fromUtf8(error.what())));
    }
  }
  lineStep(QStringLiteral("isoseq"), [&] { return rowNo; });
  lineStep(QStringLiteral("iorderseq"), [&] { return rowNo; });
}

void TransferBuilder::writeOrderReferences() {
  for (const AttrCopy& copy : mode_.orderRefs)
    lineStep(latinText(copy.target), [&] { return headAttr(copy.attribute); });
  lineStep(latinText(mode_.componentIdColumn), [&] { return bodyAttr(mode_.bodyKey); });
}

void TransferBuilder::writeVersion() {
  // Only the first line a run builds from a ticked component line, in
  // whichever voucher, carries its version: the entry is used up.
  step([&] {
    const std::optional<qlonglong> id = values::wholeId(bodyAttr(mode_.bodyKey));
    if (!id) throw values::Error(QStringLiteral("Type mismatch"));
    QString kots;
    QVariant key(*id);
    if (mode_.kotsByMaterialId) {
      const QVariant* component = ctx_.bodyMaterialIds ? ctx_.bodyMaterialIds->find(key) : nullptr;
      key = component ? QVariant(component->toLongLong()) : QVariant();
    }
    if (!key.isNull() && ctx_.bodyKots) {
      if (const QVariant* stamp = ctx_.bodyKots->find(key)) {
        kots = stamp->toString();
        ctx_.bodyKots->Remove(key);
      }
    }
    setLine(QStringLiteral("corkots"), kots);
  });
}

}  // namespace issuedesk::transfer
