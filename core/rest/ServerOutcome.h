#pragma once

#include "platform/exceptions/Exceptions.h"
#include "platform/http/MyIdHTTP.h"

#include <QByteArrayView>
#include <QString>

// How a server call ended, besides its legacy answer (the documents' empty text, -1, False ...).
enum class TRestOutcome
{
    None,
    Ok,               // an envelope (or, for the raw calls, a 2xx reply)
    Empty,            // a 2xx reply with no body
    TransportFailure, // refused, reset, timed out, closed, TLS, refused redirect
    HttpError,        // an error status (possibly turned into a code or an error reply)
    NotAnEnvelope,    // a 2xx reply that is not {"result":[...]} with an element
};

// The outcome of one server call as a value: its kind and, for the user's message, what the
// transport reported and the HTTP status that came back. Compared with a TRestOutcome only the
// kind counts, so `client.LastOutcome() == TRestOutcome::Ok` reads as it says. An error reply also
// brings the reason the server gave, when it gave one.
class TServerOutcome
{
public:
    TServerOutcome() = default;
    // An outcome of that kind with no transport detail (a reply read as no envelope ...).
    TServerOutcome(TRestOutcome aKind) : FKind(aKind) {} // implicit: a kind is an outcome
    TServerOutcome(TRestOutcome aKind, THttpOutcome aTransport, int aHttpStatus, QString aServerReason = {})
        : FKind(aKind), FTransport(aTransport), FHttpStatus(aHttpStatus), FServerReason(std::move(aServerReason))
    {
    }

    TRestOutcome Kind() const { return FKind; }
    THttpOutcome Transport() const { return FTransport; }
    // The status of the reply, 0 when none arrived.
    int HttpStatus() const { return FHttpStatus; }
    // The reason an error reply gave ({"error": "..."}), empty when none.
    const QString &ServerReason() const { return FServerReason; }
    bool Succeeded() const { return FKind == TRestOutcome::Ok; }
    // The same call, read as another kind (a 2xx reply that held no envelope ...).
    TServerOutcome WithKind(TRestOutcome aKind) const { return {aKind, FTransport, FHttpStatus, FServerReason}; }

    friend bool operator==(const TServerOutcome &aOutcome, TRestOutcome aKind) { return aOutcome.FKind == aKind; }

private:
    TRestOutcome FKind = TRestOutcome::None;
    THttpOutcome FTransport = THttpOutcome::None;
    int FHttpStatus = 0;
    QString FServerReason;
};

// The reason in the body of an error reply, {"error": "..."} as the application server writes it:
// its text cut to MaxServerReason characters, or empty when the body holds no such text.
QString ServerErrorReason(QByteArrayView aBody);
inline constexpr qsizetype MaxServerReason = 500;

// The message the user sees for a failed server call: one text per way a call can fail, the
// HTTP statuses through their table followed by the server's reason when it gave one. Empty for a
// call that succeeded.
QString ServerFailureText(const TServerOutcome &aOutcome);

// The outcome a failure of the HTTP client raised stands for: a transport failure by its class,
// an error status by its number and the server's reason; None for anything else (EServerCallFailed
// among them, which already speaks the user's words). Where such an exception reaches the user,
// ServerFailureText of this is what he reads.
TServerOutcome OutcomeOfHttpFailure(const std::exception &aError);

// A server call that failed; the message is ServerFailureText of its outcome.
class EServerCallFailed : public Exception
{
public:
    explicit EServerCallFailed(const TServerOutcome &aOutcome);
    const TServerOutcome &Outcome() const { return FOutcome; }

private:
    TServerOutcome FOutcome;
};

// The one way a failed outcome becomes an error: raises EServerCallFailed.
[[noreturn]] void RaiseServerFailure(const TServerOutcome &aOutcome);
