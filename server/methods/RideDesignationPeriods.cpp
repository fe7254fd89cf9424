#include "server/methods/RideDesignationPeriods.h"

#include "server/base/ServerError.h"
#include "server/methods/CalendarMethods.h"
#include "server/methods/MethodHost.h"
#include "server/methods/RideDesignationMethods.h"

#include <optional>

// The calendar periods the designations link, shared by the designations of the same dates.

namespace server::rideDesignations {

namespace {

// The stored period of these dates (periods of the same dates are one record the designations
// share), else a new one.
qint64 periodOfDates(Database &db, const RidePeriod &period, const QString &description, qint64 now)
{
    const SqlValue same = db.scalar(QStringLiteral("SELECT id FROM tt_ride_designation_periods WHERE valid_from = ?1"
                                                   " AND valid_to = ?2 ORDER BY id LIMIT 1"),
                                    {isoDayText(period.from), isoDayText(period.to)});
    if (!isNull(same))
        return toInt64(same);
    return db.insert(QStringLiteral("INSERT INTO tt_ride_designation_periods (valid_from, valid_to, description,"
                                    " created, modified) VALUES (?1, ?2, ?3, ?4, ?4)"),
                     {isoDayText(period.from), isoDayText(period.to), description, now});
}

// How many designations other than `designationId` link the period.
qint64 designationsLinking(Database &db, qint64 periodId, qint64 designationId)
{
    return toInt64(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT ride_designation_id) FROM"
                                            " tt_ride_designation_period_links WHERE period_id = ?1"
                                            " AND ride_designation_id <> ?2"),
                             {periodId, designationId}));
}

// The count of designations after "do": "1 oznaczenia", "10 oznaczeń".
QString designationsAfterDo(qint64 count)
{
    return count == 1 ? QStringLiteral("1 oznaczenia") : QStringLiteral("%1 oznaczeń").arg(count);
}

void updatePeriod(Database &db, qint64 id, const RidePeriod &period, const QString &description, qint64 now)
{
    db.query(QStringLiteral("UPDATE tt_ride_designation_periods SET valid_from = ?2, valid_to = ?3,"
                            " description = ?4, modified = ?5 WHERE id = ?1"),
             {id, isoDayText(period.from), isoDayText(period.to), description, now});
}

// The dates of a stored period; nothing when there is none of that id.
std::optional<RidePeriod> storedPeriod(Database &db, qint64 id)
{
    const SqlResult rows =
        db.query(QStringLiteral("SELECT valid_from, valid_to FROM tt_ride_designation_periods WHERE id = ?1"), {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    return RidePeriod{dayOf(toText(rows.Rows.first().at(0))), dayOf(toText(rows.Rows.first().at(1)))};
}

bool sameDates(const RidePeriod &a, const RidePeriod &b)
{
    return a.from == b.from && a.to == b.to;
}

} // namespace

// The period a designation's link names once the designation is saved. A period other designations
// link too is theirs as much as this one's: one designation's save never changes it; a link that
// brings other dates gets the period of those dates, and the others keep theirs (so an editor
// opened before another user's change cannot undo it for everyone). A period no other designation
// links is changed in place.
qint64 storeLinkedPeriod(Database &db, qint64 designationId, const RideDesignationSaveLink &link, qint64 now)
{
    const qint64 id = link.periodId;
    const std::optional<RidePeriod> stored = storedPeriod(db, id);
    refuseUnknownId(stored || id <= 0, id);
    if (!stored)
        return periodOfDates(db, link.period, link.periodDescription, now);
    if (designationsLinking(db, id, designationId) == 0) {
        updatePeriod(db, id, link.period, link.periodDescription, now);
        return id;
    }
    return sameDates(*stored, link.period) ? id : periodOfDates(db, link.period, link.periodDescription, now);
}

// A period the designations link is theirs: it is changed or dropped only through their saves.
// Refused with the number of designations that link it.
void refusePeriodInUse(Database &db, qint64 periodId, const QString &what)
{
    const qint64 linking = designationsLinking(db, periodId, 0);
    if (linking == 0)
        return;
    throw ServerError(400, "Bad Request",
                      QStringLiteral("Okres jest przypisany do %1 i %2; okresy oznaczenia zmienia się w jego"
                                     " edytorze.")
                          .arg(designationsAfterDo(linking), what));
}

// A period saved by itself ("SetObject"): a new one is the period of its dates; a stored one keeps
// its dates while designations link it (its description may change).
qint64 storeLonePeriod(Database &db, const RideDesignationSaveLink &read, qint64 now)
{
    const qint64 id = read.periodId;
    const std::optional<RidePeriod> stored = storedPeriod(db, id);
    refuseUnknownId(stored || id <= 0, id);
    if (!stored)
        return periodOfDates(db, read.period, read.periodDescription, now);
    if (!sameDates(*stored, read.period))
        refusePeriodInUse(db, id, QStringLiteral("jego daty nie mogą zostać zmienione"));
    updatePeriod(db, id, read.period, read.periodDescription, now);
    return id;
}

// The periods of ids that no link names any more go (a period is kept only while a designation
// uses it); the caller holds the transaction.
void removeUnlinkedPeriods(Database &db, const QList<qint64> &periodIds)
{
    if (periodIds.isEmpty())
        return;
    db.query(QStringLiteral("DELETE FROM tt_ride_designation_periods WHERE id IN (%1) AND id NOT IN"
                            " (SELECT period_id FROM tt_ride_designation_period_links)")
                 .arg(idList(periodIds)));
}

QList<qint64> linkedPeriods(Database &db, qint64 designationId)
{
    return idsOf(db,
                 QStringLiteral("SELECT DISTINCT period_id FROM tt_ride_designation_period_links"
                                " WHERE ride_designation_id = ?1"),
                 {designationId});
}

} // namespace server::rideDesignations
