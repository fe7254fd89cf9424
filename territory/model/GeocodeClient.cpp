#include "territory/model/GeocodeClient.h"

#include "platform/http/CurlTransport.h"
#include "territory/model/MapSettings.h"

#include <QObject>

#include <chrono>
#include <exception>

namespace {

// The geocoder answers a name from a table: one that does not within these is treated as gone.
constexpr int GeocodeConnectTimeoutMs = 10000;
constexpr int GeocodeReadTimeoutMs = 15000;
constexpr auto GeocodeDeadline = std::chrono::seconds(20);

} // namespace

TGeocodeClient::TGeocodeClient(QObject *aReceiver) : FReceiver(aReceiver) {}

TGeocodeClient::~TGeocodeClient()
{
    {
        std::lock_guard guard(FLock);
        FStopping = true;
        FPending.reset();
        FAbortRunning = true;
    }
    FWake.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TGeocodeClient::Search(const QString &aUrl, TDone aDone)
{
    {
        std::lock_guard guard(FLock);
        if (FRunningDone && FRunningUrl == aUrl && !FAbortRunning) {
            // The request under way asks the same: its answer goes to the newer search.
            FPending.reset();
            FRunningDone = std::move(aDone);
            return;
        }
        if (FRunningDone)
            FAbortRunning = true;
        FPending = TJob{aUrl, std::move(aDone)};
        if (!FThread.joinable())
            FThread = std::thread([this]() { Run(); });
    }
    FWake.notify_all();
}

void TGeocodeClient::Run()
{
    TCurlTransport transport;
    std::unique_lock guard(FLock);
    for (;;) {
        FWake.wait(guard, [this]() { return FStopping || FPending; });
        if (FStopping)
            return;
        TJob job = std::move(*FPending);
        FPending.reset();
        FRunningUrl = job.Url;
        FRunningDone = std::move(job.Done);
        FAbortRunning = false;
        guard.unlock();

        TGeocodeAnswer answer;
        THttpRequest request;
        request.Url = job.Url;
        request.ConnectTimeout = GeocodeConnectTimeoutMs;
        request.ReadTimeout = GeocodeReadTimeoutMs;
        request.Deadline = std::chrono::steady_clock::now() + GeocodeDeadline;
        request.MaxReplyBytes = MaxGeocodeReplySize + 1;
        request.OnProgress = [this](const THttpProgress &) {
            std::lock_guard check(FLock);
            return !FAbortRunning;
        };
        try {
            const THttpResponse response = transport.Perform(request);
            if (response.Status != 200)
                answer.Failure = QStringLiteral("HTTP %1").arg(response.Status);
            else if (!(answer.Results = GeocodeResultsFromReply(response.Body)))
                answer.Failure = QStringLiteral("a reply without results (%1 bytes)").arg(response.Body.size());
        } catch (const std::exception &e) {
            answer.Failure = QString::fromUtf8(e.what());
            // A connection left in the middle of an exchange is not used again.
            transport.Recreate();
        }

        guard.lock();
        TDone done = std::move(FRunningDone);
        FRunningDone = nullptr;
        FRunningUrl.clear();
        // A request stopped for a newer one answers nobody; the newer one is pending.
        if (FStopping || FAbortRunning || !done)
            continue;
        // Posted under the lock: the destructor cannot pass between the check and the post.
        QMetaObject::invokeMethod(
            FReceiver, [done = std::move(done), answer = std::move(answer)]() { done(answer); }, Qt::QueuedConnection);
    }
}
