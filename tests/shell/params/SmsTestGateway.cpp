/*
 * Answers HTTP requests on a loopback port from a background thread, so a test can see what a
 * client sends and choose what it gets back. The constructor binds and listens before it starts
 * the thread, so the port is known and open once it returns. The thread serves one connection at a
 * time: read a request, record it, pick a reply, write it, close. The recorded requests and
 * scripted replies are shared with the test's thread under one mutex.
 */
#include "tests/shell/params/SmsTestGateway.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// How often an idle gateway looks at its stop flag, and so about the longest the destructor waits
// for it.
constexpr int PollMs = 50;
// The limit holds for each wait for bytes, so a peer that keeps sending may take longer in total.
constexpr int ReadTimeoutMs = 5000;

int BoundLoopbackSocket(quint16 &aPort)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        throw std::runtime_error("socket");
    const int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The port stays zero, which lets the kernel pick a free one; getsockname then reads back
    // which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(s);
        throw std::runtime_error("bind");
    }
    aPort = ntohs(address.sin_port);
    return s;
}

// Reads until aBuffer holds aWanted bytes; false when the peer closed or went silent.
bool ReadAtLeast(int aSocket, QByteArray &aBuffer, qsizetype aWanted)
{
    while (aBuffer.size() < aWanted) {
        pollfd p{aSocket, POLLIN, 0};
        if (::poll(&p, 1, ReadTimeoutMs) <= 0)
            return false;
        char chunk[4096];
        const ssize_t n = ::recv(aSocket, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        aBuffer.append(chunk, n);
    }
    return true;
}

bool ReadRequest(int aSocket, TSmsTestGateway::TRequest &aRequest)
{
    QByteArray buffer;
    qsizetype headEnd = -1;
    while ((headEnd = buffer.indexOf("\r\n\r\n")) < 0) {
        if (!ReadAtLeast(aSocket, buffer, buffer.size() + 1))
            return false;
        // A TLS handshake: this gateway speaks plain HTTP only, and says so by closing at once.
        if (buffer.startsWith('\x16'))
            return false;
    }
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    aRequest.Method = start.value(0);
    aRequest.Target = start.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        aRequest.Headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    // Part of the body may have come with the head. A head of 120 bytes and a Content-Length of 30
    // need 120 + 4 + 30 = 154 bytes; without that header the body is empty.
    if (!ReadAtLeast(aSocket, buffer, headEnd + 4 + length))
        return false;
    aRequest.Body = buffer.mid(headEnd + 4, length);
    return true;
}

void WriteAll(int aSocket, const QByteArray &aBytes)
{
    qsizetype done = 0;
    while (done < aBytes.size()) {
        // MSG_NOSIGNAL turns a client that has gone into an error return; otherwise SIGPIPE would
        // by default end the test process.
        const ssize_t n = ::send(aSocket, aBytes.constData() + done, size_t(aBytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

QByteArray TSmsTestGateway::TRequest::Header(const QByteArray &aName) const
{
    for (const auto &[name, value] : Headers)
        if (name.compare(aName, Qt::CaseInsensitive) == 0)
            return value;
    return QByteArray();
}

QStringList TSmsTestGateway::TRequest::Phones() const
{
    // A body without a "phone" array gives an empty list; an entry that is no string counts as an
    // empty text.
    QStringList phones;
    for (const QJsonValue &phone : QJsonDocument::fromJson(Body).object().value(QLatin1String("phone")).toArray())
        phones.append(phone.toString());
    return phones;
}

TSmsTestGateway::TSmsTestGateway()
{
    FListener = BoundLoopbackSocket(FPort);
    if (::listen(FListener, 16) != 0)
        throw std::runtime_error("listen");
    FThread = std::thread([this]() { Run(); });
}

TSmsTestGateway::~TSmsTestGateway()
{
    // The thread must have ended before the listener closes, since Run still polls and accepts on
    // it.
    FStop = true;
    FThread.join();
    ::close(FListener);
}

QString TSmsTestGateway::BaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(FPort);
}

void TSmsTestGateway::Script(QList<TReply> aReplies)
{
    const std::lock_guard lock(FLock);
    FScript = std::move(aReplies);
}

QList<TSmsTestGateway::TRequest> TSmsTestGateway::Requests() const
{
    const std::lock_guard lock(FLock);
    return FRequests;
}

quint16 TSmsTestGateway::ClosedPort()
{
    // The socket is bound only to learn a free port, then closed without ever listening.
    quint16 port = 0;
    ::close(BoundLoopbackSocket(port));
    return port;
}

void TSmsTestGateway::Run()
{
    while (!FStop) {
        pollfd p{FListener, POLLIN, 0};
        if (::poll(&p, 1, PollMs) <= 0)
            continue;
        const int connection = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        Serve(connection);
        ::close(connection);
    }
}

void TSmsTestGateway::Serve(int aSocket)
{
    TRequest request;
    if (!ReadRequest(aSocket, request))
        return;
    const TReply reply = NextReply(request);
    if (reply.Drop)
        return;
    WriteAll(aSocket, QByteArray("HTTP/1.1 ") + QByteArray::number(reply.Status) +
                          " Gateway\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                          QByteArray::number(reply.Body.size()) + "\r\n\r\n" + reply.Body);
}

TSmsTestGateway::TReply TSmsTestGateway::NextReply(const TRequest &aRequest)
{
    // The request is recorded before its reply goes out, so a client that has its answer finds the
    // request in Requests(); one whose reply is dropped is recorded too.
    const std::lock_guard lock(FLock);
    FRequests.append(aRequest);
    if (!FScript.isEmpty())
        return FScript.takeFirst();
    // Once the script is used up, a request with three phones gets {"queued":3,"unsent":0}.
    const QJsonObject counts{{QStringLiteral("queued"), int(aRequest.Phones().size())}, {QStringLiteral("unsent"), 0}};
    return {200, QJsonDocument(counts).toJson(QJsonDocument::Compact), false};
}
