#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace server {

// A failure a method handler answers with: the status, its reason phrase and the message that
// goes into the {"error": ...} body.
class ServerError : public std::runtime_error
{
public:
    ServerError(int status, QByteArray reason, const QString &message)
        : std::runtime_error(message.toStdString()), FStatus(status), FReason(std::move(reason)), FMessage(message)
    {
    }
    int status() const { return FStatus; }
    const QByteArray &reason() const { return FReason; }
    const QString &message() const { return FMessage; }

private:
    int FStatus;
    QByteArray FReason;
    QString FMessage;
};

} // namespace server
