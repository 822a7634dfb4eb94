/*
 * Exercises a string store addressed by root, key path and value name, which is kept in
 * registry.ini under WARESIDE_CONFIG_DIR. The fixture sets that variable to a new temporary
 * directory before each test body, so values written by one test are not seen by another. Tests
 * write through the setter and read back through the getter, covering overwrites, absent values,
 * case and malformed addresses.
 */
#include "platform/sys/registry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kLm = QStringLiteral("HKEY_LOCAL_MACHINE");
const QString kKcgl = QStringLiteral("SOFTWARE\\KoSoft\\Lq\\V8.700\\KCGL");

// Each test gets its own store through WARESIDE_CONFIG_DIR.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    qputenv("WARESIDE_CONFIG_DIR", dir_.path().toUtf8());
  }
  // The variable is process-wide, so it is cleared before the fixture's directory is removed.
  void TearDown() override { qunsetenv("WARESIDE_CONFIG_DIR"); }
  QTemporaryDir dir_;
};

TEST_F(Registry, RoundTripCreatesKey) {
  // QString equality treats null and empty alike, so this does not tell which of the two an absent
  // value yields.
  EXPECT_EQ(sys::registryGetString(kLm, kKcgl, QStringLiteral("mvPageSize")), QString());
  sys::registrySetString(kLm, kKcgl, QStringLiteral("mvPageSize"), QStringLiteral("30"));
  EXPECT_EQ(sys::registryGetString(kLm, kKcgl, QStringLiteral("mvPageSize")), QStringLiteral("30"));
  EXPECT_TRUE(QFile::exists(dir_.path() + QStringLiteral("/registry.ini")));
  sys::registrySetString(kLm, kKcgl, QStringLiteral("mvPageSize"), QStringLiteral("50"));
  EXPECT_EQ(sys::registryGetString(kLm, kKcgl, QStringLiteral("mvPageSize")), QStringLiteral("50"));
}

TEST_F(Registry, AbsentValuesReadEmpty) {
  sys::registrySetString(kLm, kKcgl, QStringLiteral("midheight"), QStringLiteral("3000"));
  // Each of these reads changes one part of the stored address, first the name, then the key path,
  // then the root, and a mismatch in one is enough to read empty.
  EXPECT_EQ(sys::registryGetString(kLm, kKcgl, QStringLiteral("showbottom")), QString());
  EXPECT_EQ(sys::registryGetString(kLm, QStringLiteral("SOFTWARE\\KoSoft\\Lq\\V8.600\\Appearance"),
                                   QStringLiteral("midheight")),
            QString());
  EXPECT_EQ(sys::registryGetString(QStringLiteral("HKEY_CURRENT_USER"), kKcgl, QStringLiteral("midheight")), QString());
}

TEST_F(Registry, KeysAndNamesIgnoreCase) {
  sys::registrySetString(kLm, kKcgl, QStringLiteral("showtaskanddetail"), QStringLiteral("1"));
  // Root, key path and value name all differ in case from what was written, yet they reach the
  // same value.
  EXPECT_EQ(
      sys::registryGetString(QStringLiteral("hkey_local_machine"), QStringLiteral("software\\kosoft\\lq\\v8.700\\kcgl"),
                             QStringLiteral("ShowTaskAndDetail")),
      QStringLiteral("1"));
}

TEST_F(Registry, DefaultValueAndAwkwardTexts) {
  const QString install = QStringLiteral("SOFTWARE\\KoSoft\\Lq\\V8.700\\Install\\CurrentInstPath");
  // An empty name addresses the key's default value. The text ends in a backslash and holds
  // non-ASCII characters, both of which must survive storage in the ini file.
  sys::registrySetString(kLm, install, QString(), QStringLiteral("D:\\Program Files\\库存\\"));
  sys::registrySetString(kLm, install, QStringLiteral("Toolbar Style"), QStringLiteral("a=b; c, \"d\" # e"));
  EXPECT_EQ(sys::registryGetString(kLm, install, QString()), QStringLiteral("D:\\Program Files\\库存\\"));
  EXPECT_EQ(sys::registryGetString(kLm, install, QStringLiteral("Toolbar Style")), QStringLiteral("a=b; c, \"d\" # e"));
  // Names match in full, so Toolbar does not pick up the value stored under Toolbar Style.
  EXPECT_EQ(sys::registryGetString(kLm, install, QStringLiteral("Toolbar")), QString());
}

TEST_F(Registry, RefusesMalformedKeys) {
  EXPECT_THROW(sys::registryGetString(QStringLiteral("HKLM"), kKcgl, QStringLiteral("x")), sys::Error);
  // Empty segments are refused wherever they occur: a doubled, trailing or leading backslash each
  // leaves one. A forward slash is not accepted as a separator.
  for (const char* path : {"", "SOFTWARE\\\\KoSoft", "SOFTWARE\\", "\\SOFTWARE", "SOFTWARE/KoSoft"}) {
    EXPECT_THROW(sys::registryGetString(kLm, QString::fromUtf8(path), QStringLiteral("x")), sys::Error) << path;
    EXPECT_THROW(sys::registrySetString(kLm, QString::fromUtf8(path), QStringLiteral("x"), QStringLiteral("1")),
                 sys::Error)
        << path;
  }
  // Value names may contain spaces but neither kind of slash nor a line break.
  for (const char* name : {"a\\b", "a/b", "a\nb"})
    EXPECT_THROW(sys::registrySetString(kLm, kKcgl, QString::fromUtf8(name), QStringLiteral("1")), sys::Error) << name;
}

}  // namespace
