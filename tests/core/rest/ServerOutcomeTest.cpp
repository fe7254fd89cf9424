// Every way a server call can fail, from the server's misbehaviour to the text the user reads.
#include "core/rest/CustomObjectFromJSON.h"
#include "core/rest/ServerOutcome.h"
#include "tests/support/ServerHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using server::Fault;

class ServerOutcome : public ::testing::Test
{
protected:
    ServerOutcome()
    {
        SetRestTimeoutProvider([]() { return 2000; });
    }
    ~ServerOutcome() override { SetRestTimeoutProvider({}); }

    TServerHarness Harness;
};

TEST_F(ServerOutcome, EachFailureHasItsOwnText)
{
    const struct
    {
        const char *Name;
        std::function<void(TServerHarness &)> Misbehave;
        TRestOutcome Kind;
        QString Text;
    } rows[] = {
        {"refused", [](TServerHarness &h) { h.Server().stopListening(); }, TRestOutcome::TransportFailure,
         QStringLiteral("Brak połączenia z serwerem aplikacji: serwer nie przyjmuje połączeń.")},
        {"reset", [](TServerHarness &h) { h.AddFault(Fault::resetAfterBody("GET", "Count")); },
         TRestOutcome::TransportFailure,
         QStringLiteral("Brak połączenia z serwerem aplikacji: połączenie zostało przerwane.")},
        {"closed", [](TServerHarness &h) { h.AddFault(Fault::closeWithoutReply("GET", "Count")); },
         TRestOutcome::TransportFailure,
         QStringLiteral("Brak połączenia z serwerem aplikacji: połączenie zostało przerwane.")},
        {"too slow", [](TServerHarness &h) { h.AddFault(Fault::delay("GET", "Count", 1500)); },
         TRestOutcome::TransportFailure, QStringLiteral("Brak odpowiedzi serwera aplikacji w wyznaczonym czasie.")},
        {"elsewhere",
         [](TServerHarness &h) { h.AddFault(Fault::redirect("GET", "Count", "http://example.invalid/Count")); },
         TRestOutcome::TransportFailure,
         QStringLiteral("Brak połączenia z serwerem aplikacji: serwer przekierował żądanie pod inny adres.")},
        {"500", [](TServerHarness &h) { h.AddFault(Fault::respond("GET", "Count", 500, "Internal Server Error")); },
         TRestOutcome::HttpError, QStringLiteral("Wewnętrzny błąd serwera aplikacji.")},
        // The server's reason follows the status's text; a body that gives none adds nothing.
        {"refused with a reason",
         [](TServerHarness &h) {
             h.AddFault(Fault::respond("GET", "Count", 400, "Bad Request",
                                       R"({"error":"Adres e-mail musi by\u0107 unikatowy."})"));
         },
         TRestOutcome::HttpError,
         QStringLiteral(
             "Serwer aplikacji nie zrozumiał żądania.\nOdpowiedź serwera: Adres e-mail musi być unikatowy.")},
        {"refused by a proxy's page",
         [](TServerHarness &h) { h.AddFault(Fault::respond("GET", "Count", 403, "Forbidden", "<html>403</html>")); },
         TRestOutcome::HttpError, QStringLiteral("Serwer aplikacji odmówił dostępu.")},
        {"503", [](TServerHarness &h) { h.AddFault(Fault::respond("GET", "Count", 503, "Service Unavailable")); },
         TRestOutcome::HttpError, QStringLiteral("Serwer aplikacji jest chwilowo niedostępny.")},
        // The HTTP client answers these with its codes "-5" and "-3"; the status stays known.
        {"404", [](TServerHarness &h) { h.AddFault(Fault::respond("GET", "Count", 404, "Not Found")); },
         TRestOutcome::HttpError, QStringLiteral("Serwer aplikacji nie zna żądanego zasobu.")},
        {"405", [](TServerHarness &h) { h.AddFault(Fault::respond("GET", "Count", 405, "Method Not Allowed")); },
         TRestOutcome::HttpError, QStringLiteral("Brak uprawnień do wykonania tego polecenia.")},
        {"empty", [](TServerHarness &h) { h.AddFault(Fault::respond("GET", "Count", 200, "OK", "")); },
         TRestOutcome::Empty, QStringLiteral("Serwer aplikacji przysłał pustą odpowiedź.")},
        {"no envelope", [](TServerHarness &h) { h.AddFault(Fault::respond("GET", "Count", 200, "OK", R"({"x":1})")); },
         TRestOutcome::NotAnEnvelope,
         QStringLiteral("Serwer aplikacji przysłał odpowiedź, której program nie rozumie.")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        TCustomObjectFromJSON client(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
        row.Misbehave(Harness);
        EXPECT_EQ(client.GetInteger(QStringLiteral("Count"), 300), -1);
        Harness.Server().resumeListening();
        const TServerOutcome outcome = client.LastOutcome();
        EXPECT_EQ(outcome, row.Kind);
        EXPECT_EQ(ServerFailureText(outcome), row.Text);
        try {
            RaiseServerFailure(outcome);
        } catch (const EServerCallFailed &e) {
            EXPECT_EQ(e.Message(), row.Text);
            EXPECT_EQ(e.Outcome(), row.Kind);
        }
    }
}

TEST(ServerErrorReason, OnlyTheErrorTextOfAnObjectCutToLength)
{
    const QString longReason(MaxServerReason + 20, QLatin1Char('x'));
    const struct
    {
        QByteArray Body;
        QString Reason;
    } rows[] = {
        {R"({"error":"Osoba 7 nie jest mieszkańcem."})", QStringLiteral("Osoba 7 nie jest mieszkańcem.")},
        {R"({"error":"  dwa\n wiersze "})", QStringLiteral("dwa wiersze")},
        {R"({"error":42})", QString()},
        {R"({"message":"x"})", QString()},
        {R"(["error"])", QString()},
        {"<html><body>Forbidden</body></html>", QString()},
        {"", QString()},
        {R"({"error":")" + longReason.toUtf8() + R"("})", longReason.left(MaxServerReason - 3) + QStringLiteral("...")},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ServerErrorReason(row.Body), row.Reason) << row.Body.left(60).toStdString();
}

TEST_F(ServerOutcome, ASucceededCallHasNoFailureText)
{
    TCustomObjectFromJSON client(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
    Harness.AddFault(Fault::respond("GET", "Count", 200, "OK", R"({"result":[3]})"));
    EXPECT_EQ(client.GetInteger(QStringLiteral("Count")), 3);
    EXPECT_TRUE(client.LastOutcome().Succeeded());
    EXPECT_EQ(client.LastOutcome().HttpStatus(), 200);
    EXPECT_EQ(ServerFailureText(client.LastOutcome()), QString());
}

} // namespace
