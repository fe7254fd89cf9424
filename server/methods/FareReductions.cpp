/*
 * Rounds fare prices by a numbered method, in integer arithmetic throughout, and reads and stores
 * the records describing the methods. The method number selects the arithmetic in the code; the
 * stored record affects a rounding just for the three-band method, whose bounds come from the
 * table. Bad input is refused with a 400 instead of being replaced by a default. Registration
 * creates the schema first, then adds two procedures behind one shared privilege check.
 */
#include "server/methods/FareReductions.h"

#include "server/base/ServerError.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/store/FareReductionSchema.h"

namespace server {

namespace {

// The values are ids in reduction_round_methods, so they must not be renumbered. A number not
// listed here leaves the price as it is.
enum RoundMethod : qint64
{
    NearestFive = 2,
    NearestTen = 3,
    DownToFive = 4,
    DownToTen = 5,
    ThreeBands = 6,
};

[[noreturn]] void refuseRounding(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

// A missing and a blank parameter are refused alike. Text such as "12,5" and a number beyond 64
// bits both fail the conversion.
qint64 requiredRoundingParam(const ProcCall &call, const char *name)
{
    const std::optional<QString> text = call.params.value(QLatin1String(name));
    if (!text || text->trimmed().isEmpty())
        refuseRounding(QStringLiteral("%1: brak parametru @%2.").arg(call.name, QLatin1String(name)));
    bool ok = false;
    const qint64 value = text->trimmed().toLongLong(&ok);
    if (!ok)
        refuseRounding(QStringLiteral("%1: parametr @%2 nie jest liczbą całkowitą: %3.")
                           .arg(call.name, QLatin1String(name), *text));
    return value;
}

// The price rounded half up to the step; a price whose rounding goes past the largest amount is
// refused, never wrapped round.
qint64 roundHalfUp(qint64 price, qint64 step)
{
    // Adding half a step and cutting off the remainder rounds to the nearest step: with step 10,
    // 14 becomes 19 and then 10, 15 becomes 20. For step 5 the half is 2, so 12 gives 10 and 13
    // gives 15. It needs a price of 0 or more, since division cuts towards zero.
    qint64 raised = 0;
    if (__builtin_add_overflow(price, step / 2, &raised))
        refuseRounding(QStringLiteral("Cena %1 jest za duża, by ją zaokrąglić.").arg(price));
    return raised / step * step;
}

// Method 3 is the half-up partner of method 5: to the nearest 10 groszy, as the bands' middle
// step rounds.
ProcResult priceRound(const ProcCall &call)
{
    const qint64 method = requiredRoundingParam(call, "ReductionRoundMethod_ID");
    const qint64 price = requiredRoundingParam(call, "Price");
    // Checked before the switch, so a negative price is refused even for a method that would not
    // change it.
    if (price < 0)
        refuseRounding(QStringLiteral("Cena nie może być ujemna (podano %1).").arg(price));
    switch (method) {
    case NearestFive:
        return roundHalfUp(price, 5);
    case NearestTen:
        return roundHalfUp(price, 10);
    case DownToFive:
        // The division drops the remainder, so the price never rises: 19 gives 15.
        return price / 5 * 5;
    case DownToTen:
        return price / 10 * 10;
    case ThreeBands: {
        // A record lacking either bound is filtered out and refused below, instead of having the
        // missing bound taken for 0.
        const SqlResult bounds =
            call.db.query(QStringLiteral("SELECT round5gr, round10gr FROM reduction_round_methods WHERE id = ?1"
                                         " AND round5gr IS NOT NULL AND round10gr IS NOT NULL"),
                          {method});
        if (bounds.Rows.isEmpty())
            refuseRounding(QStringLiteral("Metoda zaokrąglenia %1 nie ma zapisanych progów.").arg(method));
        // Both bounds belong to the lower band. With bounds 100 and 500, 98 is rounded by 5 to
        // 100, 103 by 10 to 100, and 550 by 100 to 600.
        if (price <= toInt64(bounds.Rows.first().value(0)))
            return roundHalfUp(price, 5);
        if (price <= toInt64(bounds.Rows.first().value(1)))
            return roundHalfUp(price, 10);
        return roundHalfUp(price, 100);
    }
    default:
        return price;
    }
}

ProcResult roundMethodGet(const ProcCall &call)
{
    // The times are stored in milliseconds, while 'unixepoch' takes seconds, hence the division;
    // 'localtime' then gives the server's local time.
    return tableFromSql(call.db,
                        QStringLiteral("SELECT id, datetime(created / 1000, 'unixepoch', 'localtime'),"
                                       " datetime(modified / 1000, 'unixepoch', 'localtime'), name, description,"
                                       " readonly, round5gr, round10gr FROM reduction_round_methods WHERE id = ?1"),
                        {requiredRoundingParam(call, "id")},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("CREATED"), FieldKind::DateTime},
                         {QStringLiteral("MODIFIED"), FieldKind::DateTime},
                         {QStringLiteral("Name"), FieldKind::String, 80},
                         {QStringLiteral("Description"), FieldKind::Memo},
                         {QStringLiteral("ReadOnly"), FieldKind::Boolean},
                         {QStringLiteral("Round5gr"), FieldKind::Integer},
                         {QStringLiteral("Round10gr"), FieldKind::Integer}});
}

bool mayUseReductions(const ProcCall &call)
{
    // Either privilege is enough.
    return callerHolds(call, ReductionsTag) || callerHolds(call, StatutoryReductionsTag);
}

} // namespace

void registerFareReductionMethods(MethodHost &server)
{
    // Comes first because the procedures query the table it creates.
    createFareReductionSchema(server.database());
    server.procedures().add(QStringLiteral("TCK_FarePriceReductionPriceRound"), priceRound, mayUseReductions);
    server.procedures().add(QStringLiteral("TCK_ReductionRoundMethod_Get"), roundMethodGet, mayUseReductions);
    registerBarcodePoolMethods(server);
}

void putReductionRoundMethod(MethodHost &server, qint64 id, const QString &name, const QString &description,
                             std::optional<RoundBounds> bounds)
{
    // A conflicting row is replaced whole, so its creation time is reset along with the
    // modification time. The bounds are stored as a pair or both as null, and with null ones the
    // three-band method refuses to round.
    server.database().query(
        QStringLiteral("INSERT OR REPLACE INTO reduction_round_methods (id, name, description, readonly, round5gr,"
                       " round10gr, created, modified) VALUES (?1, ?2, ?3, 1, ?4, ?5, ?6, ?6)"),
        {id, name, description, bounds ? SqlValue(bounds->round5gr) : SqlValue(),
         bounds ? SqlValue(bounds->round10gr) : SqlValue(), server.nowMs()});
}

} // namespace server
