#pragma once
// The demo account of the Earmarkorder tests (one per suite, on the binary's
// engine), the server-side login of a clerk on it, and orders of a test's
// own with their material lines.

#include "hostapi/login.h"
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace earmarkordertest {

QString demoConnectionText();
db::Connection openDemo();

// The server-side login of `user` in the stock sub-system; null (and a
// failed expectation) when refused.
std::shared_ptr<hostapi::QsLogin> serverLogin(const QString& user = QStringLiteral("demo"));

// The rows of `sql`, each as its cells joined by '|' (numbers as numbers,
// null as "null").
QStringList rowsOf(db::Connection& c, const QString& sql);
double numberOf(db::Connection& c, const QString& sql);

// A production order of its own: one order line, one material line per
// item and quantity given; `lineIds` the material lines' keys.
struct ProductionOrder {
  QString code;
  QStringList lineIds;
  ProductionOrder(db::Connection& c, const QString& orderCode, const QList<QPair<QString, double>>& lines);
};

// An audited outsourcing order of its own: one order line, one material
// line per item given, each consumed (bComsumeOM).
struct OutsourcingOrder {
  QString code;
  QString headId;
  QStringList lineIds;
  OutsourcingOrder(db::Connection& c, const QString& orderCode, const QList<QPair<QString, double>>& lines);
};

}  // namespace earmarkordertest
