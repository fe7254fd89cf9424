/*
 * Fills an empty vehicles table with 300 vehicles whose numbers, dates and types are computed from
 * the loop index. seedDemoBuses first makes sure there are no vehicles and that there are
 * companies to own them, then stores the dictionary entries whose ids the rules, services and
 * documents refer to, and then writes all of those in one transaction. Vehicles, services and
 * documents go in as a row first and get their JSON by an UPDATE, because the JSON carries the
 * row's own id. The helpers build that JSON, whose property arrays are read by position.
 */
#include "server/demo/DemoBuses.h"

#include "server/http/Server.h"
#include "server/methods/BasicParams.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace server {

namespace {

constexpr int DemoBusCount = 300;

QString demoBusJson(const QJsonObject &aObject)
{
    return QString::fromUtf8(QJsonDocument(aObject).toJson(QJsonDocument::Compact));
}

// A day as the program writes it: local midnight in Unix ms; the program's "no date" for none.
qint64 demoBusDay(const QDate &aDay)
{
    return QDateTime(aDay.isValid() ? aDay : QDate(1899, 12, 30), QTime(0, 0)).toMSecsSinceEpoch();
}

// The order inside the arrays is the contract: the date comes before the valid-to date, and the
// type goes in as a nested object, not just as an id. An invalid QDate may be passed for either
// date, since demoBusDay turns it into the "no date" value.
QJsonObject demoBusEntry(qint64 aId, const QJsonObject &aType, QJsonArray aIntegers, const QDate &aDate,
                         const QDate &aValidTo, const QString &aDescription)
{
    return QJsonObject{{QStringLiteral("FId"), aId},
                       {QStringLiteral("fIntegerProperties"), aIntegers},
                       {QStringLiteral("fDateTimeProperties"), QJsonArray{demoBusDay(aDate), demoBusDay(aValidTo)}},
                       {QStringLiteral("fStringProperties"), QJsonArray{aDescription}},
                       {QStringLiteral("fDatabaseItemProperties"), QJsonArray{aType}}};
}

QJsonObject demoBusParam(qint64 aId, const QString &aName)
{
    // The name fills both string slots, matching the dictionary entries below, which are stored
    // with the name as their description too.
    return QJsonObject{{QStringLiteral("FId"), aId}, {QStringLiteral("fStringProperties"), QJsonArray{aName, aName}}};
}

} // namespace

bool seedDemoBuses(Server &server)
{
    Database &db = server.database();
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM buses"))) > 0)
        return false;
    QList<qint64> companies;
    for (const SqlRow &row : db.query(QStringLiteral("SELECT id FROM companies WHERE company_type_id = 19"
                                                     " AND deleted = 0 AND company_master_id = 0 ORDER BY id"))
                                 .Rows)
        companies.append(toInt64(row.value(0)));
    // Leaving here, before the dictionaries are touched, means that a call without companies
    // stores nothing and a later call can still seed.
    if (companies.isEmpty())
        return false;

    // Stores the names under one dictionary kind and returns each id with its name, in the order
    // given. The callers below pick entries by position, so reordering a list changes what they
    // get.
    const auto entries = [&server](int aKind, std::initializer_list<const char *> aNames) {
        QList<QPair<qint64, QString>> ids;
        for (const char *name : aNames)
            ids.append({putBasicParam(server, aKind, QString::fromUtf8(name), QString::fromUtf8(name), false),
                        QString::fromUtf8(name)});
        return ids;
    };
    const auto serviceTypes = entries(3, {"Przegląd okresowy", "Naprawa bieżąca", "Wymiana opon", "Docieranie"});
    // The fifth entry, "Licencja", is used by position as documentTypes.at(4) in the rule of
    // vehicle type 8.
    const auto documentTypes = entries(
        6, {"Dowód rejestracyjny", "Polisa OC", "Polisa AC", "Badanie techniczne", "Licencja", "Umowa leasingu"});
    entries(57, {"O1", "O2", "O3", "O4"});

    std::lock_guard guard(db.lock());
    db.exec(QStringLiteral("BEGIN"));
    // The editor's rules: the memo of make and model (-4) for all but buses, panels hidden (-1 fuel
    // norm, -2 ticket machine, -3 on-board computer), pages hidden (-10 documents, -11 services) and
    // a document type not offered.
    const QList<QPair<int, QList<qint64>>> rules = {
        {2, {-4, -1, -3}},
        {3, {-4, -2, -1}},
        {4, {-4, -2, -3}},
        {5, {-4, -2, -1, -3, -11}},
        {6, {-4, -2, -1, -3}},
        {7, {-4, -2, -10}},
        {8, {-4, -2, documentTypes.at(4).first}},
    };
    // OR IGNORE passes over a row that would break a uniqueness constraint, so rules stored
    // earlier don't stop the seeding.
    for (const auto &[type, identifiers] : rules)
        for (const qint64 identifier : identifiers)
            db.query(QStringLiteral("INSERT OR IGNORE INTO bus_type_rules (bus_type, identifier) VALUES (?1, ?2)"),
                     {qint64(type), identifier});

    // Ten makes run against a cycle of twelve types, so the pairing shifts each round: i = 0 and i
    // = 12 are both type 1, but take makes 0 and 2.
    static const char *const brands[] = {
        "Solaris Urbino 12", "Mercedes-Benz Citaro", "MAN Lion's City", "Autosan Sancity", "Toyota Corolla",
        "Skoda Octavia",     "Iveco Daily",          "Volvo FH",        "Wielton NS3",     "Renault Master"};
    // Buses and taxis first, the other types fewer.
    static const int types[] = {1, 1, 1, 2, 2, 2, 3, 4, 5, 6, 7, 8};
    const QDate base(2018, 1, 15);
    for (int i = 0; i < DemoBusCount; ++i) {
        // 300 vehicles make 25 full rounds of the twelve slots: 75 each of types 1 and 2, and 25
        // each of types 3 to 8.
        const int type = types[i % std::size(types)];
        const qint64 company = companies.at(i % companies.size());
        // Intakes are five days apart, so the last vehicle, i = 299, comes in 1495 days after the
        // base day.
        const QDate intake = base.addDays(i * 5);
        // Every eleventh vehicle (i = 10, 21, 32 and so on) leaves the stock four years after its
        // intake. The others keep an invalid QDate, which the code below takes as "still in
        // stock".
        const QDate removal = i % 11 == 10 ? intake.addYears(4) : QDate();
        const QString number = QString::number(100 + i);
        // The letter runs from A to T and the number grows by 37, so i = 21 gives "WB 10777".
        const QString registration = QStringLiteral("W%1 %2").arg(QChar(QLatin1Char('A' + i % 20))).arg(10000 + i * 37);
        const QString vin = QStringLiteral("SUU%1").arg(2418000000000LL + i * 7919LL);
        const int milage = 50000000 + i * 123457;
        // FId stays 0 until the insert below has given the row its id. Types 6 and 7 get zeros in
        // the eighth and ninth integers and a weight among the strings; only type 6 gets a
        // non-zero last integer, 1 to 4.
        const QJsonObject bus{
            {QStringLiteral("FId"), 0},
            {QStringLiteral("fIntegerProperties"),
             QJsonArray{0, 2010 + i % 14, milage, 0, 0, type, company, type == 6 || type == 7 ? 0 : 30 + i % 20,
                        type == 6 || type == 7 ? 0 : 40 + i % 30, type == 6 ? 1 + i % 4 : 0}},
            {QStringLiteral("fBooleanProperties"), QJsonArray{true, false, false}},
            {QStringLiteral("fStringProperties"),
             QJsonArray{QString::fromUtf8(brands[i % std::size(brands)]), number, registration, QString(), vin,
                        QStringLiteral("cyfrowy"), type == 6 || type == 7 ? QStringLiteral("3500 kg") : QString(),
                        QStringLiteral("Dyspozytornia %1").arg(1 + i % 3)}},
            {QStringLiteral("fDateTimeProperties"), QJsonArray{demoBusDay(base.addDays(i * 5 + 400))}},
        };
        const qint64 id = db.insert(
            QStringLiteral("INSERT INTO buses (company_id, bus_type, bus_number, registration_number, vin, stock_from,"
                           " stock_to, object_json) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, '')"),
            {company, qint64(type), number, registration, vin, intake.toString(Qt::ISODate),
             removal.isValid() ? removal.toString(Qt::ISODate) : QString()});
        // bus is const, so the id goes into a copy; insert replaces the 0 already under FId.
        QJsonObject stored = bus;
        stored.insert(QStringLiteral("FId"), id);
        db.query(QStringLiteral("UPDATE buses SET object_json = ?2 WHERE id = ?1"), {id, demoBusJson(stored)});

        // Captures by reference, so it works on the current vehicle's id and must stay inside the
        // loop, after the vehicle's insert.
        const auto addService = [&](qint64 aType, const QString &aName, const QDate &aDate, const QDate &aValidTo,
                                    int aMilage, const QString &aDescription) {
            const qint64 service = db.insert(
                QStringLiteral("INSERT INTO bus_services (bus_id, service_type_id) VALUES (?1, ?2)"), {id, aType});
            db.query(
                QStringLiteral("UPDATE bus_services SET object_json = ?2 WHERE id = ?1"),
                {service, demoBusJson(demoBusEntry(service, demoBusParam(aType, aName),
                                                   QJsonArray{id, aType, aMilage, 0}, aDate, aValidTo, aDescription))});
        };
        // The stock service spans intake to removal. Its type id is the literal 1, not one of the
        // ids in serviceTypes, and its valid-to is "no date" while the vehicle is in stock.
        addService(1, QStringLiteral("Stan"), intake, removal, 0, QString());
        // One to three services, six months apart, with consecutive types that wrap after the
        // fourth. For i = 2 they are "Wymiana opon", "Docieranie" and "Przegląd okresowy", 6, 12
        // and 18 months after intake. Half the vehicle's milage plus at most 2000000 stays below
        // its present milage, which is at least 50000000.
        for (int s = 0; s < 1 + i % 3; ++s) {
            const auto &[serviceType, serviceName] = serviceTypes.at((i + s) % serviceTypes.size());
            const QDate day = intake.addMonths(6 * (s + 1));
            addService(serviceType, serviceName, day, day.addYears(1), milage / 2 + s * 1000000,
                       QStringLiteral("Serwis %1").arg(s + 1));
        }
        // Stepping by three through six types gives two different documents each time. Type 8
        // vehicles sit at i = 11, 23 and so on, which picks entries 5 and 2, so they never get the
        // "Licencja" their rule withholds.
        for (int d = 0; d < 2; ++d) {
            const auto &[documentType, documentName] = documentTypes.at((i + d * 3) % documentTypes.size());
            const QDate day = intake.addDays(d * 30);
            const qint64 document =
                db.insert(QStringLiteral("INSERT INTO bus_documents (bus_id, action_type_id) VALUES (?1, ?2)"),
                          {id, documentType});
            db.query(QStringLiteral("UPDATE bus_documents SET object_json = ?2 WHERE id = ?1"),
                     {document, demoBusJson(demoBusEntry(document, demoBusParam(documentType, documentName),
                                                         QJsonArray{id, documentType, 0, 0}, day, day.addYears(1),
                                                         documentName + QStringLiteral(" nr %1").arg(id)))});
        }
    }
    db.exec(QStringLiteral("COMMIT"));
    return true;
}

} // namespace server
