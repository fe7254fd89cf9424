// What the demo's residents hold: every kind of card state, entitlement, membership, photograph
// and contact the resident list's filters tell apart finds residents, and a second seed adds none;
// the calendar days (validity, issue dates) are stored as days, the moments with their time, and
// the days an earlier demo stored with the seeding's time are moved to the start of their day.
#include "server/demo/DemoPersonRecords.h"
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "tests/support/ServerHarness.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs one counting query per state and expects at least one row for each, so a change to the seed
// that empties a filter is named in the failure. The closing checks compare exact numbers.
TEST(PersonRecordsSeed, EveryStateTheResidentFiltersTellApartFindsResidents)
{
    TServerHarness harness;
    server::Server &demo = harness.Server();
    server::registerDemoProcedures(demo);
    ASSERT_TRUE(server::seedDemoDatabase(demo));
    EXPECT_FALSE(server::seedDemoPersonRecords(demo));

    // Dates are ISO texts, so that they compare with the server's today as texts.
    const QString today = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // The limits are written in the same format as the stored days, so comparing texts also
    // compares dates. A card valid to today at T00:00:00 sorts before the present moment and
    // therefore counts as expired, not as ending within 30 days.
    const QString in30 = QDateTime::currentDateTime().addDays(30).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const QString ago60 = QDateTime::currentDateTime().addDays(-60).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // What is the label printed when a state finds nobody; Sql may hold ?1 for now, ?2 for 30 days
    // ahead and ?3 for 60 days back.
    struct Row
    {
        const char *What;
        const char *Sql;
    };
    const Row rows[] = {
        {"card delivered", "SELECT COUNT(*) FROM em_card_x_passanger WHERE DeliveryDate IS NOT NULL AND EmCard_ID > 0"},
        {"waiting for pick-up", "SELECT COUNT(*) FROM em_card_x_passanger WHERE PrintDate IS NOT NULL"
                                " AND DeliveryDate IS NULL AND EmCard_ID > 0"},
        {"waiting long", "SELECT COUNT(*) FROM em_card_x_passanger WHERE DeliveryDate IS NULL AND PrintDate < ?3"},
        {"printed without a card", "SELECT COUNT(*) FROM em_card_x_passanger WHERE PrintDate IS NOT NULL"
                                   " AND EmCard_ID = 0"},
        {"not printed", "SELECT COUNT(*) FROM em_card_x_passanger WHERE PrintDate IS NULL"},
        {"no card at all", "SELECT COUNT(*) FROM persons p WHERE person_type_id = 60"
                           " AND NOT EXISTS (SELECT 1 FROM em_card_x_passanger x WHERE x.Driver_ID = p.id)"},
        {"expired", "SELECT COUNT(*) FROM em_card_x_passanger WHERE ValidToDate < ?1"},
        {"ending within 30 days", "SELECT COUNT(*) FROM em_card_x_passanger WHERE ValidToDate BETWEEN ?1 AND ?2"},
        {"blocked", "SELECT COUNT(*) FROM em_cards WHERE BlockedDate IS NOT NULL"},
        {"barcode from the pool", "SELECT COUNT(*) FROM em_card_x_passanger WHERE BarCode = '-' AND PrintDesc = '-'"},
        {"entitlement ending within 30 days",
         "SELECT COUNT(*) FROM driver_fare_price_reductions WHERE ValidTo BETWEEN ?1 AND ?2"},
        {"open entitlement", "SELECT COUNT(*) FROM driver_fare_price_reductions WHERE ValidTo IS NULL"},
        {"group member", "SELECT COUNT(*) FROM person_group_x_driver"},
        {"photograph with its picture",
         "SELECT COUNT(*) FROM driver_documents d JOIN file_attachments f ON f.reference_id = d.ID AND f.ref_type = 1"
         " WHERE d.DriverDocumentActionType_ID = 32"},
        {"phone", "SELECT COUNT(*) FROM persons WHERE Phone <> ''"},
        {"neither phone nor e-mail", "SELECT COUNT(*) FROM persons WHERE person_type_id = 60 AND Phone = ''"
                                     " AND email = ''"},
    };
    for (const Row &row : rows) {
        // The limits are put in as quoted text before the query runs, so one call serves queries
        // that use none, one or two of them. A placeholder that a query does not contain is simply
        // not replaced.
        const QString sql = QString::fromUtf8(row.Sql)
                                .replace(QStringLiteral("?1"), QLatin1Char('\'') + today + QLatin1Char('\''))
                                .replace(QStringLiteral("?2"), QLatin1Char('\'') + in30 + QLatin1Char('\''))
                                .replace(QStringLiteral("?3"), QLatin1Char('\'') + ago60 + QLatin1Char('\''));
        EXPECT_GT(server::toInt64(demo.database().scalar(sql)), 0) << row.What;
    }
    // Each resident holds one identity document; the scanned files belong to documents.
    EXPECT_EQ(server::toInt64(
                  demo.database().scalar(QStringLiteral("SELECT COUNT(DISTINCT Driver_ID) FROM driver_documents WHERE "
                                                        "DriverDocumentActionType_ID = 1"))),
              server::toInt64(
                  demo.database().scalar(QStringLiteral("SELECT COUNT(*) FROM persons WHERE person_type_id = 60"))));
    // Picks the scanned files by the start of their guid and joins them to documents of type 5. A
    // file tied to no document, or to one of another type, drops out and makes the count fall
    // below 3.
    EXPECT_EQ(server::toInt64(demo.database().scalar(QStringLiteral(
                  "SELECT COUNT(*) FROM file_attachments f JOIN driver_documents d ON d.ID = f.reference_id"
                  " WHERE f.guid LIKE '{D3E0A77A-%' AND d.DriverDocumentActionType_ID = 5"))),
              3);
}

// Seeds at a fixed moment and checks which columns hold bare days and which keep a time. It then
// rewrites the days as an earlier demo stored them, starts the seed again and expects the days
// mended and the moments untouched.
TEST(PersonRecordsSeed, CalendarDaysAreStoredAsDaysAndAnEarlierDemosAreMovedToTheirStart)
{
    // Declared before the harness so that it is destroyed after it; both the database file and the
    // attachments live in this directory.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    server::ServerConfig config;
    config.databaseFile = folder.filePath(QStringLiteral("demo.sqlite"));
    config.attachmentsDirectory = folder.filePath(QStringLiteral("attachments"));
    TServerHarness harness(config);
    server::Server &demo = harness.Server();
    // A time with hours, minutes and seconds all above zero, so that a day stored with the clock's
    // time cannot pass for the start of a day.
    const QDateTime seeded(QDate(2026, 12, 17), QTime(18, 29, 40));
    // Has to come before the seeding, which takes its dates from this clock: the start of the day
    // computed further down relies on it.
    demo.setFixedNow(seeded.toMSecsSinceEpoch());
    server::registerDemoProcedures(demo);
    ASSERT_TRUE(server::seedDemoDatabase(demo));
    server::Database &db = demo.database();
    const auto scalar = [&db](const QString &aSql) { return db.scalar(aSql); };
    const auto count = [&scalar](const QString &aSql) { return server::toInt64(scalar(aSql)); };

    // The default condition "1" is true for each row, so the queries can append "AND" and the
    // condition without a special case.
    struct Column
    {
        const char *Table;
        const char *Name;
        const char *Where = "1";
    };
    // The documents the residents' seed makes; an online registration's date is a moment.
    const char *const seededDocuments = "DriverDocumentActionType_ID IN (1, 5, 32)";
    // Calendar days, and the stored moments beside them that keep their time.
    const Column days[] = {{"em_card_x_passanger", "ValidToDate"},
                           {"driver_fare_price_reductions", "ValidFrom"},
                           {"driver_fare_price_reductions", "ValidTo"},
                           {"driver_documents", "Date", seededDocuments},
                           {"driver_documents", "ValidTo", seededDocuments}};
    // The Date of driver_documents stands in both lists, split by the document type: a plain day
    // for the seeded types, a moment for types above 200.
    const Column moments[] = {{"em_card_x_passanger", "PrintDate"},
                              {"em_card_x_passanger", "DeliveryDate"},
                              {"driver_fare_price_reductions", "CREATED"},
                              {"driver_documents", "CREATED"},
                              {"em_cards", "RegistrationDate"},
                              {"driver_documents", "Date", "DriverDocumentActionType_ID > 200"}};
    // Counts the values that carry a time other than midnight. SQLite counts characters from 1, so
    // 12 to 19 of "2026-12-17T18:29:40" are "18:29:40". NULL and empty values are left out, but a
    // date with no time part is counted, since its empty rest differs from "00:00:00".
    const auto timed = [&count](const Column &aColumn) {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 <> '' AND substr(%2, 12, 8) <> '00:00:00' AND %3")
                         .arg(QLatin1String(aColumn.Table), QLatin1String(aColumn.Name), QLatin1String(aColumn.Where)));
    };
    for (const Column &column : days) {
        // Without this a column that holds no dates would pass the zero check below. Each
        // underscore stands for one character, so the whole form of the text is checked too.
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 LIKE '____-__-__T00:00:00' AND %3")
                            .arg(QLatin1String(column.Table), QLatin1String(column.Name), QLatin1String(column.Where))),
                  0)
            << column.Table << "." << column.Name;
        EXPECT_EQ(timed(column), 0) << column.Table << "." << column.Name;
    }
    // The opposite check: each of these columns needs at least one value with a real time, so
    // cutting moments down to days would fail here.
    for (const Column &column : moments)
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE substr(%2, 12, 8) NOT IN ('', '00:00:00') AND %3")
                            .arg(QLatin1String(column.Table), QLatin1String(column.Name), QLatin1String(column.Where))),
                  0)
            << column.Table << "." << column.Name;
    // The report templates keep their date as milliseconds, not as text. Local midnight lies
    // 66,580,000 ms before the seeding's 18:29:40, and each stored date has to equal it exactly.
    const qint64 dayStart = seeded.date().startOfDay().toMSecsSinceEpoch();
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM driver_document_report_templates WHERE Date <> %1").arg(dayStart)),
        0);

    // A database an earlier demo seeded: its days carry the seeding's time, in either stored form.
    const auto momentsNow = [&scalar, &moments] {
        // Joins each column's values into one text. SQLite's group_concat skips NULL, so NULL is
        // written as "-" to make a moment that is filled in or lost visible in the comparison.
        QStringList texts;
        for (const Column &column : moments)
            texts << server::toText(
                scalar(QStringLiteral("SELECT group_concat(COALESCE(%2, '-'), ',') FROM %1 WHERE %3")
                           .arg(QLatin1String(column.Table), QLatin1String(column.Name), QLatin1String(column.Where))));
        return texts;
    };
    // Taken before the days are spoilt, to be compared after the second start.
    const QStringList momentsBefore = momentsNow();
    // Keeps the first 11 characters, the date and its "T", and appends the seeding's time:
    // "2026-12-17T00:00:00" becomes "2026-12-17T18:29:40". NULL days stay NULL.
    for (const Column &column : days)
        db.query(QStringLiteral("UPDATE %1 SET %2 = substr(%2, 1, 11) || '18:29:40' WHERE %2 IS NOT NULL AND %3")
                     .arg(QLatin1String(column.Table), QLatin1String(column.Name), QLatin1String(column.Where)));
    const qint64 spaced =
        count(QStringLiteral("SELECT MIN(ID) FROM em_card_x_passanger WHERE ValidToDate IS NOT NULL"));
    // The other stored form, with a space and milliseconds. Mending has to cut the time but keep
    // the form, as the check further down shows.
    db.query(QStringLiteral("UPDATE em_card_x_passanger SET ValidToDate = '2030-01-02 07:05:09.123' WHERE ID = ?1"),
             {spaced});
    // One document gets an empty end date, which the mending must leave empty and not turn into a
    // day.
    const qint64 blank = count(
        QStringLiteral("SELECT MIN(ID) FROM driver_documents WHERE ValidTo IS NOT NULL AND %1").arg(seededDocuments));
    db.query(QStringLiteral("UPDATE driver_documents SET ValidTo = '' WHERE ID = ?1"), {blank});
    db.query(QStringLiteral("UPDATE driver_document_report_templates SET Date = ?1"), {seeded.toMSecsSinceEpoch()});
    // Makes sure the damage is really there; otherwise the zero counts after the restart would
    // prove nothing.
    for (const Column &column : days)
        ASSERT_GT(timed(column), 0) << column.Table << "." << column.Name;

    // Started again: nothing is seeded, every day is at its start, every moment as it was.
    EXPECT_FALSE(server::seedDemoDatabase(demo));
    for (const Column &column : days)
        EXPECT_EQ(timed(column), 0) << column.Table << "." << column.Name;
    // The space and the three digits of the milliseconds are still there; just the time itself has
    // become zero.
    EXPECT_EQ(
        server::toText(scalar(QStringLiteral("SELECT ValidToDate FROM em_card_x_passanger WHERE ID = %1").arg(spaced))),
        QStringLiteral("2030-01-02 00:00:00.000"));
    // Qt treats an empty and a null QString as equal, so this compares with an empty text.
    EXPECT_EQ(server::toText(scalar(QStringLiteral("SELECT ValidTo FROM driver_documents WHERE ID = %1").arg(blank))),
              QString());
    // Shows that the mending kept to the day columns, and within driver_documents to the rows
    // whose Date is a day.
    EXPECT_EQ(momentsNow(), momentsBefore);
    // The dates in milliseconds, set to the full moment above, have to be back at the start of
    // their day as well.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM driver_document_report_templates WHERE Date <> %1").arg(dayStart)),
        0);
}
