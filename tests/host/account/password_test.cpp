// Password hashing.

#include "host/account/password.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(Pbkdf2, MatchesThePublishedVectors) {
  // RFC 7914, section 11: PBKDF2-HMAC-SHA256 with 64 bytes of output (two blocks).
  struct Case {
    const char* password;
    const char* salt;
    int iterations;
    const char* hex;
  };
  const Case cases[] = {
      {"passwd", "salt", 1,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
      {"Password", "NaCl", 80000,
       "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::password::pbkdf2Sha256(c.password, c.salt, c.iterations, 64).toHex(), QByteArray(c.hex)) << c.password;
  }
}

TEST(PasswordHash, VerifiesTheRightPasswordOnly) {
  const QString stored = host::password::hash(QStringLiteral("Geheim-42"), 1000);
  EXPECT_TRUE(host::password::verify(QStringLiteral("Geheim-42"), stored));
  const char* wrong[] = {"geheim-42", "Geheim-4", "Geheim-42 ", ""};
  for (const char* w : wrong) EXPECT_FALSE(host::password::verify(QString::fromUtf8(w), stored)) << w;
}

TEST(PasswordHash, StoresSchemeIterationsSaltAndHashButNotThePassword) {
  const QString stored = host::password::hash(QStringLiteral("Geheim-42"), 1234);
  const QStringList parts = stored.split(QLatin1Char('$'));
  ASSERT_EQ(parts.size(), 4);
  EXPECT_EQ(parts[0], QStringLiteral("pbkdf2-sha256"));
  EXPECT_EQ(parts[1], QStringLiteral("1234"));
  EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
  EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()).size(), 32);
  EXPECT_FALSE(stored.contains(QStringLiteral("Geheim")));
  EXPECT_LE(host::password::hash(QStringLiteral("Geheim-42")).size(), 128);  // fits Ua_User.cPassword
  // a new salt each time
  EXPECT_NE(host::password::hash(QStringLiteral("Geheim-42"), 1234), stored);
}

TEST(PasswordHash, MalformedStoredTextsNeverMatch) {
  const QString good = host::password::hash(QStringLiteral("pw"), 10);
  const QStringList parts = good.split(QLatin1Char('$'));
  const QString bad[] = {
      QString(),
      QStringLiteral("pw"),
      QStringLiteral("md5$10$") + parts[2] + QLatin1Char('$') + parts[3],
      parts[0] + QStringLiteral("$0$") + parts[2] + QLatin1Char('$') + parts[3],
      parts[0] + QStringLiteral("$x$") + parts[2] + QLatin1Char('$') + parts[3],
      parts[0] + QStringLiteral("$10$$") + parts[3],
      parts[0] + QStringLiteral("$10$") + parts[2] + QStringLiteral("$AAAA"),
  };
  for (const QString& b : bad) EXPECT_FALSE(host::password::verify(QStringLiteral("pw"), b)) << b.toStdString();
  EXPECT_TRUE(host::password::verify(QStringLiteral("pw"), good));
}

}  // namespace
