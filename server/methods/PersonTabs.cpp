/*
 * Serves two read-only tables about a resident, the messages sent to him and the persons
 * registered under an applicant with their cards, and keeps the message store behind the first.
 * registerPersonTabs prepares the tables and then adds both procedures under one access rule; each
 * handler answers with a single query. putSentMessage writes the rows the history reads, and both
 * meet in resident_messages, where times are kept as UTC milliseconds.
 */
#include "server/methods/PersonTabs.h"

#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/store/PersonSchema.h"

#include <QDateTime>

namespace server {

namespace {

// CREATED is divided by 1000 because SQLite's 'unixepoch' takes seconds, and is shown in the
// server's local time. The LEFT JOIN keeps a message whose user row is gone; the sender then falls
// back from name to login to an empty text. Messages of the same millisecond come out highest ID
// first.
ProcResult emailSmsHistory(const ProcCall &call)
{
    // What was sent: an e-mail the mail proxy has not delivered is not in the history.
    return tableFromSql(
        call.db,
        QStringLiteral("SELECT strftime('%Y-%m-%dT%H:%M:%S', m.CREATED / 1000, 'unixepoch', 'localtime'),"
                       " COALESCE(NULLIF(u.name, ''), u.login, ''), m.Subject, m.Content"
                       " FROM resident_messages m LEFT JOIN users u ON u.id = m.User_ID"
                       " WHERE m.Driver_ID = ?1 AND m.Sent = 1 ORDER BY m.CREATED DESC, m.ID DESC"),
        {call.params.integer(QStringLiteral("driver_id"))},
        {{QStringLiteral("Sent"), FieldKind::DateTime},
         {QStringLiteral("UserName"), FieldKind::String, 100},
         {QStringLiteral("Subject"), FieldKind::String, 200},
         {QStringLiteral("Content"), FieldKind::Memo}});
}

// Gives one row per card assignment, so a person with two cards appears twice, and one with none
// appears once with an empty card number and null dates.
ProcResult applicantPersons(const ProcCall &call)
{
    // The test ?1 > 0 makes an owner id of 0 answer an empty table instead of matching persons
    // whose SIParent_ID is 0. The test p.id <> ?1 leaves out the applicant, who is his own
    // SIParent.
    return tableFromSql(
        call.db,
        QStringLiteral("SELECT p.last_name, p.first_name, p.pesel, COALESCE(c.CardNumber, ''), x.DeliveryDate,"
                       " x.ValidToDate, x.ReturnDate, c.BlockedDate FROM persons p"
                       " LEFT JOIN em_card_x_passanger x ON x.Driver_ID = p.id"
                       " LEFT JOIN em_cards c ON c.ID = x.EmCard_ID"
                       " WHERE ?1 > 0 AND p.SIParent_ID = ?1 AND p.id <> ?1 AND p.IsDeleted = 0"
                       " ORDER BY p.last_name, p.first_name, p.id, x.ID"),
        {call.params.integer(QStringLiteral("OwnerId"))},
        {{QStringLiteral("LastName"), FieldKind::String, 100},
         {QStringLiteral("FirstName"), FieldKind::String, 100},
         {QStringLiteral("PESEL"), FieldKind::String, 11},
         {QStringLiteral("CardNumber"), FieldKind::String, 30},
         {QStringLiteral("DeliveryDate"), FieldKind::DateTime},
         {QStringLiteral("ValidToDate"), FieldKind::DateTime},
         {QStringLiteral("ReturnDate"), FieldKind::DateTime},
         {QStringLiteral("BlockedDate"), FieldKind::DateTime}});
}

// The applicant who registered the person (his SIParent_ID), 0 for none; an applicant is his own
// SIParent and has no applicant above him.

} // namespace

void registerPersonTabs(MethodHost &server)
{
    // A repeated call ends here. Only the first procedure's name is tested, so it stands for both
    // registrations.
    if (server.procedures().handler(QStringLiteral("VELTOVQ_GetEmailSmsHistory")))
        return;
    createPersonSchema(server.database());
    createResidentMessagesSchema(server.database());
    const ProcAccess residents = [](const ProcCall &call) { return callerHolds(call, ResidentsTag); };
    server.procedures().add(QStringLiteral("VELTOVQ_GetEmailSmsHistory"), emailSmsHistory, residents);
    server.procedures().add(QStringLiteral("PLAN_Driver_ApplicantPersons"), applicantPersons, residents);
}

void createResidentMessagesSchema(Database &db)
{
    // IF NOT EXISTS lets this run on every call. The index matches the history's filter by
    // Driver_ID and its order by CREATED.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS resident_messages (ID INTEGER PRIMARY KEY,"
                           " Guid TEXT, Kind TEXT NOT NULL, Driver_ID INTEGER NOT NULL, User_ID INTEGER NOT NULL,"
                           " Subject TEXT NOT NULL DEFAULT '', Content TEXT NOT NULL DEFAULT '',"
                           " Sent INTEGER NOT NULL DEFAULT 0, CREATED INTEGER NOT NULL DEFAULT 0,"
                           " Recipient TEXT NOT NULL DEFAULT '');"
                           "CREATE INDEX IF NOT EXISTS resident_messages_by_driver"
                           " ON resident_messages (Driver_ID, CREATED)"));
    // The address an e-mail goes to, when not the resident's own (his applicant's).
    addMissingColumns(db, QStringLiteral("resident_messages"),
                      {{QStringLiteral("Recipient"), QStringLiteral("TEXT NOT NULL DEFAULT ''")}});
    // A database of an earlier version kept the history in a table of its own, which nothing
    // wrote to: its rows join the one store.
    if (isNull(db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table'"
                                        " AND name = 'email_sms_history'"))))
        return;
    // The old Sent is local time text, so 'utc' turns it back before it becomes milliseconds: at
    // UTC+1, 01:00:10 on 1970-01-01 gives 10 and is stored as 10000. Dropping the table keeps the
    // next call from copying the rows again.
    db.exec(QStringLiteral("INSERT INTO resident_messages (Kind, Driver_ID, User_ID, Subject, Content, Sent, CREATED)"
                           " SELECT CASE Kind WHEN 2 THEN 'sms' ELSE 'e-mail' END, Driver_ID, User_ID, Subject,"
                           " Content, 1, CAST(strftime('%s', Sent, 'utc') AS INTEGER) * 1000"
                           " FROM email_sms_history;"
                           "DROP TABLE email_sms_history"));
}

// Stores a message as already sent (Sent = 1), so the history shows it at once. Kind 2 is stored
// as "sms" and any other value as "e-mail"; sentMs must be UTC milliseconds, and Recipient keeps
// its empty default.
qint64 putSentMessage(MethodHost &server, qint64 personId, qint64 userId, int kind, const QString &subject,
                      const QString &content, qint64 sentMs)
{
    Database &db = server.database();
    // Makes the insert work even when registerPersonTabs has not run on this database.
    createResidentMessagesSchema(db);
    return db.insert(
        QStringLiteral("INSERT INTO resident_messages (Kind, Driver_ID, User_ID, Subject, Content, Sent,"
                       " CREATED) VALUES (?1, ?2, ?3, ?4, ?5, 1, ?6)"),
        {kind == 2 ? QStringLiteral("sms") : QStringLiteral("e-mail"), personId, userId, subject, content, sentMs});
}

} // namespace server
