#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpSocket>

#include <optional>

// The port of the update service: 3211, or the one TESSARIA_UPDATE_SERVICE_PORT names (tests
// start the service on a free port).
quint16 UpdateServicePort();

// Reading one reply line of the service's dialogue (CR LF or LF ended, UTF-8) from aSocket, with
// what came before kept in aBuffer. The program's client and the tests' client share it.
enum class TServiceLineEnd
{
    Line,
    Closed,
    TimedOut,
};
struct TServiceLine
{
    TServiceLineEnd End = TServiceLineEnd::TimedOut;
    QString Text;
};
// aMaxBytes > 0 makes a longer unfinished line end as TimedOut (no reply of the service is that
// long).
TServiceLine ReadServiceLine(QTcpSocket &aSocket, QByteArray &aBuffer, int aTimeoutMs, qsizetype aMaxBytes = 0);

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
