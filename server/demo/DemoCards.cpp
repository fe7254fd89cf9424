/*
 * Adds two card programmes, assigns them to the residents' cards and fills the stock with cards
 * nobody holds. The programmes come first, since the assignments then name them by the ids 1 and
 * 2. The cards go through insertCard, in number ranges kept apart so that the groups don't
 * collide.
 */
#include "server/demo/DemoCards.h"

#include "server/http/Server.h"
#include "server/methods/CardRecords.h"
#include "server/store/PersonSchema.h"

#include <QDateTime>
#include <QJsonValue>

namespace server {

namespace {

// Card types of the stock: MIFARE Classic 1k and 4k with 4- and 7-byte UIDs.
constexpr qint64 StockTypes[] = {2, 3, 8, 9};
constexpr int StockCards = 24;
// 2^56 is one above the largest 7-byte UID, so a virtual card's number can't equal a physical
// card's.
constexpr qint64 FirstVirtualCardNumber = qint64(1) << 56;

void insertCard(Database &db, const QString &number, qint64 type, const SqlValue &registered, qint64 userId,
                const SqlValue &disposed = {})
{
    // Types 3 and 9 get capacity 4; the others, the virtual type 0 included, get 1.
    const qint64 capacity = (type == 3 || type == 9) ? 4 : 1;
    db.query(QStringLiteral("INSERT INTO em_cards (CardNumber, CardType, Capacity, RegistrationDate,"
                            " RegistrationUser_ID, DisposalDate, DisposalUser_ID, CREATED, MODIFIED)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?4, ?4)"),
             {number, type, capacity, registered, userId, disposed, isNull(disposed) ? qint64(0) : userId});
}

} // namespace

bool seedDemoCards(Server &server)
{
    Database &db = server.database();
    std::lock_guard guard(db.lock());
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM em_card_programs"))) > 0)
        return false;
    putCardProgram(server, 1, QStringLiteral("Karta Mieszkańca"),
                   QStringLiteral("Karta miejska z ulgami dla mieszkańców gminy"));
    putCardProgram(server, 2, QStringLiteral("Karta Seniora"),
                   QStringLiteral("Program dla mieszkańców po 65. roku życia"));

    const qint64 administrator = toInt64(db.scalar(QStringLiteral("SELECT MIN(id) FROM users")));
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(server.nowMs());
    const auto day = [&now](int aDaysAgo) {
        return isoDateValue(QJsonValue(now.addDays(-aDaysAgo).toMSecsSinceEpoch()));
    };

    Transaction together(db);
    // The comparison yields 0 or 1, so ID 10 gets programme 2 and ID 11 programme 1. Assignments
    // without a card, or with a programme already, are left alone.
    db.query(QStringLiteral("UPDATE em_card_x_passanger SET EMCardProgram_Id = 1 + (ID % 5 = 0)"
                            " WHERE EmCard_ID > 0 AND EMCardProgram_Id = 0"));
    for (int i = 0; i < StockCards; ++i) {
        // The 24 cards make six of each of the four types, registered 20 to 43 days ago.
        const qint64 type = StockTypes[i % 4];
        // 4-byte UIDs below 2^32, 7-byte ones below 2^56.
        const qint64 number = (type == 8 || type == 9) ? 0x04A1B2C3D40000LL + 4099LL * i : 2100000000LL + 6151LL * i;
        insertCard(db, QString::number(number), type, day(20 + i), administrator);
    }
    for (int i = 0; i < 2; ++i)
        insertCard(db, QString::number(FirstVirtualCardNumber + i), 0, day(3 + i), administrator);
    // Registered 400 and 430 days ago, disposed 10 and 11 days ago. Their numbers start at
    // 2200000000, above the 4-byte stock numbers, which end at 2100129171.
    for (int i = 0; i < 2; ++i)
        insertCard(db, QString::number(2200000000LL + 977LL * i), 2, day(400 + 30 * i), administrator, day(10 + i));
    together.commit();
    return true;
}

} // namespace server
