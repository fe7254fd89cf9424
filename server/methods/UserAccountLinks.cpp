/*
 * Ties a log-on account to the person record of its user and to the program versions that account
 * may run. The procedures registered here look up the person by scanning the stored objects, while
 * the version part lives in two small tables, one with the oldest allowed version of a program and
 * one with what an account last reported. A version question passes two gates in turn, the account
 * being enabled and then the number-by-number comparison with the stored minimum.
 */
#include "server/methods/UserAccountLinks.h"

#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace server {

namespace {

const QString PersonClass = QStringLiteral("Person.TPerson");
// Integer properties of a person: its company and the user whose own record it is.
constexpr int PersonCompanyId = 3;
constexpr int PersonUserPositionId = 6;

// Both entry points call this and the statements tolerate existing tables, so a minimum version
// may be set before or after the procedures are registered.
void createAccountLinksSchema(Database &db)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS software_versions ("
                           " software INTEGER PRIMARY KEY, oldest_version TEXT NOT NULL);"
                           "CREATE TABLE IF NOT EXISTS account_software ("
                           " user_id INTEGER PRIMARY KEY, last_software_date TEXT NOT NULL);"));
}

// The user's own person record; an empty object when there is none.
QJsonObject personOfUser(MethodHost &server, qint64 userId)
{
    // A person without a user reads as 0 below, since a missing array element converts to 0.
    // Without this check user id 0 would match the first such person.
    if (userId <= 0)
        return {};
    // Scans the stored persons one by one; when several carry the same user id, the first one
    // loaded wins.
    for (const QJsonObject &person : server.objects().loadAll(PersonClass)) {
        const QJsonArray integers = person.value(QLatin1String("fIntegerProperties")).toArray();
        if (integers.at(PersonUserPositionId).toInteger() == userId)
            return person;
    }
    return {};
}

// An absent FId or company reads as 0 and negative ids are folded into it, so the caller gets "0"
// for no record.
QString idText(qint64 id)
{
    return QString::number(id > 0 ? id : 0);
}

// The numbers of a version text in order; a version without numbers compares as text.
int compareVersions(const QString &a, const QString &b)
{
    static const QRegularExpression number(QStringLiteral("\\d+"));
    QList<qint64> left;
    QList<qint64> right;
    for (auto it = number.globalMatch(a); it.hasNext();)
        left.append(it.next().captured().toLongLong());
    for (auto it = number.globalMatch(b); it.hasNext();)
        right.append(it.next().captured().toLongLong());
    // One side without digits is enough to fall back to a plain text comparison of both.
    if (left.isEmpty() || right.isEmpty())
        return a.compare(b);
    // The shorter list is padded with zeros by value(), so "1.2" equals "1.2.0". "1.10.2" against
    // "1.9" gives 1, because 10 > 9 in the second place, where a text comparison would say the
    // opposite.
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 l = left.value(i);
        const qint64 r = right.value(i);
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

bool accountEnabled(Database &db, qint64 userId)
{
    // An id without a row yields null and counts as disabled.
    const SqlValue enabled = db.scalar(QStringLiteral("SELECT enabled FROM users WHERE id = ?1"), {userId});
    return !isNull(enabled) && toInt64(enabled) != 0;
}

} // namespace

void registerUserAccountLinks(MethodHost &server)
{
    createAccountLinksSchema(server.database());
    ProcedureRegistry &procs = server.procedures();
    procs.add(QStringLiteral("ADMIN_User_Get_PersonId"), [&server](const ProcCall &call) {
        const QJsonObject person = personOfUser(server, call.params.integer(QStringLiteral("UserId")));
        return ProcResult(idText(person.value(QLatin1String("FId")).toInteger()));
    });
    procs.add(QStringLiteral("ADMIN_User_Get_PersonsCompanyId"), [&server](const ProcCall &call) {
        const QJsonObject person = personOfUser(server, call.params.integer(QStringLiteral("UserId")));
        return ProcResult(
            idText(person.value(QLatin1String("fIntegerProperties")).toArray().at(PersonCompanyId).toInteger()));
    });
    // A program records the software of its own user; the administrator of users anyone's.
    const ProcAccess ownAccount = [](const ProcCall &call) {
        return call.params.integer(QStringLiteral("id")) == call.userId || callerHolds(call, UsersAndGroupsTag);
    };
    procs.add(
        QStringLiteral("ADMIN_HTTPUser_UpdateSoftware"),
        [](const ProcCall &call) {
            const qint64 userId = call.params.integer(QStringLiteral("id"));
            // Held over the check and the write, so that a deletion taking the same lock cannot
            // slip in between and leave a row for a vanished account.
            std::lock_guard guard(call.db.lock());
            if (isNull(call.db.scalar(QStringLiteral("SELECT 1 FROM users WHERE id = ?1"), {userId})))
                return ProcResult(qint64(0));
            call.db.query(QStringLiteral("INSERT OR REPLACE INTO account_software (user_id, last_software_date)"
                                         " VALUES (?1, ?2)"),
                          {userId, call.params.text(QStringLiteral("LastSoftwareDate"))});
            return ProcResult(qint64(1));
        },
        ownAccount);
    procs.add(QStringLiteral("ADMIN_HTTPUserSoftVersion_Enabled"), [](const ProcCall &call) {
        std::lock_guard guard(call.db.lock());
        if (!accountEnabled(call.db, call.params.integer(QStringLiteral("HTTPUSER_ID"))))
            return ProcResult(QStringLiteral("0"));
        const SqlValue oldest =
            call.db.scalar(QStringLiteral("SELECT oldest_version FROM software_versions WHERE software = ?1"),
                           {call.params.integer(QStringLiteral("Software"))});
        const QString version = call.params.text(QStringLiteral("Version"));
        // A program without a stored minimum accepts any version text, even a blank one. With a
        // minimum of "2024-03-01", "2024-2-28" is refused because 2 < 3 in the second number, and
        // a blank version is refused before it is compared.
        const bool allowed =
            isNull(oldest) || (!version.trimmed().isEmpty() && compareVersions(version, toText(oldest)) >= 0);
        return ProcResult(allowed ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

void setOldestSoftwareVersion(MethodHost &server, int aSoftware, const QString &aVersion)
{
    Database &db = server.database();
    createAccountLinksSchema(db);
    // The software id is the primary key, so a second call for the same program replaces its
    // minimum.
    db.query(QStringLiteral("INSERT OR REPLACE INTO software_versions (software, oldest_version) VALUES (?1, ?2)"),
             {qint64(aSoftware), aVersion});
}

} // namespace server
