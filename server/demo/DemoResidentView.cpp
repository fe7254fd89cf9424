/*
 * Fills the tables behind the resident view: attribute labels, residents' attributes, online
 * applications, the users who made the residents, and streets with building numbers. Values are
 * worked out from a row's position in a list ordered by id, so the same residents and places give
 * the same data. The steps check for themselves whether they have work to do, so a partly filled
 * demo gets just what it lacks. They run under the database lock in one transaction, after the
 * schema has been created.
 */
#include "server/demo/DemoResidentView.h"

#include "server/http/Server.h"
#include "server/methods/ResidentView.h"

#include <QDate>
#include <QStringList>

#include <iterator>

namespace server {

namespace {

constexpr qint64 DemoViewResidentType = 60;

// The table's name is put into the SQL text, since a name can't be bound as a parameter; callers
// pass literals.
bool isEmpty(Database &db, const QString &table)
{
    return toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table))) == 0;
}

// The order matters: the seeding steps choose what a resident gets by its index in this list.
QList<qint64> residentIds(Database &db)
{
    return idsOf(db, QStringLiteral("SELECT id FROM persons WHERE person_type_id = ?1 ORDER BY id"),
                 {DemoViewResidentType});
}

bool seedAttributeConfiguration(Database &db)
{
    if (!isEmpty(db, QStringLiteral("driver_attribute_config")))
        return false;
    // The number is also the column in driver_attributes: label 1 belongs to Attr1, and so on up
    // to Attr4.
    const struct
    {
        qint64 attr;
        qint64 visible;
        const char *label;
    } attributes[] = {
        {1, 1, "Senior 70+"},
        {2, 1, "Uczeń / student"},
        {3, 1, "Honorowy dawca krwi"},
        // Labelled but hidden: no entry in the tree.
        {4, 0, "Karta Dużej Rodziny"},
    };
    for (const auto &attribute : attributes)
        db.query(QStringLiteral("INSERT INTO driver_attribute_config (Attr, Visible, Label) VALUES (?1, ?2, ?3)"),
                 {attribute.attr, attribute.visible, QString::fromUtf8(attribute.label)});
    return true;
}

// Gives attributes by index, and answers true whenever the table was empty.
bool seedAttributes(Database &db, const QList<qint64> &residents)
{
    if (!isEmpty(db, QStringLiteral("driver_attributes")))
        return false;
    for (qsizetype i = 0; i < residents.size(); ++i) {
        // The different divisors let attributes fall together now and then: index 14 is a senior
        // (14 % 7 = 0) and a student (14 % 11 = 3).
        const qint64 senior = i % 7 == 0 ? 1 : 0;
        const qint64 student = i % 11 == 3 ? 1 : 0;
        const qint64 donor = i % 13 == 5 ? 1 : 0;
        const qint64 family = i % 5 == 1 ? 1 : 0;
        // A resident with none of the four gets no row, as at index 2.
        if (senior + student + donor + family == 0)
            continue;
        db.query(QStringLiteral("INSERT INTO driver_attributes (Driver_ID, Attr1, Attr2, Attr3, Attr4)"
                                " VALUES (?1, ?2, ?3, ?4, ?5)"),
                 {residents.at(i), senior, student, donor, family});
    }
    return true;
}

bool seedOnlineApplications(Database &db, const QList<qint64> &residents)
{
    if (!isEmpty(db, QStringLiteral("person_online_applications")))
        return false;
    // The day counts from 10 January 2025 and the time is fixed at 10:00, so day 299, the largest
    // passed, is 5 November 2025.
    const auto add = [&db](qint64 person, qint64 type, qint64 confirmed, const QString &description, int day) {
        db.query(QStringLiteral("INSERT INTO person_online_applications (Driver_ID, ApplicationType, Confirmed,"
                                " Description, CREATED) VALUES (?1, ?2, ?3, ?4, ?5)"),
                 {person, type, confirmed, description,
                  QDate(2025, 1, 10).addDays(day).toString(Qt::ISODate) + QStringLiteral("T10:00:00")});
    };
    // The conditions are independent, so one resident can have several applications on the same
    // day: index 38 gets a confirmed one for a card (38 % 9 = 2) and an unconfirmed change of data
    // (38 % 17 = 4, and 38 is even).
    for (qsizetype i = 0; i < residents.size(); ++i) {
        const qint64 person = residents.at(i);
        const int day = static_cast<int>(i % 300);
        if (i % 9 == 1)
            add(person, 1, 0, QStringLiteral("Wniosek o wydanie karty mieszkańca"), day);
        if (i % 9 == 2)
            add(person, 1, 1, QStringLiteral("Wniosek o wydanie karty mieszkańca"), day);
        if (i % 17 == 4)
            add(person, 2, i % 2, QStringLiteral("Wniosek o zmianę danych osobowych"), day);
        if (i % 23 == 6)
            add(person, 3, 1, QStringLiteral("Wniosek o wydanie duplikatu karty"), day);
        if (i % 29 == 8)
            add(person, 4, 1, QStringLiteral("Wniosek o przedłużenie ważności karty"), day);
    }
    return true;
}

// Each resident without its maker gets one of the demo's users in turn.
bool seedCreators(Database &db)
{
    const SqlResult users = db.query(QStringLiteral("SELECT id FROM users ORDER BY id"));
    // Without users there is nobody to assign, and the remainder below would divide by zero.
    if (users.Rows.isEmpty())
        return false;
    // Only residents still at 0 are taken, so a repeated run leaves those already assigned as they
    // are.
    const QList<qint64> residents = idsOf(db,
                                          QStringLiteral("SELECT id FROM persons WHERE person_type_id = ?1"
                                                         " AND CreateUser_ID = 0 ORDER BY id"),
                                          {DemoViewResidentType});
    // With three users, the fourth resident gets the first user again.
    for (qsizetype i = 0; i < residents.size(); ++i)
        db.query(QStringLiteral("UPDATE persons SET CreateUser_ID = ?1 WHERE id = ?2"),
                 {toInt64(users.Rows.at(i % users.Rows.size()).value(0)), residents.at(i)});
    return !residents.isEmpty();
}

bool seedStreets(Database &db)
{
    if (!isEmpty(db, QStringLiteral("driver_streets")))
        return false;
    // Every place gets most of these streets, so that the dictionary pages and every place's
    // address fields have streets and numbers to offer.
    static const char *const names[] = {
        "ul. Kościelna",   "ul. Lipowa",    "ul. Ogrodowa",     "ul. Polna",     "al. Wolności", "ul. Szkolna",
        "ul. Słoneczna",   "ul. Leśna",     "ul. Krótka",       "ul. Długa",     "ul. Kwiatowa", "ul. Łąkowa",
        "ul. Parkowa",     "ul. Zielona",   "ul. Spacerowa",    "ul. Młyńska",   "ul. Cicha",    "ul. Brzozowa",
        "ul. Dębowa",      "ul. Klonowa",   "ul. Akacjowa",     "ul. Jaśminowa", "ul. Różana",   "ul. Mickiewicza",
        "ul. Słowackiego", "ul. Kopernika", "ul. Sienkiewicza", "ul. Kolejowa",  "ul. Dworcowa", "ul. Rynek",
        "ul. Piaskowa",    "ul. Wiejska",   "ul. Graniczna",    "ul. Sportowa",  "ul. Nowa",     "pl. Kościuszki",
        "ul. Chopina",     "ul. Reymonta",  "ul. Żeromskiego",  "os. Słoneczne",
    };
    const SqlResult places = db.query(QStringLiteral("SELECT id FROM tt_places ORDER BY id"));
    for (qsizetype p = 0; p < places.Rows.size(); ++p) {
        const qint64 place = toInt64(places.Rows.at(p).value(0));
        // Leaves out one street in eight, shifted by one from place to place, so the places
        // differ: the first lacks indexes 3, 11, 19, 27 and 35 and gets 35 of the 40.
        for (qsizetype s = 0; s < qsizetype(std::size(names)); ++s) {
            if ((p + s) % 8 == 3)
                continue;
            const qint64 street =
                db.insert(QStringLiteral("INSERT INTO driver_streets (Place_ID, NAME) VALUES (?1, ?2)"),
                          {place, QString::fromUtf8(names[s])});
            // Three to seven buildings a street, odd numbers for an even index and even ones for
            // an odd index, the second with an A. In the first place, street 0 gets 1, 3A and 5,
            // and street 1 gets 2, 4A, 6 and 8.
            for (int b = 1; b <= 3 + static_cast<int>((p + s) % 5); ++b)
                db.query(
                    QStringLiteral("INSERT INTO driver_street_buildings (DriverStreet_ID, NUMBER) VALUES (?1, ?2)"),
                    {street, QString::number(b * 2 - 1 + static_cast<int>(s % 2)) +
                                 (b == 2 ? QStringLiteral("A") : QString())});
        }
    }
    return places.Rows.size() > 0;
}

} // namespace

// Answers whether a step added anything. A failure in one step undoes them all and is passed on to
// the caller.
bool seedDemoResidentView(Server &server)
{
    Database &db = server.database();
    // Comes before the steps because they query these tables at once; it stands outside the
    // transaction, so a rollback below doesn't cover it.
    createResidentViewSchema(db);
    std::lock_guard guard(db.lock());
    db.exec(QStringLiteral("BEGIN"));
    try {
        const QList<qint64> residents = residentIds(db);
        bool added = seedAttributeConfiguration(db);
        // The call stands before the || in this and the next lines; after it, a step would be
        // skipped as soon as an earlier one had added something.
        added = seedAttributes(db, residents) || added;
        added = seedOnlineApplications(db, residents) || added;
        added = seedCreators(db) || added;
        added = seedStreets(db) || added;
        db.exec(QStringLiteral("COMMIT"));
        return added;
    } catch (...) {
        // Ends the transaction before the exception goes on, so that the connection isn't left
        // inside it.
        db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace server
