/*
 * Talks to the update service over a non-blocking loopback TCP socket, one line out and one line
 * back. Connect opens the socket, Request sends a line and hands ReadServiceLine a reader for the
 * reply, and FBuffer keeps bytes that arrived after a line end. Waiting is done with poll. Request
 * needs a successful Connect first and otherwise answers nullopt.
 */
#include "shell/update/UpdateServiceClient.h"

#include <QDeadlineTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr quint16 DefaultPort = 3211;
// A reply longer than this is no reply of the service.
constexpr qsizetype MaxReplyBytes = 16384;

} // namespace

quint16 UpdateServicePort()
{
    bool ok = false;
    const uint port = qEnvironmentVariable("TESSARIA_UPDATE_SERVICE_PORT").toUInt(&ok);
    // Text that is no number, 0 and values such as 70000 fall back to the default port.
    return ok && port > 0 && port <= 65535 ? static_cast<quint16>(port) : DefaultPort;
}

TServiceLine ReadServiceLine(const TServiceRead &aRead, QByteArray &aBuffer, int aTimeoutMs, qsizetype aMaxBytes)
{
    const QDeadlineTimer deadline(aTimeoutMs);
    // The buffer is looked at before the clock, so a line already received is returned even with a
    // time-out of 0.
    while (!aBuffer.contains('\n')) {
        if (deadline.hasExpired() || (aMaxBytes > 0 && aBuffer.size() > aMaxBytes))
            return {TServiceLineEnd::TimedOut, {}};
        // At least 1 ms is passed, so a remainder rounded down to 0 does not turn the wait into a
        // busy loop.
        if (!aRead(aBuffer, static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            return {TServiceLineEnd::Closed, {}};
    }
    const qsizetype end = aBuffer.indexOf('\n');
    QByteArray line = aBuffer.left(end);
    // From "OK\r\nNEXT" the line is "OK\r" and four bytes go, leaving "NEXT" for the next call.
    aBuffer.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return {TServiceLineEnd::Line, QString::fromUtf8(line)};
}

TUpdateServiceClient::TUpdateServiceClient(quint16 aPort, int aReadTimeoutMs)
    : FPort(aPort), FReadTimeoutMs(aReadTimeoutMs)
{
}

TUpdateServiceClient::~TUpdateServiceClient()
{
    Disconnect();
}

bool TUpdateServiceClient::Connect()
{
    Disconnect();
    FSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (FSocket < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(FPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(FSocket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        // Connecting goes on in the background: wait for it as long as for a reply.
        pollfd wait{FSocket, POLLOUT, 0};
        // errno must be read before another call can change it.
        int error = errno == EINPROGRESS ? 0 : errno;
        socklen_t length = sizeof error;
        // poll reports a failed attempt as writable too, so SO_ERROR has to tell whether the
        // connection was made.
        if (error != 0 || poll(&wait, 1, FReadTimeoutMs) != 1 ||
            getsockopt(FSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            Disconnect();
            return false;
        }
    }
    // Leftovers of an earlier connection must not pass for replies on this one.
    FBuffer.clear();
    return true;
}

void TUpdateServiceClient::Disconnect()
{
    if (FSocket >= 0)
        close(FSocket);
    FSocket = -1;
}

std::optional<QString> TUpdateServiceClient::Request(const QString &aLine)
{
    if (FSocket < 0)
        return std::nullopt;
    const QByteArray bytes = aLine.toUtf8() + "\r\n";
    for (qsizetype sent = 0; sent < bytes.size();) {
        // send may take only part of the bytes. MSG_NOSIGNAL turns a broken connection into an
        // error instead of a SIGPIPE that would end the program.
        const ssize_t written =
            send(FSocket, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (written > 0) {
            sent += written;
            continue;
        }
        pollfd wait{FSocket, POLLOUT, 0};
        if (written < 0 && (errno == EAGAIN || errno == EINTR) && poll(&wait, 1, FReadTimeoutMs) == 1)
            continue;
        Disconnect();
        return std::nullopt;
    }
    const auto read = [this](QByteArray &aBuffer, int aWaitMs) {
        pollfd wait{FSocket, POLLIN, 0};
        if (poll(&wait, 1, aWaitMs) <= 0)
            return true; // nothing yet (or interrupted): the caller's clock decides
        char chunk[4096];
        const ssize_t received = recv(FSocket, chunk, sizeof chunk, 0);
        if (received > 0)
            aBuffer.append(chunk, received);
        // recv answers 0 once the other end has closed.
        return received > 0 || (received < 0 && (errno == EAGAIN || errno == EINTR));
    };
    TServiceLine reply = ReadServiceLine(read, FBuffer, FReadTimeoutMs, MaxReplyBytes);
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
