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

constexpr int DocumentTypeKind = 9;
constexpr qint64 ResidentType = 60;

struct DemoDocumentType
{
    qint64 id;
    const char *name;
};

const DemoDocumentType DemoDocumentTypes[] = {
    {201, "Formularz rejestracyjny"},
    {202, "Wniosek o kartę mieszkańca"},
    {203, "Wniosek o duplikat karty"},
};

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

QString formJson(const QList<QPair<QString, QString>> &fields)
{
    QJsonArray form;
    for (const auto &[name, value] : fields)
        form.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}});
    return QString::fromUtf8(QJsonDocument(form).toJson(QJsonDocument::Compact));
}

void insertRegistration(Database &db, qint64 personId, qint64 type, qint64 state, const QString &number,
                        const QDate &day, const QString &description, const QString &form)
{
    const QString stamp = day.toString(Qt::ISODate) + QStringLiteral("T12:00:00");
    db.query(QStringLiteral("INSERT INTO driver_documents (Driver_ID, DriverDocumentActionType_ID, State, Date,"
                            " Description, DocumentNumber, RegForm, CREATED, MODIFIED)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?4, ?4)"),
             {personId, type, state, stamp, description, number, form});
}

} // namespace

bool seedDemoWebRegistrations(Server &server)
{
    Database &db = server.database();
    registerWebRegistrations(server);
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM web_regform_descriptions"))) > 0)
        return false;
    for (const DemoDocumentType &type : DemoDocumentTypes)
        if (basicParamEntryText(db, type.id, DocumentTypeKind).isEmpty())
            putBasicParam(server, DocumentTypeKind, QString::fromUtf8(type.name), QString::fromUtf8(type.name), true,
                          type.id);
    for (const DemoDescription &description : DemoDescriptions)
        putWebRegFormDescription(server, QLatin1String(description.name), QLatin1String(description.value),
                                 QString::fromUtf8(description.description), description.personNo);

    const SqlResult residents = db.query(
        QStringLiteral("SELECT id, first_name, last_name, pesel FROM persons WHERE person_type_id = ?1 ORDER BY id"),
        {ResidentType});
    int number = 0;
    for (qsizetype i = 0; i < residents.Rows.size(); i += 9) {
        const SqlRow &row = residents.Rows.at(i);
        const qint64 personId = toInt64(row.value(0));
        const QDate day = QDate(2025, 3, 1).addDays(static_cast<int>(i % 200));
        const QList<QPair<QString, QString>> person{
            {QStringLiteral("FirstName"), toText(row.value(1))}, {QStringLiteral("LastName"), toText(row.value(2))},
            {QStringLiteral("PESEL"), toText(row.value(3))},     {QStringLiteral("Email"), QString()},
            {QStringLiteral("Consent"), QStringLiteral("true")}, {QStringLiteral("PersonNo"), QStringLiteral("1")}};
        insertRegistration(db, personId, 201, 2, QStringLiteral("WWW/%1/2025").arg(++number), day,
                           QStringLiteral("Rejestracja w portalu mieszkańca"), formJson(person));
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
    return true;
}

} // namespace server
