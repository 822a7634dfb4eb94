#pragma once
// A small BOM fixture on the demo account for the kitting engine's tests:
// a product P1 with a three-level BOM (a component twice, a fixed quantity,
// an older dated version), a product P2 whose only BOM has status 1, an
// order BOM, items with and without reservation policy, stock in a counted
// and an uncounted warehouse; and the session of a run over them.

#include "kitwatch/session.h"
#include "platform/db/connection.h"

#include <gtest/gtest.h>

#include <QString>
#include <QVariantList>

namespace kittest {

// Part ids of the fixture.
inline constexpr int kP1 = 934001, kP2 = 934002, kA = 934011, kS1 = 934012, kB = 934013, kS2 = 934014, kC = 934015,
                     kX = 934016, kY = 934017, kQ = 934018;
// BOM ids.
inline constexpr int kBomP1 = 93401, kBomS1 = 93402, kBomS2 = 93403, kBomP1Old = 93404, kBomOrder = 93405,
                     kBomP2 = 93406;

class KitFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void exec(const QString& sql, const QVariantList& values = {});
  QString first(const QString& sql, const QVariantList& values = {});
  // Rows of a query as "a|b|c" lines.
  QString rows(const QString& sql);

  // Creates the session's demand table and empty stock pools.
  void createDemandTables();
  // Makes the collectors' work table (_Temp1) afresh and names it in table_.
  void freshSupplyDemandTable();
  // One demand row of product `partId` ("P1"...) for order line `isodid`.
  void addDemand(int priority, int partId, const QString& invCode, double qty, int isodid, int soType,
                 const QString& soDId, const QString& billDate = QStringLiteral("2026-06-01"));
  void setBomStatusRule(int rule);
  // The session of the run under test (an entry's own in the program).
  kitwatch::Session& session() { return *session_; }
  // A fresh session, nothing of the last one kept.
  void resetSession() { session_ = std::make_shared<kitwatch::Session>(); }

  std::shared_ptr<kitwatch::Session> session_ = std::make_shared<kitwatch::Session>();
  db::Connection conn_;
  std::shared_ptr<db::Connection> shared_;
  int keptRule_ = 3;
  QString table_;
};

}  // namespace kittest
