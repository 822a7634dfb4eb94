#pragma once
// A host login that needs no account: user "demo" of account "001" in
// sub-system "ST", logged in on `curDate` in `language`, with no data rights
// switched on and every task granted. Tests derive from it to record or
// refuse what they examine.

#include "hostapi/login.h"

#include <QString>

namespace testsupport {

class StubVelaLogin : public hostapi::VelaLogin {
 public:
  bool Login(const QString&) override { return true; }
  QString cAcc_Id() const override { return QStringLiteral("001"); }
  QString cAccName() const override { return QString(); }
  QString cUserId() const override { return QStringLiteral("demo"); }
  QString cUserName() const override { return QString(); }
  QString cSub_Id() const override { return QStringLiteral("ST"); }
  QString KoDbName() const override { return QString(); }
  QString KoCurrentDb() const override { return QString(); }
  QString ConnectionString() const override { return QString(); }
  QString CurDate() const override { return curDate; }
  QString LanguageRegion() const override { return language; }
  QString GetIstallPath() const override { return QString(); }
  QString GetAuthString(const QString&, const QString&, const QString&) const override { return QString(); }
  QString AuthString() const override { return QString(); }
  void setAuthString(const QString&) override {}
  bool TaskExec(const QString&, int, int) override { return true; }
  QString ShareString() const override { return QString(); }
  long ErrorNumber() const override { return 0; }
  void ClearError() override {}

  QString language = QStringLiteral("zh-cn");
  QString curDate = QStringLiteral("2026-12-15");
};

// A stub login that counts how often it is asked for its language, for the
// tests of what reads it once.
class LanguageCountingLogin : public StubVelaLogin {
 public:
  explicit LanguageCountingLogin(const QString& languageRegion) { language = languageRegion; }
  QString LanguageRegion() const override {
    ++asked;
    return language;
  }
  mutable int asked = 0;
};

}  // namespace testsupport
