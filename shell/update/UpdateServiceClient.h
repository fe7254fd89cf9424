#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpSocket>

#include <optional>

// The port of the update service: 3211, or the one TESSARIA_UPDATE_SERVICE_PORT names (tests
// start the service on a free port).
quint16 UpdateServicePort();

// The client end of the update service's line dialogue: always 127.0.0.1 (never a name that could
// resolve elsewhere), lines as UTF-8 with CR LF, one reply line per request within the time-out.
class TUpdateServiceClient
{
public:
    explicit TUpdateServiceClient(quint16 aPort = UpdateServicePort(), int aReadTimeoutMs = 2000);

    bool Connect();
    void Disconnect();
    // Sends one line and reads the reply; nullopt when the connection failed, closed or the reply
    // did not come in time.
    std::optional<QString> Request(const QString &aLine);

    // Whether the service accepts a connection (opened and closed at once, nothing sent).
    static bool Answers(quint16 aPort = UpdateServicePort());

private:
    quint16 FPort;
    int FReadTimeoutMs;
    QTcpSocket FSocket;
    QByteArray FBuffer;
};
