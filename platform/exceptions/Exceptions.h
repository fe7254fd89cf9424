#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The exception family of the program. Every failure the user may see carries its Polish (or,
// where the server or the platform speaks English, its original) message; GUI code catches
// `Exception` at the event boundary and shows `Message()`.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &aMessage);
    ~Exception() override = default;

    const QString &Message() const { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A text or value that cannot be turned into the requested type ("'x' is not a valid integer value").
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// A variant that cannot be read as the requested type.
class EVariantTypeCastError : public EConvertError
{
public:
    using EConvertError::EConvertError;
};

// An index outside a list.
class EListError : public Exception
{
public:
    using Exception::Exception;
};

// Data-set failures: unknown field, closed data set, malformed data packet.
class EDatabaseError : public Exception
{
public:
    using Exception::Exception;
};

// A failed operating-system call; `ErrorCode` is errno (or 0 when none applies).
class EOSError : public Exception
{
public:
    EOSError(const QString &aMessage, int aErrorCode);
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// The silent exception: unwinds without a message box.
class EAbort : public Exception
{
public:
    EAbort();
};

// Raises an `EOSError` carrying the text of the current errno.
[[noreturn]] void RaiseLastOSError();
