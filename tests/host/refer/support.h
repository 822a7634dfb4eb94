#pragma once
// What the refer-object tests share: a refer object of the mode a test runs
// in, on the demo account (read only), and the values of a list's column.

#include "host/services/refer/refer_object.h"
#include "platform/db/connection.h"
#include "platform/xml/dom.h"
#include "support/demo_account.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

namespace refertest {

// The values of column `name` in the list's rows; "<null>" where a row has none.
QStringList column(const xml::DomDocument& doc, const QString& name);

// A refer object of the mode the test is given, initialised as the instance
// `instanceId` on a connection of its own to the demo account.
class ReferModeFixture : public ::testing::TestWithParam<int> {
 protected:
  explicit ReferModeFixture(QString instanceId) : instanceId_(std::move(instanceId)) {}
  void SetUp() override;
  void TearDown() override;

  db::Connection account_;
  std::unique_ptr<host::refer::ReferObject> refer_;
  host::refer::ModeInfo info_;

 private:
  QString instanceId_;
};

}  // namespace refertest
