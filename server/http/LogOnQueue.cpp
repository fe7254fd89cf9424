/*
 * Runs log-on work on a fixed set of threads fed from two waiting lines that share one bound.
 * post() adds an item under FLock and wakes a thread; run() takes from FFirst before FOthers and
 * works without the lock. stop() empties both lines and joins the threads, and the destructor
 * relies on it.
 */
#include "server/http/LogOnQueue.h"

#include <algorithm>

namespace server {

// A count or bound below 1 is raised to 1, so some thread takes work and one item can wait.
LogOnQueue::LogOnQueue(int threads, std::size_t bound) : FBound(std::max<std::size_t>(bound, 1))
{
    for (int i = 0; i < std::max(threads, 1); ++i)
        FThreads.emplace_back([this]() { run(); });
}

LogOnQueue::~LogOnQueue()
{
    stop();
}

bool LogOnQueue::post(bool aFirst, std::function<void()> aWork, std::function<void()> aRefuse)
{
    std::function<void()> turnedAway;
    {
        std::lock_guard guard(FLock);
        if (FStopping)
            return false;
        if (FFirst.size() + FOthers.size() >= FBound) {
            if (!aFirst || FOthers.empty())
                return false;
            // With a bound of 2 and two others waiting, a first one evicts the later of them.
            turnedAway = std::move(FOthers.back().refuse);
            FOthers.pop_back();
        }
        (aFirst ? FFirst : FOthers).push_back(Item{std::move(aWork), std::move(aRefuse)});
    }
    FWake.notify_one();
    // Called after FLock is released, so a refusal may itself use the queue.
    if (turnedAway)
        turnedAway();
    return true;
}

// Must not be called from queued work: the thread would join itself.
void LogOnQueue::stop()
{
    std::deque<Item> dropped;
    std::deque<Item> droppedOthers;
    {
        std::lock_guard guard(FLock);
        FStopping = true;
        dropped.swap(FFirst);
        droppedOthers.swap(FOthers);
    }
    FWake.notify_all();
    for (std::thread &thread : FThreads)
        if (thread.joinable())
            thread.join();
    FThreads.clear();
}

void LogOnQueue::run()
{
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock guard(FLock);
            FWake.wait(guard, [this]() { return FStopping || !FFirst.empty() || !FOthers.empty(); });
            if (FStopping)
                return;
            std::deque<Item> &queue = FFirst.empty() ? FOthers : FFirst;
            work = std::move(queue.front().work);
            queue.pop_front();
        }
        work();
    }
}

} // namespace server
