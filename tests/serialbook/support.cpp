/*
 * Gives the suites a shared archive session, connections to the demo account, XML row lists to
 * feed a save, and the archive tables read back as sorted text. A test typically empties both
 * tables, saves documents built from rows, and compares the text with what it expects. The session
 * and the registered environment belong to the whole test binary, while each connection belongs to
 * the test that opened it.
 */
#include "support.h"

#include "support/demo_environment.h"
#include "support/query_rows.h"

#include "serialbook/session.h"

#include "platform/db/recordset.h"
#include "platform/values/values.h"
#include "wareside/registration.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace serialbooktest {
namespace {

// The initializer runs before main, so the environment is registered by the time the tests start.
// GoogleTest takes ownership of the object, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::DemoEnvironment("test_serialbook", &host::registerAll));

QStringList tableRows(db::Connection& conn, const QString& sql) {
  // Numbers as numbers, whatever type an engine reads them as.
  testsupport::RowText how;
  how.null = QStringLiteral("<null>");
  how.numbers = testsupport::RowText::Numbers::OfNumberType;
  how.digits = 15;
  QStringList out = testsupport::queryRows(conn, sql, how);
  // The queries carry no order by, so the database may return rows in any order. Sorting here lets
  // two readings be compared as lists.
  std::sort(out.begin(), out.end());
  return out;
}

// "p.cfree" becomes "p.cfree1,p.cfree2" and so on up to "p.cfree10", with no comma at the end.
// Callers therefore put their own comma between two such lists and a blank before "from".
QString freeColumns(const char* prefix) {
  QStringList out;
  for (int i = 1; i <= 10; ++i) out << QString::fromLatin1(prefix) + QString::number(i);
  return out.join(QLatin1Char(','));
}

}  // namespace

// Built on the first call and then the same object for every caller, so what one test sets stays
// until a reset.
serialbook::Session& archiveSession() {
  static serialbook::Session session;
  return session;
}

QString demoConnectionText() { return testsupport::DemoEnvironment::connectionText(); }

db::Connection openDemo() {
  db::Connection conn;
  conn.Open(demoConnectionText());
  return conn;
}

// Serial rows name product rows in iChildID and iFatherID, so they go first and none is left
// pointing at a deleted product.
void clearArchive(db::Connection& conn) {
  conn.Execute(QStringLiteral("delete from ST_SNArchives_SNDetails"));
  conn.Execute(QStringLiteral("delete from ST_SNArchives_Products"));
}

xml::DomDocument listDocument(const std::vector<Row>& rows) {
  // The prefixes rs and z must be declared on the root, or the rows below would not parse as
  // namespaced XML.
  QString text = QStringLiteral(
      "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
      "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" "
      "xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data>");
  for (const Row& row : rows) {
    text += QStringLiteral("<z:row");
    // Escaping keeps a quote or ampersand in a value from breaking the attribute. Names are
    // written as they are, so they must be valid XML names.
    for (const auto& [name, value] : row)
      text += QLatin1Char(' ') + name + QStringLiteral("=\"") + value.toHtmlEscaped() + QLatin1Char('"');
    text += QStringLiteral("/>");
  }
  text += QStringLiteral("</rs:data></xml>");
  xml::DomDocument doc;
  EXPECT_TRUE(doc.loadXML(text)) << text.toStdString();
  return doc;
}

QStringList archiveRows(db::Connection& conn) {
  // Links shown through the linked rows' codes, so that rows compare
  // whatever keys the database gave them.
  QStringList out = tableRows(
      conn, QStringLiteral("select p.cinvcode, p.iusequantity, isnull(h.cinvcode, N'-'), "
                           "p.binvbatch, p.binvsn, ") +
                freeColumns("p.cfree") +
                QStringLiteral(
                    " from ST_SNArchives_Products p left join ST_SNArchives_Products h on h.autoid = p.ifatherid"));
  // The left joins keep a serial whose product row does not exist; its code then reads "<null>".
  // Each table is sorted by itself, and products come before serials.
  out << tableRows(conn, QStringLiteral("select d.cInvCode, d.cInvSN, d.cbatch, d.iqty, c.cinvcode, "
                                        "h.cinvcode, ") +
                             freeColumns("d.cfree") + QLatin1Char(',') + freeColumns("d.cSNDefine") +
                             QStringLiteral(" from ST_SNArchives_SNDetails d left join ST_SNArchives_Products c on "
                                            "c.autoid = d.iChildID left join ST_SNArchives_Products h on h.autoid = "
                                            "d.iFatherID"));
  return out;
}

// Reads the key and link columns directly instead of through joins, so a changed key shows even
// where codes and quantities are equal.
QStringList archiveRowsWithKeys(db::Connection& conn) {
  QStringList out =
      tableRows(conn, QStringLiteral("select autoid, cinvcode, iusequantity, ifatherid, autoid2, binvbatch, "
                                     "binvsn, ") +
                          freeColumns("cfree") + QStringLiteral(" from ST_SNArchives_Products"));
  out << tableRows(conn,
                   QStringLiteral("select autoid, iFatherSNID, iChildID, iFatherID, cInvCode, cInvSN, cbatch, iqty, ") +
                       freeColumns("cfree") + QLatin1Char(',') + freeColumns("cSNDefine") +
                       QStringLiteral(" from ST_SNArchives_SNDetails"));
  return out;
}

bool ScriptedLogin::TaskExec(const QString& taskCode, int mode, int) {
  // Logged before the answer is decided, so refused calls are recorded too.
  calls << QStringLiteral("TaskExec %1 %2").arg(taskCode).arg(mode);
  if (mode == hostapi::TaskEnd) {
    // Ending succeeds even for a task that was not begun, and one end drops all entries of that
    // code, also after two begins.
    begun.removeAll(taskCode);
    return true;
  }
  // Any mode but the end needs the right in held; only a begin also adds to begun.
  if (!held.contains(taskCode)) return false;
  if (mode == hostapi::TaskBegin) begun << taskCode;
  return true;
}

}  // namespace serialbooktest
