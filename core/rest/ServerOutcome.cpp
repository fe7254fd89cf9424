/*
 * Turns the end of a server call into a Polish message for the user. OutcomeOfHttpFailure sorts a
 * caught exception into a TServerOutcome, taking the server's own reason from the error body
 * through ServerErrorReason. ServerFailureText words such an outcome, and RaiseServerFailure
 * throws it as an exception that carries both the text and the outcome.
 */
#include "core/rest/ServerOutcome.h"

#include "platform/http/HttpExceptions.h"
#include "platform/http/HttpStatusText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// What the clerk can do about a connection that failed.
QString RetryAdvice()
{
    // The leading blank matters, as the advice is appended straight after a full sentence.
    return QStringLiteral(" Spróbuj ponownie za chwilę; jeśli to się powtarza, zgłoś to administratorowi.");
}

QString AdministratorAdvice()
{
    return QStringLiteral(" Zgłoś to administratorowi.");
}

// What happened to the connection and what to do about it: the transport's own words (a socket
// error's number and text) stay in the log.
QString TransportFailureText(THttpOutcome aTransport)
{
    switch (aTransport) {
    case THttpOutcome::ConnectionRefused:
        return QStringLiteral("Brak połączenia z serwerem aplikacji: serwer nie przyjmuje połączeń (jest wyłączony "
                              "albo program łączy się pod niewłaściwy adres).") +
               RetryAdvice();
    case THttpOutcome::ReadTimeout:
        return QStringLiteral("Brak odpowiedzi serwera aplikacji w wyznaczonym czasie.") + RetryAdvice();
    case THttpOutcome::TlsFailure:
        return QStringLiteral("Brak połączenia z serwerem aplikacji: nie udało się nawiązać bezpiecznego połączenia.") +
               AdministratorAdvice();
    case THttpOutcome::CertificateRejected:
        // No general advice is added here, because the text already names the setting to change.
        return QStringLiteral("Brak połączenia z serwerem aplikacji: certyfikat serwera nie jest zaufany (nie wystawił "
                              "go zaufany urząd certyfikacji albo wystawiono go dla innego adresu). Jeśli serwer ma "
                              "certyfikat własnego urzędu, wskaż plik tego urzędu w pliku default.ini: sekcja [TLS], "
                              "klucz CAFile.");
    case THttpOutcome::RedirectRefused:
        return QStringLiteral("Brak połączenia z serwerem aplikacji: serwer przekierował żądanie pod inny adres (adres "
                              "serwera w ustawieniach programu może być nieaktualny).") +
               AdministratorAdvice();
    // Each transport outcome without a case of its own reads as a broken connection, and so will a
    // newly added one.
    default:
        return QStringLiteral("Brak połączenia z serwerem aplikacji: połączenie zostało przerwane. Sprawdź połączenie "
                              "z siecią.") +
               RetryAdvice();
    }
}

} // namespace

QString ServerErrorReason(QByteArrayView aBody)
{
    // An error reply is small; anything larger is no reason meant for a person.
    if (aBody.isEmpty() || aBody.size() > TMyIdHTTP::MaxErrorBody)
        return QString();
    // A body that is not a JSON object, such as an HTML page, needs no check of its own: object()
    // is then empty and the chain ends in an empty string, as it does when "error" is not a
    // string.
    const QJsonDocument document = QJsonDocument::fromJson(aBody.toByteArray());
    // simplified() folds line breaks and runs of blanks into single spaces, which keeps the reason
    // on one line of the message.
    QString reason = document.object().value(QStringLiteral("error")).toString().simplified();
    if (reason.size() > MaxServerReason)
        reason = reason.left(MaxServerReason - 3) + QStringLiteral("...");
    return reason;
}

QString ServerFailureText(const TServerOutcome &aOutcome)
{
    switch (aOutcome.Kind()) {
    case TRestOutcome::Ok:
        return QString();
    case TRestOutcome::TransportFailure:
        return TransportFailureText(aOutcome.Transport());
    case TRestOutcome::HttpError: {
        // A status of 0 or less means no code to look up, so a general sentence about a refused
        // request stands in.
        const QString status = aOutcome.HttpStatus() > 0 ? HttpStatusText(aOutcome.HttpStatus())
                                                         : QStringLiteral("Serwer aplikacji odrzucił żądanie.");
        if (aOutcome.ServerReason().isEmpty())
            return status;
        return status + QStringLiteral("\nOdpowiedź serwera: ") + aOutcome.ServerReason();
    }
    case TRestOutcome::Empty:
        return QStringLiteral("Serwer aplikacji przysłał pustą odpowiedź.");
    case TRestOutcome::NotAnEnvelope:
        return QStringLiteral("Serwer aplikacji przysłał odpowiedź, której program nie rozumie.");
    // Leaves the switch for the general sentence below, so that Ok is the one kind answered with
    // an empty text.
    case TRestOutcome::None:
        break;
    }
    return QStringLiteral("Wywołanie serwera aplikacji nie powiodło się.");
}

TServerOutcome OutcomeOfHttpFailure(const std::exception &aError)
{
    // Tested first, because this exception means that the server did answer: its status code and
    // body are kept, where a transport failure has neither.
    if (const auto *status = dynamic_cast<const EIdHTTPProtocolException *>(&aError))
        return {TRestOutcome::HttpError, THttpOutcome::HttpError, status->ErrorCode(),
                ServerErrorReason(status->ErrorMessage())};
    const THttpOutcome transport = TransportOutcomeOf(aError);
    // An exception that is no transport failure either gives a default-constructed outcome, so the
    // caller must still handle the exception itself.
    if (transport == THttpOutcome::None)
        return {};
    return {TRestOutcome::TransportFailure, transport, 0};
}

// The message is worded once, at construction. An Ok outcome would give an exception with an empty
// message, so callers check the kind before they raise.
EServerCallFailed::EServerCallFailed(const TServerOutcome &aOutcome)
    : Exception(ServerFailureText(aOutcome)), FOutcome(aOutcome)
{
}

void RaiseServerFailure(const TServerOutcome &aOutcome)
{
    throw EServerCallFailed(aOutcome);
}
