#include "server/http/LogOnQueue.h"

#include <algorithm>

namespace server {

LogOnQueue::LogOnQueue(int threads, std::size_t bound) : FBound(std::max<std::size_t>(bound, 1))
{
    for (int i = 0; i < std::max(threads, 1); ++i)
        FThreads.emplace_back([this]() { run(); });
}

LogOnQueue::~LogOnQueue()
{
    stop();
}

bool LogOnQueue::post(bool aFirst, std::function<void()> aWork)
{
    {
        std::lock_guard guard(FLock);
        if (FStopping || FFirst.size() + FOthers.size() >= FBound)
            return false;
        (aFirst ? FFirst : FOthers).push_back(std::move(aWork));
    }
    FWake.notify_one();
    return true;
}

void LogOnQueue::stop()
{
    std::deque<std::function<void()>> dropped;
    std::deque<std::function<void()>> droppedOthers;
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
            std::deque<std::function<void()>> &queue = FFirst.empty() ? FOthers : FFirst;
            work = std::move(queue.front());
            queue.pop_front();
        }
        work();
    }
}

} // namespace server
