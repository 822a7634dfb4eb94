// Texts by message key: language of a region, text tables, fallback to
// simplified Chinese, the log of missing keys, and the built-in tables.

#include "env_fixture.h"

#include "host/services/core/text_service.h"
#include "platform/sys/files.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

using host::Language;

// Case and surrounding blanks do not matter, but the region must match as a whole: "en" and
// "en_us" both fall back to simplified Chinese, and so does "zh-hk". The tag has one fixed
// spelling however the region was written.
TEST(LanguageOfRegion, MapsTheThreeRegionsInAnyCaseAndAnythingElseToSimplifiedChinese) {
  const struct {
    const char* region;
    Language language;
    const char* tag;
  } cases[] = {
      {"zh-cn", Language::ZhCN, "zh-CN"},   {"ZH-CN", Language::ZhCN, "zh-CN"}, {"zh-tw", Language::ZhTW, "zh-TW"},
      {"Zh-Tw", Language::ZhTW, "zh-TW"},   {"en-us", Language::EnUS, "en-US"}, {"EN-US", Language::EnUS, "en-US"},
      {" en-us ", Language::EnUS, "en-US"}, {"", Language::ZhCN, "zh-CN"},      {"fr-fr", Language::ZhCN, "zh-CN"},
      {"zh-hk", Language::ZhCN, "zh-CN"},   {"en", Language::ZhCN, "zh-CN"},    {"en_us", Language::ZhCN, "zh-CN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.region);
    const Language language = host::languageOfRegion(QString::fromUtf8(c.region));
    EXPECT_EQ(language, c.language);
    EXPECT_EQ(host::languageTag(language), QString::fromUtf8(c.tag));
  }
}

TEST(ParseTextTable, ReadsEntriesEscapesCommentsAndLineEnds) {
  // The first three bytes are a UTF-8 byte order mark, which has to be dropped before the "#" can
  // be seen to open the line. CRLF and LF are mixed, and the last line has no line end at all, yet
  // must still be read.
  const QByteArray text =
      "\xEF\xBB\xBF# comment\r\n"
      "\n"
      "A.B.C.1\t库存管理\r\n"
      "A.B.C.2\tline one\\nline two\\tafter a tab\n"
      "A.B.C.3\tC:\\\\temp is a path\n"
      "A.B.C.4\t#not a comment inside a text";
  const host::TextTable table = host::parseTextTable(text, QStringLiteral("t.tsv"));
  EXPECT_TRUE(table.faults.isEmpty()) << table.faults.join(u'\n').toStdString();
  // Keys keep the order of the file, which the gathering of several files relies on below.
  EXPECT_EQ(table.keys, (QStringList{"A.B.C.1", "A.B.C.2", "A.B.C.3", "A.B.C.4"}));
  // This line ended in CRLF, so the comparison also shows that no carriage return stays on the
  // text.
  EXPECT_EQ(table.texts.value("A.B.C.1"), QStringLiteral("库存管理"));
  // The file holds a backslash and a letter here, not real control characters. A real tab inside
  // the text would be a second separator, which the next test expects to be refused.
  EXPECT_EQ(table.texts.value("A.B.C.2"), QStringLiteral("line one\nline two\tafter a tab"));
  // Four backslashes in the source are two in the file and one in the text.
  EXPECT_EQ(table.texts.value("A.B.C.3"), QStringLiteral("C:\\temp is a path"));
  EXPECT_EQ(table.texts.value("A.B.C.4"), QStringLiteral("#not a comment inside a text"));
}

TEST(ParseTextTable, ReportsEachMalformedLineAndSkipsIt) {
  // Each line breaks one rule and is paired with a piece of the message expected for it. "\d" is
  // no known escape, a backslash at the end has nothing to escape, and a text of blanks alone
  // counts as empty.
  const struct {
    const char* line;
    const char* fault;
  } cases[] = {
      {"Key.Without.Text", "no tab"},
      {"\tText without key", "empty key"},
      {"Key With.Blank\ttext", "blank or control"},
      {"Key.Two.Tabs\tone\ttwo", "second tab"},
      {"Key.Bad.Escape\tC:\\data", "backslash"},
      {"Key.Trailing.Backslash\ttext\\", "backslash"},
      {"Key.Empty.Text\t", "empty text"},
      {"Key.Blank.Text\t   ", "empty text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const QByteArray text = QByteArray("Good.Key\tgood\n") + c.line + "\n";
    const host::TextTable table = host::parseTextTable(text, QStringLiteral("x.tsv"));
    // An assertion that stops the test, because the lines below index the first fault.
    ASSERT_EQ(table.faults.size(), 1);
    EXPECT_TRUE(table.faults[0].startsWith(QStringLiteral("x.tsv:2: "))) << table.faults[0].toStdString();
    EXPECT_TRUE(table.faults[0].contains(QString::fromUtf8(c.fault))) << table.faults[0].toStdString();
    EXPECT_EQ(table.keys, QStringList{"Good.Key"});
  }
}

TEST(ParseTextTable, KeepsTheFirstOfADuplicateKeyAndFlagsBytesThatAreNotUtf8) {
  const host::TextTable twice = host::parseTextTable("K\tfirst\nK\tsecond\n", QStringLiteral("d.tsv"));
  ASSERT_EQ(twice.faults.size(), 1);
  EXPECT_TRUE(twice.faults[0].contains(QStringLiteral("twice")));
  EXPECT_EQ(twice.texts.value("K"), QStringLiteral("first"));

  // E9 is an accented e in Latin-1, but in UTF-8 it opens a three-byte sequence, and the line end
  // after it cannot continue one.
  const host::TextTable latin1 = host::parseTextTable("K\tcaf\xE9\n", QStringLiteral("l.tsv"));
  ASSERT_EQ(latin1.faults.size(), 1);
  EXPECT_TRUE(latin1.faults[0].contains(QStringLiteral("not UTF-8")));
}

TEST(GatherTextTables, ReadsEveryFileAndRefusesAKeyAFileBeforeGave) {
  const host::TextTable table = host::gatherTextTables({{QStringLiteral("host/zh-CN.tsv"), "K\tfirst\nA\ta\n"},
                                                        {QStringLiteral("kitwatch/zh-CN.tsv"), "B\tb\nK\tsecond\n"},
                                                        {QStringLiteral("weighout/zh-CN.tsv"), "C\tc\n"}});
  ASSERT_EQ(table.faults.size(), 1);
  EXPECT_TRUE(table.faults[0].startsWith(QStringLiteral("kitwatch/zh-CN.tsv:2: "))) << table.faults[0].toStdString();
  EXPECT_TRUE(table.faults[0].contains(QStringLiteral("twice"))) << table.faults[0].toStdString();
  EXPECT_EQ(table.texts.value("K"), QStringLiteral("first"));
  // Keys follow the order of the files and then of their lines, with the repeated "K" only at its
  // first place.
  EXPECT_EQ(table.keys, (QStringList{"K", "A", "B", "C"}));
}

// Three small tables: one key in every language, one only in simplified
// Chinese, one only in English.
class TableServiceTest : public hosttest::TempFolders {
 protected:
  // Faults are not looked at here, so a mistake in the small tables would show only as a failed
  // lookup.
  static host::TextTable table(const char* text) { return host::parseTextTable(text, QStringLiteral("test")); }

  // A log that cannot be opened gives an empty list, so a test that expects no entries passes when
  // the file was never created.
  QStringList logLines() const {
    QFile file(sys::programFile(QStringLiteral("host.log")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

  // The tables are passed as simplified Chinese, traditional Chinese, English. gtest makes a new
  // fixture object for each test, so each test gets its own service, built before SetUp runs.
  host::TableTextService service_{table("T.All\t全部\nT.OnlyCn\t只有简体\n"), table("T.All\t全部（繁）\n"),
                                  table("T.All\tAll\nT.OnlyEn\tEnglish only\n")};
};

TEST_F(TableServiceTest, LooksUpTheRegionsLanguageThenSimplifiedChinese) {
  // The region picks a table, and simplified Chinese is tried when that table lacks the key.
  // "T.All" for "de-de" comes from simplified Chinese because the region is unknown; "T.OnlyCn"
  // for "en-us" does so because the English table has no such key.
  const struct {
    const char* key;
    const char* region;
    const char* text;
  } cases[] = {
      {"T.All", "zh-cn", "全部"},
      {"T.All", "ZH-TW", "全部（繁）"},
      {"T.All", "en-us", "All"},
      {"T.All", "de-de", "全部"},
      {"T.OnlyCn", "en-us", "只有简体"},
      {"T.OnlyCn", "zh-tw", "只有简体"},
      {"T.OnlyEn", "en-us", "English only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.region);
    EXPECT_EQ(service_.GetResString(QString::fromUtf8(c.key), QString::fromUtf8(c.region)), QString::fromUtf8(c.text));
  }
  EXPECT_TRUE(logLines().isEmpty()) << "a fallback is not a missing text";
}

TEST_F(TableServiceTest, MissingKeyShowsTheKeyAndIsLoggedOncePerProcess) {
  // Only English has it: simplified Chinese, the fallback, lacks it too.
  EXPECT_EQ(service_.GetResString(QStringLiteral("T.OnlyEn"), QStringLiteral("zh-tw")), QStringLiteral("T.OnlyEn"));
  // The same key in another language must add no second entry: what has been reported is
  // remembered by key, not by key and language.
  EXPECT_EQ(service_.GetResString(QStringLiteral("T.OnlyEn"), QStringLiteral("zh-cn")), QStringLiteral("T.OnlyEn"));
  EXPECT_EQ(service_.GetResString(QStringLiteral("T.Nowhere"), QStringLiteral("en-us")), QStringLiteral("T.Nowhere"));
  EXPECT_EQ(service_.GetResString(QStringLiteral("T.Nowhere"), QStringLiteral("en-us")), QStringLiteral("T.Nowhere"));

  // Four lookups leave two entries, one for each key, in the order of the first misses. The first
  // entry names zh-tw, the language of the first request, and not the zh-cn asked for afterwards.
  const QStringList lines = logLines();
  ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
  EXPECT_TRUE(lines[0].contains(QStringLiteral("\"T.OnlyEn\" (language zh-tw)"))) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].contains(QStringLiteral("\"T.Nowhere\" (language en-us)"))) << lines[1].toStdString();
  // Each line starts with the time it was written.
  EXPECT_TRUE(QDateTime::fromString(lines[0].left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
}

// A missing key is answered with the key itself, so for an empty key the result alone would look
// the same. The empty log shows that it is not treated as missing.
TEST_F(TableServiceTest, AnEmptyKeyGivesAnEmptyTextAndNoLog) {
  EXPECT_EQ(service_.GetResString(QString(), QStringLiteral("zh-cn")), QString());
  EXPECT_TRUE(logLines().isEmpty());
}

// The built-in tables; a fault or missing key they log goes to a temporary
// data folder.
class BuiltInTexts : public hosttest::TempFolders {};

TEST_F(BuiltInTexts, EveryTableIsWellFormedAndHasEverySimplifiedChineseKey) {
  const host::TextTable zhCN =
      host::parseTextTable(host::builtInTextTable(Language::ZhCN), QStringLiteral("zh-CN.tsv"));
  EXPECT_TRUE(zhCN.faults.isEmpty()) << zhCN.faults.join(u'\n').toStdString();
  EXPECT_FALSE(zhCN.keys.isEmpty());
  // With this set, both directions can be checked below: no other language may lack a simplified
  // Chinese key, and none may have a key of its own.
  const QSet<QString> complete(zhCN.keys.cbegin(), zhCN.keys.cend());
  for (Language other : {Language::ZhTW, Language::EnUS}) {
    const QString name = host::languageTag(other) + QStringLiteral(".tsv");
    SCOPED_TRACE(name.toStdString());
    const host::TextTable table = host::parseTextTable(host::builtInTextTable(other), name);
    EXPECT_TRUE(table.faults.isEmpty()) << table.faults.join(u'\n').toStdString();
    const QSet<QString> keys(table.keys.cbegin(), table.keys.cend());
    for (const QString& key : zhCN.keys) EXPECT_TRUE(keys.contains(key)) << "missing " << key.toStdString();
    // A key found in English alone would have nothing to fall back on, and the other languages
    // would show the bare key to the user.
    for (const QString& key : table.keys)
      EXPECT_TRUE(complete.contains(key)) << key.toStdString() << " is not in zh-CN.tsv";
  }
}

// The host's file and every component's are read, each key from one file
// only, and the service finds the texts of each.
TEST_F(BuiltInTexts, TheHostsAndEveryComponentsFilesAreGathered) {
  const host::TableTextService& texts = host::textService();
  // Filled from the first language and compared with the later ones, so a component that lacks a
  // file in one language is noticed, as is a different order.
  QStringList owners;
  for (Language language : {Language::ZhCN, Language::ZhTW, Language::EnUS}) {
    const QString name = host::languageTag(language) + QStringLiteral(".tsv");
    SCOPED_TRACE(name.toStdString());
    const std::vector<host::TextFile> files = host::builtInTextFiles(language);
    // Stops here if there are too few files, as front() on an empty list is undefined. More than
    // one file means that at least one component adds texts to the host's.
    ASSERT_GT(files.size(), 1u);
    EXPECT_EQ(files.front().source, QStringLiteral("host/") + name);
    QStringList these;
    for (const host::TextFile& file : files) {
      SCOPED_TRACE(file.source.toStdString());
      EXPECT_TRUE(file.source.endsWith(QStringLiteral("/") + name));
      // The folder is the part before the slash: "kitwatch/zh-CN.tsv" gives "kitwatch".
      these << file.source.section(u'/', 0, 0);
      const host::TextTable own = host::parseTextTable(file.utf8, file.source);
      ASSERT_FALSE(own.keys.isEmpty());
      // One key stands for the whole file. Its text, parsed from the file alone, must equal what
      // the shared service returns, which fails if the file was not gathered. The assertion above
      // keeps back() from an empty list.
      const QString key = own.keys.back();
      // The tag, such as "zh-TW", can serve as the region because the case of a region does not
      // matter.
      EXPECT_EQ(texts.GetResString(key, host::languageTag(language)), own.texts.value(key)) << key.toStdString();
    }
    // Gathering reports a key that an earlier file already gave, so an empty fault list proves
    // that no two files share a key.
    const host::TextTable gathered = host::gatherTextTables(files);
    EXPECT_TRUE(gathered.faults.isEmpty()) << gathered.faults.join(u'\n').toStdString();
    if (owners.isEmpty()) owners = these;
    EXPECT_EQ(these, owners);
  }
  EXPECT_TRUE(owners.contains(QStringLiteral("kitwatch"))) << owners.join(u' ').toStdString();
}

// Every language fills in the same placeholders (%1, %2 ...) of a key, so
// that a text built with arg() reads alike in each; and the English table
// holds no Chinese, but for the names of the Chinese languages themselves.
TEST_F(BuiltInTexts, EveryLanguageHasTheSamePlaceholdersAndEnglishIsEnglish) {
  const QRegularExpression placeholder(QStringLiteral("%(\\d+)"));
  // Covers the main block of Chinese characters only; full-width punctuation in an English text
  // would not be caught.
  const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
  // Returns the distinct placeholder numbers in sorted order, so a translation may move or repeat
  // them: "%2 of %1" and "%1: %2, %1" both give 1 and 2. A text that drops %2 gives only 1 and
  // fails.
  const auto placeholders = [&](const QString& text) {
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) found << it.next().captured(1);
    found.sort();
    found.removeDuplicates();
    return found;
  };
  const host::TextTable zhCN =
      host::parseTextTable(host::builtInTextTable(Language::ZhCN), QStringLiteral("zh-CN.tsv"));
  for (Language other : {Language::ZhTW, Language::EnUS}) {
    const QString name = host::languageTag(other) + QStringLiteral(".tsv");
    SCOPED_TRACE(name.toStdString());
    const host::TextTable table = host::parseTextTable(host::builtInTextTable(other), name);
    for (const QString& key : zhCN.keys) {
      if (!table.texts.contains(key)) continue;  // the check above reports it
      const QString text = table.texts.value(key);
      EXPECT_EQ(placeholders(text), placeholders(zhCN.texts.value(key))) << key.toStdString();
      // The traditional table is Chinese throughout, so only English is searched for Chinese
      // characters.
      if (other == Language::EnUS && !key.startsWith(QStringLiteral("Wareside.Host.Login.Language."))) {
        EXPECT_FALSE(text.contains(chinese)) << key.toStdString() << ": " << text.toStdString();
      }
    }
  }
}

TEST_F(BuiltInTexts, TheHostsKeysReadInEachLanguage) {
  const host::TableTextService& texts = host::textService();
  const QString caption = QStringLiteral("Vela.ST.QsKCGLSQL.frmvaliddate.01175");
  EXPECT_EQ(texts.GetResString(caption, QStringLiteral("zh-cn")), QStringLiteral("库存管理"));
  EXPECT_EQ(texts.GetResString(caption, QStringLiteral("zh-tw")), QStringLiteral("庫存管理"));
  // The region is in capitals here to show that the shared service ignores case as well.
  EXPECT_EQ(texts.GetResString(caption, QStringLiteral("EN-US")), QStringLiteral("Inventory Management"));

  // Captions and messages of the host that must have a text in every language; 17 keys in three
  // regions make 51 lookups.
  const char* keys[] = {"Vela.ST.QsKCGLSQL.modmain.03079",   "Vela.ST.QsKCGLSQL.modmain.03080",
                        "Wareside.Host.Portal.Title",        "Wareside.Host.Portal.NotBuilt",
                        "Wareside.Host.Portal.CreatingDemo", "Wareside.Host.Portal.AccountOpenFailed",
                        "Wareside.Host.Login.Account",       "Wareside.Host.Login.User",
                        "Wareside.Host.Login.Password",      "Wareside.Host.Login.Date",
                        "Wareside.Host.Login.Language",      "Wareside.Host.Login.LogIn",
                        "Wareside.Host.Login.Cancel",        "Wareside.Host.Login.BadCredentials",
                        "Wareside.Host.Login.SessionLost",   "Wareside.Host.Login.UserDisabled",
                        "Wareside.Host.Login.NoAccountRight"};
  for (const char* key : keys) {
    for (const char* region : {"zh-cn", "zh-tw", "en-us"}) {
      SCOPED_TRACE(std::string(key) + " " + region);
      const QString text = texts.GetResString(QString::fromUtf8(key), QString::fromUtf8(region));
      // A key that is not found comes back as its own text, so getting the key means there is no
      // entry. A text missing from one language only would be hidden by the fallback; the
      // comparison of key sets above catches that.
      EXPECT_NE(text, QString::fromUtf8(key));
      EXPECT_FALSE(text.isEmpty());
    }
  }
  // The languages really differ where they should.
  EXPECT_NE(texts.GetResString(QStringLiteral("Wareside.Host.Login.Password"), QStringLiteral("zh-cn")),
            texts.GetResString(QStringLiteral("Wareside.Host.Login.Password"), QStringLiteral("zh-tw")));
}

// The one call of the host's services for a clerk's text: the built-in
// table's text of a Latin-1 or a UTF-16 key in the region's language, the
// simplified Chinese one for an empty region, the key where no table has it.
TEST_F(BuiltInTexts, ClerkTextIsTheBuiltInTextOfEitherKeyForm) {
  const QString key = QStringLiteral("Wareside.Host.Voucher.NotLoggedIn");
  // The empty region is no language of its own and must give the simplified Chinese text.
  for (const char* region : {"zh-cn", "zh-tw", "en-us", ""}) {
    SCOPED_TRACE(region);
    const QString language = QString::fromLatin1(region);
    const QString text = host::textService().GetResString(key, language);
    // Needed before the comparisons below: if the key were in no table, both calls would return
    // the key and agree without any text having been found.
    EXPECT_NE(text, key);
    // The narrow and the UTF-16 form of the key must both lead to the text the service returns.
    EXPECT_EQ(host::clerkText(language, "Wareside.Host.Voucher.NotLoggedIn"), text);
    EXPECT_EQ(host::clerkText(language, u"Wareside.Host.Voucher.NotLoggedIn"), text);
  }
  EXPECT_EQ(host::clerkText(QString(), "Wareside.Host.Voucher.NotLoggedIn"),
            host::clerkText(QStringLiteral("zh-cn"), "Wareside.Host.Voucher.NotLoggedIn"));
  // Without this, an implementation that ignored the region would satisfy all the equalities
  // above.
  EXPECT_NE(host::clerkText(QStringLiteral("en-us"), "Wareside.Host.Voucher.NotLoggedIn"),
            host::clerkText(QStringLiteral("zh-cn"), "Wareside.Host.Voucher.NotLoggedIn"));
  // No table has this key, so it must come back unchanged, including its last character, which
  // lies outside ASCII.
  EXPECT_EQ(host::clerkText(QStringLiteral("en-us"), u"Wareside.Host.NoSuchKey.\u00e9"),
            QString::fromUtf16(u"Wareside.Host.NoSuchKey.\u00e9"));
}

}  // namespace
