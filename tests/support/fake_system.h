#pragma once
// A system object that hands out a connection to an account, for what is
// initialised with one (the refer object) in tests and benchmarks, and the
// login it was given (none unless one is). It needs no library of its own.

#include "hostapi/login.h"
#include "platform/db/connection.h"

#include <QString>

#include <memory>
#include <utility>

namespace testsupport {

class FakeSystem final : public hostapi::QsLogin {
 public:
  explicit FakeSystem(db::Connection connection, std::shared_ptr<hostapi::VelaLogin> login = nullptr)
      : connection_(std::move(connection)), login_(std::move(login)) {}
  bool Load(std::shared_ptr<hostapi::VelaLogin>) override { return true; }
  std::shared_ptr<hostapi::VelaLogin> OldLogin() const override { return login_; }
  std::shared_ptr<hostapi::Account> GetAccount() const override { return nullptr; }
  db::Connection AccountConnection() const override { return connection_; }
  QString SubSystem() const override { return QStringLiteral("ST"); }
  QString cSub_Id() const override { return QStringLiteral("ST"); }
  QString cUserId() const override { return QStringLiteral("demo"); }
  QString cAcc_Id() const override { return QStringLiteral("001"); }
  QString GetAuthString(const QString&, const QString&, const QString&) const override { return QString(); }
  QString GetAuthStringEX(const QString&, const QString&, const QString&) const override { return QString(); }
  QString GetWHAuthWithFactory(const QString&, const QString&) const override { return QString(); }

 private:
  db::Connection connection_;
  std::shared_ptr<hostapi::VelaLogin> login_;
};

}  // namespace testsupport
