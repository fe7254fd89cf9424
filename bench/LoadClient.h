#pragma once

// What the server benchmarks share: a keep-alive client of their own over a plain socket (from a
// loopback address of its choice), the server in a process of its own, and the figures' helpers.
#include "server/http/Server.h"

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::duration aDuration)
{
    return std::chrono::duration<double, std::milli>(aDuration).count();
}

inline double Percentile(std::vector<double> aValues, double aFraction)
{
    if (aValues.empty())
        return 0;
    std::sort(aValues.begin(), aValues.end());
    return aValues[std::min(aValues.size() - 1, static_cast<size_t>(aFraction * static_cast<double>(aValues.size())))];
}

// As many descriptors as the system lets this process have, for the idle connections.
inline void RaiseDescriptorLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// One keep-alive connection speaking just enough HTTP/1.1 for the server's replies; from
// 127.0.0.1, or from another loopback address when one is given (another client machine).
class TLoadClient
{
public:
    explicit TLoadClient(quint16 aPort, const char *aFromAddress = nullptr)
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (aFromAddress) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, aFromAddress, &local.sin_addr);
            ::bind(FSocket, reinterpret_cast<sockaddr *>(&local), sizeof local);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(aPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval timeout{10, 0};
        setsockopt(FSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        const int one = 1;
        setsockopt(FSocket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        FConnected = ::connect(FSocket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~TLoadClient()
    {
        if (FSocket >= 0)
            ::close(FSocket);
    }
    TLoadClient(const TLoadClient &) = delete;
    TLoadClient &operator=(const TLoadClient &) = delete;

    bool Connected() const { return FConnected; }
    int Socket() const { return FSocket; }
    // Who logs on with the first request (Basic credentials) when there is no session yet.
    void SetCredentials(const QString &aLogin, const QString &aPassword)
    {
        FCredentials = (aLogin + QLatin1Char(':') + aPassword).toLatin1().toBase64();
    }

    // GET <method> with the session, or with the credentials when there is none yet; the status.
    int Get(const QByteArray &aBase, const QByteArray &aMethod) { return Send("GET", aBase, aMethod, {}); }
    int Post(const QByteArray &aBase, const QByteArray &aMethod, const QByteArray &aBody)
    {
        return Send("POST", aBase, aMethod, aBody);
    }
    const QByteArray &Session() const { return FSession; }
    void SetSession(const QByteArray &aSession) { FSession = aSession; }
    // The body of the last reply.
    const QByteArray &Body() const { return FBody; }

private:
    int Send(const QByteArray &aVerb, const QByteArray &aBase, const QByteArray &aMethod, const QByteArray &aBody)
    {
        const QByteArray auth = FSession.isEmpty() ? "Authorization: Basic " + FCredentials : "Pragma: " + FSession;
        QByteArray request = aVerb + ' ' + aBase + "THttpTessaria/" + aMethod + " HTTP/1.1\r\nHost: x\r\n" + auth +
                             "\r\nContent-Length: " + QByteArray::number(aBody.size()) + "\r\n\r\n" + aBody;
        if (::send(FSocket, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL) != request.size())
            return 0;
        return ReadReply();
    }

    int ReadReply()
    {
        for (;;) {
            const qsizetype headEnd = FBuffer.indexOf("\r\n\r\n");
            if (headEnd >= 0) {
                const QByteArray head = FBuffer.left(headEnd);
                const qsizetype lengthAt = head.indexOf("Content-Length: ");
                const qsizetype length =
                    lengthAt < 0 ? 0
                                 : head.mid(lengthAt + 16, head.indexOf('\r', lengthAt) - lengthAt - 16).toLongLong();
                if (FBuffer.size() >= headEnd + 4 + length) {
                    const qsizetype pragma = head.indexOf("Pragma: dssession=");
                    if (pragma >= 0)
                        FSession = head.mid(pragma + 8, head.indexOf(',', pragma) - pragma - 8);
                    FBody = FBuffer.mid(headEnd + 4, length);
                    FBuffer.remove(0, headEnd + 4 + length);
                    return head.mid(9, 3).toInt();
                }
            }
            char chunk[16384];
            const ssize_t got = ::recv(FSocket, chunk, sizeof chunk, 0);
            if (got <= 0)
                return 0;
            FBuffer.append(chunk, got);
        }
    }

    int FSocket = -1;
    bool FConnected = false;
    QByteArray FCredentials;
    QByteArray FBuffer;
    QByteArray FBody;
    QByteArray FSession;
};

// The server in a process of its own, as the demo program runs it; its port through a pipe.
struct TServerProcess
{
    pid_t Pid = -1;
    quint16 Port = 0;
    QByteArray Base;
};

// aSetUp fills the server's database before it listens.
inline TServerProcess StartServerProcess(const server::ServerConfig &aConfig,
                                         const std::function<void(server::Server &)> &aSetUp)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    TServerProcess started;
    started.Base = aConfig.basePath;
    started.Pid = fork();
    if (started.Pid == 0) {
        ::close(channel[0]);
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stop, nullptr);
        server::Server running(aConfig);
        aSetUp(running);
        running.start();
        const quint16 port = running.port();
        (void)!write(channel[1], &port, sizeof port);
        int received = 0;
        sigwait(&stop, &received);
        running.stop();
        _exit(0);
    }
    ::close(channel[1]);
    if (read(channel[0], &started.Port, sizeof started.Port) != sizeof started.Port)
        started.Port = 0;
    ::close(channel[0]);
    return started;
}

inline void StopServerProcess(const TServerProcess &aProcess)
{
    kill(aProcess.Pid, SIGTERM);
    int status = 0;
    waitpid(aProcess.Pid, &status, 0);
}
