#pragma once
// The Serialbook tests' world: a demo account per suite on the binary's
// engine, list documents written as tables, a login whose answers a test
// scripts, and the archive's rows as text.

#include "hostapi/login.h"
#include "platform/db/connection.h"
#include "platform/xml/dom.h"
#include "support/stub_login.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace serialbook {
struct Session;
}

namespace serialbooktest {

QString demoConnectionText();

// The archive state the tests work in, as an archive entry owns its own.
serialbook::Session& archiveSession();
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
class ScriptedLogin : public testsupport::StubVelaLogin {
 public:
  QStringList held;   // the rights the user holds
  QStringList begun;  // tasks registered now
  QStringList calls;  // "TaskExec <id> <mode>", "ClearError"
  QString shareString = QStringLiteral("refused by the host");

  bool TaskExec(const QString& taskCode, int mode, int) override;
  QString ShareString() const override { return shareString; }
  void ClearError() override { calls << QStringLiteral("ClearError"); }
};

}  // namespace serialbooktest
