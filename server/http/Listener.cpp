#include "server/http/Listener.h"

#include "server/http/RequestConversion.h"
#include "server/http/Server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr std::uint64_t BodyLimit = 1024ull * 1024 * 1024;
constexpr std::uint32_t HeaderLimit = 64 * 1024;

struct Connection
{
    std::shared_ptr<tcp::socket> socket;
    std::thread thread;
    bool open = true;          // guarded by the listener's lock
    std::atomic<bool> done{false};
};

}  // namespace

struct Listener::Impl
{
    explicit Impl(Server &aServer) : server(aServer) {}

    Server &server;
    asio::io_context io;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::thread acceptThread;
    tcp::endpoint endpoint;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    std::list<std::unique_ptr<Connection>> connections;

    void acceptLoop();
    void serve(Connection &connection);
    void reap();
    bool waitFor(int ms);
    void closeConnection(Connection &connection, bool reset);
    void dropConnections();
};

void Listener::Impl::dropConnections()
{
    std::lock_guard guard(lock);
    for (auto &connection : connections) {
        if (connection->open)
            ::shutdown(connection->socket->native_handle(), SHUT_RDWR);
    }
}

bool Listener::Impl::waitFor(int ms)
{
    std::unique_lock guard(lock);
    return !wake.wait_for(guard, std::chrono::milliseconds(ms), [this]() { return stopping; });
}

void Listener::Impl::closeConnection(Connection &connection, bool reset)
{
    std::lock_guard guard(lock);
    if (!connection.open)
        return;
    connection.open = false;
    boost::system::error_code ignored;
    if (reset) {
        // An abortive close: the peer sees "connection reset" instead of a reply.
        connection.socket->set_option(asio::socket_base::linger(true, 0), ignored);
    } else {
        connection.socket->shutdown(tcp::socket::shutdown_both, ignored);
    }
    connection.socket->close(ignored);
}

void Listener::Impl::acceptLoop()
{
    for (;;) {
        auto socket = std::make_shared<tcp::socket>(io);
        boost::system::error_code error;
        acceptor->accept(*socket, error);
        if (error) {
            if (!acceptor->is_open() || error == asio::error::invalid_argument
                || error == asio::error::operation_aborted || error == asio::error::bad_descriptor)
                return;
            continue;
        }
        socket->set_option(tcp::no_delay(true), error);
        std::lock_guard guard(lock);
        if (stopping)
            return;
        reap();
        auto connection = std::make_unique<Connection>();
        connection->socket = std::move(socket);
        Connection *raw = connection.get();
        connection->thread = std::thread([this, raw]() {
            serve(*raw);
            raw->done = true;
        });
        connections.push_back(std::move(connection));
    }
}

void Listener::Impl::reap()
{
    for (auto it = connections.begin(); it != connections.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = connections.erase(it);
        } else {
            ++it;
        }
    }
}

void Listener::Impl::serve(Connection &connection)
{
    beast::flat_buffer buffer;
    tcp::socket &socket = *connection.socket;
    for (;;) {
        http::request_parser<http::string_body> parser;
        parser.body_limit(BodyLimit);
        parser.header_limit(HeaderLimit);
        boost::system::error_code error;
        http::read(socket, buffer, parser, error);
        if (error)
            break;
        const http::request<http::string_body> &request = parser.get();
        const Outcome outcome = server.handle(toIncoming(request));
        if (outcome.delayMs > 0 && !waitFor(outcome.delayMs))
            break;
        if (outcome.action == Outcome::Action::Reset) {
            closeConnection(connection, true);
            return;
        }
        if (outcome.action == Outcome::Action::Close) {
            closeConnection(connection, false);
            return;
        }
        http::response<http::string_body> response;
        response.version(11);
        response.result(static_cast<unsigned>(outcome.reply.status));
        if (!outcome.reply.reason.isEmpty())
            response.reason(beast::string_view(outcome.reply.reason.constData(), outcome.reply.reason.size()));
        if (!outcome.reply.contentType.isEmpty())
            response.set(http::field::content_type, outcome.reply.contentType.toStdString());
        if (outcome.pragma && !outcome.pragma->isEmpty())
            response.set(http::field::pragma, outcome.pragma->toStdString());
        if (!outcome.location.isEmpty())
            response.set(http::field::location, outcome.location.toStdString());
        if (!outcome.reply.challenge.isEmpty())
            response.set(http::field::www_authenticate, outcome.reply.challenge.toStdString());
        response.body().assign(outcome.reply.body.constData(), static_cast<size_t>(outcome.reply.body.size()));
        response.keep_alive(request.keep_alive());
        response.prepare_payload();
        http::write(socket, response, error);
        if (error || !response.keep_alive())
            break;
    }
    closeConnection(connection, false);
}

Listener::Listener(Server &server) : d(std::make_unique<Impl>(server))
{
}

Listener::~Listener()
{
    stop();
}

void Listener::start(const QString &host, quint16 port)
{
    d->endpoint = tcp::endpoint(asio::ip::make_address(host.toStdString()), port);
    d->acceptor = std::make_unique<tcp::acceptor>(d->io);
    d->acceptor->open(d->endpoint.protocol());
    d->acceptor->set_option(asio::socket_base::reuse_address(true));
    d->acceptor->bind(d->endpoint);
    d->acceptor->listen();
    d->endpoint = d->acceptor->local_endpoint();
    d->acceptThread = std::thread([this]() { d->acceptLoop(); });
}

void Listener::pause()
{
    if (!d->acceptor)
        return;
    // Unblocks the accepting thread; closing the socket from here would race with it.
    ::shutdown(d->acceptor->native_handle(), SHUT_RDWR);
    if (d->acceptThread.joinable())
        d->acceptThread.join();
    boost::system::error_code ignored;
    d->acceptor->close(ignored);
    d->acceptor.reset();
    // A server that does not listen has no connections either: kept-alive ones would still
    // answer the client.
    d->dropConnections();
}

void Listener::resume()
{
    if (d->acceptor)
        return;
    start(QString::fromStdString(d->endpoint.address().to_string()), d->endpoint.port());
}

void Listener::stop()
{
    pause();
    std::list<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard guard(d->lock);
        d->stopping = true;
        connections.swap(d->connections);
    }
    d->wake.notify_all();
    for (auto &connection : connections)
        connection->thread.join();
}

quint16 Listener::port() const
{
    return d->endpoint.port();
}

}  // namespace server
