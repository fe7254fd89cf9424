// The SMS gateway's stand-in beside the demo server: only the account the gateway set stores may
// send, each well-formed number is queued into the outbox and every other one counted unsent.
#include "server/methods/LpcParameters.h"
#include "server/methods/MessageTemplates.h"
#include "tests/server/methods/DemoCalls.h"
#include "tests/support/DataSetReplyRows.h"

namespace {

// Exercises an SMS-sending endpoint twice over: directly through a raw socket, and by way of the
// server's own SendSmses method, whose gateway address is set to the same harness server. The
// constructor stores the account in parameter set 561, Send posts one message and returns the
// status with the parsed answer, and the tests compare that answer with the contents of the
// outbox. The outbox and the parameter set live in the harness server, so within a test the sends
// add up and a rewritten set governs the sends after it.
class SmsGatewayStandIn : public TDemoCalls
{
protected:
    SmsGatewayStandIn()
    {
        // Login and password are enough for the tests that call the endpoint themselves. The last
        // test writes a fuller set under the same id 561, because there the server has to find the
        // gateway's address and the sending switch as well.
        putLpcParameter(
            Harness.Server(), 561, QStringLiteral("Bramka SMS"),
            lpcDocument(QStringLiteral("TSmsApisEditor"), QStringLiteral("Bramka SMS"),
                        lpcItem("string", 204, QStringLiteral("serverSMS_login"), QStringLiteral("urzad")) +
                            lpcItem("string", 205, QStringLiteral("serverSMS_password"), QStringLiteral("haslo"))));
    }
    // The gateway's answer (status, body) to a send of aText to aPhones with that account.
    std::pair<int, QJsonObject> Send(const QString &aLogin, const QString &aPassword, const QString &aText,
                                     const QStringList &aPhones, const QByteArray &aVerb = "POST",
                                     const QString &aSender = QStringLiteral("Gmina Demo"))
    {
        // Serialized before the request is put together because Content-Length needs the size in
        // bytes. The size is taken from the UTF-8 QByteArray, so letters outside ASCII count with
        // all their bytes.
        const QByteArray body = QJsonDocument(QJsonObject{{"username", aLogin},
                                                          {"password", aPassword},
                                                          {"text", aText},
                                                          {"phone", QJsonArray::fromStringList(aPhones)},
                                                          {"sender", aSender}})
                                    .toJson(QJsonDocument::Compact);
        TRawConnection connection(Harness.Server().port());
        // There is no Authorization header: the account travels inside the JSON body, so a 401
        // here is about the message's username and password. With another aVerb the body is still
        // sent, which leaves the verb as the one difference.
        connection.Send(aVerb +
                        " /messages/send_sms.json HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                        "Content-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
        const QByteArray reply = connection.ReadReply();
        // A body that is not a JSON object becomes an empty object, whose missing counts read as
        // 0. A count of 0 therefore means something only together with the status.
        return {TRawConnection::Status(reply), QJsonDocument::fromJson(TRawConnection::Body(reply)).object()};
    }
};

TEST_F(SmsGatewayStandIn, QueuesTheWellFormedNumbersOfTheStoredAccountOnly)
{
    const struct
    {
        const char *what;
        QString login;
        QString password;
        QString text;
        QStringList phones;
        int status;
        // How much the case adds to the outbox, not the outbox's size after it.
        int queued;
        int unsent;
    } cases[] = {
        {"another password", "urzad", "zle", "Karta gotowa.", {"+48600100200"}, 401, 0, 0},
        {"no account", "", "", "Karta gotowa.", {"+48600100200"}, 401, 0, 0},
        {"two numbers and one that is none",
         "urzad",
         "haslo",
         "Karta gotowa.",
         {"+48600100200", "600100201", "60-01"},
         200,
         2,
         1},
        {"an empty text", "urzad", "haslo", "", {"+48600100200"}, 200, 0, 1},
    };
    // Running total over the cases, since the outbox is not emptied between them: it goes 0, 0, 2,
    // 2.
    qsizetype queued = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto [status, answer] = Send(c.login, c.password, c.text, c.phones);
        EXPECT_EQ(status, c.status);
        // The counts are compared for accepted requests only; for the 401 cases the unchanged
        // outbox size below is the proof that nothing was queued.
        if (status == 200) {
            EXPECT_EQ(answer.value("queued").toInt(), c.queued);
            EXPECT_EQ(answer.value("unsent").toInt(), c.unsent);
        }
        queued += c.queued;
        EXPECT_EQ(outbox(Harness.Server()).size(), queued);
    }
    const QList<OutboxEntry> sent = outbox(Harness.Server());
    // Stops the test here if the size is wrong, because at(1) below needs two entries. The order
    // checked is the order of the phones in the request, with "60-01" left out.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).kind, QStringLiteral("sms"));
    EXPECT_EQ(sent.at(0).recipient, QStringLiteral("+48600100200"));
    EXPECT_EQ(sent.at(1).recipient, QStringLiteral("600100201"));
    EXPECT_EQ(sent.at(1).text, QStringLiteral("Karta gotowa."));
    // Account, text and number would all be accepted in a POST, so the 405 comes from the verb
    // alone.
    EXPECT_EQ(Send("urzad", "haslo", "x", {"600100201"}, "GET").first, 405);
}

// A sender with a line break would add header lines of its own: refused, nothing queued.
TEST_F(SmsGatewayStandIn, RefusesASenderWithALineBreak)
{
    // CR LF, a lone LF and a lone CR are tried separately, so a check that looks for just one of
    // the two characters would fail.
    for (const QString &sender :
         {QStringLiteral("Gmina\r\nBcc: x"), QStringLiteral("Gmina\nX"), QStringLiteral("G\rX")}) {
        // Everything but the sender is valid, which ties the 400 to the line break.
        const auto [status, answer] =
            Send(QStringLiteral("urzad"), QStringLiteral("haslo"), QStringLiteral("Karta gotowa."),
                 {QStringLiteral("+48600100200")}, "POST", sender);
        EXPECT_EQ(status, 400);
        EXPECT_EQ(answer.value("error").toString(),
                  QStringLiteral("Nadawca SMS nie może zawierać znaku końca wiersza."));
    }
    // One look after the loop covers all three sends, as the outbox starts empty and nothing here
    // clears it.
    EXPECT_TRUE(outbox(Harness.Server()).isEmpty());
}

// The clerk, who never reads the gateway's account, has the server send an SMS: it reaches the
// gateway's stand-in with the stored account and the resident's history shows it; with sending
// switched off, or a gateway that refuses, the clerk hears why and nothing is recorded.
TEST_F(SmsGatewayStandIn, TheServerSendsForTheClerkWithTheAccountItKeeps)
{
    const qint64 resident = toInt64(
        Harness.Server().database().scalar(QStringLiteral("SELECT MIN(id) FROM persons WHERE person_type_id = 60")));
    // MIN over no rows yields NULL, so this stops the test when the seed has no resident to send
    // to.
    ASSERT_GT(resident, 0);
    // Rewrites set 561 with the given switch and password and keeps the rest constant. The API
    // address is the harness server's own port, so what SendSmses passes on ends in the same
    // outbox the test reads.
    const auto putSet = [this](const QString &aSwitch, const QString &aPassword) {
        putLpcParameter(
            Harness.Server(), 561, QStringLiteral("Bramka SMS"),
            lpcDocument(QStringLiteral("TSmsApisEditor"), QStringLiteral("Bramka SMS"),
                        lpcItem("integer", 100, QStringLiteral("global_SmsAPI"), aSwitch) +
                            lpcItem("string", 101, QStringLiteral("global_Sender"), QStringLiteral("Gmina Demo")) +
                            lpcItem("boolean", 200, QStringLiteral("serverSMS_useAPI"), QStringLiteral("true")) +
                            lpcItem("string", 204, QStringLiteral("serverSMS_login"), QStringLiteral("urzad")) +
                            lpcItem("string", 205, QStringLiteral("serverSMS_password"), aPassword) +
                            lpcItem("string", 206, QStringLiteral("serverSMS_apiUrl"),
                                    QStringLiteral("http://127.0.0.1:%1").arg(Harness.Server().port())) +
                            lpcItem("string", 207, QStringLiteral("serverSMS_apiResource"),
                                    QString::fromLatin1(SmsGatewayResource))));
    };
    const auto send = [&] {
        const QJsonObject body{{"Driver_IDs", QJsonArray{QString::number(resident)}},
                               {"Phones", QJsonArray{QStringLiteral("+48600100200")}},
                               {"User_ID", 1},
                               {"Subject", QStringLiteral("Karta gotowa")},
                               {"Content", QStringLiteral("Karta czeka na odbiór.")}};
        const TReply reply = Call("POST", "SendSmses", As(Clerk), QJsonDocument(body).toJson(QJsonDocument::Compact));
        // Holds for refusals too: SendSmses answers 200 either way, and the outcome is in Sent and
        // Message.
        EXPECT_EQ(reply.Status, 200);
        return reply.Element.toObject();
    };
    const auto history = [&] {
        return DataSetReplyRows(
            Open(As(Clerk), "VELTOVQ_GetEmailSmsHistory", QStringLiteral("@driver_id=%1").arg(resident)).Element,
            {"Subject", "Content"});
    };
    // Taken before the send so that the check further down rests on growth by one row, whatever
    // the seed already put into this resident's history.
    const QStringList before = history();

    putSet(QStringLiteral("1"), QStringLiteral("haslo"));
    // Read after putSet has stored the password, so there is something that could leak into the
    // clerk's copy.
    const QString clerkReads =
        Call("GET", "GetObject/LPCParameterClasses.TLPCParameter/561", As(Clerk)).Element.toString();
    EXPECT_FALSE(clerkReads.contains(QStringLiteral("haslo"))) << "the clerk never reads the account";
    const QJsonObject sent = send();
    EXPECT_EQ(sent.value("Sent").toInteger(), 1);
    EXPECT_EQ(sent.value("Message").toString(), QString());
    const QList<OutboxEntry> entries = outbox(Harness.Server());
    // last() must not be called on an empty list, hence the assertion rather than an expectation.
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.last().recipient, QStringLiteral("+48600100200"));
    EXPECT_EQ(entries.last().text, QStringLiteral("Karta czeka na odbiór."));
    const QStringList after = history();
    ASSERT_EQ(after.size(), before.size() + 1);
    // The newest message is the first row, with Subject and Content joined by a bar.
    EXPECT_EQ(after.first(), QString::fromUtf8("Karta gotowa|Karta czeka na odbiór."));

    const struct
    {
        const char *what;
        QString sending;
        QString password;
        QString why;
    } refusals[] = {
        {"sending switched off", QStringLiteral("0"), QStringLiteral("haslo"),
         QString::fromUtf8("Wysyłanie SMS-ów jest wyłączone w parametrach bramki SMS.")},
        {"no account", QStringLiteral("1"), QString(),
         QString::fromUtf8("W parametrach bramki SMS brak konta (login i hasło).")},
    };
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.what);
        // Each case departs from the working set in one value: the switch becomes "0", or the
        // password becomes empty while the login stays.
        putSet(c.sending, c.password);
        const QJsonObject refused = send();
        EXPECT_EQ(refused.value("Sent").toInteger(), 0);
        EXPECT_EQ(refused.value("Message").toString(), c.why);
        // Compares the whole list with the one after the successful send, so a changed row would
        // show as well as an added one.
        EXPECT_EQ(history(), after);
    }
}

} // namespace
