#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The port of the update service: 3211, or the one TESSARIA_UPDATE_SERVICE_PORT names (tests
// start the service on a free port).
quint16 UpdateServicePort();

// Reading one reply line of the service's dialogue (CR LF or LF ended, UTF-8) through aRead, with
// what came before kept in aBuffer. The program's client and the tests' client share it. aRead
// waits up to the given milliseconds for bytes, appends what came to the buffer and answers false
// once the connection has closed.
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
using TServiceRead = std::function<bool(QByteArray &aBuffer, int aWaitMs)>;
TServiceLine ReadServiceLine(const TServiceRead &aRead, QByteArray &aBuffer, int aTimeoutMs, qsizetype aMaxBytes = 0);

// The client end of the update service's line dialogue: always 127.0.0.1 (never a name that could
// resolve elsewhere), lines as UTF-8 with CR LF, one reply line per request within the time-out.
// On the system's own sockets, so that the program needs no network library of Qt's to start.
class TUpdateServiceClient
{
public:
    explicit TUpdateServiceClient(quint16 aPort = UpdateServicePort(), int aReadTimeoutMs = 2000);
    ~TUpdateServiceClient();
    TUpdateServiceClient(const TUpdateServiceClient &) = delete;
    TUpdateServiceClient &operator=(const TUpdateServiceClient &) = delete;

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
    int FSocket = -1;
    QByteArray FBuffer;
};
