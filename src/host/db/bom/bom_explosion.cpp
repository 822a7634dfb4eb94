/*
 * Builds the tree breadth first. For each level, explode asks the source for the versions of that
 * level's parts, picks one bill per part, reads those bills' lines and turns each valid line into
 * a node, which is then a parent on the next level. The growing node vector carries the structure:
 * parents are held as indexes into it, and a node's autoId is its index plus one, which the walks
 * towards the root rely on. Quantities pass downwards already rounded. A refusal throws, so no
 * partial tree is returned.
 */
#include "host/db/bom/bom_explosion.h"

#include "platform/values/values.h"

#include <QHash>
#include <algorithm>
#include <stdexcept>

namespace host::bom {

namespace {

ComponentDemand exportComponentDemand(int demandMergeType, const OrderDemand& order) {
  const QString& id = order.demandId;
  const QString& code = order.orderCode;
  switch (demandMergeType) {
    case 1:
      // A demand class fills both fields with the id; the caller's code is not used.
      if (order.demandType == 4) return {4, id, id};
      return {6, code, code};
    case 2:
      if (order.demandType == 6) return {6, id, code};
      if (order.demandType == 4) return {4, id, id};
      return {3, id, code};
    case 3:
      // Only the test is trimmed; a code that passes it is returned with its blanks.
      if (order.demandClassCode.trimmed().isEmpty()) return {0, QString(), QString()};
      return {4, order.demandClassCode, order.demandClassCode};
    default:
      return {0, QString(), QString()};
  }
}

}  // namespace

ComponentDemand componentDemand(int demandMergeType, const OrderDemand& order) {
  if (order.orderKind == kExportOrders) return exportComponentDemand(demandMergeType, order);
  switch (demandMergeType) {
    case 1:
      return {5, order.orderCode, order.orderCode};
    case 2:
      return {1, QString::number(order.orderLineId), order.orderCode};
    case 3:
      // An empty class code stays under type 4 here; only the export rules turn it into type 0.
      return {4, order.demandClassCode, order.demandClassCode};
    default:
      return {0, QString(), QString()};
  }
}

// The total is made from the unrounded unit quantity, so it can differ from useQty times the
// parent quantity: 1/3 without scrap for 10 parents at 2 places gives useQty 0.33 but cqty 3.33,
// not 3.30.
ComponentQuantity componentQuantity(const BomLine& line, double parentQty, int places) {
  // Floating-point division by zero would raise no error and would carry an infinity or NaN down
  // the tree.
  if (line.baseQtyD == 0)
    throw std::runtime_error(QStringLiteral("The bill-of-materials line %1 (component %2) has a base quantity "
                                            "denominator of 0.")
                                 .arg(line.opComponentId)
                                 .arg(line.invCode)
                                 .toStdString());
  const double perUnit = line.baseQtyN / line.baseQtyD * (1 + line.compScrap / 100);
  const double whole = line.fvFlag == 1 ? perUnit * parentQty : perUnit;
  return {values::roundTo(perUnit, places, values::Rounding::HalfAway),
          values::roundTo(whole, places, values::Rounding::HalfAway)};
}

namespace {

bool validAt(const QDate& effective, const QDate& end, const QDate& date) {
  if (effective.isValid() && effective > date) return false;
  return !end.isValid() || date < end;
}

}  // namespace

std::optional<int> chooseVersion(const std::vector<BomVersion>& versions, int parentPartId, const QDate& date) {
  const BomVersion* best = nullptr;
  for (const BomVersion& v : versions) {
    if (v.parentPartId != parentPartId) continue;
    if (!validAt(v.effective, v.end, date)) continue;
    if (!best) {
      best = &v;
      continue;
    }
    // An unset effective date counts as the earliest.
    const bool later = v.effective.isValid() && (!best->effective.isValid() || v.effective > best->effective);
    // Two unset dates compare equal, so the higher bomId decides between them too.
    const bool same = v.effective == best->effective;
    if (later || (same && v.bomId > best->bomId)) best = &v;
  }
  if (!best) return std::nullopt;
  return best->bomId;
}

namespace {

// What one node (or the item itself, index -1) stands for while its level is read.
struct Parent {
  // An index and not a pointer, because the node vector may reallocate while children are
  // appended.
  int node = -1;
  int partId = 0;
  double qty = 0;
};

[[noreturn]] void containsItself(const ExplosionRequest& request, const std::vector<BomNode>& nodes, int parentNode,
                                 const BomLine& line) {
  QStringList path{line.invCode};
  // An autoId less one is the node's index; the first level's parentAutoId of 0 gives -1 and ends
  // the walk.
  for (int i = parentNode; i >= 0; i = nodes[size_t(i)].parentAutoId - 1) path.prepend(nodes[size_t(i)].line.invCode);
  path.prepend(request.rootInvCode);
  throw std::runtime_error(QStringLiteral("The bill of materials of %1 contains itself: %2.")
                               .arg(line.invCode, path.join(QStringLiteral(" > ")))
                               .toStdString());
}

// Looks only along the path to the root, so a part may appear in several branches. The root has no
// node and is compared separately. Without this check a circular bill would keep explode adding
// levels without end.
bool isAncestor(const ExplosionRequest& request, const std::vector<BomNode>& nodes, int parentNode, int partId) {
  if (partId == request.rootPartId) return true;
  for (int i = parentNode; i >= 0; i = nodes[size_t(i)].parentAutoId - 1)
    if (nodes[size_t(i)].line.componentPartId == partId) return true;
  return false;
}

}  // namespace

std::vector<BomNode> explode(const ExplosionRequest& request, BomSource& source) {
  if (!request.date.isValid())
    throw std::runtime_error(QStringLiteral("The bill of materials of %1 has no date to be valid at.")
                                 .arg(request.rootInvCode)
                                 .toStdString());
  std::vector<BomNode> nodes;
  std::vector<Parent> level{{-1, request.rootPartId, request.qty}};
  for (int depth = 1; !level.empty(); ++depth) {
    std::vector<int> parts;
    // A part standing under several parents is asked for once; its lines are then used for each of
    // those parents.
    for (const Parent& p : level)
      if (std::find(parts.begin(), parts.end(), p.partId) == parts.end()) parts.push_back(p.partId);
    const std::vector<BomVersion> versions = source.versionsOf(parts);
    QHash<int, int> bomOfPart;
    std::vector<int> boms;
    for (int part : parts) {
      // The clerk's bill replaces the choice by date for the root alone; its lines must still be
      // valid at the date.
      if (depth == 1 && request.rootBomId != 0) {
        const bool ofTheItem = std::any_of(versions.begin(), versions.end(), [&](const BomVersion& v) {
          return v.bomId == request.rootBomId && v.parentPartId == part;
        });
        if (!ofTheItem)
          throw std::runtime_error(QStringLiteral("The bill of materials %1 is not one of %2.")
                                       .arg(request.rootBomId)
                                       .arg(request.rootInvCode)
                                       .toStdString());
        bomOfPart.insert(part, request.rootBomId);
        boms.push_back(request.rootBomId);
        continue;
      }
      if (const std::optional<int> bom = chooseVersion(versions, part, request.date)) {
        bomOfPart.insert(part, *bom);
        if (std::find(boms.begin(), boms.end(), *bom) == boms.end()) boms.push_back(*bom);
      }
    }
    // No part of this level has a bill, so all its nodes are leaves.
    if (boms.empty()) break;
    std::vector<BomLine> lines = source.linesOf(boms);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const BomLine& a, const BomLine& b) { return a.opComponentId < b.opComponentId; });
    // Points into lines, which must not be changed or re-sorted from here on.
    QHash<int, std::vector<const BomLine*>> linesOfBom;
    for (const BomLine& line : lines)
      if (validAt(line.effective, line.end, request.date)) linesOfBom[line.bomId].push_back(&line);

    std::vector<Parent> next;
    for (const Parent& p : level) {
      const auto bom = bomOfPart.constFind(p.partId);
      if (bom == bomOfPart.constEnd()) continue;
      for (const BomLine* line : linesOfBom.value(*bom)) {
        if (isAncestor(request, nodes, p.node, line->componentPartId)) containsItself(request, nodes, p.node, *line);
        BomNode n;
        n.autoId = int(nodes.size()) + 1;
        n.parentAutoId = p.node < 0 ? 0 : nodes[size_t(p.node)].autoId;
        n.level = depth;
        n.line = *line;
        // p.qty is the parent's rounded cqty: a parent at 3.33 with a 2/1 line that follows it
        // gives 6.66.
        n.quantity = componentQuantity(*line, p.qty, request.places);
        n.demand = componentDemand(line->demandMergeType, request.order);
        nodes.push_back(n);
        next.push_back({int(nodes.size()) - 1, line->componentPartId, n.quantity.cqty});
      }
    }
    level = std::move(next);
  }
  return nodes;
}

}  // namespace host::bom
