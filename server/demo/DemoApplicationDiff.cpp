/*
 * Gives the demo's change applications the values they ask for, as name and value rows in
 * person_online_application_fields. One query picks the type 2 applications that have no such
 * rows, so a second run leaves the filled ones alone, and the loop inserts two or three rows for
 * each. The database lock is held throughout.
 */
#include "server/demo/DemoApplicationDiff.h"

#include "server/http/Server.h"
#include "server/methods/ApplicationDiff.h"

namespace server {

bool seedDemoApplicationDiff(Server &server)
{
    registerApplicationDiff(server);
    Database &db = server.database();
    std::lock_guard guard(db.lock());
    const SqlResult applications = db.query(
        QStringLiteral("SELECT a.ID, p.last_name FROM person_online_applications a JOIN persons p ON p.id = a.Driver_ID"
                       " WHERE a.ApplicationType = 2 AND NOT EXISTS (SELECT 1 FROM person_online_application_fields f"
                       " WHERE f.Application_ID = a.ID) ORDER BY a.ID"));
    for (qsizetype i = 0; i < applications.Rows.size(); ++i) {
        const qint64 id = toInt64(applications.Rows.at(i).value(0));
        const QString lastName = toText(applications.Rows.at(i).value(1));
        // The id keeps the values apart: application 7 gets the phone number "600 100007".
        QList<QPair<QString, QString>> fields = {
            {QStringLiteral("EMail"), QStringLiteral("wniosek%1@poczta-demo.pl").arg(id)},
            {QStringLiteral("MobilePhone"), QStringLiteral("600 %1").arg(100000 + id)}};
        // Counts places in the result, not ids: the first, fourth and seventh get a last name,
        // inserted ahead of the other fields.
        if (i % 3 == 0)
            fields.prepend({QStringLiteral("LastName"), lastName + QStringLiteral("-Kowalska")});
        for (const auto &[name, value] : fields)
            db.query(QStringLiteral("INSERT INTO person_online_application_fields (Application_ID, Field, Value)"
                                    " VALUES (?1, ?2, ?3)"),
                     {id, name, value});
    }
    return !applications.Rows.isEmpty();
}

} // namespace server
