#pragma once
// Passwords are kept only as salted hashes: PBKDF2 with HMAC-SHA256, a random
// salt per password and the iteration count stored beside the hash, as
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>".

#include <QByteArray>
#include <QString>

namespace host::password {

// New hashes: current guidance for PBKDF2-HMAC-SHA256. Hashes of fewer
// iterations (older accounts) still verify, and are replaced at the user's
// next successful login (needsRehash).
constexpr int kDefaultIterations = 600000;

// The stored form of `password` with a new random salt. Only tests pass a
// lower count, to stay fast.
QString hash(const QString& password, int iterations = kDefaultIterations);

// Whether `password` matches the stored form. A stored text that is not of the
// form above never matches. The hashes are compared in constant time.
bool verify(const QString& password, const QString& stored);

// The iteration count of a stored form; 0 when it is not of the form above.
int iterationsOf(const QString& stored);

// Whether a stored form that verified should be replaced by a new hash:
// it has fewer iterations than kDefaultIterations.
bool needsRehash(const QString& stored);

// The work of a verify() at kDefaultIterations, with no stored hash to match:
// a refusal for an unknown user takes as long as one for a wrong password.
void verifyNothing(const QString& password);

// PBKDF2-HMAC-SHA256 (RFC 8018), `length` bytes of derived key.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

}  // namespace host::password
