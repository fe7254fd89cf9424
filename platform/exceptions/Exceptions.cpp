/*
 * Builds the exceptions' messages, kept as QString and as UTF-8 so that what() can hand out a
 * pointer without converting.
 */
#include "platform/exceptions/Exceptions.h"

#include <cerrno>
#include <cstring>

Exception::Exception(const QString &aMessage) : FMessage(aMessage), FUtf8(aMessage.toUtf8()) {}

EOSError::EOSError(const QString &aMessage, int aErrorCode) : Exception(aMessage), FErrorCode(aErrorCode) {}

EAbort::EAbort() : Exception(QStringLiteral("Operation aborted")) {}

void RaiseLastOSError()
{
    // Copied first, because building the message may change errno.
    const int code = errno;
    throw EOSError(
        QStringLiteral("System Error.  Code: %1.\n%2").arg(code).arg(QString::fromLocal8Bit(std::strerror(code))),
        code);
}
