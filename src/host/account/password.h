#pragma once
// Passwords are kept only as salted hashes: PBKDF2 with HMAC-SHA256, a random
// salt per password and the iteration count stored beside the hash, as
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>".

#include <QByteArray>
#include <QString>

namespace host::password {

constexpr int kDefaultIterations = 120000;

// The stored form of `password` with a new random salt.
QString hash(const QString& password, int iterations = kDefaultIterations);

// Whether `password` matches the stored form. A stored text that is not of the
// form above never matches. The hashes are compared in constant time.
bool verify(const QString& password, const QString& stored);

// PBKDF2-HMAC-SHA256 (RFC 8018), `length` bytes of derived key.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

}  // namespace host::password
