#pragma once
// The weighing tests' world: the suite's demo account (on the binary's
// engine) with its web-shop dispatch notes, the clerk logged in as the
// desk's session, and a desk state with its weighing.

#include "weighout/parcel_weighing.h"
#include "weighout/session.h"

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace weighouttest {

// The demo's waybills (dispatch notes' own).
inline constexpr char kSingle[] = "SF1000000001";
inline constexpr char kShort[] = "SF1000000002";  // its out-voucher is short of stock
inline constexpr char kThree[] = "YT1000000003";
inline constexpr char kHeld[] = "SF1000000004";
inline constexpr char kSelfPick[] = "SF1000000005";
inline constexpr char kWeighedBefore[] = "YT1000000006";
inline constexpr char kSingle2[] = "SF1000000007";

QString demoConnectionText();

// Logs the clerk "demo" in as the tests' desk session (gLogin, gConn) and
// puts the demo's weighing tables back as the demo made them.
void openDesk(const QString& languageRegion = QStringLiteral("zh-cn"));
void closeDesk();

// The desk session the tests open, as a desk entry owns its own.
weighout::Session& deskSession();
std::shared_ptr<weighout::Session> deskSessionHandle();
// The text of `key` in the language of that session's login.
QString deskText(const char* key, const QStringList& params = {});

// The weighing on the session's connection; sounds go to the recorder.
struct Desk {
  weighout::DeskState state;
  QStringList sounds;
  int toolbarChanges = 0;
  std::unique_ptr<weighout::ParcelWeighing> weighing;
  Desk();
  // A weighing with a typed weight (batch weighing ticked).
  void typed(const QString& code, const QString& weight);
  // A weighing with the scale's digits.
  void scaled(const QString& code, const QString& digits);
};

// The first field of every row of a query, as text (numbers as stored).
QStringList column(const QString& sql);
// Every row of the tables a weighing may write, as text, sorted.
QStringList weighingTablesNow();
// The work tables of the weighing that exist in tempdb, in lower case, sorted.
QStringList weighingWorkTables();

}  // namespace weighouttest
