#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpSocket>

#include <chrono>

// One connection to the server that writes bytes exactly as given and reads what comes back: for
// requests our own client never sends (malformed, oversized, slow, idle).
class TRawConnection
{
public:
    // From 127.0.0.1, or from another loopback address (another client machine) when one is given.
    explicit TRawConnection(quint16 aPort, const QString &aFromAddress = {});
    TRawConnection(const TRawConnection &) = delete;
    TRawConnection &operator=(const TRawConnection &) = delete;

    bool Connected() const { return FConnected; }
    void Send(const QByteArray &aBytes);
    // One reply: the head and as much body as its Content-Length gives; empty when none came
    // within aTimeout.
    QByteArray ReadReply(std::chrono::milliseconds aTimeout = std::chrono::seconds(5));
    // Whether the server closed the connection within aTimeout; what it sent meanwhile is kept
    // for ReadReply.
    bool WaitClosed(std::chrono::milliseconds aTimeout = std::chrono::seconds(5));

    // "HTTP/1.1 413 Payload Too Large..." -> 413; 0 when not a reply.
    static int Status(const QByteArray &aReply);
    // What follows the head.
    static QByteArray Body(const QByteArray &aReply);

private:
    bool ReadMore(std::chrono::steady_clock::time_point aDeadline);

    QTcpSocket FSocket;
    QByteArray FBuffer;
    bool FConnected = false;
};

// "Authorization: Basic ..." for a login and password in the server's code page.
QByteArray BasicAuthorizationHeader(const QString &aLogin, const QString &aPassword);
