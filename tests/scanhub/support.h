#pragma once
// The Scanhub tests' world: the suite's demo account, a clerk's login on it,
// scan rules as text, list documents built from attribute tables, and a
// service set up on a rule.

#include "scanhub/scanhub_state.h"

#include "hostapi/login.h"
#include "platform/db/connection.h"
#include "platform/xml/dom.h"

#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace scanhubtest {

using Row = std::vector<std::pair<QString, QString>>;

QString demoConnectionText();
db::Connection openAccount();
std::shared_ptr<hostapi::VelaLogin> clientLogin(const QString& languageRegion = QStringLiteral("en-us"));

// The text of a message key in English.
QString englishText(const char* key);

// A list document (rowset XML) whose rows carry the given attributes.
xml::DomDocument listOf(const std::vector<Row>& rows);
// A voucher head document: one row, and a checkoptional element when `isred` is given.
xml::DomDocument headOf(const Row& row, const QString& isred = QString());

// The rows of a list as attribute maps, in document order.
std::vector<std::map<QString, QString>> rowsOf(const xml::DomDocument& list);

// Sets the scan options (system KC) of the suite's account.
void setScanOption(const QString& name, const QString& value);
void resetScanOptions();

// The rule every test starts from: voucher type "08", voucher source in the
// head's "csource", task lines with item, free item 1, quantity and line id,
// matched on the item (and free item 1, empty on the task side matching any).
QString baseRule(const QString& extra = QString());

// A service set up on `rule` for voucher type `type` on its own connection.
struct ScanSetUp {
  db::Connection conn;
  std::shared_ptr<hostapi::VelaLogin> login;
  scanhub::ScanhubSrv srv;
  QString message;
  bool ok = false;
  ScanSetUp(const QString& rule, const QString& type = QStringLiteral("08"));
  scanhub::ScanhubSrv::State& s() { return srv.state(); }
};

}  // namespace scanhubtest
