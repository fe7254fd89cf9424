#pragma once

#include <QString>

namespace server {

// Passwords as the server stores them: salted scrypt hashes (memory-hard), never the password.
// Form: "$scrypt$ln=<log2 N>,r=8,p=1$<salt>$<hash>", salt and hash in Base64. The cost travels
// with the hash, so hashes made at another cost still verify.
QString hashPassword(const QString &password, int log2N);
// Whether the password matches the stored hash; the hashes are compared in constant time. A
// stored text that is no hash of ours matches nothing.
bool verifyPassword(const QString &stored, const QString &password);
bool isPasswordHash(const QString &stored);
// Spends the time of one verification at that cost, for a login that does not exist.
void verifyNothing(int log2N);
// How many hashes are made or verified at once in the process (at least one); the rest wait.
void setPasswordHashThreads(int count);

} // namespace server
