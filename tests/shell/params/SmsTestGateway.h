#pragma once

// A stand-in for the outside SMS gateway: a plain HTTP/1.1 listener on 127.0.0.1 that records
// every request and answers from a script, then as a gateway does that queues every number. It
// runs on a thread of its own, since the program's client may wait on the calling thread.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

class TSmsTestGateway
{
public:
    struct TRequest
    {
        QByteArray Method;
        QByteArray Target;
        QList<std::pair<QByteArray, QByteArray>> Headers;
        QByteArray Body;

        // The first header of that name (case ignored); empty when absent.
        QByteArray Header(const QByteArray &aName) const;
        // The numbers of the "phone" member.
        QStringList Phones() const;
    };
    struct TReply
    {
        int Status = 200;
        QByteArray Body;
        // Closes the connection without any reply.
        bool Drop = false;
    };

    TSmsTestGateway();
    ~TSmsTestGateway();
    TSmsTestGateway(const TSmsTestGateway &) = delete;
    TSmsTestGateway &operator=(const TSmsTestGateway &) = delete;

    quint16 Port() const { return FPort; }
    // "http://127.0.0.1:<port>".
    QString BaseUrl() const;
    // The replies to the next requests, in order; after them every number is queued.
    void Script(QList<TReply> aReplies);
    QList<TRequest> Requests() const;

    // A port on 127.0.0.1 where nothing listens.
    static quint16 ClosedPort();

private:
    void Run();
    void Serve(int aSocket);
    TReply NextReply(const TRequest &aRequest);

    int FListener = -1;
    quint16 FPort = 0;
    std::atomic<bool> FStop{false};
    mutable std::mutex FLock;
    QList<TRequest> FRequests;
    QList<TReply> FScript;
    std::thread FThread;
};
