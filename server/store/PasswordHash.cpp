/*
 * Turns passwords into salted scrypt hashes and checks them against stored ones. Hashing,
 * verifying and verifyNothing all end in derive, which first takes one of a limited number of
 * turns shared by the whole process and gives it back on leaving. A stored text goes through
 * parse, which yields its cost, salt and hash or nothing, so a text it refuses costs no scrypt
 * run.
 */
#include "server/store/PasswordHash.h"

#include "server/base/ServerError.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace server {

namespace {

constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
constexpr std::uint64_t BlockSize = 8;   // r
constexpr std::uint64_t Parallelism = 1; // p
const QString Prefix = QStringLiteral("$scrypt$");

struct Parameters
{
    int log2N = 0;
    QByteArray salt;
    QByteArray hash;
};

// The turns of the hashes: a few at once, the rest wait (a hash takes 32 MB and most of a core).
class HashTurns
{
public:
    // A higher count can let several waiters go, so all are woken. After a lower one the running
    // hashes finish, and new ones wait until FBusy is below FCount.
    void setCount(int count)
    {
        std::lock_guard guard(FLock);
        FCount = std::max(count, 1);
        FFree.notify_all();
    }
    void take()
    {
        std::unique_lock guard(FLock);
        FFree.wait(guard, [this]() { return FBusy < FCount; });
        ++FBusy;
    }
    void give()
    {
        std::lock_guard guard(FLock);
        --FBusy;
        FFree.notify_one();
    }

private:
    std::mutex FLock;
    std::condition_variable FFree;
    int FCount = 2;
    int FBusy = 0;
};

HashTurns &hashTurns()
{
    static HashTurns turns;
    return turns;
}

QByteArray derive(const QString &password, const QByteArray &salt, int log2N)
{
    hashTurns().take();
    // Gives the turn back on every way out, the throw below included; without it a failed hash
    // would hold its turn for good.
    struct Give
    {
        ~Give() { hashTurns().give(); }
    } give;
    const QByteArray secret = password.toUtf8();
    // log2N 15 gives N = 32768, and 128 * 8 * 32768 bytes are 32 MB.
    const std::uint64_t n = std::uint64_t(1) << log2N;
    // What scrypt needs is 128 * r * N bytes; allow it and a little more.
    const std::uint64_t memory = 128 * BlockSize * n + (std::uint64_t(1) << 20);
    QByteArray key(HashBytes, '\0');
    if (EVP_PBE_scrypt(secret.constData(), static_cast<size_t>(secret.size()),
                       reinterpret_cast<const unsigned char *>(salt.constData()), static_cast<size_t>(salt.size()), n,
                       BlockSize, Parallelism, memory, reinterpret_cast<unsigned char *>(key.data()), HashBytes) != 1)
        throw ServerError(500, "Internal Server Error", QStringLiteral("The server could not check the password"));
    return key;
}

std::optional<Parameters> parse(const QString &stored)
{
    if (!stored.startsWith(Prefix))
        return std::nullopt;
    const QStringList parts = stored.mid(Prefix.size()).split(QLatin1Char('$'));
    if (parts.size() != 3)
        return std::nullopt;
    const QStringList cost = parts[0].split(QLatin1Char(','));
    if (cost.size() != 3 || !cost[0].startsWith(QLatin1String("ln=")) || cost[1] != QLatin1String("r=8") ||
        cost[2] != QLatin1String("p=1"))
        return std::nullopt;
    bool ok = false;
    Parameters parameters;
    parameters.log2N = cost[0].mid(3).toInt(&ok);
    // Bounds the work a stored text can ask for: ln=20 already needs 128 * 8 * 2^20 bytes, which
    // is 1 GB.
    if (!ok || parameters.log2N < 1 || parameters.log2N > 20)
        return std::nullopt;
    parameters.salt = QByteArray::fromBase64(parts[1].toLatin1());
    parameters.hash = QByteArray::fromBase64(parts[2].toLatin1());
    // verifyPassword compares HashBytes bytes without looking at the size again, so this check
    // keeps it inside the array.
    if (parameters.salt.size() != SaltBytes || parameters.hash.size() != HashBytes)
        return std::nullopt;
    return parameters;
}

} // namespace

// Each call draws a new salt, so one password hashed twice gives two texts. A log2N outside 1 to
// 20 would make a text that parse refuses.
QString hashPassword(const QString &password, int log2N)
{
    QByteArray salt(SaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), SaltBytes) != 1)
        throw ServerError(500, "Internal Server Error", QStringLiteral("The server could not store the password"));
    return Prefix + QStringLiteral("ln=%1,r=8,p=1$").arg(log2N) + QString::fromLatin1(salt.toBase64()) +
           QLatin1Char('$') + QString::fromLatin1(derive(password, salt, log2N).toBase64());
}

bool verifyPassword(const QString &stored, const QString &password)
{
    const std::optional<Parameters> parameters = parse(stored);
    if (!parameters)
        return false;
    const QByteArray key = derive(password, parameters->salt, parameters->log2N);
    return CRYPTO_memcmp(key.constData(), parameters->hash.constData(), HashBytes) == 0;
}

bool isPasswordHash(const QString &stored)
{
    return parse(stored).has_value();
}

// The key is dropped. The time matches a real check only if log2N is the cost of the stored
// hashes.
void verifyNothing(int log2N)
{
    derive(QString(), QByteArray(SaltBytes, '\0'), log2N);
}

void setPasswordHashThreads(int count)
{
    hashTurns().setCount(count);
}

} // namespace server
