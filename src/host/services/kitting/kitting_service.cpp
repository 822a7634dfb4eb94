/*
 * Works out how many kits each order can get, for production and outsourcing orders alike. The two
 * entry points check the mode and choose an OrderSource, which names the views and columns; the
 * rest is shared. kit() takes the heads and their priorities from the caller's recordset, reads
 * quantities, component lines and free stock from the database, and leaves the sharing out to
 * planKits(). The service holds no state between calls.
 */
#include "host/services/kitting/kitting_service.h"

#include "host/services/kitting/kitting_plan.h"
#include "hostapi/refer.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <mutex>
#include <stdexcept>

namespace host::kitting {
namespace {

// Where an order kind keeps its figures: the head and component views the
// refer lists are read from, under the lists' column names.
struct OrderSource {
  const char* headView;
  // The same column name is used in the head view, the component view and the caller's priorities
  // recordset, which is how a component row finds its head.
  const char* headKey;
  const char* orderQty;
  const char* bodyView;
  // The component row's own key, matched against the body keys the caller passes.
  const char* bodyKey;
  const char* invCode;
  const char* requirement;
  const char* usageFlag;
  // The two kinds flag opposite things: a true fvflag marks a line that follows the kits, a true
  // bfvqty one with a fixed quantity.
  bool flagFollows;  // the flag true means the line follows the kit count
};

const OrderSource kProduction{
    "v_st_mom_orderdetail_fl", "modid", "qty", "v_st_moallocate_fl", "allocateid", "invcode", "qty", "fvflag", true};
const OrderSource kOutsourcing{
    "om_mohead_fl", "modetailsid", "iquantity", "om_momaterialsbody_fl", "momaterialsid", "cinvcode",
    "iquantity",    "bfvqty",      false};

// Keeps each statement well below the database's limit on bound values.
constexpr qsizetype kChunk = 400;

double number(const QVariant& value) { return value.isNull() ? 0.0 : value.toDouble(); }

// Keys are whole numbers in the account; bound as numbers they compare with
// the key columns as the database stores them.
QVariant keyValue(const QString& key) {
  // Text that is not a whole number is bound as it stands rather than refused.
  bool ok = false;
  const qlonglong whole = key.trimmed().toLongLong(&ok);
  return ok ? QVariant(whole) : QVariant(key);
}

QString markers(qsizetype count) {
  QString text;
  for (qsizetype i = 0; i < count; ++i) text += i ? QStringLiteral(",?") : QStringLiteral("?");
  return text;
}

// Runs `select` + " in (" + markers + ")" + `tail` for the values in chunks,
// `trailing` bound after each chunk's values, and hands each row to `row`.
void readIn(const db::Connection& conn, const QString& select, const QStringList& values, const QString& tail,
            const QVariantList& trailing, bool asKeys, const std::function<void(db::Recordset&)>& row) {
  // 900 values run as three statements of 400, 400 and 100. The values must be distinct, since one
  // that falls into two chunks would have its rows read twice. With no values no statement runs,
  // so an empty "in ()" never arises.
  for (qsizetype from = 0; from < values.size(); from += kChunk) {
    const QStringList part = values.mid(from, kChunk);
    QVariantList bound;
    for (const QString& value : part) bound.push_back(asKeys ? keyValue(value) : QVariant(value));
    bound.append(trailing);
    db::Recordset rs =
        db::openText(conn, select + QStringLiteral(" in (") + markers(part.size()) + QStringLiteral(")") + tail,
                     db::positional(bound, db::DataType::Variant));
    if (rs.State() != db::adStateOpen) continue;
    for (; !rs.Eof(); rs.MoveNext()) row(rs);
  }
}

// Keeps the first of equal texts and the order in which they came.
QStringList distinct(const QStringList& texts) {
  QStringList out;
  QSet<QString> seen;
  for (const QString& t : texts)
    if (!seen.contains(t)) {
      seen.insert(t);
      out << t;
    }
  return out;
}

// Free stock of the items in the warehouses: rows that serve no demand, on
// hand less what is stopped and on its way out (a pegged lock has already
// left the on-hand quantity for ipeqty, so it is not taken off again); a row
// short of stock gives nothing rather than taking from the others.
FreeStock readFreeStock(const db::Connection& conn, const QStringList& invCodes, const QStringList& warehouses) {
  FreeStock stock;
  // Without warehouses the tail would end in an empty "in ()", which is not valid SQL; no stock is
  // the right answer for either empty list.
  if (invCodes.isEmpty() || warehouses.isEmpty()) return stock;
  QVariantList whValues;
  for (const QString& wh : warehouses) whValues << wh;
  readIn(conn,
         QStringLiteral("select cInvCode, iQuantity, fStopQuantity, fOutQuantity, fTransOutQuantity "
                        "from CurrentStock where isotype = 0 and isodid = N'' and cInvCode"),
         invCodes, QStringLiteral(" and cWhCode in (") + markers(whValues.size()) + QStringLiteral(")"), whValues,
         false, [&](db::Recordset& rs) {
           const double free = number(rs.Fields(1).Value()) - number(rs.Fields(2).Value()) -
                               number(rs.Fields(3).Value()) - number(rs.Fields(4).Value());
           // On hand 10 with 2 stopped, 3 going out and 1 in transfer adds 4. A row with 2 on hand
           // and 5 stopped comes to -3 and is skipped, so it cannot eat into those 4.
           if (free > 0) {
             const QString code = rs.Fields(0).Value().toString();
             // Sums the item over its rows in all accepted warehouses.
             stock[code] = stock.value(code) + free;
           }
         });
  return stock;
}

class KittingServiceImpl final : public hostapi::KittingService {
 public:
  com::Dictionary KitByPriorityMo(db::Recordset& priorities, QString& bodyKeys, hostapi::ReferObject& refer,
                                  hostapi::KittingForm& form, int& mode, QString& invCodes) override {
    // The mode is only checked; it does not change the calculation.
    if (mode != 0 && mode != 2) throw std::invalid_argument("production kitting needs mode 0 or 2");
    return kit(kProduction, priorities, bodyKeys, refer, form, invCodes);
  }

  com::Dictionary KitByPriorityOm(db::Recordset& priorities, QString& bodyKeys, hostapi::ReferObject& refer,
                                  hostapi::KittingForm& form, int& mode, QString& invCodes) override {
    if (mode != 1 && mode != 3) throw std::invalid_argument("outsourcing kitting needs mode 1 or 3");
    return kit(kOutsourcing, priorities, bodyKeys, refer, form, invCodes);
  }

 private:
  // Answers with the kit count by head key. A head that planKits() gives no count is absent from
  // the answer, which is different from a count of 0.
  static com::Dictionary kit(const OrderSource& source, db::Recordset& priorities, const QString& bodyKeys,
                             hostapi::ReferObject& refer, hostapi::KittingForm& form, const QString& invCodes) {
    const QStringList keys = distinct(values::parseSqlLiteralList(bodyKeys));
    // Only these items' stock is read. A component missing from the list counts as having none,
    // and so holds its head at 0 kits.
    const QStringList codes = distinct(values::parseSqlLiteralList(invCodes));
    const QString headKey = QString::fromLatin1(source.headKey);

    std::vector<KitHead> heads;
    QHash<QString, std::size_t> headIndex;
    // The caller's recordset may stand on any row, hence the move to the first one; the count is
    // checked beforehand so that an empty recordset is not moved. It is left at its end.
    if (priorities.State() == db::adStateOpen && priorities.RecordCount() > 0) {
      for (priorities.MoveFirst(); !priorities.Eof(); priorities.MoveNext()) {
        const QVariant keyValue = priorities.Fields(headKey).Value();
        const QVariant yxj = priorities.Fields(QStringLiteral("yxj")).Value();
        // A row without a key is passed over before its priority is judged, so a bad priority
        // there does no harm. On a row with a key, a null or unreadable priority stops the whole
        // call.
        if (keyValue.isNull()) continue;
        const std::optional<double> priority = yxj.isNull() ? std::nullopt : values::toNumber(yxj.toString());
        if (!priority)
          throw std::invalid_argument("a head's priority is not a number: " + yxj.toString().toStdString());
        const QString key = keyValue.toString();
        // The first row of a head decides its priority; later rows of the same head are ignored,
        // though their priority must still be a number.
        if (headIndex.contains(key)) continue;
        headIndex.insert(key, heads.size());
        heads.push_back(KitHead{key, *priority, 0, 0});
      }
    }
    com::Dictionary answer;
    // With no heads or no component keys, the answer is empty and the database is not asked.
    if (heads.empty() || keys.isEmpty()) return answer;

    const db::Connection conn = refer.conn();
    QStringList headKeys;
    for (const KitHead& head : heads) headKeys << head.key;
    // A head the view does not return keeps its order quantity of 0, and planKits() then gives it
    // no count.
    readIn(conn,
           QStringLiteral("select %1, %2, iqty from %3 where %1")
               .arg(headKey, QLatin1String(source.orderQty), QLatin1String(source.headView)),
           headKeys, QString(), {}, true, [&](db::Recordset& rs) {
             const auto it = headIndex.constFind(rs.Fields(0).Value().toString());
             if (it == headIndex.constEnd()) return;
             heads[*it].orderQty = number(rs.Fields(1).Value());
             heads[*it].openQty = number(rs.Fields(2).Value());
           });

    std::vector<KitLine> lines;
    readIn(conn,
           QStringLiteral("select %1, %2, %3, %4 from %5 where %6")
               .arg(headKey, QLatin1String(source.invCode), QLatin1String(source.requirement),
                    QLatin1String(source.usageFlag), QLatin1String(source.bodyView), QLatin1String(source.bodyKey)),
           keys, QString(), {}, true, [&](db::Recordset& rs) {
             const QVariant flag = rs.Fields(3).Value();
             // A null flag counts as not set: such a production line is left out of the kits,
             // while such an outsourcing line follows them.
             const bool set = !flag.isNull() && values::toBool(flag);
             lines.push_back(KitLine{rs.Fields(0).Value().toString(), rs.Fields(1).Value().toString(),
                                     number(rs.Fields(2).Value()), source.flagFollows ? set : !set});
           });

    FreeStock stock = readFreeStock(conn, codes, form.AcceptedWarehouses());
    // headIndex holds positions in heads, so the vector may be given away, and sorted, only after
    // the reads above have filled it.
    for (const KitCount& count : planKits(std::move(heads), lines, stock)) answer.setItem(count.headKey, count.kits);
    return answer;
  }
};

}  // namespace

std::shared_ptr<hostapi::KittingService> makeKittingService() { return std::make_shared<KittingServiceImpl>(); }

void registerKittingClass() {
  static std::mutex mutex;
  // Threads that register at the same moment take turns.
  const std::lock_guard<std::mutex> lock(mutex);
  const QString name = QString::fromUtf16(hostapi::kKittingServiceClassName);
  com::registerClassOnce(name, [] { return makeKittingService(); });
}

}  // namespace host::kitting
