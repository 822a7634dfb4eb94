/*
 * Wraps a shared real object and passes the calls listed here on to it, so a derived class that
 * overrides one answer leaves the others as the real object gives them. The wrappers keep the real
 * object alive through a shared pointer and dereference it unchecked, so it must not be null. The
 * real object knows nothing of its wrapper: where its own methods need another answer, they take
 * its own and not the override. LoginWithAccount builds on the login wrapper and replaces one
 * answer, the account.
 */
#pragma once
// An account object that answers as a real one, for tests that change one or
// two of its answers: derive from it and override those. And a login that
// answers as a real one but hands out another account object.

#include "hostapi/login.h"
#include "platform/db/connection.h"

#include <memory>
#include <utility>

namespace testsupport {

// Nothing is cached: each answer is asked of the real account at the time of the call. A virtual
// with a default body added to hostapi::Account needs an override here too, or the wrapper would
// give that default instead of the real account's answer.
class ForwardingAccount : public hostapi::Account {
 public:
  explicit ForwardingAccount(std::shared_ptr<hostapi::Account> real) : real_(std::move(real)) {}
  int QuanDecDgt() const override { return real_->QuanDecDgt(); }
  int NumDecDgt() const override { return real_->NumDecDgt(); }
  int ExchRateDecDgt() const override { return real_->ExchRateDecDgt(); }
  int PriceDecDgt() const override { return real_->PriceDecDgt(); }
  QString FormatQuanDecString() const override { return real_->FormatQuanDecString(); }
  QString FormatNumDecString() const override { return real_->FormatNumDecString(); }
  QString FormatExchDecString() const override { return real_->FormatExchDecString(); }
  QString FormatPriceDecString() const override { return real_->FormatPriceDecString(); }
  QString SysVersion() const override { return real_->SysVersion(); }
  QVariant AccountInfo(const QString& name) const override { return real_->AccountInfo(name); }
  QVariant AutoPriceMatout() const override { return real_->AutoPriceMatout(); }
  QVariant AutoPriceTrans() const override { return real_->AutoPriceTrans(); }
  QString OutPrice() const override { return real_->OutPrice(); }
  QVariant ValueStyle() const override { return real_->ValueStyle(); }
  QVariant WarehouseCheck() const override { return real_->WarehouseCheck(); }
  QVariant DepartmentCheck() const override { return real_->DepartmentCheck(); }
  QVariant RdFlagCheck() const override { return real_->RdFlagCheck(); }
  std::shared_ptr<xml::DomDocument> ControlFormula() const override { return real_->ControlFormula(); }
  QString BatchOut() const override { return real_->BatchOut(); }
  QString InOutTrace() const override { return real_->InOutTrace(); }
  bool FloatRateRule() const override { return real_->FloatRateRule(); }

 protected:
  // Lets an override build on the real answer, as in real().QuanDecDgt() + 1; calling its own
  // method there would recurse without end.
  const hostapi::Account& real() const { return *real_; }

 private:
  std::shared_ptr<hostapi::Account> real_;
};

// A login that answers as a real one, for tests that change one or two of
// its answers: derive from it and override those.
class ForwardingLogin : public hostapi::QsLogin {
 public:
  explicit ForwardingLogin(std::shared_ptr<hostapi::QsLogin> real) : real_(std::move(real)) {}
  bool Load(std::shared_ptr<hostapi::VelaLogin> login) override { return real_->Load(std::move(login)); }
  std::shared_ptr<hostapi::VelaLogin> OldLogin() const override { return real_->OldLogin(); }
  std::shared_ptr<hostapi::Account> GetAccount() const override { return real_->GetAccount(); }
  db::Connection AccountConnection() const override { return real_->AccountConnection(); }
  QString SubSystem() const override { return real_->SubSystem(); }
  QString cSub_Id() const override { return real_->cSub_Id(); }
  QString cUserId() const override { return real_->cUserId(); }
  QString cAcc_Id() const override { return real_->cAcc_Id(); }
  QString GetAuthString(const QString& k, const QString& c, const QString& rw) const override {
    return real_->GetAuthString(k, c, rw);
  }
  QString GetAuthStringEX(const QString& k, const QString& c, const QString& rw) const override {
    return real_->GetAuthStringEX(k, c, rw);
  }
  QString GetWHAuthWithFactory(const QString& f, const QString& rw) const override {
    return real_->GetWHAuthWithFactory(f, rw);
  }

 protected:
  // Not const, though the method is: a const shared pointer still gives access to a changeable
  // object, so a const override can call Load too.
  hostapi::QsLogin& real() const { return *real_; }

 private:
  std::shared_ptr<hostapi::QsLogin> real_;
};

// Only GetAccount changes. AccountConnection, cAcc_Id and the others still come from the real
// login, so a test that reads both sides must pass an account that fits it.
class LoginWithAccount final : public ForwardingLogin {
 public:
  LoginWithAccount(std::shared_ptr<hostapi::QsLogin> real, std::shared_ptr<hostapi::Account> account)
      : ForwardingLogin(std::move(real)), account_(std::move(account)) {}
  std::shared_ptr<hostapi::Account> GetAccount() const override { return account_; }

 private:
  std::shared_ptr<hostapi::Account> account_;
};

}  // namespace testsupport
