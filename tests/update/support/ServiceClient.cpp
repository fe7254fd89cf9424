#include "tests/update/support/ServiceClient.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QThread>

bool TServiceClient::Connect(quint16 aPort)
{
    FSocket.connectToHost(QHostAddress::LocalHost, aPort);
    return FSocket.waitForConnected(5000);
}

QString TServiceClient::Send(const QString &aLine, std::chrono::milliseconds aTimeout)
{
    return SendRaw(aLine.toUtf8() + "\r\n", aTimeout);
}

QString TServiceClient::SendRaw(const QByteArray &aBytes, std::chrono::milliseconds aTimeout)
{
    if (FSocket.state() != QAbstractSocket::ConnectedState)
        return Closed;
    FSocket.write(aBytes);
    FSocket.waitForBytesWritten(2000);
    const QDeadlineTimer deadline(aTimeout);
    while (!FBuffer.contains('\n')) {
        if (deadline.hasExpired())
            return NoReply;
        if (!FSocket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
            if (FSocket.state() != QAbstractSocket::ConnectedState)
                return Closed;
            continue;
        }
        FBuffer += FSocket.readAll();
    }
    const qsizetype end = FBuffer.indexOf('\n');
    QByteArray line = FBuffer.left(end);
    FBuffer.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QString TServiceClient::PollUntilDone(std::chrono::milliseconds aTimeout)
{
    const QDeadlineTimer deadline(aTimeout);
    QString reply;
    do {
        QThread::msleep(50);
        reply = Send(QString());
    } while (reply == QLatin1String("2") && !deadline.hasExpired());
    return reply;
}

bool TServiceClient::ClosedByService(std::chrono::milliseconds aTimeout)
{
    const QDeadlineTimer deadline(aTimeout);
    while (!deadline.hasExpired()) {
        if (FSocket.state() != QAbstractSocket::ConnectedState)
            return true;
        if (!FSocket.waitForReadyRead(50) && FSocket.state() != QAbstractSocket::ConnectedState)
            return true;
        FSocket.readAll();
    }
    return FSocket.state() != QAbstractSocket::ConnectedState;
}
