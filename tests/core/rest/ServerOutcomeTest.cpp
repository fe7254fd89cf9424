// Every way a server call can fail, from the server's misbehaviour to the text the user reads.
#include "core/rest/CustomObjectFromJSON.h"
#include "core/rest/ServerOutcome.h"
#include "platform/http/HttpExceptions.h"
#include "tests/support/ServerHarness.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using server::Fault;

// Each test gets its own server, so one that stops listening does not disturb the next.
class ServerOutcome : public ::testing::Test
{
protected:
    ServerOutcome()
    {
        SetRestTimeoutProvider([]() { return 2000; });
    }
    // The time-out provider is set through a free function and would outlast the fixture, so it is
    // cleared here.
    ~ServerOutcome() override { SetRestTimeoutProvider({}); }

    TServerHarness Harness;
};

TEST_F(ServerOutcome, EachFailureHasItsOwnText)
{
    // Each row spoils the server in one way and names the outcome and the full text expected.
    // Resetting and closing the connection are different faults but share one text.
    const struct
    {
        const char *Name;
        std::function<void(TServerHarness &)> Misbehave;
        TRestOutcome Kind;
        QString Text;
    } rows[] = {
        {"refused", [](TServerHarness &h) { h.Server().stopListening(); }, TRestOutcome::TransportFailure,
         QStringLiteral(
             "Brak połączenia z serwerem aplikacji: serwer nie przyjmuje połączeń (jest wyłączony albo program "
             "łączy się pod niewłaściwy adres). Spróbuj ponownie za chwilę; jeśli to się powtarza, zgłoś to "
             "administratorowi.")},
        {"reset", [](TServerHarness &h) { h.AddFault(Fault::resetAfterBody("GET", "Count")); },
         TRestOutcome::TransportFailure,
         QStringLiteral(
             "Brak połączenia z serwerem aplikacji: połączenie zostało przerwane. Sprawdź połączenie z siecią. "
             "Spróbuj ponownie za chwilę; jeśli to się powtarza, zgłoś to administratorowi.")},
        {"closed", [](TServerHarness &h) { h.AddFault(Fault::closeWithoutReply("GET", "Count")); },
         TRestOutcome::TransportFailure,
         QStringLiteral(
             "Brak połączenia z serwerem aplikacji: połączenie zostało przerwane. Sprawdź połączenie z siecią. "
             "Spróbuj ponownie za chwilę; jeśli to się powtarza, zgłoś to administratorowi.")},
        {"too slow", [](TServerHarness &h) { h.AddFault(Fault::delay("GET", "Count", 1500)); },
         TRestOutcome::TransportFailure,
         QStringLiteral(
             "Brak odpowiedzi serwera aplikacji w wyznaczonym czasie. Spróbuj ponownie za chwilę; jeśli to się "
             "powtarza, zgłoś to administratorowi.")},
        {"elsewhere",
         [](TServerHarness &h) { h.AddFault(Fault::redirect("GET", "Count", "http://example.invalid/Count")); },
         TRestOutcome::TransportFailure,
         QStringLiteral(
             "Brak połączenia z serwerem aplikacji: serwer przekierował żądanie pod inny adres (adres serwera "
             "w ustawieniach programu może być nieaktualny). Zgłoś to administratorowi.")},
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
        // Names the row in a failure message, since all rows share the same checks.
        SCOPED_TRACE(row.Name);
        // A new client for every row, so that LastOutcome() cannot hold the result of an earlier
        // one.
        TCustomObjectFromJSON client(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
        row.Misbehave(Harness);
        // The limit of 300 passed here overrides the fixture's 2000; with the default, the reply
        // delayed by 1500 would arrive in time and the "too slow" row would not fail. -1 is what
        // GetInteger returns for every one of these failures.
        EXPECT_EQ(client.GetInteger(QStringLiteral("Count"), 300), -1);
        // Undoes the "refused" row. Without it each later row would meet a closed port instead of
        // its own fault.
        Harness.Server().resumeListening();
        // The number returned says nothing of the cause, so it is asked for separately, right
        // after the call.
        const TServerOutcome outcome = client.LastOutcome();
        EXPECT_EQ(outcome, row.Kind);
        EXPECT_EQ(ServerFailureText(outcome), row.Text);
        try {
            RaiseServerFailure(outcome);
        } catch (const EServerCallFailed &e) {
            // The exception carries the same text and outcome as the direct query, so both ways of
            // reporting tell the user the same.
            EXPECT_EQ(e.Message(), row.Text);
            EXPECT_EQ(e.Outcome(), row.Kind);
        }
    }
}

// Collects the warnings of the server-access category while it lives.
class TServerAccessLog
{
public:
    // Qt has one message handler for the whole process, so the previous one is kept for the
    // destructor. The lines are static and survive an earlier instance, hence the clearing.
    TServerAccessLog() : FPrevious(qInstallMessageHandler(&TServerAccessLog::Handler)) { Lines().clear(); }
    // Puts back the handler found at construction, so nested instances must be destroyed in
    // reverse order.
    ~TServerAccessLog() { qInstallMessageHandler(FPrevious); }
    // A copy would restore the handler a second time, possibly over one installed since.
    TServerAccessLog(const TServerAccessLog &) = delete;
    TServerAccessLog &operator=(const TServerAccessLog &) = delete;
    // Static because Qt takes a plain function pointer as its handler and hands it no object to
    // store the lines in.
    static QStringList &Lines()
    {
        static QStringList lines;
        return lines;
    }

private:
    // Messages that do not match are dropped, not passed on to the previous handler, so nothing
    // else is logged while an instance lives.
    static void Handler(QtMsgType aType, const QMessageLogContext &aContext, const QString &aMessage)
    {
        // Both the severity and the category must match; a debug line of the same category is not
        // collected.
        if (aType == QtWarningMsg && QLatin1String(aContext.category) == QLatin1String("tessaria.core.server"))
            Lines().append(aMessage);
    }
    QtMessageHandler FPrevious;
};

// A write to a server whose port is closed (nothing listens there any more) raises what happened
// and what to do in Polish; the socket's own words stay in the log. The exception reply of the
// catching form keeps the socket error's number.
TEST_F(ServerOutcome, AWriteToAClosedPortTellsTheUserInPolishAndLogsTheSocketsWords)
{
    TCustomObjectFromJSON client(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
    const QString refused = QStringLiteral(
        "Brak połączenia z serwerem aplikacji: serwer nie przyjmuje połączeń (jest wyłączony albo program łączy się "
        "pod niewłaściwy adres). Spróbuj ponownie za chwilę; jeśli to się powtarza, zgłoś to administratorowi.");
    // Stopped before the log starts, so messages from the shutdown itself are not collected.
    Harness.Server().stopListening();
    const TServerAccessLog log;
    try {
        // The result is thrown away on purpose: this form reports failure by throwing, and
        // reaching the next line is itself a test failure.
        static_cast<void>(client.Update(QStringLiteral("SetThing"), QStringLiteral("{}")));
        ADD_FAILURE() << "a refused connection raised nothing";
    } catch (const EServerCallFailed &e) {
        EXPECT_EQ(e.Message(), refused);
        EXPECT_EQ(e.Outcome().Transport(), THttpOutcome::ConnectionRefused);
    }
    // Asserted, because last() on an empty list is not allowed.
    ASSERT_FALSE(TServerAccessLog::Lines().isEmpty());
    // 10061 is the Winsock number for a refused connection. It belongs in the log, while the text
    // for the user, compared in full above, does not contain it.
    EXPECT_TRUE(TServerAccessLog::Lines().last().contains(QStringLiteral("Socket Error # 10061")))
        << TServerAccessLog::Lines().last().toStdString();

    QString response;
    // This overload does not throw. It returns false and describes the failure as JSON in the
    // response, under "Exception".
    EXPECT_FALSE(client.Update(response, QStringLiteral("SetThing"), QStringLiteral("{}")));
    const QJsonObject exception = QJsonDocument::fromJson(response.toUtf8()).object().value("Exception").toObject();
    EXPECT_EQ(exception.value("Message").toString(), refused);
    // The number is a field of its own, so calling code can read it without searching the
    // translated message.
    EXPECT_EQ(exception.value("ErrorCode").toInt(), 10061);
}

// An exception of the HTTP client that reaches the user (at the event boundary) is read as the
// outcome it stands for, so he gets the same words as from a failed call; any other exception is
// no server failure.
TEST_F(ServerOutcome, TheHttpClientsExceptionsStandForTheirOutcomes)
{
    // Read while the server still listens, so that the request below goes to a port that was just
    // in use and is now closed.
    const quint16 closedPort = Harness.Server().port();
    Harness.Server().stopListening();
    TMyIdHTTP http;
    QByteArray reply;
    try {
        // The HTTP class is used directly, without the REST client that would turn its exception
        // into an EServerCallFailed.
        http.Put(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort), "{}", reply);
        ADD_FAILURE() << "a refused connection raised nothing";
    } catch (const EIdSocketError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Socket Error # 10061"))) << e.what();
        // The socket's English message goes in and an outcome comes out, from which the same
        // Polish text is made as for a failed call.
        const TServerOutcome outcome = OutcomeOfHttpFailure(e);
        EXPECT_EQ(outcome.Transport(), THttpOutcome::ConnectionRefused);
        // Just the beginning is compared here; the whole sentence is checked by the tests above.
        EXPECT_TRUE(ServerFailureText(outcome).startsWith(
            QStringLiteral("Brak połączenia z serwerem aplikacji: serwer nie przyjmuje połączeń")));
    }
    // Each row throws one exception and names the outcome it must be read as; the last one has
    // nothing to do with HTTP.
    const struct
    {
        const char *Name;
        std::function<void()> Raise;
        TRestOutcome Kind;
        QString Text;
    } rows[] = {
        {"a status with the server's reason",
         [] {
             // The third argument is the reply's body, from which the server's reason is taken and
             // added after the status's text.
             throw EIdHTTPProtocolException(QStringLiteral("HTTP/1.1 400 Bad Request"), 400,
                                            R"({"error":"Pole Temat nie może zawierać znaku końca wiersza."})");
         },
         TRestOutcome::HttpError,
         QStringLiteral("Serwer aplikacji nie zrozumiał żądania.\nOdpowiedź serwera: Pole Temat nie może zawierać "
                        "znaku końca wiersza.")},
        {"a time-out", [] { throw EIdReadTimeout(); }, TRestOutcome::TransportFailure,
         QStringLiteral("Brak odpowiedzi serwera aplikacji w wyznaczonym czasie. Spróbuj ponownie za chwilę; jeśli "
                        "to się powtarza, zgłoś to administratorowi.")},
        {"a refused certificate", [] { throw EIdTlsError(QStringLiteral("certificate verify failed"), true); },
         TRestOutcome::TransportFailure,
         QStringLiteral("Brak połączenia z serwerem aplikacji: certyfikat serwera nie jest zaufany (nie wystawił go "
                        "zaufany urząd certyfikacji albo wystawiono go dla innego adresu). Jeśli serwer ma certyfikat "
                        "własnego urzędu, wskaż plik tego urzędu w pliku default.ini: sekcja [TLS], klucz CAFile.")},
        {"a closed connection", [] { throw EIdConnClosedGracefully(); }, TRestOutcome::TransportFailure,
         QStringLiteral("Brak połączenia z serwerem aplikacji: połączenie zostało przerwane. Sprawdź połączenie z "
                        "siecią. Spróbuj ponownie za chwilę; jeśli to się powtarza, zgłoś to administratorowi.")},
        {"no server failure", [] { throw std::runtime_error("odmowa"); }, TRestOutcome::None, QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        try {
            // Thrown for real and caught by its base class, as at an event boundary, so the
            // outcome has to be found from the exception's dynamic type.
            row.Raise();
        } catch (const std::exception &e) {
            const TServerOutcome outcome = OutcomeOfHttpFailure(e);
            EXPECT_EQ(outcome, row.Kind);
            // An exception that is no server failure has an outcome of None, and its text is left
            // unchecked.
            if (row.Kind != TRestOutcome::None) {
                EXPECT_EQ(ServerFailureText(outcome), row.Text);
            }
        }
    }
}

TEST(ServerErrorReason, OnlyTheErrorTextOfAnObjectCutToLength)
{
    // 20 characters over the limit, so it has to be cut.
    const QString longReason(MaxServerReason + 20, QLatin1Char('x'));
    // Spaces and line breaks are trimmed at the ends and joined into one inside, so "  dwa\n
    // wiersze " gives "dwa wiersze". A number, another key, an array, HTML or an empty body gives
    // no reason. The last row keeps MaxServerReason - 3 characters and adds three dots, which
    // makes exactly the limit.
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
    // The envelope's result is an array, and GetInteger takes the 3 out of it.
    Harness.AddFault(Fault::respond("GET", "Count", 200, "OK", R"({"result":[3]})"));
    EXPECT_EQ(client.GetInteger(QStringLiteral("Count")), 3);
    // The outcome is recorded for a good call too, with its HTTP status, and its failure text is
    // empty, so it can be queried without checking for success first.
    EXPECT_TRUE(client.LastOutcome().Succeeded());
    EXPECT_EQ(client.LastOutcome().HttpStatus(), 200);
    EXPECT_EQ(ServerFailureText(client.LastOutcome()), QString());
}

} // namespace
