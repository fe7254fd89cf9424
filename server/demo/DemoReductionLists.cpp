/*
 * Completes reductions that have no versions: each gets one with its own validity dates and the
 * percentage found in its name, plus a running number within its group. It does nothing while
 * there are no reductions or once any version exists, so it has to run after the reductions are
 * seeded and before seedDemoReductionEditor, which adds versions itself.
 */
#include "server/demo/DemoReductionLists.h"

#include "server/http/Server.h"

#include <QRegularExpression>

namespace server {

namespace {

constexpr qint64 NearestFiveGroszy = 2;

void addVersion(Database &db, qint64 reductionId, const SqlValue &from, const SqlValue &to, qint64 percent)
{
    db.query(QStringLiteral("INSERT INTO fare_price_reduction_versions (reduction_id, valid_from, valid_to, percent,"
                            " round_method_id) VALUES (?1, ?2, ?3, ?4, ?5)"),
             {reductionId, from, to, percent, NearestFiveGroszy});
}

} // namespace

bool seedDemoReductionLists(Server &server)
{
    Database &db = server.database();
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reduction_versions"))) > 0 ||
        toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reductions"))) == 0)
        return false;
    static const QRegularExpression percentage(QStringLiteral("(\\d+)%"));
    const SqlResult reductions = db.query(
        QStringLiteral("SELECT id, name, valid_from, valid_to, group_id FROM fare_price_reductions ORDER BY id"));
    // The last number given out per group id. A new key starts at 0, so reductions of groups 1, 1
    // and 5 receive 1, 2 and 1.
    QHash<qint64, qint64> numbers;
    for (const SqlRow &row : reductions.Rows) {
        const qint64 id = toInt64(row.value(0));
        const QRegularExpressionMatch match = percentage.match(toText(row.value(1)));
        // A name containing "50%" gives 50, a name without a percentage gives 0.
        addVersion(db, id, row.value(2), row.value(3), match.hasMatch() ? match.captured(1).toLongLong() : 0);
        db.query(QStringLiteral("UPDATE fare_price_reductions SET reduction_number = ?2 WHERE id = ?1"),
                 {id, ++numbers[toInt64(row.value(4))]});
    }
    return true;
}

} // namespace server
