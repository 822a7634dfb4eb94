// A db::Error says whether the engine refused or failed (a database fault) or
// the database objects refused a call on their own (a usage refusal), so
// that a caller passing over failing calls can keep the database faults.

#include "db_fixture.h"

#include "platform/dbcore/types.h"

#include <functional>
#include <optional>

namespace {

using dbtest::EngineItemsTest;
using Kind = db::Error::Kind;

// Checks which kind a db::Error carries, through a table of calls that must each fail. Each entry
// holds a label, a call on the shared connection and recordset, and the kind expected; kindOf runs
// the call and turns the exception into a value to compare. The entries run in order on the same
// objects, so a later one sees what earlier ones left behind.
struct KindCase {
  const char* what;
  std::function<void(db::Connection&, db::Recordset&)> call;
  Kind kind;
};

std::optional<Kind> kindOf(const KindCase& c, db::Connection& connection, db::Recordset& rs) {
  try {
    c.call(connection, rs);
  } catch (const db::Error& error) {
    return error.kind();
  }
  // A call that does not throw gives no kind, which equals neither expected kind, so an unexpected
  // success fails the test too.
  return std::nullopt;
}

TEST_P(EngineItemsTest, AnErrorTellsTheEnginesFaultFromTheObjectsOwnRefusal) {
  const std::vector<KindCase> cases = {
      {"a move past the last record",
       [](db::Connection&, db::Recordset& rs) {
         rs.MoveLast();
         // This first step only reaches EOF and is allowed; the second one, from EOF, is refused.
         rs.MoveNext();
         rs.MoveNext();
       },
       Kind::UsageRefusal},
      {"a field the recordset does not have",
       [](db::Connection&, db::Recordset& rs) { rs.Fields(QStringLiteral("nosuch")).Value(); }, Kind::UsageRefusal},
      {"a value the field cannot hold",
       [](db::Connection&, db::Recordset& rs) {
         rs.MoveFirst();
         rs.Fields(QStringLiteral("n")).setValue(QStringLiteral("letters"));
       },
       Kind::UsageRefusal},
      {"a bookmark of no record", [](db::Connection&, db::Recordset& rs) { rs.setBookmark(999); }, Kind::UsageRefusal},
      {"a malformed filter", [](db::Connection&, db::Recordset& rs) { rs.setFilter(QStringLiteral("code = ")); },
       Kind::UsageRefusal},
      {"a statement the engine refuses",
       [](db::Connection& c, db::Recordset&) { c.Execute(QStringLiteral("SELECT nosuch FROM items")); },
       Kind::DatabaseFault},
      {"a broken key",
       [](db::Connection& c, db::Recordset&) {
         // Row 1 must still be in the table for its key to clash, so this entry has to stay ahead
         // of the one that deletes it.
         c.Execute(QStringLiteral("INSERT INTO items (id, code) VALUES (1, 'X')"));
       },
       Kind::DatabaseFault},
      {"a write whose row is gone",
       [](db::Connection& c, db::Recordset& rs) {
         rs.MoveFirst();
         // The row is deleted through the connection while the recordset stands on it, so the
         // batch later finds no row to write the edit to.
         c.Execute(QStringLiteral("DELETE FROM items WHERE id = 1"));
         rs.Fields(QStringLiteral("name")).setValue(QStringLiteral("changed"));
         rs.UpdateBatch();
       },
       Kind::DatabaseFault},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kindOf(c, connection_, rs_), std::optional<Kind>(c.kind));
  }
}

}  // namespace
