/*
 * Seeds the commercial reduction group with one reduction whose percentage changes over three
 * consecutive periods, along with parameters for both groups and a named number. The commercial
 * group's id doubles as the marker: once that row exists, nothing is written. The group is put
 * before the updates, parameters and reduction that refer to it, and the reduction before its
 * versions, which carry its id.
 */
#include "server/demo/DemoReductionEditor.h"

#include "server/http/Server.h"
#include "server/methods/CardOffice.h"
#include "server/methods/ReductionEditor.h"

namespace server {

namespace {

constexpr qint64 StatutoryGroupId = 1;
constexpr qint64 CommercialGroupId = 5;
constexpr qint64 NearestFive = 2;
constexpr qint64 ThreeBands = 6;

struct DemoVersion
{
    const char *from;
    const char *to; // nullptr: open
    qint64 percent;
    qint64 roundMethod;
};

// The periods follow on without gap or overlap, each later one starting the day after the previous
// one ends, and only the last is open. The day 2024-06-15, for instance, falls in the second, at
// 25 percent.
const DemoVersion SeniorVersions[] = {
    {"2023-03-01 00:00:00.000", "2023-12-31 00:00:00.000", 20, NearestFive},
    {"2024-01-01 00:00:00.000", "2024-09-30 00:00:00.000", 25, ThreeBands},
    {"2024-10-01 00:00:00.000", nullptr, 30, ThreeBands},
};

} // namespace

bool seedDemoReductionEditor(Server &server)
{
    Database &db = server.database();
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reduction_groups WHERE id = ?1"),
                          {CommercialGroupId})) > 0)
        return false;
    const qint64 now = server.nowMs();
    putFarePriceReductionGroup(server, CommercialGroupId, QStringLiteral("Ulgi handlowe"));
    // Fills in what the call above was not given: the description, the read-only mark and the
    // times.
    db.query(QStringLiteral("UPDATE fare_price_reduction_groups SET description = ?2, readonly = 1, created = ?3,"
                            " modified = ?3 WHERE id = ?1"),
             {CommercialGroupId, QStringLiteral("Ulgi przewoźnika w sprzedaży biletów"), now});
    db.query(QStringLiteral("UPDATE fare_price_reduction_groups SET description = ?2 WHERE id = ?1"),
             {StatutoryGroupId, QStringLiteral("Ulgi z ustawy o uprawnieniach do ulgowych przejazdów")});
    putReductionGroupParameter(server, StatutoryGroupId, 1, QStringLiteral("Kod ustawy"), QStringLiteral("042"));
    putReductionGroupParameter(server, StatutoryGroupId, 2, QStringLiteral("Dopłata z budżetu"), QStringLiteral("tak"));
    putReductionGroupParameter(server, CommercialGroupId, 1, QStringLiteral("Stawka VAT"), QStringLiteral("8"));
    putReductionNumberName(server, CommercialGroupId, 12, QStringLiteral("Bilet"));

    // 0 when no company is marked as owner; among several the lowest id wins.
    const qint64 owner =
        toInt64(db.scalar(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM companies WHERE is_owner = 1")));
    // One above the highest id in use, or 1 in an empty table.
    const qint64 id = toInt64(db.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM fare_price_reductions")));
    // The start repeats that of the first version and the NULL end matches the open last one, so
    // the reduction's own validity covers all its versions.
    db.query(QStringLiteral("INSERT INTO fare_price_reductions (id, name, valid_from, valid_to, group_id,"
                            " reduction_number, reduction_code, description, document_description, legal_basis,"
                            " company_id, created, modified) VALUES (?1, 'Bilet seniora', ?2, NULL, ?3, 1, 101,"
                            " 'Bilet ulgowy dla mieszkańców po 65. roku życia', 'SENIOR',"
                            " 'Uchwała Rady Miasta nr XII/104/2023', ?4, ?5, ?5)"),
             {id, QString::fromLatin1(SeniorVersions[0].from), CommercialGroupId, owner, now});
    for (const DemoVersion &version : SeniorVersions)
        db.query(
            QStringLiteral("INSERT INTO fare_price_reduction_versions (reduction_id, valid_from, valid_to, percent,"
                           " round_method_id, created, modified) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)"),
            {id, QString::fromLatin1(version.from), version.to ? SqlValue(QString::fromLatin1(version.to)) : SqlValue(),
             version.percent, version.roundMethod, now});
    return true;
}

} // namespace server
