#include "shell/update/UpdateServiceClient.h"

#include <QDeadlineTimer>
#include <QHostAddress>

namespace {

constexpr quint16 DefaultPort = 3211;
// A reply longer than this is no reply of the service.
constexpr qsizetype MaxReplyBytes = 16384;

} // namespace

quint16 UpdateServicePort()
{
    bool ok = false;
    const uint port = qEnvironmentVariable("TESSARIA_UPDATE_SERVICE_PORT").toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? static_cast<quint16>(port) : DefaultPort;
}

TServiceLine ReadServiceLine(QTcpSocket &aSocket, QByteArray &aBuffer, int aTimeoutMs, qsizetype aMaxBytes)
{
    const QDeadlineTimer deadline(aTimeoutMs);
    while (!aBuffer.contains('\n')) {
        if (deadline.hasExpired() || (aMaxBytes > 0 && aBuffer.size() > aMaxBytes))
            return {TServiceLineEnd::TimedOut, {}};
        if (!aSocket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
            if (aSocket.state() != QAbstractSocket::ConnectedState)
                return {TServiceLineEnd::Closed, {}};
            continue;
        }
        aBuffer += aSocket.readAll();
    }
    const qsizetype end = aBuffer.indexOf('\n');
    QByteArray line = aBuffer.left(end);
    aBuffer.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return {TServiceLineEnd::Line, QString::fromUtf8(line)};
}

TUpdateServiceClient::TUpdateServiceClient(quint16 aPort, int aReadTimeoutMs)
    : FPort(aPort), FReadTimeoutMs(aReadTimeoutMs)
{
}

bool TUpdateServiceClient::Connect()
{
    FBuffer.clear();
    FSocket.connectToHost(QHostAddress(QHostAddress::LocalHost), FPort);
    return FSocket.waitForConnected(FReadTimeoutMs);
}

void TUpdateServiceClient::Disconnect()
{
    FSocket.disconnectFromHost();
    if (FSocket.state() != QAbstractSocket::UnconnectedState)
        FSocket.waitForDisconnected(500);
    FSocket.abort();
}

std::optional<QString> TUpdateServiceClient::Request(const QString &aLine)
{
    if (FSocket.state() != QAbstractSocket::ConnectedState)
        return std::nullopt;
    FSocket.write(aLine.toUtf8() + "\r\n");
    TServiceLine reply = ReadServiceLine(FSocket, FBuffer, FReadTimeoutMs, MaxReplyBytes);
    if (reply.End != TServiceLineEnd::Line)
        return std::nullopt;
    return std::move(reply.Text);
}

bool TUpdateServiceClient::Answers(quint16 aPort)
{
    TUpdateServiceClient client(aPort);
    const bool connected = client.Connect();
    client.Disconnect();
    return connected;
}
