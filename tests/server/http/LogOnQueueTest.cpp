// The queue of log-ons: bounded, and log-ons that go first are taken before the others waiting.
#include "server/http/LogOnQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(LogOnQueue, IsBoundedAndTakesTheFirstOnesFirst)
{
    server::LogOnQueue queue(1, 3);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    std::mutex lock;
    std::vector<int> order;
    const auto note = [&](int aWhich) {
        return [&, aWhich]() {
            std::lock_guard guard(lock);
            order.push_back(aWhich);
        };
    };
    // The one thread is held by the first piece of work.
    ASSERT_TRUE(queue.post(false, [&]() {
        started.set_value();
        released.wait();
    }));
    started.get_future().wait();
    EXPECT_TRUE(queue.post(false, note(1)));
    EXPECT_TRUE(queue.post(true, note(2)));
    EXPECT_TRUE(queue.post(false, note(3)));
    EXPECT_FALSE(queue.post(true, note(4))) << "three wait already";
    release.set_value();
    std::promise<void> done;
    for (int i = 0; i < 200 && !queue.post(false, [&]() { done.set_value(); }); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    std::lock_guard guard(lock);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
}

TEST(LogOnQueue, WorkLeftWaitingAtTheStopIsDroppedNotRun)
{
    server::LogOnQueue queue(1, 8);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    bool ran = false;
    ASSERT_TRUE(queue.post(false, [&]() {
        started.set_value();
        released.wait();
    }));
    started.get_future().wait();
    ASSERT_TRUE(queue.post(false, [&]() { ran = true; }));
    std::thread stopper([&]() { queue.stop(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release.set_value();
    stopper.join();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(queue.post(false, [] {}));
}

} // namespace
