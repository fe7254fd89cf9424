// The queue of log-ons: bounded, log-ons that go first are taken before the others waiting, and
// one that goes first finds a place in a full queue by turning the latest other one away.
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
    std::vector<int> refused;
    const auto note = [&](std::vector<int> &aInto, int aWhich) {
        return [&, aWhich]() {
            std::lock_guard guard(lock);
            aInto.push_back(aWhich);
        };
    };
    // The one thread is held by the first piece of work.
    ASSERT_TRUE(queue.post(false, [&]() {
        started.set_value();
        released.wait();
    }));
    started.get_future().wait();
    EXPECT_TRUE(queue.post(false, note(order, 1), note(refused, 1)));
    EXPECT_TRUE(queue.post(true, note(order, 2), note(refused, 2)));
    EXPECT_TRUE(queue.post(false, note(order, 3), note(refused, 3)));
    EXPECT_FALSE(queue.post(false, note(order, 4), note(refused, 4))) << "three wait already";
    // One that goes first takes the place of the latest of the others, which is turned away.
    EXPECT_TRUE(queue.post(true, note(order, 5), note(refused, 5)));
    EXPECT_EQ(refused, (std::vector<int>{3}));
    release.set_value();
    std::promise<void> done;
    for (int i = 0; i < 200 && !queue.post(false, [&]() { done.set_value(); }); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    std::lock_guard guard(lock);
    EXPECT_EQ(order, (std::vector<int>{2, 5, 1}));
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
