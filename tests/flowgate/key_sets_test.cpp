// The host's key sets: what a hook reads and writes back survives the text,
// keys are told apart by case, and a text that is no key set loads as none.

#include "host/services/workflow/key_sets.h"

#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace {

TEST(FlowgateKeySets, ValuesSurviveTheTextKeysKeepTheirCaseAndBadTextsLoadAsNone) {
  host::workflow::KeySetText set;
  set.SetValue(QStringLiteral("VoucherId"), 12);
  set.SetValue(QStringLiteral("Kots"), QStringLiteral("0.2001                        "));
  set.SetValue(QStringLiteral("errmsg"), QStringLiteral("a \"quoted\"\nline"));
  set.SetValue(QStringLiteral("errMsg"), QStringLiteral("other"));
  host::workflow::KeySetText copy;
  ASSERT_TRUE(copy.Load(set.Text()));
  EXPECT_EQ(copy.Value(QStringLiteral("VoucherId")).toString(), QStringLiteral("12"));
  EXPECT_EQ(copy.Value(QStringLiteral("Kots")).toString(), QStringLiteral("0.2001                        "));
  EXPECT_EQ(copy.Value(QStringLiteral("errmsg")).toString(), QStringLiteral("a \"quoted\"\nline"));
  EXPECT_EQ(copy.Value(QStringLiteral("errMsg")).toString(), QStringLiteral("other"));
  EXPECT_TRUE(copy.Value(QStringLiteral("ERRMSG")).isNull());
  EXPECT_EQ(copy.Text(), set.Text());
  for (const char* bad : {"not a set", "[1,2]", "{\"VoucherId\":12}"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(copy.Load(QString::fromLatin1(bad)));
    EXPECT_TRUE(copy.Value(QStringLiteral("VoucherId")).isNull());
  }
  EXPECT_TRUE(copy.Load(QString()));
  EXPECT_EQ(copy.Text(), QStringLiteral("{}"));
}

}  // namespace
