/*
 * Computes how much of each ticked component line is to be issued and keeps the quantities in the
 * form's grids in step. RefreshQuantities does the arithmetic for both order kinds, which differ
 * in the OrderColumns handed to it; it reads kit counts from the head document and writes six
 * quantity columns into the component document. updateIqty or updateMoDetailsID must therefore
 * store new kit counts first, and CopyBodyQuantities carries the results to the grid afterwards.
 * setdataBodyUpdate works from the issue quantity stored there and takes off what the result lines
 * cover.
 */
#include "issuedesk/core/refer_quantities.h"

#include "common/listdoc/listdoc.h"
#include "common/module/account_options.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/mod_main.h"
#include "platform/com/dictionary.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/services.h"
#include "platform/values/format.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace issuedesk {
namespace {

using listdoc::ListDoc;

const QString kSelcol = QStringLiteral("selcol");
const QString kKits = QStringLiteral("iqty");
const QString kQtyXy = QStringLiteral("qty_xy");
const QString kQtyXyjs = QStringLiteral("qty_xyjs");
const QString kQtyCksl = QStringLiteral("qty_cksl");
const QString kQtyCkjs = QStringLiteral("qty_ckjs");
const QString kQtySub = QStringLiteral("qty_sub");
const QString kJsSub = QStringLiteral("js_sub");
const QString kResultQty = QStringLiteral("iquantity");

values::Error typeMismatch(const QString& column, const QString& text) {
  return values::Error(QStringLiteral("Type mismatch: %1 = \"%2\"").arg(column, text));
}

// A number column of a row: null (and blank) counts as 0; any other text
// must be a number.
double numberOf(const xml::Node& row, const QString& column) {
  const std::optional<QString> text = ListDoc::value(row, column);
  if (!text || text->trimmed().isEmpty()) return 0;
  if (const std::optional<double> n = values::toNumber(*text)) return *n;
  throw typeMismatch(column, *text);
}

// A Boolean column of a row: null (and blank) counts as False.
bool flagOf(const xml::Node& row, const QString& column) {
  const std::optional<QString> text = ListDoc::value(row, column);
  if (!text || text->trimmed().isEmpty()) return false;
  try {
    return values::toBool(*text);
  } catch (const values::Error&) {
    throw typeMismatch(column, *text);
  }
}

// A filter-header value: nullopt when not filled.
std::optional<double> headerValue(const QString& name, const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  if (const std::optional<double> n = values::toNumber(text)) return n;
  throw typeMismatch(name, text);
}

// x as the decimal number it shows (15 significant digits), so that the
// binary noise of a quotient (6.999999999999999 for 0.7 / 0.1) is not taken
// for a fraction.
double shown(double x) {
  if (x == 0 || !std::isfinite(x)) return x;
  return values::toNumber(values::format(x, QString())).value_or(x);
}

// Holds for negative numbers too, because the floor lies below them: -2.5 - (-3) is 0.5.
bool hasFraction(double x) { return x - values::floorInt(x) > 0; }

// The issue quantity of a requirement N under the batch size B and the
// round-up flag: both round upwards, for returns (negative N) too, and a
// result of 0 falls back to N (-25 with batch 10 gives -20; -0.3 rounded up
// gives 0 and so stays -0.3).
double roundedIssue(double n, double batch, bool roundUp) {
  // x stays 0 as long as no rule has changed the quantity; the last line then answers with n.
  double x = 0;
  if (batch != 0) {
    const double q = shown(n / batch);
    // 25 with batch 10: 2.5 batches have a fraction, so 3 * 10 = 30. A quantity of 30 gives
    // exactly 3 batches, so x stays 0 and n is kept.
    if (hasFraction(q)) x = shown((values::floorInt(q) + 1) * batch);
  }
  if (roundUp) {
    // Works on the batch result if there is one, so the whole number has the last word: 7 with
    // batch 2.5 becomes 7.5 and then 8, which is no multiple of the batch.
    const double v = shown(x == 0 ? n : x);
    x = hasFraction(v) ? values::floorInt(v) + 1 : values::floorInt(v);
  }
  return x == 0 ? n : x;
}

// Quantities computed for one row before any is written.
struct RowQuantities {
  double issue = 0;
  double pieces = 0;
};

void writeRow(ListDoc& doc, const xml::Node& row, const RowQuantities& q) {
  // Converted once, so the three quantity columns and the three piece columns get identical texts.
  // The qty_sub column starts at the full issue quantity; setdataBodyUpdate lowers it by the
  // result lines.
  const QString issue = quantityText(q.issue);
  const QString pieces = quantityText(q.pieces);
  doc.setValue(row, kQtyCksl, issue);
  doc.setValue(row, kQtySub, issue);
  doc.setValue(row, kQtyCkjs, pieces);
  doc.setValue(row, kJsSub, pieces);
  doc.setValue(row, kQtyXy, issue);
  doc.setValue(row, kQtyXyjs, pieces);
}

// A whole-number text of an item (kit counts come as numbers or texts).
QString itemText(const QVariant& item) {
  if (values::isNumberType(item.typeId())) return values::format(item.toDouble(), QString());
  return item.toString();
}

void updateKits(const ReferLists& lists, const QString& headKey, const com::Dictionary& kits, ListDoc& domHead) {
  try {
    auto apply = [&](ListDoc& doc) {
      for (const xml::Node& row : doc.rows()) {
        const std::optional<QString> key = ListDoc::value(row, headKey);
        if (!key) continue;
        // A head the service returned no count for keeps its old one.
        if (const QVariant* item = kits.find(QVariant(*key))) doc.setValue(row, kKits, itemText(*item));
      }
    };
    ListDoc heads(lists.head->GetListDom(false));
    apply(heads);
    lists.head->SetListDom(heads.document());
    // The caller's document is separate from the grid's and feeds the recomputation that follows,
    // so it needs the counts as well.
    apply(domHead);
  } catch (const std::runtime_error& error) {
    ShowError(error);
  }
}

QString keyList(const ReferLists& lists, int mode, ListDoc& domHead, ListDoc& domBody, const QString& column) {
  try {
    // More than the heading row means there are result lines. Lines they cover leave domBody, and
    // the heads are then adjusted; both documents belong to the caller, who goes on with the
    // reduced lists.
    if (lists.result->rows() > 1) {
      const ListDoc results(lists.result->GetListDom(false));
      if (RemoveRowsKeyedInOther(domBody, results, referKeysOf(mode).bodyKey))
        RemoveDomRowsOfHead(domBody, domHead, mode);
    }
    QStringList values;
    // A line without the column gives an empty text and so keeps its place in the list.
    for (const xml::Node& row : domBody.rows()) values << ListDoc::value(row, column).value_or(QString());
    return values::sqlLiteralList(values);
  } catch (const std::runtime_error& error) {
    ShowError(error);
    return QString();
  }
}

}  // namespace

const OrderColumns& productionColumns() {
  // Positional values in the order of the OrderColumns fields: a field added or moved there must
  // be added or moved in both tables. The Boolean is the flag value that makes a line follow the
  // kit count, the last number the issue mode.
  static const OrderColumns columns{QStringLiteral("modid"),
                                    QStringLiteral("allocateid"),
                                    QStringLiteral("invcode"),
                                    QStringLiteral("qty"),
                                    QStringLiteral("qty"),
                                    QStringLiteral("fvflag"),
                                    true,
                                    QStringLiteral("isnqty"),
                                    QStringLiteral("issqty"),
                                    QStringLiteral("replenishqty"),
                                    QStringLiteral("iinvexchrate"),
                                    0};
  return columns;
}

const OrderColumns& outsourcingColumns() {
  static const OrderColumns columns{QStringLiteral("modetailsid"),
                                    QStringLiteral("momaterialsid"),
                                    QStringLiteral("cinvcode"),
                                    QStringLiteral("iquantity"),
                                    QStringLiteral("iquantity"),
                                    QStringLiteral("bfvqty"),
                                    false,
                                    QStringLiteral("iqty"),
                                    QStringLiteral("isendqty"),
                                    QStringLiteral("icomplementqty"),
                                    QStringLiteral("iinvexchrate"),
                                    1};
  return columns;
}

const OrderColumns& orderColumnsOf(int mode) {
  return (mode == 1 || mode == 3) ? outsourcingColumns() : productionColumns();
}

QuantityOptions ReadQuantityOptions(const db::Connection& conn, int mode) {
  const bool transfer = mode == 2 || mode == 3;
  const QString batchName = transfer ? QStringLiteral("bBatchTransVouch") : QStringLiteral("bBatchMaterialOut");
  const QString cutName = transfer ? QStringLiteral("bCutTransVouch") : QStringLiteral("bCutMaterialOut");
  QuantityOptions options;
  for (const modsvc::AccountOptionRow& row : modsvc::accountOptions(conn, QStringLiteral("ST"), {batchName, cutName})) {
    const QString& name = row.name;
    // A text other than "true", in whatever case, counts as off.
    const bool on = row.value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (name.compare(batchName, Qt::CaseInsensitive) == 0) options.batch = on;
    if (name.compare(cutName, Qt::CaseInsensitive) == 0) options.roundUp = on;
  }
  return options;
}

ItemRuleLookup InventoryRuleLookup(const db::Connection& conn) {
  return [conn](const QString& invCode) -> std::optional<ItemRule> {
    db::Recordset rs =
        db::openText(conn, QStringLiteral("select iDrawBatch, bKCCutMantissa from Inventory where cInvCode = ?"),
                     {{QString(), invCode, db::DataType::VarWChar, 60}});
    if (rs.State() != db::adStateOpen || rs.Eof()) return std::nullopt;
    const QVariant batch = rs.Fields(QStringLiteral("iDrawBatch")).Value();
    const QVariant cut = rs.Fields(QStringLiteral("bKCCutMantissa")).Value();
    ItemRule rule;
    // A null batch size becomes 0, which roundedIssue takes as no batch rule.
    rule.drawBatch = batch.isNull() ? 0 : batch.toDouble();
    rule.roundUp = !cut.isNull() && cut.toInt() != 0;
    return rule;
  };
}

int GroupTypeCache::kind(const QString& invCode) {
  // Keyed in lower case, so that one item spelled in different cases is looked up once.
  const QString key = invCode.toLower();
  if (const auto it = kinds_.constFind(key); it != kinds_.constEnd()) return *it;
  if (!lookup_) return 0;
  // An unknown item is stored as 0 as well, so it is not asked for again. A kind changed in the
  // database later is not seen while this cache holds the old one.
  const int found = lookup_(invCode).value_or(0);
  kinds_.insert(key, found);
  return found;
}

GroupTypeCache::Lookup GroupTypeLookup(const db::Connection& conn) {
  return [conn](const QString& invCode) -> std::optional<int> {
    db::Recordset rs = db::openText(conn, QStringLiteral("select igrouptype from inventory where cinvcode = ?"),
                                    {{QString(), invCode, db::DataType::VarWChar, 60}});
    if (rs.State() != db::adStateOpen || rs.Eof()) return std::nullopt;
    const QVariant kind = rs.Fields(QStringLiteral("igrouptype")).Value();
    if (kind.isNull()) return std::nullopt;
    return kind.toInt();
  };
}

bool RefreshQuantities(const OrderColumns& columns, const QuantityContext& context, const ListDoc& domHead,
                       ListDoc& domBody) {
  try {
    // The return boxes count only in the order kind's issue mode.
    const bool issueMode = context.mode == columns.issueMode;
    // In the transfer modes 2 and 3 both flags are false, as the two column tables name 0 and 1 as
    // issue modes.
    const bool isReturn = issueMode && context.tl;
    const bool replenish = issueMode && context.bl;
    // Read before the loop, so a header text that is no number fails before a row is written.
    const std::optional<double> headerQty = headerValue(QStringLiteral("Qty_xy"), context.headerQty);
    const std::optional<double> headerPieces = headerValue(QStringLiteral("Qty_xyjs"), context.headerPieces);
    const bool fromHeader = headerQty || headerPieces;
    const bool itemRulesNeeded = context.options.batch || context.options.roundUp;
    if (itemRulesNeeded && !context.itemRules) throw std::runtime_error("no item lookup for the issue batch rules");
    // Also remembers items the lookup did not find, so an item code is asked for once per run.
    QHash<QString, std::optional<ItemRule>> rules;  // items met in this run

    for (const xml::Node& row : domBody.chosenRows()) {
      const std::optional<QString> headKey = ListDoc::value(row, columns.headKey);
      const xml::Node head = headKey ? domHead.rowByKey(columns.headKey, *headKey) : xml::Node();
      // A line whose head is not in domHead keeps the quantities it has.
      if (head.isNull()) continue;

      // Required quantity N: from the kit count for a line that follows
      // it (unless "ylll" issues every line's outstanding quantity), else
      // the outstanding quantity, or for a return what was issued or
      // replenished, negated.
      const bool byKits = !context.ylll && flagOf(row, columns.usageFlag) == columns.flagFollows;
      double n = 0;
      if (byKits) {
        // A requirement of 12 for an order of 20 gives 3 at 5 kits. Returns get no sign change
        // here: the sign comes from the head's kit count, so -5 kits give -3.
        const double orderQty = numberOf(head, columns.orderQty);
        // Without an order quantity there is no kit ratio: nothing to issue by kits.
        if (orderQty != 0) n = numberOf(row, columns.requirement) * numberOf(head, kKits) / orderQty;
      } else if (!isReturn) {
        n = numberOf(row, columns.outstanding);
      } else {
        n = -numberOf(row, replenish ? columns.replenished : columns.issued);
      }
      const double rate = numberOf(row, columns.rate);
      const QString invCode = ListDoc::value(row, columns.invKey).value_or(QString());

      RowQuantities q;
      if (n == 0) {
        // Only the header can ask for a quantity.
        if (fromHeader) {
          // The header's quantity wins over its pieces; pieces alone are converted, so 4 pieces at
          // rate 12 give 48.
          q.issue = headerQty ? *headerQty : *headerPieces * rate;
          q.pieces = rate == 0 ? 0 : q.issue / rate;
        }
      } else {
        if (fromHeader) {
          // A quantity from the header is taken as typed; the batch and round-up rules do not
          // touch it.
          q.issue = headerQty ? *headerQty : *headerPieces * rate;
        } else {
          ItemRule rule;
          if (itemRulesNeeded) {
            auto it = rules.constFind(invCode);
            if (it == rules.constEnd()) it = rules.insert(invCode, context.itemRules(invCode));
            rule = it->value_or(ItemRule{});
          }
          // Each rule needs its account option and the item's own setting; an option that is off
          // hides the item's value.
          q.issue =
              roundedIssue(n, context.options.batch ? rule.drawBatch : 0, context.options.roundUp && rule.roundUp);
        }
        const int kind = context.groupTypes ? context.groupTypes->kind(invCode) : 0;
        // Pieces follow from the quantity after rounding: 30 at rate 12 gives 2.5. Items of
        // another group type, or without a rate, get 0.
        q.pieces = ((kind == 1 || kind == 2) && rate != 0) ? q.issue / rate : 0;
      }
      // Lines written before a later line throws keep their new quantities; the caller learns of
      // the failure from the false returned.
      writeRow(domBody, row, q);
    }
    return true;
  } catch (const std::runtime_error& error) {
    ShowError(error);
    return false;
  }
}

bool RefreshSczj(const QuantityContext& context, const ListDoc& domHead, ListDoc& domBody) {
  return RefreshQuantities(productionColumns(), context, domHead, domBody);
}

bool RefreshWwzj(const QuantityContext& context, const ListDoc& domHead, ListDoc& domBody) {
  return RefreshQuantities(outsourcingColumns(), context, domHead, domBody);
}

void setdataBodyUpdate(const ReferLists& lists, int mode) {
  try {
    const QString bodyKey = referKeysOf(mode).bodyKey;
    const ListDoc body(lists.body->GetListDom(false));
    const ListDoc results(lists.result->GetListDom(false));
    const int column = lists.body->GetColIndex(kQtySub);
    const xml::NodeList rows = body.rows();
    if (results.rowCount() > 0) {
      // Several result lines may draw on one component line, so their quantities are summed by key
      // first.
      QHash<QString, double> covered;
      for (const xml::Node& line : results.rows())
        if (const std::optional<QString> key = ListDoc::value(line, bodyKey))
          covered[*key] += numberOf(line, kResultQty);
      for (int i = 0; i < rows.length(); ++i) {
        const std::optional<QString> key = ListDoc::value(rows.item(i), bodyKey);
        if (!key) continue;
        const auto it = covered.constFind(*key);
        if (it == covered.constEnd()) continue;
        // Starts from the issue quantity, not from the pending one, so that running this again
        // gives the same figure.
        const double issue = numberOf(rows.item(i), kQtyCksl);
        double pending = issue - *it;
        // What is left when the result lines cover the issue exactly is 0,
        // not the binary noise of the sum (0.3 - (0.1 + 0.2)).
        if (std::abs(pending) <= 1e-9 * std::max({1.0, std::abs(issue), std::abs(*it)})) pending = 0;
        // Row 0 of the grid is the heading, hence i + 1. An issue of 10 with result lines of 4 and
        // 3 shows 3; results beyond the issue show a negative figure.
        lists.body->setTextMatrix(i + 1, column, quantityText(pending));
      }
    } else {
      // Without result lines the whole issue quantity of a ticked line is pending again; unticked
      // lines keep their cell.
      for (int i = 0; i < rows.length(); ++i)
        if (ListDoc::value(rows.item(i), kSelcol) == QLatin1String("Y"))
          lists.body->setTextMatrix(i + 1, column, quantityText(numberOf(rows.item(i), kQtyCksl)));
    }
    if (lists.refreshBodySum) lists.refreshBodySum();
  } catch (const std::runtime_error& error) {
    ShowError(error);
  }
}

void updateIqty(const ReferLists& lists, const com::Dictionary& kits, ListDoc& domHead) {
  updateKits(lists, productionColumns().headKey, kits, domHead);
}

void updateMoDetailsID(const ReferLists& lists, const com::Dictionary& kits, ListDoc& domHead) {
  updateKits(lists, outsourcingColumns().headKey, kits, domHead);
}

void CopyBodyQuantities(const ReferLists& lists, const QString& bodyKey, const ListDoc& domBody) {
  try {
    ListDoc body(lists.body->GetListDom(false));
    for (const xml::Node& row : body.rows()) {
      const std::optional<QString> key = ListDoc::value(row, bodyKey);
      if (!key) continue;
      const xml::Node source = domBody.rowByKey(bodyKey, *key);
      // The grid may hold more lines than domBody; those without a match there keep their values.
      if (source.isNull()) continue;
      for (const QString* column : {&kQtyXy, &kQtyXyjs, &kQtyCksl, &kQtyCkjs, &kQtySub, &kJsSub})
        body.setValue(row, *column, ListDoc::value(source, *column));
    }
    lists.body->SetListDom(body.document());
  } catch (const std::runtime_error& error) {
    ShowError(error);
  }
}

QString GetBodyIdList(const ReferLists& lists, int mode, ListDoc& domHead, ListDoc& domBody) {
  return keyList(lists, mode, domHead, domBody, referKeysOf(mode).bodyKey);
}

// Runs the same clean-out as GetBodyIdList, so on the same documents both lists are drawn from the
// same lines in the same order.
QString GetInvCodeList(const ReferLists& lists, int mode, ListDoc& domHead, ListDoc& domBody) {
  return keyList(lists, mode, domHead, domBody, orderColumnsOf(mode).invKey);
}

// Written as a negated comparison so that NaN counts as beyond too. 999999999999999 is within,
// 1e15 is not.
bool beyondQuantityPrecision(double value) { return !(std::abs(value) < 1e15); }

QString quantityText(double value) {
  // Negative zero equals 0 as well, so it also shows as 0.00.
  if (value == 0) return QStringLiteral("0.00");
  return values::format(value, QString());
}

}  // namespace issuedesk
