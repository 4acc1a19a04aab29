/*
 * Drives base::RunLoop and base::Timer mostly on a virtual clock: a test posts tasks or timers,
 * moves time with advance() and checks what ran. A task may carry an owner, either a bare address
 * that serves for cancelling or a shared or weak pointer that also decides whether the task still
 * runs. base::bind ties a callback to an object's life in a similar way, and the last tests
 * combine it with timers. One test switches the loop to the real clock, and two bring in a second
 * thread.
 */
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/base/RunLoop.hpp"
#include "tests/support/TestEnvironment.hpp"

using kovi::testing::AppTest;

class RunLoopTest : public AppTest {
protected:
    // Timer::scheduled takes no loop, yet the tests fire its timers by advancing this one: timers
    // live on the main loop.
    base::RunLoop& loop = base::RunLoop::main();
};

TEST_F(RunLoopTest, RunsPostedTasksInOrderEachOnALaterPass) {
    std::vector<int> order;
    loop.post([&] {
        order.push_back(1);
        loop.post([&] { order.push_back(3); });
    });
    loop.post([&] { order.push_back(2); });
    // One pass runs only what was queued when it began. Task 1 posts task 3 during the pass, so 3
    // is left for the next pass although the queue was never empty in between.
    EXPECT_TRUE(loop.runOnce());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(RunLoopTest, DelayedTaskFiresAtItsVirtualTimeNeverEarly) {
    std::vector<double> firedAt;
    double start = loop.now();
    loop.postAfter(1.5, [&] { firedAt.push_back(loop.now() - start); });
    loop.postAfter(0.5, [&] { firedAt.push_back(loop.now() - start); });
    loop.advance(1.4999);
    // The callback reads exactly 0.5 although the advance goes on to 1.4999: the clock stops at
    // each due time on the way instead of jumping to the end first.
    EXPECT_EQ(firedAt, (std::vector<double>{0.5}));
    loop.advance(0.0001);
    ASSERT_EQ(firedAt.size(), 2u);
    EXPECT_DOUBLE_EQ(firedAt[1], 1.5);
}

TEST_F(RunLoopTest, CancelsSinglyAndByOwner) {
    int owner = 0, other = 0;
    int ran = 0;
    // Each task adds its own power of ten, so the sum tells which ones ran. A result of 1000 means
    // that only the task of the other owner was left.
    auto id = loop.postAfter(1, [&] { ran += 1; });
    loop.postAfter(1, [&] { ran += 10; }, &owner);
    loop.post([&] { ran += 100; }, &owner);
    loop.postAfter(1, [&] { ran += 1000; }, &other);
    EXPECT_TRUE(loop.cancel(id));
    // The count covers both kinds of task, the one posted for the next pass and the delayed one.
    EXPECT_EQ(loop.cancelAll(&owner), 2u);
    loop.advance(2);
    EXPECT_EQ(ran, 1000);
}

TEST_F(RunLoopTest, PostFromAnotherThreadRunsOnTheLoopThread) {
    std::atomic<bool> onLoopThread{false};
    bool done = false;
    std::thread worker([&] {
        loop.post([&] {
            onLoopThread = loop.isLoopThread();
            done = true;
        });
    });
    // runUntil runs the posted task on the calling thread, so done is written and read by one
    // thread and can be a plain bool.
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 5));
    worker.join();
    EXPECT_TRUE(onLoopThread);
}

TEST_F(RunLoopTest, RunUntilGivesUpAtItsTimeout) {
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.05));
}

TEST_F(RunLoopTest, RepeatingTimerFiresPausesResumesAndStops) {
    int fired = 0;
    auto timer = base::Timer::scheduled(1.0, true, [&] { ++fired; });
    loop.advance(3.0);
    EXPECT_EQ(fired, 3);
    timer.pause();
    loop.advance(10.0);
    EXPECT_EQ(fired, 3);
    // A resume delay of 0 makes the timer due now, so runUntilIdle fires it without moving the
    // clock. The following firing comes a full interval later.
    timer.resume(0.0);
    loop.runUntilIdle();
    EXPECT_EQ(fired, 4);
    loop.advance(1.0);
    EXPECT_EQ(fired, 5);
    timer.invalidate();
    EXPECT_FALSE(timer.isValid());
    loop.advance(5.0);
    EXPECT_EQ(fired, 5);
}

TEST_F(RunLoopTest, TimerKeepsItsCallbackAliveUntilInvalidated) {
    auto target = std::make_shared<int>(0);
    std::weak_ptr<int> watch = target;
    {
        auto timer = base::Timer::scheduled(1.0, true, [target] { ++*target; });
        // The copy captured by the callback is now the only strong reference, so watch tells
        // whether the loop still keeps that callback.
        target.reset();
    }  // the handle is gone, the loop still holds the timer
    loop.advance(2.0);
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(*watch.lock(), 2);
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceAndBecomesInvalid) {
    int fired = 0;
    auto timer = base::Timer::scheduled(60.0, false, [&] { ++fired; });
    loop.advance(59.9);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer.isValid());
    loop.advance(0.2);
    EXPECT_EQ(fired, 1);
    // Firing alone ends a one-shot timer; nobody calls invalidate() here.
    EXPECT_FALSE(timer.isValid());
}

TEST_F(RunLoopTest, FireDatesOfTheDistantFutureAndPastPauseAndFireNext) {
    std::vector<double> firedAt;
    double start = loop.now();
    auto timer = base::Timer::scheduled(1.0, true, [&] { firedAt.push_back(loop.now() - start); });
    // A fire date this far off parks the timer without invalidating it, so a later setFireDate can
    // bring it back.
    timer.setFireDate(base::Date::distantFuture());
    loop.advance(5.0);
    EXPECT_TRUE(firedAt.empty());
    EXPECT_TRUE(timer.isValid());
    timer.setFireDate(base::Date::distantPast());
    loop.runOnce();
    EXPECT_EQ(firedAt, (std::vector<double>{5.0}));  // at once, on the next pass
    loop.advance(2.0);
    EXPECT_EQ(firedAt, (std::vector<double>{5.0, 6.0, 7.0}));  // then keeps its interval
    timer.invalidate();
}

TEST_F(RunLoopTest, AFarOffTaskDoesNotStopTheRealClockLoop) {
    loop.useRealClock();
    // 1e15 s is 1e24 ns, far beyond the roughly 9.2e18 that a signed 64-bit count of nanoseconds
    // can hold. The wait must cope with such a delay without overflowing, both with a nearer task
    // beside it and, in the second runUntil, with this task alone.
    loop.postAfter(1e15, [] {});
    bool ran = false;
    loop.postAfter(0.01, [&] { ran = true; });
    EXPECT_TRUE(loop.runUntil([&] { return ran; }, 5));
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.02));
}

// A running loop with nothing due waited for ever: a delayed task another
// thread posted then never ended the wait (the messaging hub's sign-in time
// never came).
TEST_F(RunLoopTest, ADelayedTaskFromAnotherThreadEndsTheWaitOfARunningLoop) {
    base::RunLoop own;
    std::promise<void> started;
    std::promise<void> ended;
    std::thread runner([&] {
        // Signalled from a task rather than before run(), so the loop is known to be running when
        // the delayed task is posted from this thread.
        own.post([&] { started.set_value(); });
        own.run();
        ended.set_value();
    });
    const auto allowance = std::chrono::duration<double>(kovi::testing::kRealTimeAllowance);
    EXPECT_EQ(started.get_future().wait_for(allowance), std::future_status::ready);
    own.postAfter(0.01, [&] { own.quit(); });
    // The outcome is kept in a variable so that a failure still reaches the cleanup below:
    // destroying a std::thread that was not joined would terminate the whole test program.
    const bool quit = ended.get_future().wait_for(allowance) == std::future_status::ready;
    EXPECT_TRUE(quit) << "the delayed task never ran";
    // Without this the runner would stay inside run() and join() would never return.
    if (!quit) own.quit();
    runner.join();
}

namespace {

struct Counter {
    int ticks = 0;
    void tick() { ++ticks; }
};

struct Base {
    int base = 0;
};
// Counter comes first and holds an int, so the Base part sits at another address than the whole
// object. The cancelling test relies on that difference.
struct Derived : Counter, Base {};

}  // namespace

// The loop keeps a shared owner only weakly, whether it is handed over as a shared or a weak
// pointer. Otherwise the pending 2 s task would keep the Counter alive and the reset below would
// change nothing.
TEST_F(RunLoopTest, ATaskWhoseOwnerIsGoneIsDroppedNeverRun) {
    auto owner = std::make_shared<Counter>();
    int ran = 0;
    loop.post([&] { ++ran; }, owner);
    loop.postAfter(1.0, [&] { ++ran; }, owner);
    loop.postAfter(2.0, [&] { ++ran; }, std::weak_ptr<Counter>(owner));
    loop.runUntilIdle();
    EXPECT_EQ(ran, 1);
    loop.advance(1.0);
    EXPECT_EQ(ran, 2);

    owner.reset();
    // The task stops counting as pending as soon as its owner is gone, before its due time.
    EXPECT_EQ(loop.pendingCount(), 0u);
    loop.advance(5.0);  // the 2 s task falls due after its owner went
    EXPECT_EQ(ran, 2);

    auto gone = std::make_shared<Counter>();
    std::weak_ptr<Counter> alreadyGone = gone;
    gone.reset();
    // An owner that has already expired when the task is posted must not be mistaken for no owner
    // at all, or the task would run.
    loop.post([&] { ++ran; }, alreadyGone);
    loop.postAfter(1.0, [&] { ++ran; }, alreadyGone);
    loop.advance(2.0);
    EXPECT_EQ(ran, 2);
}

TEST_F(RunLoopTest, TheOwnerLivesWhileItsTaskRuns) {
    auto owner = std::make_shared<Counter>();
    std::weak_ptr<Counter> watch = owner;
    bool aliveInside = false;
    loop.post(
        [&] {
            // The loop has to hold a strong reference for the length of the call, since a check
            // made only beforehand would let the owner die here. It lets go afterwards, which the
            // last expectation confirms.
            owner.reset();  // the last outside reference goes while the task runs
            aliveInside = !watch.expired();
        },
        watch);
    loop.runUntilIdle();
    EXPECT_TRUE(aliveInside);
    EXPECT_TRUE(watch.expired());
}

TEST_F(RunLoopTest, CancelsASharedOwnersTasksByIdentityWhateverPointerNamesIt) {
    auto owner = std::make_shared<Derived>();
    int ran = 0;
    loop.post([&] { ++ran; }, owner);
    loop.postAfter(1.0, [&] { ++ran; }, std::weak_ptr<Derived>(owner));
    loop.postAfter(1.0, [&] { ran += 100; });
    // Through a base that sits at another address within the object.
    std::shared_ptr<Base> asBase = owner;
    ASSERT_NE(static_cast<const void*>(asBase.get()), static_cast<const void*>(owner.get()));
    // Shared owners are compared by the ownership they share, not by address, so a pointer to Base
    // finds both tasks posted under Derived. The task without an owner stays and adds 100.
    EXPECT_EQ(loop.cancelAll(asBase), 2u);
    EXPECT_EQ(loop.cancelAll(static_cast<const void*>(owner.get())), 0u);  // not an address-only owner
    loop.advance(2.0);
    EXPECT_EQ(ran, 100);
}

TEST_F(RunLoopTest, EmptyAndBoundTasksDoNothingOnceThereIsNothingToRun) {
    base::RunLoop::Task unset;
    std::function<void()> emptyFunction;
    // An empty task is not queued at all, in whichever form it comes: an unset Task, an empty
    // std::function or nullptr.
    loop.post(unset);
    loop.post(emptyFunction);
    loop.postAfter(1.0, nullptr);
    EXPECT_EQ(loop.pendingCount(), 0u);

    auto screen = std::make_shared<Counter>();
    loop.postAfter(1.0, base::bind(screen, &Counter::tick));
    loop.advance(1.0);
    EXPECT_EQ(screen->ticks, 1);
    std::weak_ptr<Counter> watch = screen;
    // bind does not keep the screen alive: the reset below destroys it while this task is still
    // pending.
    loop.postAfter(1.0, base::bind(screen, &Counter::tick));
    screen.reset();
    loop.advance(2.0);  // must not crash or touch the gone screen
    EXPECT_TRUE(watch.expired());
}

TEST_F(RunLoopTest, ABoundTimerStopsWithItsOwnerAndLetsGoOfWhatItHeld) {
    auto screen = std::make_shared<Counter>();
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watchHeld = held;
    // The callback gets the Counter as an argument instead of capturing screen, as a captured
    // shared pointer would keep the owner alive for as long as the timer. held is captured to show
    // when the callback itself is destroyed.
    auto timer = base::Timer::scheduled(1.0, true, base::bind(screen, [held](Counter& s) {
                                            ++*held;
                                            s.tick();
                                        }));
    held.reset();
    loop.advance(2.0);
    EXPECT_EQ(screen->ticks, 2);
    EXPECT_TRUE(timer.isValid());

    screen.reset();
    // The clock has not moved since the owner went, so the handle reports the end without waiting
    // for the next due time.
    EXPECT_FALSE(timer.isValid());
    EXPECT_TRUE(watchHeld.expired());  // the callback and its captures are gone
    loop.advance(5.0);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(RunLoopTest, ABoundTimerNoticesItsOwnerGoneWhenItFallsDue) {
    auto screen = std::make_shared<Counter>();
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watchHeld = held;
    {
        // Nobody keeps the handle: only the loop holds the timer.
        base::Timer::scheduled(1.0, true, base::bind(screen, [held](Counter& s) { s.tick(); }));
    }
    held.reset();
    loop.advance(1.0);
    EXPECT_EQ(screen->ticks, 1);
    screen.reset();
    // With no handle left to ask, the due time is where the loop finds the owner gone. It then
    // drops the timer with its captures instead of scheduling it again.
    loop.advance(1.0);
    EXPECT_TRUE(watchHeld.expired());
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(RunLoopTest, AnEmptyTimerFiresNothingAndATimerMayInvalidateItselfWhileFiring) {
    auto empty = base::Timer::scheduled(1.0, true, {});
    loop.advance(3.0);  // must not throw
    empty.invalidate();

    int fired = 0;
    base::Timer timer;
    auto held = std::make_shared<int>(0);
    // timer is declared beforehand and captured by reference, so the callback can reach its own
    // handle. held is captured by value and read after invalidate(): the captures must outlive the
    // running call even though the timer has let go of them.
    timer = base::Timer::scheduled(1.0, true, [&fired, &timer, held] {
        ++fired;
        timer.invalidate();  // drops this very callback while it runs
        EXPECT_EQ(*held, 0);
    });
    loop.advance(3.0);
    EXPECT_EQ(fired, 1);
}
