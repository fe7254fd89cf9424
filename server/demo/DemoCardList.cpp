/*
 * Stores eight fixed cards with their blocking and disposal dates, then the owner company's
 * pick-up addresses, and points some of the residents' card assignments at those. seedDemoCardList
 * does the checks and the cards and calls seedPickUpPlaces inside the same transaction, so that
 * both are committed together. The pick-up part has conditions of its own and can be skipped while
 * the cards are still stored: it needs an owner company, a place and a usable address type.
 * Assignments must exist beforehand, since the code only updates them.
 */
#include "server/demo/DemoCardList.h"

#include "server/http/Server.h"
#include "server/methods/CardList.h"

#include <QDateTime>

namespace server {

namespace {

// Blocking and disposal are independent marks, each with its own date and user in em_cards, hence
// the combined value.
enum class State
{
    Free,
    Disposed,
    Blocked,
    BlockedAndDisposed,
};

// The number is text because it need not fit a signed 64-bit integer: the last card's
// 9223372036854775817 is 2^63 + 9.
struct DemoCard
{
    const char *number;
    int type;
    int capacity;
    State state;
};

// Card numbers as the readers give them: 4-byte UIDs, 7-byte UIDs, and a virtual card's.
const DemoCard Cards[] = {
    {"3283263748", 3, 4, State::Free},
    {"28804199028494596", 9, 4, State::Free},
    {"1122334455", 2, 1, State::Free},
    {"4011223344", 1, 0, State::Free},
    {"2233445566", 2, 1, State::Disposed},
    {"36028797018963971", 8, 1, State::Blocked},
    {"987654321", 2, 1, State::BlockedAndDisposed},
    {"9223372036854775817", 0, 0, State::Free},
};

// The pick-up places' streets, in the owner company's first place.
const char *const PickUpPlaces[] = {"ul. Rynek 1, Biuro Obsługi Mieszkańców", "ul. Dworcowa 5, Punkt Kart"};
// Used as a fixed id in basic_params, so another dictionary may already hold it; pickUpAddressType
// checks that before any address is stored.
constexpr int PickUpAddressType = 20;
// The seat's address type.
constexpr int SeatAddressType = 1;
// The dictionary of address types.
constexpr int AddressTypeDictionary = 39;

// Writes the time without milliseconds or a zone offset.
QString iso(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// The address type of a pick-up place in the address types' dictionary, when its id is free.
bool pickUpAddressType(Database &db, qint64 nowMs)
{
    // The id has three outcomes: free, and the entry is created; held by the address types, and it
    // is reused as it stands; held by another dictionary, and the answer is false, so no pick-up
    // place is stored.
    const SqlValue kind =
        db.scalar(QStringLiteral("SELECT kind FROM basic_params WHERE id = ?1"), {qint64(PickUpAddressType)});
    if (!isNull(kind))
        return toInt64(kind) == AddressTypeDictionary;
    db.query(QStringLiteral("INSERT INTO basic_params (id, kind, tbl, name, description, readonly, created, modified)"
                            " VALUES (?1, ?2, '[dbo].[ADMIN_CompanyAddressType]', 'Miejsce odbioru karty',"
                            " 'Miejsce, w którym mieszkańcy odbierają karty', 0, ?3, ?3)"),
             {qint64(PickUpAddressType), qint64(AddressTypeDictionary), nowMs});
    return true;
}

void seedPickUpPlaces(Database &db, qint64 companyId, qint64 nowMs)
{
    // One pick-up address is enough to stop here, which keeps a second run from doubling the
    // places or changing the assignments.
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM addresses WHERE owner_class = 'Companies.TCompany'"
                                         " AND owner_id = ?1 AND type_id = ?2"),
                          {companyId, PickUpAddressType})) > 0)
        return;
    const SqlResult places = db.query(QStringLiteral("SELECT id, zip_code FROM tt_places ORDER BY id LIMIT 1"));
    // The order of the tests matters: pickUpAddressType may insert an entry, so it is asked only
    // once there is a place to use.
    if (places.Rows.isEmpty() || !pickUpAddressType(db, nowMs))
        return;
    // The office's seat is its first address: stored here, before the pick-up places, when the office
    // has none yet.
    const SqlValue seatKind =
        db.scalar(QStringLiteral("SELECT kind FROM basic_params WHERE id = ?1"), {qint64(SeatAddressType)});
    // The seat is added only when id 1 really is an address type and the company has no address of
    // that type, so an existing seat is left alone.
    if (!isNull(seatKind) && toInt64(seatKind) == AddressTypeDictionary &&
        toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM addresses WHERE owner_class = 'Companies.TCompany'"
                                         " AND owner_id = ?1 AND type_id = ?2"),
                          {companyId, qint64(SeatAddressType)})) == 0)
        db.query(QStringLiteral("INSERT INTO addresses (owner_class, owner_id, street, zip_code, place_id, type_id)"
                                " VALUES ('Companies.TCompany', ?1, 'ul. Ratuszowa 1', ?2, ?3, ?4)"),
                 {companyId, places.Rows.first().value(1), places.Rows.first().value(0), qint64(SeatAddressType)});
    // Filled in the order of PickUpPlaces, which must keep at least two streets because the UPDATE
    // below reads positions 0 and 1. An assignment with ID 3 gets the first, ID 4 the second, and
    // ID 5 stays at 0.
    QList<qint64> ids;
    for (const char *street : PickUpPlaces) {
        ids.append(db.insert(
            QStringLiteral("INSERT INTO addresses (owner_class, owner_id, street, zip_code, place_id, type_id)"
                           " VALUES ('Companies.TCompany', ?1, ?2, ?3, ?4, ?5)"),
            {companyId, QString::fromUtf8(street), places.Rows.first().value(1), places.Rows.first().value(0),
             PickUpAddressType}));
    }
    // The residents' assignments pick their cards up at one or the other, every third nowhere yet.
    db.query(QStringLiteral("UPDATE em_card_x_passanger SET CompanyAddress_ID = CASE ID % 3 WHEN 0 THEN ?1"
                            " WHEN 1 THEN ?2 ELSE 0 END WHERE CompanyAddress_ID = 0"),
             {ids.at(0), ids.at(1)});
}

} // namespace

bool seedDemoCardList(Server &server)
{
    Database &db = server.database();
    // Comes before the check below, so it also runs when nothing is seeded.
    registerCardList(server);
    std::lock_guard guard(db.lock());
    // The first card stands for the whole set, which works because the cards are committed
    // together. Changing its number would make a seeded database look unseeded.
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM em_cards WHERE CardNumber = ?1"),
                          {QString::fromLatin1(Cards[0].number)})) > 0)
        return false;
    // 0 when there is no owner company: the cards are then stored with Company_ID 0 and the
    // pick-up places are left out.
    const qint64 companyId =
        toInt64(db.scalar(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM companies WHERE is_owner = 1")));
    const qint64 userId = toInt64(db.scalar(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM users")));
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(server.nowMs());
    Transaction together(db);
    int i = 0;
    for (const DemoCard &card : Cards) {
        // Registrations lie 200, 237 and so on up to 459 days back. With blocking 20 and disposal
        // 40 days after registration, both dates are in the past for each card.
        const QDateTime registered = now.addDays(-(200 + 37 * i++));
        const bool disposed = card.state == State::Disposed || card.state == State::BlockedAndDisposed;
        const bool blocked = card.state == State::Blocked || card.state == State::BlockedAndDisposed;
        // A mark that doesn't apply leaves its date null and its user 0. ?5, the registration
        // time, also serves as CREATED and MODIFIED.
        db.query(QStringLiteral("INSERT INTO em_cards (CardNumber, CardType, Capacity, Company_ID, RegistrationDate,"
                                " RegistrationUser_ID, BlockedDate, BlockedUser_ID, DisposalDate, DisposalUser_ID,"
                                " CREATED, MODIFIED) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?5, ?5)"),
                 {QString::fromLatin1(card.number), qint64(card.type), qint64(card.capacity), companyId,
                  iso(registered), userId, blocked ? SqlValue(iso(registered.addDays(20))) : SqlValue(),
                  blocked ? userId : qint64(0), disposed ? SqlValue(iso(registered.addDays(40))) : SqlValue(),
                  disposed ? userId : qint64(0)});
    }
    if (companyId > 0)
        seedPickUpPlaces(db, companyId, server.nowMs());
    together.commit();
    return true;
}

} // namespace server
