/*
 * Speaks HTTP over a plain blocking socket, with no event loop needed. Send pushes bytes out as
 * given; ReadReply and WaitClosed both gather incoming bytes in FBuffer, from which ReadReply cuts
 * one reply at a time. Status and Body then take such a reply apart.
 */
#include "tests/support/RawHttp.h"

#include "platform/strings/CodePages.h"

#include <QHostAddress>

using SteadyClock = std::chrono::steady_clock;

namespace {

// Never below 0, since Qt's waiting calls take -1 as no limit at all.
int MillisecondsUntil(SteadyClock::time_point aDeadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(aDeadline - SteadyClock::now());
    return static_cast<int>(std::max<long long>(left.count(), 0));
}

} // namespace

TRawConnection::TRawConnection(quint16 aPort, const QString &aFromAddress)
{
    // The source address must be bound before connecting.
    if (!aFromAddress.isEmpty())
        FSocket.bind(QHostAddress(aFromAddress));
    FSocket.connectToHost(QHostAddress::LocalHost, aPort);
    FConnected = FSocket.waitForConnected(5000);
}

void TRawConnection::Send(const QByteArray &aBytes)
{
    FSocket.write(aBytes);
    const SteadyClock::time_point deadline = SteadyClock::now() + std::chrono::seconds(5);
    while (FSocket.bytesToWrite() > 0 && FSocket.state() == QAbstractSocket::ConnectedState &&
           FSocket.waitForBytesWritten(MillisecondsUntil(deadline))) {
    }
}

bool TRawConnection::ReadMore(SteadyClock::time_point aDeadline)
{
    // A closed connection may still hold unread bytes; only when those are gone is there nothing
    // more to read.
    if (FSocket.state() != QAbstractSocket::ConnectedState && FSocket.bytesAvailable() == 0)
        return false;
    if (FSocket.bytesAvailable() == 0 && !FSocket.waitForReadyRead(MillisecondsUntil(aDeadline)))
        return FSocket.bytesAvailable() > 0 ? (FBuffer += FSocket.readAll(), true) : false;
    FBuffer += FSocket.readAll();
    return true;
}

// Bytes past the reply stay in FBuffer for the next call, and so does an incomplete reply on
// timeout.
QByteArray TRawConnection::ReadReply(std::chrono::milliseconds aTimeout)
{
    const SteadyClock::time_point deadline = SteadyClock::now() + aTimeout;
    for (;;) {
        const qsizetype headEnd = FBuffer.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            const QByteArray head = FBuffer.left(headEnd).toLower();
            qsizetype length = 0;
            const qsizetype field = head.indexOf("\r\ncontent-length:");
            // 17 is the length of "\r\ncontent-length:". With the head ending at 40 and a length
            // of 5, the reply takes 40 + 4 + 5 = 49 bytes; without the field the body counts as
            // empty.
            if (field >= 0)
                length = head.mid(field + 17, head.indexOf("\r\n", field + 2) - field - 17).trimmed().toLongLong();
            const qsizetype total = headEnd + 4 + length;
            if (FBuffer.size() >= total) {
                const QByteArray reply = FBuffer.left(total);
                FBuffer.remove(0, total);
                return reply;
            }
        }
        if (SteadyClock::now() >= deadline || !ReadMore(deadline))
            return {};
    }
}

bool TRawConnection::WaitClosed(std::chrono::milliseconds aTimeout)
{
    const SteadyClock::time_point deadline = SteadyClock::now() + aTimeout;
    while (FSocket.state() == QAbstractSocket::ConnectedState) {
        if (SteadyClock::now() >= deadline)
            return false;
        // Waits at most 100 ms at a time, then looks at the state and the deadline again.
        if (FSocket.waitForReadyRead(std::min(MillisecondsUntil(deadline), 100)))
            FBuffer += FSocket.readAll();
    }
    // Takes in what arrived together with the close.
    FBuffer += FSocket.readAll();
    return true;
}

int TRawConnection::Status(const QByteArray &aReply)
{
    if (!aReply.startsWith("HTTP/1.1 "))
        return 0;
    // "HTTP/1.1 " is 9 characters long, so the code is the three after it.
    return aReply.mid(9, 3).toInt();
}

QByteArray TRawConnection::Body(const QByteArray &aReply)
{
    const qsizetype headEnd = aReply.indexOf("\r\n\r\n");
    return headEnd < 0 ? QByteArray() : aReply.mid(headEnd + 4);
}

QByteArray BasicAuthorizationHeader(const QString &aLogin, const QString &aPassword)
{
    // The text is encoded before base64, and the line ends without CRLF, which the caller adds.
    return "Authorization: Basic " + EncodeIso8859_2(aLogin + QLatin1Char(':') + aPassword).toBase64();
}
