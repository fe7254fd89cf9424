#pragma once

#include "server/http/ListenerImpl.h"
#include "server/http/RequestReader.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

namespace server {

// One client connection: reads requests within the server's limits and time-outs, hands each to
// Server::handle (on a thread of the connection's own when it was given one, else on the socket
// thread that read it while another socket thread stays free, else on the request threads) and
// carries out its outcome, keeps the connection alive between requests. All of it but
// Server::handle on a request thread (and the first send of a plain reply, which the request
// thread makes itself while the strand leaves the socket alone) runs on the connection's own
// strand. On an https server the requests and replies go through TLS over the socket, after a
// handshake that must end within the head time-out.
class Connection : public std::enable_shared_from_this<Connection>
{
public:
    Connection(Listener::Impl &owner, boost::asio::ip::tcp::socket socket);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void start();
    // Answers 503 without reading a request, then closes: the server is full of busy connections.
    void refuseBusy();
    // Closes the connection on its strand.
    void closeLater();
    // Ends the connection at once from any thread; its strand then closes it.
    void shutdownNow();
    boost::asio::any_io_executor executor() { return FSocket.get_executor(); }
    // The client's address ("127.0.0.1"); empty when the socket had none.
    const QByteArray &peer() const { return FPeer; }

    // The owner's register (guarded by its lock).
    std::list<Connection *>::iterator idleEntry;
    bool inIdleList = false;
    std::list<Connection *>::iterator readingEntry;
    bool inReadingList = false;
    int home = -1; // the connection's own thread (Listener::Impl::homes); -1: the socket threads

private:
    enum class Phase
    {
        Waiting, // for the first byte of a request
        Reading, // a request's head or body
        Handling,
        Writing,
        Refusing,
        Closed,
    };

    // Runs aThen once the TLS handshake is done (at once on plain http); closes on failure.
    void handshakeThen(std::function<void()> aThen);
    void read();
    void onRead(const boost::system::error_code &error, std::size_t size);
    void step();
    // Sets the body's limit by its sender; a refusal when the body may not come at all now.
    std::optional<Refusal> decideBodyLimit();
    void handleRequest();
    // What carrying out a request gave: the outcome (none when the server failed), and for a
    // plain reply the bytes of the reply and how many of them the socket took at once (-1: not
    // sent, the strand carries out the outcome).
    struct Handled
    {
        std::optional<Outcome> outcome;
        QByteArray reply;
        qsizetype sent = -1;
    };
    // Carries out the request on any thread and sends a plain reply at once.
    Handled carryOutRequest(const IncomingRequest &request, bool keepAlive);
    // The rest of the outcome, on the strand.
    void finishRequest(Handled handled, bool keepAlive);
    void afterHandling(const Outcome &outcome, bool keepAlive);
    void carryOut(const Outcome &outcome, bool keepAlive);
    void writeReply(const Reply &reply, const Outcome &outcome, bool keepAlive);
    void writeStream(const Outcome &outcome, bool keepAlive, int sent);
    // Whether the outcome is a plain reply the request thread may send itself.
    bool sendsAtOnce(const Outcome &outcome) const;
    // Sends what the socket takes at once from the request thread: the bytes sent (0 when none),
    // -1 when the connection is already closed.
    qsizetype sendNow(const QByteArray &bytes);
    void write(QByteArray bytes, std::function<void()> then);
    void writePiece(std::function<void()> then);
    void afterReply(bool keepAlive);
    void refuse(const Refusal &refusal);
    void drainAndClose();
    using Clock = std::chrono::steady_clock;
    // Sets the time-out of what the connection does now: ms from now.
    void arm(int ms);
    void waitUntil(Clock::time_point at);
    void onDeadline();
    void close(bool reset = false);
    void waitIdle();

    Listener::Impl &FOwner;
    boost::asio::ip::tcp::socket FSocket;
    // Held while a request thread sends on the socket and while the strand closes it.
    std::mutex FSocketLock;
    std::unique_ptr<boost::asio::ssl::stream<boost::asio::ip::tcp::socket &>> FTls; // https only
    boost::asio::steady_timer FDeadline;
    boost::asio::steady_timer FDelay;
    RequestReader FReader;
    std::array<char, 16 * 1024> FBuffer{};
    QByteArray FOut;
    qsizetype FOutOffset = 0;
    Phase FPhase = Phase::Waiting;
    std::optional<Clock::time_point> FDeadlineAt; // none while a request is carried out
    Clock::time_point FTimerAt;                   // when the timer's pending wait rings
    bool FTimerPending = false;
    unsigned FTimerWait = 0; // the pending wait's number; a replaced wait's handler sees another
    bool FReadPending = false;
    bool FDraining = false;
    std::size_t FDrained = 0;
    QByteArray FPeer;
    QByteArray FClient;                // "address:port"
    std::shared_ptr<void> FUploadSlot; // the sender's place among its user's uploads, while one is read
};

} // namespace server
