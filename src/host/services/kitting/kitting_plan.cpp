/*
 * Shares limited stock among orders, one head after another. The lines are first summed into a
 * need per head and item, then each head takes its kits from the stock left by those before it.
 * The caller's stock is changed in the process.
 */
#include "host/services/kitting/kitting_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace host::kitting {
namespace {

// Stock and requirements are decimals held as doubles: 0.3 / 0.1 must count
// as 3 whole kits, not 2.
constexpr double kTolerance = 1e-9;

// The margin is relative for ratios above 1, as rounding error grows with the size. perKit must be
// positive; planKits() drops the lines and heads that would make it zero.
double wholeKits(double free, double perKit) {
  if (free <= 0) return 0;
  const double ratio = free / perKit;
  return std::floor(ratio + kTolerance * std::max(1.0, std::abs(ratio)));
}

}  // namespace

std::vector<KitCount> planKits(std::vector<KitHead> heads, const std::vector<KitLine>& lines, FreeStock& stock) {
  std::stable_sort(heads.begin(), heads.end(),
                   [](const KitHead& a, const KitHead& b) { return a.priority < b.priority; });

  // Need per kit of each head, by item, in the order the items first appear.
  struct Need {
    QString invCode;
    double requirement = 0;
  };
  QHash<QString, std::vector<Need>> needs;
  for (const KitLine& line : lines) {
    if (!line.followsKits || line.requirement <= 0) continue;
    std::vector<Need>& list = needs[line.headKey];
    const auto it = std::find_if(list.begin(), list.end(), [&](const Need& n) { return n.invCode == line.invCode; });
    if (it == list.end())
      list.push_back(Need{line.invCode, line.requirement});
    else
      it->requirement += line.requirement;
  }

  std::vector<KitCount> counts;
  for (const KitHead& head : heads) {
    const auto found = needs.constFind(head.key);
    if (found == needs.constEnd() || head.orderQty <= 0) continue;
    double kits = std::numeric_limits<double>::infinity();
    for (const Need& need : *found)
      kits = std::min(kits, wholeKits(stock.value(need.invCode), need.requirement / head.orderQty));
    // For example, an order of 10 needing 20 of an item takes 2 per kit: 7 free give 3 kits, an
    // open quantity of 2 cuts that to 2, and 3 stay for later heads.
    kits = std::max(0.0, std::min(kits, head.openQty));
    for (const Need& need : *found) {
      if (kits <= 0) break;
      stock[need.invCode] = stock.value(need.invCode) - kits * need.requirement / head.orderQty;
    }
    counts.push_back(KitCount{head.key, kits});
  }
  return counts;
}

}  // namespace host::kitting
