#include "earmarklot/run/work_tables.h"

#include "earmarklot/mod_public.h"

#include "platform/db/recordset.h"
#include "platform/values/quoting.h"

#include <optional>

namespace earmarklot::run {

namespace {

// The select list without the numbering column, which the table fills itself.
QString withoutNumbering(const QString& columns) {
  const QString numbered = QLatin1String(kNumberedKeyid);
  const qsizetype at = columns.indexOf(numbered);
  if (at < 0) return columns;
  QString before = columns.left(at);
  QString after = columns.mid(at + numbered.size());
  if (after.trimmed().startsWith(QLatin1Char(','))) {
    after = after.mid(after.indexOf(QLatin1Char(',')) + 1);
  } else {
    const qsizetype comma = before.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) before = before.left(comma);
  }
  return before + after;
}

// The table's columns as made, the numbering column left out: the list a
// fill of the kept table names.
QString filledColumns(db::Connection& conn, const QString& table, bool numbered) {
  db::Recordset rs;
  rs.Open(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=2"), conn, db::adOpenStatic,
          db::adLockReadOnly);
  QStringList names;
  const db::FieldCollection fields = rs.Fields();
  for (int k = 0; k < fields.Count(); ++k) {
    const QString name = fields.Item(k).Name();
    if (numbered && name.compare(QLatin1String("keyid"), Qt::CaseInsensitive) == 0) continue;
    names << name;
  }
  return names.join(QLatin1Char(','));
}

// Whether the table is there: a kept table may have gone with its
// connection (a #temp table) or been dropped by other means than DropTable.
bool tableExists(db::Connection& conn, const QString& table) {
  const QString name = table.startsWith(QLatin1Char('#')) ? QStringLiteral("tempdb..") + table : table;
  db::Recordset rs;
  rs.Open(QStringLiteral("select case when object_id(%1) is null then 0 else 1 end").arg(values::sqlLiteral(name)),
          conn, db::adOpenStatic, db::adLockReadOnly);
  return !rs.Eof() && rs.Fields(0).Value().toInt() == 1;
}

}  // namespace

QString workTableIndex(const QString& prefix, const char* name, const QString& table, const char* columns) {
  return QStringLiteral("create index ix_") + prefix + QLatin1String(name) + QStringLiteral(" on ") + table +
         QStringLiteral(" (") + QLatin1String(columns) + QStringLiteral(") ");
}

QStringList reservInvIndexes(const QString& prefix, const QString& table) {
  return {workTableIndex(prefix, "ReservInv_keyid", table, "keyid"),
          workTableIndex(prefix, "ReservInv_partid", table, "partid"),
          workTableIndex(prefix, "ReservInv_partid_demand", table, "partid,isotype,isodid")};
}

QStringList reservResultIndexes(const QString& prefix, const QString& table) {
  return {workTableIndex(prefix, "ReservResult_keyid", table, "keyid"),
          workTableIndex(prefix, "ReservResultpartid", table, "partid")};
}

QStringList reservDetailIndexes(const QString& prefix, const QString& table) {
  // A pair is found by both its keys: a stock row of an item pairs with every
  // demand row of the item, so a search by one key walks as many pairs as the
  // item has demands, and the pairs' inserts and the allocation search for
  // every pair they write.
  return {workTableIndex(prefix, "ReservDetail_invkeyid_stockkeyid", table, "invkeyid,stockkeyid"),
          workTableIndex(prefix, "ReservDetail_stockkeyid", table, "stockkeyid"),
          workTableIndex(prefix, "ReservDetail_keyid", table, "keyid")};
}

QString workTableBatch(const WorkTableFill& fill) {
  QString s = QStringLiteral("select ") + fill.columns + QStringLiteral(" into ") + fill.table + fill.source;
  for (const QString& index : fill.indexes) s += QStringLiteral("\r\n ") + index;
  return s;
}

namespace {

// What the source's earlier runs kept of `key`, or null.
const KeptWorkTable* keptBefore(const RunContext& ctx, const QString& key) {
  return ctx.kept ? KeptWorkTableOf(*ctx.kept, key) : nullptr;
}

// Drops the table; what earlier runs kept of it, and made from it, is made
// anew by the next run.
void dropWorkTable(RunContext& ctx, const QString& table) {
  DropTable(ctx.conn, table);
  if (ctx.kept) ForgetWorkTableIn(*ctx.kept, table);
}

}  // namespace

void fillWorkTable(RunContext& ctx, const WorkTableFill& fill) {
  const QString key = WorkTableKey(ctx.prefix, fill.table);
  const QString definition = workTableBatch(fill);
  // A table this run made or filled already stands as it left it.
  std::optional<KeptWorkTable> kept;
  if (const auto made = ctx.workTables.constFind(key); made != ctx.workTables.constEnd())
    kept = made.value();
  else if (const KeptWorkTable* before = keptBefore(ctx, key); before && tableExists(ctx.conn, fill.table))
    kept = *before;
  if (kept && kept->definition == definition) {
    // Emptied with its numbering back at the seed, then filled in the order
    // the select gives: the rows and keys a table made anew would hold.
    ctx.conn.Execute(QStringLiteral("truncate table ") + fill.table + QStringLiteral("\r\n insert into ") + fill.table +
                     QStringLiteral(" (") + kept->columns + QStringLiteral(") select ") +
                     withoutNumbering(fill.columns) + fill.source);
    ctx.workTables.insert(key, *kept);
    return;
  }
  dropWorkTable(ctx, fill.table);
  // What this run made from the dropped table is made anew as well.
  ForgetWorkTableIn(ctx.workTables, fill.table);
  ctx.conn.Execute(definition);
  const bool numbered = fill.columns.contains(QLatin1String(kNumberedKeyid));
  ctx.workTables.insert(key, KeptWorkTable{definition, filledColumns(ctx.conn, fill.table, numbered)});
}

void measure(RunContext& ctx, const QString& table) { ctx.conn.Execute(QStringLiteral("update statistics ") + table); }

void measureFilled(RunContext& ctx, const QString& table) {
  // A step the run was handed may fill the table its own way, or not at all.
  if (!ctx.workTables.contains(WorkTableKey(ctx.prefix, table))) return;
  measure(ctx, table);
}

WorkTableFill parentLinksFill(const RunContext& ctx) {
  return {ctx.Parentid,
          QStringLiteral("parentid,ibomclass"),
          QStringLiteral(" from ") + ctx.BomSpread + QStringLiteral(" where 1=2 "),
          {}};
}

void dropUnkeptWorkTables(RunContext& ctx, const QStringList& tables) {
  for (const QString& table : tables)
    if (!keptBefore(ctx, WorkTableKey(ctx.prefix, table))) dropWorkTable(ctx, table);
}

void reclaimKeptWorkTables(RunContext& ctx, const QStringList& tables) {
  for (const QString& table : tables)
    if (keptBefore(ctx, WorkTableKey(ctx.prefix, table)) && tableExists(ctx.conn, table))
      ctx.conn.Execute(QStringLiteral("alter table ") + table + QStringLiteral(" rebuild"));
}

void keepRunWorkTables(const RunContext& ctx) {
  if (ctx.kept) KeepWorkTables(*ctx.kept, ctx.workTables);
}

}  // namespace earmarklot::run
