#include "host/db/kitting/kitting_procedures.h"

#include "host/db/bom/bom_explosion.h"
#include "platform/db/command.h"
#include "platform/db/procedures.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/dates.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

namespace host::kitting {

namespace {

constexpr int kKitRowsPerInsert = 40;

[[noreturn]] void refuseKitCall(const QString& what, const char* procedure) {
  throw db::Error(what, QStringLiteral("exec ") + QLatin1String(procedure));
}

QString kitTableName(const QString& name, const char* procedure) {
  const QString n = name.trimmed();
  if (values::sqlNameProblem(n) != values::SqlNameProblem::None)
    refuseKitCall(QStringLiteral("not a table name: ") + name, procedure);
  return n;
}

// The chosen-warehouse condition: none, or the query of a run's warehouse
// table ("select cwhcode from <table>", the table a plain name, in tempdb or
// not).
QString kitWarehouseClause(const QString& query, const char* procedure) {
  const QString q = query.simplified();
  if (q.isEmpty()) return {};
  static const QRegularExpression shape(QStringLiteral("^select cwhcode from (tempdb\\.\\.)?(\\S+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = shape.match(q);
  if (!m.hasMatch() || values::sqlNameProblem(m.captured(2)) != values::SqlNameProblem::None)
    refuseKitCall(QStringLiteral("not a warehouse query: ") + query, procedure);
  return QStringLiteral(" and s.cWhCode in (") + q + QStringLiteral(") ");
}

// A pool key: demand type, demand id, part.
using KitPoolKey = std::tuple<int, QString, int>;

struct KitPoolRow {
  QString lppe;
  QString invCode;
  double lp = 0;
  double free = 0;
};

using KitPool = std::map<KitPoolKey, KitPoolRow>;

bool kitIsLp(const QString& policy) { return policy.trimmed().compare(QStringLiteral("LP"), Qt::CaseInsensitive) == 0; }

// Inserts `rows` (values in the order of `columns`) in a few statements.
void kitInsertRows(db::Connection& connection, const QString& table, const QStringList& columns,
                   const std::vector<QVariantList>& rows) {
  db::insertRows(connection, table, columns, rows, kKitRowsPerInsert);
}

// Rows written into one table through a multi-row insert whose text and
// parameters are made once: each row's values are set in place on the
// statement's parameters, typed by their values as db::insertRows types
// them, and the statement runs whenever it holds kKitRowsPerInsert rows. The
// rows left at the end go by one insert of their own count. A row costs its
// values, not a text, a list of values and a parameter each made again.
class KitRowWriter {
 public:
  KitRowWriter(db::Connection& connection, const QString& table, const QStringList& columns)
      : connection_(connection), table_(table), columns_(columns), width_(static_cast<int>(columns.size())) {}
  KitRowWriter(const KitRowWriter&) = delete;
  KitRowWriter& operator=(const KitRowWriter&) = delete;

  // Adds the row whose value for column k is value(k).
  template <typename ValueOf>
  void add(ValueOf value) {
    if (width_ == 0) return;
    if (!full_) full_.emplace(command(kKitRowsPerInsert));
    db::ParameterCollection& parameters = full_->Parameters();
    const int from = held_ * width_;
    for (int k = 0; k < width_; ++k) {
      db::Parameter& parameter = parameters.Item(from + k);
      const QVariant& v = value(k);
      parameter.setType(db::boundType(v));
      parameter.setValue(v);
    }
    if (++held_ == kKitRowsPerInsert) {
      full_->Execute();
      held_ = 0;
    }
  }

  // Writes the rows still held.
  void finish() {
    if (held_ == 0) return;
    db::Command rest = command(held_);
    for (int i = 0; i < held_ * width_; ++i) {
      const db::Parameter& given = full_->Parameters().Item(i);
      db::Parameter& parameter = rest.Parameters().Item(i);
      parameter.setType(given.Type());
      parameter.setValue(given.Value());
    }
    rest.Execute();
    held_ = 0;
  }

 private:
  db::Command command(int rows) const {
    const QString marks =
        QLatin1Char('(') + QStringList(width_, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    const QString text =
        QStringLiteral("insert into %1 (%2) values %3")
            .arg(table_, columns_.join(QLatin1Char(',')), QStringList(rows, marks).join(QLatin1Char(',')));
    return db::textCommand(connection_, text, db::BoundValues(static_cast<std::size_t>(rows * width_)));
  }

  db::Connection& connection_;
  QString table_;
  QStringList columns_;
  int width_;
  int held_ = 0;
  std::optional<db::Command> full_;
};

// What a demand line takes: its own reserved stock first, then free stock.
struct KitTake {
  double lp = 0;
  double free = 0;
};

KitTake kitTakeStock(KitPool& pool, int soType, const QString& soDId, int partId, double need, bool lpItem, bool lpFree,
                     bool consume) {
  KitTake take;
  if (need <= 0) return take;
  auto own = pool.find({soType, soDId, partId});
  if (own != pool.end() && !(soType == 0 && soDId.isEmpty())) {
    take.lp = std::min(need, std::max(0.0, own->second.lp));
    if (consume) own->second.lp -= take.lp;
  }
  if (lpItem && !lpFree) return take;
  auto freeRow = pool.find({0, QString(), partId});
  if (freeRow != pool.end()) {
    take.free = std::min(need - take.lp, std::max(0.0, freeRow->second.free));
    if (consume) freeRow->second.free -= take.free;
  }
  return take;
}

// The demand a component is tracked to, from its parent's demand and the
// component's tracking style (Inventory_sub.iRequireTrackStyle): 1 by order,
// 2 by order line, 3 by demand class; anything else, or a parent of a
// type that tracks nothing, not tracked (0, '').
std::pair<int, QString> kitTrackedDemand(int parentType, const QString& soDId, const QString& soCode,
                                         const QVariant& demandCode, int style) {
  const QString demandClass = demandCode.isNull() ? QStringLiteral("Systemdefault") : values::text(demandCode);
  switch (parentType) {
    case 1:
    case 3:
      if (style == 1) return {parentType == 1 ? 5 : 6, soCode};
      if (style == 2) return {parentType, soDId};
      if (style == 3) return {4, demandClass};
      break;
    case 4:
      if (style == 3) return {4, demandClass};
      break;
    case 5:
    case 6:
      if (style == 1) return {parentType, soCode};
      if (style == 3) return {4, demandClass};
      break;
    default:
      break;
  }
  return {0, QString()};
}

// The order code and line a component line is keyed by, as the collected
// supply and demand of its tracking are: the parent's order line for a line
// tracked to it (1, 3); the order or demand class itself for one tracked to
// those (4, 5, 6), without a line; nothing for an untracked one. A line that
// kept its parent's order would never meet the untracked supply and stock of
// its part.
std::pair<QString, QVariant> kitTrackedOrder(int soType, const QString& soDId, const QVariant& parentCode,
                                             const QVariant& parentLine) {
  if (soType == 1 || soType == 3) return {values::text(parentCode), parentLine};
  return {soType == 0 ? QStringLiteral("") : soDId, QVariant()};
}

// A production or outsourcing order's pegged locks are its material lines'
// (lock type 7 by mom_moallocate.AllocateId, 8 by OM_MOMaterials.MOMaterialsID):
// they are the order line's own stock of the part, kept in the pool under the
// lock type and the order line's id, which its components take first.
int kitOrderLockType(int kind) { return kind == 5 ? 7 : kind == 4 ? 8 : 0; }

KitPool kitReadPool(db::Connection& connection, const QString& poolTable) {
  KitPool pool;
  db::Recordset rs = db::openText(
      connection,
      QStringLiteral("select isnull(Sotype,0), isnull(sodid,''), Partid, lpPE, LPQTY, FREEQTY from %1").arg(poolTable));
  for (; !rs.Eof(); rs.MoveNext()) {
    KitPoolRow& row =
        pool[{rs.Fields(0).Value().toInt(), values::text(rs.Fields(1).Value()), rs.Fields(2).Value().toInt()}];
    row.lppe = values::text(rs.Fields(3).Value());
    row.lp += rs.Fields(4).Value().toDouble();
    row.free += rs.Fields(5).Value().toDouble();
  }
  return pool;
}

// Writes the pool back: its rows are rewritten as the pass left them.
void kitWritePool(db::Connection& connection, const QString& poolTable, const KitPool& pool) {
  db::executeText(connection, QStringLiteral("delete from %1").arg(poolTable));
  std::vector<QVariantList> rows;
  int id = 0;
  for (const auto& [key, row] : pool)
    rows.push_back({++id, std::get<0>(key), std::get<1>(key), std::get<2>(key), row.lppe, row.lp, row.free});
  kitInsertRows(connection, poolTable,
                {QStringLiteral("id"), QStringLiteral("Sotype"), QStringLiteral("sodid"), QStringLiteral("Partid"),
                 QStringLiteral("lpPE"), QStringLiteral("LPQTY"), QStringLiteral("FREEQTY")},
                rows);
}

}  // namespace

void proc_cal_Parent(db::Connection& connection, const CalParentCall& call) {
  const char* me = kCalParentProcedure;
  const QString pool = kitTableName(call.poolTable, me);
  const QString use = kitTableName(call.useTable, me);
  const QString demand = kitTableName(call.demandTable, me);
  const QString whClause = kitWarehouseClause(call.warehouseQuery, me);
  if (call.kind < 1 || call.kind > 5) refuseKitCall(QStringLiteral("not an order kind: %1").arg(call.kind), me);

  // The demand lines of the run, in the order they are served.
  struct DemandRow {
    int priority = 0;
    QString soCode;
    QVariant isodid;
    int soType = 0;
    QString soDId;
    int partId = 0;
    double qty = 0;
    bool lpItem = false;
  };
  std::vector<DemandRow> demands;
  QSet<QPair<int, QString>> demandKeys;
  {
    db::Recordset rs = db::openText(
        connection, QStringLiteral("select t.Priority, t.cSoCode, t.isodid, isnull(t.sotype,0), isnull(t.sodid,''), "
                                   "t.ParentPartId, t.iPrtDemandQty, i.cSRPolicy, t.socode, t.cdemandcode from %1 t "
                                   "left join Inventory i on i.cInvCode = t.ParentInvCode order by t.Priority")
                        .arg(demand));
    for (; !rs.Eof(); rs.MoveNext()) {
      DemandRow d;
      d.priority = rs.Fields(0).Value().toInt();
      d.soCode = values::text(rs.Fields(1).Value());
      d.isodid = rs.Fields(2).Value();
      d.soType = rs.Fields(3).Value().toInt();
      d.soDId = values::text(rs.Fields(4).Value());
      d.partId = rs.Fields(5).Value().toInt();
      d.qty = rs.Fields(6).Value().toDouble();
      d.lpItem = kitIsLp(values::text(rs.Fields(7).Value()));
      if (!d.soDId.isEmpty()) demandKeys.insert({d.soType, d.soDId});
      // The demands its components may be tracked to as well.
      for (int style = 1; style <= 3; ++style) {
        const auto key =
            kitTrackedDemand(d.soType, d.soDId, values::text(rs.Fields(8).Value()), rs.Fields(9).Value(), style);
        if (key.first != 0) demandKeys.insert(key);
      }
      demands.push_back(d);
    }
  }

  // Stock by part and demand key, in the counted warehouses.
  KitPool stock;
  {
    db::Recordset rs = db::openText(
        connection, QStringLiteral("select s.ItemId, max(s.cInvCode), s.isotype, s.isodid, "
                                   "sum(isnull(s.iQuantity,0) - isnull(s.fStopQuantity,0)), max(i.cSRPolicy) "
                                   "from CurrentStock s inner join Warehouse w on w.cWhCode = s.cWhCode "
                                   "left join Inventory i on i.cInvCode = s.cInvCode "
                                   "where isnull(w.bInAvailCalcu,1) = 1 %1 group by s.ItemId, s.isotype, s.isodid")
                        .arg(whClause));
    for (; !rs.Eof(); rs.MoveNext()) {
      const int part = rs.Fields(0).Value().toInt();
      const int soType = rs.Fields(2).Value().toInt();
      const QString soDId = values::text(rs.Fields(3).Value());
      const double qty = rs.Fields(4).Value().toDouble();
      const bool freeKey = soType == 0 && soDId.isEmpty();
      if (!freeKey && !demandKeys.contains({soType, soDId})) continue;
      KitPoolRow& row = stock[{freeKey ? 0 : soType, freeKey ? QString() : soDId, part}];
      row.invCode = values::text(rs.Fields(1).Value());
      row.lppe = values::text(rs.Fields(5).Value());
      if (freeKey)
        row.free += qty;
      else
        row.lp += qty;
    }
  }
  // PE locks: reserved to their demand. The lock writer has already moved
  // the locked quantity out of the free row's iQuantity (into ipeqty), so
  // the free pool above holds no locked stock; a lock only adds to its own
  // demand's pool.
  {
    db::Recordset rs = db::openText(
        connection,
        QStringLiteral("select s.itemid, max(s.cinvcode), s.isotype, s.isodid, sum(isnull(s.iquantity,0)), "
                       "max(i.cSRPolicy) from ST_PELockedSum s inner join Warehouse w on w.cWhCode = s.cwhcode "
                       "left join Inventory i on i.cInvCode = s.cinvcode "
                       "where isnull(w.bInAvailCalcu,1) = 1 %1 group by s.itemid, s.isotype, s.isodid")
            .arg(whClause));
    for (; !rs.Eof(); rs.MoveNext()) {
      const int part = rs.Fields(0).Value().toInt();
      const double qty = rs.Fields(4).Value().toDouble();
      const QString invCode = values::text(rs.Fields(1).Value());
      const int soType = rs.Fields(2).Value().toInt();
      const QString soDId = values::text(rs.Fields(3).Value());
      if (demandKeys.contains({soType, soDId})) {
        KitPoolRow& own = stock[{soType, soDId, part}];
        own.invCode = invCode;
        own.lppe = values::text(rs.Fields(5).Value());
        own.lp += qty;
      }
    }
  }
  if (const int lockType = kitOrderLockType(call.kind)) {
    const bool production = lockType == 7;
    db::Recordset rs = db::openText(
        connection,
        QStringLiteral(
            "select s.itemid, max(s.cinvcode), convert(nvarchar(40), a.%1), sum(isnull(s.iquantity,0)) "
            "from ST_PELockedSum s inner join Warehouse w on w.cWhCode = s.cwhcode inner join %2 a on "
            "convert(nvarchar(40), a.%3) = s.isodid where s.isotype = %4 and isnull(w.bInAvailCalcu,1) = 1 %5 "
            "group by s.itemid, a.%1")
            .arg(production ? QStringLiteral("MoDId") : QStringLiteral("MODetailsID"),
                 production ? QStringLiteral("mom_moallocate") : QStringLiteral("OM_MOMaterials"),
                 production ? QStringLiteral("AllocateId") : QStringLiteral("MOMaterialsID"))
            .arg(lockType)
            .arg(whClause));
    for (; !rs.Eof(); rs.MoveNext()) {
      KitPoolRow& own = stock[{lockType, values::text(rs.Fields(2).Value()), rs.Fields(0).Value().toInt()}];
      own.invCode = values::text(rs.Fields(1).Value());
      own.lppe = QStringLiteral("PE");
      own.lp += rs.Fields(3).Value().toDouble();
    }
  }
  for (auto& [key, row] : stock) {
    if (row.free < 0) row.free = 0;
    if (std::get<0>(key) == 0 && std::get<1>(key).isEmpty() && row.lppe.isEmpty()) row.lppe = QStringLiteral("PE");
  }

  // The use table: the pools as they stand, with the order of each line.
  QHash<QPair<int, QString>, const DemandRow*> firstOfKey;
  for (const DemandRow& d : demands)
    if (!firstOfKey.contains({d.soType, d.soDId})) firstOfKey.insert({d.soType, d.soDId}, &d);
  std::vector<QVariantList> useRows;
  for (const auto& [key, row] : stock) {
    const DemandRow* d = firstOfKey.value({std::get<0>(key), std::get<1>(key)}, nullptr);
    const bool freeKey = std::get<0>(key) == 0 && std::get<1>(key).isEmpty();
    useRows.push_back({freeKey || !d ? QVariant() : QVariant(d->soCode), freeKey || !d ? QVariant() : d->isodid,
                       std::get<0>(key), std::get<1>(key), row.invCode, std::get<2>(key), row.lp, row.free});
  }
  db::executeText(connection, QStringLiteral("delete from %1").arg(use));
  kitInsertRows(
      connection, use,
      {QStringLiteral("cSoCode"), QStringLiteral("isodid"), QStringLiteral("sotype"), QStringLiteral("sodid"),
       QStringLiteral("invcode"), QStringLiteral("partid"), QStringLiteral("LPQTY"), QStringLiteral("FREEQTY")},
      useRows);

  // The demand lines take their stock in priority order.
  const bool consumes = call.kind <= 3;
  std::vector<QVariantList> takes;
  for (const DemandRow& d : demands) {
    const KitTake take = kitTakeStock(stock, d.soType, d.soDId, d.partId, d.qty, d.lpItem, call.lpFree, consumes);
    const double net = consumes ? std::max(0.0, d.qty - take.lp - take.free) : d.qty;
    takes.push_back({d.priority, take.lp, take.free, net});
  }
  kitWritePool(connection, pool, stock);
  // A call that failed after making the table left it on the connection.
  db::executeText(connection,
                  QStringLiteral("if object_id('tempdb..#kit_parent_take') is not null drop table #kit_parent_take"));
  db::executeText(connection, QStringLiteral("create table #kit_parent_take (Priority int, LPQty decimal(30,10), "
                                             "FreeQty decimal(30,10), NetQty decimal(30,10))"));
  kitInsertRows(
      connection, QStringLiteral("#kit_parent_take"),
      {QStringLiteral("Priority"), QStringLiteral("LPQty"), QStringLiteral("FreeQty"), QStringLiteral("NetQty")},
      takes);
  db::executeText(connection, QStringLiteral("update t set LPQty = p.LPQty, FreeQty = p.FreeQty, NetQty = p.NetQty "
                                             "from %1 t inner join #kit_parent_take p on p.Priority = t.Priority")
                                  .arg(demand));
  db::executeText(connection, QStringLiteral("drop table #kit_parent_take"));
}

namespace {

// A component line group of a BOM, as the explosion counts it.
struct KitBomLine {
  int componentId = 0;
  QString invCode;
  double baseQtyN = 0;
  double baseQtyD = 1;
  int fvFlag = 1;
  double compScrap = 0;
  bool lpItem = false;
  QString policy;
  bool purchased = false;
  int trackStyle = 0;
};

// The source columns the explosion reads, by their position in the source
// row (-1 for one the source table does not have), resolved once per call.
enum KitSourceColumn {
  kSrcPriority,
  kSrcId,
  kSrcBomId,
  kSrcModId,
  kSrcPrtDemandQty,
  kSrcNetQty,
  kSrcParentScrap,
  kSrcSoType,
  kSrcSoDId,
  kSrcSoCode,
  kSrcSoSeq,
  kSrcSuperPartId,
  kSrcParentPartId,
  kSrcParentInvCode,
  kSrcParentPath,
  kSrcDemandCode,
  kSrcBillDate,
  kSrcCSoCode,
  kSrcISoDId,
  kSrcDetailsDemandCode,
  kSrcColumnCount
};

constexpr const char* kKitSourceNames[kSrcColumnCount] = {
    "priority",    "id",          "bomid",        "modid",         "iprtdemandqty",
    "netqty",      "parentscrap", "sotype",       "sodid",         "socode",
    "soseq",       "superpartid", "parentpartid", "parentinvcode", "parentpath",
    "cdemandcode", "billdate",    "csocode",      "isodid",        "cdetailsdemandcode"};

struct KitSourceRow {
  std::vector<QVariant> v;  // the source row's values, in the table's column order
  int key = 0;              // id of a level table, else Priority
  int priority = 0;
  int bomId = 0;
};

struct KitSourceLayout {
  std::array<int, kSrcColumnCount> at{};
  const QVariant& operator()(const KitSourceRow& r, KitSourceColumn c) const {
    static const QVariant none;
    const int i = at[c];
    return i < 0 ? none : r.v[std::size_t(i)];
  }
};

QSet<QString> kitColumnsOf(db::Connection& connection, const QString& table) {
  db::Recordset rs = db::openText(connection, QStringLiteral("select * from %1 where 1 = 0").arg(table));
  QSet<QString> names;
  for (int i = 0; i < rs.Fields().Count(); ++i) names.insert(rs.Fields(i).Name().toLower());
  return names;
}

int kitBomStatusRule(db::Connection& connection) {
  db::Recordset rs = db::openText(connection, QStringLiteral("select MoUseBomStatus from mom_parameter"));
  return rs.Eof() ? 0 : rs.Fields(0).Value().toInt();
}

bool kitStatusCounts(int rule, int status) {
  switch (rule) {
    case 2:
      return status == 3;
    case 3:
      return status != 4;
    case 6:
      return status != 1;
    case 7:
      return true;
    default:
      return false;
  }
}

}  // namespace

void proc_Cal_Pieces(db::Connection& connection, const CalPiecesCall& call) {
  const char* me = kCalPiecesProcedure;
  const QString poolTable = kitTableName(call.poolTable, me);
  kitTableName(call.useTable, me);
  const QString target = kitTableName(call.targetTable, me);
  const QString source = kitTableName(call.sourceTable, me);
  kitWarehouseClause(call.warehouseQuery, me);
  const bool semipro = call.step.trimmed().compare(QStringLiteral("Semipro"), Qt::CaseInsensitive) == 0;
  if (!semipro && call.step.trimmed().compare(QStringLiteral("Pieces"), Qt::CaseInsensitive) != 0)
    refuseKitCall(QStringLiteral("not an explosion step: ") + call.step, me);
  const QString given = kitTableName(poolTable + QStringLiteral("_given"), me);

  // Stock given to a source row's components, kept over the steps of a run.
  if (!semipro && call.level == 1) {
    db::executeText(connection, QStringLiteral("IF EXISTS (SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE "
                                               "TABLE_NAME = '%1' And TABLE_TYPE= 'BASE TABLE')\r\n Drop table %1")
                                    .arg(given));
    db::executeText(connection, QStringLiteral("create table %1 (src nvarchar(128), rowkey int, lineno int, "
                                               "lpqty decimal(30,10), freeqty decimal(30,10))")
                                    .arg(given));
  }

  KitSourceLayout col;
  bool levelSource = false;
  std::vector<KitSourceRow> rows;
  {
    const QSet<QString> sourceColumns = kitColumnsOf(connection, source);
    levelSource = sourceColumns.contains(QStringLiteral("id"));
    db::Recordset rs = db::openText(
        connection, QStringLiteral("select * from %1 where bomid is not null order by %2")
                        .arg(source, levelSource ? QStringLiteral("priority, id") : QStringLiteral("Priority")));
    const int width = rs.Fields().Count();
    col.at.fill(-1);
    // A name the table has twice is read from its last column.
    for (int i = 0; i < width; ++i) {
      const QString name = rs.Fields(i).Name().toLower();
      for (int c = 0; c < kSrcColumnCount; ++c)
        if (name == QLatin1String(kKitSourceNames[c])) col.at[std::size_t(c)] = i;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
      KitSourceRow r;
      r.v.reserve(std::size_t(width));
      for (int i = 0; i < width; ++i) r.v.push_back(rs.Fields(i).Value());
      r.priority = col(r, kSrcPriority).toInt();
      r.key = levelSource ? col(r, kSrcId).toInt() : r.priority;
      r.bomId = col(r, kSrcBomId).toInt();
      rows.push_back(std::move(r));
    }
  }
  if (rows.empty()) return;

  // The component lines of the source's BOMs.
  std::map<int, std::vector<KitBomLine>> linesOfBom;
  {
    db::Recordset rs = db::openText(
        connection,
        QStringLiteral("select c.BomId, c.ComponentId, p.InvCode, sum(c.BaseQtyN), c.BaseQtyD, c.FVFlag, "
                       "isnull(c.CompScrap,0), max(i.cSRPolicy), max(convert(int, isnull(i.bPurchase,0))), "
                       "max(isnull(sub.iRequireTrackStyle,0)) "
                       "from bom_opcomponent c inner join bas_part p on p.PartId = c.ComponentId "
                       "left join Inventory i on i.cInvCode = p.InvCode "
                       "left join Inventory_sub sub on sub.cInvSubCode = p.InvCode "
                       "where c.BomId in (select distinct bomid from %1 where bomid is not null) "
                       "group by c.BomId, c.ComponentId, p.InvCode, c.BaseQtyD, c.FVFlag, isnull(c.CompScrap,0) "
                       "order by c.BomId, p.InvCode, c.ComponentId, c.FVFlag, isnull(c.CompScrap,0), c.BaseQtyD")
            .arg(source));
    for (; !rs.Eof(); rs.MoveNext()) {
      KitBomLine l;
      l.componentId = rs.Fields(1).Value().toInt();
      l.invCode = values::text(rs.Fields(2).Value());
      l.baseQtyN = rs.Fields(3).Value().toDouble();
      l.baseQtyD = rs.Fields(4).Value().toDouble();
      l.fvFlag = rs.Fields(5).Value().toInt();
      l.compScrap = rs.Fields(6).Value().toDouble();
      l.policy = values::text(rs.Fields(7).Value());
      l.lpItem = kitIsLp(l.policy);
      l.purchased = rs.Fields(8).Value().toInt() != 0;
      l.trackStyle = rs.Fields(9).Value().toInt();
      if (l.baseQtyD == 0)
        refuseKitCall(QStringLiteral("BOM %1 has a component line without a base quantity: %2")
                          .arg(rs.Fields(0).Value().toInt())
                          .arg(l.invCode),
                      me);
      linesOfBom[rs.Fields(0).Value().toInt()].push_back(l);
    }
  }

  // The stock given before, or given now in priority order.
  std::map<std::pair<int, int>, KitTake> before;
  {
    db::Recordset rs = db::openText(
        connection, QStringLiteral("select rowkey, lineno, lpqty, freeqty from %1 where src = ?").arg(given),
        db::positional({source}));
    for (; !rs.Eof(); rs.MoveNext())
      before[{rs.Fields(0).Value().toInt(), rs.Fields(1).Value().toInt()}] = {rs.Fields(2).Value().toDouble(),
                                                                              rs.Fields(3).Value().toDouble()};
  }
  KitPool pool = kitReadPool(connection, poolTable);
  bool poolChanged = false;

  // Semi-finished items: standard BOM versions of the components.
  std::vector<host::bom::BomVersion> versions;
  QHash<int, double> scrapOfBom;
  int statusRule = 0;
  if (semipro) {
    statusRule = kitBomStatusRule(connection);
    db::Recordset rs = db::openText(
        connection,
        QStringLiteral(
            "select b.BomId, p.ParentId, b.VersionEffDate, b.VersionEndDate, b.status, isnull(p.ParentScrap,0) "
            "from bom_bom b inner join bom_parent p on p.BomId = b.BomId where b.bomtype = 1 and p.ParentId in "
            "(select c.ComponentId from bom_opcomponent c where c.BomId in "
            "(select distinct bomid from %1 where bomid is not null))")
            .arg(source));
    for (; !rs.Eof(); rs.MoveNext()) {
      if (!kitStatusCounts(statusRule, rs.Fields(4).Value().toInt())) continue;
      host::bom::BomVersion v;
      v.bomId = rs.Fields(0).Value().toInt();
      v.parentPartId = rs.Fields(1).Value().toInt();
      v.effective = values::dateOf(rs.Fields(2).Value());
      v.end = values::dateOf(rs.Fields(3).Value());
      versions.push_back(v);
      scrapOfBom.insert(v.bomId, rs.Fields(5).Value().toDouble());
    }
  }

  // The target columns written, each a slot of the component row: those of
  // the slots the target table has, resolved once.
  enum Slot {
    kCSoCode,
    kISoDId,
    kDemandCode,
    kDetailsDemandCode,
    kModId,
    kPriority,
    kSoType,
    kSoDId,
    kSoCode,
    kSoSeq,
    kSuperPartId,
    kParentPath,
    kCompoPartId,
    kCInvCode,
    kBaseQtyN,
    kBaseQtyD,
    kCptDemandQty,
    kDDemandQty,
    kIsnQty,
    kNetQty,
    kLpQty,
    kFreeQty,
    kLpPe,
    kParentPartId,
    kParentInvCode,
    kPrtDemandQty,
    kBillDate,
    kBomId,
    kParentScrap,
    kFirstPart,
    kParentPart,
    kComponentPart,
    kSlotCount
  };
  const char* const slotNames[kSlotCount - 3] = {
      "cSoCode",    "isodid",   "cdemandcode",   "cdetailsdemandcode", "modid",         "priority",    "sotype",
      "sodid",      "socode",   "soseq",         "Superpartid",        "ParentPath",    "CompoPartId", "cInvCode",
      "BaseQtyN",   "BaseQtyD", "iCptDemandQty", "DDemandQty",         "Isnqty",        "NetQty",      "lpqty",
      "freeqty",    "lppe",     "ParentPartId",  "ParentInvCode",      "iPrtDemandQty", "BillDate",    "bomid",
      "parentScrap"};
  // The parts of the row's path a level's pieces fill: the product, the
  // parent (below the first level) and the component.
  const bool pathParts = !semipro && call.level >= 1 && call.level < 10;
  std::array<QString, kSlotCount> slotName;
  for (int i = 0; i < kSlotCount - 3; ++i) slotName[std::size_t(i)] = QString::fromLatin1(slotNames[i]);
  if (pathParts) {
    slotName[kFirstPart] = QStringLiteral("PartId1");
    if (call.level > 1) slotName[kParentPart] = QStringLiteral("PartId%1").arg(call.level);
    slotName[kComponentPart] = QStringLiteral("PartId%1").arg(call.level + 1);
  }
  const QSet<QString> targetColumns = kitColumnsOf(connection, target);
  QStringList columns;
  std::vector<int> written;
  for (int i = 0; i < kSlotCount; ++i)
    if (!slotName[std::size_t(i)].isEmpty() && targetColumns.contains(slotName[std::size_t(i)].toLower())) {
      columns << slotName[std::size_t(i)].toLower();
      written.push_back(i);
    }
  // The component rows and the stock newly given go to their tables as they
  // are made.
  KitRowWriter targetRows(connection, target, columns);
  KitRowWriter givenRows(connection, given,
                         {QStringLiteral("src"), QStringLiteral("rowkey"), QStringLiteral("lineno"),
                          QStringLiteral("lpqty"), QStringLiteral("freeqty")});
  const QVariant sourceName(source);
  std::array<QVariant, 5> givenRow;
  std::array<QVariant, kSlotCount> m;

  const int lockType = kitOrderLockType(call.kind);
  for (const KitSourceRow& r : rows) {
    const auto found = linesOfBom.find(r.bomId);
    if (found == linesOfBom.end()) continue;
    const QString orderLine = lockType != 0 ? values::text(col(r, kSrcModId)) : QString();
    const double parentQty = col(r, kSrcPrtDemandQty).toDouble();
    const double parentNet = col(r, kSrcNetQty).toDouble();
    const double parentScrap = col(r, kSrcParentScrap).toDouble();
    const int parentType = col(r, kSrcSoType).toInt();
    const QString parentDId = values::text(col(r, kSrcSoDId));
    const QString soCode = values::text(col(r, kSrcSoCode));
    const QVariant superPart = col(r, kSrcSuperPartId).isNull() ? col(r, kSrcParentPartId) : col(r, kSrcSuperPartId);
    const QDate billDate = semipro ? values::dateOf(col(r, kSrcBillDate)) : QDate();
    // The parts this row's lines were exploded through, from the product
    // down to the part whose BOM this is ("/product/.../part"): a part met
    // under two parents of one order line is two lines, each hanging under
    // its own parent in the level report.
    const QString parentPath = values::text(col(r, kSrcParentPath)) + QLatin1Char('/') +
                               QString::number(col(r, kSrcParentPartId).toLongLong());
    // The order line the demand comes from stays; the demand keys are the
    // component's own.
    m[kCSoCode] = col(r, kSrcCSoCode);
    m[kISoDId] = col(r, kSrcISoDId);
    m[kDemandCode] = col(r, kSrcDemandCode);
    m[kDetailsDemandCode] = col(r, kSrcDetailsDemandCode);
    m[kModId] = col(r, kSrcModId);
    m[kPriority] = col(r, kSrcPriority);
    m[kSuperPartId] = superPart;
    m[kParentPath] = parentPath;
    m[kBillDate] = col(r, kSrcBillDate);
    if (!semipro) {
      m[kParentPartId] = col(r, kSrcParentPartId);
      m[kParentInvCode] = col(r, kSrcParentInvCode);
      m[kPrtDemandQty] = parentQty;
      m[kBomId] = r.bomId;
      m[kParentScrap] = parentScrap;
      if (pathParts) {
        m[kFirstPart] = values::text(superPart);
        if (call.level > 1) m[kParentPart] = values::text(col(r, kSrcParentPartId));
      }
    }
    int lineNo = 0;
    for (const KitBomLine& l : found->second) {
      ++lineNo;
      const auto [soType, soDId] =
          kitTrackedDemand(parentType, parentDId, soCode, col(r, kSrcDemandCode), l.trackStyle);
      const double perUnit = l.baseQtyN / l.baseQtyD;
      const double scrapFactor = (100 + l.compScrap) / (l.fvFlag == 1 ? (100 - parentScrap) : 100.0);
      const double demand = parentQty * scrapFactor * perUnit;
      const double isn = parentNet * scrapFactor * perUnit;
      KitTake take;
      const auto had = before.find({r.key, lineNo});
      if (had != before.end()) {
        take = had->second;
      } else {
        // What is locked for the order line's material first, then its
        // tracked and free stock.
        const KitTake locked = lockType != 0 && !orderLine.isEmpty()
                                   ? kitTakeStock(pool, lockType, orderLine, l.componentId, isn, true, false, true)
                                   : KitTake{};
        take = kitTakeStock(pool, soType, soDId, l.componentId, isn - locked.lp, l.lpItem, call.lpFree, true);
        take.lp += locked.lp;
        poolChanged = true;
        givenRow = {sourceName, r.key, lineNo, take.lp, take.free};
        givenRows.add([&](int k) -> const QVariant& { return givenRow[std::size_t(k)]; });
        before[{r.key, lineNo}] = take;
      }
      const double net = std::max(0.0, isn - take.lp - take.free);

      const auto [keyCode, keyLine] = kitTrackedOrder(soType, soDId, col(r, kSrcSoCode), col(r, kSrcSoSeq));
      m[kSoType] = soType;
      m[kSoDId] = soDId;
      m[kSoCode] = keyCode;
      m[kSoSeq] = keyLine;
      m[kCompoPartId] = l.componentId;
      m[kCInvCode] = l.invCode;
      m[kBaseQtyN] = qRound(l.baseQtyN);
      m[kBaseQtyD] = qRound(l.baseQtyD);
      m[kCptDemandQty] = demand;
      m[kDDemandQty] = parentQty * perUnit;
      m[kIsnQty] = isn;
      m[kNetQty] = net;
      m[kLpQty] = take.lp;
      m[kFreeQty] = take.free;
      m[kLpPe] = l.policy.isEmpty() ? QVariant() : QVariant(l.policy);
      if (!semipro) {
        if (pathParts) m[kComponentPart] = QString::number(l.componentId);
      } else {
        if (l.purchased && !call.explodePurchased) continue;
        const std::optional<int> bom = host::bom::chooseVersion(versions, l.componentId, billDate);
        if (!bom) continue;
        m[kParentPartId] = l.componentId;
        m[kParentInvCode] = l.invCode;
        m[kPrtDemandQty] = net;
        m[kBomId] = *bom;
        m[kParentScrap] = scrapOfBom.value(*bom);
      }
      targetRows.add([&](int k) -> const QVariant& { return m[std::size_t(written[std::size_t(k)])]; });
    }
  }
  targetRows.finish();
  if (poolChanged) kitWritePool(connection, poolTable, pool);
  givenRows.finish();
}

db::ResultSet reportSource(db::Connection& connection, const QString& table) {
  const QString name = table.trimmed().isEmpty() ? QStringLiteral("Zr_Rb_tmpQLBOMMaterial") : table.trimmed();
  for (const QChar ch : name)
    if (!(ch.isLetterOrNumber() || ch == QLatin1Char('_')) || ch.unicode() > 127)
      refuseKitCall(QStringLiteral("the report table ") + name, kReportSourceProcedure);
  db::Recordset rs = db::openText(connection, QStringLiteral("select * from %1").arg(name));
  const int width = rs.Fields().Count();
  db::ResultSet result;
  int code = -1, line = -1, self = -1, firstPart = -1;
  for (int i = 0; i < width; ++i) {
    result.columns.push_back(rs.Fields(i).Info());
    const QString field = rs.Fields(i).Name().toLower();
    if (field == QLatin1String("csocode")) code = i;
    if (field == QLatin1String("rowno")) line = i;
    if (field == QLatin1String("compopartid")) self = i;
    if (field == QLatin1String("partid1")) firstPart = i;
  }
  if (code < 0 || line < 0 || self < 0 || firstPart < 0)
    refuseKitCall(QStringLiteral("the columns of ") + name, kReportSourceProcedure);
  db::ColumnInfo depth;
  depth.name = QStringLiteral("iDepth");
  depth.type = db::DataType::Integer;
  result.columns.push_back(depth);
  struct TreeRow {
    QString code;
    long long line = 0;
    std::vector<long long> path;
    std::vector<QVariant> values;
  };
  std::vector<TreeRow> rows;
  for (; !rs.Eof(); rs.MoveNext()) {
    TreeRow r;
    for (int i = 0; i < width; ++i) r.values.push_back(rs.Fields(i).Value());
    r.code = values::text(r.values[std::size_t(code)]);
    r.line = r.values[std::size_t(line)].toLongLong();
    for (int k = 0; k < 10 && firstPart + k < width; ++k) {
      const QString id = values::text(r.values[std::size_t(firstPart + k)]).trimmed();
      if (!id.isEmpty()) r.path.push_back(id.toLongLong());
    }
    // The path ends with the row itself; a row without one sorts by its part.
    if (r.path.empty()) r.path.push_back(r.values[std::size_t(self)].toLongLong());
    r.values.push_back(static_cast<long long>(r.path.size()) - 1);
    rows.push_back(std::move(r));
  }
  // A row sorts under the order line of the product its path starts from:
  // a component followed by no demand carries no order of its own, and
  // would otherwise come before its product, out of the tree.
  std::map<long long, std::pair<QString, long long>> productLine;
  for (const TreeRow& r : rows)
    if (r.path.size() == 1) productLine.emplace(r.path.front(), std::make_pair(r.code, r.line));
  for (TreeRow& r : rows) {
    const auto product = productLine.find(r.path.front());
    if (product == productLine.end()) continue;
    r.code = product->second.first;
    r.line = product->second.second;
  }
  std::stable_sort(rows.begin(), rows.end(), [](const TreeRow& a, const TreeRow& b) {
    return std::tie(a.code, a.line, a.path) < std::tie(b.code, b.line, b.path);
  });
  result.rows = db::Rows(static_cast<std::size_t>(width + 1));
  for (TreeRow& r : rows) result.rows.push_back(r.values);
  return result;
}

namespace {

// "TEMPDB..[name]" (or a plain name) as the tempdb table it names.
QString kitTempdbTable(const QString& arg, const char* procedure) {
  QString name = arg.trimmed();
  const QString prefix = QStringLiteral("TEMPDB..[");
  if (name.startsWith(prefix, Qt::CaseInsensitive) && name.endsWith(QLatin1Char(']')))
    name = name.mid(prefix.size(), name.size() - prefix.size() - 1);
  return QStringLiteral("tempdb..") + kitTableName(name, procedure);
}

// A list handed on with its quotes doubled ("N''01'',N''02''") as its texts.
QStringList kitDoubledList(const QString& arg) {
  return values::parseSqlLiteralList(QString(arg).replace(QStringLiteral("''"), QStringLiteral("'")));
}

// The view date of a detail condition (" dpodate=''yyyy-mm-dd'' ..."); the
// part term of the condition is not read: the parts are in the part table.
QString kitDetailDate(const QString& filter, const char* procedure) {
  // The view writes "dpodate='yyyy-mm-dd'", a report filter
  // "dpodate = N'yyyy-mm-dd'"; quotes may come doubled.
  const QString undoubled = QString(filter).replace(QStringLiteral("''"), QStringLiteral("'"));
  static const QRegularExpression term(QStringLiteral("dpodate\\s*=\\s*N?'([^']*)'"),
                                       QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = term.match(undoubled);
  const QString date = m.hasMatch() ? m.captured(1).left(10) : QString();
  if (!QDate::fromString(date, Qt::ISODate).isValid()) refuseKitCall(QStringLiteral("no date in ") + filter, procedure);
  return date;
}

// "in (?, ?)" and its values for a list; "" (and no values) for an empty one.
QString kitInList(const QString& column, const QStringList& items, QVariantList& binds) {
  if (items.isEmpty()) return {};
  QStringList marks;
  for (const QString& item : items) {
    marks << QStringLiteral("?");
    binds << item;
  }
  return QStringLiteral(" and %1 in (%2)").arg(column, marks.join(QLatin1Char(',')));
}

QString kitFactoryTerm(const QString& column, const QStringList& factories, QVariantList& binds) {
  if (factories.isEmpty()) return {};
  QStringList marks;
  for (const QString& f : factories) {
    marks << QStringLiteral("?");
    binds << f;
  }
  return QStringLiteral(" and (isnull(%1,'')='' or %1 in (%2))").arg(column, marks.join(QLatin1Char(',')));
}

QString kitPartTerm(const QString& partColumn, const QString& partTable) {
  return QStringLiteral(" and cast(%1 as nvarchar(20)) in (select tmppartid from %2)").arg(partColumn, partTable);
}

void kitDropTemp(db::Connection& c, const QString& table) {
  db::executeText(c, QStringLiteral("if object_id('%1') is not null drop table %1").arg(table));
}

// Product rows of a demand table: one per order and product, by priority.
void kitProductList(db::Connection& c, db::ProcedureArgs& args, const char* procedure) {
  const QString demand = kitTableName(values::text(args.value(QStringLiteral("@Demand"))), procedure);
  db::Recordset rs = db::openText(
      c,
      QStringLiteral(
          "select 'Y' as selcol, min(T.Priority) as iPriority, max(isnull(bom_bom.version,'')) as iBomVersion, "
          "T.cSoCode as cSOcode, T.ParentInvCode as cInvCode, max(inventory.cInvName) as cInvName, "
          "max(inventory.cInvStd) as cInvStd, sum(T.iPrtDemandQty) as iQuantity, sum(T.NetQty) as NetQty, "
          "sum(T.LPQty) as LPQty, sum(T.FreeQty) as FreeQty, convert(nvarchar(10), min(T.BillDate), 120) as BillDate "
          "from %1 T left join inventory on inventory.cInvCode = T.ParentInvCode "
          "left join bom_bom on bom_bom.BomId = T.bomid "
          "group by T.cSoCode, T.ParentInvCode order by min(T.Priority), T.cSoCode, T.ParentInvCode")
          .arg(demand));
  args.resultSets().push_back(db::resultSetOf(rs));
}

// Stock by warehouse and batch of the part table's parts.
void kitStockDetail(db::Connection& c, db::ProcedureArgs& args) {
  const char* me = kStockDetailProcedure;
  auto a = [&](int k) { return values::text(args.value(QStringLiteral("@a%1").arg(k))); };
  const QString main = kitTempdbTable(a(3), me), byWarehouse = kitTempdbTable(a(4), me),
                byPart = kitTempdbTable(a(5), me), parts = kitTempdbTable(a(7), me);
  for (const QString& t : {main, byWarehouse, byPart}) kitDropTemp(c, t);
  QVariantList binds;
  QString where = QStringLiteral(" where 1=1") + kitPartTerm(QStringLiteral("bas_part.PartId"), parts);
  where += kitInList(QStringLiteral("cs.cWhCode"), kitDoubledList(a(6)), binds);
  where += kitFactoryTerm(QStringLiteral("warehouse.cFactoryCode"), kitDoubledList(a(2)), binds);
  db::executeText(
      c,
      QStringLiteral("select bas_part.PartId as partid, cs.cInvCode, inventory.cInvName, inventory.cInvStd, "
                     "cs.cWhCode, warehouse.cWhName, isnull(cs.cBatch,'') as cBatch, sum(cs.iQuantity) as "
                     "iQuantity into %1 from CurrentStock cs inner join bas_part on bas_part.InvCode = "
                     "cs.cInvCode inner join inventory on inventory.cInvCode = cs.cInvCode inner join "
                     "warehouse on warehouse.cWhCode = cs.cWhCode%2 group by bas_part.PartId, cs.cInvCode, "
                     "inventory.cInvName, inventory.cInvStd, cs.cWhCode, warehouse.cWhName, isnull(cs.cBatch,'') "
                     "having sum(cs.iQuantity) <> 0")
          .arg(main, where),
      db::positional(binds));
  db::executeText(c, QStringLiteral("select cWhCode, cWhName, sum(iQuantity) as iQuantity into %1 from %2 group by "
                                    "cWhCode, cWhName")
                         .arg(byWarehouse, main));
  db::executeText(c, QStringLiteral("select partid, cInvCode, sum(iQuantity) as iQuantity into %1 from %2 group by "
                                    "partid, cInvCode")
                         .arg(byPart, main));
}

// What an open-lines detail procedure selects by: its result table (@a3,
// dropped first), the date (@a1, bound first), the parts of the part table
// (@a<partArg>) and the factories (@a2).
struct KitOpenLinesQuery {
  QString main;
  QString where;
  QVariantList binds;
};

KitOpenLinesQuery kitOpenLinesQuery(db::Connection& c, db::ProcedureArgs& args, const char* me, int partArg,
                                    const QString& partColumn, const QString& factoryColumn) {
  auto a = [&](int k) { return values::text(args.value(QStringLiteral("@a%1").arg(k))); };
  KitOpenLinesQuery q;
  q.main = kitTempdbTable(a(3), me);
  const QString parts = kitTempdbTable(a(partArg), me);
  q.binds = {kitDetailDate(a(1), me)};
  kitDropTemp(c, q.main);
  q.where = kitPartTerm(partColumn, parts) + kitFactoryTerm(factoryColumn, kitDoubledList(a(2)), q.binds);
  return q;
}

// The open lines the outlook counts as purchase in transit, due by the date,
// of the part table's parts: audited purchase order lines (direct shipments,
// never in stock, left out) and import order lines, each under its own
// number. A line belongs to a part whose free items it carries. Given a
// component row (its order code, line and demand type name; the toolbar's
// detail gives none), only the lines the outlook counts in that row: a line
// is kept under its demand only for an item reserved by lot for special
// orders (else under none), as the outlook keys its supply, and the row's
// demand type is read from the run's component table (@a4) by its order code
// and line.
void kitPurchaseDetail(db::Connection& c, db::ProcedureArgs& args) {
  const char* me = kPurchaseDetailProcedure;
  auto a = [&](int k) { return values::text(args.value(QStringLiteral("@a%1").arg(k))); };
  const KitOpenLinesQuery q =
      kitOpenLinesQuery(c, args, me, 8, QStringLiteral("bas_part.PartId"), QStringLiteral("L.cfactorycode"));
  const QVariant date = q.binds.value(0);
  QVariantList binds{date, date};
  binds << q.binds.mid(1);
  QStringList frees, freeMatch;
  for (int i = 1; i <= 10; ++i) {
    frees << QStringLiteral("%2.cFree%1").arg(i);
    freeMatch << QStringLiteral(
                     "(case when isnull(bas_part.Free%1,'')='' then isnull(L.cFree%1,'') else "
                     "isnull(bas_part.Free%1,'') end) = isnull(L.cFree%1,'')")
                     .arg(i);
  }
  const QString poFrees = frees.join(QStringLiteral(", ")).arg(QStringLiteral("d"));
  const QString imFrees = frees.join(QStringLiteral(", ")).arg(QStringLiteral("i"));
  const QString tracked =
      QStringLiteral("(upper(isnull(inventory.cSRPolicy,''))=N'LP' and isnull(inventory.bspecialorder,0)=1)");
  const QString keyCode =
      QStringLiteral(
          "(case when %1 then (case when L.sotype=1 then isnull(so.cSOCode,'') when L.sotype=3 then "
          "isnull(exo.ccode,'') when L.sotype=0 then '' else L.sodid end) else '' end)")
          .arg(tracked);
  const QString keySeq = QStringLiteral(
                             "(case when %1 then (case when L.sotype=1 then isnull(so.iRowNo,0) when L.sotype=3 then "
                             "isnull(exd.irowno,0) else 0 end) else 0 end)")
                             .arg(tracked);
  const QString keyType = QStringLiteral("(case when %1 then L.sotype else 0 end)").arg(tracked);
  QString rowTerm;
  const QString code = a(5), row = a(6), type = a(7);
  if (!code.isEmpty() || !row.isEmpty() || !type.isEmpty()) {
    const QString components = kitTableName(a(4), me);
    const QString seq = QStringLiteral("isnull(convert(int,nullif(?,'')),0)");
    rowTerm = QStringLiteral(
                  " and %1 = ? and %2 = %4 and %3 in (select isnull(r.sotype,0) from %5 r where "
                  "isnull(r.socode,'') = ? and isnull(r.soseq,0) = %4)")
                  .arg(keyCode, keySeq, keyType, seq, components);
    binds << code << row << code << row;
  }
  db::executeText(
      c,
      QStringLiteral(
          "select bas_part.PartId as partid, L.cPOID, L.dPODate, L.cInvCode, inventory.cInvName, inventory.cInvStd, "
          "L.dArriveDate, L.iQuantity, L.iArrQTY, L.iReceivedQTY, L.iOpenQty into %1 from ("
          "select m.cPOID, m.dPODate, d.cInvCode, (case when d.dArriveDate is null then m.dPODate else d.dArriveDate "
          "end) as dArriveDate, d.iQuantity, isnull(d.iArrQTY,0) as iArrQTY, isnull(d.iReceivedQTY,0) as iReceivedQTY, "
          "d.iQuantity - isnull(d.iArrQTY,0) - isnull(d.iReceivedQTY,0) as iOpenQty, isnull(d.sotype,0) as sotype, "
          "isnull(d.sodid,'') as sodid, d.cFactoryCode as cfactorycode, %3 from Po_Pomain m inner join Po_Podetails d "
          "on m.POID = d.POID where isnull(m.cVerifier,N'') <> N'' and isnull(d.cbCloser,N'') = N'' and "
          "isnull(m.cBusType,N'') <> N'直运采购' and (case when d.dArriveDate is null then m.dPODate else "
          "d.dArriveDate end) <= ? and d.iQuantity - isnull(d.iArrQTY,0) - isnull(d.iReceivedQTY,0) > 0 "
          "union all "
          "select i.cCode, i.ddate, i.cInvCode, i.ddate, i.fquantity, 0, isnull(i.fInQuantity,0), "
          "i.fquantity - isnull(i.fInQuantity,0), isnull(i.sotypeid,0), isnull(i.sodid,''), i.cfactorycode, %4 "
          "from IM_OrderDetail i where isnull(i.cCloser,N'') = N'' and i.fquantity - isnull(i.fInQuantity,0) > 0 and "
          "i.ddate <= ?) L inner join inventory on inventory.cInvCode = L.cInvCode inner join bas_part on "
          "bas_part.InvCode = L.cInvCode and %5 left join SO_SODetails so on L.sotype=1 and L.sodid = "
          "convert(nvarchar(40),so.iSOsID) left join ex_orderdetail exd on L.sotype=3 and L.sodid = "
          "convert(nvarchar(40),exd.autoid) left join ex_order exo on exo.id = exd.id where 1=1%2%6")
          .arg(q.main, q.where, poFrees, imFrees, freeMatch.join(QStringLiteral(" and ")), rowTerm),
      db::positional(binds));
}

// Production material not yet issued, needed by the date, of the part
// table's parts: as the outlook counts it, without by-product lines (they
// come out of the order; nothing is issued to them).
void kitProductionDetail(db::Connection& c, db::ProcedureArgs& args, int partArg) {
  const KitOpenLinesQuery q = kitOpenLinesQuery(c, args, kProductionDetailProcedure, partArg,
                                                QStringLiteral("Rs.ComponentId"), QStringLiteral("Rs.FactoryCode"));
  db::executeText(
      c,
      QStringLiteral(
          "select Rs.ComponentId as partid, R.MoCode, R.MoSeq as SortSeq, Rs.InvCode, inventory.cInvName, "
          "inventory.cInvStd, Rs.DemDate, Rs.Qty, isnull(Rs.IssQty,0) as IssQty, Rs.Qty - isnull(Rs.IssQty,0) "
          "as iOpenQty into %1 from v_mom_moallocate Rs inner join v_mom_orderdetail R on R.MoDid = Rs.MoDid "
          "inner join inventory on inventory.cInvCode = Rs.InvCode where R.Status = 3 and "
          "isnull(R.byProductFlag,0) = 0 and isnull(Rs.byproductflag,0) = 0 and Rs.DemDate <= ? "
          "and Rs.Qty - isnull(Rs.IssQty,0) > 0%2")
          .arg(q.main, q.where),
      db::positional(q.binds));
}

QStringList kitNumberedArgs(int n) {
  QStringList names;
  for (int k = 1; k <= n; ++k) names << QStringLiteral("@a%1").arg(k);
  return names;
}

}  // namespace

void registerKittingProcedures() {
  static std::once_flag once;
  std::call_once(once, [] {
    db::registerProcedure(
        QString::fromLatin1(kCalParentProcedure),
        {QStringLiteral("@WhCond"), QStringLiteral("@CurQty"), QStringLiteral("@CurQtyActual"),
         QStringLiteral("@Demand"), QStringLiteral("@Kind"), QStringLiteral("@Date"), QStringLiteral("@LpFree")},
        [](db::Connection& c, db::ProcedureArgs& args) {
          CalParentCall call;
          call.warehouseQuery = values::text(args.value(QStringLiteral("@WhCond")));
          call.poolTable = values::text(args.value(QStringLiteral("@CurQty")));
          call.useTable = values::text(args.value(QStringLiteral("@CurQtyActual")));
          call.demandTable = values::text(args.value(QStringLiteral("@Demand")));
          call.kind = args.value(QStringLiteral("@Kind")).toInt();
          call.date = values::text(args.value(QStringLiteral("@Date")));
          call.lpFree = args.value(QStringLiteral("@LpFree")).toInt() == 1;
          proc_cal_Parent(c, call);
          return QVariant();
        });
    db::registerProcedure(QString::fromLatin1(kCalPiecesProcedure),
                          {QStringLiteral("@a1"), QStringLiteral("@a2"), QStringLiteral("@a3"), QStringLiteral("@a4"),
                           QStringLiteral("@a5"), QStringLiteral("@a6"), QStringLiteral("@a7"), QStringLiteral("@a8"),
                           QStringLiteral("@a9"), QStringLiteral("@a10"), QStringLiteral("@a11"),
                           QStringLiteral("@a12"), QStringLiteral("@a13")},
                          [](db::Connection& c, db::ProcedureArgs& args) {
                            auto a = [&](int k) { return args.value(QStringLiteral("@a%1").arg(k)); };
                            CalPiecesCall call;
                            call.viewDate = values::text(a(1));
                            call.warehouseQuery = values::text(a(2));
                            call.poolTable = values::text(a(3));
                            call.useTable = values::text(a(4));
                            call.targetTable = values::text(a(5));
                            call.sourceTable = values::text(a(6));
                            call.step = values::text(a(7));
                            call.levelTo = a(8).toInt();
                            call.level = a(9).toInt();
                            call.kind = a(10).toInt();
                            call.lpFree = a(11).toInt() == 1;
                            call.explodePurchased = a(12).toInt() == 1;
                            call.spreadByBom = values::text(a(13));
                            proc_Cal_Pieces(c, call);
                            return QVariant();
                          });
    for (const char* name : kProductListProcedures) {
      const QStringList params{QStringLiteral("@Demand"), QStringLiteral("@a2"), QStringLiteral("@a3"),
                               QStringLiteral("@a4")};
      db::registerProcedure(QString::fromLatin1(name), params, [name](db::Connection& c, db::ProcedureArgs& args) {
        kitProductList(c, args, name);
        return QVariant();
      });
    }
    db::registerProcedure(QString::fromLatin1(kStockDetailProcedure), kitNumberedArgs(7),
                          [](db::Connection& c, db::ProcedureArgs& args) {
                            kitStockDetail(c, args);
                            return QVariant();
                          });
    db::registerProcedure(QString::fromLatin1(kPurchaseDetailProcedure), kitNumberedArgs(8),
                          [](db::Connection& c, db::ProcedureArgs& args) {
                            kitPurchaseDetail(c, args);
                            return QVariant();
                          });
    // Called by the view with eight arguments (part table last) and by the
    // report's own data class with four.
    db::registerProcedure(QString::fromLatin1(kProductionDetailProcedure), kitNumberedArgs(8),
                          [](db::Connection& c, db::ProcedureArgs& args) {
                            const bool longForm = !values::text(args.value(QStringLiteral("@a8"))).isEmpty();
                            kitProductionDetail(c, args, longForm ? 8 : 4);
                            return QVariant();
                          });
    db::registerProcedure(
        QString::fromLatin1(kReportSourceProcedure), {QStringLiteral("@Table")},
        [](db::Connection& c, db::ProcedureArgs& args) {
          args.resultSets().push_back(reportSource(c, values::text(args.value(QStringLiteral("@Table")))));
          return QVariant();
        });
  });
}

}  // namespace host::kitting
