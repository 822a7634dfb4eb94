#include "earmarklot/run/bom_spread.h"
#include "earmarklot/run/row_values.h"
#include "earmarklot/run/work_tables.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/run/spread_sources.h"

#include "hostapi/bom.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/stored_decimal.h"
#include "platform/db/text_command.h"
#include "platform/error.h"
#include "platform/values/dates.h"
#include "platform/values/quoting.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace earmarklot {

namespace {

constexpr int kMaxLevel = 32767;

// A field's value through SqlStr: numbers 0 and texts "" for Null.
QString textOf(const db::Recordset& rs, const QString& name) { return SqlStr(rs.Fields(name)).toString(); }
double numberOf(const db::Recordset& rs, const QString& name) { return SqlStr(rs.Fields(name)).toDouble(); }
int wholeOf(const db::Recordset& rs, const QString& name) { return static_cast<int>(numberOf(rs, name)); }
// A field read as stored: a Null is an error, not a default.
QVariant storedOf(const db::Recordset& rs, const QString& name) {
  const QVariant v = rs.Fields(name).Value();
  if (v.isNull()) throw platform::Error(QStringLiteral("The spread row has no %1.").arg(name), kRunStepError);
  return v;
}

QString lit(const QString& s) { return values::sqlLiteral(s); }

// The spread row being spread.
struct Parent {
  int keyid = 0;
  int level = 0;
  double mxqqty = 0;
  int modid = 0;
  int bcustombom = 0;
  int sequence = 0;
  int bomautoid = 0;
  QString item;
  QString free[10];
  // The row's demand as stored (read only where a bill of materials spreads it).
  int isotype = 0;
  QString isodid;
  QString csocode;
};

Parent readParent(const db::Recordset& rs, int level) {
  Parent p;
  p.keyid = wholeOf(rs, QStringLiteral("keyid"));
  p.level = level;
  p.mxqqty = numberOf(rs, QStringLiteral("mxqqty"));
  p.modid = wholeOf(rs, QStringLiteral("modid"));
  p.bcustombom = wholeOf(rs, QStringLiteral("bcustombom"));
  p.sequence = wholeOf(rs, QStringLiteral("sequence"));
  p.bomautoid = wholeOf(rs, QStringLiteral("bomautoid"));
  p.item = textOf(rs, QStringLiteral("cinvcode"));
  for (int i = 0; i < 10; ++i) p.free[i] = textOf(rs, QStringLiteral("cfree") + QString::number(i + 1));
  if (p.modid == 0) {
    p.isotype = storedOf(rs, QStringLiteral("isotype")).toString().trimmed().toInt();
    p.isodid = storedOf(rs, QStringLiteral("isodid")).toString();
    p.csocode = storedOf(rs, QStringLiteral("csocode")).toString();
  }
  return p;
}

// One component line of a parent row, as the spread writes it: from the
// host's BOM service, a customer bill of materials, the component-quantity
// procedure or a production order's material lines. Each value as the
// spread reads a field: a Null number 0, a Null text "".
struct Component {
  QString invcode;
  QString free[10];
  double partId = 0;  // CompId (componentid of a material line)
  double soType = 0;  // SoType
  QString policy;     // Policy (not read for a material line)
  QString soDId, soCode;
  double cqty = 0;          // Cqty
  double fv = 0;            // fvqty (fvflag of a material line)
  double use = 0;           // useqty (bomqty of a material line)
  int sequence = 0;         // Sequence, where the source has it
  int soseq = 0;            // soseq of a material line
  std::optional<int> node;  // autoid, where the source has it
};

Component itemOf(const db::Recordset& c) {
  Component k;
  k.invcode = textOf(c, QStringLiteral("invcode"));
  for (int i = 0; i < 10; ++i) k.free[i] = textOf(c, QStringLiteral("free") + QString::number(i + 1));
  return k;
}

// The component lines of a bill-of-materials recordset, in its order.
std::vector<Component> bomComponentsOf(db::Recordset& c) {
  std::vector<Component> out;
  if (c.State() == db::adStateClosed) return out;
  // A customer bill of materials names no demand of its own and a standard
  // one no sequence: each is read only where the source has it.
  const bool hasDemand = c.Fields().Exists(QStringLiteral("SoDId"));
  const bool hasSequence = c.Fields().Exists(QStringLiteral("Sequence"));
  const bool hasNode = c.Fields().Exists(QStringLiteral("autoid"));
  for (c.MoveFirst(); !c.Eof(); c.MoveNext()) {
    Component k = itemOf(c);
    k.soType = wholeOf(c, QStringLiteral("SoType"));
    k.policy = textOf(c, QStringLiteral("Policy"));
    if (hasDemand) {
      k.soDId = textOf(c, QStringLiteral("SoDId"));
      k.soCode = textOf(c, QStringLiteral("SoCode"));
    }
    k.partId = numberOf(c, QStringLiteral("CompId"));
    k.cqty = numberOf(c, QStringLiteral("Cqty"));
    k.fv = numberOf(c, QStringLiteral("fvqty"));
    k.use = numberOf(c, QStringLiteral("useqty"));
    if (hasSequence) k.sequence = wholeOf(c, QStringLiteral("Sequence"));
    if (hasNode) k.node = wholeOf(c, QStringLiteral("autoid"));
    out.push_back(std::move(k));
  }
  return out;
}

// The material lines of a production order, in their order.
std::vector<Component> materialLinesOf(db::Recordset& c) {
  std::vector<Component> out;
  if (c.State() == db::adStateClosed) return out;
  for (c.MoveFirst(); !c.Eof(); c.MoveNext()) {
    Component k = itemOf(c);
    k.soseq = wholeOf(c, QStringLiteral("soseq"));
    k.partId = numberOf(c, QStringLiteral("componentid"));
    k.soType = numberOf(c, QStringLiteral("sotype"));
    k.soDId = textOf(c, QStringLiteral("sodid"));
    k.soCode = textOf(c, QStringLiteral("SoCode"));
    k.cqty = numberOf(c, QStringLiteral("Cqty"));
    k.fv = numberOf(c, QStringLiteral("fvflag"));
    k.use = numberOf(c, QStringLiteral("bomqty"));
    out.push_back(std::move(k));
  }
  return out;
}

// A component row of the host's BOM service.
Component componentOf(const hostapi::BomComponent& b) {
  Component k;
  k.invcode = b.invCode;
  for (int i = 0; i < 10; ++i) k.free[i] = b.free[i];
  k.partId = b.compId;
  k.soType = b.soType;
  k.policy = b.policy;
  k.soDId = b.soDId;
  k.soCode = b.soCode;
  k.cqty = b.cqty;
  k.fv = b.fvqty;
  k.use = b.useqty;
  return k;
}

struct Demand {
  int isotype = 0;
  QString isodid;
  QString csocode;
  std::optional<int> isoseq;
};

// The demand a component row of type `t` is reserved for, or none when the
// row is refused.
std::optional<Demand> childDemand(const RunContext& ctx, const Parent& p, int t, const Component& c,
                                  const OrderInfo& line) {
  const int L = ctx.profile->lineDemandType, O = ctx.profile->orderDemandType;
  if (p.bcustombom != 1) {
    const QString& id = c.soDId;
    // A component kept per demand class of a line that names no class would
    // be reserved for no demand: no release could ever give that stock back.
    // It is refused, as under a customer bill of materials.
    if (t == 4 && id.trimmed().isEmpty()) return std::nullopt;
    return Demand{t, id, c.soCode, t == L ? std::optional<int>(line.irowno) : std::nullopt};
  }
  // Under a customer bill of materials the component takes its parent's demand.
  if (t == 4) {
    if (line.cdemandtypecode.isEmpty()) return std::nullopt;
    return Demand{4, line.cdemandtypecode, line.cdemandtypecode, std::nullopt};
  }
  if (p.isotype == 4) return Demand{4, p.isodid, p.isodid, std::nullopt};
  if (t == O && (p.isotype == L || p.isotype == O)) return Demand{O, p.csocode, p.csocode, std::nullopt};
  if (t == L && p.isotype == L) return Demand{L, p.isodid, p.csocode, line.irowno};
  if (t == L && p.isotype == O) return Demand{O, p.isodid, p.csocode, std::nullopt};
  // A parent of any other demand type gives its components no demand.
  return std::nullopt;
}

// Values bound to the component rows' insert as the statements wrote them:
// a whole number as a whole number, a text never as null.
QVariant boundNumber(double x) {
  if (std::floor(x) == x && std::fabs(x) < 1e15) return QVariant(static_cast<qlonglong>(x));
  return QVariant(x);
}
QVariant boundText(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }
// A whole number that may be missing: a Null of the whole numbers' type, so
// that a row with the number and a row without bind alike and one
// translation of the insert serves both.
QVariant boundWhole(std::optional<int> x) { return x ? QVariant(*x) : QVariant(QMetaType::fromType<int>()); }
// A quantity, whole or not, bound as a float: the statement's parameters
// keep one type from row to row, so that one translation of the insert
// serves every line, where quantities that are whole on one line and not on
// the next made a new one for most lines. Each column it goes to is a
// decimal, which takes a whole number the same from either type.
QVariant boundQuantity(double x) { return QVariant(x); }

QVariantList itemValues(const db::Recordset& c) {
  QVariantList v{boundText(textOf(c, QStringLiteral("invcode")))};
  for (int i = 1; i <= 10; ++i) v << boundText(textOf(c, QStringLiteral("free") + QString::number(i)));
  return v;
}
QVariantList itemValues(const Component& c) {
  QVariantList v{boundText(c.invcode)};
  for (int i = 0; i < 10; ++i) v << boundText(c.free[i]);
  return v;
}

// The columns of a component row in the order its values are bound.
const QStringList& childColumns() {
  static const QStringList columns = QStringLiteral(
                                         "cinvcode,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,"
                                         "cfree10,partid,isotype,isodid,csocode,"
                                         "isoseq,mxqqty,xqqty,yylqty,bcqty,ibomclass,sequence,bend,bfvqty,useqty,"
                                         "fxmxqqty,parentid,bcustombom,csrpolicy,"
                                         "modid,bomautoid")
                                         .split(QLatin1Char(','));
  return columns;
}

// The one writer of component rows. Rows under a production order are final
// (bend 1) and carry the order; rows of a bill of materials wait for their own
// level and carry their node number when the source has one. The rows go in
// multi-row inserts of bound values, in the order they were written, so that
// their keys come in that order.
//
// Where the walk spreads the rows it wrote (take), it needs each one as the
// table holds it: its key and its quantity rounded to the column. Neither
// needs the insert's answer: the table numbers rows one after another in the
// order they come, and the engine's rounding of a quantity is known
// (db::StoredDecimals). Only the first rows taken are inserted at once and
// given back, which tells where the numbering stands, the column's scale,
// and that the rows come back as foreseen. A later row waits until the walk
// has spread it, so that it goes in with its bend instead of being updated
// (end), and until a whole statement of rows is there; the insert goes with
// the walk's next read, in its round trip. check() confirms the numbering
// when all went in.
class ChildWriter {
 public:
  explicit ChildWriter(RunContext& ctx) : ctx_(ctx), stored_(ctx.conn) {}

  // Takes the accepted components of `p`; false when none was taken.
  bool write(const Parent& p, const std::vector<Component>& components, const OrderInfo& line) {
    bool written = false;
    for (const Component& c : components) {
      QVariantList v = itemValues(c);
      // The row as the table will hold it: texts never null, a Null number 0.
      Parent row;
      if (p.modid != 0) {
        v << boundNumber(c.partId) << boundNumber(c.soType) << boundText(c.soDId) << boundText(c.soCode)
          << boundWhole(c.soseq == 0 ? std::nullopt : std::optional<int>(c.soseq)) << boundQuantity(c.cqty) << 0 << 0
          << 0 << p.level + 1 << 0 << 1 << boundNumber(c.fv) << boundQuantity(c.use) << boundQuantity(p.mxqqty)
          << p.keyid << 0 << QStringLiteral("lp") << p.modid << boundWhole(std::nullopt);
        row.modid = p.modid;
      } else {
        const int t = static_cast<int>(c.soType);
        if (!(t == ctx_.profile->orderDemandType || t == 4 || t == ctx_.profile->lineDemandType)) continue;
        if (c.policy.toLower() != QStringLiteral("lp")) continue;
        const std::optional<Demand> d = childDemand(ctx_, p, t, c, line);
        if (!d) continue;
        const int ato = atoModel(c.invcode) ? 1 : 0;
        v << boundNumber(c.partId) << d->isotype << boundText(d->isodid) << boundText(d->csocode)
          << boundWhole(d->isoseq) << boundQuantity(c.cqty) << 0 << 0 << 0 << p.level + 1
          << (p.bcustombom == 1 ? c.sequence : 0) << 0 << boundNumber(c.fv) << boundQuantity(c.use)
          << boundQuantity(p.mxqqty) << p.keyid << ato << QStringLiteral("lp") << boundWhole(std::nullopt)
          << boundWhole(c.node);
        row.bcustombom = ato;
        row.sequence = p.bcustombom == 1 ? c.sequence : 0;
        row.bomautoid = c.node ? *c.node : 0;
        row.isotype = d->isotype;
        row.isodid = boundText(d->isodid).toString();
        row.csocode = boundText(d->csocode).toString();
      }
      row.item = boundText(c.invcode).toString();
      for (int i = 0; i < 10; ++i) row.free[i] = boundText(c.free[i]).toString();
      row.mxqqty = c.cqty;  // rounded to the column when taken
      rows_.push_back(std::move(v));
      fresh_.push_back({p.keyid, std::move(row)});
      written = true;
    }
    return written;
  }

  // Writes the rows taken so far.
  void flush() {
    if (nextKey_) {
      nextKey_ = *nextKey_ + static_cast<int>(fresh_.size());
      sentKey_ = *nextKey_;
    }
    fresh_.clear();
    db::insertRows(ctx_.conn, ctx_.BomSpread, childColumns(), rows_, kRowsPerInsert);
    rows_.clear();
  }

  // Ends the row `keyid` (it has no component row) where it waits to be
  // inserted: it goes with bend 1 and needs no update. False where the row
  // went already.
  bool end(int keyid) {
    if (!nextKey_ || keyid < sentKey_ || keyid >= *nextKey_) return false;
    static const int bend = static_cast<int>(childColumns().indexOf(QStringLiteral("bend")));
    rows_[static_cast<std::size_t>(keyid - sentKey_)][bend] = 1;
    return true;
  }

  // The rows written since the last take, each with its key and its
  // quantity as stored, that are under the rows `parents`, in key order: the
  // rows of `level` to spread.
  std::vector<Parent> take(int level, const QSet<int>& parents) {
    std::vector<Parent> out;
    if (fresh_.empty()) return out;
    // The rows taken before were spread since, and so hold their bend:
    // whole statements of them go, the same statement each time, prepared
    // once.
    const std::size_t spread = rows_.size() - fresh_.size();
    const std::size_t whole = spread / kRowsPerInsert * kRowsPerInsert;
    if (whole > 0) {
      const std::vector<QVariantList> ready(
          std::make_move_iterator(rows_.begin()),
          std::make_move_iterator(rows_.begin() + static_cast<std::ptrdiff_t>(whole)));
      rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(whole));
      db::insertRows(ctx_.conn, ctx_.BomSpread, childColumns(), ready, kRowsPerInsert);
      sentKey_ += static_cast<int>(whole);
    }
    if (!nextKey_) learn();
    for (auto& [parent, row] : fresh_) {
      row.keyid = (*nextKey_)++;
      row.level = level;
      row.mxqqty = stored_(row.mxqqty, scale_);
      if (parents.contains(parent)) out.push_back(std::move(row));
    }
    fresh_.clear();
    return out;
  }

  // After the last flush: the rows the walk numbered hold those keys and no
  // other row came among them. A numbering the table did not follow fails
  // the spread rather than leave rows under the wrong parents.
  void check() const {
    if (!firstKey_) return;
    db::Recordset rs = db::openText(
        ctx_.conn,
        QStringLiteral("select count(*), max(keyid) from ") + ctx_.BomSpread + QStringLiteral(" where keyid >= ?"),
        db::positional({*firstKey_}));
    const long long count = rs.Fields(0).Value().toLongLong();
    const long long last = rs.Fields(1).Value().toLongLong();
    if (count != *nextKey_ - *firstKey_ || last != *nextKey_ - 1) numberingBroken();
  }

 private:
  // Rows of one insert: at most 31 values each, well within what either
  // engine binds to one statement.
  static constexpr std::size_t kRowsPerInsert = 32;

  [[noreturn]] static void numberingBroken() {
    throw platform::Error(QStringLiteral("The spread's rows were not numbered in the order they were written."),
                          kRunStepError);
  }

  // Inserts the rows waiting (the first ones taken) and reads from their
  // answer where the numbering stands and the scale of the quantity column;
  // each row must come back as take() foresees it.
  void learn() {
    std::vector<std::pair<int, double>> given;  // key and quantity as stored
    for (db::Recordset& rs :
         db::insertRowsReturning(ctx_.conn, ctx_.BomSpread, childColumns(), rows_,
                                 {QStringLiteral("keyid"), QStringLiteral("mxqqty")}, kRowsPerInsert)) {
      if (rs.State() == db::adStateClosed) continue;
      scale_ = rs.Fields(QStringLiteral("mxqqty")).NumericScale();
      for (; !rs.Eof(); rs.MoveNext())
        given.push_back({wholeOf(rs, QStringLiteral("keyid")), numberOf(rs, QStringLiteral("mxqqty"))});
    }
    rows_.clear();
    std::sort(given.begin(), given.end());
    if (given.size() != fresh_.size()) numberingBroken();
    firstKey_ = given.front().first;
    for (std::size_t k = 0; k < given.size(); ++k)
      if (given[k].first != *firstKey_ + static_cast<int>(k) ||
          given[k].second != stored_(fresh_[k].second.mxqqty, scale_))
        numberingBroken();
    nextKey_ = firstKey_;
    sentKey_ = *firstKey_ + static_cast<int>(given.size());
  }

  // An item's assemble-to-order flags, read once per walk: the walk runs in
  // one transaction, so they cannot change under it.
  bool atoModel(const QString& inv) {
    const auto known = atoModels_.constFind(inv);
    if (known != atoModels_.constEnd()) return known.value();
    const bool ato = IsAtoModel(ctx_.conn, inv);
    atoModels_.insert(inv, ato);
    return ato;
  }

  RunContext& ctx_;
  const db::StoredDecimals stored_;
  std::vector<QVariantList> rows_;             // written, not inserted yet
  std::vector<std::pair<int, Parent>> fresh_;  // written since the last take, with their parent's key
  std::optional<int> firstKey_, nextKey_;      // the walk's first key and the next one, once known
  int sentKey_ = 0;                            // rows_ starts with the row of this key, once keys are known
  int scale_ = 0;                              // of the quantity column, once known
  QHash<QString, bool> atoModels_;
};

// Sets bend on the rows that have no component row, a run of consecutive
// keys at a time (rows without components mostly come one after another, the
// leaves of a bill), each bound and read by the key's index.
void markEnded(RunContext& ctx, std::vector<int> keyids) {
  std::sort(keyids.begin(), keyids.end());
  const QString update =
      QStringLiteral("update ") + ctx.BomSpread + QStringLiteral(" set bend =1 where keyid between ? and ?");
  for (std::size_t from = 0; from < keyids.size();) {
    std::size_t to = from + 1;
    while (to < keyids.size() && keyids[to] <= keyids[to - 1] + 1) ++to;
    db::executeText(ctx.conn, update, db::positional({keyids[from], keyids[to - 1]}));
    from = to;
  }
}

// Where the components of a standard-BOM row come from.
class StandardSource {
 public:
  virtual ~StandardSource() = default;
  // Called once per top row before its levels are walked.
  virtual void beginLine(int /*lineKeyId*/, const OrderInfo& /*line*/) {}
  virtual void end() {}
  // Replaces `out` by the components of `p`; false with the error in `error`.
  virtual bool components(const Parent& p, const OrderInfo& line, std::vector<Component>& out, QString& error) = 0;
};

// The host's BOM service, one row at a time.
class HostBomSource : public StandardSource {
 public:
  HostBomSource(RunContext& ctx, const QString& bomDate) : ctx_(ctx), bomDateText_(bomDate) {}

  bool components(const Parent& p, const OrderInfo& line, std::vector<Component>& out, QString& error) override {
    if (!bom_) bom_ = com::create<hostapi::clsBom>(QString::fromUtf16(hostapi::kBomServiceClassName));
    const QDate date = values::dateOf(bomDateText_);
    if (!date.isValid())
      throw platform::Error(QStringLiteral("\"%1\" is not a date.").arg(bomDateText_), kRunStepError);
    QStringList free;
    for (int i = 0; i < 10; ++i) free << p.free[i];
    const bool own = p.isotype == 4 && p.level != 0;
    std::vector<hostapi::BomComponent> rows;
    const bool success =
        bom_->BomComponents(p.item, free, p.mxqqty, date, ctx_.conn, ctx_.profile->bomSourceKind, line.iSOsID,
                            own ? p.isotype : line.idemandtype, own ? p.isodid : line.cdemandid,
                            own ? p.csocode : line.cdemandcode, line.cdemandtypecode, rows, error);
    out.clear();
    out.reserve(rows.size());
    for (const hostapi::BomComponent& b : rows) out.push_back(componentOf(b));
    return success;
  }

 private:
  RunContext& ctx_;
  QString bomDateText_;
  std::shared_ptr<hostapi::clsBom> bom_;
};

// The component-quantity procedure, once per order line: the whole tree stays
// open and each row takes its components by its node number. A row without a
// node number below the top (a component of a customer bill of materials) has
// its own standard bill of materials read through the host's service: node 0
// is the order line's item, never such a row's.
class ProcedureSource : public StandardSource {
 public:
  ProcedureSource(RunContext& ctx, const QString& bomDate) : ctx_(ctx), host_(ctx, bomDate), bomDate_(bomDate) {}

  void beginLine(int lineKeyId, const OrderInfo&) override {
    const QDate date = values::dateOf(bomDate_);
    if (!date.isValid()) throw platform::Error(QStringLiteral("\"%1\" is not a date.").arg(bomDate_), kRunStepError);
    // Both tables are made once and emptied for each line: the line's row
    // goes in with its values bound, the date as the ten characters the
    // table's column holds.
    const auto parentColumns = [](const QString& date) {
      return QStringLiteral(
                 "cinvcode as invcode,cfree1 as free1,cfree2 as free2,cfree3 as free3,cfree4 as free4,"
                 "cfree5 as free5,cfree6 as free6,cfree7 as free7,cfree8 as free8,cfree9 as free9,"
                 "cfree10 as free10,") +
             date +
             QStringLiteral(
                 " as VersionEffDate,iQuantity as qty ,1 as  ordertype,iSOsID as orderdid,"
                 "idemandtype as sotype,cdemandid as sodid,cdemandcode as socode,cdemandtypecode as "
                 "cdetailsdemandcode, cdemandmemo as cdetailsdemandmemo,partid,iCusBomID as bomid ");
    };
    const QString parents = QStringLiteral("#tmp_bomparent");
    run::fillWorkTable(ctx_, {parents,
                              parentColumns(lit(QStringLiteral("1900-01-01"))),
                              QStringLiteral(" from ") + ctx_.OrderBody + QStringLiteral(" where 1=2 "),
                              {}});
    db::executeText(ctx_.conn,
                    QStringLiteral("insert into ") + parents + QStringLiteral(" select ") +
                        parentColumns(QStringLiteral("?")) + QStringLiteral(" from ") + ctx_.OrderBody +
                        QStringLiteral(" where keyid = ?"),
                    db::positional({date.toString(QStringLiteral("yyyy-MM-dd")), lineKeyId}));
    run::fillWorkTable(ctx_, resultTemplate());
    ctx_.conn.Execute(QStringLiteral("exec Usp_BO_GetCompQtyEx"));
    result_ = db::Recordset();
    result_.Open(QStringLiteral("select * from #tmp_result order by autoid"), ctx_.conn, db::adOpenDynamic,
                 db::adLockReadOnly);
  }

  bool components(const Parent& p, const OrderInfo& line, std::vector<Component>& out, QString& error) override {
    if (p.level > 0 && p.bomautoid == 0) return host_.components(p, line, out, error);
    db::Recordset rows = result_.Clone();
    rows.setFilter(QStringLiteral("parentautoid=") + QString::number(p.bomautoid));
    out = bomComponentsOf(rows);
    return true;
  }

  static run::WorkTableFill resultTemplate() {
    return {
        QStringLiteral("#tmp_result"),
        QStringLiteral(
            "autoid=OpComponentId,parentautoid=OpComponentId,level=i.llc,d.OpComponentId,d.OpSeq,"
            "CompId=d.ComponentId,UnitId=replicate(N' ',60),d.BaseQtyN,d.BaseQtyD,h.ParentScrap,d.CompScrap,"
            "FVQty=FVFlag,Cqty=d.BaseQtyN,UseQty=d.BaseQtyN,d1.Offset,d1.WIPType,d1.Whcode,i.InvCode,i.Free1,"
            "i.Free2,i.Free3,i.Free4,i.Free5,i.Free6,i.Free7,i.Free8,i.Free9,i.Free10,Dept=d1.DrawDeptCode,"
            "DepName=replicate(N' ',20), d.ByproductFlag,d1.AccuCostFlag,SubFlag=d.ByproductFlag,AuxUnitCode,"
            "ChangeRate,AuxBaseQtyN,AuxCqty=d.BaseQtyN,AuxUseQty=d.BaseQtyN,AuxUnitName=replicate(N' ',60),"
            "Cqty1=d.BaseQtyN,") +
            QStringLiteral(
                "Define1=replicate(N' ',20),Define2=replicate(N' ',20),Define3=replicate(N' ',20),Define4=EffBegDate,"
                "Define5=i.LLC,Define6=EffBegDate,Define7=d.BaseQtyN,Define8=replicate(N' ',20),Define9=replicate(N' "
                "',20),Define10=replicate(N' ',60),Define11=replicate(N' ',120),Define12=replicate(N' ',120),"
                "Define13=replicate(N' ',120),Define14=replicate(N' ',120),Define15=i.LLC,Define16=d.BaseQtyN,"
                "Define22=replicate(N' ',60),Define23=replicate(N' ',60),Define24=replicate(N' ',60),"
                "Define25=replicate(N' ',60),Define26=d.BaseQtyN,Define27=d.BaseQtyN,Define28=replicate(N' ',120),"
                "Define29=replicate(N' ',120),Define30=replicate(N' ',120),Define31=replicate(N' ',120),") +
            QStringLiteral(
                "Define32=replicate(N' ',120),Define33=replicate(N' ',120),Define34=i.LLC,Define35=i.LLC,"
                "Define36=EffBegDate,Define37 = EffBegDate,SoType=d.FVFlag,SoDId=d.Define22,SoCode=d.Define22,"
                "cDetailsDemandCode=d.Define22,cDetailsDemandMemo=d.Remark,BomType=1,iGrade=d.ComponentId,"
                "OpDesc=replicate(N' ',60),Policy=replicate(N' ',20),RequisitionFlag=ByproductFlag"),
        QStringLiteral(" from bom_parent h,bom_opcomponent d,bom_opcomponentopt d1,bas_part i Where 1 = 2 "),
        {}};
  }

 private:
  RunContext& ctx_;
  HostBomSource host_;
  QString bomDate_;
  db::Recordset result_;
};

QString errorText(const std::exception& e) {
  if (const auto* p = dynamic_cast<const platform::Error*>(&e)) return p->message();
  return QString::fromStdString(e.what());
}

// The walk both spreads share.
//
// When each top row owns its order line, every row is spread once, in the
// walk of its own line, and the rows of a level of a line are the component
// rows written while the level above was spread. The walk then takes a level
// as the inserts of those rows give them back, keeping those whose parent it
// spread at the level above; it keeps the parent links of the line itself
// and leaves in the links table those of the last line, as the table would
// hold them. Otherwise a level is read through the links table.
bool spread(RunContext& ctx, StandardSource& standard, long iReservType, QString& sErrMsg, int iBomClass) {
  try {
    db::Recordset tops;
    tops.Open(QStringLiteral("select * from ") + ctx.BomSpread +
                  QStringLiteral(" where isnull(ibomclass,0) = 0 and isnull(csrpolicy,'') =N'lp' order by keyid"),
              ctx.conn, db::adOpenDynamic, db::adLockReadOnly);
    if (tops.RecordCount() < 1) return true;
    run::fillWorkTable(ctx, run::parentLinksFill(ctx));
    ChildWriter writer(ctx);
    const long long topCount = tops.RecordCount();
    long long topsDone = 0;
    // The walk's repeated statements, their values bound: each is prepared once.
    const QString link =
        QStringLiteral("insert into ") + ctx.Parentid + QStringLiteral("(parentid,ibomclass) values (?,?)");
    const QString levelRows =
        QStringLiteral("select * from ") + ctx.BomSpread +
        QStringLiteral(" where isnull(csrpolicy,'') =N'lp' and parentid in (select parentid from ") + ctx.Parentid +
        QStringLiteral(" where ibomclass = ?) and isnull(ibomclass,0) = ? order by keyid ");
    // The order lines of every top row, read at once.
    const QHash<int, OrderInfo> lines =
        getOrderInfos(ctx.conn, ctx.OrderBody,
                      QStringLiteral("select parentid from ") + ctx.BomSpread +
                          QStringLiteral(" where isnull(ibomclass,0) = 0 and isnull(csrpolicy,'') =N'lp'"));
    // Each top row is the one row of level 0 under its order line when no two
    // share a line: the walk then starts from it instead of reading it back.
    std::vector<QVariant> topLines;
    for (tops.MoveFirst(); !tops.Eof(); tops.MoveNext())
      topLines.push_back(tops.Fields(QStringLiteral("parentid")).Value());
    const bool topsOwnTheirLines = rowvalues::eachOwnsItsLine(topLines);
    // The lines of a production order (true) or a customer bill by its id,
    // the parent's quantity and, for a bill, the parent's sequence.
    using SourceKey = std::tuple<bool, int, double, int>;
    std::map<SourceKey, std::vector<Component>> sourceRows;
    std::vector<int> ended;               // rows without a component row
    std::vector<QVariantList> lineLinks;  // the parent links of the line being walked
    // The walk's writes answer nothing it reads back but through the
    // statements after them: each goes with the next read, in its round
    // trip. A failure of any fails the run as before.
    db::DeferredWrites deferred(ctx.conn);
    for (tops.MoveFirst(); !tops.Eof(); tops.MoveNext()) {
      const int k = wholeOf(tops, QStringLiteral("parentid"));
      const auto known = lines.constFind(k);
      const OrderInfo line = known != lines.constEnd() ? known.value() : getOrderInfo(ctx.conn, ctx.OrderBody, k);
      if (topsOwnTheirLines) {
        lineLinks.clear();
        lineLinks.push_back({k, -1});
      } else {
        ctx.conn.Execute(QStringLiteral("delete ") + ctx.Parentid);
        db::executeText(ctx.conn, link, db::positional({k, -1}));
      }
      standard.beginLine(k, line);
      // Whether the level holds rows: a level below the first holds only
      // the components written under the rows of the level above it.
      bool levelHoldsRows = true;
      QSet<int> spreadAbove, spreadHere;  // the rows spread at the level above and at this one
      auto spreadRow = [&](const Parent& p) {
        // One line's bill may be large: the window keeps painting meanwhile.
        reportCount(ctx, topsDone, topCount);
        std::vector<Component> c;
        QString error;
        bool ok;
        if (p.modid != 0 || p.bcustombom == 1) {
          // Many lines ask for the same bill for the same quantity: each
          // answer is read once per walk (the walk writes none of the tables
          // it comes from).
          const SourceKey key{p.modid != 0, p.modid != 0 ? p.modid : line.iCusBomID, p.mxqqty,
                              p.modid != 0 ? 0 : p.sequence};
          const auto known = sourceRows.find(key);
          if (known != sourceRows.end()) {
            c = known->second;
            ok = true;
          } else {
            db::Recordset source;
            if (p.modid != 0) {
              ok = OpenMoAllocateLines(ctx.conn, ctx.Q, p.modid, p.mxqqty, source, error, ctx.userText(kNoMoLinesKey));
              if (ok) c = materialLinesOf(source);
            } else {
              ok = OpenCustBomComponents(ctx.conn, ctx.Q, line.iCusBomID, p.mxqqty, p.sequence, error, source,
                                         ctx.profile->lineDemandType, ctx.profile->orderDemandType);
              if (ok) c = bomComponentsOf(source);
            }
            if (ok) sourceRows.emplace(key, c);
          }
        } else {
          ok = standard.components(p, line, c, error);
        }
        if (!ok) throw platform::Error(error, kRunStepError);
        // Rows under a production order are final: their parent is not
        // registered, so nothing below them is spread.
        if (p.modid == 0) {
          if (topsOwnTheirLines) {
            lineLinks.push_back({p.keyid, p.level});
            spreadHere.insert(p.keyid);
          } else {
            db::executeText(ctx.conn, link, db::positional({p.keyid, p.level}));
          }
        }
        const bool written = !c.empty() && writer.write(p, c, line);
        if (!written && !writer.end(p.keyid)) ended.push_back(p.keyid);
        if (written && p.modid == 0) levelHoldsRows = true;
      };
      for (int level = 0;; ++level) {
        if (level > kMaxLevel) throw platform::Error(QStringLiteral("Overflow"), 6);
        if (iReservType == 1 && level == iBomClass) break;
        if (!levelHoldsRows) break;
        levelHoldsRows = false;
        if (level == 0 && topsOwnTheirLines) {
          spreadRow(readParent(tops, level));
          continue;
        }
        if (!topsOwnTheirLines) {
          writer.flush();
          db::Recordset rows = db::openText(ctx.conn, levelRows, db::positional({level - 1, level}));
          if (rows.State() == db::adStateClosed || rows.Eof()) break;
          for (; !rows.Eof(); rows.MoveNext()) spreadRow(readParent(rows, level));
          continue;
        }
        spreadAbove.swap(spreadHere);
        spreadHere.clear();
        // Rows written below the last level a line walks go with the next
        // insert: under parents of another line, they are passed over.
        const std::vector<Parent> rows = writer.take(level, spreadAbove);
        if (rows.empty()) break;
        for (const Parent& p : rows) spreadRow(p);
      }
      reportCount(ctx, ++topsDone, topCount);
    }
    writer.flush();
    writer.check();
    markEnded(ctx, std::move(ended));
    if (topsOwnTheirLines)
      db::insertRows(ctx.conn, ctx.Parentid, {QStringLiteral("parentid"), QStringLiteral("ibomclass")}, lineLinks);
    deferred.send();
    standard.end();
    return true;
  } catch (const std::exception& e) {
    sErrMsg = errorText(e);
    return false;
  }
}

}  // namespace

bool SpreadBom(RunContext& ctx, long iReservType, const QString& sBomDate, QString& sErrMsg, int iBomClass) {
  HostBomSource source(ctx, sBomDate);
  return spread(ctx, source, iReservType, sErrMsg, iBomClass);
}

bool SpreadBomByCompQty(RunContext& ctx, long iReservType, const QString& sBomDate, QString& sErrMsg, int iBomClass) {
  ProcedureSource source(ctx, sBomDate);
  return spread(ctx, source, iReservType, sErrMsg, iBomClass);
}

bool AddSpecialOrderLpLines(RunContext& ctx, const QString& moTable, QString& sErrMsg) {
  try {
    db::Recordset v;
    v.Open(QStringLiteral(" select  v.*  from ") + moTable + QStringLiteral(" v left join inventory i with (nolock) ") +
               QStringLiteral("   on v.invcode = i.cinvcode where  isnull(v.sotype,0) in (1,4,5) and "
                              "isnull(v.sodid,'') <>'' and  isnull(i.cSRPolicy,'')=N'lp' and "
                              "isnull(i.bspecialorder,0) =1 and isnull(i.bComsume,0) = 1 "),
           ctx.conn, db::adOpenDynamic, db::adLockReadOnly);
    if (v.RecordCount() < 1) return true;
    const long long lineCount = v.RecordCount();
    long long linesDone = 0;
    const QString insert = QStringLiteral("insert into ") + ctx.BomSpread +
                           QStringLiteral(
                               " (cinvcode,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,"
                               "cfree10, partid,isotype,isodid,csocode,isoseq, mxqqty,xqqty,yylqty,bcqty,"
                               "ibomclass,sequence,bend,parentid ,csrpolicy)  values "
                               "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (v.MoveFirst(); !v.Eof(); v.MoveNext()) {
      QVariantList values = itemValues(v);
      const int soseq = wholeOf(v, QStringLiteral("soseq"));
      values << boundNumber(numberOf(v, QStringLiteral("componentid")))
             << boundNumber(numberOf(v, QStringLiteral("sotype"))) << boundText(textOf(v, QStringLiteral("sodid")))
             << boundText(textOf(v, QStringLiteral("SoCode"))) << (soseq == 0 ? QVariant() : QVariant(soseq))
             << boundNumber(numberOf(v, QStringLiteral("iqty"))) << boundNumber(numberOf(v, QStringLiteral("iqty")))
             << 0 << 0 << 0 << 0 << 1 << -1 << QStringLiteral("lp");
      db::executeText(ctx.conn, insert, db::positional(values));
      reportCount(ctx, ++linesDone, lineCount);
    }
    ctx.conn.Execute(QStringLiteral("update ") + ctx.BomSpread + QStringLiteral(" set parentid = keyid ,bend = 1 "));
    return true;
  } catch (const std::exception& e) {
    sErrMsg = errorText(e);
    return false;
  }
}

}  // namespace earmarklot
