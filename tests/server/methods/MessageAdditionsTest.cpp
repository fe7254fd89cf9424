// The server's own additions to the message methods over real sockets: the recipient "AddMail"
// takes for an applicant (refused with a line break, answered back once taken, mailed there by the
// portal's proxy), and the same server without its additions, as a server of the program's
// interface alone: no "SendSmses", and an "AddMail" recipient that it never reads.
#include "server/methods/MessageTemplates.h"
#include "tests/server/methods/DemoCalls.h"

#include <QUuid>

namespace {

const QString ResidentAddress = QStringLiteral("mieszkaniec@example.org");

class MessageAdditions : public TDemoCalls
{
protected:
    explicit MessageAdditions(server::ServerConfig aConfig = {}) : TDemoCalls(std::move(aConfig))
    {
        Resident = FirstPersonId();
        Harness.Server().database().query(QStringLiteral("UPDATE persons SET email = ?2 WHERE id = ?1"),
                                          {Resident, ResidentAddress});
    }

    struct TPosted
    {
        int Status = 0;
        QJsonArray Result;
        QString Error;
    };
    TPosted Post(const QByteArray &aMethod, const QJsonObject &aBody)
    {
        const QByteArray body = QJsonDocument(aBody).toJson(QJsonDocument::Compact);
        TRawConnection connection(Harness.Server().port());
        connection.Send("POST " + Harness.Server().config().basePath + "THttpTessaria/" + aMethod +
                        " HTTP/1.1\r\nHost: x\r\n" + As(Clerk) +
                        "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        const QByteArray reply = connection.ReadReply();
        const QJsonObject answer = QJsonDocument::fromJson(TRawConnection::Body(reply)).object();
        return {TRawConnection::Status(reply), answer.value("result").toArray(), answer.value("error").toString()};
    }
    // "AddMail" of a new message for the resident, with aRecipient under "Email" unless undefined.
    TPosted AddMail(const QString &aGuid, const QJsonValue &aRecipient)
    {
        QJsonObject body{{"Driver_ID", Resident},
                         {"User_ID", 1},
                         {"GUID", aGuid},
                         {"Subject", QStringLiteral("Karta do odbioru")},
                         {"Content", QStringLiteral("<p>Karta czeka.</p>")}};
        if (!aRecipient.isUndefined())
            body.insert("Email", aRecipient);
        return Post("AddMail", body);
    }
    // The portal's mail proxy asked to send the message: whether it says it did.
    bool Deliver(const QString &aGuid)
    {
        return Call("GET", "tvqProxy.php?a=mailSend&lang=pl&guid=" + aGuid.toLatin1(), As(Clerk)).Element.toBool();
    }
    qint64 StoredMessages()
    {
        return toInt64(Harness.Server().database().scalar(QStringLiteral("SELECT COUNT(*) FROM resident_messages")));
    }
    static QString NewGuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    qint64 Resident = 0;
};

// A recipient with a line break would reach the outbox as header lines of its sender's choosing:
// refused, nothing stored and nothing mailed. One without is answered back and mailed there.
TEST_F(MessageAdditions, TheApplicantsAddressIsTakenAnsweredBackAndNeverBreaksAHeaderLine)
{
    const qint64 stored = StoredMessages();
    for (const QString &recipient :
         {QStringLiteral("jan@example.com\r\nBcc: ktos@example.pl"), QStringLiteral("jan@example.com\nBcc: x"),
          QStringLiteral("jan@example.com\rBcc: x")}) {
        const QString guid = NewGuid();
        const TPosted refused = AddMail(guid, recipient);
        EXPECT_EQ(refused.Status, 400);
        EXPECT_EQ(refused.Error, QStringLiteral("Pole Adres e-mail nie może zawierać znaku końca wiersza."));
        EXPECT_FALSE(Deliver(guid)) << "nothing was stored to deliver";
    }
    EXPECT_EQ(StoredMessages(), stored);
    EXPECT_TRUE(outbox(Harness.Server()).isEmpty());

    const struct
    {
        const char *what;
        QJsonValue recipient;
        QJsonArray answer;
        QString mailedTo;
    } cases[] = {
        {"the applicant's address", QStringLiteral(" wniosek@example.org "), QJsonArray{1, "wniosek@example.org"},
         QStringLiteral("wniosek@example.org")},
        {"none given", QJsonValue(QJsonValue::Undefined), QJsonArray{1}, ResidentAddress},
        {"an empty one", QString(), QJsonArray{1}, ResidentAddress},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString guid = NewGuid();
        const TPosted added = AddMail(guid, c.recipient);
        EXPECT_EQ(added.Status, 200);
        EXPECT_EQ(added.Result, c.answer);
        EXPECT_TRUE(Deliver(guid));
        ASSERT_FALSE(outbox(Harness.Server()).isEmpty());
        EXPECT_EQ(outbox(Harness.Server()).last().recipient, c.mailedTo);
    }
}

class WithoutOwnAdditions : public MessageAdditions
{
protected:
    WithoutOwnAdditions() : MessageAdditions(TServerHarness::WithoutOwnAdditions()) {}
};

// Without its additions the server knows no "SendSmses" and does not read the recipient: it
// answers as the program's interface says and mails the resident, which is why the program must
// not take its answer for the applicant's e-mail. Recording SMS sent elsewhere still works.
TEST_F(WithoutOwnAdditions, TheServerHasNoSmsSendingAndMailsOnlyTheResident)
{
    const QJsonObject sms{{"Driver_IDs", QJsonArray{QString::number(Resident)}},
                          {"Phones", QJsonArray{QStringLiteral("+48600100200")}},
                          {"User_ID", 1},
                          {"Subject", QStringLiteral("Karta")},
                          {"Content", QStringLiteral("Karta czeka.")}};
    const TPosted unknown = Post("SendSmses", sms);
    EXPECT_EQ(unknown.Status, 404);
    EXPECT_EQ(unknown.Error, QStringLiteral("Unknown method SendSmses"));
    EXPECT_TRUE(outbox(Harness.Server()).isEmpty());

    const qint64 stored = StoredMessages();
    const TPosted recorded = Post("AddSmses", sms);
    EXPECT_EQ(recorded.Result, QJsonArray{1});
    EXPECT_EQ(StoredMessages(), stored + 1);

    // The recipient is not read, whatever it holds: the answer is the interface's bare 1 and the
    // resident gets the e-mail.
    for (const QString &recipient :
         {QStringLiteral("wniosek@example.org"), QStringLiteral("jan@example.com\r\nBcc: ktos@example.pl")}) {
        SCOPED_TRACE(recipient.toStdString());
        const QString guid = NewGuid();
        const TPosted added = AddMail(guid, recipient);
        EXPECT_EQ(added.Status, 200);
        EXPECT_EQ(added.Result, QJsonArray{1});
        EXPECT_TRUE(Deliver(guid));
        EXPECT_EQ(outbox(Harness.Server()).last().recipient, ResidentAddress);
    }
}

} // namespace
