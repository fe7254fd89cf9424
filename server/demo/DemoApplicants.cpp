/*
 * Fills the demo database with applicants by calling the procedure "Applicant_SetOwned" in-process
 * instead of writing the rows itself. seedDemoApplicants stops if an applicant with a PESEL
 * exists; otherwise it walks a list of residents sorted by id in steps of nine and has
 * makeDemoApplicant issue one call for each chosen resident. The database lock is held from the
 * check to the last call.
 */
#include "server/demo/DemoApplicants.h"

#include "server/http/Server.h"
#include "server/methods/Applicants.h"

#include <QStringList>

namespace server {

namespace {

constexpr qint64 DemoApplicantType = 62;
constexpr qint64 DemoApplicantResidentType = 60;
constexpr int DemoApplicantCount = 24;

bool makeDemoApplicant(Server &server, qint64 residentId, const QString &email, const QList<qint64> &family)
{
    // The resident's own id goes first, then the family, joined with '#' below: resident 10 with
    // 11 and 12 gives "10#11#12".
    QStringList ids{QString::number(residentId)};
    for (const qint64 id : family)
        ids.append(QString::number(id));
    const ProcCall call{QStringLiteral("dbo"),
                        QStringLiteral("Applicant_SetOwned"),
                        ParamList({{QStringLiteral("owner_id"), QString::number(residentId)},
                                   {QStringLiteral("email"), email},
                                   {QStringLiteral("del_driver_ids"), std::nullopt},
                                   {QStringLiteral("add_driver_ids"), ids.join(QLatin1Char('#'))}}),
                        server.database(),
                        0,
                        QStringLiteral("demo"),
                        &server.objects()};
    return resultAsInteger(server.procedures().call(call)) == 1;
}

} // namespace

bool seedDemoApplicants(Server &server)
{
    registerApplicants(server);
    Database &db = server.database();
    std::lock_guard guard(db.lock());
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM persons WHERE person_type_id = ?1 AND pesel <> ''"),
                          {DemoApplicantType})) > 0)
        return false;
    // Residents with an e-mail, no applicant yet and a PESEL, one in every nine; the two after each
    // one are his family.
    const SqlResult free =
        db.query(QStringLiteral("SELECT id, email FROM persons WHERE person_type_id = ?1 AND IsDeleted = 0 AND"
                                " SIParent_ID = 0 AND pesel <> '' ORDER BY id LIMIT ?2"),
                 {DemoApplicantResidentType, qint64(DemoApplicantCount * 9)});
    bool seeded = false;
    // The limit of 24 * 9 = 216 rows allows starts 0, 9, ... 207, so at most 24 applicants. The i
    // + 2 bound keeps both family rows inside the list; even starts (0, 18) take two, odd ones (9,
    // 27) take one.
    for (qsizetype i = 0; i + 2 < free.Rows.size(); i += 9) {
        const SqlRow &resident = free.Rows.at(i);
        // The query doesn't filter on e-mail, so residents without one are passed over here and
        // not replaced.
        if (toText(resident.value(1)).isEmpty())
            continue;
        QList<qint64> family{toInt64(free.Rows.at(i + 1).value(0))};
        if (i % 2 == 0)
            family.append(toInt64(free.Rows.at(i + 2).value(0)));
        // The call stands left of ||, so it still runs once seeded is true.
        seeded = makeDemoApplicant(server, toInt64(resident.value(0)), toText(resident.value(1)), family) || seeded;
    }
    return seeded;
}

} // namespace server
