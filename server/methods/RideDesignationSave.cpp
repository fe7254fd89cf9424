/*
 * Writes a designation with its versions and period links as one unit, and deletes one the same
 * way. The save checks the id and the tag first, stores the main row, then the versions and links
 * under its id, collecting the ids it keeps. Rows of the designation outside those lists are then
 * deleted, and the periods linked earlier are checked for a remaining link. The answer is a tree
 * of the tags sent and the ids stored. The delete first asks whether a fare reduction version
 * still names the designation.
 */
#include "server/methods/RideDesignationSave.h"

#include "server/base/ServerError.h"
#include "server/methods/CalendarMethods.h"
#include "server/methods/MethodHost.h"
#include "server/methods/RideDesignationPeriods.h"
#include "server/methods/RideDesignationTags.h"

#include <QJsonArray>

// The designation's save ("SetRideDesignation") with its versions and period links, and its delete.

namespace server::rideDesignations {

namespace {

// Pairs a tag from the save with the id its row now has, so a row sent without an id can be
// matched to its new one.
QJsonObject idTree(int tag, qint64 id, const QJsonArray &items = {}, const QJsonArray &lists = {})
{
    return QJsonObject{{QStringLiteral("Tag"), tag},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("Items"), items},
                       {QStringLiteral("Lists"), lists}};
}

} // namespace

// A designation is in use while a fare reduction's version names it.
qint64 designationUses(Database &db, qint64 id)
{
    // The table may not exist yet, and SQLite refuses a query on a missing table, so its absence
    // counts as no uses.
    if (isNull(db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table'"
                                        " AND name = 'fare_price_reduction_versions'"))))
        return 0;
    // The JSON index is zero-based: a version whose eighth integer property is 12 counts as one
    // use of designation 12.
    return toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reduction_versions"
                                            " WHERE json_extract(version_object, '$.fIntegerProperties[7]') = ?1"),
                             {id}));
}

QJsonObject saveDesignation(Database &db, const RideDesignationSave &save, qint64 now)
{
    Transaction transaction(db);
    qint64 id = save.id;
    // An id of 0 or less asks for a new row. A positive id must be found, so 57 without a row is
    // refused instead of being inserted.
    const bool stored =
        id > 0 && !isNull(db.scalar(QStringLiteral("SELECT id FROM tt_ride_designations WHERE id = ?1"), {id}));
    refuseUnknownId(stored || id <= 0, id);
    // Must run before the UPDATE below: it compares the sent tag and company with the stored ones,
    // and after the write they would match and skip the check.
    refuseTakenTag(db, save, stored);
    // The periods linked before the save: those whose last link it drops go with it.
    const QList<qint64> periodsBefore = stored ? linkedPeriods(db, id) : QList<qint64>();
    // The order fixes parameters ?1 to ?10 for both statements; the UPDATE adds the id as ?11.
    const QList<SqlValue> values{
        save.companyId, qint64(save.designationType), qint64(save.importId), save.designationTag,   save.name,
        save.shortName, qint64(save.hasCode),         qint64(save.city),     qint64(save.readOnly), now};
    if (stored) {
        QList<SqlValue> withId = values;
        withId.append(id);
        db.query(QStringLiteral("UPDATE tt_ride_designations SET company_id = ?1, designation_type = ?2,"
                                " import_id = ?3, tag = ?4, name = ?5, short_name = ?6, has_code = ?7, city = ?8,"
                                " read_only = ?9, modified = ?10 WHERE id = ?11"),
                 withId);
    } else {
        // The time in ?10 fills both created and modified; the UPDATE above leaves created as it
        // was.
        id = db.insert(QStringLiteral("INSERT INTO tt_ride_designations (company_id, designation_type, import_id,"
                                      " tag, name, short_name, has_code, city, read_only, created, modified)"
                                      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10)"),
                       values);
    }

    // The body is the designation's whole state: versions and links it no longer holds go.
    QStringList stateColumns;
    QStringList placeholders;
    // Parameters ?1 to ?3 are the designation, the start day and the school flag, so state 0 is
    // ?4, state 1 is ?5 and so on.
    for (int s = 0; s < RideDesignationStateCount; ++s) {
        stateColumns.append(QStringLiteral("\"%1\"").arg(rideStateColumns().at(s)));
        placeholders.append(QStringLiteral("?%1").arg(s + 4));
    }
    QList<qint64> keptCodes;
    QJsonArray codeTrees;
    for (const RideDesignationSaveCode &code : save.codes) {
        // A skipped version stays out of the kept ids, so the clean-up below deletes its row.
        if (code.toDelete)
            continue;
        QList<SqlValue> params{id, isoDayText(code.code.validFrom), qint64(code.code.includeSchool)};
        // A state has three values: true is stored as 1, false as 0, and an unset one as an empty
        // value. One parameter is added per state, which keeps the numbers after them right.
        for (const std::optional<bool> &state : code.code.states)
            params.append(state ? SqlValue(qint64(*state ? 1 : 0)) : SqlValue());
        params.append(now);
        // The time follows the states: with three states they would take ?4 to ?6, the time ?7 and
        // the version's id ?8.
        const QString nowParam = QStringLiteral("?%1").arg(RideDesignationStateCount + 4);
        qint64 codeId = code.id;
        // The lookup includes the designation, so the id of another designation's version counts
        // as unknown.
        const bool codeStored =
            codeId > 0 && !isNull(db.scalar(QStringLiteral("SELECT id FROM tt_ride_designation_codes WHERE id = ?1"
                                                           " AND ride_designation_id = ?2"),
                                            {codeId, id}));
        refuseUnknownId(codeStored || codeId <= 0, codeId);
        if (codeStored) {
            QStringList sets;
            for (int s = 0; s < RideDesignationStateCount; ++s)
                sets.append(QStringLiteral("%1 = %2").arg(stateColumns.at(s), placeholders.at(s)));
            params.append(codeId);
            db.query(QStringLiteral("UPDATE tt_ride_designation_codes SET valid_from = ?2, include_school = ?3, %1,"
                                    " modified = %2 WHERE id = ?%3 AND ride_designation_id = ?1")
                         .arg(sets.join(QLatin1String(", ")), nowParam)
                         .arg(RideDesignationStateCount + 5),
                     params);
        } else {
            codeId = db.insert(
                QStringLiteral("INSERT INTO tt_ride_designation_codes (ride_designation_id, valid_from,"
                               " include_school, %1, created, modified) VALUES (?1, ?2, ?3, %2, %3, %3)")
                    .arg(stateColumns.join(QLatin1String(", ")), placeholders.join(QLatin1String(", ")), nowParam),
                params);
        }
        // New ids must be noted too, or the clean-up would delete the rows just inserted.
        keptCodes.append(codeId);
        codeTrees.append(idTree(code.tag, codeId));
    }
    QList<qint64> keptLinks;
    QJsonArray linkTrees;
    for (const RideDesignationSaveLink &link : save.links) {
        if (link.toDelete)
            continue;
        // The period is stored first because the link row needs its id.
        const qint64 periodId = storeLinkedPeriod(db, id, link, now);
        qint64 linkId = link.id;
        const bool linkStored =
            linkId > 0 &&
            !isNull(db.scalar(QStringLiteral("SELECT id FROM tt_ride_designation_period_links WHERE id = ?1"
                                             " AND ride_designation_id = ?2"),
                              {linkId, id}));
        refuseUnknownId(linkStored || linkId <= 0, linkId);
        // The lookup above already proved that the link belongs to this designation, so its id is
        // enough here. The link may move to another period.
        if (linkStored)
            db.query(QStringLiteral("UPDATE tt_ride_designation_period_links SET period_id = ?2, is_starting = ?3,"
                                    " always_valid = ?4, modified = ?5 WHERE id = ?1"),
                     {linkId, periodId, qint64(link.period.run), qint64(link.period.always), now});
        else
            linkId = db.insert(QStringLiteral("INSERT INTO tt_ride_designation_period_links (ride_designation_id,"
                                              " period_id, is_starting, always_valid, created, modified)"
                                              " VALUES (?1, ?2, ?3, ?4, ?5, ?5)"),
                               {id, periodId, qint64(link.period.run), qint64(link.period.always), now});
        keptLinks.append(linkId);
        linkTrees.append(idTree(link.tag, linkId, QJsonArray{idTree(link.periodTag, periodId)}));
    }
    // Kept ids 4 and 9 add "AND id NOT IN (4,9)". With nothing kept the condition is left out and
    // the designation loses all its rows in that table.
    const auto removeOthers = [&db, id](const char *table, const QList<qint64> &kept) {
        QStringList keep;
        for (const qint64 k : kept)
            keep.append(QString::number(k));
        db.query(QStringLiteral("DELETE FROM %1 WHERE ride_designation_id = ?1%2")
                     .arg(QLatin1String(table),
                          keep.isEmpty() ? QString()
                                         : QStringLiteral(" AND id NOT IN (%1)").arg(keep.join(QLatin1Char(',')))),
                 {id});
    };
    removeOthers("tt_ride_designation_codes", keptCodes);
    removeOthers("tt_ride_designation_period_links", keptLinks);
    // Comes after the links are deleted, since a period may go once its last link has.
    removeUnlinkedPeriods(db, periodsBefore);
    transaction.commit();
    // The designation's lists answer in its own order: the period links, then the codes.
    return idTree(save.tag, id, QJsonArray{QJsonObject()}, QJsonArray{linkTrees, codeTrees});
}

void deleteDesignation(Database &db, qint64 id)
{
    Transaction transaction(db);
    if (designationUses(db, id) > 0)
        throw ServerError(400, "Bad Request",
                          QStringLiteral("Oznaczenie %1 jest używane przez ulgi i nie może zostać usunięte.").arg(id));
    // Read before the links are deleted; afterwards they could no longer tell which periods to
    // check.
    const QList<qint64> periods = linkedPeriods(db, id);
    db.query(QStringLiteral("DELETE FROM tt_ride_designation_codes WHERE ride_designation_id = ?1"), {id});
    db.query(QStringLiteral("DELETE FROM tt_ride_designation_period_links WHERE ride_designation_id = ?1"), {id});
    db.query(QStringLiteral("DELETE FROM tt_ride_designations WHERE id = ?1"), {id});
    removeUnlinkedPeriods(db, periods);
    transaction.commit();
}

} // namespace server::rideDesignations
