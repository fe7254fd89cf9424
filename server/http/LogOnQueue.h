#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

// The requests that log on (a password to check, a tenth of a second of work each) are carried
// out here, on threads of their own, never on the request threads: a crowd of failing log-ons
// does not hold up the requests of those already logged on. Log-ons of known logins without
// recent failures go first, the others in their order of arrival. Past the bound a log-on that
// goes first takes the place of the latest of the others waiting, which is turned away (its
// refusal runs); any other is not queued and the caller answers "busy".
class LogOnQueue
{
public:
    LogOnQueue(int threads, std::size_t bound);
    ~LogOnQueue();
    LogOnQueue(const LogOnQueue &) = delete;
    LogOnQueue &operator=(const LogOnQueue &) = delete;

    // Queues aWork (aRefuse runs instead, on the caller's thread, should a first one take its
    // place); false when the queue is full (both are dropped).
    bool post(bool aFirst, std::function<void()> aWork, std::function<void()> aRefuse = {});
    // Stops taking work, lets the threads finish what they run and drops what waits.
    void stop();

private:
    void run();

    std::mutex FLock;
    std::condition_variable FWake;
    struct Item
    {
        std::function<void()> work;
        std::function<void()> refuse;
    };
    std::deque<Item> FFirst;
    std::deque<Item> FOthers;
    std::size_t FBound;
    bool FStopping = false;
    std::vector<std::thread> FThreads;
};

} // namespace server
