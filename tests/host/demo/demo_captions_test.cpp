// The demo's captions of the lists in traditional Chinese and English: the
// components register the words of their lists, the host writes them into
// the account's caption dictionary, and a clerk reads them in his language;
// the host by itself captions no component's list.

#include "host/demo/demo_captions.h"
#include "host/demo/demo_builders.h"
#include "host/demo/demo_column_sets.h"
#include "host/services/core/captions.h"
#include "hostapi/demo_builder.h"
#include "platform/db/connection.h"
#include "platform/db/text_command.h"
#include "support.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using demotest::count;

const QString kSet = QStringLiteral("wsTestCaptions");
const QString kTemplate = QStringLiteral("9901");

// A list and a header template of the account whose captions are a word of
// this test's own, the same word numbered, a word no one registers and a word
// the components' lists share.
void addTestLists(db::Connection& c) {
  host::installDemoColumnSets(
      c,
      {{kSet,
        QStringLiteral("测试"),
        {{"f1", "测试专用列", 80}, {"f2", "测试专用列3", 80}, {"f3", "测试无人登记列", 80}, {"f4", "存货编码", 80}}}});
  db::executeText(c, QStringLiteral("insert into voucheritems (vt_id, iOrder, cFieldName, cCaption) values "
                                    "(%1, 1, N'f1', N'测试专用列'), (%1, 2, N'f4', N'存货编码')")
                         .arg(kTemplate));
}

void runTheHostsCaptionsBuilder(db::Connection& c) {
  for (const host::DemoBuilder& b : host::hostDemoBuilders())
    if (b.name == QLatin1String("captions")) {
      b.build({c, QString(), QDate(2024, 6, 3), [](int, const QString&) {}});
      return;
    }
  ADD_FAILURE() << "the host has no captions builder";
}

// A word a component registers reaches the clerk in zh-TW and en-US, on the
// lists' columns and the header templates' fields alike, numbered too; the
// simplified Chinese clerk reads the account's own captions.
TEST(DemoCaptions, AWordAComponentRegistersIsOfferedInTheClerksLanguage) {
  hostapi::registerDemoCaptions({{"测试专用列", "測試專用列", "Test-only column"}});
  demotest::EmptyAccount account;
  ASSERT_TRUE(account.ok());
  db::Connection& c = account.conn();
  addTestLists(c);
  runTheHostsCaptionsBuilder(c);

  const struct {
    const char* language;
    QHash<QString, QString> list;
    QHash<QString, QString> header;
  } cases[] = {
      {"zh-tw",
       {{"f1", "測試專用列"}, {"f2", "測試專用列3"}, {"f4", "存貨編碼"}},
       {{"f1", "測試專用列"}, {"f4", "存貨編碼"}}},
      {"en-us",
       {{"f1", "Test-only column"}, {"f2", "Test-only column 3"}, {"f4", "Item code"}},
       {{"f1", "Test-only column"}, {"f4", "Item code"}}},
      {"zh-cn", {}, {}},
  };
  for (const auto& x : cases) {
    SCOPED_TRACE(x.language);
    const QString language = QString::fromLatin1(x.language);
    EXPECT_EQ(host::localCaptions(c, kSet, language), x.list);
    EXPECT_EQ(host::localCaptions(c, host::templateCaptionKey(kTemplate), language), x.header);
  }
}

// With no component's words the host captions nothing: neither the
// issue workbench's header templates, which the account's own schema holds,
// nor a list of words the components share.
TEST(DemoCaptions, TheHostAloneCaptionsNoComponentsList) {
  demotest::EmptyAccount account;
  ASSERT_TRUE(account.ok());
  db::Connection& c = account.conn();
  addTestLists(c);
  const QString others = QStringLiteral("select count(*) from aa_columndic_base where LocaleID <> N'zh-CN'");
  const long long before = count(c, others);
  host::addDemoCaptions(c, {});
  EXPECT_EQ(count(c, others), before);
  for (const char* language : {"zh-tw", "en-us"}) {
    SCOPED_TRACE(language);
    EXPECT_TRUE(host::localCaptions(c, kSet, QString::fromLatin1(language)).isEmpty());
    EXPECT_TRUE(host::localCaptions(c, host::templateCaptionKey(QStringLiteral("11")), QString::fromLatin1(language))
                    .isEmpty());
  }

  // The components' words (this binary registers the program's) caption them.
  host::addDemoCaptions(c, hostapi::registeredDemoCaptions());
  EXPECT_EQ(host::localCaptions(c, host::templateCaptionKey(QStringLiteral("11")), QStringLiteral("en-us"))
                .value(QStringLiteral("mocode")),
            QStringLiteral("Production order no."));
  EXPECT_EQ(host::localCaptions(c, kSet, QStringLiteral("zh-tw")).value(QStringLiteral("f4")),
            QStringLiteral("存貨編碼"));
}

// A word registered again with the same texts is kept once; with other texts
// it is refused, and the words registered with it are not kept either.
TEST(DemoCaptions, AWordRegisteredTwiceIsKeptOnceAndOtherTextsForItAreRefused) {
  const auto registered = [](const char* word) {
    int n = 0;
    for (const hostapi::DemoCaption& c : hostapi::registeredDemoCaptions())
      if (c.simplified == QString::fromUtf8(word)) ++n;
    return n;
  };
  hostapi::registerDemoCaptions({{"测试重复列", "測試重複列", "Test twice"}});
  hostapi::registerDemoCaptions({{"测试重复列", "測試重複列", "Test twice"}});
  EXPECT_EQ(registered("测试重复列"), 1);
  EXPECT_THROW(hostapi::registerDemoCaptions(
                   {{"测试同批列", "測試同批列", "Test batch"}, {"测试重复列", "測試重複列", "Other"}}),
               std::logic_error);
  EXPECT_EQ(registered("测试重复列"), 1);
  EXPECT_EQ(registered("测试同批列"), 0);
  for (const hostapi::DemoCaption& c : hostapi::registeredDemoCaptions()) {
    if (c.simplified != QStringLiteral("测试重复列")) continue;
    EXPECT_EQ(c.traditional, QStringLiteral("測試重複列"));
    EXPECT_EQ(c.english, QStringLiteral("Test twice"));
  }
}

}  // namespace
