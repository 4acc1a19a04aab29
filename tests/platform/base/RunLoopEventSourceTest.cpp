// The main run loop waiting on an outside event source (the desktop window's
// queue) besides its own tasks and timers.

#include <gtest/gtest.h>

#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/RunLoop.hpp"

namespace {

// Waits like a desktop queue: until wake() or an injected event, remembering a
// wake that came before the wait.
class FakeSource : public base::RunLoop::EventSource {
public:
    void waitAndDispatch(double seconds) override {
        waits.push_back(seconds);
        std::function<void()> event;
        {
            std::unique_lock lock(mutex);
            if (seconds > 0) wake_.wait(lock, [&] { return woken || !events.empty(); });
            woken = false;
            if (!events.empty()) {
                event = std::move(events.front());
                events.erase(events.begin());
            }
        }
        if (event) event();
    }
    void wake() override {
        {
            std::lock_guard lock(mutex);
            woken = true;
            ++wakes;
        }
        wake_.notify_all();
    }
    void inject(std::function<void()> event) {
        {
            std::lock_guard lock(mutex);
            events.push_back(std::move(event));
        }
        wake_.notify_all();
    }

    std::vector<double> waits;
    int wakes = 0;

private:
    std::mutex mutex;
    std::condition_variable wake_;
    bool woken = false;
    std::vector<std::function<void()>> events;
};

TEST(RunLoopEventSource, TheLoopWaitsInTheSourceAndItsEventsRunOnTheLoop) {
    base::RunLoop loop;
    FakeSource source;
    loop.setEventSource(&source);
    std::vector<std::string> order;
    source.inject([&] {
        order.push_back("event");
        loop.post([&] {
            order.push_back("task");
            loop.quit();
        });
    });
    loop.run();
    EXPECT_EQ(order, (std::vector<std::string>{"event", "task"}));
    ASSERT_FALSE(source.waits.empty());
    // Nothing was pending or due at first: the loop waits as long as the source likes.
    EXPECT_EQ(source.waits.front(), std::numeric_limits<double>::infinity());
    loop.setEventSource(nullptr);
}

TEST(RunLoopEventSource, APostFromAnotherThreadEndsTheWait) {
    base::RunLoop loop;
    FakeSource source;
    loop.setEventSource(&source);
    bool ran = false;
    std::thread other([&] {
        loop.post([&] {
            ran = true;
            loop.quit();
        });
    });
    loop.run();
    other.join();
    EXPECT_TRUE(ran);
    EXPECT_GE(source.wakes, 1);
    loop.setEventSource(nullptr);
}

TEST(RunLoopEventSource, TheWaitEndsWhenTheNextTimerIsDueAndNotBefore) {
    base::RunLoop loop;
    FakeSource source;
    loop.setEventSource(&source);
    loop.postAfter(1000, [] {});
    // The first wait sees the timer; an event then quits.
    source.inject([&] { loop.quit(); });
    loop.run();
    ASSERT_EQ(source.waits.size(), 1u);
    EXPECT_GT(source.waits.front(), 990);
    EXPECT_LE(source.waits.front(), 1000);
    loop.setEventSource(nullptr);
}

TEST(RunLoopEventSource, ReadyWorkMakesTheSourceOnlyLookWithoutWaiting) {
    base::RunLoop loop;
    FakeSource source;
    loop.setEventSource(&source);
    int passes = 0;
    std::function<void()> again = [&] {
        if (++passes < 3) {
            loop.post(again);
        } else {
            loop.quit();
        }
    };
    loop.post(again);
    loop.run();
    EXPECT_EQ(passes, 3);
    for (double wait : source.waits) EXPECT_EQ(wait, 0.0);
    loop.setEventSource(nullptr);
}

}  // namespace
