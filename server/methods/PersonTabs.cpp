#include "server/methods/PersonTabs.h"

#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/store/PersonSchema.h"

#include <QDateTime>

namespace server {

namespace {

void createSentMessagesSchema(Database &db)
{
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS email_sms_history ("
        " ID INTEGER PRIMARY KEY, Driver_ID INTEGER NOT NULL, User_ID INTEGER NOT NULL DEFAULT 0,"
        " Kind INTEGER NOT NULL DEFAULT 1, Subject TEXT NOT NULL DEFAULT '', Content TEXT NOT NULL DEFAULT '',"
        " Sent TEXT NOT NULL);"
        "CREATE INDEX IF NOT EXISTS email_sms_history_by_driver ON email_sms_history (Driver_ID, Sent);"));
}

ProcResult emailSmsHistory(const ProcCall &call)
{
    return tableFromSql(call.db,
                        QStringLiteral("SELECT h.Sent, COALESCE(NULLIF(u.name, ''), u.login, ''), h.Subject, h.Content"
                                       " FROM email_sms_history h LEFT JOIN users u ON u.id = h.User_ID"
                                       " WHERE h.Driver_ID = ?1 ORDER BY h.Sent DESC, h.ID DESC"),
                        {call.params.integer(QStringLiteral("driver_id"))},
                        {{QStringLiteral("Sent"), FieldKind::DateTime},
                         {QStringLiteral("UserName"), FieldKind::String, 100},
                         {QStringLiteral("Subject"), FieldKind::String, 200},
                         {QStringLiteral("Content"), FieldKind::Memo}});
}

ProcResult applicantPersons(const ProcCall &call)
{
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
    if (server.procedures().handler(QStringLiteral("VELTOVQ_GetEmailSmsHistory")))
        return;
    createPersonSchema(server.database());
    createSentMessagesSchema(server.database());
    const ProcAccess residents = [](const ProcCall &call) { return callerHolds(call, ResidentsTag); };
    server.procedures().add(QStringLiteral("VELTOVQ_GetEmailSmsHistory"), emailSmsHistory, residents);
    server.procedures().add(QStringLiteral("PLAN_Driver_ApplicantPersons"), applicantPersons, residents);
}

qint64 putSentMessage(MethodHost &server, qint64 personId, qint64 userId, int kind, const QString &subject,
                      const QString &content, qint64 sentMs)
{
    Database &db = server.database();
    createSentMessagesSchema(db);
    return db.insert(QStringLiteral("INSERT INTO email_sms_history (Driver_ID, User_ID, Kind, Subject, Content, Sent)"
                                    " VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                     {personId, userId, qint64(kind), subject, content,
                      QDateTime::fromMSecsSinceEpoch(sentMs).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))});
}

} // namespace server
