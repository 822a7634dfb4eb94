/*
 * Works in three separate passes: it reads the rows of #tmp_bomparent into requests, explodes them
 * through one account source, and only then inserts the trees into #tmp_result. A refusal in any
 * explosion therefore comes before the first insert. Each tree numbers its nodes from 1, so the
 * writing pass shifts them by the count of nodes already written.
 */
#include "host/db/bom/bom_procedure.h"

#include "host/db/bom/bom_explosion.h"
#include "host/db/bom/bom_reader.h"
#include "platform/db/procedures.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace host::bom {

namespace {

// Rows per insert: few statements, well below every engine's parameter limit.
constexpr int kRowsPerInsert = 50;

// The order must match the values in appendRow, and the number of names kColumnCount.
const QString kColumns = QStringLiteral(
    "autoid, parentautoid, level, OpComponentId, CompId, InvCode, Free1, Free2, Free3, Free4, Free5, Free6, Free7, "
    "Free8, Free9, Free10, BaseQtyN, BaseQtyD, CompScrap, FVQty, UseQty, Cqty, SoType, SoDId, SoCode, Policy, BomType");
// Also sets the size of a statement: 50 rows of 27 columns bind 1350 values.
constexpr int kColumnCount = 27;

void appendRow(QVariantList& args, const BomNode& n, int offset) {
  // A parent of 0 marks the first level and is not shifted: with offset 5, node 2 under node 1 is
  // written as 7 under 6.
  args << n.autoId + offset << (n.parentAutoId == 0 ? 0 : n.parentAutoId + offset) << n.level << n.line.opComponentId
       << n.line.componentPartId << n.line.invCode;
  // value(k) gives an empty text past the list's end, so a row has its 27 values even when free is
  // short.
  for (int k = 0; k < 10; ++k) args << n.line.free.value(k);
  args << n.line.baseQtyN << n.line.baseQtyD << n.line.compScrap << n.line.fvFlag << n.quantity.useQty
       << n.quantity.cqty << n.demand.soType << n.demand.soDId << n.demand.soCode << n.line.policy << 1;
}

void writeNodes(db::Connection& connection, const std::vector<BomNode>& nodes, int offset) {
  // 120 nodes go out as inserts of 50, 50 and 20 rows; an empty tree runs no statement.
  for (size_t from = 0; from < nodes.size(); from += kRowsPerInsert) {
    const size_t to = std::min(nodes.size(), from + kRowsPerInsert);
    QStringList rows;
    QVariantList args;
    const QString marks = QStringLiteral("(") + QStringList(kColumnCount, QStringLiteral("?")).join(QLatin1Char(',')) +
                          QStringLiteral(")");
    for (size_t i = from; i < to; ++i) {
      rows << marks;
      appendRow(args, nodes[i], offset);
    }
    db::executeText(connection,
                    QStringLiteral("insert into #tmp_result (%1) values %2").arg(kColumns, rows.join(QLatin1Char(','))),
                    db::positional(args));
  }
}

}  // namespace

void Usp_BO_GetCompQtyEx(db::Connection& connection) {
  db::Recordset parents = db::openText(
      connection, QStringLiteral("select invcode, free1, free2, free3, free4, free5, free6, free7, free8, free9, "
                                 "free10, partid, VersionEffDate, qty, orderdid, socode, cdetailsdemandcode "
                                 "from #tmp_bomparent"));
  if (parents.State() == db::adStateClosed) return;
  std::vector<ExplosionRequest> requests;
  for (; !parents.Eof(); parents.MoveNext()) {
    ExplosionRequest r;
    r.rootInvCode = values::text(parents.Fields(0).Value());
    QStringList free;
    for (int k = 0; k < 10; ++k) free << values::text(parents.Fields(1 + k).Value());
    const QVariant part = parents.Fields(11).Value();
    r.rootPartId = part.isNull() || part.toInt() == 0 ? partOf(connection, r.rootInvCode, free) : part.toInt();
    r.date = values::dateOf(parents.Fields(12).Value());
    r.qty = parents.Fields(13).Value().toDouble();
    r.order.orderLineId = parents.Fields(14).Value().toInt();
    r.order.orderCode = values::text(parents.Fields(15).Value());
    r.order.demandClassCode = values::text(parents.Fields(16).Value());
    // orderKind and rootBomId keep their defaults, so these rows follow the sales-order demand
    // rules and their bill is chosen by date.
    requests.push_back(r);
  }
  if (requests.empty()) return;
  const int places = quantityPlaces(connection);
  AccountBomSource source(connection);
  std::vector<std::vector<BomNode>> trees;
  for (ExplosionRequest& r : requests) {
    r.places = places;
    // An item without a part gets an empty tree instead of an error, and its date is not checked.
    if (r.rootPartId == 0) {
      trees.emplace_back();
      continue;
    }
    try {
      trees.push_back(explode(r, source));
    } catch (const platform::Error&) {
      // Caught ahead of the handler below so that it passes on unchanged, without being wrapped
      // again.
      throw;
    } catch (const std::runtime_error& e) {
      // The caller sees the refusal as the procedure's error, as any other.
      throw db::Error(QString::fromStdString(e.what()),
                      QStringLiteral("exec ") + QString::fromLatin1(kCompQtyProcedure));
    }
  }
  int offset = 0;
  for (const std::vector<BomNode>& tree : trees) {
    writeNodes(connection, tree, offset);
    // After trees of 3 and 4 nodes the offset is 7, so the third tree starts at autoid 8.
    offset += int(tree.size());
  }
}

void registerBomProcedure() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Takes no parameters and returns an empty value; the outcome is the rows left in #tmp_result.
    db::registerProcedure(QString::fromLatin1(kCompQtyProcedure), {}, [](db::Connection& c, db::ProcedureArgs&) {
      Usp_BO_GetCompQtyEx(c);
      return QVariant();
    });
  });
}

}  // namespace host::bom
