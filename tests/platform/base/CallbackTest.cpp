#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"

namespace {

struct Screen {
    std::vector<int> seen;
    void didLoad(const std::vector<int>& list) { seen.insert(seen.end(), list.begin(), list.end()); }
};

using ListBlock = base::Callback<void(const std::vector<int>&)>;

}  // namespace

TEST(CallbackTest, EmptyCallbacksDoNothingWhateverTheirOrigin) {
    ListBlock unset;
    ListBlock null = nullptr;
    ListBlock fromEmptyFunction = std::function<void(const std::vector<int>&)>();
    for (const auto* cb : {&unset, &null, &fromEmptyFunction}) {
        EXPECT_FALSE(static_cast<bool>(*cb));
        (*cb)({1});  // must not throw
    }
    base::Callback<int(int)> answers;
    EXPECT_EQ(answers(3), 0);
}

TEST(CallbackTest, BoundCallbacksRunWhileTheOwnerLivesAndNeverAfter) {
    auto screen = std::make_shared<Screen>();
    int guardedOnly = 0;
    ListBlock method = base::bind(screen, &Screen::didLoad);
    ListBlock withSelf = base::bind(screen, [](Screen& s, const std::vector<int>& l) { s.seen.push_back(-l.front()); });
    ListBlock guardOnly = base::bind(screen, [&guardedOnly](const std::vector<int>&) { ++guardedOnly; });

    for (const auto* cb : {&method, &withSelf, &guardOnly}) (*cb)({7});
    EXPECT_EQ(screen->seen, (std::vector<int>{7, -7}));
    EXPECT_EQ(guardedOnly, 1);

    screen.reset();
    for (const auto* cb : {&method, &withSelf, &guardOnly}) {
        EXPECT_TRUE(cb->expired());
        EXPECT_FALSE(static_cast<bool>(*cb));
        (*cb)({8});
    }
    EXPECT_EQ(guardedOnly, 1);
}

TEST(CallbackTest, OwnerStaysAliveWhileItsCallbackRuns) {
    auto screen = std::make_shared<Screen>();
    std::weak_ptr<Screen> weak = screen;
    std::shared_ptr<Screen>* holder = &screen;
    ListBlock cb = base::bind(screen, [holder, weak](Screen& s, const std::vector<int>&) {
        holder->reset();  // the last outside reference goes while the body runs
        EXPECT_FALSE(weak.expired());
        s.seen.push_back(1);
    });
    cb({});
    EXPECT_TRUE(weak.expired());
}

TEST(CallbackTest, PlainLambdasAreHeldAsTheyAre) {
    auto screen = std::make_shared<Screen>();
    ListBlock strong = [screen](const std::vector<int>& l) { screen->didLoad(l); };
    std::weak_ptr<Screen> weak = screen;
    screen.reset();
    strong({5});
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(weak.lock()->seen, (std::vector<int>{5}));
}
