#pragma once
// The kitting fixture with a run of the engine behind it: production,
// outsourcing and sales orders for the fixture's product P1, the grid body
// of the view made by the engine, a login for the host's voucher component,
// and the view's two lists as rows a test writes.

#include "../kit_fixture.h"

#include "kitwatch/view_seams.h"
#include "shortage_support.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace hostapi {
class QsLogin;
}  // namespace hostapi

namespace kittest {

class ShortageFixture : public KitFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the engine over demand for P1 of `orderType` (0 sales, 1
  // production, 4 outsourcing) into the view's grid body.
  void runEngine(int orderType);
  // The grid body's row of a component, and its usable free stock set.
  QString gridRow(int partId);
  void setFree(int partId, double free);
  // A product row and a component row of the view's lists.
  void product(const QString& order, const QString& invCode, bool tick = true);
  void component(const QString& autoId, const QString& cstype, bool tick = true);
  bool reserve(short kind, QString& error);
  // Free stock of A in KW1 set afresh: quantity, stopped.
  void setStock(double qty, double stopped = 0);

  std::shared_ptr<hostapi::QsLogin> login_;
  QString soLine_;
  int moLine_ = 0;
  ListCells products_{1};
  ListCells components_{2};
};

}  // namespace kittest
