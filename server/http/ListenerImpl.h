#pragma once

#include "server/http/Listener.h"
#include "server/http/LogOnQueue.h"

#include <QByteArray>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <list>
#include <memory>
#include <string>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {

class Connection;
class Server;
struct ServerConfig;

// The listener's shared state: the accepting socket, the socket threads that run the connections
// together, the threads of a connection's own, and the register of open connections with the idle
// ones in the order they fell idle (the longest-idle first), from which the server frees a place
// when it is full.
struct Listener::Impl
{
    // A thread that runs one connection alone, from its accept to its close: its requests are
    // read, carried out and answered there, where the connection's buffers, the read connection
    // and its prepared statements are still in the processor's cache, instead of on whichever
    // socket thread is free next; and no other connection waits while it carries one out.
    struct Home
    {
        boost::asio::io_context io{1};
        std::thread thread;
        std::atomic<int> connections{0}; // 0 or 1
    };

    explicit Impl(Server &aServer);
    ~Impl();

    Server &server;
    const ServerConfig &config;
    boost::asio::io_context io; // the socket threads'
    boost::asio::strand<boost::asio::io_context::executor_type> acceptStrand;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor;
    boost::asio::steady_timer backoffTimer;
    boost::asio::steady_timer sweepTimer;
    boost::asio::ip::tcp::endpoint endpoint;
    // The server's certificate and key when it speaks https; none for plain http.
    std::unique_ptr<boost::asio::ssl::context> tls;
    std::vector<std::thread> workers;
    std::vector<std::unique_ptr<Home>> homes;
    // The threads that carry out requests (Server::handle), apart from the sockets' threads.
    std::unique_ptr<boost::asio::thread_pool> requests;
    boost::asio::thread_pool &requestThreads() { return *requests; }
    // A socket thread may carry out a request itself (no hand-off to a request thread and back)
    // while at least one other socket thread stays free to read, write and time out the other
    // connections; a connection's own thread always may: true when this one may, and then
    // leaveSocketHandler() follows.
    bool enterSocketHandler(int home);
    void leaveSocketHandler(int home);
    std::atomic<int> onSocketThreads{0};
    int socketThreads = 0; // set before the first of them starts
    // A thread of its own for a new connection, counted in, while one is free; else -1 (the
    // socket threads run it). leftHome() when the connection is not kept after all.
    int chooseHome();
    void leftHome(int home);
    bool running() const { return !workers.empty(); }
    // The threads that carry out log-ons (LogOnQueue.h).
    std::unique_ptr<LogOnQueue> logOns;
    int backoffMs = 0;
    int capacity = 0;

    std::mutex lock; // the register below
    std::unordered_map<Connection *, std::shared_ptr<Connection>> connections;
    std::list<Connection *> idle;
    // The connections reading a request, in the order they started it: the slowest first.
    std::list<Connection *> reading;
    std::unordered_map<std::string, int> perAddress; // the connections of each client address
    int acceptedCount = 0;                           // every connection accepted, admitted or not

    void open();
    // Loads the certificate and key the configuration names; raises when they cannot be used.
    void loadCertificate();
    void accept();
    void onAccept(const boost::system::error_code &error, boost::asio::ip::tcp::socket socket);
    void sweepSessions();
    // Registers a new connection; false when every place is taken by one that is busy, or its
    // address holds as many as one address may.
    bool admit(const std::shared_ptr<Connection> &connection);
    // Takes a connection out of the count of its address. Caller holds the lock.
    void released(const Connection &connection);
    void setIdle(Connection &connection, bool idleNow);
    void setReading(Connection &connection, bool readingNow);
    void forget(Connection &connection);
    // Closes the connection idle the longest (of that client address, when one is given); false
    // when none is idle. Caller holds the lock.
    bool evictOldestIdle(const QByteArray &peer = QByteArray());
    // Closes that address's connection that has been reading its request the longest: a client
    // trickling a request gives way to one that completes its own. Caller holds the lock.
    bool evictSlowestReader(const QByteArray &peer);
    // Ends every connection at once (from any thread).
    void dropAll();
    // Runs aWork on the accepting strand and waits for it.
    void onAcceptStrand(const std::function<void()> &work);
};

} // namespace server
