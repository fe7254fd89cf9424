#pragma once

#include "platform/exceptions/Exceptions.h"

#include <QByteArray>

// The HTTP client's failures, shaped after the platform client's exception classes because the
// failure map of `TMyIdHTTP` and its callers decide on the class, the status and the message.

// Any failure of the HTTP client that is neither an HTTP error reply nor a socket error.
class EIdException : public Exception
{
public:
    using Exception::Exception;
};

// The server answered with a status the client does not accept. `Message()` starts with the
// status line ("HTTP/1.1 403 Session has expired"), as the session and version checks read it.
class EIdHTTPProtocolException : public EIdException
{
public:
    EIdHTTPProtocolException(const QString &aMessage, int aErrorCode, const QByteArray &aErrorMessage);
    int ErrorCode() const { return FErrorCode; }
    // The reply body.
    const QByteArray &ErrorMessage() const { return FErrorMessage; }

private:
    int FErrorCode;
    QByteArray FErrorMessage;
};

// A socket condition, numbered as the platform numbers them (10061 refused, 10054 reset by the
// peer, 10060 timed out), because callers and the exception replies carry these numbers.
class EIdSocketError : public EIdException
{
public:
    EIdSocketError(const QString &aMessage, int aLastError);
    int LastError() const { return FLastError; }

private:
    int FLastError;
};

// No byte arrived within the read time-out, or the retry's deadline passed.
class EIdReadTimeout : public EIdException
{
public:
    EIdReadTimeout();
    explicit EIdReadTimeout(const QString &aMessage) : EIdException(aMessage) {}
};

// The server closed the connection without a (complete) reply.
class EIdConnClosedGracefully : public EIdException
{
public:
    EIdConnClosedGracefully();
};

// The TLS handshake or the certificate check failed.
class EIdTlsError : public EIdException
{
public:
    explicit EIdTlsError(const QString &aMessage, bool aCertificateRejected = false)
        : EIdException(aMessage), FCertificateRejected(aCertificateRejected)
    {
    }
    // The server's certificate was not trusted (no trusted authority signed it, or it names
    // another host): the one TLS failure an administrator mends with a setting.
    bool CertificateRejected() const { return FCertificateRejected; }

private:
    bool FCertificateRejected;
};

// A redirect to another scheme, host or port: refused so that the credentials and the session
// never leave the server they were meant for.
class EIdRedirectRefused : public EIdException
{
public:
    using EIdException::EIdException;
};

// The caller's progress handler asked to stop the exchange.
class EIdAborted : public EIdException
{
public:
    EIdAborted() : EIdException(QStringLiteral("Transfer aborted.")) {}
};

constexpr int WSAECONNRESET = 10054;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
