/*
 * Compares a resident's online application with the stored person and answers both as rows of one
 * table. DiffFields links the two halves: putOnlineApplication checks field names against it and
 * stores them in its spelling, and applicationDiff uses it again to turn the stored names into
 * columns and SQL expressions. Registration creates the tables first, then adds the procedure with
 * its privilege check. Fields are read by ascending ID, so the order in which they were inserted
 * becomes the column order of the answer.
 */
#include "server/methods/ApplicationDiff.h"

#include "server/base/ServerError.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/methods/Procedures.h"
#include "server/methods/ResidentView.h"

#include <stdexcept>

namespace server {

namespace {

// The fields an application may change and the stored resident's value of each (persons p).
struct DiffField
{
    const char *name;
    // Goes into the SELECT text as it stands, so it must be a constant SQL expression over the
    // alias p.
    const char *storedValue;
};

constexpr DiffField DiffFields[] = {
    {"FirstName", "p.first_name"},
    {"LastName", "p.last_name"},
    {"PESEL", "p.pesel"},
    {"EMail", "p.email"},
    {"Phone", "p.Phone"},
    {"MobilePhone", "p.MobilePhone"},
    {"Address", "p.address"},
    {"ZipCode", "p.ZipCode"},
    {"Place", "p.place"},
    {"MailAddress", "p.mail_address"},
    {"MailZipCode", "p.MailZipCode"},
    {"MailPlace", "p.mail_place"},
    {"DateOfBirth", "substr(p.DateOfBirth, 1, 10)"},
    {"Description", "p.Description"},
};

// Ignores case, so "pesel" finds PESEL; the pointer refers to the static table and stays valid.
// Null means the field is unknown.
const DiffField *diffField(const QString &name)
{
    for (const DiffField &field : DiffFields)
        if (name.compare(QLatin1String(field.name), Qt::CaseInsensitive) == 0)
            return &field;
    return nullptr;
}

void createApplicationDiffSchema(Database &db)
{
    createResidentViewSchema(db);
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS person_online_application_fields ("
                           " ID INTEGER PRIMARY KEY, Application_ID INTEGER NOT NULL, Field TEXT NOT NULL,"
                           " Value TEXT NOT NULL DEFAULT '');"
                           "CREATE INDEX IF NOT EXISTS person_online_application_fields_by_application"
                           " ON person_online_application_fields (Application_ID, ID);"));
}

ProcResult applicationDiff(const ProcCall &call)
{
    const qint64 applicationId = call.params.integer(QStringLiteral("Application_Id"));
    const SqlResult application = call.db.query(
        QStringLiteral("SELECT Driver_ID FROM person_online_applications WHERE ID = ?1"), {applicationId});
    if (application.Rows.isEmpty())
        throw ServerError(400, "Bad Request",
                          QStringLiteral("Nie znaleziono wniosku o numerze %1.").arg(applicationId));
    const qint64 driverId = toInt64(application.Rows.first().value(0));
    const SqlResult fields = call.db.query(QStringLiteral("SELECT Field, Value FROM person_online_application_fields"
                                                          " WHERE Application_ID = ?1 ORDER BY ID"),
                                           {applicationId});
    // The columns, after and storedValues grow together, one element per known field, so that
    // position n means the same field in the heading and in both rows.
    ResultTable table;
    SqlRow after;
    QStringList storedValues;
    for (const SqlRow &row : fields.Rows) {
        const DiffField *field = diffField(toText(row.value(0)));
        if (!field)
            continue;
        table.columns.append({QString::fromLatin1(field->name), FieldKind::String, 500});
        after.append(toText(row.value(1)));
        // Phone becomes COALESCE(p.Phone, ''), so a missing stored value shows as empty text, just
        // as an empty applied value does.
        storedValues.append(QStringLiteral("COALESCE(%1, '')").arg(QLatin1String(field->storedValue)));
    }
    // Without a known field the SELECT would have an empty column list, so it is skipped.
    if (!storedValues.isEmpty()) {
        const SqlResult stored = call.db.query(
            QStringLiteral("SELECT %1 FROM persons p WHERE p.id = ?1").arg(storedValues.join(QStringLiteral(", "))),
            {driverId});
        if (!stored.Rows.isEmpty())
            table.rows.append(stored.Rows.first());
    }
    table.rows.append(after);
    return table;
}

} // namespace

void registerApplicationDiff(MethodHost &server)
{
    // A second registration leaves the handler that is already there.
    if (server.procedures().handler(QStringLiteral("LPC_ApplicationDiff")))
        return;
    createApplicationDiffSchema(server.database());
    server.procedures().add(QStringLiteral("LPC_ApplicationDiff"), applicationDiff,
                            [](const ProcCall &call) { return callerHolds(call, ResidentsTag); });
}

qint64 putOnlineApplication(MethodHost &server, qint64 driverId, int applicationType,
                            const QList<QPair<QString, QString>> &fields)
{
    // Checks all names before the first insert, so an unknown field leaves no half-stored
    // application behind.
    for (const auto &[name, value] : fields)
        if (!diffField(name))
            throw std::invalid_argument("unknown application field: " + name.toStdString());
    Database &db = server.database();
    createApplicationDiffSchema(db);
    const qint64 id =
        db.insert(QStringLiteral("INSERT INTO person_online_applications (Driver_ID, ApplicationType) VALUES (?1, ?2)"),
                  {driverId, qint64(applicationType)});
    // Stores the table's spelling of the name, so "firstname" is kept as "FirstName".
    for (const auto &[name, value] : fields)
        db.query(QStringLiteral("INSERT INTO person_online_application_fields (Application_ID, Field, Value)"
                                " VALUES (?1, ?2, ?3)"),
                 {id, QString::fromLatin1(diffField(name)->name), value});
    return id;
}

} // namespace server
