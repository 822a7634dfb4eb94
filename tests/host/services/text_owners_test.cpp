// Whose texts are where: a key lives in the folder of the code that reads it.
// The host's files keep the texts of its own windows and services and the
// ones the components share (with the host or with each other); a key that
// one component alone reads, or that is named after a component and no code
// of the host reads, lives in that component's src/<component>/texts. Each
// file holds the same keys in every language.
//
// The readers are found in the sources as the program names its keys: a key
// written out whole in quotes, or a prefix in quotes ("Vela.X.Y.") with the
// rest of the key in quotes in the same file (`prefix + "Rest"`).

#include <gtest/gtest.h>

#include "host/services/core/text_service.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace {

using host::Language;

const QString kHost = QStringLiteral("host");

// The names a component's keys were given before its keys took the form
// "Wareside.<Component>.", by component folder.
const std::multimap<QString, QString>& olderPrefixes() {
  static const std::multimap<QString, QString> prefixes = {
      {QStringLiteral("kitwatch"), QStringLiteral("Vela.Rb.Zr_Kitwatch.")},
  };
  return prefixes;
}

// The folders the texts come from, the host first: "host", "earmarklot", ...
QStringList textOwners() {
  QStringList owners;
  for (const host::TextFile& file : host::builtInTextFiles(Language::ZhCN)) owners << file.source.section(u'/', 0, 0);
  return owners;
}

QStringList componentsOf(const QStringList& owners) {
  QStringList components = owners;
  components.removeAll(kHost);
  return components;
}

// The prefixes of the keys named after each component, by its folder.
std::multimap<QString, QString> componentPrefixes(const QStringList& components) {
  std::multimap<QString, QString> prefixes;
  for (const QString& component : components)
    prefixes.emplace(component, QStringLiteral("Wareside.") + component.left(1).toUpper() + component.mid(1) + u'.');
  for (const auto& [component, prefix] : olderPrefixes())
    if (components.contains(component)) prefixes.emplace(component, prefix);
  return prefixes;
}

// The component a key is named after; empty for any other key.
QString namedAfter(const std::multimap<QString, QString>& prefixes, const QString& key) {
  for (const auto& [component, prefix] : prefixes)
    if (key.startsWith(prefix)) return component;
  return QString();
}

struct SourceFile {
  QString reader;           // the component folder it lies in, or "host" for the host and the shared layers
  QSet<QString> literals;   // every text in quotes
  QStringList keyPrefixes;  // the quoted texts that begin a message key: "Vela.", "Wareside." and ending in '.'
};

// Every C++ and SQL file of the program, read once per process.
const std::vector<SourceFile>& programSources() {
  static const std::vector<SourceFile> sources = [] {
    const QStringList components = componentsOf(textOwners());
    std::vector<SourceFile> files;
    const QDir root(QStringLiteral(WARESIDE_SOURCE_DIR));
    const QRegularExpression doubleQuoted(QStringLiteral(R"re("([^"\\\n]*)")re"));
    const QRegularExpression singleQuoted(QStringLiteral(R"re('([^'\n]*)')re"));
    const QRegularExpression keyPrefix(QStringLiteral(R"re(^(Vela|Wareside)\.\S*\.$)re"));
    for (const QString& top : {QStringLiteral("src"), QStringLiteral("apps")}) {
      QDirIterator it(root.filePath(top), {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.sql")},
                      QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot read " << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        SourceFile source;
        const QStringList parts = root.relativeFilePath(path).split(u'/');
        source.reader =
            parts.size() > 2 && parts[0] == QLatin1String("src") && components.contains(parts[1]) ? parts[1] : kHost;
        const auto take = [&](const QRegularExpression& quoted) {
          for (auto m = quoted.globalMatch(text); m.hasNext();) source.literals.insert(m.next().captured(1));
        };
        take(doubleQuoted);
        if (path.endsWith(QLatin1String(".sql"))) take(singleQuoted);
        for (const QString& literal : std::as_const(source.literals))
          if (keyPrefix.match(literal).hasMatch()) source.keyPrefixes << literal;
        files.push_back(std::move(source));
      }
    }
    return files;
  }();
  return sources;
}

// Who reads a key: the component folders and "host", sorted.
QStringList readersOf(const std::vector<SourceFile>& sources, const QString& key) {
  QSet<QString> readers;
  for (const SourceFile& source : sources) {
    bool reads = source.literals.contains(key);
    for (const QString& prefix : source.keyPrefixes) {
      if (reads) break;
      reads = key.size() > prefix.size() && key.startsWith(prefix) && source.literals.contains(key.mid(prefix.size()));
    }
    if (reads) readers.insert(source.reader);
  }
  QStringList sorted(readers.cbegin(), readers.cend());
  sorted.sort();
  return sorted;
}

QStringList keysOf(const host::TextFile& file) {
  const host::TextTable table = host::parseTextTable(file.utf8, file.source);
  EXPECT_TRUE(table.faults.isEmpty()) << table.faults.join(u'\n').toStdString();
  return table.keys;
}

const host::TextFile& hostFile(const std::vector<host::TextFile>& files) {
  EXPECT_EQ(files.front().source.section(u'/', 0, 0), kHost);
  return files.front();
}

// The scan finds the readers the program has: a key written out whole, a key
// built from a quoted prefix, a key a component's schema step stores in the
// account, a key of the host's own, keys two readers share, and none for a
// key no code names.
TEST(TextReaders, AreFoundWhereTheProgramNamesItsKeys) {
  const QStringList components = componentsOf(textOwners());
  ASSERT_TRUE(components.contains(QStringLiteral("kitwatch"))) << components.join(u' ').toStdString();
  const std::vector<SourceFile>& sources = programSources();
  ASSERT_GT(sources.size(), 100u);
  const struct {
    const char* key;
    QStringList readers;
  } cases[] = {
      {"Wareside.Kitwatch.BomDeeperThanTenLevels", {"kitwatch"}},
      {"Wareside.Pickgrid.SearchStock.Print", {"pickgrid"}},
      {"Vela.Rb.Zr_Kitwatch.Filter.PlanLine", {"kitwatch"}},
      {"Wareside.Host.Login.Password", {"host"}},
      {"Vela.ST.V870.00433", {"earmarklot", "kitwatch"}},
      {"Wareside.Host.Voucher.LockTimeOut", {"host", "issuedesk"}},
      {"Wareside.NoCodeNamesThis.Key", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(readersOf(sources, QString::fromUtf8(c.key)), c.readers);
  }
}

TEST(TextOwners, TheComponentPrefixesComeFromTheComponentFolders) {
  const QStringList components = componentsOf(textOwners());
  const std::multimap<QString, QString> prefixes = componentPrefixes(components);
  EXPECT_EQ(namedAfter(prefixes, QStringLiteral("Wareside.Earmarklot.NoDataSource")), QStringLiteral("earmarklot"));
  EXPECT_EQ(namedAfter(prefixes, QStringLiteral("Wareside.Earmarkorder.NoWorkbench")), QStringLiteral("earmarkorder"));
  EXPECT_EQ(namedAfter(prefixes, QStringLiteral("Vela.Rb.Zr_Kitwatch.cls060")), QStringLiteral("kitwatch"));
  EXPECT_EQ(namedAfter(prefixes, QStringLiteral("Wareside.Host.Login.Password")), QString());
  EXPECT_EQ(namedAfter(prefixes, QStringLiteral("Vela.ST.V870.00433")), QString());
  for (const QString& component : components) {
    SCOPED_TRACE(component.toStdString());
    EXPECT_EQ(namedAfter(prefixes, QStringLiteral("Wareside.") + component.left(1).toUpper() + component.mid(1) +
                                       QStringLiteral(".Anything")),
              component);
  }
}

// A key one component alone reads is that component's.
TEST(TextOwners, TheHostKeepsNoKeyThatOneComponentAloneReads) {
  const std::vector<SourceFile>& sources = programSources();
  const std::vector<host::TextFile> files = host::builtInTextFiles(Language::ZhCN);
  for (const QString& key : keysOf(hostFile(files))) {
    const QStringList readers = readersOf(sources, key);
    EXPECT_FALSE(readers.size() == 1 && readers.front() != kHost)
        << key.toStdString() << " is read by " << readers.front().toStdString() << " alone: it belongs in src/"
        << readers.front().toStdString() << "/texts";
  }
}

// A key named after a component is the component's, unless the host's own
// windows or services read it too.
TEST(TextOwners, TheHostKeepsNoKeyNamedAfterAComponentButThoseItReadsItself) {
  const QStringList components = componentsOf(textOwners());
  const std::multimap<QString, QString> prefixes = componentPrefixes(components);
  const std::vector<SourceFile>& sources = programSources();
  const std::vector<host::TextFile> files = host::builtInTextFiles(Language::ZhCN);
  for (const QString& key : keysOf(hostFile(files))) {
    const QString component = namedAfter(prefixes, key);
    if (component.isEmpty()) continue;
    EXPECT_TRUE(readersOf(sources, key).contains(kHost))
        << key.toStdString() << " is named after " << component.toStdString()
        << " and no code of the host reads it: it belongs in src/" << component.toStdString() << "/texts";
  }
}

// Every folder's files hold the same keys in each language: a key moves with
// its three texts, and a folder that gives a key gives it in every language.
TEST(TextOwners, EachFoldersFilesHoldTheSameKeysInEveryLanguage) {
  const QStringList owners = textOwners();
  ASSERT_GT(owners.size(), 1);
  std::map<QString, QStringList> simplified;
  for (const host::TextFile& file : host::builtInTextFiles(Language::ZhCN)) {
    QStringList keys = keysOf(file);
    keys.sort();
    simplified[file.source.section(u'/', 0, 0)] = keys;
  }
  for (Language other : {Language::ZhTW, Language::EnUS}) {
    const std::vector<host::TextFile> files = host::builtInTextFiles(other);
    QStringList seen;
    for (const host::TextFile& file : files) {
      SCOPED_TRACE(file.source.toStdString());
      const QString owner = file.source.section(u'/', 0, 0);
      seen << owner;
      QStringList keys = keysOf(file);
      keys.sort();
      const QStringList& complete = simplified[owner];
      for (const QString& key : keys)
        EXPECT_TRUE(complete.contains(key))
            << key.toStdString() << " is not in " << owner.toStdString() << "/zh-CN.tsv";
      for (const QString& key : complete) EXPECT_TRUE(keys.contains(key)) << key.toStdString() << " is missing";
    }
    EXPECT_EQ(seen, owners) << host::languageTag(other).toStdString();
  }
}

}  // namespace
