#include "core/rest/ServerOutcome.h"

#include "platform/http/HttpStatusText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString TransportFailureText(THttpOutcome aTransport)
{
    switch (aTransport) {
    case THttpOutcome::ConnectionRefused:
        return QStringLiteral("Brak połączenia z serwerem aplikacji: serwer nie przyjmuje połączeń.");
    case THttpOutcome::ReadTimeout:
        return QStringLiteral("Brak odpowiedzi serwera aplikacji w wyznaczonym czasie.");
    case THttpOutcome::TlsFailure:
        return QStringLiteral("Brak połączenia z serwerem aplikacji: nie udało się nawiązać bezpiecznego połączenia.");
    case THttpOutcome::CertificateRejected:
        return QStringLiteral("Brak połączenia z serwerem aplikacji: certyfikat serwera nie jest zaufany (nie wystawił "
                              "go zaufany urząd certyfikacji albo wystawiono go dla innego adresu). Jeśli serwer ma "
                              "certyfikat własnego urzędu, wskaż plik tego urzędu w pliku default.ini: sekcja [TLS], "
                              "klucz CAFile.");
    case THttpOutcome::RedirectRefused:
        return QStringLiteral("Brak połączenia z serwerem aplikacji: serwer przekierował żądanie pod inny adres.");
    default:
        return QStringLiteral("Brak połączenia z serwerem aplikacji: połączenie zostało przerwane.");
    }
}

} // namespace

QString ServerErrorReason(QByteArrayView aBody)
{
    // An error reply is small; anything larger is no reason meant for a person.
    if (aBody.isEmpty() || aBody.size() > TMyIdHTTP::MaxErrorBody)
        return QString();
    const QJsonDocument document = QJsonDocument::fromJson(aBody.toByteArray());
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
    case TRestOutcome::None:
        break;
    }
    return QStringLiteral("Wywołanie serwera aplikacji nie powiodło się.");
}

EServerCallFailed::EServerCallFailed(const TServerOutcome &aOutcome)
    : Exception(ServerFailureText(aOutcome)), FOutcome(aOutcome)
{
}

void RaiseServerFailure(const TServerOutcome &aOutcome)
{
    throw EServerCallFailed(aOutcome);
}
