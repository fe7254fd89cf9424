/*
 * Passes each message to EIdException and keeps the status, the reply body or the socket number
 * beside it; the default read time-out and the graceful close carry fixed texts.
 */
#include "platform/http/HttpExceptions.h"

EIdHTTPProtocolException::EIdHTTPProtocolException(const QString &aMessage, int aErrorCode,
                                                   const QByteArray &aErrorMessage)
    : EIdException(aMessage), FErrorCode(aErrorCode), FErrorMessage(aErrorMessage)
{
}

EIdSocketError::EIdSocketError(const QString &aMessage, int aLastError) : EIdException(aMessage), FLastError(aLastError)
{
}

EIdReadTimeout::EIdReadTimeout() : EIdException(QStringLiteral("Read timed out.")) {}

EIdConnClosedGracefully::EIdConnClosedGracefully() : EIdException(QStringLiteral("Connection Closed Gracefully.")) {}
