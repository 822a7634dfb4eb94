// The archive's card templates: the three cards read at once fill their own
// arguments and fixed-data slots; a card without a template leaves its
// argument as it came; a reload of one card fills that card's slot only.

#include "serialbook/mod_pulic.h"
#include "serialbook/session.h"
#include "support.h"

#include "platform/db/recordset.h"

#include <gtest/gtest.h>

namespace serialbook {
namespace {

QString cardOf(const std::shared_ptr<db::Recordset>& rs) {
  if (!rs || rs->Eof()) return QStringLiteral("<none>");
  return rs->Fields(QStringLiteral("vt_cardnumber")).Value().toString() + QLatin1Char('/') +
         rs->Fields(QStringLiteral("vt_id")).Value().toString();
}

class SerialbookTemplates : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSession(serialbooktest::archiveSession());
    serialbooktest::archiveSession().g_Conn = serialbooktest::openDemo();
  }
  void TearDown() override { resetSession(serialbooktest::archiveSession()); }
};

TEST_F(SerialbookTemplates, EachCardFillsItsOwnArgumentAndSlot) {
  struct Case {
    bool print;
    const char* sn07;
    const char* sn08;
    const char* sn09;
  };
  for (const Case& c : {Case{false, "SN07/71", "SN08/81", "SN09/91"}, Case{true, "SN07/72", "SN08/82", "SN09/92"}}) {
    std::shared_ptr<db::Recordset> a, b, d;
    ASSERT_TRUE(LoadArchiveTemplates(serialbooktest::archiveSession(), a, b, d, c.print));
    EXPECT_EQ(cardOf(a), QString::fromLatin1(c.sn07));
    EXPECT_EQ(cardOf(b), QString::fromLatin1(c.sn08));
    EXPECT_EQ(cardOf(d), QString::fromLatin1(c.sn09));
    for (int slot = 0; slot < 3; ++slot)
      EXPECT_EQ(cardOf(serialbooktest::archiveSession().FixedData[size_t(slot)]),
                QString::fromLatin1(slot == 0   ? c.sn07
                                    : slot == 1 ? c.sn08
                                                : c.sn09));
  }

  // Without a print template of SN08 its argument stays as it came.
  serialbooktest::archiveSession().g_Conn.Execute(QStringLiteral("delete from vouchertemplates where vt_id = 82"));
  auto kept = std::make_shared<db::Recordset>();
  std::shared_ptr<db::Recordset> a, d;
  std::shared_ptr<db::Recordset> b = kept;
  ASSERT_TRUE(LoadArchiveTemplates(serialbooktest::archiveSession(), a, b, d, true));
  EXPECT_EQ(b, kept);
  EXPECT_EQ(cardOf(a), QStringLiteral("SN07/72"));
  EXPECT_EQ(cardOf(d), QStringLiteral("SN09/92"));

  // Reloading SN09's display template fills SN09's slot, not SN07's.
  resetSession(serialbooktest::archiveSession());
  serialbooktest::archiveSession().g_Conn = serialbooktest::openDemo();
  std::shared_ptr<db::Recordset> one;
  ASSERT_TRUE(LoadCardTemplate(serialbooktest::archiveSession(), QStringLiteral("SN09"), one, false));
  EXPECT_EQ(cardOf(one), QStringLiteral("SN09/91"));
  EXPECT_EQ(cardOf(serialbooktest::archiveSession().FixedData[2]), QStringLiteral("SN09/91"));
  EXPECT_EQ(serialbooktest::archiveSession().FixedData[0], nullptr);
}

}  // namespace
}  // namespace serialbook
