/*
 * Registers four procedures over the persons table and answers them with rows built by SQL. The
 * reading ones look a person up with storedApplicantPerson, let applicantOf settle whose applicant
 * counts, and pass a query to tableFromSql. Applicant_SetOwned is the only one that writes: inside
 * one transaction it checks the owner and the added persons, makes an applicant if the owner is
 * still a resident, then detaches and attaches. A link lives in two places, the row and the stored
 * object JSON, so it is written through linkApplicantPerson, which keeps both in step.
 */
#include "server/methods/Applicants.h"

#include "server/base/ServerError.h"
#include "server/methods/MethodHost.h"
#include "server/methods/PersonChecks.h"
#include "server/methods/Privileges.h"
#include "server/store/ObjectJson.h"
#include "server/store/PersonSchema.h"

#include <QDateTime>
#include <optional>
#include <QJsonArray>

namespace server {

namespace {

const QString ApplicantPersonClass = QStringLiteral("Person.TPerson");
constexpr qint64 ApplicantResidentType = 60;
constexpr qint64 ApplicantOwnType = 62;
// Slots of the person's object JSON.
constexpr qsizetype ApplicantTypeSlot = 5;
// An index into the integer array, like the type slot; the e-mail slot below counts in the string
// array, so integer slot 7 is a different value.
constexpr qsizetype ApplicantParentSlot = 9;
constexpr qsizetype ApplicantEmailSlot = 7;

// Matched by position with the columns of ApplicantSelect, whose SQL names differ (id is answered
// as Driver_ID): a column added or moved in one must change in the other.
const QList<ResultColumn> ApplicantColumns = {
    {QStringLiteral("Driver_ID"), FieldKind::Integer},     {QStringLiteral("DriverType_ID"), FieldKind::Integer},
    {QStringLiteral("FirstName"), FieldKind::String, 100}, {QStringLiteral("LastName"), FieldKind::String, 100},
    {QStringLiteral("PESEL"), FieldKind::String, 11},      {QStringLiteral("Email"), FieldKind::String, 100},
};
// Ends before any WHERE, since each caller appends its own condition and order.
const QString ApplicantSelect =
    QStringLiteral("SELECT id, person_type_id, first_name, last_name, pesel, email FROM persons");

// Leaves by exception, so code after a failed check can use the optional it tested. In
// applicantSetOwned it also skips the commit.
[[noreturn]] void refuseApplicantChange(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

// The few fields of a person row that the ownership rules need; parent is the row's SIParent_ID,
// and pesel is kept trimmed.
struct TApplicantPerson
{
    qint64 id = 0;
    qint64 type = 0;
    qint64 parent = 0;
    QString pesel;
};

// Gives nothing for a deleted person as well as for an unknown one, so callers need not test
// IsDeleted themselves. An id of 0 or less counts as not found.
std::optional<TApplicantPerson> storedApplicantPerson(Database &db, qint64 id)
{
    const SqlResult row = db.query(
        QStringLiteral("SELECT id, person_type_id, SIParent_ID, pesel FROM persons WHERE id = ?1 AND IsDeleted = 0"),
        {id});
    if (id <= 0 || row.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &cells = row.Rows.first();
    return TApplicantPerson{toInt64(cells.value(0)), toInt64(cells.value(1)), toInt64(cells.value(2)),
                            toText(cells.value(3)).trimmed()};
}

// The applicant a stored person belongs to or is; 0 for none.
qint64 applicantOf(const TApplicantPerson &person)
{
    // An applicant answers for himself whatever his stored parent says.
    if (person.type == ApplicantOwnType)
        return person.id;
    // A resident with parent 12 gives 12; parent 0, or his own id, gives 0, so a resident pointing
    // at himself counts as having no applicant.
    return person.parent > 0 && person.parent != person.id ? person.parent : 0;
}

ProcResult applicantInitForm(const ProcCall &call)
{
    const std::optional<TApplicantPerson> person =
        storedApplicantPerson(call.db, call.params.integer(QStringLiteral("driver_id")));
    // The condition "WHERE 0" matches nothing, so the caller still gets a table with the usual
    // columns, only without rows.
    if (!person)
        return tableFromSql(call.db, ApplicantSelect + QStringLiteral(" WHERE 0"), {}, ApplicantColumns);
    const qint64 owner = applicantOf(*person);
    if (owner == 0)
        return tableFromSql(call.db, ApplicantSelect + QStringLiteral(" WHERE id = ?1"), {person->id},
                            ApplicantColumns);
    // The expression "id <> ?1" is 0 for the applicant and 1 for the others, which sorts him
    // first; the names order only the rest. The same test in the condition keeps the self-linked
    // applicant out of the residents' branch.
    return tableFromSql(call.db,
                        ApplicantSelect +
                            QStringLiteral(" WHERE id = ?1 OR (SIParent_ID = ?1 AND id <> ?1 AND"
                                           " IsDeleted = 0) ORDER BY id <> ?1, last_name, first_name, id"),
                        {owner}, ApplicantColumns);
}

ProcResult applicantPage(const ProcCall &call)
{
    // An empty search switches the text filter off. Names and e-mail are folded on both sides to
    // ignore case, and instr looks for plain text, so % and _ are not wildcards.
    const QString where = QStringLiteral(
        " WHERE person_type_id = ?1 AND IsDeleted = 0 AND (?2 = '' OR instr(fold_case(last_name), fold_case(?2)) > 0"
        " OR instr(fold_case(first_name), fold_case(?2)) > 0 OR instr(pesel, ?2) > 0 OR"
        " instr(fold_case(email), fold_case(?2)) > 0)");
    const QList<SqlValue> keys{call.params.integer(QStringLiteral("search_driver_type")),
                               call.params.text(QStringLiteral("search")).trimmed()};
    // The count uses the same condition and keys as the page, so the total agrees with the rows
    // that can be paged through.
    if (call.params.integer(QStringLiteral("count_only")) == 1)
        return tableFromSql(call.db, QStringLiteral("SELECT COUNT(*) FROM persons") + where, keys,
                            {{QStringLiteral("_COUNT"), FieldKind::Integer}});
    // Rows count from 1 and both ends are included: rowfrom 11 and rowto 20 give LIMIT 10 OFFSET
    // 10. The fallback of from - 1 for rowto gives a limit of 0, and the max keeps a reversed
    // range at 0 too, because SQLite reads a negative LIMIT as no limit.
    const qint64 from = std::max<qint64>(1, call.params.integer(QStringLiteral("rowfrom"), 1));
    const qint64 to = call.params.integer(QStringLiteral("rowto"), from - 1);
    return tableFromSql(
        call.db, ApplicantSelect + where + QStringLiteral(" ORDER BY last_name, first_name, id LIMIT ?3 OFFSET ?4"),
        keys + QList<SqlValue>{std::max<qint64>(0, to - from + 1), from - 1}, ApplicantColumns);
}

// Splits "12#15#" into 12 and 15; empty pieces are skipped, so an empty parameter gives an empty
// list. One bad piece refuses the whole request. Duplicates stay in the list, which is harmless as
// linking twice stores the same value.
QList<qint64> applicantIdList(const ProcCall &call, const char *name)
{
    QList<qint64> ids;
    for (const QString &piece : call.params.text(QLatin1String(name)).split(QLatin1Char('#'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = piece.trimmed().toLongLong(&ok);
        if (!ok || id <= 0)
            refuseApplicantChange(QStringLiteral("Nieprawidłowy identyfikator osoby: %1.").arg(piece));
        ids.append(id);
    }
    return ids;
}

// The person's link to his applicant, in his row and in his object where the object carries it
// (a shorter object takes it from the row when read). Only the link: the demo's and older persons
// keep values in their rows that their objects do not carry.
void linkApplicantPerson(Database &db, qint64 id, qint64 applicant)
{
    db.query(QStringLiteral("UPDATE persons SET SIParent_ID = ?2 WHERE id = ?1"), {id, applicant});
    // The length test updates the JSON only where index 9 exists, that is with at least 10
    // integers. The class is compared in lower case, hence toLower.
    db.query(QStringLiteral("UPDATE objects SET json = json_set(json, '$.fIntegerProperties[%1]', ?2) WHERE"
                            " class = ?3 AND id = ?1 AND json_array_length(json, '$.fIntegerProperties') > %1")
                 .arg(ApplicantParentSlot),
             {id, applicant, ApplicantPersonClass.toLower()});
}

// A new applicant made from the resident: his names, PESEL, address and company, the e-mail given.
qint64 newApplicantFrom(const ProcCall &call, const TApplicantPerson &resident, const QString &email)
{
    if (email.isEmpty())
        refuseApplicantChange(QStringLiteral("Pole e-mail jest wymagane."));
    if (personsWithEmail(call.db, email, resident.id) > 0)
        refuseApplicantChange(QStringLiteral("Adres e-mail musi być unikatowy."));
    // Residents without a PESEL skip this test, otherwise two of them would clash on the empty
    // text. Both sides are trimmed before comparing.
    if (!resident.pesel.isEmpty() &&
        toInt64(call.db.scalar(QStringLiteral("SELECT COUNT(*) FROM persons WHERE person_type_id = ?1 AND"
                                              " IsDeleted = 0 AND trim(pesel) = ?2"),
                               {ApplicantOwnType, resident.pesel})) > 0)
        refuseApplicantChange(QStringLiteral("Wnioskodawca o numerze PESEL %1 już istnieje.").arg(resident.pesel));
    const SqlResult row = call.db.query(
        QStringLiteral("SELECT first_name, last_name, address, ZipCode, Phone, MobilePhone, pesel, Place_ID,"
                       " company_id, company_gov_id, MailPlace_ID, mail_address, MailZipCode FROM persons"
                       " WHERE id = ?1"),
        {resident.id});
    // Taking the first row relies on the resident having just been found by storedApplicantPerson
    // in the same transaction.
    const SqlRow &cells = row.Rows.first();
    ObjectArrays arrays;
    QJsonArray strings;
    // Filled up to index 20 first, because the assignments below need existing slots. The cell
    // numbers follow the SELECT above, not the slots: cell 11, mail_address, goes to slot 19.
    for (int i = 0; i < 21; ++i)
        strings.append(QString());
    strings[1] = toText(cells.value(0));
    strings[2] = toText(cells.value(1));
    strings[3] = toText(cells.value(2));
    strings[4] = toText(cells.value(3));
    strings[5] = toText(cells.value(4));
    strings[6] = toText(cells.value(5));
    strings[ApplicantEmailSlot] = email;
    strings[10] = toText(cells.value(6));
    strings[19] = toText(cells.value(11));
    strings[20] = toText(cells.value(12));
    arrays.stringProperties = strings;
    QJsonArray integers;
    // Fourteen integers reach slot 13 and also include the parent slot, without which
    // linkApplicantPerson would leave the object's link untouched.
    for (int i = 0; i < 14; ++i)
        integers.append(0);
    integers[1] = toInt64(cells.value(7));
    integers[3] = toInt64(cells.value(8));
    integers[ApplicantTypeSlot] = ApplicantOwnType;
    integers[7] = toInt64(cells.value(9));
    integers[13] = toInt64(cells.value(10));
    arrays.integerProperties = integers;
    if (!call.objects)
        throw ServerError(500, "Internal Server Error", QStringLiteral("Brak magazynu obiektów."));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 applicant = call.objects->save(ApplicantPersonClass, objectJson(0, arrays, now, now), now);
    // The applicant's id is known only once saved, so his link to himself is set in a second step.
    linkApplicantPerson(call.db, applicant, applicant);
    return applicant;
}

ProcResult applicantSetOwned(const ProcCall &call)
{
    // Both lists are parsed before the transaction opens, so a malformed id is refused before any
    // database work.
    const QList<qint64> removed = applicantIdList(call, "del_driver_ids");
    const QList<qint64> added = applicantIdList(call, "add_driver_ids");
    const qint64 ownerId = call.params.integer(QStringLiteral("owner_id"));
    Transaction together(call.db);
    const std::optional<TApplicantPerson> owner = storedApplicantPerson(call.db, ownerId);
    if (!owner || (owner->type != ApplicantOwnType && owner->type != ApplicantResidentType))
        refuseApplicantChange(QStringLiteral("Osoba %1 nie jest wnioskodawcą.").arg(ownerId));
    // Every added person is checked before the first write, including before a new applicant is
    // made.
    for (const qint64 id : added) {
        const std::optional<TApplicantPerson> person = storedApplicantPerson(call.db, id);
        if (!person || person->type != ApplicantResidentType)
            refuseApplicantChange(QStringLiteral("Osoba %1 nie jest mieszkańcem.").arg(id));
    }
    qint64 applicant = owner->id;
    if (owner->type == ApplicantResidentType) {
        // The resident must be on the add list, since the attaching loop below is what links him
        // to his new applicant.
        if (!added.contains(owner->id))
            refuseApplicantChange(QStringLiteral("Osoba %1 nie jest wnioskodawcą.").arg(ownerId));
        applicant = newApplicantFrom(call, *owner, call.params.text(QStringLiteral("email")).trimmed());
    }
    for (const qint64 id : removed) {
        const std::optional<TApplicantPerson> person = storedApplicantPerson(call.db, id);
        // Ids that are unknown or belong to another applicant are passed over without an error,
        // and the applicant's link to himself is never cleared.
        if (person && person->parent == applicant && person->id != applicant)
            linkApplicantPerson(call.db, id, 0);
    }
    // Runs after the detaching, so an id on both lists ends up attached. A resident who had
    // another applicant moves to this one.
    for (const qint64 id : added)
        linkApplicantPerson(call.db, id, applicant);
    together.commit();
    return qint64(1);
}

// An applicant is answered with owner 0, unlike in applicantOf. The join starts from a one-row
// subquery, so owner 0, which finds no person, still yields a row with empty texts; the final
// condition drops that row when the person asked about is unknown.
ProcResult personOwner(const ProcCall &call)
{
    const std::optional<TApplicantPerson> person =
        storedApplicantPerson(call.db, call.params.integer(QStringLiteral("driver_id")));
    // No row for an unknown person.
    const qint64 owner = person && person->type != ApplicantOwnType ? applicantOf(*person) : 0;
    // The applicant's name and contacts beside his id: the send-message window reads those.
    return tableFromSql(call.db,
                        QStringLiteral("SELECT ?1, COALESCE(p.first_name, ''), COALESCE(p.last_name, ''),"
                                       " COALESCE(p.email, ''), COALESCE(NULLIF(p.MobilePhone, ''), p.Phone, ''),"
                                       " COALESCE(p.pesel, '') FROM (SELECT 1) LEFT JOIN persons p ON p.id = ?1"
                                       " WHERE ?2"),
                        {owner, qint64(person.has_value())},
                        {{QStringLiteral("Owner_Id"), FieldKind::Integer},
                         {QStringLiteral("FirstName"), FieldKind::String, 100},
                         {QStringLiteral("LastName"), FieldKind::String, 100},
                         {QStringLiteral("Email"), FieldKind::String, 100},
                         {QStringLiteral("Phone"), FieldKind::String, 50},
                         {QStringLiteral("PESEL"), FieldKind::String, 11}});
}

} // namespace

void registerApplicants(MethodHost &server)
{
    // A second call on the same host finds the first procedure registered and returns without
    // adding anything again.
    if (server.procedures().handler(QStringLiteral("Applicant_InitForm")))
        return;
    createPersonSchema(server.database());
    // One access rule shared by all four procedures: the caller must hold ResidentsTag.
    const ProcAccess residents = [](const ProcCall &call) { return callerHolds(call, ResidentsTag); };
    server.procedures().add(QStringLiteral("Applicant_InitForm"), applicantInitForm, residents);
    server.procedures().add(QStringLiteral("Applicant_PaginationGetList"), applicantPage, residents);
    server.procedures().add(QStringLiteral("Applicant_SetOwned"), applicantSetOwned, residents);
    server.procedures().add(QStringLiteral("Person_GetOwner"), personOwner, residents);
}

} // namespace server
