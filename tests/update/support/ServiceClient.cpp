/*
 * Speaks the line dialogue over one blocking loopback socket. Send encodes a line as UTF-8, ends
 * it with CRLF and passes it to SendRaw, which writes it and collects the reply through
 * ReadServiceLine; PollUntilDone repeats empty sends on top of that. FBuffer is handed to each of
 * those reads and is not cleared here by Connect.
 */
#include "tests/update/support/ServiceClient.h"

#include "shell/update/UpdateServiceClient.h"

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
    const auto read = [this](QByteArray &aBuffer, int aWaitMs) {
        if (FSocket.waitForReadyRead(aWaitMs)) {
            aBuffer += FSocket.readAll();
            return true;
        }
        // A quiet spell on a live connection still answers true with nothing appended; false means
        // the connection is gone.
        return FSocket.state() == QAbstractSocket::ConnectedState;
    };
    TServiceLine reply = ReadServiceLine(read, FBuffer, static_cast<int>(aTimeout.count()));
    switch (reply.End) {
    case TServiceLineEnd::Line:
        return std::move(reply.Text);
    case TServiceLineEnd::Closed:
        return Closed;
    case TServiceLineEnd::TimedOut:
        break;
    }
    return NoReply;
}

QString TServiceClient::PollUntilDone(std::chrono::milliseconds aTimeout)
{
    const QDeadlineTimer deadline(aTimeout);
    QString reply;
    // The deadline is looked at only between sends, so the last one may overrun it by its own five
    // seconds; on expiry the answer is still "2".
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
        // Bytes that arrive meanwhile are dropped, not kept in FBuffer.
        FSocket.readAll();
    }
    return FSocket.state() != QAbstractSocket::ConnectedState;
}
