/*
 * Seeds the captions of the device functions, then the permission groups and 60 devices, each with
 * a web user of its own. The captions and the devices have separate checks, so a database that has
 * one can still gain the other. Groups are stored before devices because a device row holds a
 * group id, and each user before its device because the web-user, device and privilege rows hold
 * the user id. What differs between devices is derived from the loop index, which makes the
 * pattern repeatable. Groups and devices share one transaction under the database lock.
 */
#include "server/demo/DemoDevices.h"

#include "server/http/Server.h"
#include "server/store/PasswordHash.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace server {

namespace {

constexpr int DemoDeviceCount = 60;
// The demo PIN of every demo device.
const QString DemoDevicePin = QStringLiteral("4817");

// One permission group: the three flags and the two lists picked by the steps go into its
// Configuration as JSON.
struct DemoDeviceGroup
{
    const char *name;
    const char *description;
    bool ticketControl;
    bool loyaltyCard;
    bool citizenName;
    // Every n-th document type and reduction entry is accepted (0: none).
    int documentsEvery;
    int reductionsEvery;
};

const DemoDeviceGroup DemoDeviceGroups[] = {
    {"Kontrolerzy biletów", "Pełna kontrola biletów i kart mieszkańca", true, false, true, 1, 1},
    {"Kierowcy autobusów", "Sprawdzanie kart przy wejściu do autobusu", true, false, false, 2, 1},
    {"Punkty lojalnościowe", "Karta lojalnościowa w sklepach partnerskich", false, true, false, 0, 0},
    {"Obiekty sportowe", "Ulgi na basenie i w hali sportowej", false, true, true, 3, 2},
    {"Szkolenia", "Urządzenia do szkoleń, bez uprawnień", false, false, false, 0, 0},
};

// The position decides the stored id, from 1 to 8, so a caption put in the middle would shift the
// ids after it in a newly seeded database.
const char *const DemoCaptions[] = {
    "Kontrola biletów", "Odczyt karty mieszkańca", "Karta lojalnościowa",  "Sprzedaż biletów", "Rejestracja wejść",
    "Podgląd ulg",      "Wysyłanie zdjęć",         "Praca bez połączenia",
};

// Takes the first column of the rows at 0, every, 2 × every and so on: five rows with a step of 2
// give the ids of rows 0, 2 and 4. Zero or less has to leave early, as a step of 0 would never end
// the loop.
QJsonArray everyNth(const SqlResult &rows, int every)
{
    QJsonArray ids;
    if (every <= 0)
        return ids;
    for (qsizetype i = 0; i < rows.Rows.size(); i += every)
        ids.append(toInt64(rows.Rows.at(i).value(0)));
    return ids;
}

} // namespace

bool seedDemoDevices(Server &server)
{
    Database &db = server.database();
    std::lock_guard guard(db.lock());
    bool added = false;
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM http_user_privilege_captions"))) == 0) {
        qint64 id = 1;
        for (const char *caption : DemoCaptions)
            db.query(QStringLiteral("INSERT INTO http_user_privilege_captions (ID, CAPTION) VALUES (?1, ?2)"),
                     {id++, QString::fromUtf8(caption)});
        added = true;
    }
    // From here on an early return answers added, because the captions may just have been stored.
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM bus_pcs"))) > 0)
        return added;
    const SqlResult firms = db.query(
        QStringLiteral("SELECT id FROM companies WHERE company_type_id = 19 AND deleted = 0 ORDER BY id LIMIT 12"));
    // The device loop takes the index modulo the number of firms, so an empty list must not get
    // that far.
    if (firms.Rows.isEmpty())
        return added;
    // The ORDER BY in this and the next query matters, since everyNth picks by position.
    const SqlResult documents = db.query(QStringLiteral("SELECT id FROM basic_params WHERE kind = 9 ORDER BY id"));
    const SqlResult reductions = db.query(
        QStringLiteral("SELECT reduction_id FROM fare_price_reduction_numbering ORDER BY card_order, reduction_id"));
    const qint64 owner =
        toInt64(db.scalar(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM companies WHERE is_owner = 1")));
    const qint64 nowMs = server.nowMs();
    // The web users' periods are whole days.
    const qint64 todayMs = QDateTime::fromMSecsSinceEpoch(nowMs).date().startOfDay().toMSecsSinceEpoch();
    // One hash for every demo device: the cost of sixty would hold up the demo's first start.
    const QString pinHash = hashPassword(DemoDevicePin, server.config().passwordCost);

    // The lookups and the slow hashing are done by now, so the transaction spans little more than
    // the inserts.
    Transaction together(db);
    QList<qint64> groups;
    for (const DemoDeviceGroup &group : DemoDeviceGroups) {
        const QJsonObject configuration{{QStringLiteral("BusTicketControl"), group.ticketControl},
                                        {QStringLiteral("LoyaltyCard"), group.loyaltyCard},
                                        {QStringLiteral("CitizenName"), group.citizenName},
                                        {QStringLiteral("Documents"), everyNth(documents, group.documentsEvery)},
                                        {QStringLiteral("Reductions"), everyNth(reductions, group.reductionsEvery)}};
        // The ids are kept in the order of the array; the devices then take the groups in turn by
        // i % groups.size().
        groups.append(
            db.insert(QStringLiteral("INSERT INTO bus_pc_groups (Name, Description, Configuration, CREATED,"
                                     " MODIFIED) VALUES (?1, ?2, ?3, ?4, ?4)"),
                      {QString::fromUtf8(group.name), QString::fromUtf8(group.description),
                       QString::fromUtf8(QJsonDocument(configuration).toJson(QJsonDocument::Compact)), nowMs}));
    }
    // 64 bits wide because the products below need it: 200 days are 17,280,000,000 ms, more than
    // an int holds.
    constexpr qint64 DayMs = 24LL * 3600 * 1000;
    for (int i = 0; i < DemoDeviceCount; ++i) {
        // Runs from TSM-100001 to TSM-100060 and serves both as the device's serial number and as
        // its user's login.
        const QString serial = QStringLiteral("TSM-%1").arg(100001 + i);
        // Every tenth device waits for a firm, every seventh for its activation.
        const qint64 firm = i % 10 == 9 ? 0 : toInt64(firms.Rows.at(i % firms.Rows.size()).value(0));
        // A remainder of 3 leaves the devices at index 3, 10, 17 and so on not activated.
        const bool activated = i % 7 != 3;
        const qint64 userId = db.insert(QStringLiteral("INSERT INTO users (login, password, name, company_id, enabled)"
                                                       " VALUES (?1, ?2, ?3, ?4, 1)"),
                                        {serial, pinHash, QStringLiteral("Urządzenie ") + serial, owner});
        // The period starts 200 - i days before today, so the last device (i = 59) has been valid
        // for 141 days. Every fourth device gets an end 365 + i days ahead; the others store 0.
        db.query(QStringLiteral("INSERT INTO bus_pc_web_users (user_id, email, activated, valid_from, valid_to)"
                                " VALUES (?1, ?2, ?3, ?4, ?5)"),
                 {userId, QStringLiteral("urzadzenie%1@firma-partner.pl").arg(i + 1), qint64(activated),
                  todayMs - (200 - i) * DayMs, i % 4 == 0 ? todayMs + (365 + i) * DayMs : qint64(0)});
        // Index 17 gives firmware 2.6.7 and the address 00:1A:7D:01:01:77, as 17 × 7 = 119 is 77
        // in hexadecimal. The two bytes from i / 16 and i % 16 alone already keep the addresses
        // distinct. The status is 1 only for a device with a firm, and ?12 fills both CREATED and
        // MODIFIED.
        db.query(QStringLiteral("INSERT INTO bus_pcs (BusPCType_ID, Company_ID, CompanyOwner_ID, BusPCSN,"
                                " FirmwareVersion, SIMPhoneNumber, IMEI, MacAddress, Description, BusPCGroup_ID,"
                                " HTTPUser_ID, BusPCStatus, CREATED, MODIFIED) VALUES (2, ?1, ?2, ?3, ?4, ?5, ?6, ?7,"
                                " ?8, ?9, ?10, ?11, ?12, ?12)"),
                 {firm, owner, serial, QStringLiteral("2.%1.%2").arg(4 + i % 3).arg(i % 10),
                  QStringLiteral("+48 600 %1 %2").arg(100 + i).arg(200 + i * 3),
                  QStringLiteral("35%1").arg(1234567890123LL + i * 7919LL),
                  QStringLiteral("00:1A:7D:%1:%2:%3")
                      .arg(i / 16, 2, 16, QLatin1Char('0'))
                      .arg(i % 16, 2, 16, QLatin1Char('0'))
                      .arg((i * 7) % 256, 2, 16, QLatin1Char('0'))
                      .toUpper(),
                  i % 3 == 0 ? QStringLiteral("Telefon kontrolera") : QString(), groups.at(i % groups.size()), userId,
                  qint64(firm > 0 ? 1 : 0), nowMs});
        // Each device has the first functions of its number switched on, the next one off.
        for (qint64 tag = 1; tag <= 1 + i % 4; ++tag)
            db.query(QStringLiteral("INSERT INTO http_user_device_privileges (HTTPUSER_ID, TAG, ENABLED)"
                                    " VALUES (?1, ?2, ?3)"),
                     {userId, tag, qint64(tag <= i % 4 ? 1 : 0)});
    }
    together.commit();
    return true;
}

} // namespace server
