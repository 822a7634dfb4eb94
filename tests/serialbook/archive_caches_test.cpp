// The window's caches over a visit of A, B and A again, and the serial
// grid's column locks by the component's flags.

#include "serialbook/archive_caches.h"
#include "support.h"
#include "support/print_qstring.h"

#include "platform/xml/dom.h"

#include <gtest/gtest.h>

namespace serialbook {
namespace {

GridDocuments gridOf(const QString& code) {
  return {listdoc::ListDoc(serialbooktest::listDocument({})),
          listdoc::ListDoc(serialbooktest::listDocument({{{QStringLiteral("cinvcode"), code}}}))};
}

QString firstCode(const GridDocuments& grid) {
  return grid.body.rows().item(0).getAttribute("cinvcode").value_or(QStringLiteral("<none>"));
}

TEST(SerialbookCaches, LeavingAndEnteringProductsAThenBThenA) {
  ArchiveCaches caches;
  EXPECT_TRUE(caches.empty());
  // On A the clerk edits a component; leaving A keeps it.
  GridDocuments a = gridOf(QStringLiteral("PT-A"));
  caches.storeComponents(QStringLiteral("A"), a);
  // The copy kept is A's own: an edit after leaving does not reach it.
  a.body.rows().item(0).setAttribute("cinvcode", QStringLiteral("changed"));
  // B was never visited: nothing kept, the window loads it from the account.
  EXPECT_FALSE(caches.components(QStringLiteral("B")).has_value());
  caches.storeComponents(QStringLiteral("B"), gridOf(QStringLiteral("PT-B")));
  caches.storeSerials(QStringLiteral("B"), QStringLiteral("L1"), gridOf(QStringLiteral("SN-B")));
  // Back on A: its edit comes back; what is handed out is a copy again.
  std::optional<GridDocuments> again = caches.components(QStringLiteral("A"));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(firstCode(*again), QStringLiteral("PT-A"));
  again->body.rows().item(0).setAttribute("cinvcode", QStringLiteral("changed"));
  EXPECT_EQ(firstCode(*caches.components(QStringLiteral("A"))), QStringLiteral("PT-A"));
  // Leaving A a second time replaces what was kept.
  caches.storeComponents(QStringLiteral("A"), gridOf(QStringLiteral("PT-A2")));
  EXPECT_EQ(firstCode(*caches.components(QStringLiteral("A"))), QStringLiteral("PT-A2"));

  // The save collects every kept grid under its key.
  const FormDocuments docs = caches.formDocuments(listdoc::ListDoc(serialbooktest::listDocument({})));
  QStringList keys;
  for (const auto& [key, doc] : docs.componentCache)
    keys << key + QLatin1Char('=') + doc.rows().item(0).getAttribute("cinvcode").value_or(QString());
  for (const auto& [key, doc] : docs.serialCache)
    keys << key + QLatin1Char('=') + doc.rows().item(0).getAttribute("cinvcode").value_or(QString());
  EXPECT_EQ(keys, (QStringList{QStringLiteral("TA=PT-A2"), QStringLiteral("TB=PT-B"), QStringLiteral("TBLL1=SN-B")}));
  caches.clear();
  EXPECT_TRUE(caches.empty());
}

TEST(SerialbookCaches, SerialColumnLocksByTheComponentsFlags) {
  struct Case {
    const char* binvsn;
    const char* binvbatch;
    SerialColumnLocks locks;
  };
  const Case cases[] = {
      {"1", "0", {true, false, false}}, {"0", "1", {false, true, true}},  {"", "", {false, true, false}},
      {"-1", "", {true, false, false}}, {"0", "-1", {false, true, true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(serialColumnLocks(QString::fromLatin1(c.binvsn), QString::fromLatin1(c.binvbatch)), c.locks)
        << c.binvsn << "/" << c.binvbatch;
}

}  // namespace
}  // namespace serialbook
