/*
 * Changes the end of validity of one card assignment. The handler reads the assignment first,
 * refuses unless it is unreturned and names a card, and then parses the date before its single
 * update, so a refusal leaves the row as it was. Refusals travel as a thrown ServerError.
 */
#include "server/methods/CardValidity.h"

#include "server/base/ServerError.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"

#include <QDateTime>

namespace server {

namespace {

[[noreturn]] void refuseValidity(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

// The stored form of the assignments' dates: "yyyy-MM-ddTHH:mm:ss".
SqlValue storedValidTo(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Each format must match the whole text, so one that does not fit falls through to the next:
    // "2025-03-31" fails the first two and is stored as "2025-03-31T00:00:00". Milliseconds are
    // accepted but dropped.
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd"}) {
        const QDateTime moment = QDateTime::fromString(trimmed, QLatin1String(format));
        if (moment.isValid())
            return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    refuseValidity(QStringLiteral("Nieprawidłowa data ważności karty: %1.").arg(trimmed));
}

ProcResult setCardValidTo(const ProcCall &call)
{
    const qint64 id = call.params.integer(QStringLiteral("id"));
    const SqlResult assignment = call.db.query(
        QStringLiteral("SELECT ReturnDate IS NULL, EmCard_ID FROM em_card_x_passanger WHERE ID = ?1"), {id});
    if (assignment.Rows.isEmpty())
        refuseValidity(QStringLiteral("Nie znaleziono karty mieszkańca (id %1).").arg(id));
    // The first cell is SQL's 1 or 0 for "ReturnDate IS NULL". A stored return date therefore ends
    // the assignment here even when it lies in the future, unlike the condition of openAssignment.
    if (toInt64(assignment.Rows.first().value(0)) == 0 || toInt64(assignment.Rows.first().value(1)) <= 0)
        refuseValidity(QStringLiteral("Karta mieszkańca (id %1) nie jest aktywna.").arg(id));
    const SqlValue validTo = storedValidTo(call.params.text(QStringLiteral("valid_to")));
    call.db.query(QStringLiteral("UPDATE em_card_x_passanger SET ValidToDate = ?1,"
                                 " MODIFIED = strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime') WHERE ID = ?2"),
                  {validTo, id});
    return qint64(1);
}

} // namespace

void registerCardValidityMethods(MethodHost &server)
{
    server.procedures().add(QStringLiteral("PLAN_DriverSetCardValidToDate"), setCardValidTo,
                            [](const ProcCall &call) { return callerHolds(call, ResidentsTag); });
}

} // namespace server
