/*
 * Accepts clients on one port, runs each connection on a thread of its own or on the shared socket
 * threads, and keeps the register that decides who is admitted and who gives way. A socket goes
 * from accept() through onAccept() and admit() to its connection's strand, and then the next
 * accept begins. While the threads run, the acceptor is changed on one strand only, and the
 * register is guarded by its lock. start() prepares the pools before the first socket thread runs;
 * stop() ends the log-on and request threads before the threads that serve the sockets.
 */
#include "server/http/Listener.h"

#include "server/http/Connection.h"
#include "server/http/Server.h"
#include "server/base/ServerLog.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>

#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <thread>
#include <future>

namespace server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Back-off of the accepting socket when the process has no descriptor left: first wait, longest.
constexpr int FirstBackoffMs = 10;
constexpr int LongestBackoffMs = 1000;

// Descriptors kept for the database, logs and the program itself.
int connectionsTheProcessCanHold(int wanted)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return wanted;
    const auto available = static_cast<long long>(limit.rlim_cur);
    // At most 64 descriptors are held back, and a quarter of a small limit: 1024 leaves 960
    // places, 100 leaves 75. The clamp needs wanted to be at least 1, which start() sees to.
    const long long reserve = std::min<long long>(64, available / 4);
    return static_cast<int>(std::clamp<long long>(available - reserve, 1, wanted));
}

// A connection's own thread holds descriptors of its own (its poller, its wake-up and its timer):
// a process allowed few descriptors has fewer of them, or none, and keeps the rest for its
// connections and its database.
int ownThreadsTheProcessCanHold(int wanted)
{
    constexpr long long DescriptorsPerThread = 3;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return wanted;
    const auto available = static_cast<long long>(limit.rlim_cur);
    // One thread for every 48 descriptors, so these threads take at most a sixteenth of the limit:
    // 1024 allows 21 of them, 40 allows none, and then the socket threads run every connection.
    return static_cast<int>(std::clamp<long long>(available / (16 * DescriptorsPerThread), 0, wanted));
}

// The processors this process may run on (a server confined to a few of the machine's has no
// more), or the machine's when that cannot be read.
int processorsAvailable()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
    // This may be 0 when the number is unknown; the callers take the larger of it and 4, so no
    // pool ends up without threads.
    return static_cast<int>(std::thread::hardware_concurrency());
}

// The request threads the settings ask for; for 0, one per processor and at least four, so that a
// costly list or two never leave the others' requests without a thread.
int requestThreadCount(int configured)
{
    if (configured > 0)
        return configured;
    return std::max(4, processorsAvailable());
}

// Errors that last until something is freed, be it the process's own limit or the whole system's
// (ENFILE). onAccept() waits after these, but goes straight on after others, which concern a
// single client.
bool outOfDescriptors(const boost::system::error_code &error)
{
    return error == asio::error::no_descriptors || error.value() == ENFILE || error == asio::error::no_buffer_space ||
           error == asio::error::no_memory;
}

} // namespace

Listener::Impl::Impl(Server &aServer)
    : server(aServer), config(aServer.config()), acceptStrand(asio::make_strand(io)), backoffTimer(acceptStrand),
      sweepTimer(io)
{
}

Listener::Impl::~Impl() = default;

bool Listener::Impl::enterSocketHandler(int home)
{
    if (home >= 0)
        return true;
    // One thread is held back: of 4 socket threads 3 may carry out requests at once, and a server
    // with a single one hands every such request to the request threads.
    const int allowed = socketThreads - 1;
    int busy = onSocketThreads.load(std::memory_order_relaxed);
    while (busy < allowed) {
        // A failed exchange loads the current count into busy, so the limit is tested again before
        // each try and two threads cannot both take the last place.
        if (onSocketThreads.compare_exchange_weak(busy, busy + 1, std::memory_order_relaxed))
            return true;
    }
    return false;
}

void Listener::Impl::leaveSocketHandler(int home)
{
    // Needs the same home as enterSocketHandler() got: a connection with its own thread was not
    // counted there, and taking it off here would let too many socket threads in.
    if (home < 0)
        onSocketThreads.fetch_sub(1, std::memory_order_relaxed);
}

int Listener::Impl::chooseHome()
{
    for (std::size_t i = 0; i < homes.size(); ++i) {
        // Set afresh for each thread, because a failed exchange overwrites it with the count it
        // found, and the next try would then look for 1 instead of 0.
        int none = 0;
        if (homes[i]->connections.compare_exchange_strong(none, 1))
            return static_cast<int>(i);
    }
    return -1;
}

void Listener::Impl::leftHome(int home)
{
    if (home >= 0)
        homes[static_cast<std::size_t>(home)]->connections.store(0);
}

void Listener::Impl::loadCertificate()
{
    // With neither file named, tls stays null and the server speaks plain http.
    if (config.tlsCertificateFile.isEmpty() && config.tlsKeyFile.isEmpty())
        return;
    auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1 |
                         asio::ssl::context::single_dh_use);
    context->use_certificate_chain_file(config.tlsCertificateFile.toStdString());
    context->use_private_key_file(config.tlsKeyFile.toStdString(), asio::ssl::context::pem);
    // Handed over last: when a file cannot be loaded, the calls above raise and tls is left as it
    // was.
    tls = std::move(context);
}

void Listener::Impl::open()
{
    acceptor = std::make_unique<tcp::acceptor>(acceptStrand);
    acceptor->open(endpoint.protocol());
    // Lets resume() bind the same port again while old connections on it still linger in the
    // system.
    acceptor->set_option(asio::socket_base::reuse_address(true));
    acceptor->bind(endpoint);
    acceptor->listen(asio::socket_base::max_listen_connections);
    // Reads back what was really bound: for port 0 this is the port the system chose, which port()
    // then reports and a later resume() binds again.
    endpoint = acceptor->local_endpoint();
}

void Listener::Impl::accept()
{
    if (!acceptor || !acceptor->is_open())
        return;
    // One accept is outstanding at a time, and onAccept() starts the next. The handler holds a
    // bare pointer, so this object must live until the threads running io are joined.
    acceptor->async_accept(
        [this](const boost::system::error_code &error, tcp::socket socket) { onAccept(error, std::move(socket)); });
}

void Listener::Impl::onAccept(const boost::system::error_code &error, tcp::socket socket)
{
    // pause() may have closed the acceptor while this handler was queued. No new accept is started
    // then; resume() begins the chain again, and a socket accepted just before is closed as it
    // goes out of scope.
    if (!acceptor || !acceptor->is_open() || error == asio::error::operation_aborted)
        return;
    if (error) {
        if (!outOfDescriptors(error)) {
            accept();
            return;
        }
        // No descriptor left: free one if a connection idles, and wait instead of retrying hot.
        {
            std::lock_guard guard(lock);
            evictOldestIdle();
        }
        // Doubles with each failure in a row: 10, 20, 40 and so on to 640, then 1000 ms from there
        // on. One successful accept sets it back to 0.
        backoffMs = backoffMs == 0 ? FirstBackoffMs : std::min(backoffMs * 2, LongestBackoffMs);
        backoffTimer.expires_after(std::chrono::milliseconds(backoffMs));
        backoffTimer.async_wait([this](const boost::system::error_code &waitError) {
            if (!waitError)
                accept();
        });
        return;
    }
    backoffMs = 0;
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    // A thread of its own while one is free, else the socket threads'.
    const int home = chooseHome();
    // A socket keeps the executor it was made with, here the accepting strand's. The descriptor is
    // therefore released and assigned to a new socket on the connection's own strand.
    tcp::socket homed(home >= 0 ? asio::make_strand(homes[static_cast<std::size_t>(home)]->io) : asio::make_strand(io));
    homed.assign(endpoint.protocol(), socket.release(ignored), ignored);
    auto connection = std::make_shared<Connection>(*this, std::move(homed));
    // Set before admit(), since released() reads it to give the thread back once the connection is
    // registered.
    connection->home = home;
    if (admit(connection)) {
        asio::post(connection->executor(), [connection]() { connection->start(); });
    } else {
        leftHome(home);
        // The register does not hold a refused connection, so the shared pointer in the handler is
        // what keeps it alive until it runs.
        asio::post(connection->executor(), [connection]() { connection->refuseBusy(); });
    }
    accept();
}

bool Listener::Impl::admit(const std::shared_ptr<Connection> &connection)
{
    std::lock_guard guard(lock);
    ++acceptedCount;
    const int perAddressLimit = config.connections.maxConnectionsPerAddress;
    // An address that holds its share makes room among its own idle connections, else waits
    // for one of its own to end: a flood from one address never takes the others' places.
    if (perAddressLimit > 0) {
        const auto held = perAddress.find(connection->peer().toStdString());
        // Tried in this order: an idle connection of the address goes first, and one still reading
        // its request only when none idles. held is not used after this, as an eviction may erase
        // its entry.
        if (held != perAddress.end() && held->second >= perAddressLimit && !evictOldestIdle(connection->peer()) &&
            !evictSlowestReader(connection->peer()))
            return false;
    }
    // Counted after the step above, so a place just freed by the same address is used and nobody
    // else is put out for it.
    if (static_cast<int>(connections.size()) >= capacity && !evictOldestIdle())
        return false;
    connections.emplace(connection.get(), connection);
    ++perAddress[connection->peer().toStdString()];
    // Idle from the start: a newcomer that never sends a byte makes room like any idle one.
    connection->idleEntry = idle.insert(idle.end(), connection.get());
    connection->inIdleList = true;
    return true;
}

bool Listener::Impl::evictOldestIdle(const QByteArray &peer)
{
    auto candidate = idle.begin();
    // A null peer matches every connection, so the front of the list, idle the longest, is taken.
    while (candidate != idle.end() && !peer.isNull() && (*candidate)->peer() != peer)
        ++candidate;
    if (candidate == idle.end())
        return false;
    Connection *oldest = *candidate;
    idle.erase(candidate);
    oldest->inIdleList = false;
    const auto found = connections.find(oldest);
    if (found != connections.end()) {
        found->second->shutdownNow();
        // The counts are settled while the entry still holds the connection; erasing it may drop
        // the last reference.
        released(*found->second);
        connections.erase(found);
    }
    return true;
}

bool Listener::Impl::evictSlowestReader(const QByteArray &peer)
{
    // Connections join this list at the back when they start to read, so the first match is the
    // address's longest reader.
    auto candidate = reading.begin();
    while (candidate != reading.end() && (*candidate)->peer() != peer)
        ++candidate;
    if (candidate == reading.end())
        return false;
    Connection *slowest = *candidate;
    reading.erase(candidate);
    slowest->inReadingList = false;
    const auto found = connections.find(slowest);
    if (found != connections.end()) {
        found->second->shutdownNow();
        released(*found->second);
        connections.erase(found);
    }
    return true;
}

void Listener::Impl::released(const Connection &connection)
{
    leftHome(connection.home);
    const auto count = perAddress.find(connection.peer().toStdString());
    // An address leaves the map with its last connection, so the map never has more entries than
    // there are registered connections.
    if (count != perAddress.end() && --count->second <= 0)
        perAddress.erase(count);
}

void Listener::Impl::setIdle(Connection &connection, bool idleNow)
{
    std::lock_guard guard(lock);
    // An evicted connection may still report a change of state. Listing it again would leave a
    // bare pointer behind once the connection is gone, so only registered ones are taken.
    if (idleNow == connection.inIdleList || !connections.contains(&connection))
        return;
    if (idleNow) {
        connection.idleEntry = idle.insert(idle.end(), &connection);
    } else {
        idle.erase(connection.idleEntry);
    }
    connection.inIdleList = idleNow;
}

void Listener::Impl::setReading(Connection &connection, bool readingNow)
{
    std::lock_guard guard(lock);
    if (readingNow == connection.inReadingList || !connections.contains(&connection))
        return;
    if (readingNow) {
        connection.readingEntry = reading.insert(reading.end(), &connection);
    } else {
        reading.erase(connection.readingEntry);
    }
    connection.inReadingList = readingNow;
}

void Listener::Impl::forget(Connection &connection)
{
    std::shared_ptr<Connection> last; // released after the lock
    std::lock_guard guard(lock);
    if (connection.inIdleList) {
        idle.erase(connection.idleEntry);
        connection.inIdleList = false;
    }
    if (connection.inReadingList) {
        reading.erase(connection.readingEntry);
        connection.inReadingList = false;
    }
    // When the connection was evicted before, nothing is found here, and its address and thread
    // are not given back a second time.
    const auto found = connections.find(&connection);
    if (found != connections.end()) {
        released(connection);
        last = std::move(found->second);
        connections.erase(found);
    }
}

void Listener::Impl::dropAll()
{
    std::lock_guard guard(lock);
    // Entries stay in the register, so openCount() does not fall through this call itself.
    for (auto &entry : connections)
        entry.second->shutdownNow();
}

void Listener::Impl::sweepSessions()
{
    // The floor of 10 ms keeps a setting of 0 or less from making the sweep run without pause.
    sweepTimer.expires_after(std::chrono::milliseconds(std::max(config.sessionSweepMs, 10)));
    sweepTimer.async_wait([this](const boost::system::error_code &error) {
        if (error)
            return;
        server.sessions().dropExpired();
        // The query planner's statistics follow the changes made since the last sweep.
        try {
            server.database().keepStatisticsCurrent();
        } catch (const std::exception &failure) {
            // Logged and not passed on: an exception leaving the handler would come out of
            // io.run() on a socket thread and end the process.
            qCWarning(lcServer).noquote() << "gathering the query planner's statistics failed:" << failure.what();
        }
        // The next wait is set only after the work, so two sweeps never overlap however long one
        // takes.
        sweepSessions();
    });
}

void Listener::Impl::onAcceptStrand(const std::function<void()> &work)
{
    // Without socket threads nothing would run a posted handler and the wait below would never
    // end, so the work is done here. For the same reason this must not be called from the
    // accepting strand itself.
    if (!running()) {
        work();
        return;
    }
    std::promise<void> done;
    asio::post(acceptStrand, [&work, &done]() {
        work();
        done.set_value();
    });
    done.get_future().wait();
}

Listener::Listener(Server &server) : d(std::make_unique<Impl>(server)) {}

Listener::~Listener()
{
    stop();
}

void Listener::start(const QString &host, quint16 port)
{
    d->capacity = connectionsTheProcessCanHold(std::max(d->config.connections.maxConnections, 1));
    d->endpoint = tcp::endpoint(asio::ip::make_address(host.toStdString()), port);
    d->loadCertificate();
    d->open();
    // This and the sweep only queue work. Their handlers run once the socket threads start at the
    // end, when the pools and homes they use exist.
    d->accept();
    d->sweepSessions();
    d->requests = std::make_unique<asio::thread_pool>(requestThreadCount(d->config.connections.requestThreads));
    d->logOns = std::make_unique<LogOnQueue>(std::max(d->config.passwordHashThreads, 1),
                                             static_cast<std::size_t>(std::max(d->config.logOnQueue, 1)));
    const int configured = d->config.connections.workerThreads;
    const int threads = configured > 0 ? configured : std::max(4, processorsAvailable());
    d->socketThreads = threads;
    for (int i = 0; i < ownThreadsTheProcessCanHold(threads); ++i)
        d->homes.push_back(std::make_unique<Impl::Home>());
    for (const std::unique_ptr<Impl::Home> &home : d->homes) {
        // The thread keeps this pointer, which stays valid when the vector grows because each Home
        // is allocated on its own.
        Impl::Home *own = home.get();
        // Runs until stop(): no connection of its own yet is no reason to end.
        own->thread = std::thread([own]() {
            const auto work = asio::make_work_guard(own->io);
            own->io.run();
        });
    }
    // The sweep timer, always set again, keeps run() from returning while the server is paused and
    // nothing is being accepted.
    for (int i = 0; i < threads; ++i)
        d->workers.emplace_back([this]() { d->io.run(); });
}

void Listener::pause()
{
    if (!d->acceptor)
        return;
    // On the strand this cannot fall in the middle of onAccept(). Cancelling the timer stops a
    // waiting back-off from accepting again.
    d->onAcceptStrand([this]() {
        boost::system::error_code ignored;
        d->backoffTimer.cancel();
        d->acceptor->close(ignored);
        d->acceptor.reset();
    });
    // A server that does not listen has no connections either: kept-alive ones would still
    // answer the client.
    d->dropAll();
}

void Listener::resume()
{
    if (d->acceptor || !d->running())
        return;
    d->onAcceptStrand([this]() {
        d->open();
        d->accept();
    });
}

void Listener::stop()
{
    if (!d->running())
        return;
    // Done while the socket threads still run, since it posts to the accepting strand and waits
    // for the answer.
    pause();
    // The requests in hand finish first: they use the server, which outlives them no longer.
    d->logOns->stop();
    d->requests->join();
    d->io.stop();
    for (std::thread &worker : d->workers)
        worker.join();
    // From here running() is false, so a second stop(), such as the destructor's, returns at once.
    d->workers.clear();
    for (const std::unique_ptr<Impl::Home> &home : d->homes) {
        // Needed for run() to return, as the work guard would otherwise hold the thread there and
        // join() would not end.
        home->io.stop();
        home->thread.join();
    }
    std::lock_guard guard(d->lock);
    d->idle.clear();
    d->reading.clear();
    for (auto &entry : d->connections) {
        // The lists are already empty and the stored iterators no longer valid; the flags are
        // cleared so that nothing erases through them.
        entry.second->inIdleList = false;
        entry.second->inReadingList = false;
    }
    d->connections.clear();
    d->perAddress.clear();
}

int Listener::readingCount() const
{
    std::lock_guard guard(d->lock);
    return static_cast<int>(d->reading.size());
}

int Listener::acceptedCount() const
{
    std::lock_guard guard(d->lock);
    return d->acceptedCount;
}

int Listener::openCount() const
{
    std::lock_guard guard(d->lock);
    return static_cast<int>(d->connections.size());
}

quint16 Listener::port() const
{
    // Still the bound port while paused, because only the acceptor is dropped and the endpoint is
    // kept.
    return d->endpoint.port();
}

} // namespace server
