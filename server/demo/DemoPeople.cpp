#include "server/demo/DemoPeople.h"

#include "server/http/Server.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/store/ObjectJson.h"

#include <QStringList>

namespace server {

namespace {

const QStringList FirstNames = {
    QStringLiteral("Anna"),      QStringLiteral("Maria"),   QStringLiteral("Katarzyna"), QStringLiteral("Małgorzata"),
    QStringLiteral("Agnieszka"), QStringLiteral("Barbara"), QStringLiteral("Ewa"),       QStringLiteral("Krystyna"),
    QStringLiteral("Elżbieta"),  QStringLiteral("Zofia"),   QStringLiteral("Joanna"),    QStringLiteral("Łucja"),
    QStringLiteral("Jan"),       QStringLiteral("Piotr"),   QStringLiteral("Krzysztof"), QStringLiteral("Andrzej"),
    QStringLiteral("Tomasz"),    QStringLiteral("Paweł"),   QStringLiteral("Michał"),    QStringLiteral("Marcin"),
    QStringLiteral("Stanisław"), QStringLiteral("Józef"),   QStringLiteral("Łukasz"),    QStringLiteral("Grzegorz"),
};
const QStringList LastNames = {
    QStringLiteral("Nowak"),       QStringLiteral("Kowalski"),   QStringLiteral("Wiśniewski"),
    QStringLiteral("Wójcik"),      QStringLiteral("Kowalczyk"),  QStringLiteral("Kamiński"),
    QStringLiteral("Lewandowski"), QStringLiteral("Zieliński"),  QStringLiteral("Szymański"),
    QStringLiteral("Woźniak"),     QStringLiteral("Dąbrowski"),  QStringLiteral("Kozłowski"),
    QStringLiteral("Jankowski"),   QStringLiteral("Mazur"),      QStringLiteral("Kwiatkowski"),
    QStringLiteral("Krawczyk"),    QStringLiteral("Piotrowski"), QStringLiteral("Grabowski"),
    QStringLiteral("Nowakowski"),  QStringLiteral("Pawłowski"),  QStringLiteral("Michalski"),
    QStringLiteral("Nowicki"),     QStringLiteral("Adamczyk"),   QStringLiteral("Dudek"),
    QStringLiteral("Zając"),       QStringLiteral("Wieczorek"),  QStringLiteral("Jabłoński"),
    QStringLiteral("Król"),        QStringLiteral("Majewski"),   QStringLiteral("Olszewski"),
    QStringLiteral("Jaworski"),    QStringLiteral("Wróbel"),     QStringLiteral("Malinowski"),
    QStringLiteral("Pawlak"),      QStringLiteral("Witkowski"),  QStringLiteral("Walczak"),
    QStringLiteral("Stępień"),     QStringLiteral("Górski"),     QStringLiteral("Rutkowski"),
    QStringLiteral("Michalak"),    QStringLiteral("Sikora"),     QStringLiteral("Ostrowski"),
    QStringLiteral("Baran"),       QStringLiteral("Duda"),       QStringLiteral("Szewczyk"),
    QStringLiteral("Tomaszewski"), QStringLiteral("Pietrzak"),   QStringLiteral("Marciniak"),
};
const QStringList Cities = {
    QStringLiteral("Warszawa"),    QStringLiteral("Kraków"),    QStringLiteral("Łódź"),     QStringLiteral("Wrocław"),
    QStringLiteral("Poznań"),      QStringLiteral("Gdańsk"),    QStringLiteral("Szczecin"), QStringLiteral("Bydgoszcz"),
    QStringLiteral("Lublin"),      QStringLiteral("Białystok"), QStringLiteral("Katowice"), QStringLiteral("Gdynia"),
    QStringLiteral("Częstochowa"), QStringLiteral("Radom"),     QStringLiteral("Toruń"),    QStringLiteral("Kielce"),
};
const QStringList CompanyKinds = {
    QStringLiteral("Przedsiębiorstwo Komunikacyjne"),
    QStringLiteral("Usługi Przewozowe"),
    QStringLiteral("Przewozy Osobowe"),
    QStringLiteral("Transport Miejski"),
    QStringLiteral("Linie Autobusowe"),
    QStringLiteral("Komunikacja Podmiejska"),
};

constexpr int DemoResidents = 600;
constexpr int ResidentType = 60;

// A female first name (they end in "a" here) takes the female form of the last name.
QString lastNameFor(const QString &firstName, const QString &lastName)
{
    if (!firstName.endsWith(QLatin1Char('a')) || !lastName.endsWith(QLatin1String("ski")))
        return lastName;
    return lastName.chopped(1) + QLatin1Char('a');
}

bool seedCompanies(Database &db)
{
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM companies WHERE company_type_id > 0"))) > 0)
        return false;
    const qint64 ownerId =
        toInt64(db.scalar(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM companies WHERE is_owner = 1")));
    // Types: 19 the transport companies of the office, 11 and 12 the two other registers.
    const QList<QPair<int, int>> types = {{19, 240}, {11, 40}, {12, 40}};
    int number = 0;
    for (const auto &[type, count] : types) {
        for (int i = 0; i < count; ++i, ++number) {
            const QString city = Cities.at(number % Cities.size());
            const QString owner = LastNames.at((number * 7) % LastNames.size());
            const QString kind = CompanyKinds.at(number % CompanyKinds.size());
            const QString name = QStringLiteral("%1 \"%2\" %3").arg(kind, owner, city);
            const QString shortName = QStringLiteral("%1-%2").arg(owner.left(5).toUpper()).arg(number + 1);
            const QString nip = QStringLiteral("%1").arg(5213000000LL + number * 7919LL);
            const SqlValue registeredUnder = number % 5 == 4 || ownerId == 0 ? SqlValue() : SqlValue(ownerId);
            db.query(QStringLiteral("INSERT INTO companies (code, name, short_name, nip, city, company_type_id,"
                                    " company_reg_id, deleted) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
                     {QStringLiteral("F%1").arg(number + 1, 4, 10, QLatin1Char('0')), name, shortName, nip, city,
                      qint64(type), registeredUnder, qint64(number % 17 == 16 ? 1 : 0)});
        }
    }
    return true;
}

bool seedResidents(Server &server)
{
    Database &db = server.database();
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM persons WHERE person_type_id = ?1"),
                          {qint64(ResidentType)})) > 0)
        return false;
    const SqlResult companies =
        db.query(QStringLiteral("SELECT id FROM companies WHERE company_type_id = 19 ORDER BY id LIMIT 10"));
    for (int i = 0; i < DemoResidents; ++i) {
        const QString firstName = FirstNames.at((i * 5) % FirstNames.size());
        const QString lastName =
            lastNameFor(firstName, LastNames.at((i * 11 + i / LastNames.size()) % LastNames.size()));
        // Every fourth resident works at one of the companies.
        const qint64 companyId = i % 4 == 0 && !companies.Rows.isEmpty()
                                     ? toInt64(companies.Rows.at(i % companies.Rows.size()).value(0))
                                     : 0;
        ObjectArrays arrays;
        arrays.stringProperties = {QString(), firstName, lastName};
        arrays.integerProperties = {0, 0, 0, companyId, 0, ResidentType, 0, 0};
        server.objects().save(QStringLiteral("Person.TPerson"), objectJson(0, arrays), server.nowMs());
    }
    return true;
}

} // namespace

bool seedDemoPeople(Server &server)
{
    registerResidentsAndCompanies(server);
    Database &db = server.database();
    std::lock_guard guard(db.lock());
    db.exec(QStringLiteral("BEGIN"));
    try {
        const bool companiesSeeded = seedCompanies(db);
        const bool residentsSeeded = seedResidents(server);
        db.exec(QStringLiteral("COMMIT"));
        return companiesSeeded || residentsSeeded;
    } catch (...) {
        db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace server
