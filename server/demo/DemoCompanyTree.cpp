/*
 * Builds a three-level demo hierarchy in the companies table: partner firms at level 1, branches
 * at level 2 and cash desks at level 3, linked by parent_id. The existing top-level firms are
 * collected first, then addDemoUnit hangs branches and desks under them, and a second loop creates
 * further firms and gives some of them units with the same helper. At the end two of the collected
 * firms are marked as suspended. All of it runs under the database lock and in one transaction,
 * and one running number goes through both loops to name and code the units.
 */
#include "server/demo/DemoCompanyTree.h"

#include "server/http/Server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace server {

namespace {

constexpr qint64 PartnerFirmType = 19;
constexpr int FirmsWithBranches = 150;
constexpr int FurtherFirms = 250;

// The object fields the tree reads: the type, the hierarchy level and the suspension (Unix ms).
QString demoTreeObject(qint64 hierarchy)
{
    // The positions matter: the type sits at index 0 and the hierarchy at index 2, the path that
    // the check in seedDemoCompanyTree reads with json_extract. The empty object only keeps index
    // 1 occupied.
    const QJsonObject object{{QStringLiteral("fDatabaseItemProperties"),
                              QJsonArray{QJsonObject{{QStringLiteral("FId"), PartnerFirmType}}, QJsonObject{},
                                         QJsonObject{{QStringLiteral("FId"), hierarchy}}}},
                             {QStringLiteral("fDateTimeProperties"), QJsonArray{0, 0, 0, 0}}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// What a new unit takes over from the one above it: the id becomes its parent_id, while city and
// registration are copied down, so a desk under a branch has those of the firm.
struct DemoTreeParent
{
    qint64 id;
    QString name;
    QString city;
    // Kept as the column value was read and bound again unchanged, with no conversion to a number
    // on the way.
    SqlValue registeredUnder;
};

// Inserts one unit and answers its id, which a branch needs as the parent of its desk. Number
// 10001 at level 2 gives the code O10001 and the short name ODD-10001; at level 3 the short name
// starts with KASA.
qint64 addDemoUnit(Database &db, const DemoTreeParent &parent, qint64 hierarchy, const QString &name, int number)
{
    return db.insert(
        QStringLiteral("INSERT INTO companies (code, name, short_name, city, company_type_id, company_reg_id,"
                       " inumber, parent_id, object_json) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
        {QStringLiteral("O%1").arg(number, 5, 10, QLatin1Char('0')), name,
         QStringLiteral("%1-%2").arg(hierarchy == 3 ? QStringLiteral("KASA") : QStringLiteral("ODD")).arg(number),
         parent.city, PartnerFirmType, parent.registeredUnder, QString::number(number), parent.id,
         demoTreeObject(hierarchy)});
}

} // namespace

bool seedDemoCompanyTree(Server &server)
{
    Database &db = server.database();
    std::lock_guard guard(db.lock());
    // One unit at level 3 is enough to skip the whole seeding. NULLIF is needed because
    // json_extract fails on an empty string, which is not valid JSON, but answers NULL for NULL.
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM companies WHERE company_type_id = ?1"
                                         " AND json_extract(NULLIF(object_json, ''),"
                                         " '$.fDatabaseItemProperties[2].FId') = 3"),
                          {PartnerFirmType})) > 0)
        return false;
    // Read into a list before the first insert, so the firms created below never get into it. A
    // parent_id of NULL counts as top level just like 0.
    const QList<DemoTreeParent> firms = [&db] {
        QList<DemoTreeParent> list;
        for (const SqlRow &row : db.query(QStringLiteral("SELECT id, name, city, company_reg_id FROM companies"
                                                         " WHERE company_type_id = ?1 AND COALESCE(parent_id, 0) = 0"
                                                         " AND company_master_id = 0 AND deleted = 0 ORDER BY id"),
                                          {PartnerFirmType})
                                     .Rows)
            list.append({toInt64(row.value(0)), toText(row.value(1)), toText(row.value(2)), row.value(3)});
        return list;
    }();
    Transaction together(db);
    const qint64 ownerId =
        toInt64(db.scalar(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM companies WHERE is_owner = 1")));
    // Units count from 10001. With 150 firms the loops use 150 × 4 + 15 + 63 × 2 = 741 numbers and
    // end at 10741, below 20000, where the inumber of the further firms starts.
    int number = 10000;
    for (int i = 0; i < std::min<int>(FirmsWithBranches, firms.size()); ++i) {
        const DemoTreeParent &firm = firms.at(i);
        for (int b = 1; b <= 2; ++b) {
            const QString branchName = QStringLiteral("%1 - oddział %2").arg(firm.name).arg(b);
            const int branchNumber = ++number;
            // The branch has to be stored before its desk, whose parent_id is the id this insert
            // answers.
            const DemoTreeParent branch{addDemoUnit(db, firm, 2, branchName, branchNumber), branchName, firm.city,
                                        firm.registeredUnder};
            const int deskNumber = ++number;
            addDemoUnit(db, branch, 3, QStringLiteral("Kasa biletowa %1 (%2)").arg(deskNumber).arg(branchName),
                        deskNumber);
        }
        // Every tenth firm also sells tickets at its seat.
        if (i % 10 == 0) {
            // Here the desk's parent is the firm itself, so level 3 can stand directly under level
            // 1.
            const int deskNumber = ++number;
            addDemoUnit(db, firm, 3, QStringLiteral("Kasa biletowa %1 (%2)").arg(deskNumber).arg(firm.name),
                        deskNumber);
        }
    }
    static const QStringList Kinds = {QStringLiteral("Kawiarnia"), QStringLiteral("Księgarnia"),
                                      QStringLiteral("Kino"),      QStringLiteral("Basen"),
                                      QStringLiteral("Apteka"),    QStringLiteral("Piekarnia")};
    static const QStringList Cities = {QStringLiteral("Tessmira"), QStringLiteral("Wolin"), QStringLiteral("Kamień"),
                                       QStringLiteral("Dębno")};
    for (int i = 0; i < FurtherFirms; ++i) {
        // The kind repeats every six firms and the city every four; the number at the end keeps
        // the names distinct.
        const QString name = QStringLiteral("%1 partnerski nr %2").arg(Kinds.at(i % Kinds.size())).arg(i + 1);
        const QString city = Cities.at(i % Cities.size());
        // Without an owner company the registration stays an empty value instead of pointing at id
        // 0.
        const SqlValue registeredUnder = ownerId > 0 ? SqlValue(ownerId) : SqlValue();
        const qint64 id = db.insert(
            QStringLiteral("INSERT INTO companies (code, name, short_name, nip, city, company_type_id,"
                           " company_reg_id, inumber, object_json) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
            {QStringLiteral("P%1").arg(i + 1, 4, 10, QLatin1Char('0')), name, QStringLiteral("PART-%1").arg(i + 1),
             QString::number(7740000000LL + i * 7907LL), city, PartnerFirmType, registeredUnder,
             QString::number(20000 + i), demoTreeObject(1)});
        // Every fourth of them has a branch with its cash desk: the first page of the list, sorted
        // by name, holds firms of both kinds.
        if (i % 4 == 0) {
            const QString branchName = QStringLiteral("%1 - oddział 1").arg(name);
            const DemoTreeParent branch{addDemoUnit(db, {id, name, city, registeredUnder}, 2, branchName, ++number),
                                        branchName, city, registeredUnder};
            // The next number is used twice in this call, in the name and as the argument, so the
            // counter moves on only afterwards; an increment among the arguments would have no
            // fixed order against the other use.
            addDemoUnit(db, branch, 3, QStringLiteral("Kasa biletowa %1 (%2)").arg(number + 1).arg(branchName),
                        number + 1);
            ++number;
        }
    }
    // Suspensions as the page marks them: since yesterday without end, and from tomorrow on.
    const qint64 now = server.nowMs();
    constexpr qint64 Day = 24LL * 3600 * 1000;
    // Positions 1 and 2 are used, so three firms are needed; the first firm stays unsuspended.
    if (firms.size() > 2) {
        // Replaces the whole date array, with the suspension at index 2, and keeps the rest of the
        // object. An empty object_json becomes {} first, since json_set needs valid JSON.
        const QString suspend =
            QStringLiteral("UPDATE companies SET object_json = json_set(CASE WHEN object_json = '' THEN '{}'"
                           " ELSE object_json END, '$.fDateTimeProperties', json_array(0, 0, ?2, 0)) WHERE id = ?1");
        db.query(suspend, {firms.at(1).id, now - Day});
        db.query(suspend, {firms.at(2).id, now + Day});
    }
    together.commit();
    return true;
}

} // namespace server
