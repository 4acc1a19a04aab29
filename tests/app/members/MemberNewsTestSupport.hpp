#pragma once
// The messages hub, its lists, the follow lists and finding members in a
// navigation stack of a key window against the fake marketplace, with follow
// relations and members as the server sends them.

#include <memory>
#include <string>

#include "platform/base/Value.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/feed/FeedTestSupport.hpp"

namespace kovi::testing {

class MemberNewsTest : public FeedTest {
protected:
    MemberNewsTest() { signInAs(15); }

    // A follow relation from `from` to `to`, showing the member of `nick`.
    static base::Value relation(int id, int from, int to, const std::string& nick, int followstate = 1) {
        return {{"friend_id", std::to_string(id)},          {"friend_frommid", std::to_string(from)},
                {"friend_tomid", std::to_string(to)},       {"friend_followstate", std::to_string(followstate)},
                {"member_nick", nick},                      {"member_sex", "0"},
                {"member_cityname", "杭州"},                {"member_career", "画家"}};
    }
    // Opens `screen` (made and initialised) over a first screen and waits
    // until its first request has been answered.
    template <class Screen>
    std::shared_ptr<Screen> openScreen(std::shared_ptr<Screen> screen) {
        pushOverFirst(screen);
        EXPECT_TRUE(waitForReplies());
        ScreenSteps::settle();
        return screen;
    }
    static bool hudsShow(const std::vector<std::string>& texts) {
        return ScreenSteps::waitFor([&] { return ui::testing::hudTexts() == texts; });
    }
};

}  // namespace kovi::testing
