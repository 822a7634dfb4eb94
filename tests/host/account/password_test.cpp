// Password hashing.

#include "host/services/account/password.h"

#include <gtest/gtest.h>
#include <QStringList>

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
      {"password", "salt", 4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
       "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
      // a key of exactly one block, and an empty salt
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "", 3,
       "db855ad82ccd85db17d754ca0f2ba391d531f4681d2212e8cec8e4ecfe7434f4"},
      {"passwd", "salt", 1,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd"
       "509112041d3a19783"},
      {"Password", "NaCl", 80000,
       "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272bdebba1d07"
       "8478f62b397f33c8d"},
  };
  for (const Case& c : cases) {
    const int length = int(qstrlen(c.hex) / 2);
    EXPECT_EQ(host::password::pbkdf2Sha256(c.password, c.salt, c.iterations, length).toHex(), QByteArray(c.hex))
        << c.password;
  }
  // A key longer than a block is hashed first (180 bytes of UTF-8).
  EXPECT_EQ(host::password::pbkdf2Sha256(QString::fromUtf16(u"密码").repeated(30).toUtf8(), "NaCl", 1000, 32).toHex(),
            QByteArray("4e1f2e8ffdbac2d5a59ed4565f43469ecc6455f9c6e95e282b7b4662b2c352c4"));
}

TEST(PasswordHash, NewHashesTakeSixHundredThousandIterationsAndOlderOnesStillVerify) {
  EXPECT_EQ(host::password::kDefaultIterations, 600000);
  const QString current = host::password::hash(QStringLiteral("Geheim-42"));
  EXPECT_EQ(current.split(QLatin1Char('$')).value(1), QStringLiteral("600000"));
  EXPECT_EQ(host::password::iterationsOf(current), 600000);
  EXPECT_TRUE(host::password::verify(QStringLiteral("Geheim-42"), current));
  EXPECT_FALSE(host::password::needsRehash(current));
  EXPECT_LE(current.size(), 128);  // fits Ua_User.cPassword

  // What accounts of an earlier version hold.
  const QString older = host::password::hash(QStringLiteral("Geheim-42"), 120000);
  EXPECT_TRUE(host::password::verify(QStringLiteral("Geheim-42"), older));
  EXPECT_TRUE(host::password::needsRehash(older));
  EXPECT_FALSE(host::password::needsRehash(QStringLiteral("not a hash")));
  EXPECT_EQ(host::password::iterationsOf(QStringLiteral("not a hash")), 0);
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
