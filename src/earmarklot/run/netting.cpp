// Demand netting by BOM level: each spread row first uses what its demand
// already holds in the pool, then (all steps only) takes candidate stock in
// pool order; only what stays open is passed on to its components.
//
// The pool is read once, before the walk: the walk alone changes what its
// rows have given out, so it keeps that itself and looks rows up by their
// keys instead of asking the table for each spread row. Every statement the
// walk repeats has its values bound, so that each is prepared once per run.

#include "earmarklot/run/run_steps.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/run/row_values.h"
#include "earmarklot/run/work_tables.h"

#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/recordset.h"
#include "platform/db/stored_decimal.h"
#include "platform/db/text_command.h"
#include "platform/values/account_text.h"

#include <QHash>
#include <QLoggingCategory>
#include <QPair>
#include <QSet>
#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace earmarklot {

namespace {

Q_LOGGING_CATEGORY(lcNetting, "wareside.earmarklot.netting")

constexpr char kNothingToProcess[] = "Vela.ST.V870.00503";

// A key column that is null matches no value.
constexpr long long kNullKey = LLONG_MIN;

// A row of the stock pool as the walk needs it.
struct NetPoolRow {
  long long keyid = 0;
  long long partid = kNullKey;
  long long isotype = kNullKey;
  QString isodid;    // null as ""
  long long bz = 0;  // null as 0
  double iquantity = 0;
  double yfpqty = 0;
  double fAvaQty = 0;
  QString policy;
  QVariant cinvcode;  // null matches no item
  QString free[10];   // null as ""
};

// What the walk keeps of the pool: the rows in key order, what they hold by
// demand and the candidates by part and by item.
struct NetPool {
  std::vector<NetPoolRow> rows;
  // Texts are keyed as the account compares them: a demand or an item
  // spelled otherwise on the order line than on its stock is still the same.
  QHash<QString, std::vector<int>> holdings;  // by part, demand type, demand and kind
  QHash<long long, std::vector<int>> byPart;  // candidates
  QHash<QString, std::vector<int>> byItem;    // candidates, by values::accountTextKey

  static QString holdingKey(long long partid, long long isotype, const QString& isodid, long long bz) {
    return QString::number(partid) + QLatin1Char('|') + QString::number(isotype) + QLatin1Char('|') +
           QString::number(bz) + QLatin1Char('|') + values::accountTextKey(isodid);
  }
};

long long netKey(const QVariant& v) { return v.isNull() ? kNullKey : static_cast<long long>(v.toDouble()); }
double netNumber(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// A pool row's key and quantities, the first seven columns of both reads:
// keyid, partid, isotype, isodid, bz, iquantity, yfpqty.
NetPoolRow netKeyedRow(const db::Recordset& rs) {
  NetPoolRow r;
  r.keyid = netKey(rs.Fields(0).Value());
  r.partid = netKey(rs.Fields(1).Value());
  r.isotype = netKey(rs.Fields(2).Value());
  r.isodid = rs.Fields(3).Value().toString();
  r.bz = rs.Fields(4).Value().isNull() ? 0 : netKey(rs.Fields(4).Value());
  r.iquantity = netNumber(rs.Fields(5).Value());
  r.yfpqty = netNumber(rs.Fields(6).Value());
  return r;
}

// What demands keep and hold is read by its key and quantities only: the
// pool holds one such row per order line, and only the candidates (bz 2)
// are matched by their item, free items and policy.
NetPool netReadPool(RunContext& ctx) {
  NetPool pool;
  {
    db::Recordset rs;
    rs.Open(QStringLiteral("select keyid,partid,isotype,isodid,bz,iquantity,yfpqty from ") + ctx.Stock +
                QStringLiteral(" where (bz <> 2 or bz is null) and partid is not null and isotype is not null "
                               "order by keyid"),
            ctx.conn);
    for (; !rs.Eof(); rs.MoveNext()) {
      NetPoolRow r = netKeyedRow(rs);
      pool.holdings[NetPool::holdingKey(r.partid, r.isotype, r.isodid, r.bz)].push_back(
          static_cast<int>(pool.rows.size()));
      pool.rows.push_back(std::move(r));
    }
  }
  db::Recordset rs;
  rs.Open(QStringLiteral("select keyid,partid,isotype,isodid,bz,iquantity,yfpqty,fAvaQty,csrpolicy,cinvcode,cfree1,"
                         "cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,cfree10 from ") +
              ctx.Stock + QStringLiteral(" where bz = 2 order by keyid"),
          ctx.conn);
  for (; !rs.Eof(); rs.MoveNext()) {
    NetPoolRow r = netKeyedRow(rs);
    r.fAvaQty = netNumber(rs.Fields(7).Value());
    r.policy = rs.Fields(8).Value().toString();
    r.cinvcode = rs.Fields(9).Value();
    for (int k = 0; k < 10; ++k) r.free[k] = rs.Fields(10 + k).Value().toString();
    const int at = static_cast<int>(pool.rows.size());
    if (r.partid != kNullKey) pool.byPart[r.partid].push_back(at);
    if (!r.cinvcode.isNull()) pool.byItem[values::accountTextKey(r.cinvcode.toString())].push_back(at);
    pool.rows.push_back(std::move(r));
  }
  return pool;
}

// The columns of a spread row the walk reads, in the order of NetRow::Column.
constexpr const char* kRowColumns =
    "keyid,partid,isotype,isodid,csocode,isoseq,ibomclass,xqqty,ifhqty,csrpolicy,cinvcode,cfree1,cfree2,cfree3,cfree4,"
    "cfree5,cfree6,cfree7,cfree8,cfree9,cfree10,modid,bend,yylqty,bcqty,parentid,bfvqty,useqty,mxqqty,fxmxqqty";

// A spread row as the walk reads it, each field as the table gave it and
// read as the module reads a field (rowvalues): a Null number 0, a Null
// text "".
struct NetRow {
  enum Column {
    keyid,
    partid,
    isotype,
    isodid,
    csocode,
    isoseq,
    ibomclass,
    xqqty,
    ifhqty,
    csrpolicy,
    cinvcode,
    cfree1,
    modid = cfree1 + 10,
    bend,
    yylqty,
    bcqty,
    parentid,
    bfvqty,
    useqty,
    mxqqty,
    fxmxqqty,
    columnCount
  };
  QVariant values[columnCount];

  static NetRow of(const db::Recordset& rs) {
    NetRow r;
    for (int k = 0; k < columnCount; ++k) r.values[k] = rs.Fields(k).Value();
    return r;
  }
  const QVariant& value(Column c) const { return values[c]; }
  double num(Column c) const { return rowvalues::num(values[c]); }
  long long whole(Column c) const { return rowvalues::whole(values[c]); }
  QString text(Column c) const { return rowvalues::text(values[c]); }
};

// The walk's statements, each prepared once.
struct NettingWrites {
  QString stockTaken, stockFill, spreadServed, childDemand, childDemandReturned, childNoDemand, parentLink, rowsOfLevel,
      allRows, demandsBetween, childDemands;
  // Parents whose components' demands one childDemands sets.
  static constexpr int kParentsPerDemands = 32;

  explicit NettingWrites(const RunContext& ctx) {
    stockTaken =
        QStringLiteral("update ") + ctx.Stock + QStringLiteral(" set yfpqty = isnull(yfpqty,0) + ? where keyid = ?");
    stockFill = QStringLiteral("insert into ") + ctx.StockFill +
                QStringLiteral(
                    "(partid,isotype,isodid,csocode,isoseq,ibomclass,bcqty,stockkeyid,cinvcode,cfree1,cfree2,"
                    "cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,cfree10,modid) values "
                    "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    spreadServed =
        QStringLiteral("update ") + ctx.BomSpread + QStringLiteral(" set yylqty = ?, bcqty = ? where keyid = ?");
    // A parent without gross demand gives a varying component no demand
    // rather than ending the run on a division by zero.
    const auto demandOfParentOpen = [&](const QString& open) {
      return QStringLiteral("update ") + ctx.BomSpread +
             QStringLiteral(
                 " set xqqty = case when isnull(bfvqty,0) = 0 then useqty when isnull(fxmxqqty,0) = 0 "
                 "then 0 else convert(decimal(38,6), ") +
             open + QStringLiteral(" * mxqqty/fxmxqqty ) end ");
    };
    const QString demand = demandOfParentOpen(QStringLiteral("?"));
    const QString demandRows = QStringLiteral(" where ibomclass = ? and parentid = ?");
    childDemand = demand + demandRows;
    // The same, giving back each component's demand as stored.
    childDemandReturned = demand + QStringLiteral(" output inserted.keyid, inserted.xqqty") + demandRows;
    // The same for the components of kParentsPerDemands parents of one
    // level at once, each parent with its open quantity.
    QString openOfParent = QStringLiteral("(case parentid");
    for (int k = 0; k < kParentsPerDemands; ++k) openOfParent += QStringLiteral(" when ? then ?");
    openOfParent += QStringLiteral(" end)");
    QStringList parentMarks;
    for (int k = 0; k < kParentsPerDemands; ++k) parentMarks << QStringLiteral("?");
    childDemands = demandOfParentOpen(openOfParent) + QStringLiteral("where ibomclass = ? and parentid in (") +
                   parentMarks.join(QLatin1Char(',')) + QLatin1Char(')');
    childNoDemand = QStringLiteral("update ") + ctx.BomSpread +
                    QStringLiteral(" set xqqty = 0 where ibomclass = ? and parentid = ?");
    parentLink = QStringLiteral("insert into ") + ctx.Parentid + QStringLiteral("(parentid,ibomclass) values (?,?)");
    // The rows of one level come by key, so both engines serve them alike.
    const QString columns =
        QStringLiteral("select ") + QLatin1String(kRowColumns) + QStringLiteral(" from ") + ctx.BomSpread;
    rowsOfLevel = columns + QStringLiteral(" where parentid in (select parentid from ") + ctx.Parentid +
                  QStringLiteral(" where ibomclass = ?) and isnull(ibomclass,0) = ? order by keyid");
    allRows = columns + QStringLiteral(" order by keyid");
    demandsBetween =
        QStringLiteral("select keyid,xqqty from ") + ctx.BomSpread + QStringLiteral(" where keyid between ? and ?");
  }
};

QVariant netWhole(long long x) { return QVariant(x); }
QVariant netQty(double x) { return QVariant(x); }
// A text as the statements wrote it: null as "".
QVariant netText(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// Serves the spread row `R` is positioned on; gives what stays open.
double consumeRowStock(RunContext& ctx, NetPool& pool, const NettingWrites& w, const NetRow& R, long iReservType,
                       int level) {
  const long long isotype = R.whole(NetRow::isotype);
  const long long lineType = ctx.profile->lineDemandType;
  const int K = (!ctx.forMO && isotype == lineType && level == 0) ? 0 : 1;
  const double XQ = RQ(ctx, R.num(NetRow::xqqty));
  const double SH = RQ(ctx, R.num(NetRow::ifhqty));
  double held = 0;
  double taken = 0;
  const QString policy = R.text(NetRow::csrpolicy);
  const long long partid = R.whole(NetRow::partid);
  auto pending = [&](const NetPoolRow& s) { return RQ(ctx, s.iquantity - s.yfpqty) > 0; };

  if (RQ(ctx, XQ) > 0) {
    const auto found = pool.holdings.constFind(NetPool::holdingKey(partid, isotype, R.text(NetRow::isodid), K));
    if (found != pool.holdings.constEnd()) {
      for (int at : found.value()) {
        NetPoolRow& h = pool.rows[static_cast<std::size_t>(at)];
        if (!pending(h)) continue;
        held = RQ(ctx, h.iquantity - h.yfpqty);
        // An LP holding covers at most the demand; a PE lock covers all it holds.
        if (RQ(ctx, XQ - held) < 0 && policy.toUpper() == QLatin1String("LP")) held = XQ;
        h.yfpqty += held;
        db::executeText(ctx.conn, w.stockTaken, db::positional({netQty(held), netWhole(h.keyid)}));
        break;
      }
    }
  }
  double open = RQ(ctx, XQ - SH - held);

  if (open > 0 && iReservType == 3) {
    QString freeOf[10];
    for (int k = 0; k < 10; ++k) freeOf[k] = R.text(NetRow::Column(NetRow::cfree1 + k));
    bool freeMatters = true;
    const std::vector<int>* candidates = nullptr;
    if (policy.toLower() == QLatin1String("lp")) {
      freeMatters = isotype == 1 || isotype == 3 || R.whole(NetRow::modid) != 0;
      const auto it = pool.byPart.constFind(partid);
      if (it != pool.byPart.constEnd()) candidates = &it.value();
    } else {
      const auto it = pool.byItem.constFind(values::accountTextKey(R.text(NetRow::cinvcode)));
      if (it != pool.byItem.constEnd()) candidates = &it.value();
    }
    auto fits = [&](const NetPoolRow& s) {
      if (!freeMatters) return true;
      for (int k = 0; k < 10; ++k)
        if (!freeOf[k].isEmpty() && !values::sameAccountText(s.free[k], freeOf[k])) return false;
      return true;
    };
    if (candidates) {
      // The candidates that fit and still give, as they stood when the row began.
      std::vector<int> fitting;
      for (int at : *candidates) {
        const NetPoolRow& s = pool.rows[static_cast<std::size_t>(at)];
        if (fits(s) && pending(s)) fitting.push_back(at);
      }
      for (int at : fitting) {
        NetPoolRow& s = pool.rows[static_cast<std::size_t>(at)];
        double base = s.iquantity;
        if (s.policy.toLower() == QLatin1String("pe") && RQ(ctx, base - s.fAvaQty) > 0) base = s.fAvaQty;
        double a = RQ(ctx, base - s.yfpqty);
        if (a <= 0) continue;
        if (RQ(ctx, open - a) < 0) {
          a = open;
          open = 0;
        } else {
          open = RQ(ctx, open - a);
        }
        taken += a;
        s.yfpqty += a;
        db::executeText(ctx.conn, w.stockTaken, db::positional({netQty(a), netWhole(s.keyid)}));
        QVariantList values{netWhole(partid),
                            netWhole(isotype),
                            netText(R.text(NetRow::isodid)),
                            netText(R.text(NetRow::csocode)),
                            isotype == lineType ? netWhole(R.whole(NetRow::isoseq)) : QVariant(),
                            netWhole(R.whole(NetRow::ibomclass)),
                            netQty(a),
                            netWhole(s.keyid),
                            netText(R.text(NetRow::cinvcode))};
        for (int k = 0; k < 10; ++k) values << netText(freeOf[k]);
        values << netWhole(R.whole(NetRow::modid));
        db::executeText(ctx.conn, w.stockFill, db::positional(values));
        if (RQ(ctx, open) == 0) break;
      }
    }
  }
  // A row that was given nothing keeps the zeros it was written with.
  const double servedTaken = RQ(ctx, taken);
  const QVariant& heldBefore = R.value(NetRow::yylqty);
  const QVariant& takenBefore = R.value(NetRow::bcqty);
  const bool unchanged = held == 0 && servedTaken == 0 && !heldBefore.isNull() && heldBefore.toDouble() == 0 &&
                         !takenBefore.isNull() && takenBefore.toDouble() == 0;
  if (!unchanged)
    db::executeText(ctx.conn, w.spreadServed,
                    db::positional({netQty(held), netQty(servedTaken), netWhole(R.whole(NetRow::keyid))}));
  return open;
}

// Sets the demand of the direct components of the row `keyid` of `level`
// from the parent's open quantity.
void setChildDemand(RunContext& ctx, const NettingWrites& w, long long keyid, int level, double open) {
  if (open != 0)
    db::executeText(ctx.conn, w.childDemand, db::positional({netQty(open), netWhole(level + 1), netWhole(keyid)}));
  else
    db::executeText(ctx.conn, w.childNoDemand, db::positional({netWhole(level + 1), netWhole(keyid)}));
}

// The rows of the spread read once, by key, when each top row owns its line:
// the walk alone changes them, and of what it reads back only a component's
// demand, which its parent's row sets (as the database rounds it) before the
// component is served.
//
// That demand follows from the component's row and its parent's open
// quantity by the statement's own arithmetic, and the engine's rounding of it
// is known (db::StoredDecimals): the first demands set are read back, and
// when each came as foreseen, the later ones are foreseen and set when the
// walk is done, the parents of a level a few dozen to a statement, instead
// of a statement and a round trip each.
class SpreadRows {
 public:
  SpreadRows(RunContext& ctx, const NettingWrites& w) : ctx_(ctx), w_(w), stored_(ctx.conn) {
    db::Recordset rs;
    rs.Open(w.allRows, ctx.conn);
    rows_.reserve(static_cast<std::size_t>(std::max<long long>(rs.RecordCount(), 0)));
    for (; !rs.Eof(); rs.MoveNext()) {
      NetRow r = NetRow::of(rs);
      const long long key = netKey(r.value(NetRow::keyid));
      const QVariant& level = r.value(NetRow::ibomclass);
      if (level.isNull() || level.toDouble() == 0) levelZero_.push_back(rows_.size());
      at_.insert(key, rows_.size());
      rows_.push_back(std::move(r));
    }
  }

  // The level-0 rows in key order.
  const std::vector<std::size_t>& levelZero() const { return levelZero_; }
  const NetRow& row(std::size_t at) const { return rows_[at]; }
  const NetRow& byKey(long long key) const {
    const auto found = at_.constFind(key);
    if (found == at_.constEnd()) throw std::runtime_error("the spread's rows changed under the netting");
    return rows_[found.value()];
  }

  // A row of a level, exploded with its open quantity, and the keys of its
  // components at the level below.
  struct Exploded {
    long long keyid;
    double open;
    const std::vector<long long>* components;
  };

  // Sets the demand of the components `children` (in key order, all of
  // level + 1) of the rows `parents` of `level`: one statement per parent,
  // and the demands as stored come back in one more round trip, or with the
  // statement when there is one.
  void setDemands(int level, const std::vector<Exploded>& parents, const std::vector<long long>& children) {
    std::vector<std::pair<long long, double>> open;
    for (const Exploded& p : parents) {
      if (p.open != 0) {
        open.push_back({p.keyid, p.open});
        continue;
      }
      setChildDemand(ctx_, w_, p.keyid, level, p.open);
      for (long long child : *p.components) patch(child, QVariant(0.0));
    }
    if (open.empty()) return;
    if (foreseen_) {
      // A parent whose components all hold their demand already (nothing of
      // it was served, the usual case) needs no statement: it would write
      // each row as it stands.
      for (const Exploded& p : parents) {
        if (p.open == 0) continue;
        bool changes = false;
        for (long long child : *p.components) changes = patch(child, demandOf(byKey(child), p.open)) || changes;
        if (changes) demandsToSet_[level + 1].push_back({p.keyid, p.open});
      }
      return;
    }
    // Read back, and held against what the rows foresee.
    QHash<long long, double> parentOpen;
    for (const auto& [keyid, quantity] : open) parentOpen.insert(keyid, quantity);
    bool asForeseen = true;
    int compared = 0;
    auto take = [&](db::Recordset& given) {
      if (given.State() == db::adStateClosed) return;
      scale_ = given.Fields(1).NumericScale();
      for (; !given.Eof(); given.MoveNext()) {
        const long long key = netKey(given.Fields(0).Value());
        if (!std::binary_search(children.begin(), children.end(), key)) continue;
        const QVariant demand = given.Fields(1).Value();
        patch(key, demand);
        // (a component of a parent with nothing open was given no demand above)
        const NetRow& r = byKey(key);
        const auto parent = parentOpen.constFind(netKey(r.value(NetRow::parentid)));
        if (parent == parentOpen.constEnd()) continue;
        const QVariant foreseen = demandOf(r, parent.value());
        asForeseen = asForeseen && foreseen.isNull() == demand.isNull() && foreseen.toDouble() == demand.toDouble();
        ++compared;
      }
    };
    if (open.size() == 1) {
      db::Recordset given =
          db::openText(ctx_.conn, w_.childDemandReturned,
                       db::positional({netQty(open[0].second), netWhole(level + 1), netWhole(open[0].first)}));
      take(given);
    } else {
      for (const auto& [keyid, quantity] : open) setChildDemand(ctx_, w_, keyid, level, quantity);
      db::Recordset given = db::openText(ctx_.conn, w_.demandsBetween,
                                         db::positional({netWhole(children.front()), netWhole(children.back())}));
      take(given);
    }
    foreseen_ = asForeseen && compared > 0;
    if (!asForeseen) qCWarning(lcNetting) << "a component's demand came back other than foreseen";
  }

  // Sets the demands foreseen since the walk began (nothing reads them back
  // meanwhile: the walk took the rows once, and a component's demand is
  // set once, by its one parent), the parents of a level a statement at a
  // time; the last statement of a level repeats its last parent.
  void setForeseenDemands() {
    constexpr int per = NettingWrites::kParentsPerDemands;
    for (const auto& [level, parents] : demandsToSet_) {
      for (std::size_t from = 0; from < parents.size(); from += per) {
        QVariantList opens, keys;
        for (std::size_t k = from; k < from + per; ++k) {
          const auto& [keyid, open] = parents[std::min(k, parents.size() - 1)];
          opens << netWhole(keyid) << netQty(open);
          keys << netWhole(keyid);
        }
        db::executeText(ctx_.conn, w_.childDemands, db::positional(opens + QVariantList{netWhole(level)} + keys));
      }
    }
    demandsToSet_.clear();
  }

 private:
  // The demand the statements set on the component row `r` under a parent
  // open for `open`, as the column keeps it: its use when it does not vary
  // with the parent, else its share of the parent's open quantity (none
  // where the parent has no gross demand).
  QVariant demandOf(const NetRow& r, double open) const {
    const QVariant& varies = r.value(NetRow::bfvqty);
    if (varies.isNull() || varies.toDouble() == 0) {
      const QVariant& use = r.value(NetRow::useqty);
      return use.isNull() ? QVariant() : QVariant(stored_(use.toDouble(), scale_));
    }
    const QVariant& parentGross = r.value(NetRow::fxmxqqty);
    if (parentGross.isNull() || parentGross.toDouble() == 0) return QVariant(0.0);
    const QVariant& gross = r.value(NetRow::mxqqty);
    if (gross.isNull()) return QVariant();
    return QVariant(stored_(open * gross.toDouble() / parentGross.toDouble(), scale_));
  }

  // Gives the row `key` the demand `demand`; whether it held another.
  bool patch(long long key, const QVariant& demand) {
    const auto found = at_.constFind(key);
    if (found == at_.constEnd()) return true;
    QVariant& held = rows_[found.value()].values[NetRow::xqqty];
    const bool other = held.isNull() != demand.isNull() || (!held.isNull() && held.toDouble() != demand.toDouble());
    held = demand;
    return other;
  }

  RunContext& ctx_;
  const NettingWrites& w_;
  const db::StoredDecimals stored_;
  bool foreseen_ = false;  // whether the demands are foreseen instead of read back
  // The foreseen demands not set yet: by the components' level, each parent
  // with its open quantity.
  std::map<int, std::vector<std::pair<long long, double>>> demandsToSet_;
  int scale_ = 0;  // of the demand column, once read back
  std::vector<NetRow> rows_;
  QHash<long long, std::size_t> at_;
  std::vector<std::size_t> levelZero_;
};

}  // namespace

bool ConsumeStockByLevel(RunContext& ctx, long iReservType, QString& sErrMsg, int iBomClass) {
  try {
    run::fillWorkTable(ctx, run::parentLinksFill(ctx));
    run::WorkTableFill fill;
    fill.table = ctx.StockFill;
    fill.columns = QLatin1String(run::kNumberedKeyid) +
                   QStringLiteral(
                       ",partid,isotype,isodid,csocode,isoseq,ibomclass,bcqty,convert(int,keyid ) as "
                       "stockkeyid,cinvcode,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,"
                       "cfree10,modid ");
    fill.source = QStringLiteral(" from  ") + ctx.BomSpread + QStringLiteral(" with (nolock) where 1=2  ");
    run::fillWorkTable(ctx, fill);
    std::vector<QVariant> tops;
    {
      db::Recordset lines;
      lines.Open(QStringLiteral("select parentid from ") + ctx.BomSpread +
                     QStringLiteral(" with (nolock) where isnull(ibomclass,0) = 0  order by keyid "),
                 ctx.conn);
      for (; !lines.Eof(); lines.MoveNext()) tops.push_back(lines.Fields(0).Value());
    }
    if (tops.empty()) throw std::runtime_error(UserText(ctx.login, kNothingToProcess).toStdString());
    // The form counts the demand rows served, of every row of the spread:
    // one order line may have thousands below it.
    long long rowCount = 0, rowsDone = 0;
    {
      db::Recordset all;
      all.Open(QStringLiteral("select count(*) from ") + ctx.BomSpread, ctx.conn);
      rowCount = all.Fields(0).Value().toLongLong();
    }
    NetPool pool = netReadPool(ctx);
    const NettingWrites w(ctx);
    const QString clearLinks = QStringLiteral("delete ") + ctx.Parentid;
    // Each level-0 row is the one row of level 0 under its line when no two
    // share a line: the walk then reads them all at once, in the same order,
    // instead of one statement per line. Nothing the walk writes before a
    // level-0 row is served touches that row.
    const bool topsOwnTheirLines = rowvalues::eachOwnsItsLine(tops);
    std::optional<SpreadRows> spreadRows;
    if (topsOwnTheirLines) spreadRows.emplace(ctx, w);
    std::size_t nextTop = 0;
    // The rows below each row, by its key and their level, in key order: a
    // level below the first holds rows only where a row of the level above
    // has some. The walk changes quantities only, never which row is below
    // which.
    QHash<QPair<long long, long long>, std::vector<long long>> below;
    {
      db::Recordset rs;
      rs.Open(QStringLiteral("select keyid,parentid,ibomclass from ") + ctx.BomSpread +
                  QStringLiteral(" where ibomclass >= 1 and parentid is not null order by keyid"),
              ctx.conn);
      for (; !rs.Eof(); rs.MoveNext())
        below[{netKey(rs.Fields(1).Value()), netKey(rs.Fields(2).Value())}].push_back(netKey(rs.Fields(0).Value()));
    }
    // When each top row owns its line, the walk knows the rows of each level
    // from the rows it served above: it takes them from the rows read once,
    // with the demands their parents set, and keeps the parent links of the
    // line itself, leaving in the links table those of the last line, as the
    // table would hold them. Otherwise a level is read through the links
    // table.
    std::vector<QVariantList> lineLinks;
    // The walk's writes answer nothing it reads back but through the
    // statements after them: each goes with the next read, in its round
    // trip. A failure of any fails the run as before.
    db::DeferredWrites deferred(ctx.conn);
    for (const QVariant& top : tops) {
      const QVariant topLink = netWhole(netKey(top) == kNullKey ? 0 : netKey(top));
      if (topsOwnTheirLines) {
        lineLinks.clear();
        lineLinks.push_back({topLink, netWhole(-1)});
      } else {
        ctx.conn.Execute(clearLinks);
        db::executeText(ctx.conn, w.parentLink, db::positional({topLink, netWhole(-1)}));
      }
      bool levelHoldsRows = true;
      // The rows exploded at the level above and at this one, with their
      // open quantities: their components' demands are set once the level
      // is served, where the walk reads the rows taken once (a component is
      // served only at the level below, and nothing else reads it before).
      std::vector<std::pair<long long, double>> explodedAbove, explodedHere;
      auto serve = [&](const NetRow& row, int L) {
        const double open = consumeRowStock(ctx, pool, w, row, iReservType, L);
        reportCount(ctx, ++rowsDone, rowCount);
        const bool exploded = row.whole(NetRow::bend) != 1 && !(iReservType == 1 && L == iBomClass);
        if (!exploded) return;
        const long long keyid = row.whole(NetRow::keyid);
        if (topsOwnTheirLines) {
          lineLinks.push_back({netWhole(keyid), netWhole(L)});
          explodedHere.push_back({keyid, open});
        } else {
          setChildDemand(ctx, w, keyid, L, open);
          db::executeText(ctx.conn, w.parentLink, db::positional({netWhole(keyid), netWhole(L)}));
        }
        if (below.contains({keyid, L + 1})) levelHoldsRows = true;
      };
      for (int L = 0;; ++L) {
        if (!levelHoldsRows) break;
        levelHoldsRows = false;
        if (L == 0 && topsOwnTheirLines) {
          if (nextTop >= spreadRows->levelZero().size())
            throw std::runtime_error("the spread's level-0 rows changed under the netting");
          serve(spreadRows->row(spreadRows->levelZero()[nextTop++]), L);
          continue;
        }
        if (!topsOwnTheirLines) {
          db::Recordset rows = db::openText(ctx.conn, w.rowsOfLevel, db::positional({netWhole(L - 1), netWhole(L)}));
          if (rows.Eof()) break;
          for (; !rows.Eof(); rows.MoveNext()) serve(NetRow::of(rows), L);
          continue;
        }
        explodedAbove.swap(explodedHere);
        explodedHere.clear();
        // The components of the rows exploded above, in key order; a parent
        // without any sets no demand (its statement would change no row).
        std::vector<long long> wanted;
        std::vector<SpreadRows::Exploded> parents;
        for (const auto& [parent, open] : explodedAbove) {
          const auto found = below.constFind({parent, L});
          if (found == below.constEnd()) continue;
          parents.push_back({parent, open, &found.value()});
          wanted.insert(wanted.end(), found.value().begin(), found.value().end());
        }
        if (wanted.empty()) break;
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        spreadRows->setDemands(L - 1, parents, wanted);
        for (long long key : wanted) serve(spreadRows->byKey(key), L);
      }
    }
    if (topsOwnTheirLines) {
      spreadRows->setForeseenDemands();
      db::insertRows(ctx.conn, ctx.Parentid, {QStringLiteral("parentid"), QStringLiteral("ibomclass")}, lineLinks);
    }
    deferred.send();
    return true;
  } catch (const std::exception& e) {
    qCWarning(lcNetting) << "netting the demand failed:" << e.what();
    sErrMsg = QString::fromStdString(e.what());
    return false;
  }
}

}  // namespace earmarklot
