/*
 * Fills a demo database with invented companies and residents whose values are worked out from a
 * running number, so equal empty databases get equal names, numbers and cities. seedDemoPeople
 * takes the database lock and opens one transaction, in which the companies are stored first,
 * because some residents are then attached to them by id. Each half looks for rows of its own kind
 * before it starts and adds nothing if it finds one. A resident is stored in two steps: the object
 * store gives the id, and the details are then put under that id.
 */
#include "server/demo/DemoPeople.h"

#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/store/ObjectJson.h"

#include <QDateTime>
#include <QStringList>

namespace server {

namespace {

// The ending carries the sex: lastNameFor and peselFor both take a final "a" for a woman, so a
// man's name ending in "a" must not be added here.
const QStringList FirstNames = {
    QStringLiteral("Anna"),      QStringLiteral("Maria"),   QStringLiteral("Katarzyna"), QStringLiteral("Małgorzata"),
    QStringLiteral("Agnieszka"), QStringLiteral("Barbara"), QStringLiteral("Ewa"),       QStringLiteral("Krystyna"),
    QStringLiteral("Elżbieta"),  QStringLiteral("Zofia"),   QStringLiteral("Joanna"),    QStringLiteral("Łucja"),
    QStringLiteral("Jan"),       QStringLiteral("Piotr"),   QStringLiteral("Krzysztof"), QStringLiteral("Andrzej"),
    QStringLiteral("Tomasz"),    QStringLiteral("Paweł"),   QStringLiteral("Michał"),    QStringLiteral("Marcin"),
    QStringLiteral("Stanisław"), QStringLiteral("Józef"),   QStringLiteral("Łukasz"),    QStringLiteral("Grzegorz"),
};
// Forty-eight names. The multipliers 7 (companies) and 11 (residents) share no factor with 48, so
// each walks through the whole list before it repeats; a new length has to keep that.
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
// Paired by index with CityProvinces below: a city added or moved here needs the same change
// there, since the province is read with the city's index and this list's size.
const QStringList Cities = {
    QStringLiteral("Warszawa"),    QStringLiteral("Kraków"),    QStringLiteral("Łódź"),     QStringLiteral("Wrocław"),
    QStringLiteral("Poznań"),      QStringLiteral("Gdańsk"),    QStringLiteral("Szczecin"), QStringLiteral("Bydgoszcz"),
    QStringLiteral("Lublin"),      QStringLiteral("Białystok"), QStringLiteral("Katowice"), QStringLiteral("Gdynia"),
    QStringLiteral("Częstochowa"), QStringLiteral("Radom"),     QStringLiteral("Toruń"),    QStringLiteral("Kielce"),
};
// The province (its territorial code and name) of each of the cities above, in the same order.
const QList<QPair<int, QString>> CityProvinces = {
    {14, QStringLiteral("mazowieckie")},
    {12, QStringLiteral("małopolskie")},
    {10, QStringLiteral("łódzkie")},
    {2, QStringLiteral("dolnośląskie")},
    {30, QStringLiteral("wielkopolskie")},
    {22, QStringLiteral("pomorskie")},
    {32, QStringLiteral("zachodniopomorskie")},
    {4, QStringLiteral("kujawsko-pomorskie")},
    {6, QStringLiteral("lubelskie")},
    {20, QStringLiteral("podlaskie")},
    {24, QStringLiteral("śląskie")},
    {22, QStringLiteral("pomorskie")},
    {24, QStringLiteral("śląskie")},
    {14, QStringLiteral("mazowieckie")},
    {4, QStringLiteral("kujawsko-pomorskie")},
    {26, QStringLiteral("świętokrzyskie")},
};
const QStringList CompanyKinds = {
    QStringLiteral("Przedsiębiorstwo Komunikacyjne"),
    QStringLiteral("Usługi Przewozowe"),
    QStringLiteral("Przewozy Osobowe"),
    QStringLiteral("Transport Miejski"),
    QStringLiteral("Linie Autobusowe"),
    QStringLiteral("Komunikacja Podmiejska"),
};

const QStringList Streets = {
    QStringLiteral("ul. Kwiatowa"),       QStringLiteral("ul. Lipowa"),      QStringLiteral("ul. Polna"),
    QStringLiteral("ul. Leśna"),          QStringLiteral("ul. Słoneczna"),   QStringLiteral("ul. Krótka"),
    QStringLiteral("ul. Szkolna"),        QStringLiteral("ul. Ogrodowa"),    QStringLiteral("ul. Długa"),
    QStringLiteral("ul. Kościuszki"),     QStringLiteral("ul. Mickiewicza"), QStringLiteral("ul. Sienkiewicza"),
    QStringLiteral("al. Niepodległości"), QStringLiteral("ul. Żeromskiego"),
};

// Stays below 1000 because peselFor keeps only the last three digits of the serial; beyond that,
// residents would begin to share that part of the number.
constexpr int DemoResidents = 600;
constexpr int ResidentType = 60;

// A female first name (they end in "a" here) takes the female form of the last name.
QString lastNameFor(const QString &firstName, const QString &lastName)
{
    // Only names in -ski change, by swapping the last letter: Anna with Kowalski gives Kowalska,
    // Anna with Nowak stays Nowak.
    if (!firstName.endsWith(QLatin1Char('a')) || !lastName.endsWith(QLatin1String("ski")))
        return lastName;
    return lastName.chopped(1) + QLatin1Char('a');
}

// One counter runs on through the three types, from 0 to 319, and the columns take their values
// from it, mainly by remainders. Number 1 gives the code F0002, owner name 1 * 7 = 7 (Zieliński),
// the second kind and the second city, so the short name is ZIELI-2.
bool seedCompanies(Database &db)
{
    // Companies without a type, or with type 0, do not count, so an owner company stored that way
    // does not stop the seeding.
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM companies WHERE company_type_id > 0"))) > 0)
        return false;
    // Without an owner company this is 0, and then no company gets one to be registered under.
    const qint64 ownerId =
        toInt64(db.scalar(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM companies WHERE is_owner = 1")));
    // Types: 19 the transport companies of the office, 11 and 12 the two other registers.
    const QList<QPair<int, int>> types = {{19, 240}, {11, 40}, {12, 40}};
    int number = 0;
    qint64 previousId = 0;
    for (const auto &[type, count] : types) {
        for (int i = 0; i < count; ++i, ++number) {
            const QString city = Cities.at(number % Cities.size());
            // Full names repeat after 48 companies, since 16 cities, 6 kinds and 48 owner names
            // all fit into that cycle; the number in the code and in the short name tells such
            // companies apart.
            const QString owner = LastNames.at((number * 7) % LastNames.size());
            const QString kind = CompanyKinds.at(number % CompanyKinds.size());
            const QString name = QStringLiteral("%1 \"%2\" %3").arg(kind, owner, city);
            const QString shortName = QStringLiteral("%1-%2").arg(owner.left(5).toUpper()).arg(number + 1);
            // Grows by 7919 with each company, from 5213000000 to 5215526161, so the numbers
            // differ and keep ten digits.
            const QString nip = QStringLiteral("%1").arg(5213000000LL + number * 7919LL);
            // Numbers 4, 9, 14 and so on get NULL here even when there is an owner company.
            const SqlValue registeredUnder = number % 5 == 4 || ownerId == 0 ? SqlValue() : SqlValue(ownerId);
            const auto &[provinceId, province] = CityProvinces.at(number % Cities.size());
            // Every third transport company runs bus lines; every eighth company is a branch of
            // the one before it.
            const bool hasLine = type == 19 && number % 3 == 0;
            // previousId still holds the company inserted just before, so it must be read before
            // the insert overwrites it. The first branch is number 7, when an id already exists.
            // The counts 240 and 40 are multiples of 8, so a branch has the same type as its
            // parent.
            const SqlValue parent = number % 8 == 7 ? SqlValue(previousId) : SqlValue();
            previousId = db.insert(
                QStringLiteral("INSERT INTO companies (code, name, short_name, nip, city, company_type_id,"
                               " company_reg_id, deleted, inumber, province_id, province, parent_id, has_line)"
                               " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"),
                {QStringLiteral("F%1").arg(number + 1, 4, 10, QLatin1Char('0')), name, shortName, nip, city,
                 qint64(type), registeredUnder, qint64(number % 17 == 16 ? 1 : 0), QString::number(number + 1),
                 qint64(provinceId), province, parent, qint64(hasLine ? 1 : 0)});
        }
    }
    return true;
}

// A PESEL number of someone born on `birth` (1900-1999) with its check digit; the next to last
// digit is even for women.
QString peselFor(const QDate &birth, int serial, bool female)
{
    // Doubling keeps the digit even before the man's 1 is added: serial 7 gives 4 for a woman and
    // 5 for a man.
    const int sexDigit = (serial % 5) * 2 + (female ? 0 : 1);
    QString digits = birth.toString(QStringLiteral("yyMMdd")) +
                     QStringLiteral("%1").arg(serial % 1000, 3, 10, QLatin1Char('0')) + QString::number(sexDigit);
    // Each of the ten digits is multiplied by the weight at its place. For a woman born on
    // 1940-01-01 with serial 0 the digits are 4001010000, the sum is 4 + 9 + 3 = 16 and the check
    // digit is 4.
    static constexpr int Weights[] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += digits.at(i).digitValue() * Weights[i];
    // The outer remainder turns 10 into 0 when the sum already ends in 0; without it the number
    // would grow to twelve digits.
    return digits + QString::number((10 - sum % 10) % 10);
}

// The name as an e-mail address takes it: lower case, without Polish letters.
QString mailName(const QString &name)
{
    // Matched with Plain by position, so the two must stay equally long. Only small letters are
    // listed, which is why the name is lowered first: Łukasz becomes łukasz and then lukasz.
    static const QString Polish = QStringLiteral("ąćęłńóśźż");
    static const QString Plain = QStringLiteral("acelnoszz");
    QString plain = name.toLower();
    for (QChar &c : plain) {
        const qsizetype at = Polish.indexOf(c);
        if (at >= 0)
            c = Plain.at(at);
    }
    return plain;
}

// Derives the details from the index and the chosen name alone. Resident 2 is born on 1954-03-07,
// lives in Szczecin and, as 2 % 5 is 2, gets mail in Bydgoszcz, the next city of the list.
PersonDetails residentDetails(int i, const QString &firstName, const QString &lastName)
{
    // The day stops at 28, so it exists in every month, and the years stay within 1940-1999, the
    // range peselFor can write.
    const QDate birth(1940 + (i * 7) % 60, 1 + i % 12, 1 + (i * 3) % 28);
    const QString city = Cities.at((i * 3) % Cities.size());
    const QString address =
        QStringLiteral("%1 %2/%3").arg(Streets.at(i % Streets.size())).arg(1 + (i * 13) % 120).arg(1 + i % 40);
    // Every fifth resident gets mail at another address.
    const bool otherMailAddress = i % 5 == 2;
    PersonDetails details;
    details.pesel = peselFor(birth, i, firstName.endsWith(QLatin1Char('a')));
    // Residents 1, 4, 7 and so on have no e-mail, and statusWww below follows from that. The index
    // at the end keeps addresses distinct even if names repeat.
    details.email = i % 3 == 1
                        ? QString()
                        : QStringLiteral("%1.%2%3@example.pl").arg(mailName(firstName), mailName(lastName)).arg(i);
    details.address = address;
    details.place = city;
    details.mailAddress =
        otherMailAddress ? QStringLiteral("%1 %2").arg(Streets.at((i + 5) % Streets.size())).arg(2 + i % 60) : address;
    details.mailPlace = otherMailAddress ? Cities.at((i * 3 + 1) % Cities.size()) : city;
    details.statusWww = details.email.isEmpty() ? QStringLiteral("Brak konta") : QStringLiteral("Aktywne");
    details.created = QDateTime(QDate(2024, 1, 2).addDays(i % 700), QTime(8 + i % 9, (i * 7) % 60))
                          .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    details.userName = DemoAccount::Login;
    return details;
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
        // i / 48 shifts the last names by one after each full round. Without it the same 48 pairs
        // of names would come back; with it residents 0 and 48 are Anna Nowak and Anna Kowalska,
        // and no pair repeats among the 600.
        const QString lastName =
            lastNameFor(firstName, LastNames.at((i * 11 + i / LastNames.size()) % LastNames.size()));
        // Every fourth resident works at one of the companies.
        const qint64 companyId = i % 4 == 0 && !companies.Rows.isEmpty()
                                     ? toInt64(companies.Rows.at(i % companies.Rows.size()).value(0))
                                     : 0;
        ObjectArrays arrays;
        arrays.stringProperties = {QString(), firstName, lastName};
        // The places have fixed meanings: the company goes to index 3, the person type to index 5.
        // A company of 0 stands for none.
        arrays.integerProperties = {0, 0, 0, companyId, 0, ResidentType, 0, 0};
        const qint64 id =
            server.objects().save(QStringLiteral("Person.TPerson"), objectJson(0, arrays), server.nowMs());
        putPersonDetails(server, id, residentDetails(i, firstName, lastName));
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
        // Both calls run before their answers are joined. Written as one || expression, the
        // residents would be skipped whenever companies had just been added.
        const bool companiesSeeded = seedCompanies(db);
        const bool residentsSeeded = seedResidents(server);
        db.exec(QStringLiteral("COMMIT"));
        return companiesSeeded || residentsSeeded;
    } catch (...) {
        // A failure in either half undoes both, so a later call finds neither kind half stored;
        // the caller still gets the exception.
        db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace server
