// Cellular calls reach every live call centre on a thread other than the
// reporter's; a centre that has gone, or whose handler was emptied, hears none.

#include "platform/media/CallCenter.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Heard {
    std::mutex mutex;
    std::vector<media::CellularCallState> states;
    std::vector<std::thread::id> threads;
    media::CallCenter::Handler handler() {
        return [this](media::CellularCallState state) {
            std::lock_guard lock(mutex);
            states.push_back(state);
            threads.push_back(std::this_thread::get_id());
        };
    }
};

TEST(CallCenterTest, EveryLiveCentreHearsEachChangeOffTheReportersThread) {
    Heard first;
    Heard second;
    media::CallCenter a;
    a.setCallEventHandler(first.handler());
    auto b = std::make_unique<media::CallCenter>();
    b->setCallEventHandler(second.handler());

    media::CallCenter::reportCellularCall(media::CellularCallState::Incoming);
    ASSERT_EQ(first.states, std::vector<media::CellularCallState>{media::CellularCallState::Incoming});
    ASSERT_EQ(second.states, std::vector<media::CellularCallState>{media::CellularCallState::Incoming});
    EXPECT_NE(first.threads.front(), std::this_thread::get_id());

    b.reset();
    media::CallCenter::reportCellularCall(media::CellularCallState::Disconnected);
    EXPECT_EQ(first.states.size(), 2u);
    EXPECT_EQ(second.states.size(), 1u) << "a centre that has gone hears nothing";

    a.setCallEventHandler({});
    media::CallCenter::reportCellularCall(media::CellularCallState::Incoming);
    EXPECT_EQ(first.states.size(), 2u) << "an emptied handler hears nothing";
}

}  // namespace
