#include "server/http/Connection.h"

#include "server/base/ServerLog.h"
#include "server/http/Server.h"

#include <boost/asio/post.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/status.hpp>

#include <sys/socket.h>

#include <cerrno>

namespace server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Replies go out in pieces of this size, each within the write time-out.
constexpr qsizetype WritePiece = 256 * 1024;
// The most room a connection keeps for its replies between them.
constexpr qsizetype KeptOutBytes = 64 * 1024;
// What a refused request may still send before the connection closes, so that the client reads
// the refusal instead of a reset.
constexpr int DrainMs = 1000;
constexpr std::size_t DrainBytes = 1024 * 1024;

// The status line and headers of a reply, then aBody; without a length the body follows in
// chunks. Written into aOut (its room kept: a connection reuses it for every reply).
void composeReply(QByteArray &aOut, const Reply &reply, const Outcome &outcome, std::optional<qsizetype> length,
                  bool keepAlive, const QByteArray &aBody = {})
{
    QByteArray phrase = reply.reason;
    if (phrase.isEmpty()) {
        const boost::beast::string_view standard =
            boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(reply.status));
        phrase = QByteArray::fromRawData(standard.data(), static_cast<qsizetype>(standard.size()));
    }
    aOut.resize(0);
    aOut.reserve(160 + reply.contentType.size() + reply.challenge.size() + outcome.location.size() +
                 (outcome.pragma ? outcome.pragma->size() : 0) + aBody.size());
    aOut.append("HTTP/1.1 ").append(QByteArray::number(reply.status)).append(' ').append(phrase).append("\r\n");
    if (!reply.contentType.isEmpty())
        aOut.append("Content-Type: ").append(reply.contentType).append("\r\n");
    if (outcome.pragma && !outcome.pragma->isEmpty())
        aOut.append("Pragma: ").append(*outcome.pragma).append("\r\n");
    if (!outcome.location.isEmpty())
        aOut.append("Location: ").append(outcome.location).append("\r\n");
    if (!reply.challenge.isEmpty())
        aOut.append("WWW-Authenticate: ").append(reply.challenge).append("\r\n");
    if (length)
        aOut.append("Content-Length: ").append(QByteArray::number(*length)).append("\r\n");
    else
        aOut.append("Transfer-Encoding: chunked\r\n");
    if (!keepAlive)
        aOut.append("Connection: close\r\n");
    aOut.append("\r\n").append(aBody);
}

QByteArray replyHead(const Reply &reply, const Outcome &outcome, std::optional<qsizetype> length, bool keepAlive)
{
    QByteArray head;
    composeReply(head, reply, outcome, length, keepAlive);
    return head;
}

} // namespace

Connection::Connection(Listener::Impl &owner, tcp::socket socket)
    : FOwner(owner), FSocket(std::move(socket)), FDeadline(FSocket.get_executor()), FDelay(FSocket.get_executor()),
      FReader(owner.config.limits)
{
    boost::system::error_code error;
    const tcp::endpoint peer = FSocket.remote_endpoint(error);
    if (!error) {
        FPeer = QByteArray::fromStdString(peer.address().to_string());
        FClient = FPeer + ':' + QByteArray::number(peer.port());
    }
    if (owner.tls)
        FTls = std::make_unique<asio::ssl::stream<tcp::socket &>>(FSocket, *owner.tls);
}

Connection::~Connection() = default;

void Connection::start()
{
    FOwner.setIdle(*this, true);
    FPhase = Phase::Waiting;
    // A new connection has the head time-out to shake hands and send its first request.
    arm(FOwner.config.connections.headTimeoutMs);
    handshakeThen([this]() { read(); });
}

void Connection::refuseBusy()
{
    // The refusal is a reply like any other: on https it needs the handshake first.
    arm(FOwner.config.connections.headTimeoutMs);
    handshakeThen([this]() {
        refuse(Refusal{503, "Service Unavailable", QStringLiteral("The server is busy; try again later")});
    });
}

void Connection::handshakeThen(std::function<void()> aThen)
{
    if (!FTls) {
        aThen();
        return;
    }
    FTls->async_handshake(asio::ssl::stream_base::server,
                          [self = shared_from_this(), then = std::move(aThen)](const boost::system::error_code &error) {
                              if (self->FPhase == Phase::Closed)
                                  return;
                              if (error) {
                                  // A client that does not trust the certificate hangs up here.
                                  self->close();
                                  return;
                              }
                              then();
                          });
}

void Connection::closeLater()
{
    asio::post(FSocket.get_executor(), [self = shared_from_this()]() { self->close(); });
}

void Connection::shutdownNow()
{
    // Called under the owner's lock, which close() takes before the socket is closed.
    ::shutdown(FSocket.native_handle(), SHUT_RDWR);
    closeLater();
}

void Connection::read()
{
    if (FReadPending || FPhase == Phase::Closed)
        return;
    FReadPending = true;
    auto done = [self = shared_from_this()](const boost::system::error_code &error, std::size_t size) {
        self->FReadPending = false;
        self->onRead(error, size);
    };
    if (FTls)
        FTls->async_read_some(asio::buffer(FBuffer), std::move(done));
    else
        FSocket.async_read_some(asio::buffer(FBuffer), std::move(done));
}

void Connection::onRead(const boost::system::error_code &error, std::size_t size)
{
    if (FPhase == Phase::Closed)
        return;
    if (FPhase == Phase::Refusing) {
        // What the client still sends after a refusal is read and dropped, within bounds.
        FDrained += size;
        if (error || FDrained > DrainBytes)
            close();
        else if (FDraining)
            read();
        return;
    }
    if (error) {
        // A TLS client may hang up without ending the session first; its request still counts.
        const bool ended = error == asio::error::eof || error == asio::ssl::error::stream_truncated;
        if (ended && FReader.started()) {
            FReader.finish();
            if (FReader.refusal()) {
                refuse(*FReader.refusal());
                return;
            }
            if (FReader.done()) {
                step();
                return;
            }
        }
        close();
        return;
    }
    if (FPhase == Phase::Waiting) {
        FOwner.setIdle(*this, false);
        FOwner.setReading(*this, true);
        FPhase = Phase::Reading;
        arm(FOwner.config.connections.headTimeoutMs);
    }
    const bool inBody = FReader.headDone();
    FReader.feed(FBuffer.data(), size);
    // Inside a body the time-out measures silence; the head has one time-out as a whole.
    if (inBody)
        arm(FOwner.config.connections.bodyTimeoutMs);
    step();
}

void Connection::step()
{
    if (FReader.refusal()) {
        refuse(*FReader.refusal());
        return;
    }
    if (FReader.awaitingBodyLimit()) {
        if (const std::optional<Refusal> busy = decideBodyLimit()) {
            refuse(*busy);
            return;
        }
        arm(FOwner.config.connections.bodyTimeoutMs);
        if (FReader.refusal()) {
            refuse(*FReader.refusal());
            return;
        }
        // The body is welcome: a sender that waits to hear so is told before it is read. (A
        // refused one has had its final answer above, and its body is never asked for.)
        if (FReader.expectsContinue()) {
            write("HTTP/1.1 100 Continue\r\n\r\n", [this, self = shared_from_this()]() { step(); });
            return;
        }
    }
    if (FReader.done()) {
        handleRequest();
        return;
    }
    read();
}

std::optional<Refusal> Connection::decideBodyLimit()
{
    const RequestLimits &limits = FOwner.config.limits;
    if (!FReader.bodyLargerThan(limits.bodyBeforeLogOn)) {
        FReader.setBodyLimit(limits.body);
        return std::nullopt;
    }
    // A large body is read only for a sender who has logged on, and an upload only while its
    // user has a place among the uploads one user sends at once.
    IncomingRequest head = FReader.head();
    head.peer = FPeer;
    head.client = FClient;
    Server::BodyAdmission admission = FOwner.server.admitsBody(head);
    if (admission.forbidden)
        return Refusal{403, "Forbidden", *admission.forbidden};
    if (admission.busy)
        return Refusal{503, "Service Unavailable", *admission.busy};
    FUploadSlot = std::move(admission.uploadSlot);
    FReader.setBodyLimit(admission.admitted ? admission.limit : limits.bodyBeforeLogOn);
    return std::nullopt;
}

void Connection::handleRequest()
{
    FPhase = Phase::Handling;
    FOwner.setReading(*this, false);
    // No time-out while the request is carried out; the timer itself rings on and finds none.
    FDeadlineAt.reset();
    const bool keepAlive = FReader.keepAlive();
    IncomingRequest request = FReader.take();
    request.peer = FPeer;
    request.client = FClient;
    // A log-on (a password hash) goes to the log-on threads, so that failing log-ons never hold up
    // the requests of those logged on. Any other request is carried out here: on the connection's
    // own thread, or on the socket's thread that read it while another socket thread stays free
    // for the other connections; else on the request threads, in the order they came: a slow one
    // (a long list) never holds up the sockets of the others. The upload's place is given back
    // once the request has been carried out.
    const std::optional<bool> logOn = FOwner.server.logOnOrder(request);
    if (!logOn && FOwner.enterSocketHandler(home)) {
        Handled handled = carryOutRequest(request, keepAlive);
        FOwner.leaveSocketHandler(home);
        FUploadSlot.reset();
        finishRequest(std::move(handled), keepAlive);
        return;
    }
    std::function<void()> work = [self = shared_from_this(), request, keepAlive, slot = std::move(FUploadSlot)]() {
        (void)slot;
        Handled handled = self->carryOutRequest(request, keepAlive);
        asio::post(self->FSocket.get_executor(), [self, handled = std::move(handled), keepAlive]() mutable {
            self->finishRequest(std::move(handled), keepAlive);
        });
    };
    if (!logOn) {
        asio::post(FOwner.requestThreads(), std::move(work));
        return;
    }
    const auto busy = []() {
        Outcome outcome;
        outcome.reply =
            errorReply(503, "Service Unavailable",
                       QStringLiteral("Serwer sprawdza teraz zbyt wiele logowań; spróbuj ponownie za chwilę."));
        return outcome;
    };
    // A log-on turned away from the queue later is answered on its own strand.
    std::function<void()> refuse = [self = shared_from_this(), busy]() {
        asio::post(self->FSocket.get_executor(), [self, busy]() {
            if (self->FPhase != Phase::Closed)
                self->afterHandling(busy(), false);
        });
    };
    if (!FOwner.logOns->post(*logOn, std::move(work), std::move(refuse)))
        afterHandling(busy(), false);
}

Connection::Handled Connection::carryOutRequest(const IncomingRequest &request, bool keepAlive)
{
    Handled handled;
    try {
        handled.outcome = FOwner.server.handle(request);
    } catch (const std::exception &) {
        handled.outcome.reset();
    }
    // A plain reply leaves at once, from the thread that carried out the request. What the
    // socket did not take, and all that follows the reply, is the strand's.
    if (handled.outcome && sendsAtOnce(*handled.outcome)) {
        // While the request is carried out the connection writes nothing: its buffer is free.
        const Outcome &outcome = *handled.outcome;
        handled.reply = std::move(FOut);
        composeReply(handled.reply, outcome.reply, outcome, outcome.reply.body.size(), keepAlive, outcome.reply.body);
        handled.sent = sendNow(handled.reply);
    }
    return handled;
}

void Connection::finishRequest(Handled handled, bool keepAlive)
{
    if (FPhase == Phase::Closed)
        return;
    if (!handled.outcome) {
        close();
        return;
    }
    if (handled.sent < 0) {
        afterHandling(*handled.outcome, keepAlive);
        return;
    }
    FPhase = Phase::Writing;
    FOut = std::move(handled.reply);
    FOutOffset = handled.sent;
    writePiece([this, self = shared_from_this(), keepAlive]() { afterReply(keepAlive); });
}

void Connection::afterHandling(const Outcome &outcome, bool keepAlive)
{
    if (outcome.delayMs > 0) {
        FDelay.expires_after(std::chrono::milliseconds(outcome.delayMs));
        FDelay.async_wait([self = shared_from_this(), outcome, keepAlive](const boost::system::error_code &error) {
            if (!error && self->FPhase != Phase::Closed)
                self->carryOut(outcome, keepAlive);
        });
        return;
    }
    carryOut(outcome, keepAlive);
}

void Connection::carryOut(const Outcome &outcome, bool keepAlive)
{
    switch (outcome.action) {
    case Outcome::Action::Reset:
        close(true);
        return;
    case Outcome::Action::Close:
        close();
        return;
    case Outcome::Action::Reply:
        break;
    }
    FPhase = Phase::Writing;
    if (outcome.stream) {
        write(replyHead(outcome.reply, outcome, std::nullopt, keepAlive),
              [this, self = shared_from_this(), outcome, keepAlive]() { writeStream(outcome, keepAlive, 0); });
        return;
    }
    writeReply(outcome.reply, outcome, keepAlive);
}

void Connection::writeReply(const Reply &reply, const Outcome &outcome, bool keepAlive)
{
    if (outcome.announcedLength) {
        // A reply whose length is misstated leaves the connection unusable: it ends with it.
        write(replyHead(reply, outcome, static_cast<qsizetype>(*outcome.announcedLength), false) + reply.body,
              [this, self = shared_from_this()]() { close(); });
        return;
    }
    QByteArray bytes = std::move(FOut);
    composeReply(bytes, reply, outcome, reply.body.size(), keepAlive, reply.body);
    write(std::move(bytes), [this, self = shared_from_this(), keepAlive]() { afterReply(keepAlive); });
}

void Connection::writeStream(const Outcome &outcome, bool keepAlive, int sent)
{
    const StreamedBody &stream = *outcome.stream;
    if (stream.pieces >= 0 && sent >= stream.pieces) {
        write("0\r\n\r\n", [this, self = shared_from_this(), keepAlive]() { afterReply(keepAlive); });
        return;
    }
    const QByteArray chunk = QByteArray::number(stream.piece.size(), 16) + "\r\n" + stream.piece + "\r\n";
    write(chunk, [this, self = shared_from_this(), outcome, keepAlive, sent]() {
        const int interval = outcome.stream->intervalMs;
        if (interval <= 0) {
            writeStream(outcome, keepAlive, sent + 1);
            return;
        }
        FDelay.expires_after(std::chrono::milliseconds(interval));
        FDelay.async_wait([self, outcome, keepAlive, sent](const boost::system::error_code &error) {
            if (!error && self->FPhase != Phase::Closed)
                self->writeStream(outcome, keepAlive, sent + 1);
        });
    });
}

bool Connection::sendsAtOnce(const Outcome &outcome) const
{
    return !FTls && outcome.action == Outcome::Action::Reply && outcome.delayMs <= 0 && !outcome.stream &&
           !outcome.announcedLength;
}

qsizetype Connection::sendNow(const QByteArray &bytes)
{
    std::lock_guard guard(FSocketLock);
    if (!FSocket.is_open())
        return -1;
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t written = ::send(FSocket.native_handle(), bytes.constData() + sent,
                                       static_cast<std::size_t>(bytes.size() - sent), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (written > 0) {
            sent += written;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        // The socket's buffer is full, or the send failed: the strand's write goes on from here
        // (and meets the failure itself).
        break;
    }
    return sent;
}

void Connection::write(QByteArray bytes, std::function<void()> then)
{
    FOut = std::move(bytes);
    FOutOffset = 0;
    writePiece(std::move(then));
}

void Connection::writePiece(std::function<void()> then)
{
    if (FPhase == Phase::Closed)
        return;
    if (FOutOffset >= FOut.size()) {
        // The room is kept for the next reply, unless a large one left much of it.
        if (FOut.capacity() > KeptOutBytes)
            FOut = QByteArray();
        else
            FOut.resize(0);
        then();
        return;
    }
    // A client that stops reading holds the reply no longer than the write time-out.
    arm(FOwner.config.connections.bodyTimeoutMs);
    const qsizetype piece = std::min(WritePiece, FOut.size() - FOutOffset);
    const auto buffer = asio::buffer(FOut.constData() + FOutOffset, static_cast<std::size_t>(piece));
    auto done = [self = shared_from_this(), then = std::move(then)](const boost::system::error_code &error,
                                                                    std::size_t written) mutable {
        if (error) {
            self->close();
            return;
        }
        self->FOutOffset += static_cast<qsizetype>(written);
        self->writePiece(std::move(then));
    };
    if (FTls)
        asio::async_write(*FTls, buffer, std::move(done));
    else
        asio::async_write(FSocket, buffer, std::move(done));
}

void Connection::afterReply(bool keepAlive)
{
    if (!keepAlive) {
        close();
        return;
    }
    if (FReader.refusal() || FReader.started()) {
        // The next request came right behind the last one: taken in its turn on the strand, so
        // that a client sending many at once neither deepens this thread's stack nor holds it.
        FPhase = Phase::Reading;
        FOwner.setReading(*this, true);
        arm(FOwner.config.connections.headTimeoutMs);
        asio::post(FSocket.get_executor(), [self = shared_from_this()]() {
            if (self->FPhase == Phase::Reading)
                self->step();
        });
        return;
    }
    waitIdle();
}

void Connection::waitIdle()
{
    FPhase = Phase::Waiting;
    FOwner.setIdle(*this, true);
    arm(FOwner.config.connections.idleTimeoutMs);
    read();
}

void Connection::refuse(const Refusal &refusal)
{
    if (FPhase == Phase::Refusing || FPhase == Phase::Closed)
        return;
    FPhase = Phase::Refusing;
    qCInfo(lcServer).noquote() << "Refused a request from" << QString::fromLatin1(FPeer) << "-" << refusal.status
                               << refusal.message;
    FOwner.setIdle(*this, false);
    FOwner.setReading(*this, false);
    const Reply reply = refusalReply(refusal);
    write(replyHead(reply, Outcome{}, reply.body.size(), false) + reply.body,
          [this, self = shared_from_this()]() { drainAndClose(); });
}

void Connection::drainAndClose()
{
    boost::system::error_code ignored;
    FSocket.shutdown(tcp::socket::shutdown_send, ignored);
    FDraining = true;
    arm(DrainMs);
    read();
}

void Connection::arm(int ms)
{
    const Clock::time_point at = Clock::now() + std::chrono::milliseconds(std::max(ms, 1));
    FDeadlineAt = at;
    // The timer is set again only when it would ring too late. Each request moves the deadline
    // later, and setting the timer each time cost system calls on every request; a timer that
    // rings early is set for the deadline then in force.
    if (!FTimerPending || FTimerAt > at)
        waitUntil(at);
}

void Connection::waitUntil(Clock::time_point at)
{
    FTimerPending = true;
    FTimerAt = at;
    const unsigned wait = ++FTimerWait;
    FDeadline.expires_at(at);
    FDeadline.async_wait([self = shared_from_this(), wait](const boost::system::error_code &error) {
        // A wait replaced by a nearer one says nothing.
        if (wait != self->FTimerWait)
            return;
        self->FTimerPending = false;
        if (error || self->FPhase == Phase::Closed || !self->FDeadlineAt)
            return;
        if (Clock::now() < *self->FDeadlineAt) {
            self->waitUntil(*self->FDeadlineAt);
            return;
        }
        self->FDeadlineAt.reset();
        self->onDeadline();
    });
}

void Connection::onDeadline()
{
    switch (FPhase) {
    case Phase::Reading:
        refuse(Refusal{408, "Request Timeout", QStringLiteral("The request did not arrive in time")});
        return;
    case Phase::Waiting:
    case Phase::Handling:
    case Phase::Writing:
    case Phase::Refusing:
    case Phase::Closed:
        close();
        return;
    }
}

void Connection::close(bool reset)
{
    if (FPhase == Phase::Closed)
        return;
    FPhase = Phase::Closed;
    FUploadSlot.reset();
    FDeadlineAt.reset();
    FDeadline.cancel();
    FDelay.cancel();
    // Out of the register before the socket closes: shutdownNow() works on the open socket only.
    FOwner.forget(*this);
    boost::system::error_code ignored;
    std::lock_guard guard(FSocketLock);
    if (reset) {
        // An abortive close: the peer sees "connection reset" instead of a reply.
        FSocket.set_option(asio::socket_base::linger(true, 0), ignored);
    } else {
        FSocket.shutdown(tcp::socket::shutdown_both, ignored);
    }
    FSocket.close(ignored);
}

} // namespace server
