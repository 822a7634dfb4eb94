#pragma once
// Whether stock fits a demand on its free items: the one rule every
// reservation run, the kitting view and the order reservation join on.

#include <QList>
#include <QString>

namespace reservation {

// The condition, to append to a join or a where clause, that the stock row
// fits the demand on the free items numbered in `items` (1 to 10): one
// " and (...)" per item. A free item the demand leaves empty or null fits
// every value of the stock's; otherwise the two are equal. `demand` and
// `stock` are column stems with their alias, as "b.cfree" or "B.Free"; they
// are names the caller writes, never outside input.
QString freeItemFit(const QString& demand, const QString& stock, const QList<int>& items);

// The same over all ten free items.
QString freeItemFit(const QString& demand, const QString& stock);

}  // namespace reservation
