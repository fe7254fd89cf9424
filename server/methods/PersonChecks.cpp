#include "server/methods/PersonChecks.h"

#include "platform/datetime/DateTime.h"
#include "server/base/ServerLog.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/store/ObjectHistory.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPair>

namespace server {

namespace {

const QString CheckedPersonClass = QStringLiteral("Person.TPerson");

// The person's properties these checks read, by their index in the object JSON's arrays.
enum CheckedString
{
    CheckedIDNumberHRSystem = 0,
    CheckedFirstName = 1,
    CheckedLastName = 2,
    CheckedEmail = 7,
    CheckedPesel = 10,
    CheckedProfileDriverNo = 17,
};
enum CheckedInteger
{
    CheckedIDNumber = 0,
    CheckedCompanyId = 3,
    CheckedPersonType = 5,
    CheckedSIParentId = 9,
};

constexpr qint64 ApplicantType = 62;
constexpr qint64 CardRefusedType = 63;
constexpr qint64 ErasedType = 64;

// The stored persons with the values the checks compare, one row per person: a view over the
// stored objects, so that every check reads the person as the program last saved it.
QString storedPersons()
{
    return QStringLiteral("(SELECT id,"
                          " COALESCE(json_extract(json, '$.fStringProperties[%1]'), '') AS hr_number,"
                          " COALESCE(json_extract(json, '$.fStringProperties[%2]'), '') AS first_name,"
                          " COALESCE(json_extract(json, '$.fStringProperties[%3]'), '') AS last_name,"
                          " COALESCE(json_extract(json, '$.fStringProperties[%4]'), '') AS email,"
                          " COALESCE(json_extract(json, '$.fStringProperties[%5]'), '') AS pesel,"
                          " COALESCE(json_extract(json, '$.fStringProperties[%6]'), '') AS profile_no,"
                          " COALESCE(json_extract(json, '$.fIntegerProperties[%7]'), 0) AS id_number,"
                          " COALESCE(json_extract(json, '$.fIntegerProperties[%8]'), 0) AS company_id,"
                          " COALESCE(json_extract(json, '$.fIntegerProperties[%9]'), 0) AS person_type,"
                          " COALESCE(json_extract(json, '$.fIntegerProperties[%10]'), 0) AS parent_id"
                          " FROM objects WHERE class = 'person.tperson')")
        .arg(CheckedIDNumberHRSystem)
        .arg(CheckedFirstName)
        .arg(CheckedLastName)
        .arg(CheckedEmail)
        .arg(CheckedPesel)
        .arg(CheckedProfileDriverNo)
        .arg(CheckedIDNumber)
        .arg(CheckedCompanyId)
        .arg(CheckedPersonType)
        .arg(CheckedSIParentId);
}

bool tableExists(Database &db, const QString &name)
{
    return !isNull(db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"), {name}));
}

qint64 countOf(Database &db, const QString &sql, const QList<SqlValue> &params)
{
    return toInt64(db.scalar(sql, params));
}

// The rows of a table whose Driver_ID is the person; 0 when the server keeps no such table.
qint64 rowsOfPerson(Database &db, const QString &table, qint64 personId)
{
    if (!tableExists(db, table))
        return 0;
    return countOf(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Driver_ID = ?1").arg(table), {personId});
}

qint64 deleteBlockers(Database &db, qint64 personId)
{
    const SqlValue type =
        db.scalar(QStringLiteral("SELECT person_type FROM %1 WHERE id = ?1").arg(storedPersons()), {personId});
    if (isNull(type))
        return 0;
    switch (toInt64(type)) {
    case ApplicantType:
        return countOf(db,
                       QStringLiteral("SELECT COUNT(*) FROM %1 WHERE parent_id = ?1 AND id <> ?1").arg(storedPersons()),
                       {personId});
    case CardRefusedType:
        return rowsOfPerson(db, QStringLiteral("driver_documents"), personId);
    default:
        return rowsOfPerson(db, QStringLiteral("em_card_x_passanger"), personId);
    }
}

// The "params" array of a POST method as one parameter list.
ParamList bodyParams(const MethodCall &call)
{
    QStringList texts;
    for (const QJsonValue &item : call.bodyObject().value(QLatin1String("params")).toArray())
        texts.append(item.toString());
    return parseParamArray(texts);
}

QString trimmedText(const ProcCall &call, const char *name)
{
    return call.params.text(QString::fromLatin1(name)).trimmed();
}

ProcResult driverUnique(const ProcCall &call)
{
    const qint64 id = call.params.integer(QStringLiteral("id"));
    const qint64 type = call.params.integer(QStringLiteral("PersonType"));
    const QString pesel = trimmedText(call, "PESEL");
    qint64 count = 0;
    if (!pesel.isEmpty() && pesel != QLatin1String("0")) {
        // The same person (names and PESEL) counts up; only the same PESEL counts down.
        count =
            countOf(call.db,
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id <> ?1 AND person_type = ?2 AND pesel = ?3"
                                   " AND lower(trim(first_name)) = lower(?4) AND lower(trim(last_name)) = lower(?5)")
                        .arg(storedPersons()),
                    {id, type, pesel, trimmedText(call, "FirstName"), trimmedText(call, "LastName")});
        if (count == 0)
            count =
                -countOf(call.db,
                         QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id <> ?1 AND person_type = ?2 AND pesel = ?3")
                             .arg(storedPersons()),
                         {id, type, pesel});
    } else {
        count = countOf(call.db,
                        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id <> ?1 AND person_type = ?2 AND pesel = ''"
                                       " AND lower(first_name) = lower(?3) AND lower(last_name) = lower(?4)")
                            .arg(storedPersons()),
                        {id, type, trimmedText(call, "FirstName"), trimmedText(call, "LastName")});
    }
    ResultTable table;
    table.columns = {{QStringLiteral("cnt"), FieldKind::Integer}};
    table.rows = {SqlRow{count}};
    return table;
}

ProcResult uniqueEmail(const ProcCall &call)
{
    return QString::number(
        personsWithEmail(call.db, trimmedText(call, "email"), call.params.integer(QStringLiteral("driverid"))));
}

ProcResult uniqueProfileNumber(const ProcCall &call)
{
    const QString number = trimmedText(call, "ProfileDriverNo");
    if (number.isEmpty())
        return QStringLiteral("0");
    return QString::number(countOf(
        call.db,
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id <> ?1 AND profile_no = ?2"
                       " AND (?3 = 0 OR company_id = ?3)")
            .arg(storedPersons()),
        {call.params.integer(QStringLiteral("ID")), number, call.params.integer(QStringLiteral("Company_id"))}));
}

QString firstIdText(Database &db, const QString &where, const QList<SqlValue> &params)
{
    return QString::number(toInt64(
        db.scalar(QStringLiteral("SELECT MIN(p.id) FROM %1 AS p WHERE %2").arg(storedPersons(), where), params)));
}

// The company of a company number: "@INumber" compared with the stored company's number.
constexpr const char *OfCompanyNumber =
    "p.company_id IN (SELECT id FROM companies WHERE inumber = ?3 AND inumber <> '')";

ProcResult idFromNumberAndCompany(const ProcCall &call)
{
    return firstIdText(call.db,
                       QStringLiteral("p.person_type = ?1 AND p.id_number = ?2 AND ") + QLatin1String(OfCompanyNumber),
                       {call.params.integer(QStringLiteral("DriverType_ID")),
                        call.params.integer(QStringLiteral("IDNumber")), trimmedText(call, "INumber")});
}

ProcResult idFromHrNumberAndCompany(const ProcCall &call)
{
    return firstIdText(call.db,
                       QStringLiteral("p.person_type = ?1 AND p.hr_number = ?2 AND p.hr_number <> '' AND ") +
                           QLatin1String(OfCompanyNumber),
                       {call.params.integer(QStringLiteral("DriverType_ID")), trimmedText(call, "IDNumberHRSystem"),
                        trimmedText(call, "INumber")});
}

ProcResult idFromNumberAndNames(const ProcCall &call)
{
    return firstIdText(call.db,
                       QStringLiteral("p.person_type = ?1 AND p.id_number = ?2 AND lower(p.first_name) = lower(?3)"
                                      " AND lower(p.last_name) = lower(?4)"),
                       {call.params.integer(QStringLiteral("DriverType_ID")),
                        call.params.integer(QStringLiteral("IDNumber")), trimmedText(call, "FirstName"),
                        trimmedText(call, "LastName")});
}

ProcResult personNumber(const ProcCall &call)
{
    return QString::number(
        toInt64(call.db.scalar(QStringLiteral("SELECT id_number FROM %1 WHERE id = ?1").arg(storedPersons()),
                               {call.params.integer(QStringLiteral("Id"))})));
}

// Similar persons: those whose PESEL is the given one (blanks around it aside). An empty PESEL
// makes no one similar, and an erased person, whose PESEL is gone, is similar to no one.
Reply similarPersons(const MethodCall &call)
{
    const QString pesel = call.bodyObject().value(QLatin1String("PESEL")).toString().trimmed();
    QJsonArray ids;
    if (!pesel.isEmpty()) {
        const SqlResult rows = call.server.database().query(
            QStringLiteral("SELECT id FROM %1 WHERE trim(pesel) = ?1 ORDER BY id").arg(storedPersons()), {pesel});
        for (const SqlRow &row : rows.Rows)
            ids.append(toInt64(row.value(0)));
    }
    return resultReply(QJsonObject{{QStringLiteral("ColID"), ids}});
}

// What the erasure empties: the names, identity numbers, birth data, both addresses and every
// contact. The person's number, type-independent ids and its lists stay.
constexpr int ErasedStrings[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 18, 19, 20, 23, 24, 25};
// The places, streets and buildings of both addresses.
constexpr int ErasedIntegers[] = {1, 13, 15, 16, 17, 18};
constexpr int ErasedDateOfBirth = 0;
// The persons list's own copies of those values, where the list keeps them (its computed
// columns follow the ones named here).
const QList<QPair<QString, QString>> ErasedListColumns = {
    {QStringLiteral("first_name"), QStringLiteral("''")},   {QStringLiteral("last_name"), QStringLiteral("''")},
    {QStringLiteral("pesel"), QStringLiteral("''")},        {QStringLiteral("email"), QStringLiteral("''")},
    {QStringLiteral("address"), QStringLiteral("''")},      {QStringLiteral("place"), QStringLiteral("''")},
    {QStringLiteral("mail_address"), QStringLiteral("''")}, {QStringLiteral("mail_place"), QStringLiteral("''")},
    {QStringLiteral("phone"), QStringLiteral("''")},        {QStringLiteral("mobilephone"), QStringLiteral("''")},
    {QStringLiteral("zipcode"), QStringLiteral("''")},      {QStringLiteral("mailzipcode"), QStringLiteral("''")},
    {QStringLiteral("description"), QStringLiteral("''")},  {QStringLiteral("place_id"), QStringLiteral("0")},
    {QStringLiteral("mailplace_id"), QStringLiteral("0")},  {QStringLiteral("dateofbirth"), QStringLiteral("NULL")},
};

QJsonArray withValues(QJsonArray array, const int *first, const int *last, const QJsonValue &value)
{
    for (const int *index = first; index != last; ++index) {
        if (*index < array.size())
            array.replace(*index, value);
    }
    return array;
}

QJsonObject erasedPerson(QJsonObject person)
{
    person.insert(QLatin1String("fStringProperties"),
                  withValues(person.value(QLatin1String("fStringProperties")).toArray(), std::begin(ErasedStrings),
                             std::end(ErasedStrings), QString()));
    QJsonArray integers = withValues(person.value(QLatin1String("fIntegerProperties")).toArray(),
                                     std::begin(ErasedIntegers), std::end(ErasedIntegers), 0);
    while (integers.size() <= CheckedPersonType)
        integers.append(0);
    integers.replace(CheckedPersonType, ErasedType);
    person.insert(QLatin1String("fIntegerProperties"), integers);
    QJsonArray dates = person.value(QLatin1String("fDateTimeProperties")).toArray();
    if (ErasedDateOfBirth < dates.size())
        dates.replace(ErasedDateOfBirth, TDateTime().ToUnixMSec());
    person.insert(QLatin1String("fDateTimeProperties"), dates);
    return person;
}

void clearListColumns(Database &db, qint64 personId)
{
    if (!tableExists(db, QStringLiteral("persons")))
        return;
    // Only the stored columns: table_info leaves the computed ones out.
    QStringList present;
    for (const SqlRow &row : db.query(QStringLiteral("PRAGMA table_info(persons)")).Rows)
        present.append(toText(row.value(1)).toLower());
    QStringList assignments;
    for (const auto &[column, value] : ErasedListColumns) {
        if (present.contains(column))
            assignments.append(column + QStringLiteral(" = ") + value);
    }
    if (!assignments.isEmpty())
        db.query(QStringLiteral("UPDATE persons SET %1 WHERE id = ?1").arg(assignments.join(QLatin1String(", "))),
                 {personId});
}

// Removes the attachment rows of the person's documents; answers the stored files' names.
QStringList removeAttachments(Database &db, qint64 personId)
{
    if (!tableExists(db, QStringLiteral("driver_documents")) || !tableExists(db, QStringLiteral("file_attachments")))
        return {};
    const QString owned = QStringLiteral("ref_type = ?1 AND reference_id IN (SELECT ID FROM driver_documents"
                                         " WHERE Driver_ID = ?2)");
    const QList<SqlValue> params{qint64(AttachmentOwnerKind::PersonDocument), personId};
    QStringList stored;
    for (const SqlRow &row :
         db.query(QStringLiteral("SELECT stored FROM file_attachments WHERE ") + owned, params).Rows)
        stored.append(toText(row.value(0)));
    db.query(QStringLiteral("DELETE FROM file_attachments WHERE ") + owned, params);
    return stored;
}

// The erasure: the person becomes type 64 without its personal data, and its stored versions
// and its documents' attachments go, in one transaction; the attachment files are removed once
// it is committed. The one who erased is the session's user; a "@user_id" sent along is not
// trusted.
ProcResult erasePersonalData(MethodHost &server, const ProcCall &call)
{
    const qint64 personId = call.params.integer(QStringLiteral("driver_id"));
    Database &db = call.db;
    QStringList files;
    {
        Transaction together(db);
        const std::optional<QString> stored = server.objects().load(CheckedPersonClass, personId);
        if (personId <= 0 || !stored)
            return qint64(0);
        const QJsonObject person = QJsonDocument::fromJson(stored->toUtf8()).object();
        server.objects().save(CheckedPersonClass, erasedPerson(person), server.nowMs());
        clearListColumns(db, personId);
        ObjectHistory::removeVersions(db, CheckedPersonClass, personId);
        files = removeAttachments(db, personId);
        together.commit();
    }
    const QString folder = server.config().attachmentsDirectory;
    for (const QString &file : files) {
        if (!folder.isEmpty() && !file.isEmpty())
            QFile::remove(QDir(folder).filePath(file));
    }
    qCInfo(lcServer).noquote() << "Personal data of person" << personId << "erased by" << call.userName << "("
                               << call.userId << ")";
    return qint64(1);
}

// "PersonCount" and "OskPersonCount": the persons list's own count for a person type, a company
// (0: any), a search text and a filter, so that a count always agrees with the list it heads.
// The list knows no driving exams: "@Has_DriveExamXDriver" selects nothing here.
Reply personCount(const MethodCall &call)
{
    const ParamList params = bodyParams(call);
    QList<ProcParam> keys{
        {QStringLiteral("PersonType_ID"), QString::number(params.integer(QStringLiteral("DriverType_Id")))},
        {QStringLiteral("Company_ID"), QString::number(params.integer(QStringLiteral("Company_ID")))},
        {QStringLiteral("countonly"), QStringLiteral("1")}};
    for (const char *name : {"search", "filter"}) {
        const QString text = params.text(QString::fromLatin1(name));
        if (!text.trimmed().isEmpty())
            keys.append({QString::fromLatin1(name), text});
    }
    const ProcCall list{QStringLiteral("dbo"), QStringLiteral("PLAN_paginationCityPersonSelectAll"),
                        ParamList(keys),       call.server.database(),
                        call.session.userId,   call.session.userName,
                        &call.server.objects()};
    const ResultTable counted = resultAsTable(call.server.procedures().call(list));
    return resultReply(counted.rows.isEmpty() ? 0 : toInt64(counted.rows.first().value(0)));
}

} // namespace

qint64 personsWithEmail(Database &db, const QString &email, qint64 personId)
{
    if (email.isEmpty())
        return 0;
    // An applicant keeps the e-mail of the resident he was made from: the two, and an applicant and
    // his residents, may share it. The address and the link are the person's row's (its object
    // carries them only when it is long enough to, and the demo's residents' objects are not).
    return countOf(db,
                   QStringLiteral("SELECT COUNT(*) FROM %1 AS p LEFT JOIN persons AS r ON r.id = p.id"
                                  " WHERE p.id <> ?1 AND lower(trim(COALESCE(r.email, p.email))) = lower(trim(?2))"
                                  " AND NOT (?1 > 0 AND (p.parent_id = ?1 OR r.SIParent_ID = ?1"
                                  " OR p.id = (SELECT s.parent_id FROM %1 AS s WHERE s.id = ?1)"
                                  " OR p.id = (SELECT o.SIParent_ID FROM persons AS o WHERE o.id = ?1)))")
                       .arg(storedPersons()),
                   {personId, email});
}

void registerPersonChecks(MethodHost &server)
{
    server.addMethod("POST", QStringLiteral("PersonCount"), personCount);
    server.addMethod("POST", QStringLiteral("OskPersonCount"), personCount);
    server.addMethod("POST", QStringLiteral("CanDeletedPerson"), [](const MethodCall &call) {
        return resultReply(
            deleteBlockers(call.server.database(), bodyParams(call).integer(QStringLiteral("DriverId"))));
    });
    server.addMethod("POST", QStringLiteral("SimilarPersonsID"), similarPersons);

    ProcedureRegistry &procedures = server.procedures();
    procedures.add(QStringLiteral("PLAN_Driver_Unique"), driverUnique);
    procedures.add(QStringLiteral("PLAN_Driver_HttpUser_UniqueEmail"), uniqueEmail);
    procedures.add(QStringLiteral("PLAN_DRIVER_ProfileDriverNo_Unique"), uniqueProfileNumber);
    procedures.add(QStringLiteral("PLAN_PersonIdFromIDNumberAndCompanyINumber"), idFromNumberAndCompany);
    procedures.add(QStringLiteral("PLAN_PersonIdFromIDNumberAndNames"), idFromNumberAndNames);
    procedures.add(QStringLiteral("PLAN_PersonIdFromIDNumberHRSystemAndCompanyINumber"), idFromHrNumberAndCompany);
    procedures.add(QStringLiteral("PLAN_Driver_Get"), personNumber);
    procedures.add(
        QStringLiteral("PLAN_Driver_RODO_Delete"),
        [&server](const ProcCall &call) { return erasePersonalData(server, call); },
        [](const ProcCall &call) { return callerHolds(call, PersonalDataErasureTag); });
}

} // namespace server
