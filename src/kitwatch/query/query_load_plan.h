#pragma once
// The plan of a supply and demand load, apart from running it: the
// collectors in their fixed order with their guards and failure keys, the
// stock-record type lists, the filter texts the collectors take, and the
// collector tables' statements.

#include "kitwatch/session.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kitwatch {

// Reads them with `valueOf` (an option's text, "" when unset).
CheckOptions checkOptionsOf(const std::function<QString(const QString&)>& valueOf);

// Stock-record voucher types: in "10,01,08" (product, purchase, other in),
// out "09,11,32" (other out, material out, sale out), by the options.
QString inTypeList(const CheckOptions& options);
QString outTypeList(const CheckOptions& options);

// A collector of the load: its step, name and failure keys (view load,
// report load).
struct CollectorStep {
  const char* step;
  const char* name;
  const char* viewKey;
  const char* reportKey;
};

// The collectors that run, in their order, for the supply and demand
// flags, the check options and the edition.
std::vector<CollectorStep> collectorsToRun(const AvailFlags& flags, const CheckOptions& options, bool edition2);

// " and  (sinv)" with T.cInvCode read as inventory.cInvCode, then " and "
// + sWhere; "" when both are empty.
QString invCondition(const QString& sinv, const QString& sWhere);
// The chosen warehouses, else the rights text when a warehouse or factory
// check is on, else "".
QString whCondition(const QString& sWhare, const CheckOptions& options, const QString& rightsText);
// The chosen warehouses as the collectors take them: "" when all are chosen.
QString collectorWarehouses(const QString& sWhare, const QString& sAllWarehouses);

// The collector tables.
QString createSupplyDemandSql(const QString& table);
QString createSupplyDemandLPSql(const QString& table, bool reportLoad);
// Lines of pegged items lose their tracking.
QString peTrackingResetSql(const QString& table);
// The tracked supply and demand (SELECT INTO `tracked`): a line keeps its
// demand type only for a tracked item (LP special-order, or PE tracked to
// sales bills), with the order code and line number of a sales (1) or
// export (3) order line, or the tracking id of another type; then the
// reservation-tracking condition (" (1=1)" when it is empty).
QString trackedSupplyDemandSql(const QString& tracked, const QString& supplyDemand, const QString& sLPcondition,
                               bool reportLoad);

}  // namespace kitwatch
