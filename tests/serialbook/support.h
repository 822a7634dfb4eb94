#pragma once
// The Serialbook tests' world: a demo account per suite on the binary's
// engine, list documents written as tables, a login whose answers a test
// scripts, and the archive's rows as text.

#include "hostapi/login.h"
#include "platform/db/connection.h"
#include "platform/xml/dom.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace serialbooktest {

QString demoConnectionText();
db::Connection openDemo();

// Clears the archive, so that a test starts from an empty one.
void clearArchive(db::Connection& conn);

// A list document whose rows carry the given attributes.
using Row = std::map<QString, QString>;
xml::DomDocument listDocument(const std::vector<Row>& rows);

// Every row of the archive tables (and nothing else), as sorted text
// without the keys the database gives.
QStringList archiveRows(db::Connection& conn);
// The same with the keys: what a sweep compares before and after.
QStringList archiveRowsWithKeys(db::Connection& conn);

// A login whose rights a test sets; it records what it was asked.
class ScriptedLogin : public hostapi::VelaLogin {
 public:
  QStringList held;      // the rights the user holds
  QStringList begun;     // tasks registered now
  QStringList calls;     // "TaskExec <id> <mode>", "ClearError"
  QString shareString = QStringLiteral("refused by the host");

  bool Login(const QString&) override { return true; }
  QString cAcc_Id() const override { return QStringLiteral("001"); }
  QString cAccName() const override { return QString(); }
  QString cUserId() const override { return QStringLiteral("demo"); }
  QString cUserName() const override { return QString(); }
  QString cSub_Id() const override { return QStringLiteral("ST"); }
  QString KoDbName() const override { return QString(); }
  QString KoCurrentDb() const override { return QString(); }
  QString ConnectionString() const override { return QString(); }
  QString CurDate() const override { return QStringLiteral("2026-12-15"); }
  QString LanguageRegion() const override { return language; }
  QString GetIstallPath() const override { return QString(); }
  QString GetAuthString(const QString&, const QString&, const QString&) const override { return QString(); }
  QString AuthString() const override { return QString(); }
  void setAuthString(const QString&) override {}
  bool TaskExec(const QString& taskCode, int mode, int) override;
  QString ShareString() const override { return shareString; }
  long ErrorNumber() const override { return 0; }
  void ClearError() override { calls << QStringLiteral("ClearError"); }

  QString language = QStringLiteral("zh-cn");
};

}  // namespace serialbooktest
