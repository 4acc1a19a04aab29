#include "platform/base/WorkQueue.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "tests/support/TestEnvironment.hpp"

using base::WorkQueue;

class WorkQueueTest : public kovi::testing::AppTest {
protected:
    base::RunLoop& loop = base::RunLoop::main();
};

TEST_F(WorkQueueTest, GlobalWorkRunsOffMainAndHopsBack) {
    std::atomic<bool> ranOffMain{false};
    bool resultOnMain = false;
    WorkQueue::global().async([&] {
        ranOffMain = !loop.isLoopThread();
        WorkQueue::main().async([&] { resultOnMain = loop.isLoopThread(); });
    });
    EXPECT_TRUE(loop.runUntil([&] { return resultOnMain; }, 10));
    EXPECT_TRUE(ranOffMain);
}

TEST_F(WorkQueueTest, SerialQueueRunsTasksOneAtATimeInOrder) {
    auto queue = WorkQueue::makeSerial("audio");
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 200; ++i) {
        queue->async([&, i] {
            if (running.fetch_add(1) != 0) overlapped = true;
            order.push_back(i);
            running.fetch_sub(1);
        });
    }
    queue->sync([] {});  // everything before it has run
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST_F(WorkQueueTest, SyncOnTheQueueItselfRunsAtOnceInsteadOfDeadlocking) {
    auto queue = WorkQueue::makeSerial("store");
    bool inner = false;
    queue->sync([&] {
        EXPECT_TRUE(queue->isCurrent());
        queue->sync([&] { inner = true; });
    });
    EXPECT_TRUE(inner);
    bool onMain = false;
    WorkQueue::main().sync([&] { onMain = true; });
    EXPECT_TRUE(onMain);
}

TEST_F(WorkQueueTest, MainSyncFromAnotherThreadWaitsForTheLoop) {
    std::atomic<bool> done{false};
    int value = 0;
    std::thread worker([&] {
        WorkQueue::main().sync([&] { value = 42; });
        done = true;
    });
    EXPECT_TRUE(loop.runUntil([&] { return done.load(); }, 10));
    worker.join();
    EXPECT_EQ(value, 42);
}

TEST_F(WorkQueueTest, AfterWaitsOnTheRunLoopClock) {
    std::atomic<int> ran{0};
    WorkQueue::main().after(1.5, [&] { ++ran; });
    WorkQueue::global().after(1.0, [&] { ++ran; });
    loop.advance(0.9);
    EXPECT_EQ(ran, 0);
    loop.advance(0.6);
    EXPECT_TRUE(loop.runUntil([&] { return ran == 2; }, 10));
}

TEST_F(WorkQueueTest, OnceRunsOnceAcrossThreads) {
    std::once_flag flag;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&] { WorkQueue::once(flag, [&] { ++calls; }); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(calls, 1);
}

// A screen kept by a static made before the queues' threads were first used is
// torn down after them at exit; its last wait on its serial queue must still
// finish, and work queued after that must be dropped rather than run or crash.
// Runs in a fresh process so that the order of first use is this test's own.
TEST(WorkQueueExitTest, ASerialQueueStillSyncsFromAStaticTornDownAfterThePool) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            struct LastUser {
                std::shared_ptr<WorkQueue> queue = WorkQueue::makeSerial("exit");
                ~LastUser() {
                    queue->sync([] { std::fputs("synced at exit\n", stderr); });
                    queue->async([] { std::fputs("ran after the pool\n", stderr); });
                    WorkQueue::global().async([] { std::fputs("ran after the pool\n", stderr); });
                }
            };
            static LastUser user;  // before the pool exists, so destroyed after it
            user.queue->sync([] {});
            alarm(30);  // a wait that never ends fails here rather than at the suite's time limit
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^synced at exit\n$");
}
