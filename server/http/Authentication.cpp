#include "server/http/Authentication.h"

#include "platform/strings/CodePages.h"
#include "server/methods/Devices.h"
#include "server/store/Database.h"
#include "server/store/PasswordHash.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <openssl/crypto.h>

namespace server {

QByteArray headerOf(const IncomingRequest &request, const QByteArray &name)
{
    for (const auto &header : request.headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

std::optional<Credentials> basicCredentials(const QByteArray &authorization)
{
    if (!authorization.startsWith("Basic "))
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(authorization.mid(6).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QString text = DecodeIso8859_2(*decoded);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    return Credentials{text.left(colon), text.mid(colon + 1)};
}

QString sessionIdOf(const QByteArray &pragma)
{
    if (!pragma.startsWith("dssession="))
        return {};
    const qsizetype comma = pragma.indexOf(',');
    return QString::fromLatin1(pragma.mid(10, comma < 0 ? -1 : comma - 10));
}

namespace {

// Entries of the failure record are forgotten this long after their last failure.
constexpr auto FailureMemory = std::chrono::minutes(15);
// The record holds no more entries than this; beyond it, those that block nobody go.
constexpr int FailureRecordLimit = 10000;
// A right password is taken without its hash this long after it was last checked in full.
constexpr auto VerifiedMemory = std::chrono::minutes(10);
constexpr int VerifiedLimit = 10000;

// Failures count per login and address together: guessing from one place slows down that place
// alone, and never keeps the right password out from elsewhere, nor another login from there.
QString attemptKey(const QString &login, const QByteArray &peer)
{
    return login.toLower() + QLatin1Char('@') + QString::fromLatin1(peer);
}

} // namespace

Authenticator::Authenticator(Database &db, const ServerConfig &config) : FDb(db), FConfig(config)
{
    FVerifiedKey.resize(32);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(FVerifiedKey.data()),
                                         reinterpret_cast<quint32 *>(FVerifiedKey.data() + FVerifiedKey.size()));
}

bool Authenticator::verifiedOfLate(const QString &aStored, const QByteArray &aMac, Clock::time_point now)
{
    std::lock_guard guard(FLock);
    const auto found = FVerified.constFind(aStored);
    return found != FVerified.cend() && now - found->at <= VerifiedMemory && found->mac.size() == aMac.size() &&
           CRYPTO_memcmp(found->mac.constData(), aMac.constData(), static_cast<size_t>(aMac.size())) == 0;
}

void Authenticator::rememberVerified(const QString &aStored, const QByteArray &aMac, Clock::time_point now)
{
    std::lock_guard guard(FLock);
    if (FVerified.size() >= VerifiedLimit && !FVerified.contains(aStored)) {
        FVerified.removeIf([now](const auto &entry) { return now - entry.value().at > VerifiedMemory; });
        if (FVerified.size() >= VerifiedLimit)
            FVerified.clear();
    }
    FVerified.insert(aStored, Verified{aMac, now});
}

bool Authenticator::blocked(const QString &key, Clock::time_point now)
{
    const auto found = FClientFailures.constFind(key);
    return found != FClientFailures.cend() && now < found->blockedUntil;
}

void Authenticator::recordFailure(QHash<QString, Failures> &record, const QString &key, Clock::time_point now,
                                  bool backoff)
{
    if (record.size() >= FailureRecordLimit) {
        record.removeIf([now](const auto &entry) {
            return entry.value().blockedUntil <= now && entry.value().nextTurn <= now &&
                   now - entry.value().last > std::chrono::seconds(1);
        });
        // Still full: the oldest half goes, so that the record stays bounded.
        if (record.size() >= FailureRecordLimit) {
            QList<Clock::time_point> times;
            for (const Failures &failures : std::as_const(record))
                times.append(failures.last);
            std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
            const Clock::time_point median = times.at(times.size() / 2);
            record.removeIf([median](const auto &entry) { return entry.value().last <= median; });
        }
    }
    Failures &failures = record[key];
    if (now - failures.last > FailureMemory)
        failures = Failures{};
    failures.last = now;
    ++failures.count;
    const int beyond = failures.count - FConfig.logOnFreeFailures;
    if (backoff && beyond > 0) {
        const qint64 backoff =
            std::min<qint64>(qint64(FConfig.logOnBackoffMs) << std::min(beyond - 1, 20), FConfig.logOnBackoffMaxMs);
        failures.blockedUntil = now + std::chrono::milliseconds(backoff);
    }
}

bool Authenticator::failedOfLate(const QString &login, const QByteArray &peer)
{
    std::lock_guard guard(FLock);
    const auto found = FFailures.constFind(attemptKey(login, peer));
    return found != FFailures.cend() && Clock::now() - found->last <= FailureMemory;
}

Authenticator::Verdict Authenticator::logOn(const Credentials &credentials, const QByteArray &peer,
                                            const QByteArray &client)
{
    const Clock::time_point now = Clock::now();
    const QString placeKey = attemptKey(credentials.login, peer);
    const QString clientKey = attemptKey(credentials.login, client.isEmpty() ? peer : client);
    int delayMs = 0;
    {
        std::lock_guard guard(FLock);
        if (blocked(clientKey, now))
            return {Verdict::Kind::Throttled, {}};
        // A login failing from this address: the answer waits for its turn.
        const auto place = FFailures.find(placeKey);
        if (place != FFailures.end() && now - place->last <= FailureMemory &&
            place->count >= FConfig.logOnFreeFailures) {
            const Clock::time_point turn = std::max(now, place->nextTurn);
            if (turn - now > std::chrono::milliseconds(FConfig.logOnTurnWaitMs))
                return {Verdict::Kind::Throttled, {}};
            place->nextTurn = turn + std::chrono::milliseconds(FConfig.logOnTurnMs);
            delayMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(turn - now).count());
        }
    }
    const SqlResult rows = FDb.query(
        QStringLiteral("SELECT id, login, password FROM users WHERE login = ?1 AND enabled <> 0"), {credentials.login});
    bool accepted = false;
    if (rows.Rows.isEmpty()) {
        // An unknown login takes as long as a known one.
        verifyNothing(FConfig.passwordCost);
    } else {
        const QString stored = toText(rows.Rows.first().value(2));
        const QByteArray mac =
            QMessageAuthenticationCode::hash(credentials.password.toUtf8(), FVerifiedKey, QCryptographicHash::Sha256);
        // A right password is hashed again once its last full check is older than the memory.
        accepted = verifiedOfLate(stored, mac, now);
        if (!accepted && verifyPassword(stored, credentials.password)) {
            accepted = true;
            rememberVerified(stored, mac, Clock::now());
        }
    }
    // The web user of a verification device logs on only while the device admits it.
    if (accepted &&
        !deviceWebUserAdmitted(FDb, toInt64(rows.Rows.first().value(0)), QDateTime::currentMSecsSinceEpoch()))
        return {Verdict::Kind::Refused, {}};
    std::lock_guard guard(FLock);
    if (!accepted) {
        recordFailure(FFailures, placeKey, Clock::now(), false);
        recordFailure(FClientFailures, clientKey, Clock::now(), true);
        return {Verdict::Kind::Refused, {}, delayMs};
    }
    // The client is cleared; the address keeps its failures (others may still be guessing there).
    FClientFailures.remove(clientKey);
    return {Verdict::Kind::Accepted, User{toInt64(rows.Rows.first().value(0)), toText(rows.Rows.first().value(1))},
            delayMs};
}

} // namespace server
