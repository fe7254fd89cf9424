/*
 * Builds the demo's administrative division from constant tables, then ties the residents to it.
 * Country, provinces, districts, boroughs and places are inserted from the top down, because each
 * row stores the ids of those above it. The address dictionaries follow, then the residents'
 * address rows, and last the place ids and postal codes in the residents' own rows and stored
 * objects, found by place name. Each step checks for what is already there, so a later run adds
 * only what its check finds missing. The company address types have an entry point of their own,
 * since they need fixed ids and must come before other dictionary entries are numbered.
 */
#include "server/demo/DemoTerritory.h"

#include "server/http/Server.h"
#include "server/methods/BasicParams.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>

namespace server {

namespace {

// The symbol is a text key: districts and places name their province by it, so the leading zero in
// "02" counts.
struct DemoProvince
{
    const char *symbol;
    const char *name;
};
const DemoProvince Provinces[] = {
    {"02", "dolnośląskie"},   {"04", "kujawsko-pomorskie"},  {"06", "lubelskie"},     {"08", "lubuskie"},
    {"10", "łódzkie"},        {"12", "małopolskie"},         {"14", "mazowieckie"},   {"16", "opolskie"},
    {"18", "podkarpackie"},   {"20", "podlaskie"},           {"22", "pomorskie"},     {"24", "śląskie"},
    {"26", "świętokrzyskie"}, {"28", "warmińsko-mazurskie"}, {"30", "wielkopolskie"}, {"32", "zachodniopomorskie"},
};

// The province is given by its symbol, which is also the first two digits of the district's own
// symbol: "1261" lies in "12".
struct DemoDistrict
{
    const char *symbol;
    const char *name;
    const char *province;
};
const DemoDistrict Districts[] = {
    {"1261", "Kraków", "12"},     {"1206", "krakowski", "12"},    {"1219", "wielicki", "12"},
    {"1465", "Warszawa", "14"},   {"1418", "piaseczyński", "14"}, {"1421", "pruszkowski", "14"},
    {"1061", "Łódź", "10"},       {"0264", "Wrocław", "02"},      {"2261", "Gdańsk", "22"},
    {"1217", "tatrzański", "12"},
};

// Indexed by BoroughKind, so the two must keep the same order: UrbanRural is 2 and picks "gmina
// miejsko-wiejska".
const char *const BoroughTypes[] = {"gmina miejska", "gmina wiejska", "gmina miejsko-wiejska"};
enum BoroughKind
{
    Urban,
    Rural,
    UrbanRural,
};

// The district is a position in Districts, not a database id. Inserting or moving a district
// shifts these numbers; only appending at the end leaves them valid. The first four digits of a
// borough's symbol repeat its district's symbol, which helps to check an index: "1219022" goes
// with index 2, "1219".
struct DemoBorough
{
    const char *symbol;
    const char *name;
    int district;
    BoroughKind kind;
};
const DemoBorough Boroughs[] = {
    {"1261011", "Kraków", 0, Urban},           {"1219064", "Wieliczka", 2, UrbanRural},
    {"1219054", "Niepołomice", 2, UrbanRural}, {"1219022", "Kłaj", 2, Rural},
    {"1206152", "Zabierzów", 1, Rural},        {"1206114", "Skawina", 1, UrbanRural},
    {"1465011", "Warszawa", 3, Urban},         {"1418044", "Piaseczno", 4, UrbanRural},
    {"1421041", "Pruszków", 5, Urban},         {"1061011", "Łódź", 6, Urban},
    {"0264011", "Wrocław", 7, Urban},          {"2261011", "Gdańsk", 8, Urban},
    {"1217011", "Zakopane", 9, Urban},
};

// The order is fixed by the village flag of a place: false takes the first entry, true the second.
const char *const PlaceTypes[] = {"miasto", "wieś"};

// The province is found by symbol, the district and borough by position in Districts and Boroughs.
// A place with both must name a borough whose own district is the same one, as Biskupice does:
// borough 1 is Wieliczka, which lies in district 2. A place may have a district without a borough,
// as Michałowice has.
struct DemoPlace
{
    const char *name;
    const char *zipCode;
    double latitude;
    double longitude;
    const char *province;
    bool village;
    int district; // -1: none
    int borough;  // -1: none
};
const DemoPlace Places[] = {
    {"Warszawa", "00-001", 52.2297, 21.0122, "14", false, 3, 6},
    {"Kraków", "30-001", 50.0647, 19.9450, "12", false, 0, 0},
    {"Łódź", "90-001", 51.7592, 19.4560, "10", false, 6, 9},
    {"Wrocław", "50-001", 51.1079, 17.0385, "02", false, 7, 10},
    {"Poznań", "60-001", 52.4064, 16.9252, "30", false, -1, -1},
    {"Gdańsk", "80-001", 54.3520, 18.6466, "22", false, 8, 11},
    {"Szczecin", "70-001", 53.4285, 14.5528, "32", false, -1, -1},
    {"Bydgoszcz", "85-001", 53.1235, 18.0084, "04", false, -1, -1},
    {"Lublin", "20-001", 51.2465, 22.5684, "06", false, -1, -1},
    {"Białystok", "15-001", 53.1325, 23.1688, "20", false, -1, -1},
    {"Katowice", "40-001", 50.2649, 19.0238, "24", false, -1, -1},
    {"Gdynia", "81-001", 54.5189, 18.5305, "22", false, -1, -1},
    {"Częstochowa", "42-200", 50.8118, 19.1203, "24", false, -1, -1},
    {"Radom", "26-600", 51.4027, 21.1471, "14", false, -1, -1},
    {"Toruń", "87-100", 53.0138, 18.5984, "04", false, -1, -1},
    {"Kielce", "25-001", 50.8661, 20.6286, "26", false, -1, -1},
    {"Wieliczka", "32-020", 49.9871, 20.0647, "12", false, 2, 1},
    {"Biskupice", "32-020", 49.9961, 20.1124, "12", true, 2, 1},
    {"Niepołomice", "32-005", 50.0339, 20.2186, "12", false, 2, 2},
    {"Kłaj", "32-015", 50.0069, 20.3036, "12", true, 2, 3},
    {"Zabierzów", "32-080", 50.1136, 19.7947, "12", true, 1, 4},
    {"Skawina", "32-050", 49.9752, 19.8280, "12", false, 1, 5},
    {"Michałowice", "32-091", 50.1656, 20.0020, "12", true, 1, -1},
    {"Piaseczno", "05-500", 52.0813, 21.0242, "14", false, 4, 7},
    {"Konstancin-Jeziorna", "05-520", 52.0939, 21.1176, "14", false, 4, -1},
    {"Pruszków", "05-800", 52.1703, 20.8124, "14", false, 5, 8},
    {"Zakopane", "34-500", 49.2992, 19.9496, "12", false, 9, 12},
    {"Bochnia", "32-700", 49.9690, 20.4303, "12", false, -1, -1},
    {"Myślenice", "32-400", 49.8336, 19.9381, "12", false, -1, -1},
    {"Nowy Sącz", "33-300", 49.6218, 20.6972, "12", false, -1, -1},
    {"Tarnów", "33-100", 50.0121, 20.9858, "12", false, -1, -1},
    {"Rzeszów", "35-001", 50.0413, 21.9990, "18", false, -1, -1},
    {"Przemyśl", "37-700", 49.7838, 22.7678, "18", false, -1, -1},
    {"Krosno", "38-400", 49.6887, 21.7706, "18", false, -1, -1},
    {"Opole", "45-001", 50.6751, 17.9213, "16", false, -1, -1},
    {"Zielona Góra", "65-001", 51.9356, 15.5062, "08", false, -1, -1},
    {"Gorzów Wielkopolski", "66-400", 52.7368, 15.2288, "08", false, -1, -1},
    {"Olsztyn", "10-001", 53.7784, 20.4801, "28", false, -1, -1},
    {"Elbląg", "82-300", 54.1561, 19.4045, "28", false, -1, -1},
    {"Sopot", "81-701", 54.4418, 18.5601, "22", false, -1, -1},
    {"Gliwice", "44-100", 50.2945, 18.6714, "24", false, -1, -1},
    {"Zabrze", "41-800", 50.3249, 18.7857, "24", false, -1, -1},
    {"Bytom", "41-902", 50.3484, 18.9157, "24", false, -1, -1},
    {"Sosnowiec", "41-200", 50.2863, 19.1041, "24", false, -1, -1},
    {"Tychy", "43-100", 50.1357, 18.9660, "24", false, -1, -1},
    {"Bielsko-Biała", "43-300", 49.8224, 19.0584, "24", false, -1, -1},
    {"Rybnik", "44-200", 50.0971, 18.5463, "24", false, -1, -1},
    {"Płock", "09-400", 52.5463, 19.7065, "14", false, -1, -1},
    {"Siedlce", "08-110", 52.1676, 22.2902, "14", false, -1, -1},
    {"Kalisz", "62-800", 51.7611, 18.0910, "30", false, -1, -1},
    {"Konin", "62-500", 52.2230, 18.2511, "30", false, -1, -1},
    {"Gniezno", "62-200", 52.5348, 17.5826, "30", false, -1, -1},
    {"Koszalin", "75-001", 54.1944, 16.1722, "32", false, -1, -1},
    {"Słupsk", "76-200", 54.4641, 17.0287, "22", false, -1, -1},
    {"Włocławek", "87-800", 52.6483, 19.0677, "04", false, -1, -1},
    {"Grudziądz", "86-300", 53.4837, 18.7536, "04", false, -1, -1},
    {"Zamość", "22-400", 50.7231, 23.2520, "06", false, -1, -1},
    {"Chełm", "22-100", 51.1431, 23.4716, "06", false, -1, -1},
    {"Łomża", "18-400", 53.1781, 22.0590, "20", false, -1, -1},
    {"Suwałki", "16-400", 54.1118, 22.9309, "20", false, -1, -1},
    {"Piotrków Trybunalski", "97-300", 51.4055, 19.7030, "10", false, -1, -1},
    {"Legnica", "59-220", 51.2070, 16.1619, "02", false, -1, -1},
    {"Wałbrzych", "58-300", 50.7714, 16.2843, "02", false, -1, -1},
    {"Jelenia Góra", "58-500", 50.9044, 15.7197, "02", false, -1, -1},
    {"Sandomierz", "27-600", 50.6826, 21.7489, "26", false, -1, -1},
};

// The residents' address types (the companies' own, whose ids the program relies on, come with
// the first dictionaries) and the owner types of company addresses, with their descriptions.
const QPair<const char *, const char *> AddressTypes[] = {
    {"Zameldowania", "Adres zameldowania mieszkańca"},
    {"Zamieszkania", "Adres, pod którym mieszkaniec przebywa"},
};
const QPair<const char *, const char *> OwnerTypes[] = {
    {"Firma", "Adres firmy"},
    {"Oddział", "Adres oddziału firmy"},
    {"Zajezdnia", "Adres zajezdni lub bazy pojazdów"},
};
// One dictionary for both the residents' and the companies' address types, so the names in the two
// tables must differ for a lookup by name to be unambiguous.
constexpr int AddressTypeKind = 39;

// Unlike the other dictionary tables here, this one carries the id itself, which is handed to
// putBasicParam instead of letting it number the entry.
struct DemoCompanyAddressType
{
    qint64 id;
    const char *name;
    const char *description;
    bool readOnly;
};
const DemoCompanyAddressType CompanyAddressTypes[] = {
    {1, "Siedziba", "Adres siedziby firmy lub urzędu", true},
    {2, "Korespondencyjny", "Adres do korespondencji", true},
    {6, "Stacja kontroli pojazdów", "Adres stacji kontroli pojazdów", true},
    {20, "Miejsce odbioru karty", "Miejsce, w którym mieszkańcy odbierają karty", false},
};
constexpr int OwnerTypeKind = 47;

// The answered id of the new row is what seedDivision stores in the rows below it.
qint64 insert(Database &db, const QString &sql, const QList<SqlValue> &params)
{
    return db.insert(sql, params);
}

// A symbol of seven digits, as the places' register numbers them.
QString placeSymbol(int index)
{
    // Pads with zeros to seven digits: index 0 gives "0918123", index 1 "0922250", and from index
    // 20 on the number fills all seven by itself (1000663). The step keeps the symbols distinct,
    // and since they follow the position in Places, moving a place there changes its symbol in a
    // newly made database.
    return QStringLiteral("%1").arg(918123 + index * 4127, 7, 10, QLatin1Char('0'));
}

// Expects empty division tables, as it checks for no existing row; the caller makes sure of that
// by counting the countries. The one time passed in becomes both the created and the modified time
// of the rows.
void seedDivision(Database &db, qint64 nowMs)
{
    const qint64 country =
        insert(db, QStringLiteral("INSERT INTO tt_countries (name, symbol, created, modified) VALUES (?1, ?2, ?3, ?3)"),
               {QStringLiteral("Polska"), QStringLiteral("PL"), nowMs});
    // Keyed by symbol for the districts and places. A symbol that isn't in Provinces would be
    // stored as province 0 without any error, because QHash::value answers a default for an
    // unknown key.
    QHash<QString, qint64> provinces;
    for (const DemoProvince &province : Provinces)
        provinces.insert(
            QString::fromUtf8(province.symbol),
            insert(db,
                   QStringLiteral("INSERT INTO tt_provinces (name, symbol, country_id, created, modified)"
                                  " VALUES (?1, ?2, ?3, ?4, ?4)"),
                   {QString::fromUtf8(province.name), QString::fromUtf8(province.symbol), country, nowMs}));
    // Filled in the order of Districts, so that a position in the table is also the position of
    // its id here. The lists of borough types, boroughs and place types below work the same way.
    QList<qint64> districts;
    for (const DemoDistrict &district : Districts)
        districts.append(insert(db,
                                QStringLiteral("INSERT INTO tt_districts (name, symbol, province_id, created, modified)"
                                               " VALUES (?1, ?2, ?3, ?4, ?4)"),
                                {QString::fromUtf8(district.name), QString::fromUtf8(district.symbol),
                                 provinces.value(QString::fromUtf8(district.province)), nowMs}));
    QList<qint64> boroughTypes;
    for (const char *type : BoroughTypes)
        boroughTypes.append(
            insert(db, QStringLiteral("INSERT INTO tt_borough_types (name, created, modified) VALUES (?1, ?2, ?2)"),
                   {QString::fromUtf8(type), nowMs}));
    QList<qint64> boroughs;
    for (const DemoBorough &borough : Boroughs)
        boroughs.append(
            insert(db,
                   QStringLiteral("INSERT INTO tt_boroughs (name, symbol, district_id, type_id, created, modified)"
                                  " VALUES (?1, ?2, ?3, ?4, ?5, ?5)"),
                   {QString::fromUtf8(borough.name), QString::fromUtf8(borough.symbol), districts.at(borough.district),
                    boroughTypes.at(borough.kind), nowMs}));
    QList<qint64> placeTypes;
    for (const char *type : PlaceTypes)
        placeTypes.append(
            insert(db, QStringLiteral("INSERT INTO tt_place_types (name, created, modified) VALUES (?1, ?2, ?2)"),
                   {QString::fromUtf8(type), nowMs}));
    int index = 0;
    for (const DemoPlace &place : Places) {
        const qint64 province = provinces.value(QString::fromUtf8(place.province));
        // No district or borough is stored as 0, not as NULL.
        const SqlValue district = place.district >= 0 ? SqlValue(districts.at(place.district)) : SqlValue(qint64(0));
        const SqlValue borough = place.borough >= 0 ? SqlValue(boroughs.at(place.borough)) : SqlValue(qint64(0));
        // The generated symbol serves as both symbol and base_symbol. Nothing refers to the new
        // row's id here, so it isn't kept; the residents' steps look places up by name later.
        db.query(QStringLiteral("INSERT INTO tt_places (name, symbol, base_symbol, zip_code, latitude, longitude,"
                                " country_id, province_id, district_id, borough_id, type_id, created, modified)"
                                " VALUES (?1, ?2, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?11)"),
                 {QString::fromUtf8(place.name), placeSymbol(index++), QString::fromUtf8(place.zipCode), place.latitude,
                  place.longitude, country, province, district, borough, placeTypes.at(place.village ? 1 : 0), nowMs});
    }
}

// The dictionary's entries, each added when the dictionary has none of its name; answers the id of
// every entry of the dictionary, by name.
QHash<QString, qint64> seedTypes(Server &server, int kind, const QPair<const char *, const char *> *begin,
                                 const QPair<const char *, const char *> *end)
{
    Database &db = server.database();
    QHash<QString, qint64> ids;
    // The check is by kind and name only, so an entry that is already there keeps its description.
    for (const auto *type = begin; type != end; ++type)
        if (isNull(db.scalar(QStringLiteral("SELECT id FROM basic_params WHERE kind = ?1 AND name = ?2"),
                             {kind, QString::fromUtf8(type->first)})))
            putBasicParam(server, kind, QString::fromUtf8(type->first), QString::fromUtf8(type->second), false);
    // Read after the additions, so the answer also holds entries that other code put into this
    // dictionary. Should two entries share a name, the one read last wins.
    const SqlResult rows = db.query(QStringLiteral("SELECT name, id FROM basic_params WHERE kind = ?1"), {kind});
    for (const SqlRow &row : rows.Rows)
        ids.insert(toText(row.value(0)), toInt64(row.value(1)));
    return ids;
}

// Each resident's registered address, and the one they live at where the persons list shows
// another, in the places of those names.
bool seedResidentAddresses(Database &db, const QHash<QString, qint64> &types)
{
    // A single resident address is enough to skip the whole step, so addresses edited or removed
    // later aren't filled in again while one remains.
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM addresses WHERE owner_class = 'Person.TPerson'"))) > 0)
        return false;
    // Where places share a name, the one with the lowest id is kept. linkResidentPlaces picks by
    // the same rule, so an address row and the resident's own link lead to the same place.
    QHash<QString, QPair<qint64, QString>> places;
    for (const SqlRow &row : db.query(QStringLiteral("SELECT name, id, zip_code FROM tt_places ORDER BY id")).Rows)
        if (!places.contains(toText(row.value(0))))
            places.insert(toText(row.value(0)), {toInt64(row.value(1)), toText(row.value(2))});
    // Person type 60 marks the residents. The order by id matters because the start dates below
    // depend on a resident's position.
    const SqlResult residents = db.query(QStringLiteral(
        "SELECT id, address, place, mail_address, mail_place FROM persons WHERE person_type_id = 60 ORDER BY id"));
    bool seeded = false;
    const auto add = [&](qint64 person, const QString &street, const QString &placeName, const QString &type,
                         qint64 fromMs) {
        // An address needs both a street and a place known by name; without either, no row is
        // written and the resident simply has no address of that type.
        const auto place = places.constFind(placeName);
        if (street.isEmpty() || place == places.cend())
            return;
        // The postal code comes from the place, not from the resident's row. The type id is looked
        // up by name, which works because seedTypes has run before and put both names into the
        // dictionary.
        db.query(QStringLiteral("INSERT INTO addresses (owner_class, owner_id, street, zip_code, guid, date_from,"
                                " place_id, type_id) VALUES ('Person.TPerson', ?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
                 {person, street, place->second, QUuid::createUuid().toString(QUuid::WithBraces).toUpper(), fromMs,
                  place->first, types.value(type)});
        seeded = true;
    };
    int i = 0;
    for (const SqlRow &row : residents.Rows) {
        // Spreads the start dates by position, at local midnight on the first of a month: resident
        // 0 gets 1 January 2000, resident 13 gets 1 February 2013 (13 % 24 = 13, 1 + 13 % 12 = 2),
        // and resident 24 starts over at January 2000.
        const qint64 fromMs = QDateTime(QDate(2000 + i % 24, 1 + i % 12, 1), QTime(0, 0)).toMSecsSinceEpoch();
        ++i;
        const qint64 person = toInt64(row.value(0));
        add(person, toText(row.value(1)), toText(row.value(2)), QStringLiteral("Zameldowania"), fromMs);
        // A different street or a different place is enough for a second address; when both agree,
        // the registered one stands for both. Both rows start on the same day.
        if (toText(row.value(3)) != toText(row.value(1)) || toText(row.value(4)) != toText(row.value(2)))
            add(person, toText(row.value(3)), toText(row.value(4)), QStringLiteral("Zamieszkania"), fromMs);
    }
    return seeded;
}

// The person objects carry the registered place's id themselves (their first integers), which
// the program reads and saves back: each takes the place its row was linked to, also in a database
// linked before the objects were.
bool linkResidentObjects(Database &db)
{
    // Index 1 is the second integer, as JSON paths count from 0, hence the demand for more than
    // one element. Only a 0 is replaced, and only where the person's row has a place, so a place
    // already set in an object is kept and a second run changes nothing. The class is matched in
    // lower case here, unlike the 'Person.TPerson' of the address rows.
    return db.change(QStringLiteral(
               "UPDATE objects SET json = json_set(json, '$.fIntegerProperties[1]',"
               " (SELECT p.Place_ID FROM persons AS p WHERE p.id = objects.id))"
               " WHERE class = 'person.tperson' AND json_array_length(json, '$.fIntegerProperties') > 1"
               " AND json_extract(json, '$.fIntegerProperties[1]') = 0 AND EXISTS (SELECT 1 FROM persons AS p"
               " WHERE p.id = objects.id AND p.person_type_id = 60 AND p.Place_ID > 0)")) > 0;
}

// The residents' own place links: the registered place (Place_ID, ZipCode) and the place they live
// at (MailPlace_ID, MailZipCode), taken from the places of those names for the residents that have
// none yet, so that an editor opens a demo resident with its postal codes and places.
bool linkResidentPlaces(Database &db)
{
    // Counts residents who name a place but have no id for it, for either address. With none left,
    // the rows need no work, yet the objects may still lack their place, so they are tried on
    // their own and decide the answer.
    const qint64 before = toInt64(db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM persons WHERE person_type_id = 60 AND ((Place_ID = 0 AND place <> '')"
                       " OR (MailPlace_ID = 0 AND mail_place <> ''))")));
    if (before == 0)
        return linkResidentObjects(db);
    // The EXISTS condition keeps a resident whose place name is unknown out of the update;
    // otherwise the subquery would find nothing and set Place_ID to NULL. MIN(p.id) and the
    // ordered LIMIT 1 choose the same place, so id and postal code belong together. A postal code
    // already entered is kept.
    db.exec(QStringLiteral(
        "UPDATE persons SET Place_ID = (SELECT MIN(p.id) FROM tt_places AS p WHERE p.name = persons.place),"
        " ZipCode = CASE WHEN ZipCode = '' THEN (SELECT p.zip_code FROM tt_places AS p WHERE p.name = persons.place"
        " ORDER BY p.id LIMIT 1) ELSE ZipCode END"
        " WHERE person_type_id = 60 AND Place_ID = 0 AND EXISTS (SELECT 1 FROM tt_places AS p WHERE p.name = "
        "persons.place)"));
    // The same for the place they live at, as a separate statement because a resident may lack
    // only one of the two links.
    db.exec(QStringLiteral(
        "UPDATE persons SET MailPlace_ID = (SELECT MIN(p.id) FROM tt_places AS p WHERE p.name = persons.mail_place),"
        " MailZipCode = CASE WHEN MailZipCode = '' THEN (SELECT p.zip_code FROM tt_places AS p"
        " WHERE p.name = persons.mail_place ORDER BY p.id LIMIT 1) ELSE MailZipCode END"
        " WHERE person_type_id = 60 AND MailPlace_ID = 0"
        " AND EXISTS (SELECT 1 FROM tt_places AS p WHERE p.name = persons.mail_place)"));
    // Must follow the first update, since it copies the Place_ID written there into the objects.
    linkResidentObjects(db);
    return true;
}

} // namespace

// Has to run before other code lets the dictionary number its own entries, or the ids 1, 2, 6 and
// 20 may be taken. Ids are tested one by one, so a partly filled table gets just the absent ones,
// and a repeated run finds them all held and answers false.
bool seedDemoCompanyAddressTypes(Server &server)
{
    Database &db = server.database();
    bool added = false;
    for (const DemoCompanyAddressType &type : CompanyAddressTypes) {
        // An id another dictionary holds stays that dictionary's.
        if (!isNull(db.scalar(QStringLiteral("SELECT 1 FROM basic_params WHERE id = ?1"), {type.id})))
            continue;
        putBasicParam(server, AddressTypeKind, QString::fromUtf8(type.name), QString::fromUtf8(type.description),
                      type.readOnly, type.id);
        added = true;
    }
    return added;
}

// The order of steps is binding: the places must exist before addresses and links can find them by
// name, and the address types before the addresses that store their ids. The guard is declared
// before the transaction, so on leaving it is released only after the transaction has ended.
bool seedDemoTerritory(Server &server)
{
    Database &db = server.database();
    std::lock_guard guard(db.lock());
    Transaction together(db);
    bool seeded = false;
    // One country, whatever it is, counts as a division already present, and then none of the
    // tables is touched.
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tt_countries"))) == 0) {
        seedDivision(db, server.nowMs());
        seeded = true;
    }
    const QHash<QString, qint64> addressTypes =
        seedTypes(server, AddressTypeKind, std::begin(AddressTypes), std::end(AddressTypes));
    seedTypes(server, OwnerTypeKind, std::begin(OwnerTypes), std::end(OwnerTypes));
    // The call stands left of the || on purpose: the other way round, a division seeded just now
    // would short-circuit it and the residents would get no addresses. The same holds for the
    // links on the next line.
    seeded = seedResidentAddresses(db, addressTypes) || seeded;
    seeded = linkResidentPlaces(db) || seeded;
    together.commit();
    return seeded;
}

} // namespace server
