/*
 * Lists the card assignments created within an optional span of days and offers that list as a
 * stored procedure. The two day parameters are first brought to plain ISO days or to an empty
 * text, then one SQL statement filters, joins and sorts. The query checks no privilege itself: the
 * access rule is attached when the procedure is registered.
 */
#include "server/methods/IssuedCardsReport.h"

#include "server/base/ServerError.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/methods/Procedures.h"
#include "server/store/ResultTable.h"

#include <QDate>

namespace server {

namespace {

// The client's "no date".
const QDate NoDate(1900, 1, 1);

// A day parameter as "yyyy-MM-dd"; empty for none. Anything else that is given is refused.
QString dayParameter(const ProcCall &call, const QString &name)
{
    const QString text = call.params.text(name).trimmed();
    if (text.isEmpty())
        return {};
    // Only the first ten characters count, so "2024-05-01T08:30" is read as 2024-05-01.
    const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        throw ServerError(400, "Bad Request", QStringLiteral("Niepoprawna data w parametrze %1: %2").arg(name, text));
    // The no-date becomes an empty text, which the query's tests for '' take as an open end.
    return day == NoDate ? QString() : day.toString(Qt::ISODate);
}

// Days are compared as text, which sorts like dates in ISO form. Both ends are included: a DateTo
// of 2024-03-31 keeps a stamp of 2024-03-31T23:59. The left join keeps assignments without a card,
// while the inner join on persons drops those without a person row.
ResultTable issuedCards(const ProcCall &call)
{
    const QString from = dayParameter(call, QStringLiteral("DateFrom"));
    const QString to = dayParameter(call, QStringLiteral("DateTo"));
    // The stored stamps carry a "T" or a blank between day and time: the day is their first ten
    // characters either way.
    return tableFromSql(call.db,
                        QStringLiteral("SELECT COALESCE(c.CardNumber, ''), trim(COALESCE(p.first_name, '') || ' ' ||"
                                       " COALESCE(p.last_name, '')), COALESCE(p.pesel, ''), NULLIF(x.CREATED, ''),"
                                       " NULLIF(x.PrintDate, ''), substr(NULLIF(x.ValidToDate, ''), 1, 10)"
                                       " FROM em_card_x_passanger x JOIN persons p ON p.id = x.Driver_ID"
                                       " LEFT JOIN em_cards c ON c.ID = x.EmCard_ID"
                                       " WHERE (?1 = '' OR substr(x.CREATED, 1, 10) >= ?1)"
                                       " AND (?2 = '' OR substr(x.CREATED, 1, 10) <= ?2)"
                                       " ORDER BY x.CREATED, x.ID"),
                        {from, to},
                        {{QStringLiteral("CardNumber"), FieldKind::String, 40},
                         {QStringLiteral("Person"), FieldKind::String, 200},
                         {QStringLiteral("PESEL"), FieldKind::String, 20},
                         {QStringLiteral("Created"), FieldKind::DateTime},
                         {QStringLiteral("PrintDate"), FieldKind::DateTime},
                         {QStringLiteral("ValidToDate"), FieldKind::Date}});
}

} // namespace

void registerIssuedCardsReportProcedure(MethodHost &server)
{
    server.procedures().add(
        IssuedCardsProcedure, [](const ProcCall &call) { return ProcResult(issuedCards(call)); },
        [](const ProcCall &call) { return callerHolds(call, ReportGeneratorTag); });
}

} // namespace server
