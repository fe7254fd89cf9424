/*
 * Gives the demo's fare reductions their numbers and orders, then adds the owner company's own
 * version of the seniors' reduction under the same number. Table rows whose reduction is absent
 * are skipped, but without the seniors' one nothing happens at all. Any row already in the
 * numbering table stops the whole run, so the reductions and the owner company should be in place
 * before the first one.
 */
#include "server/demo/DemoReductionNumbering.h"

#include "server/http/Server.h"
#include "server/methods/CardOffice.h"
#include "server/methods/ReductionNumbering.h"

#include <QDate>

namespace server {

namespace {

// Filled by position in the table below. All fields share one type, so a changed order here would
// shift the values without a compile error.
struct DemoNumber
{
    qint64 reductionId; // a demo reduction (DemoFareReductions.cpp)
    qint64 reductionNumber;
    qint64 busOrder;
    qint64 stationaryOrder;
    qint64 cardOrder;
    qint64 reliefOrder;
};

const DemoNumber DemoNumbers[] = {
    {1, 37, 3, 3, 1, 1},  {2, 49, 1, 1, 2, 2},  {3, 51, 2, 2, 3, 3},  {4, 100, 4, 4, 4, 0},
    {5, 150, 6, 6, 5, 0}, {6, 151, 7, 7, 6, 0}, {7, 152, 5, 5, 0, 0}, {8, 130, 0, 0, 0, 0},
};

// The office's own version of the seniors' reduction, valid from this year on.
constexpr qint64 CompanyVersionId = 9;
constexpr qint64 SeniorsId = 5;

} // namespace

bool seedDemoReductionNumbering(Server &server)
{
    Database &db = server.database();
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reduction_numbering"))) > 0 ||
        isNull(db.scalar(QStringLiteral("SELECT 1 FROM fare_price_reductions WHERE id = ?1"), {SeniorsId})))
        return false;
    // Ends up as 150: the check above has found the seniors' reduction, so the loop reaches its
    // row and takes the number from there.
    qint64 seniorsNumber = 0;
    for (const DemoNumber &number : DemoNumbers) {
        if (isNull(
                db.scalar(QStringLiteral("SELECT 1 FROM fare_price_reductions WHERE id = ?1"), {number.reductionId})))
            continue;
        ReductionNumbering numbering;
        numbering.reductionId = number.reductionId;
        numbering.reductionNumber = number.reductionNumber;
        numbering.busOrder = number.busOrder;
        numbering.stationaryOrder = number.stationaryOrder;
        numbering.cardOrder = number.cardOrder;
        numbering.reliefOrder = number.reliefOrder;
        putReductionNumbering(server, numbering);
        if (number.reductionId == SeniorsId)
            seniorsNumber = number.reductionNumber;
    }
    const qint64 owner = toInt64(db.scalar(QStringLiteral("SELECT id FROM companies WHERE is_owner = 1 LIMIT 1")));
    // Without an owner company there is none to attach the version to, and a reduction already
    // stored under this id is left untouched.
    if (owner > 0 &&
        isNull(db.scalar(QStringLiteral("SELECT 1 FROM fare_price_reductions WHERE id = ?1"), {CompanyVersionId}))) {
        const QString name =
            toText(db.scalar(QStringLiteral("SELECT name FROM fare_price_reductions WHERE id = ?1"), {SeniorsId}));
        const qint64 group =
            toInt64(db.scalar(QStringLiteral("SELECT group_id FROM fare_price_reductions WHERE id = ?1"), {SeniorsId}));
        putFarePriceReduction(server, CompanyVersionId, name + QStringLiteral(" (urząd)"),
                              QDate(QDate::currentDate().year(), 1, 1), {}, group);
        // This is the one numbering that names a company; the table's rows leave companyId at its
        // default.
        ReductionNumbering version;
        version.reductionId = CompanyVersionId;
        version.reductionNumber = seniorsNumber;
        version.companyId = owner;
        // The same three orders as in the seniors' row of the table: 6, 6 and 5.
        version.busOrder = 6;
        version.stationaryOrder = 6;
        version.cardOrder = 5;
        putReductionNumbering(server, version);
        // The office's version carries the seniors' own number, so the two stand together.
        if (hasColumn(db, QStringLiteral("fare_price_reductions"), QStringLiteral("reduction_number")))
            db.query(
                QStringLiteral("UPDATE fare_price_reductions SET reduction_number ="
                               " (SELECT reduction_number FROM fare_price_reductions WHERE id = ?2) WHERE id = ?1"),
                {CompanyVersionId, SeniorsId});
    }
    return true;
}

} // namespace server
