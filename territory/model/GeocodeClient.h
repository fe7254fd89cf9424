#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class QObject;

// What one geocoder request gave: the reply's results array as text, or why there is none.
struct TGeocodeAnswer
{
    std::optional<QString> Results;
    QString Failure;
};

// The geocoder's requests of one map, made one after another on a thread that lives as long as
// the client, over one kept connection (no proxy, no credentials of the application server): a
// search made on every tiles-loaded event pays neither a new thread nor a new connection.
// Only the newest search waits: a newer one takes the place of one not yet started and stops one
// running for another address; one running for the same address answers the newer search.
// Answers are handed to the receiver's thread (dropped when it is deleted first); the client must
// end before its receiver, as a member of it does. The destructor stops the running request
// (within the transport's progress beat, about 100 ms) and waits for the thread, so closing a
// window during a search neither hangs nor leaves a thread behind.
class TGeocodeClient
{
public:
    using TDone = std::function<void(const TGeocodeAnswer &aAnswer)>;

    explicit TGeocodeClient(QObject *aReceiver);
    ~TGeocodeClient();
    TGeocodeClient(const TGeocodeClient &) = delete;
    TGeocodeClient &operator=(const TGeocodeClient &) = delete;

    // Requests aUrl; aDone runs on the receiver's thread unless a newer search supersedes it.
    void Search(const QString &aUrl, TDone aDone);

private:
    struct TJob
    {
        QString Url;
        TDone Done;
    };
    void Run();

    QObject *FReceiver;
    std::mutex FLock; // everything below
    std::condition_variable FWake;
    std::optional<TJob> FPending;
    QString FRunningUrl;
    TDone FRunningDone; // the search the running request answers; empty while none runs
    bool FAbortRunning = false;
    bool FStopping = false;
    std::thread FThread; // started with the first search
};
