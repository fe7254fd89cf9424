// Sending text messages through the SMS gateway's API, against a gateway on 127.0.0.1.
#include "server/demo/DemoMessageTemplates.h"
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/MessageTemplates.h"
#include "core/lpc/SmsApisParameters.h"
#include "core/lpc/SmsGateway.h"
#include "tests/shell/params/SmsTestGateway.h"
#include "tests/support/ServerHarness.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Checks sending through TSmsApisParameters against a gateway running inside the test. SendSMS
// cuts the list of numbers into batches of 200, posts one request for a batch and adds up the
// counts from the answers in a TSentSMSResult. The test gateway records the requests and can be
// given answers with Script, so both the text sent and the counting can be checked. Further tests
// cover which addresses are accepted, clearing a set, and the demo server's own gateway.
QStringList Numbers(int aCount)
{
    QStringList numbers;
    for (int i = 0; i < aCount; ++i)
        numbers.append(QStringLiteral("+48600%1").arg(i, 6, 10, QLatin1Char('0')));
    return numbers;
}

class SmsSending : public ::testing::Test
{
protected:
    SmsSending()
    {
        // An empty document comes first: the setters below append their items to it.
        Set.Load(server::lpcDocument(QStringLiteral("TSmsApisEditor"), QStringLiteral("Bramka SMS"), QString()));
        Set.Setglobal_SmsAPI(1);
        Set.SetserverSMS_useAPI(true);
        Set.SetserverSMS_login(QStringLiteral("urzad"));
        Set.SetserverSMS_password(QStringLiteral("tajne-haslo-bramki"));
        Set.SetserverSMS_apiUrl(Gateway.BaseUrl());
        // The blanks around the name must be gone in the request, which carries "Gmina Demo".
        Set.Setglobal_Sender(QStringLiteral("  Gmina Demo "));
    }

    TSmsTestGateway Gateway;
    TSmsApisParameters Set;
};

TEST_F(SmsSending, FourHundredFiftyNumbersGoOutAsThreeBatchesInListOrder)
{
    const QStringList numbers = Numbers(450);
    const TSentSMSResult result = Set.SendSMS(numbers, QStringLiteral("Karta gotowa do odbioru."));
    const QList<TSmsTestGateway::TRequest> requests = Gateway.Requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].Phones(), numbers.mid(0, 200));
    EXPECT_EQ(requests[1].Phones(), numbers.mid(200, 200));
    EXPECT_EQ(requests[2].Phones(), numbers.mid(400));
    for (const TSmsTestGateway::TRequest &request : requests) {
        EXPECT_EQ(request.Method, "POST");
        EXPECT_EQ(request.Target, "/messages/send_sms.json");
        EXPECT_EQ(request.Header("User-Agent"), "Velto - Tessaria");
        EXPECT_EQ(request.Header("Accept"), "application/json");
        EXPECT_TRUE(request.Header("Content-Type").startsWith("application/json"));
        const QJsonObject body = QJsonDocument::fromJson(request.Body).object();
        EXPECT_EQ(body.value(QLatin1String("username")).toString(), "urzad");
        EXPECT_EQ(body.value(QLatin1String("password")).toString(), "tajne-haslo-bramki");
        EXPECT_EQ(body.value(QLatin1String("text")).toString(), "Karta gotowa do odbioru.");
        EXPECT_EQ(body.value(QLatin1String("sender")).toString(), "Gmina Demo");
    }
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.sent, 450);
    EXPECT_EQ(result.notSent, 0);
    EXPECT_EQ(result.errorCode, 0);
    EXPECT_TRUE(result.errorMessage.isEmpty());
}

TEST_F(SmsSending, TheBodyKeepsTheGatewaysMemberOrderAndLeavesABlankSenderOut)
{
    // The bytes are compared, not a parsed object, because parsing would lose the order of the
    // members. A quote in the password is escaped, letters outside ASCII stay as UTF-8, and the
    // sender is trimmed.
    EXPECT_EQ(SmsGatewayRequestBody(QStringLiteral("u"), QStringLiteral("p\"q"), QStringLiteral("Zażółć"),
                                    {QStringLiteral("+48600100200"), QStringLiteral("600")}, QStringLiteral(" Gmina ")),
              QByteArray(R"({"username":"u","password":"p\"q","text":"Zażółć","phone":["+48600100200","600"],)"
                         R"("sender":"Gmina"})"));
    // Blanks alone trim to an empty sender, and the member is then left out of the body.
    Set.Setglobal_Sender(QStringLiteral("   "));
    EXPECT_EQ(Set.SendSMS(Numbers(2), QStringLiteral("x")).sent, 2);
    ASSERT_EQ(Gateway.Requests().size(), 1);
    EXPECT_EQ(Gateway.Requests()[0].Body,
              QByteArray(R"({"username":"urzad","password":"tajne-haslo-bramki","text":"x",)"
                         R"("phone":["+48600000000","+48600000001"]})"));
}

// One batch of three numbers, whatever the gateway answers.
TEST_F(SmsSending, EachAnswerOfTheGatewayIsCountedAsItSays)
{
    struct Case
    {
        const char *what;
        TSmsTestGateway::TReply reply;
        int sent;
        int notSent;
    };
    // A reply with status 200 and a JSON object is counted; otherwise the 3 numbers of the batch
    // are not sent, even where an error status comes with queued 3. A count may be a number or a
    // text, and a missing one is 0. One that cannot be read as an integer adds the whole batch to
    // the unsent: queued 2 with an unreadable unsent gives 2 and 3.
    const Case cases[] = {
        {"queued and unsent", {200, R"({"queued":3,"unsent":1})"}, 3, 1},
        {"counts as text", {200, R"({"queued":"2","unsent":"1"})"}, 2, 1},
        {"no counts", {200, R"({"status":"ok"})"}, 0, 0},
        {"an error status", {500, R"({"queued":3})"}, 0, 3},
        {"a refusal", {403, QByteArray()}, 0, 3},
        {"no JSON", {200, "<html>przerwa techniczna</html>"}, 0, 3},
        {"a JSON array", {200, "[3,1]"}, 0, 3},
        {"an unsent count that is no number", {200, R"({"queued":2,"unsent":"dużo"})"}, 2, 3},
        {"a fractional count", {200, R"({"queued":2.5})"}, 0, 3},
        {"a count beyond the integers", {200, R"({"queued":1e12})"}, 0, 3},
        {"no reply at all", {200, QByteArray(), true}, 0, 3},
    };
    for (const Case &c : cases) {
        Gateway.Script({c.reply});
        const TSentSMSResult result = Set.SendSMS(Numbers(3), QStringLiteral("x"));
        EXPECT_EQ(result.sent, c.sent) << c.what;
        EXPECT_EQ(result.notSent, c.notSent) << c.what;
        // Success needs something sent and nothing unsent, so the reply without counts, 0 and 0,
        // is not a success.
        EXPECT_EQ(result.success, c.sent > 0 && c.notSent == 0) << c.what;
    }
}

TEST_F(SmsSending, AFailedBatchIsCountedAndTheRestStillGoOut)
{
    // Replies for the first two batches: 190 sent and 10 not, then a request with no reply, which
    // costs its 200 numbers. The third batch has no scripted reply and its 50 numbers count as
    // sent, which makes 240 sent and 210 not.
    Gateway.Script({{200, R"({"queued":190,"unsent":10})"}, {200, QByteArray(), true}});
    const TSentSMSResult result = Set.SendSMS(Numbers(450), QStringLiteral("x"));
    EXPECT_EQ(Gateway.Requests().size(), 3);
    EXPECT_EQ(result.sent, 190 + 50);
    EXPECT_EQ(result.notSent, 10 + 200);
    EXPECT_FALSE(result.success) << "numbers went unsent";
}

TEST_F(SmsSending, NothingToSendSendsNothing)
{
    // With no numbers there is no request, and the result is not a success although nothing
    // failed.
    const TSentSMSResult result = Set.SendSMS({}, QStringLiteral("x"));
    EXPECT_TRUE(Gateway.Requests().isEmpty());
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.sent, 0);
    EXPECT_EQ(result.notSent, 0);
}

// Every number of a batch that could not go out counts as not sent, and the password never
// reaches the log.
TEST_F(SmsSending, AddressesThatCannotBeUsedCountEveryNumberAsNotSent)
{
    // Static, because a message handler is a plain function pointer and its lambda cannot capture
    // a local; the list outlives the test body, hence the clear.
    static QStringList logged;
    logged.clear();
    // The handler applies to the whole process, so the previous one is kept and put back before
    // the log is checked.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &aText) { logged.append(aText); });
    struct Case
    {
        const char *what;
        QString url;
    };
    const Case cases[] = {
        {"a refused connection", QStringLiteral("http://127.0.0.1:%1").arg(TSmsTestGateway::ClosedPort())},
        // TLS to a plain listener fails: https is really asked for.
        {"https to a gateway without TLS", QStringLiteral("https://127.0.0.1:%1").arg(Gateway.Port())},
        // Only a literal loopback address may be spoken to in clear: a name is resolved elsewhere.
        {"http to a named host", QStringLiteral("http://localhost:%1").arg(Gateway.Port())},
        {"http to another machine", QStringLiteral("http://192.0.2.1:%1").arg(Gateway.Port())},
        {"no scheme", QStringLiteral("127.0.0.1:%1").arg(Gateway.Port())},
        {"an empty address", QString()},
    };
    for (const Case &c : cases) {
        Set.SetserverSMS_apiUrl(c.url);
        // 250 numbers make two batches, so the count shows that the second is included after the
        // first has failed.
        const TSentSMSResult result = Set.SendSMS(Numbers(250), QStringLiteral("x"));
        EXPECT_FALSE(result.success) << c.what;
        EXPECT_EQ(result.sent, 0) << c.what;
        EXPECT_EQ(result.notSent, 250) << c.what;
    }
    qInstallMessageHandler(previous);
    // The gateway was listening on the port used by the https and localhost rows, so an empty list
    // shows that no request got through to it.
    EXPECT_TRUE(Gateway.Requests().isEmpty());
    // Without a logged line the search for the password below would prove nothing.
    EXPECT_FALSE(logged.isEmpty());
    for (const QString &line : logged)
        EXPECT_FALSE(line.contains(QLatin1String("tajne-haslo-bramki"))) << line.toStdString();
}

// SmsGatewayRequestUrl joins the address and the resource, and returns an empty result for an
// address that must not be used. The scheme is matched without regard to case, plain http is
// accepted for the IPv4 and IPv6 loopback addresses, and https without a host is refused.
TEST(SmsGatewayAddress, OnlyHttpsOrPlainHttpOnLoopback)
{
    const QString resource = QStringLiteral("/messages/send_sms.json");
    EXPECT_EQ(SmsGatewayRequestUrl(QStringLiteral("https://api.bramka.example.pl"), resource),
              "https://api.bramka.example.pl/messages/send_sms.json");
    EXPECT_FALSE(SmsGatewayRequestUrl(QStringLiteral("HTTPS://api.bramka.example.pl"), resource).isEmpty());
    EXPECT_FALSE(SmsGatewayRequestUrl(QStringLiteral("http://127.0.0.1:8080"), resource).isEmpty());
    EXPECT_FALSE(SmsGatewayRequestUrl(QStringLiteral("http://[::1]:8080"), resource).isEmpty());
    EXPECT_TRUE(SmsGatewayRequestUrl(QStringLiteral("http://api.bramka.example.pl"), resource).isEmpty());
    EXPECT_TRUE(SmsGatewayRequestUrl(QStringLiteral("ftp://127.0.0.1"), resource).isEmpty());
    EXPECT_TRUE(SmsGatewayRequestUrl(QStringLiteral("https://"), resource).isEmpty());
}

} // namespace

// A set cleared before anything is loaded reads its defaults and loads afterwards as any other;
// cleared after a load, its items go back to their defaults in the same document.
TEST(SmsApisSet, AClearBeforeTheLoadLeavesTheLoadToWork)
{
    TSmsApisParameters set;
    EXPECT_NO_THROW(set.Clear());
    EXPECT_EQ(set.global_SmsAPI(), 0);
    EXPECT_EQ(set.serverSMS_apiResource(), TSmsApisParameters::DefaultApiResource);

    set.Load(server::lpcDocument(QStringLiteral("TSmsApisEditor"), QStringLiteral("Bramka SMS"), QString()));
    set.Setglobal_SmsAPI(1);
    set.SetserverSMS_login(QStringLiteral("urzad"));
    TSmsApisParameters loaded;
    loaded.Clear();
    // This set was cleared while it had no document; the load must still replace the defaults.
    loaded.Load(set.GetXML());
    EXPECT_EQ(loaded.global_SmsAPI(), 1);
    EXPECT_EQ(loaded.serverSMS_login(), QStringLiteral("urzad"));

    loaded.Clear();
    EXPECT_TRUE(loaded.Loaded());
    EXPECT_EQ(loaded.global_SmsAPI(), 0);
    EXPECT_TRUE(loaded.serverSMS_login().isEmpty());
    EXPECT_TRUE(loaded.GetXML().contains(QStringLiteral("serverSMS_apiResource")))
        << "a missing item is appended by its name";
}

// The demo points its gateway set at the demo server's own stand-in at every start: a message
// sent with the stored set lands in the outbox, and what the administrator changed stays.
TEST(SmsDemoGateway, TheDemoSetSendsThroughTheServersStandIn)
{
    TServerHarness harness;
    server::Server &demo = harness.Server();
    server::registerDemoProcedures(demo);
    server::seedDemoDatabase(demo);
    server::pointDemoSmsGateway(demo);

    TSmsApisParameters set;
    set.Load(server::storedLpcDocument(demo.objects(), TSmsApisParameters::ID));
    EXPECT_EQ(set.serverSMS_apiUrl(), demo.rootUrl());
    EXPECT_TRUE(set.CanSendSMS(false));
    const TSentSMSResult result =
        set.SendSMS({QStringLiteral("+48600100200")}, QStringLiteral("Karta czeka na odbiór."));
    EXPECT_TRUE(result.success);
    const QList<server::OutboxEntry> sent = server::outbox(demo);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).recipient, QStringLiteral("+48600100200"));
    EXPECT_EQ(sent.at(0).text, QStringLiteral("Karta czeka na odbiór."));

    // The administrator's sender and a cleared password, then the next start.
    set.Setglobal_Sender(QStringLiteral("Urząd Miasta"));
    set.SetserverSMS_password(QString());
    // An address that is not the demo server's, which the next call to pointDemoSmsGateway has to
    // replace.
    set.SetserverSMS_apiUrl(QStringLiteral("http://127.0.0.1:1"));
    server::putLpcParameter(demo, TSmsApisParameters::ID, QStringLiteral("Bramka SMS"), set.GetXML());
    // The second call plays the restart. It puts back the address and fills in the empty password,
    // without which the API cannot be used, but leaves the sender as the administrator set it.
    server::pointDemoSmsGateway(demo);
    TSmsApisParameters restarted;
    restarted.Load(server::storedLpcDocument(demo.objects(), TSmsApisParameters::ID));
    EXPECT_EQ(restarted.global_Sender(), QStringLiteral("Urząd Miasta"));
    EXPECT_EQ(restarted.serverSMS_apiUrl(), demo.rootUrl());
    EXPECT_FALSE(restarted.serverSMS_password().isEmpty());
    // A number without a country prefix is accepted too, and success shows that the restored
    // address and password work together.
    EXPECT_TRUE(restarted.SendSMS({QStringLiteral("600100201")}, QStringLiteral("Druga.")).success);
}
