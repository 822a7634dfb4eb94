#pragma once
// The demo account of the Earmarkorder tests (one per suite, on the binary's
// engine), the server-side login of a clerk on it, and orders of a test's
// own with their material lines.

#include "earmarkorder/material_line_source.h"
#include "earmarkorder/session.h"
#include "hostapi/login.h"
#include "platform/db/connection.h"
#include "platform/ui/scripted_ui.h"
#include "support/query_rows.h"

#include <QString>
#include <QStringList>
#include <memory>

#include <gtest/gtest.h>

namespace earmarkordertest {

QString demoConnectionText();
db::Connection openDemo();

// The session of the entry a test stands in for: the entries and data
// sources a test makes by hand are handed it, as the entry hands them its
// own. One per thread, replaced by resetSession (each case starts afresh).
earmarkorder::Session& session();
std::shared_ptr<earmarkorder::Session> sharedSession();
void resetSession();

// A case over one kind of order (production when the parameter is true,
// outsourcing when false) on a session of its own and a connection of the
// demo account, every question the clerk would see scripted: a question the
// script did not expect fails the case.
class OrderKindCase : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    resetSession();
    c_ = openDemo();
  }
  void TearDown() override {
    resetSession();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
  }
  bool mo() const { return GetParam(); }

  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  db::Connection c_;
};

// The server-side login of `user` in the stock sub-system; null (and a
// failed expectation) when refused.
std::shared_ptr<hostapi::QsLogin> serverLogin(const QString& user = QStringLiteral("demo"));

// The rows of `sql`, each as its cells joined by '|' (numbers as numbers,
// null as "null").
QStringList rowsOf(db::Connection& c, const QString& sql);
// How rowsOf reads a cell.
testsupport::RowText rowsOfText();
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

// An order of either kind with its material lines; the lines' keys in order.
struct Order {
  QString code;
  QStringList lines;
};
Order makeOrder(db::Connection& c, bool production, const QString& code, const QList<QPair<QString, double>>& lines);

// A clerk's source over one order on a connection of its own (lock time-out
// 30 s), every line and head ticked; `release` the mode it opens in.
struct Clerk {
  bool production;
  std::shared_ptr<hostapi::QsLogin> login;
  std::shared_ptr<earmarkorder::MaterialLineSource> source;
  db::Connection c;

  Clerk(bool mo, const QString& code, bool release);
  QStringList rows(const QString& sql) { return rowsOf(c, sql); }
  double number(const QString& sql) { return numberOf(c, sql); }
  int type() const { return production ? 7 : 8; }
  // What `line` holds locked.
  double locked(const QString& line);
  // The sum of the allocation list.
  double allocated();
  // The run over warehouses `wh` and the automatic allocation.
  void reserve(const QString& wh = QStringLiteral("(N'04')"));
  // The release list of the ticked lines, filled whole.
  void listRelease();
  // Every row of the tables a save writes, sorted, per table.
  QStringList account();
  // Every row of the run's three lists, sorted, per list; a list that is
  // not there reads as "none", and leaves a transaction open on the
  // connection usable.
  QStringList lists();
};

}  // namespace earmarkordertest
