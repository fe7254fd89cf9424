/*
 * Gives each resident an identity card document and, by the remainder of their position in the
 * list, a photograph, a card with its assignment, a reduction, a group and a phone number.
 * seedDemoPersonRecords does this once, in one transaction, and needs the residents to exist; the
 * dates are counted back or forward from the server's clock. insertDocument and insertCard write
 * the rows, and portrait draws the picture. mendDemoPersonRecordDays works on rows already stored
 * and cuts the time of day from dates that mean whole days.
 */
#include "server/demo/DemoPersonRecords.h"

#include "server/http/Server.h"
#include "server/methods/CardOffice.h"
#include "server/methods/FileTransfer.h"

#include <QByteArray>
#include <QDateTime>

namespace server {

namespace {

constexpr qint64 ResidentType = 60;
constexpr qint64 IdentityCardType = 1;
constexpr qint64 PhotographType = 32;
constexpr qint64 ScanType = 5;
constexpr qint64 MifareClassic1k = 2;

// seedDemoPersonGroups finds these groups by name to give them a type, so a name changed here must
// change there as well.
const char *const DemoGroups[] = {"Seniorzy", "Uczniowie", "Studenci", "Pracownicy urzędu"};

// The demo's scanned files, tied to the residents they were seeded for.
const char *const DemoScanGuids[] = {"{D3E0A77A-0000-4000-8000-000000000001}", "{D3E0A77A-0000-4000-8000-000000000002}",
                                     "{D3E0A77A-0000-4000-8000-000000000003}"};

QString iso(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// An invalid date-time stands for "not set" throughout this code and becomes NULL here, where iso
// alone would store an empty text.
SqlValue isoOrNull(const QDateTime &value)
{
    return value.isValid() ? SqlValue(iso(value)) : SqlValue();
}

// A calendar day (a validity, an issue date) is stored at the start of its day: the moment of the
// seeding would show a time of day in every list of these dates.
QString isoDay(const QDateTime &value)
{
    return value.date().toString(Qt::ISODate) + QStringLiteral("T00:00:00");
}

SqlValue isoDayOrNull(const QDateTime &value)
{
    return value.isValid() ? SqlValue(isoDay(value)) : SqlValue();
}

// The stored date-time texts of a column of calendar days, in the rows that condition selects,
// moved to the start of their days.
qint64 mendDays(Database &db, const char *table, const char *column, const QString &condition)
{
    // The first 11 characters, the day and its separator, are kept: 2025-03-04T13:45:10 becomes
    // 2025-03-04T00:00:00, and a text with milliseconds keeps its length. Rows already at midnight
    // are left out, so a second run changes nothing; NULL and texts of another shape do not match
    // either. Table and column names cannot be bound and are pasted in, so they must be constants
    // from the code. The brackets around the condition keep an OR in it from widening the
    // selection.
    return db.change(
        QStringLiteral("UPDATE %1 SET %2 = substr(%2, 1, 11) || '00:00:00' ||"
                       " CASE WHEN length(%2) = 23 THEN '.000' ELSE '' END"
                       " WHERE length(%2) IN (19, 23) AND substr(%2, 12) NOT IN ('00:00:00', '00:00:00.000')"
                       " AND %2 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9][T ][0-9][0-9]:[0-9][0-9]:[0-9][0-9]*'"
                       " AND (%3)")
            .arg(QLatin1String(table), QLatin1String(column), condition));
}

// A small portrait as a 24-bit BMP (any desktop shows it): a face-coloured oval on a blue ground,
// its shade varied by the resident.
QByteArray portrait(int seed)
{
    constexpr int Width = 30;
    constexpr int Height = 40;
    // BMP rows are padded to a multiple of four bytes: 30 * 3 = 90 becomes 92, which makes 3680
    // bytes of pixels.
    constexpr int RowBytes = (Width * 3 + 3) / 4 * 4;
    const int pixels = RowBytes * Height;
    QByteArray bmp;
    // Appends the lowest byte first, as BMP requires: 54 in four bytes is 36 00 00 00 in
    // hexadecimal.
    const auto le = [&bmp](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    bmp.append("BM");
    // The size of the whole file: 14 bytes of file header, 40 of picture header and the pixels,
    // 3734 in all. The fields that follow must keep this order and these widths.
    le(54 + pixels, 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(Width, 4);
    // A positive height means that rows are stored from the bottom up, so y = 0 is the lowest row
    // and the oval's centre at 0.55 lies slightly above the middle.
    le(Height, 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(pixels, 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const double dx = (x - Width / 2.0) / (Width * 0.35);
            const double dy = (y - Height * 0.55) / (Height * 0.35);
            const bool face = dx * dx + dy * dy <= 1.0;
            // Must stay small enough for a byte: at most 39, so blue reaches 189 and green 199.
            // The photographed residents are ten apart, which gives the shades 0, 10, 20 and 30.
            const int shade = (seed * 37) % 40;
            bmp.append(static_cast<char>(face ? 150 + shade : 180));     // B
            bmp.append(static_cast<char>(face ? 180 + shade / 2 : 110)); // G
            bmp.append(static_cast<char>(face ? 230 : 40));              // R
        }
        for (int pad = Width * 3; pad < RowBytes; ++pad)
            bmp.append('\0');
    }
    return bmp;
}

// Date and ValidTo are cut to whole days, while CREATED and MODIFIED keep the time. The answer is
// the new row's id, to which a file can be tied.
qint64 insertDocument(Database &db, qint64 personId, qint64 type, const QString &number, const QDateTime &date,
                      const QDateTime &validTo, const QString &description)
{
    return db.insert(
        QStringLiteral("INSERT INTO driver_documents (Driver_ID, DriverDocumentActionType_ID, Date, ValidTo,"
                       " Description, DocumentNumber, CREATED, MODIFIED) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)"),
        {personId, type, isoDay(date), isoDayOrNull(validTo), description, number, iso(date)});
}

// The card and its assignment in one of the states the filter tree tells apart.
void insertCard(Database &db, qint64 personId, int i, const QDateTime &now, qint64 userId)
{
    // The order is tied to i % 9 below: a state added here needs a larger divisor, or it is never
    // chosen.
    enum State
    {
        Delivered,
        WaitingForPickUp,
        PrintedWithoutCard,
        NotPrinted,
        Expired,
        Blocked,
        EndingSoon,
        WaitingLong,
        DeliveredAgain,
    };
    const State state = static_cast<State>(i % 9);
    // Printed long ago and still not picked up: older than any pick-up period.
    const QDateTime printed = state == WaitingLong ? now.addDays(-(120 + i % 200)) : now.addDays(-(20 + i % 300));
    // Three years less at most 199 days, so the card is valid unless a state below sets another
    // date.
    QDateTime validTo = now.addYears(3).addDays(-(i % 200));
    // These are the values of a delivered card; the states below take away or replace what
    // differs. Resident 0 gets a card printed 20 days ago and delivered 17 days ago.
    QDateTime delivered = printed.addDays(3 + i % 10);
    QDateTime blocked;
    bool withCard = true;
    bool isPrinted = true;
    switch (state) {
    case Delivered:
    case DeliveredAgain:
        break;
    case WaitingForPickUp:
    case WaitingLong:
        delivered = {};
        break;
    case PrintedWithoutCard:
        // cardId stays 0, so the assignment has a print date but no card behind it.
        withCard = false;
        delivered = {};
        break;
    case NotPrinted:
        // Only the print date is left out; the card itself is still registered, on the day before
        // the date worked out for printing.
        isPrinted = false;
        delivered = {};
        break;
    case Expired:
        // Between 5 and 94 days ago.
        validTo = now.addDays(-(5 + i % 90));
        break;
    case Blocked:
        blocked = delivered.addDays(30 + i % 60);
        break;
    case EndingSoon:
        // Between 3 and 27 days ahead, so the card is still valid but close to its end.
        validTo = now.addDays(3 + i % 25);
        break;
    }
    qint64 cardId = 0;
    if (withCard) {
        // The numbers begin at 3000000000, too large for a signed 32-bit integer, and step by
        // 7919, so each resident's card differs. An unblocked card gets NULL as its date and 0 as
        // its user, and the two must go together.
        cardId = db.insert(QStringLiteral("INSERT INTO em_cards (CardNumber, CardType, Capacity, RegistrationDate,"
                                          " RegistrationUser_ID, BlockedDate, BlockedUser_ID, CREATED, MODIFIED)"
                                          " VALUES (?1, ?2, 1, ?3, ?4, ?5, ?6, ?3, ?3)"),
                           {QString::number(3000000000LL + 7919LL * i), MifareClassic1k, iso(printed.addDays(-1)),
                            userId, isoOrNull(blocked), blocked.isValid() ? SqlValue(userId) : SqlValue(qint64(0))});
    }
    // Residents 3, 10, 17 and so on get "-" both as bar code and as print description; the others
    // get a twelve-digit code that ends in their index.
    const bool automaticBarcode = i % 7 == 3;
    db.query(
        QStringLiteral("INSERT INTO em_card_x_passanger (Driver_ID, EmCard_ID, UserDelivery_ID, DeliveryDate,"
                       " PrintDate, ValidToDate, BarCode, PrintDesc, ApplicationPrintOutType_ID, CREATED, MODIFIED)"
                       " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 1, ?9, ?9)"),
        {personId, cardId, delivered.isValid() ? SqlValue(userId) : SqlValue(qint64(0)), isoOrNull(delivered),
         isPrinted ? SqlValue(iso(printed)) : SqlValue(), isoDay(validTo),
         automaticBarcode ? QStringLiteral("-") : QStringLiteral("%1").arg(590000000000LL + i, 12, 10),
         automaticBarcode ? QStringLiteral("-") : QStringLiteral("Karta mieszkańca"), iso(printed.addDays(-2))});
}

} // namespace

bool seedDemoPersonRecords(Server &server)
{
    Database &db = server.database();
    std::lock_guard guard(db.lock());
    // The card assignments stand for all the records here: one of them stops the whole seeding,
    // which would otherwise add every document a second time.
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM em_card_x_passanger"))) > 0)
        return false;
    const QList<qint64> residents =
        idsOf(db, QStringLiteral("SELECT id FROM persons WHERE person_type_id = ?1 ORDER BY id"), {ResidentType});
    if (residents.isEmpty())
        return false;
    const qint64 administrator = toInt64(db.scalar(QStringLiteral("SELECT MIN(id) FROM users")));
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(server.nowMs());

    // Groups that exist are kept as they are. The new ones are numbered from 1, which is possible
    // only because the table is empty.
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM person_groups"))) == 0) {
        qint64 id = 0;
        for (const char *name : DemoGroups)
            putPersonGroup(server, ++id, QString::fromUtf8(name));
    }
    // Read back rather than assumed to be 1 to 4, since the groups may have been there before.
    const QList<qint64> groups = idsOf(db, QStringLiteral("SELECT id FROM person_groups ORDER BY id"));
    const QList<qint64> reductions =
        idsOf(db, QStringLiteral("SELECT id FROM fare_price_reductions WHERE valid_to IS NULL ORDER BY id"));
    // Without a directory for attachments the photograph documents are still stored, only without
    // a picture.
    const bool withFiles = !server.config().attachmentsDirectory.isEmpty();

    Transaction together(db);
    for (qsizetype n = 0; n < residents.size(); ++n) {
        const qint64 personId = residents.at(n);
        // The position in the list, not the id, drives all the choices below, so gaps between ids
        // do not disturb the pattern.
        const int i = static_cast<int>(n);
        // Between 400 and 2899 days ago, so a card valid for ten years has not yet run out.
        const QDateTime issued = now.addDays(-(400 + (i * 17) % 2500));
        insertDocument(db, personId, IdentityCardType,
                       QStringLiteral("ABC%1").arg(100000 + i * 7, 6, 10, QLatin1Char('0')), issued,
                       issued.addYears(10), QStringLiteral("Dowód osobisty"));
        if (i % 10 == 0) {
            // The document comes first because the picture is tied to its id, and tied only if
            // storing the file succeeded.
            const qint64 photo = insertDocument(db, personId, PhotographType, QString(), now.addDays(-(i % 365)), {},
                                                QStringLiteral("Fotografia"));
            const QString guid = QStringLiteral("{D3E0A77B-0000-4000-8000-%1}").arg(i, 12, 10, QLatin1Char('0'));
            if (withFiles &&
                storeAttachment(server, guid, QString(), QStringLiteral("fotografia.bmp"), portrait(i), administrator))
                tieAttachmentToOwner(server, guid, AttachmentOwnerKind::PersonDocument, photo);
        }
        // Nine residents in ten hold a card assignment (the tenth none at all).
        if (i % 10 != 9)
            insertCard(db, personId, i, now, administrator);
        if (!reductions.isEmpty() && i % 3 != 2) {
            const QDateTime from = now.addDays(-(i % 500));
            // Every eighth entitlement ends within the month, every fifth has no end.
            const QDateTime to = i % 8 == 0   ? now.addDays(2 + i % 25)
                                 : i % 5 == 0 ? QDateTime()
                                              : now.addDays(60 + i % 700);
            db.query(QStringLiteral("INSERT INTO driver_fare_price_reductions (Driver_ID, FarePriceReduction_ID,"
                                    " ValidFrom, ValidTo, Description, CREATED, MODIFIED)"
                                    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)"),
                     {personId, reductions.at(i % reductions.size()), isoDay(from), isoDayOrNull(to),
                      i % 4 == 0 ? QStringLiteral("na podstawie legitymacji") : QString(), iso(from)});
        }
        // i / 4 counts the residents chosen here, so they take the groups in turn: with four
        // groups, 1, 5, 9, 13 and 17 go to the indexes 0, 1, 2, 3 and 0. With i itself, four
        // groups would all but vanish into one.
        if (!groups.isEmpty() && i % 4 == 1)
            db.query(QStringLiteral("INSERT INTO person_group_x_driver (Driver_ID, PersonGroup_ID, CREATED, MODIFIED)"
                                    " VALUES (?1, ?2, ?3, ?3)"),
                     {personId, groups.at((i / 4) % groups.size()), iso(now.addDays(-(i % 200)))});
        // Some residents left a phone number (some of them an e-mail address as well).
        if (i % 4 != 3)
            db.query(QStringLiteral("UPDATE persons SET Phone = ?2 WHERE id = ?1 AND Phone = ''"),
                     {personId, QStringLiteral("%1").arg(500100200 + i * 13)});
    }
    // The demo's scanned files belong to documents of the residents they were seeded for.
    for (const char *guid : DemoScanGuids) {
        const SqlResult owner = db.query(
            QStringLiteral("SELECT reference_id, name FROM file_attachments WHERE guid = ?1 AND ref_type = ?2"),
            {QString::fromLatin1(guid), qint64(AttachmentOwnerKind::PersonDocument)});
        // The file's reference_id is read as a person's id here. A missing file, or one whose
        // owner is not among the residents, is passed over.
        if (owner.Rows.isEmpty() || !residents.contains(toInt64(owner.Rows.first().value(0))))
            continue;
        // The scan gets a document of its own, described by the file's name, and the file is then
        // tied to that document instead of the resident.
        const qint64 document = insertDocument(db, toInt64(owner.Rows.first().value(0)), ScanType, QString(),
                                               now.addDays(-30), {}, toText(owner.Rows.first().value(1)));
        tieAttachmentToOwner(server, QString::fromLatin1(guid), AttachmentOwnerKind::PersonDocument, document);
    }
    together.commit();
    return true;
}

// Can be called repeatedly: mendDays passes over dates already at midnight, so the answer is true
// only when something was changed.
bool mendDemoPersonRecordDays(Server &server)
{
    Database &db = server.database();
    Transaction together(db);
    // A condition that holds for every row, since these columns contain nothing but calendar days.
    const QString everyRow = QStringLiteral("1");
    qint64 mended = mendDays(db, "em_card_x_passanger", "ValidToDate", everyRow);
    for (const char *column : {"ValidFrom", "ValidTo"})
        mended += mendDays(db, "driver_fare_price_reductions", column, everyRow);
    // The documents seeded here; an online registration's date is the moment it was sent.
    const QString seededDocuments = QStringLiteral("DriverDocumentActionType_ID IN (%1, %2, %3)")
                                        .arg(IdentityCardType)
                                        .arg(PhotographType)
                                        .arg(ScanType);
    // CREATED and MODIFIED are not listed, because they are moments and keep their time of day.
    for (const char *column : {"Date", "ValidTo"})
        mended += mendDays(db, "driver_documents", column, seededDocuments);
    together.commit();
    return mended > 0;
}

} // namespace server
