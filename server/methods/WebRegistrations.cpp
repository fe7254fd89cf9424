/*
 * Serves web registration data to callers holding the residents privilege and guards how a person
 * save may change stored registrations. Registration creates the schema, adds two read procedures
 * that turn SQL rows into typed tables, then wraps the existing SetPerson handler. Each wrapped
 * save first compares the posted documents with their driver_documents rows, and a refused state
 * change throws before the inner handler runs. SetPerson therefore has to be registered earlier,
 * or the state check is not installed.
 */
#include "server/methods/WebRegistrations.h"

#include "server/base/ServerError.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/store/WebRegistrationSchema.h"

#include <QJsonArray>

namespace server {

namespace {

// Both ends are inclusive: types 201 to 300 are checked, and 201 itself may not change state at
// all.
constexpr qint64 RegistrationFormType = 201;
constexpr qint64 LastRegistrationType = 300;
constexpr qint64 ApplicantPersonType = 62;
// The slots of a person document's object JSON.
constexpr qsizetype DocumentTypeSlot = 1;
constexpr qsizetype DocumentStateSlot = 2;

ProcResult regFormDescriptions(const ProcCall &call)
{
    return tableFromSql(call.db,
                        QStringLiteral("SELECT name, value, description, person_no FROM web_regform_descriptions"
                                       " ORDER BY position, id"),
                        {},
                        {{QStringLiteral("NAME"), FieldKind::String, 100},
                         {QStringLiteral("VALUE"), FieldKind::String, 200},
                         {QStringLiteral("DESC"), FieldKind::String, 500},
                         {QStringLiteral("PERSONNO"), FieldKind::Integer}});
}

ProcResult applicantForPerson(const ProcCall &call)
{
    // A positive SIParent_ID wins; otherwise the person counts as their own applicant only when of
    // type 62. In other cases the CASE yields NULL, the join matches nothing and the table is
    // empty.
    return tableFromSql(call.db,
                        QStringLiteral("SELECT a.id, a.first_name, a.last_name, a.pesel FROM persons p JOIN persons a"
                                       " ON a.id = CASE WHEN p.SIParent_ID > 0 THEN p.SIParent_ID"
                                       " WHEN p.person_type_id = ?2 THEN p.id END WHERE p.id = ?1"),
                        {call.params.integer(QStringLiteral("id")), ApplicantPersonType},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("FirstName"), FieldKind::String, 100},
                         {QStringLiteral("LastName"), FieldKind::String, 100},
                         {QStringLiteral("PESEL"), FieldKind::String, 11}});
}

[[noreturn]] void refuseState(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

// The states a person save may give its stored web registrations.
void checkRegistrationStates(Database &db, const QJsonObject &body)
{
    for (const QJsonValue &value : body.value(QLatin1String("Documents")).toArray()) {
        const QJsonObject document = value.toObject();
        // A missing or non-numeric FId reads as 0, so such a document is skipped, as are those
        // marked for deletion.
        const qint64 id = document.value(QLatin1String("FId")).toInteger();
        if (id <= 0 || document.value(QLatin1String("fToDelete")).toBool())
            continue;
        const SqlResult stored = db.query(
            QStringLiteral("SELECT DriverDocumentActionType_ID, State FROM driver_documents WHERE ID = ?1"), {id});
        if (stored.Rows.isEmpty())
            continue;
        const qint64 type = toInt64(stored.Rows.first().value(0));
        // A missing or short array gives an undefined value, which reads as state 0.
        const qint64 state =
            document.value(QLatin1String("fIntegerProperties")).toArray().at(DocumentStateSlot).toInteger();
        // An unchanged state passes even outside 2 to 4, so resaving a person doesn't fail on it.
        // For type 250 stored with state 1, posting 1 passes, 3 passes and 5 is refused.
        if (type < RegistrationFormType || type > LastRegistrationType ||
            state == toInt64(stored.Rows.first().value(1)))
            continue;
        if (type == RegistrationFormType)
            refuseState(QStringLiteral("Zmiana statusu formularza rejestracyjnego nie jest możliwa!"));
        if (state < 2 || state > 4)
            refuseState(QStringLiteral("Nieprawidłowy status wniosku (%1).").arg(state));
    }
}

} // namespace

void registerWebRegistrations(MethodHost &server)
{
    // The first procedure doubles as the marker of an earlier call; without this test a repeat
    // would wrap SetPerson again.
    if (server.procedures().handler(QStringLiteral("SLS_Person_WWWRegForm_GetAll")))
        return;
    createWebRegistrationSchema(server.database());
    const ProcAccess residents = [](const ProcCall &call) { return callerHolds(call, ResidentsTag); };
    server.procedures().add(QStringLiteral("SLS_Person_WWWRegForm_GetAll"), regFormDescriptions, residents);
    server.procedures().add(QStringLiteral("PLAN_Driver_ApplicantForPerson"), applicantForPerson, residents);
    // Fetched before the replacement is added, so the lambda holds the previous handler and not
    // itself.
    const MethodHandler setPerson = server.method("POST", QStringLiteral("SetPerson"));
    if (!setPerson)
        return;
    server.addMethod("POST", QStringLiteral("SetPerson"), [setPerson](const MethodCall &call) {
        checkRegistrationStates(call.server.database(), call.bodyObject());
        return setPerson(call);
    });
}

qint64 putWebRegFormDescription(MethodHost &server, const QString &name, const QString &value,
                                const QString &description, int personNo)
{
    Database &db = server.database();
    // The position is one past the highest, starting at 1 in an empty table, so new rows list
    // last.
    return db.insert(
        QStringLiteral("INSERT INTO web_regform_descriptions (name, value, description, person_no, position)"
                       " VALUES (?1, ?2, ?3, ?4, (SELECT COALESCE(MAX(position), 0) + 1"
                       " FROM web_regform_descriptions))"),
        {name, value, description, qint64(personNo)});
}

} // namespace server
