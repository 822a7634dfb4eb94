#include "host/services/account/password.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>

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
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

namespace {

// SHA-256's compression function (FIPS 180-4), for the PBKDF2 loop below:
// keeping HMAC's inner and outer states after the key block halves the work
// of every iteration, which is what lets a login afford the iteration count
// that current guidance asks for.
constexpr quint32 kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
constexpr quint32 kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

inline quint32 rotr(quint32 x, int n) { return (x >> n) | (x << (32 - n)); }

// One 64-byte block, given as sixteen big-endian words, into `state`.
void compress(quint32 state[8], const quint32 block[16]) {
  quint32 w[64];
  for (int i = 0; i < 16; ++i) w[i] = block[i];
  for (int i = 16; i < 64; ++i) {
    const quint32 s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const quint32 s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  quint32 a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6],
          h = state[7];
  for (int i = 0; i < 64; ++i) {
    const quint32 t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    const quint32 t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  state[5] += f;
  state[6] += g;
  state[7] += h;
}

// The state after one block of the key XOR `pad` (HMAC's ipad or opad).
void keyedState(const QByteArray& key, unsigned char pad, quint32 state[8]) {
  quint32 block[16];
  for (int i = 0; i < 16; ++i) {
    quint32 word = 0;
    for (int k = 0; k < 4; ++k) {
      const int at = i * 4 + k;
      const unsigned char byte = at < key.size() ? static_cast<unsigned char>(key[at]) : 0;
      word = (word << 8) | (byte ^ pad);
    }
    block[i] = word;
  }
  std::copy(kInitial, kInitial + 8, state);
  compress(state, block);
}

// HMAC of a 32-byte message, both ends as words, from the keyed states: the
// message and its padding fill one block after the 64-byte key block.
void hmacOfDigest(const quint32 inner[8], const quint32 outer[8], const quint32 message[8], quint32 out[8]) {
  quint32 block[16] = {0};
  std::copy(message, message + 8, block);
  block[8] = 0x80000000u;
  block[15] = (64 + 32) * 8;
  quint32 state[8];
  std::copy(inner, inner + 8, state);
  compress(state, block);
  std::copy(state, state + 8, block);
  std::copy(outer, outer + 8, out);
  compress(out, block);
}

}  // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
  // HMAC takes a key longer than a block by its hash.
  const QByteArray key =
      password.size() > 64 ? QCryptographicHash::hash(password, QCryptographicHash::Sha256) : password;
  quint32 inner[8], outer[8];
  keyedState(key, 0x36, inner);
  keyedState(key, 0x5c, outer);
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
  QByteArray out;
  for (quint32 block = 1; out.size() < length; ++block) {
    QByteArray counter(4, '\0');
    counter[0] = char((block >> 24) & 0xff);
    counter[1] = char((block >> 16) & 0xff);
    counter[2] = char((block >> 8) & 0xff);
    counter[3] = char(block & 0xff);
    mac.reset();
    mac.addData(salt);
    mac.addData(counter);
    const QByteArray first = mac.result();
    quint32 u[8], t[8];
    for (int i = 0; i < 8; ++i) {
      u[i] = (quint32(quint8(first[i * 4])) << 24) | (quint32(quint8(first[i * 4 + 1])) << 16) |
             (quint32(quint8(first[i * 4 + 2])) << 8) | quint32(quint8(first[i * 4 + 3]));
      t[i] = u[i];
    }
    for (int n = 1; n < iterations; ++n) {
      hmacOfDigest(inner, outer, u, u);
      for (int i = 0; i < 8; ++i) t[i] ^= u[i];
    }
    for (int i = 0; i < 8; ++i) {
      out += char(t[i] >> 24);
      out += char(t[i] >> 16);
      out += char(t[i] >> 8);
      out += char(t[i]);
    }
  }
  return out.left(length);
}

QString hash(const QString& password, int iterations) {
  if (iterations < 1) iterations = kDefaultIterations;
  QByteArray salt(kSaltBytes, '\0');
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
  const QByteArray key = pbkdf2Sha256(password.toUtf8(), salt, iterations, kHashBytes);
  return QStringLiteral("%1$%2$%3$%4")
      .arg(kScheme)
      .arg(iterations)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

int iterationsOf(const QString& stored) {
  const QStringList parts = stored.split(QLatin1Char('$'));
  if (parts.size() != 4 || parts[0] != kScheme) return 0;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  return ok && iterations >= 1 && iterations <= kMaxIterations ? iterations : 0;
}

bool needsRehash(const QString& stored) {
  const int iterations = iterationsOf(stored);
  return iterations > 0 && iterations < kDefaultIterations;
}

void verifyNothing(const QString& password) {
  static const QByteArray salt(kSaltBytes, '\x5a');
  const QByteArray key = pbkdf2Sha256(password.toUtf8(), salt, kDefaultIterations, kHashBytes);
  // Compared as verify() compares, against a hash nobody has.
  static const QByteArray nothing(kHashBytes, '\0');
  volatile bool same = equalInConstantTime(key, nothing);
  (void)same;
}

bool verify(const QString& password, const QString& stored) {
  const QStringList parts = stored.split(QLatin1Char('$'));
  const int iterations = iterationsOf(stored);
  if (iterations == 0) return false;
  const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
  const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
  if (salt.isEmpty() || expected.size() != kHashBytes) return false;
  const QByteArray key = pbkdf2Sha256(password.toUtf8(), salt, iterations, kHashBytes);
  return equalInConstantTime(key, expected);
}

}  // namespace host::password
