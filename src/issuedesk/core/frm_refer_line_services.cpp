/*
 * Supplies the data work behind the refer form's lines: capping quantities to the available stock,
 * filling batch dates and attributes, pricing, finding reject codes and making system barcodes.
 * The stock cap works on XML rows, while batch filling and pricing work on the current row of the
 * recordsets passed in. The database is reached through one helper that binds values to "?"
 * markers in order. Database errors are rethrown wherever other errors are caught, so a lost
 * connection is not mistaken for a missing price or barcode.
 */
#include "issuedesk/core/frm_refer_line_services.h"

#include "common/module/pass_over.h"
#include "hostapi/login.h"
#include "hostapi/voucher_barcode.h"
#include "issuedesk/mod_main.h"
#include "platform/com/object.h"
#include "platform/db/command.h"
#include "platform/db/key_list.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/account_text.h"
#include "platform/values/format.h"
#include "platform/values/text.h"
#include "platform/values/values.h"

#include <QHash>
#include <QVariantList>

#include <algorithm>
#include <stdexcept>

namespace issuedesk::lines {
namespace {

// Modes 0 and 1 use the column names cBatch, cwhcode, dvDate and iSoType; the other modes use
// ctvBatch, cowhcode, dDisDate and iSSoType in their place.
bool materialOut(int iMode) { return iMode == 0 || iMode == 1; }

// Runs a statement with its "?" markers bound to `values` in order.
db::Recordset query(const db::Connection& connection, const QString& statement, const QVariantList& values) {
  // Integers are bound as BigInt and everything else as wide text, a null variant included.
  return db::openText(connection, statement, db::positional(values, [](const QVariant& v) {
                        const bool whole = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
                        return whole ? db::DataType::BigInt : db::DataType::VarWChar;
                      }));
}

// ---- stock cap -------------------------------------------------------------

// An attribute the cap needs; a missing one is a failure of the pass.
QString needed(const xml::Node& row, const char* name) {
  // An attribute that is present but empty passes and comes back as empty text; only an absent one
  // throws.
  const std::optional<QString> v = row.getAttribute(QLatin1String(name));
  if (!v) throw std::runtime_error(std::string("A stock line lacks the attribute ") + name + ".");
  return *v;
}

double strictNumber(const QString& text, const char* what) {
  const std::optional<double> n = values::toNumber(text);
  if (!n) throw values::Error(QStringLiteral("Type mismatch (%1 \"%2\")").arg(QLatin1String(what), text));
  return *n;
}

// Quantities are compared at four decimal places, so 1.23456 counts as 1.2346.
double fourPlaces(double x) { return values::roundHalfEven(x, 4); }

// The keys a line and a check row meet by, their codes as the account
// compares them: the check's rows come from the account, spelled as it
// stores them.
QString stockKey(const xml::Node& row) {
  const auto code = [&row](const char* column) { return values::accountTextKey(needed(row, column)); };
  QString key = QStringLiteral("Key") + code("cinvcode");
  // The Latin-1 copy of the column name is a temporary that lives until the end of this statement,
  // which is long enough for the lookup inside code().
  for (int i = 1; i <= 10; ++i) key += code(values::numbered(u"cfree", i).toLatin1().constData());
  return key + code("cvmivencode") + code("cbatch");
}

QString inboundKey(const xml::Node& row) {
  const auto code = [&row](const char* column) { return values::accountTextKey(needed(row, column)); };
  // The quantity goes into the key as raw text, not as a number: "5" and "5.00" make different
  // keys, so line and check row must spell it alike.
  return code("cinvcode") + code("cvmivencode") + code("cinvouchcode") + needed(row, "iquantity");
}

QString numberText(double x) { return values::format(x, QString()); }

// Runs one step of a capped pass: from the first cap on a failing step is
// skipped; a database failure still ends the run.
template <class F>
void tolerated(F&& step) {
  modsvc::passOver(std::forward<F>(step));
}

// Writes the capped quantity v (as its text) and recomputes pieces and amount.
void capLine(xml::Node& line, const QString& quantityText) {
  // The quantity is written before the two tolerated steps, so it stays capped even when the
  // pieces or the amount cannot be worked out.
  line.setAttribute(QLatin1String("iquantity"), quantityText);
  tolerated([&] {
    if (!line.hasAttribute(QLatin1String("iinvexchrate"))) return;
    const double rate = fourPlaces(values::val(needed(line, "iinvexchrate")));
    if (rate == 0) return;
    // With a quantity of 10 and a rate of 4, inum becomes 2.5. A missing or zero rate leaves inum
    // as it was.
    line.setAttribute(QLatin1String("inum"), numberText(fourPlaces(values::val(quantityText)) / rate));
  });
  tolerated([&] {
    const double amount = values::val(needed(line, "iquantity")) * values::val(needed(line, "iunitcost"));
    // The throw only leaves this tolerated step, so a line without iprice does not gain the
    // attribute. Otherwise a quantity of 10 at a unit cost of 2.5 gives 25.
    if (!line.hasAttribute(QLatin1String("iprice"))) throw std::runtime_error("no amount column");
    line.setAttribute(QLatin1String("iprice"), numberText(amount));
  });
}

// ---- batch attributes ------------------------------------------------------

bool hasField(const db::Recordset& rs, const QString& name) { return rs.Fields().Exists(name); }

// A key value as text ("" for a missing column or a null).
QString keyText(const db::Recordset& rs, const QString& name) {
  return hasField(rs, name) ? values::text(rs.Fields(name).Value()) : QString();
}

// Writes a column the body has; a column it lacks or refuses is left alone.
void writeIfPossible(db::Recordset& body, const QString& name, const QVariant& value) {
  if (!hasField(body, name)) return;
  tolerated([&] { body.Fields(name).setValue(value); });
}

}  // namespace

// Changes the body in place and returns 0 when no line was touched, 1 when a line was capped or
// removed, and 2 when no line is left. The message names the removed lines, not the capped ones.
// Two tables are built from the check: stock per item key, which the lines use up in their order,
// and inbound quantities per source document.
short LimitToAvailableStock(xml::DomDocument& body, const xml::DomDocument& check, QString& message) {
  message.clear();
  short result = 0;
  bool capped = false;
  try {
    // First check row of a key wins.
    QHash<QString, double> available;
    QHash<QString, QString> inbound;
    for (const xml::Node& row : check.selectNodes(QStringLiteral("//rs:data/zeroout/z:row"))) {
      if (!needed(row, "cinvouchcode").isEmpty()) {
        const QString key = inboundKey(row);
        if (!inbound.contains(key)) inbound.insert(key, needed(row, "icurquantity"));
      }
      const QString key = stockKey(row);
      const double a = fourPlaces(strictNumber(needed(row, "iavaquantity"), "iavaquantity"));
      if (!available.contains(key)) available.insert(key, a);
    }

    // The loop relies on this list keeping its rows while lines are taken out of the body, so that
    // n + 1 in the message stays the line's place in the list.
    const xml::NodeList lines = body.selectNodes(QStringLiteral("//z:row"));
    for (int n = 0; n < lines.length(); ++n) {
      xml::Node line = lines.item(n);
      auto handle = [&] {
        const QString key = stockKey(line);
        const double q = fourPlaces(strictNumber(needed(line, "iquantity"), "iquantity"));
        const QString source = needed(line, "cvouchcode");
        // A line with a source document is matched against the inbound table instead of the stock.
        // On a match it takes the current quantity found there, without comparing it with its own;
        // without a match it stays unchanged.
        if (!source.isEmpty() && source != QLatin1String("0")) {
          const auto entry = inbound.constFind(inboundKey(line));
          if (entry == inbound.constEnd()) return;
          const QString v = entry.value();
          capped = true;
          result = 1;
          capLine(line, v);
          // The source line uses up the whole stock of its key: a later line with the same key but
          // no source finds 0 and is removed.
          available.insert(key, 0);
          return;
        }
        const auto entry = available.find(key);
        // A key that the check does not mention puts no limit on the line.
        if (entry == available.end()) return;
        const double a = entry.value();
        // With 10 available and lines of 4, 6 and 3, the first leaves 6, the second takes the
        // capping branch because 6 is not more than 6, and the third finds 0 and is removed. An
        // exact fit therefore also counts as a cap and sets the result to 1.
        if (a <= 0) {
          // The name is read before the row is removed, so a missing cinvname fails while the line
          // is still in the body.
          const QString name = needed(line, "cinvname");
          line.parentNode().removeChild(line);
          message +=
              ClerkText("Wareside.Issuedesk.Line.NoStockNoVoucher").arg(n + 1).arg(name) + QStringLiteral("\r\n");
          result = 1;
        } else if (fourPlaces(a) > q) {
          // The rest is stored unrounded, which is why the comparison above rounds it. For 0.4
          // less 0.3 the stored value lies slightly above 0.1, and unrounded it would count as
          // more than a following line of 0.1.
          entry.value() = a - q;
        } else {
          capped = true;
          result = 1;
          entry.value() = 0;
          capLine(line, numberText(a));
        }
      };
      // Only a cap turns tolerance on; removing a line does not. Until then a failing line ends
      // the whole pass.
      if (capped)
        tolerated(handle);
      else
        handle();
    }
  } catch (const db::Error&) {
    throw;
  } catch (const std::exception& error) {
    // The changes made before the failure stay in the body, and the result reached so far is
    // returned without the test for an empty body.
    ShowError(error);
    return result;
  }
  // This overrides 0 and 1, and it also applies to a body that had no lines to begin with.
  if (body.selectNodes(QStringLiteral("//z:row")).isEmpty()) result = 2;
  return result;
}

// Returns one text line per short item, but only when the check's zeroout element carries okonly
// with the value 1. A missing element, a missing or unreadable flag and any other value give empty
// text, which the caller cannot tell apart from a check without rows.
QString CheckZeroOut(const xml::DomDocument& check) {
  const xml::Node zeroout = check.selectSingleNode(QStringLiteral("//zeroout"));
  if (!zeroout) return QString();
  const std::optional<QString> okonly = zeroout.getAttribute(QLatin1String("okonly"));
  if (!okonly) return QString();
  double flag = 0;
  try {
    flag = values::val(*okonly);
  } catch (const values::Error&) {
    return QString();
  }
  if (flag != 1) return QString();
  QString text;
  for (const xml::Node& row : check.selectNodes(QStringLiteral("//zeroout//z:row"))) {
    text += ClerkText("Wareside.Issuedesk.Line.ShortOfAvailable")
                .arg(row.getAttribute(QLatin1String("cinvcode")).value_or(QString()),
                     row.getAttribute(QLatin1String("cinvname")).value_or(QString())) +
            QStringLiteral("\r\n");
  }
  return text;
}

// Completes the current body row from a matching stock row and returns true only when such a row
// was found. It does nothing without a batch, or when both dates are already filled. The mode
// decides which column names are read and written.
bool AutoFillRq(int iMode, const db::Connection& accountConnection, db::Recordset& head, db::Recordset& body,
                const std::function<bool(const QString& itemCode)>& isDemandTracked) {
  const bool out = materialOut(iMode);
  const QString batch = keyText(body, out ? QStringLiteral("cBatch") : QStringLiteral("ctvBatch"));
  const QString warehouse = keyText(head, out ? QStringLiteral("cwhcode") : QStringLiteral("cowhcode"));
  if (batch.isEmpty()) return false;
  // A column the body lacks counts as a missing date, so such a body goes on to the stock query
  // even if its other date is filled.
  auto dateIsNull = [&](const QString& name) { return !hasField(body, name) || body.Fields(name).Value().isNull(); };
  const bool madeMissing = dateIsNull(QStringLiteral("dmadedate"));
  const bool expiryMissing = dateIsNull(out ? QStringLiteral("dvdate") : QStringLiteral("ddisdate"));
  if (!madeMissing && !expiryMissing) return false;

  const QString item = keyText(body, QStringLiteral("cInvCode"));
  bool tracked = false;
  if (isDemandTracked) {
    try {
      tracked = isDemandTracked(item);
    } catch (const db::Error&) {
      throw;
    } catch (const std::exception&) {
      tracked = false;  // an item that cannot be had counts as untracked
    }
  }

  // The unit number is turned into its sign within the query: 2 gives 月, while a null is read as 4
  // and falls through to null.
  QString sql = QStringLiteral(
      "Select top 1 dvDate,dmDate,case isnull(cMassUnit,4) when 1 then N'年' when 2 then N'月' when 3 then N'日' "
      "else null end as cMassUnit,iMassDate,iExpiratdatecalcu,cexpirationdate,dexpirationdate,cbatchproperty1"
      ",cbatchproperty2,cbatchproperty3,cbatchproperty4,cbatchproperty5,cbatchproperty6,cbatchproperty7,"
      "cbatchproperty8,cbatchproperty9,cbatchproperty10 From V_CurrentStock with (nolock) where 1=1 ");
  // Each value must be added in the same order as its "?" in the text, since binding goes by
  // position alone.
  QVariantList args;
  if (!warehouse.isEmpty()) {
    sql += QStringLiteral(" and cWhcode=?");
    args << warehouse;
  }
  const QString vendor = keyText(body, QStringLiteral("cvmivencode"));
  if (!vendor.isEmpty()) {
    sql += QStringLiteral(" and isnull(cvmivencode,N'') =?");
    args << vendor;
  }
  // A key column the body lacks leaves its condition out.
  if (hasField(body, QStringLiteral("cInvCode"))) {
    sql += QStringLiteral(" And cInvCode =?");
    args << item;
  }
  // Unlike an empty warehouse or vendor, an empty free item keeps its condition, so the batch is
  // looked up for exactly this combination of free items.
  for (int i = 1; i <= 10; ++i) {
    const QString column = values::numbered(u"cFree", i);
    if (!hasField(body, column)) continue;
    sql += QStringLiteral(" And isnull(cFree%1,N'') =?").arg(i);
    args << keyText(body, column);
  }
  sql += QStringLiteral(" And cBatch =?");
  args << batch;
  if (tracked) {
    const QString soType = keyText(body, out ? QStringLiteral("iSoType") : QStringLiteral("iSSoType"));
    const std::optional<double> type = values::toNumber(soType);
    sql += QStringLiteral(" And ISNULL(iSoType,0) =? And ISNULL(iSoDID,N'') =?");
    // A demand type that is not a number matches no stock.
    args << (type ? QVariant(static_cast<qlonglong>(*type)) : QVariant());
    args << keyText(body, out ? QStringLiteral("iSoDID") : QStringLiteral("iSSoDID"));
  } else {
    // An untracked item may only match stock that is not reserved for a demand.
    sql += QStringLiteral(" And ISNULL(iSoType,0) =0  And ISNULL(iSoDID,N'') =N'' ");
  }
  // With "top 1" this picks the matching stock row with the highest autoid.
  sql += QStringLiteral("order by autoid desc ");

  db::Recordset stock = query(accountConnection, sql, args);
  if (stock.State() != db::adStateOpen) return false;
  if (stock.Eof()) {
    stock.Close();
    return false;
  }
  const QVariant unit = stock.Fields(QStringLiteral("cMassUnit")).Value();
  // Both dates are written even if only one was missing, so that they come from the same stock
  // row.
  writeIfPossible(body, out ? QStringLiteral("dvDate") : QStringLiteral("dDisDate"),
                  stock.Fields(QStringLiteral("dvDate")).Value());
  writeIfPossible(body, QStringLiteral("dMadeDate"), stock.Fields(QStringLiteral("dmDate")).Value());
  writeIfPossible(body, QStringLiteral("cMassUnit"), unit);
  // The number is cleared together with its unit: when cMassUnit came out null, iMassDate becomes
  // null even if the stock row holds a value.
  writeIfPossible(body, QStringLiteral("iMassDate"),
                  unit.isNull() ? QVariant() : stock.Fields(QStringLiteral("iMassDate")).Value());
  for (const char* name : {"iExpiratdatecalcu", "cexpirationdate", "dexpirationdate"})
    writeIfPossible(body, QLatin1String(name), stock.Fields(QLatin1String(name)).Value());
  for (int i = 1; i <= 10; ++i) {
    const QString name = values::numbered(u"cbatchproperty", i);
    writeIfPossible(body, name, stock.Fields(name).Value());
  }
  stock.Close();
  return true;
}

bool GetPriceOptions(int iMode, const hostapi::Account& account, QString& style) {
  // The switch is converted before the style is assigned, so a value that cannot be converted
  // throws and leaves the caller's style unchanged.
  const bool on = values::toBool(materialOut(iMode) ? account.AutoPriceMatout() : account.AutoPriceTrans());
  style = account.OutPrice();
  return on;
}

PriceOptions priceOptionsOf(int iMode, const hostapi::Account& account) {
  PriceOptions options;
  try {
    options.on = GetPriceOptions(iMode, account, options.style);
  } catch (const db::Error&) {
    throw;
  } catch (const std::exception&) {
    options.on = false;  // a switch that is no truth value prices nothing
  }
  // This read lies outside the try block, so its errors reach the caller instead of switching
  // pricing off.
  options.valueStyle = account.ValueStyle();
  return options;
}

// Reads the account's options anew on each call. To price many rows, take them once with
// priceOptionsOf and use the overload below.
bool GetOutCostPrice(int iMode, const hostapi::Account& account, const QString& warehouse, QString valuationMethod,
                     db::Recordset& row, double& price, ItemPriceSource& loader, const PricedItem& item,
                     const QString& date) {
  return GetOutCostPrice(priceOptionsOf(iMode, account), warehouse, std::move(valuationMethod), row, price, loader,
                         item, date);
}

// Picks the price source by the account's style text and returns true only for a price above zero.
// The price argument may have been overwritten even when the result is false: a latest cost of 0
// sets it to 0 and returns false. An unknown style returns false and leaves it alone.
bool GetOutCostPrice(const PriceOptions& options, const QString& warehouse, QString valuationMethod, db::Recordset& row,
                     double& price, ItemPriceSource& loader, const PricedItem& item, const QString& date) {
  static const QString kLatestCost = QString::fromUtf16(u"最新成本");
  static const QString kReferenceCost = QString::fromUtf16(u"参考成本");
  static const QString kPlannedPrice = QString::fromUtf16(u"计划单价");
  static const QString kByValuation = QString::fromUtf16(u"按计价方式取单价");
  // A cost request that fails gives no cost; only a database failure goes on.
  try {
    const QVariant code = row.Fields(QStringLiteral("cinvcode")).Value();
    if (code.isNull()) throw values::Error(QStringLiteral("Invalid use of Null"));
    const QString itemCode = code.toString();
    if (!options.on) return false;
    const QString& style = options.style;
    // Only the free items the item is priced by are read; the others count as "".
    static const QStringList kFreeColumns = [] {
      QStringList names;
      for (int i = 1; i <= 10; ++i) names << values::numbered(u"cFree", i);
      return names;
    }();
    // The list has ten places whatever the item is priced by, so a key's position tells which free
    // item it belongs to.
    QStringList keys;
    for (int i = 0; i < 10; ++i)
      keys << (item.freeItemPriced[static_cast<size_t>(i)] ? keyText(row, kFreeColumns[i]) : QString());
    bool found = false;
    if (style == kLatestCost || style == kReferenceCost) {
      const std::optional<double>& cost = style == kLatestCost ? item.latestCost : item.referenceCost;
      if (!cost) return false;
      price = *cost;
      found = true;
    } else if (style == kPlannedPrice) {
      // An item costed by free items takes its planned price from the loader, where text that is
      // not a number fails the request; other items use the price they carry.
      if (item.costedByFreeItems) {
        price = strictNumber(loader.GetPlannedPriceByFree(itemCode, keys), "planned price");
        found = true;
      } else {
        if (!item.plannedPrice || *item.plannedPrice < 0) return false;
        price = *item.plannedPrice;
        found = true;
      }
    } else if (style == kByValuation) {
      const QVariant& valueStyle = options.valueStyle;
      // Value styles 1 and 2 keep the valuation method the caller passed; with any other style, or
      // a null, the item's own method replaces it.
      const bool keepCallers = !valueStyle.isNull() && (valueStyle.toDouble() == 1 || valueStyle.toDouble() == 2);
      if (!keepCallers) valuationMethod = item.valuationMethod;
      const QString text = item.costedByFreeItems
                               ? loader.GetValuationPriceByFree(valuationMethod, warehouse, itemCode, date, keys)
                               : loader.GetValuationPrice(valuationMethod, warehouse, itemCode, date);
      price = values::val(text);
      found = true;
    } else if (style == QLatin1String("AutoPricePurinFromPU")) {
      // No price is fetched for this style: the value the caller passed in stands and is only
      // tested for being above zero.
      found = true;
    }
    return found && price > 0;
  } catch (const db::Error&) {
    throw;
  } catch (const std::exception&) {
    return false;
  }
}

// The code is given only when the order line's source type is 2 or 3 and the component's qmflag is
// 1. An id that is not a whole number, an unknown id and an unmet condition all give empty text.
QString GetRejectCode(const QString& allocateId, const db::Connection& connection) {
  const std::optional<qlonglong> id = values::wholeId(allocateId);
  if (!id) return QString();
  db::Recordset rs = query(
      connection,
      QStringLiteral(" select (case when (isnull(b.sourceqcvouchtype,0)=2  or isnull(b.sourceqcvouchtype,0)=3)  and "
                     "isnull(a.qmflag,0) = 1 then b.sourceqccode else '' end) as crejectcode  from mom_moallocate a "
                     "with (nolock) inner join mom_orderdetail b with (nolock) on a.modid = b.modid where "
                     "a.allocateid= ?"),
      {QVariant(*id)});
  QString code;
  if (rs.State() == db::adStateOpen) {
    if (!rs.Eof()) code = values::text(rs.Fields(QStringLiteral("crejectcode")).Value()).trimmed();
    rs.Close();
  }
  return code;
}

// Answers for many ids with the same rule as GetRejectCode. Each requested id gets an entry up
// front, so one without a row stays in the result with empty text, and repeated ids are queried
// once.
QHash<qlonglong, QString> GetRejectCodes(const QList<qlonglong>& allocateIds, const db::Connection& connection) {
  QHash<qlonglong, QString> codes;
  QList<qlonglong> ids;
  for (const qlonglong id : allocateIds) {
    if (codes.contains(id)) continue;
    codes.insert(id, QString());
    ids.push_back(id);
  }
  constexpr qsizetype kIdsPerQuery = 256;
  // The ids go out in groups of at most 256: 600 ids make queries for 256, 256 and 88.
  for (qsizetype from = 0; from < ids.size(); from += kIdsPerQuery) {
    const qsizetype count = std::min(ids.size() - from, kIdsPerQuery);
    const auto length = static_cast<qsizetype>(db::keyListLength(static_cast<std::size_t>(count)));
    QStringList marks;
    QVariantList values;
    for (qsizetype i = 0; i < length; ++i) {
      marks << QStringLiteral("?");
      // Places beyond the group's ids repeat the last one, which does not change what an "in" list
      // matches. Were the length 4 for three ids a, b and c, the values would be a, b, c, c.
      values << QVariant(ids[from + std::min(i, count - 1)]);
    }
    db::Recordset rs = query(
        connection,
        QStringLiteral("select a.allocateid, (case when (isnull(b.sourceqcvouchtype,0)=2  or "
                       "isnull(b.sourceqcvouchtype,0)=3)  and isnull(a.qmflag,0) = 1 then b.sourceqccode else '' end) "
                       "as crejectcode  from mom_moallocate a with (nolock) inner join mom_orderdetail b with (nolock) "
                       "on a.modid = b.modid where a.allocateid in (%1)")
            .arg(marks.join(QStringLiteral(", "))),
        values);
    if (rs.State() != db::adStateOpen) continue;
    for (; !rs.Eof(); rs.MoveNext())
      codes.insert(rs.Fields(0).Value().toLongLong(),
                   values::text(rs.Fields(QStringLiteral("crejectcode")).Value()).trimmed());
    rs.Close();
  }
  return codes;
}

// Gives nothing when the barcode component cannot be created, when there is no login, when the
// service fails or when its barcode is empty. Callers treat these alike and go on without a
// barcode; only a database error is passed up.
std::optional<SystemBarcode> systemBarcodeOf(const hostapi::QsLogin* system, const QString& voucherCode,
                                             const QString& voucherType, db::Connection& connection) {
  std::shared_ptr<hostapi::VoucherBarCodeService> service;
  try {
    service = com::create<hostapi::VoucherBarCodeService>(QString::fromUtf16(hostapi::kVoucherBarCodeClassName));
  } catch (const com::Error&) {
    return std::nullopt;
  }
  if (!system || !system->OldLogin()) return std::nullopt;
  const bool out = voucherType == QLatin1String("11");
  SystemBarcode made;
  try {
    // The service works on a copy: the caller's connection is never replaced.
    db::Connection serviceConnection = connection;
    // Voucher type "11" goes with card "0412", and any other type is handled as a transfer with
    // card "0304".
    QString card = out ? QStringLiteral("0412") : QStringLiteral("0304");
    QString code = voucherCode;
    QString type = voucherType;
    QString scheme = QStringLiteral("st1");
    made.barcode = service->GeneralBarCode(serviceConnection, system->OldLogin()->cAcc_Id(), card, code, type, scheme,
                                           made.separator);
  } catch (const db::Error&) {
    throw;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (made.barcode.isEmpty()) return std::nullopt;
  return made;
}

hostapi::NumberedColumnsOf systemBarcodeColumns(const hostapi::QsLogin* system, const QString& voucherType,
                                                db::Connection& connection) {
  // The returned function keeps the system pointer and a reference to the connection, so both must
  // outlive it. The inner function for the row numbers holds its own copy of the barcode and
  // depends on neither.
  return [system, voucherType, &connection](const QString& code) -> std::optional<hostapi::NumberedColumns> {
    const std::optional<SystemBarcode> made = systemBarcodeOf(system, code, voucherType, connection);
    if (!made) return std::nullopt;
    return hostapi::NumberedColumns{QStringLiteral("csysbarcode"), made->barcode, QStringLiteral("cbsysbarcode"),
                                    [made = *made](int rowNumber) { return QVariant(made.ofLine(rowNumber)); }};
  };
}

// Writes barcodes to a voucher that is already saved: it reads the voucher's code by id, has the
// barcode made from it, and then updates the head and the body rows. Each return of false comes
// before the first update, so the tables are then untouched. It opens no transaction itself;
// treating the two updates as one unit is up to the caller.
bool MakeSystemBarcodes(const hostapi::QsLogin* system, const QString& voucherId, const QString& voucherType,
                        db::Connection& connection) {
  const bool out = voucherType == QLatin1String("11");
  const QString headTable = out ? QStringLiteral("rdrecord11") : QStringLiteral("transvouch");
  const QString bodyTable = out ? QStringLiteral("rdrecords11") : QStringLiteral("transvouchs");
  const QString codeColumn = out ? QStringLiteral("ccode") : QStringLiteral("ctvcode");
  if (voucherId.isEmpty()) return false;
  const std::optional<qlonglong> id = values::wholeId(voucherId);
  if (!id) return false;

  // Only the table and column names chosen above are put into the text, as names cannot be bound;
  // the id goes through a marker.
  db::Recordset head = query(
      connection, QStringLiteral("select %1 as ccode  from  %2 with (nolock) where id =?").arg(codeColumn, headTable),
      {QVariant(*id)});
  if (head.State() != db::adStateOpen) return false;
  if (head.Eof()) {
    head.Close();
    return false;
  }
  const QString code = values::text(head.Fields(QStringLiteral("ccode")).Value());
  head.Close();

  const std::optional<SystemBarcode> made = systemBarcodeOf(system, code, voucherType, connection);
  if (!made) return false;
  query(connection, QStringLiteral("Update %1 Set csysbarcode = ? Where id = ?").arg(headTable),
        {made->barcode, QVariant(*id)});
  // Each body row gets barcode, separator and row number: "B", "|" and row 3 give "B|3". The row
  // number is cast to text because SQL Server would otherwise take the plus sign as an addition.
  query(connection,
        QStringLiteral(
            "Update %1 Set cbsysbarcode = cast(? as nvarchar(400)) + cast(irowno as nvarchar(19)) Where id = ?")
            .arg(bodyTable),
        {made->barcode + made->separator, QVariant(*id)});
  return true;
}

// Items whose igrouptype is 0 or null are left out by the query, so they give empty text just like
// an unknown item code.
QString getComunitCode(const db::Connection& connection, const QString& itemCode) {
  db::Recordset rs =
      query(connection, QStringLiteral("select cComunitCode from Inventory where cInvCode=? and igrouptype <> 0 "),
            {itemCode});
  QString unit;
  if (rs.State() == db::adStateOpen) {
    if (!rs.Eof()) unit = values::text(rs.Fields(QStringLiteral("cComunitCode")).Value());
    rs.Close();
  }
  return unit;
}

}  // namespace issuedesk::lines
