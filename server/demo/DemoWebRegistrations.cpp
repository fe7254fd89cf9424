/*
 * Gives the web portal its demo content: document type names, form field descriptions and rows in
 * driver_documents. A database without field descriptions gets them together with two documents
 * for every ninth resident. In either case the applications waiting in the office's queue are then
 * matched with documents, and a person who already holds a document of the wanted type is passed
 * over, so repeated runs do not pile up copies.
 */
#include "server/demo/DemoWebRegistrations.h"

#include "server/http/Server.h"
#include "server/methods/BasicParams.h"
#include "server/methods/WebRegistrations.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace server {

namespace {

// The dictionary kind under which the document types are both looked up and stored; the two calls
// must agree, or the types would be added again at each start.
constexpr int DocumentTypeKind = 9;
constexpr qint64 ResidentType = 60;

struct DemoDocumentType
{
    qint64 id;
    const char *name;
};

// The ids are fixed because documents refer to them by number; documentTypeOf() and the seeding
// below repeat them as literals, so a change has to be made in all three places.
const DemoDocumentType DemoDocumentTypes[] = {
    {201, "Formularz rejestracyjny"},
    {202, "Wniosek o kartę mieszkańca"},
    {203, "Wniosek o duplikat karty"},
    {204, "Wniosek o zmianę danych osobowych"},
    {205, "Wniosek o przedłużenie ważności karty"},
};

constexpr qint64 RegistrationFormType = 201;
// The document type of each kind of online application (ResidentView.cpp): a new card, a change
// of personal data, a duplicate, an extension of the card's validity.
qint64 documentTypeOf(qint64 applicationType)
{
    // Kind 1 and any kind not listed fall to the card application, 202.
    switch (applicationType) {
    case 2:
        return 204;
    case 3:
        return 203;
    case 4:
        return 205;
    default:
        return 202;
    }
}
// The registration documents' states "złożony niepotwierdzony" (1) and "potwierdzony" (2).
constexpr qint64 SubmittedState = 1;
constexpr qint64 ConfirmedState = 2;

// A description belongs to a field name and value together: CardKind has one row for "standard"
// and one for "mobile", while fields filled in freely have an empty value.
struct DemoDescription
{
    const char *name;
    const char *value;
    const char *description;
    int personNo;
};

const DemoDescription DemoDescriptions[] = {
    {"FirstName", "", "Imię", -1},
    {"LastName", "", "Nazwisko", -1},
    {"PESEL", "", "PESEL", -1},
    {"Email", "", "Adres e-mail", -1},
    {"CardKind", "standard", "Karta mieszkańca - wersja plastikowa", -1},
    {"CardKind", "mobile", "Karta mieszkańca - wersja w aplikacji mobilnej", -1},
    {"Reason", "", "Powód wydania duplikatu", -1},
    {"Consent", "true", "Zgoda na przetwarzanie danych osobowych", -1},
    {"School", "", "Szkoła dziecka", 2},
};

// Writes an array of name and value pairs, not one object keyed by name, so the fields keep the
// order in which they were given.
QString formJson(const QList<QPair<QString, QString>> &fields)
{
    QJsonArray form;
    for (const auto &[name, value] : fields)
        form.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}});
    return QString::fromUtf8(QJsonDocument(form).toJson(QJsonDocument::Compact));
}

// One stamp, noon of the given day, serves as Date, CREATED and MODIFIED: ?4 is bound once and
// used three times. The day must be valid, since an invalid QDate turns into an empty string and
// would leave just "T12:00:00".
void insertRegistration(Database &db, qint64 personId, qint64 type, qint64 state, const QString &number,
                        const QDate &day, const QString &description, const QString &form)
{
    const QString stamp = day.toString(Qt::ISODate) + QStringLiteral("T12:00:00");
    db.query(QStringLiteral("INSERT INTO driver_documents (Driver_ID, DriverDocumentActionType_ID, State, Date,"
                            " Description, DocumentNumber, RegForm, CREATED, MODIFIED)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?4, ?4)"),
             {personId, type, state, stamp, description, number, form});
}

// Reads columns 1 to 3 by position, so both queries that feed it must select id, first name, last
// name and PESEL in this order.
QList<QPair<QString, QString>> personFields(const SqlRow &row)
{
    return {{QStringLiteral("FirstName"), toText(row.value(1))}, {QStringLiteral("LastName"), toText(row.value(2))},
            {QStringLiteral("PESEL"), toText(row.value(3))},     {QStringLiteral("Email"), QString()},
            {QStringLiteral("Consent"), QStringLiteral("true")}, {QStringLiteral("PersonNo"), QStringLiteral("1")}};
}

// Every online application in the office's queue ("obsługa przez WWW") has the documents it came
// with on its resident's online tab: the registration form and the application itself, confirmed
// as the application is. Answers whether any were added.
bool giveApplicationsTheirDocuments(Database &db)
{
    // The inner join leaves out applications whose person no longer exists. The order by ID keeps
    // the numbering the same from one seeding to another.
    const SqlResult applications = db.query(QStringLiteral(
        "SELECT a.Driver_ID, p.first_name, p.last_name, p.pesel, a.ApplicationType, a.Confirmed, a.Description,"
        " COALESCE(a.CREATED, '') FROM person_online_applications AS a JOIN persons AS p ON p.id = a.Driver_ID"
        " ORDER BY a.ID"));
    // Numbered on after the highest "WWW/<n>/..." the documents have.
    qint64 number = toInt64(db.scalar(
        QStringLiteral("SELECT COALESCE(MAX(CAST(substr(DocumentNumber, 5, instr(substr(DocumentNumber, 5), '/') - 1)"
                       " AS INTEGER)), 0) FROM driver_documents WHERE DocumentNumber LIKE 'WWW/%/%'")));
    bool added = false;
    // Looks at person and type alone, whatever the state or the date. Two queued applications of
    // the same kind from one person therefore share a single document.
    const auto holds = [&db](qint64 personId, qint64 type) {
        return !isNull(db.scalar(QStringLiteral("SELECT 1 FROM driver_documents WHERE Driver_ID = ?1 AND"
                                                " DriverDocumentActionType_ID = ?2"),
                                 {personId, type}));
    };
    for (const SqlRow &row : applications.Rows) {
        const qint64 personId = toInt64(row.value(0));
        const qint64 type = documentTypeOf(toInt64(row.value(4)));
        const qint64 state = toInt64(row.value(5)) != 0 ? ConfirmedState : SubmittedState;
        // The first ten characters are the date: "2025-02-14T08:30:00" gives 14 February 2025. An
        // empty or unreadable CREATED falls back to 10 January 2025.
        QDate day = QDate::fromString(toText(row.value(7)).left(10), Qt::ISODate);
        if (!day.isValid())
            day = QDate(2025, 1, 10);
        const QList<QPair<QString, QString>> person = personFields(row);
        // With "WWW/17/2025" as the highest number, the query above cuts out 17 and the next
        // document becomes "WWW/18/2025". The number grows only when a document is really
        // inserted.
        if (!holds(personId, RegistrationFormType))
            insertRegistration(db, personId, RegistrationFormType, state, QStringLiteral("WWW/%1/2025").arg(++number),
                               day, QStringLiteral("Rejestracja w portalu mieszkańca"), formJson(person));
        if (holds(personId, type))
            continue;
        // Starts from the person's fields; a card application adds CardKind and a duplicate adds
        // Reason, while types 204 and 205 keep the personal data alone.
        QList<QPair<QString, QString>> application = person;
        if (type == 202)
            application.append({QStringLiteral("CardKind"), QStringLiteral("standard")});
        if (type == 203)
            application.append({QStringLiteral("Reason"), QStringLiteral("Zgubienie karty")});
        insertRegistration(db, personId, type, state, QStringLiteral("WWW/%1/2025").arg(++number), day,
                           toText(row.value(6)), formJson(application));
        added = true;
    }
    return added;
}

// Each id is checked on its own, so a partly filled dictionary is completed and names already
// stored under these ids stay.
bool seedDocumentTypes(Server &server)
{
    bool added = false;
    for (const DemoDocumentType &type : DemoDocumentTypes)
        if (basicParamEntryText(server.database(), type.id, DocumentTypeKind).isEmpty()) {
            putBasicParam(server, DocumentTypeKind, QString::fromUtf8(type.name), QString::fromUtf8(type.name), true,
                          type.id);
            added = true;
        }
    return added;
}

} // namespace

bool seedDemoWebRegistrations(Server &server)
{
    Database &db = server.database();
    registerWebRegistrations(server);
    const bool typesAdded = seedDocumentTypes(server);
    // The call stands first on purpose: with typesAdded on the left, || would skip the documents
    // whenever a type had just been added.
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM web_regform_descriptions"))) > 0)
        return giveApplicationsTheirDocuments(db) || typesAdded;
    for (const DemoDescription &description : DemoDescriptions)
        putWebRegFormDescription(server, QLatin1String(description.name), QLatin1String(description.value),
                                 QString::fromUtf8(description.description), description.personNo);

    const SqlResult residents = db.query(
        QStringLiteral("SELECT id, first_name, last_name, pesel FROM persons WHERE person_type_id = ?1 ORDER BY id"),
        {ResidentType});
    int number = 0;
    // i is the position in the ordered list, not the person's id: 0, 9, 18, 27 and so on.
    for (qsizetype i = 0; i < residents.Rows.size(); i += 9) {
        const SqlRow &row = residents.Rows.at(i);
        const qint64 personId = toInt64(row.value(0));
        // Spreads the days over at most 200 from 1 March: i = 9 gives 10 March, i = 198 gives 15
        // September, and i = 207 starts over at 8 March.
        const QDate day = QDate(2025, 3, 1).addDays(static_cast<int>(i % 200));
        const QList<QPair<QString, QString>> person = personFields(row);
        insertRegistration(db, personId, 201, 2, QStringLiteral("WWW/%1/2025").arg(++number), day,
                           QStringLiteral("Rejestracja w portalu mieszkańca"), formJson(person));
        // The step of 9 makes i even and odd by turns, so card applications and duplicates
        // alternate. Among the even ones, i = 0, 18, 36, 54 give the states 1, 2, 3, 4 and the
        // kinds standard, mobile, standard, mobile.
        if (i % 2 == 0) {
            QList<QPair<QString, QString>> application = person;
            application.append(
                {QStringLiteral("CardKind"), i % 4 == 0 ? QStringLiteral("standard") : QStringLiteral("mobile")});
            insertRegistration(db, personId, 202, (i / 2) % 4 + 1, QStringLiteral("WWW/%1/2025").arg(++number),
                               day.addDays(2), QStringLiteral("Wniosek o wydanie karty"), formJson(application));
        } else {
            QList<QPair<QString, QString>> duplicate = person;
            duplicate.append({QStringLiteral("Reason"), QStringLiteral("Zgubienie karty")});
            insertRegistration(db, personId, 203, 0, QStringLiteral("WWW/%1/2025").arg(++number), day.addDays(30),
                               QStringLiteral("Wniosek o duplikat karty"), formJson(duplicate));
        }
    }
    // Comes after the loop, so that its numbering goes on from the numbers just given and it sees
    // which residents already hold a document.
    giveApplicationsTheirDocuments(db);
    return true;
}

} // namespace server
