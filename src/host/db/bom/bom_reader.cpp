/*
 * Feeds the explosion from the account database. Both reads of AccountBomSource put idMarks into
 * the statement's in-list and bind idValues, which must be given the same ids because each decides
 * by the same limit whether ids are bound or written out. Neither read filters by date: explode
 * and chooseVersion do that on the returned rows. partOf and quantityPlaces are single lookups for
 * filling in a request beforehand.
 */
#include "host/db/bom/bom_reader.h"

#include "host/db/account/account_object.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"

namespace host::bom {

namespace {

// A marker per id, the ids bound to them: a text per count of ids, so that
// an explosion asking for a few parts at a time prepares its statements once.
// A long list is written into the text (ids are our own whole numbers): an
// engine takes only so many bound values.
constexpr std::size_t kMostBoundIds = 256;

// Three ids give "?,?,?", while 300 ids give the numbers themselves. An empty list would leave "in
// ()", which is why the callers return before asking.
QString idMarks(const std::vector<int>& ids) {
  QStringList texts;
  texts.reserve(qsizetype(ids.size()));
  const bool bound = ids.size() <= kMostBoundIds;
  for (int id : ids) texts << (bound ? QStringLiteral("?") : QString::number(id));
  return texts.join(QLatin1Char(','));
}

db::BoundValues idValues(const std::vector<int>& ids) {
  // Above the limit the text has no markers, so nothing may be bound.
  if (ids.size() > kMostBoundIds) return {};
  QVariantList values;
  values.reserve(qsizetype(ids.size()));
  for (int id : ids) values << id;
  return db::positional(values);
}

// Nulls become 0, and the explosion acts on that: a null FVFlag means a fixed quantity, a null
// demand-merge type means not reserved, and a null BaseQtyD makes componentQuantity throw.
int whole(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }
double number(const QVariant& v) { return v.isNull() ? 0 : v.toDouble(); }

}  // namespace

std::vector<BomVersion> AccountBomSource::versionsOf(const std::vector<int>& parentPartIds) {
  std::vector<BomVersion> out;
  if (parentPartIds.empty()) return out;
  // The join gives a row per bill and parent, so one BomId can come back for several parts. A bill
  // this filter leaves out cannot serve as rootBomId either: explode refuses one it does not find
  // here.
  db::Recordset rs =
      db::openText(connection_,
                   QStringLiteral("select b.BomId, p.ParentId, b.VersionEffDate, b.VersionEndDate from bom_bom b "
                                  "inner join bom_parent p on p.BomId = b.BomId "
                                  "where b.bomtype = 1 and b.status = 3 and p.ParentId in (%1) order by b.BomId")
                       .arg(idMarks(parentPartIds)),
                   idValues(parentPartIds));
  if (rs.State() == db::adStateClosed) return out;
  for (; !rs.Eof(); rs.MoveNext())
    out.push_back({whole(rs.Fields(0).Value()), whole(rs.Fields(1).Value()), values::dateOf(rs.Fields(2).Value()),
                   values::dateOf(rs.Fields(3).Value())});
  return out;
}

std::vector<BomLine> AccountBomSource::linesOf(const std::vector<int>& bomIds) {
  std::vector<BomLine> out;
  if (bomIds.empty()) return out;
  // A line whose component has no bas_part row drops out through the inner join; the left joins
  // keep a line without inventory data, with a null merge type and policy.
  db::Recordset rs = db::openText(
      connection_,
      QStringLiteral("select d.BomId, d.OpComponentId, d.ComponentId, c.InvCode, c.Free1, c.Free2, c.Free3, c.Free4, "
                     "c.Free5, c.Free6, c.Free7, c.Free8, c.Free9, c.Free10, d.BaseQtyN, d.BaseQtyD, d.CompScrap, "
                     "d.FVFlag, vi.DemandMergeType, i.cSRPolicy, d.EffBegDate, d.EffEndDate from bom_opcomponent d "
                     "inner join bas_part c on c.PartId = d.ComponentId "
                     "left join v_bas_Inventory vi on vi.InvCode = c.InvCode "
                     "left join Inventory i on i.cInvCode = c.InvCode "
                     "where d.BomId in (%1) order by d.BomId, d.OpComponentId")
          .arg(idMarks(bomIds)),
      idValues(bomIds));
  if (rs.State() == db::adStateClosed) return out;
  for (; !rs.Eof(); rs.MoveNext()) {
    BomLine l;
    l.bomId = whole(rs.Fields(0).Value());
    l.opComponentId = whole(rs.Fields(1).Value());
    l.componentPartId = whole(rs.Fields(2).Value());
    l.invCode = values::text(rs.Fields(3).Value());
    // Fields are read by position: the free items fill 4 to 13, so BaseQtyN follows at 14. A
    // column added to the select shifts those after it.
    for (int k = 0; k < 10; ++k) l.free << values::text(rs.Fields(4 + k).Value());
    l.baseQtyN = number(rs.Fields(14).Value());
    l.baseQtyD = number(rs.Fields(15).Value());
    l.compScrap = number(rs.Fields(16).Value());
    l.fvFlag = whole(rs.Fields(17).Value());
    l.demandMergeType = whole(rs.Fields(18).Value());
    l.policy = values::text(rs.Fields(19).Value());
    l.effective = values::dateOf(rs.Fields(20).Value());
    l.end = values::dateOf(rs.Fields(21).Value());
    out.push_back(l);
  }
  return out;
}

int partOf(db::Connection& connection, const QString& invCode, const QStringList& free) {
  QString where = QStringLiteral("InvCode = ?");
  QVariantList args{invCode};
  // All ten free items are compared, with null and empty treated alike: a list holding just "Red"
  // finds the part with Free1 "Red" and the other nine empty.
  for (int k = 0; k < 10; ++k) {
    where += QStringLiteral(" and isnull(Free%1, N'') = isnull(?, N'')").arg(k + 1);
    args << (k < free.size() ? free[k] : QString());
  }
  db::Recordset rs =
      db::openText(connection, QStringLiteral("select min(PartId) from bas_part where ") + where, db::positional(args));
  if (rs.State() == db::adStateClosed || rs.Eof()) return 0;
  // min() returns one row even when nothing matches; its null becomes 0. Of several matching parts
  // the lowest id is taken.
  return whole(rs.Fields(0).Value());
}

int quantityPlaces(db::Connection& connection) { return Account::loadQuantityPlaces(connection); }

}  // namespace host::bom
