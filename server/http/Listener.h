#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace server {

class Server;

// The sockets: accepts connections on the loopback port and serves them all on a few worker
// threads with keep-alive, time-outs and a cap on their number, handing every request to
// Server::handle and carrying out its outcome.
class Listener
{
public:
    explicit Listener(Server &server);
    ~Listener();
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    // Binds host:port (0: any free port) and starts accepting.
    void start(const QString &host, quint16 port);
    // Stops accepting; open connections go on.
    void pause();
    // Accepts again on the same port.
    void resume();
    // Stops accepting and ends every connection.
    void stop();
    quint16 port() const;
    // Connections in the middle of reading a request head or body.
    int readingCount() const;
    // Connections accepted since the start, admitted or refused.
    int acceptedCount() const;
    // Connections open now, whatever they are doing.
    int openCount() const;

    struct Impl; // shared with the connections (ListenerImpl.h)

private:
    std::unique_ptr<Impl> d;
};

} // namespace server
