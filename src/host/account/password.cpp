/*
 * Turns a password into a self-describing text and checks a candidate against such a text. hash
 * draws a salt, derives a key and joins scheme, count, salt and key with '$'. verify splits the
 * text, derives a key again from the stored salt and count, and compares the two keys, so a
 * changed default count leaves older texts valid.
 */
#include "host/account/password.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace host::password {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored count beyond this is not one we wrote; refusing it keeps a damaged
// row from stalling the log-in for minutes.
constexpr int kMaxIterations = 10000000;

bool equalInConstantTime(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Differences are gathered over the whole length instead of stopping at the first, so the time
  // taken does not tell how many leading bytes matched.
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
  QByteArray out;
  // Each round yields 32 bytes from a block number that starts at 1 and is written high byte
  // first. A length of 40 takes two rounds, 64 bytes, and the last 24 are cut off.
  for (quint32 block = 1; out.size() < length; ++block) {
    QByteArray counter(4, '\0');
    counter[0] = char((block >> 24) & 0xff);
    counter[1] = char((block >> 16) & 0xff);
    counter[2] = char((block >> 8) & 0xff);
    counter[3] = char(block & 0xff);
    mac.reset();
    mac.addData(salt);
    mac.addData(counter);
    QByteArray u = mac.result();
    QByteArray t = u;
    for (int i = 1; i < iterations; ++i) {
      mac.reset();
      mac.addData(u);
      u = mac.result();
      for (qsizetype k = 0; k < t.size(); ++k) t[k] = char(t[k] ^ u[k]);
    }
    out += t;
  }
  return out.left(length);
}

QString hash(const QString& password, int iterations) {
  if (iterations < 1) iterations = kDefaultIterations;
  QByteArray salt(kSaltBytes, '\0');
  // fillRange counts 32-bit words, so 16 bytes are four of them; a size that is no multiple of 4
  // would leave zero bytes at the end.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
  const QByteArray key = pbkdf2Sha256(password.toUtf8(), salt, iterations, kHashBytes);
  return QStringLiteral("%1$%2$%3$%4")
      .arg(kScheme)
      .arg(iterations)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool verify(const QString& password, const QString& stored) {
  // Base64 has no '$', so a text made by hash splits into exactly four parts.
  const QStringList parts = stored.split(QLatin1Char('$'));
  if (parts.size() != 4 || parts[0] != kScheme) return false;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  if (!ok || iterations < 1 || iterations > kMaxIterations) return false;
  const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
  const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
  if (salt.isEmpty() || expected.size() != kHashBytes) return false;
  const QByteArray key = pbkdf2Sha256(password.toUtf8(), salt, iterations, kHashBytes);
  return equalInConstantTime(key, expected);
}

}  // namespace host::password
