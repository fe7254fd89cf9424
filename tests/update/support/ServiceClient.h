#pragma once

#include <QString>
#include <QTcpSocket>

#include <chrono>

// A test's side of the update service's line dialogue, blocking, with a deadline on every reply.
class TServiceClient
{
public:
    static inline const QString Closed = QStringLiteral("<closed>");
    static inline const QString NoReply = QStringLiteral("<no reply>");

    bool Connect(quint16 aPort);
    // Sends one line and answers the reply line, Closed when the service closed the connection,
    // NoReply when nothing came in time.
    QString Send(const QString &aLine, std::chrono::milliseconds aTimeout = std::chrono::seconds(5));
    QString SendRaw(const QByteArray &aBytes, std::chrono::milliseconds aTimeout = std::chrono::seconds(5));
    // Polls with empty lines while the reply is "2"; answers the first other reply.
    QString PollUntilDone(std::chrono::milliseconds aTimeout = std::chrono::seconds(20));
    // Whether the service closes the connection within aTimeout without being sent anything.
    bool ClosedByService(std::chrono::milliseconds aTimeout);
    void Close() { FSocket.abort(); }

private:
    QTcpSocket FSocket;
    QByteArray FBuffer;
};
