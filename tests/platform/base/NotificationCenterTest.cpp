#include "platform/base/NotificationCenter.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/base/RunLoop.hpp"
#include "tests/support/TestEnvironment.hpp"

using base::Notification;
using base::NotificationCenter;

namespace {

struct ObservingScreen {
    std::vector<std::string>* log;
    std::string name;
    void told(const Notification& n) { log->push_back(name + ":" + n.name()); }
};

}  // namespace

class NotificationCenterTest : public kovi::testing::AppTest {
protected:
    NotificationCenter center;
    std::vector<std::string> log;

    std::shared_ptr<ObservingScreen> screen(std::string name) { return std::make_shared<ObservingScreen>(ObservingScreen{&log, std::move(name)}); }
    void listen(const std::shared_ptr<ObservingScreen>& s, const std::string& name, const void* object = nullptr) {
        ObservingScreen* raw = s.get();  // safe: the centre holds the owner while a handler runs
        center.addObserver(s, name, [raw, name](const Notification&) { raw->log->push_back(raw->name + ":" + name); },
                           object);
    }
};

TEST_F(NotificationCenterTest, DeliversSynchronouslyInRegistrationOrder) {
    auto a = screen("a"), b = screen("b");
    listen(b, "loginStateChange");
    listen(a, "loginStateChange");
    listen(a, "OrderListReload");
    center.post("loginStateChange");
    EXPECT_EQ(log, (std::vector<std::string>{"b:loginStateChange", "a:loginStateChange"}));
}

TEST_F(NotificationCenterTest, CarriesUserInfoAndFiltersBySender) {
    auto owner = screen("a");
    auto field = std::make_shared<int>(1), other = std::make_shared<int>(2);
    base::Value seen;
    center.addObserver(owner, "textDidChange", [&](const Notification& n) {
        seen = n.userInfo();
        EXPECT_EQ(*n.objectAs<int>(), 1);
        EXPECT_EQ(n.objectAs<double>(), nullptr);  // wrong type gives nothing, never a bad cast
    }, field.get());
    center.post("textDidChange", other, {{"n", 2}});
    EXPECT_TRUE(seen.is_null());
    center.post("textDidChange", field, {{"n", 1}});
    EXPECT_EQ(seen, (base::Value{{"n", 1}}));
}

TEST_F(NotificationCenterTest, TypedUserInfoGettersDefaultWhenThereIsNoUserInfo) {
    auto owner = screen("input");
    std::vector<double> durations;
    center.addObserver(owner, "UIKeyboardWillHideNotification", [&](const Notification& n) {
        durations.push_back(n.userInfoNumber("UIKeyboardAnimationDurationUserInfoKey"));
        EXPECT_TRUE(n.userInfoValue("UIKeyboardFrameEndUserInfoKey").is_null());
    });
    center.post("UIKeyboardWillHideNotification");  // as the app itself posts it
    center.post("UIKeyboardWillHideNotification", {{"UIKeyboardAnimationDurationUserInfoKey", 0.25}});
    center.post("UIKeyboardWillHideNotification", {{"UIKeyboardAnimationDurationUserInfoKey", "soon"}});
    EXPECT_EQ(durations, (std::vector<double>{0.0, 0.25, 0.0}));
}

TEST_F(NotificationCenterTest, ValueObjectsReachTheObserver) {
    auto owner = screen("chat");
    std::string group;
    center.addObserver(owner, "RemoveAllMessages", [&](const Notification& n) { group = n.objectValue().get<std::string>(); });
    center.post(Notification::withValue("RemoveAllMessages", "group-7"));
    EXPECT_EQ(group, "group-7");
}

TEST_F(NotificationCenterTest, RemovingAnOwnerDropsEveryNameAndOneNameCanGo) {
    auto a = screen("a"), b = screen("b");
    listen(a, "UIKeyboardWillShowNotification");
    listen(a, "UIKeyboardWillHideNotification");
    listen(b, "UIKeyboardWillShowNotification");
    listen(b, "UIKeyboardWillHideNotification");
    center.removeObserver(a.get());
    center.removeObserver(b.get(), "UIKeyboardWillShowNotification");
    center.post("UIKeyboardWillShowNotification");
    center.post("UIKeyboardWillHideNotification");
    EXPECT_EQ(log, (std::vector<std::string>{"b:UIKeyboardWillHideNotification"}));
}

TEST_F(NotificationCenterTest, ADeadOwnerIsSkippedNeverCalled) {
    auto kept = screen("kept");
    auto gone = screen("gone");
    listen(gone, "refleshMineView");
    listen(kept, "refleshMineView");
    gone.reset();  // never removed, like the keyboard category's observers
    center.post("refleshMineView");
    EXPECT_EQ(log, (std::vector<std::string>{"kept:refleshMineView"}));
    EXPECT_EQ(center.observerCount(), 1u);
}

TEST_F(NotificationCenterTest, AnObserverRemovedDuringAPostIsNotCalledAfterwards) {
    auto a = screen("a"), b = screen("b");
    center.addObserver(a, "ExitGroup", [&](const Notification&) {
        log.push_back("a");
        center.removeObserver(b.get());
        b.reset();  // the owner may even die in between
    });
    listen(b, "ExitGroup");
    center.post("ExitGroup");
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(NotificationCenterTest, DeliversOnThePostingThread) {
    auto owner = screen("a");
    std::atomic<bool> onMain{true};
    std::atomic<int> calls{0};
    center.addObserver(owner, "ReachabilityChanged", [&](const Notification&) {
        onMain = base::RunLoop::main().isLoopThread();
        ++calls;
    });
    std::thread([&] { center.post("ReachabilityChanged"); }).join();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(onMain);
}

TEST_F(NotificationCenterTest, UnownedObserversLiveUntilRemoved) {
    static int appDelegate;
    int calls = 0;
    auto id = center.addObserver(&appDelegate, "", [&](const Notification&) { ++calls; });  // every name
    center.post("setupUnreadMessageCount");
    center.post("callControllerClose");
    center.removeObserver(id);
    center.post("setupUnreadMessageCount");
    EXPECT_EQ(calls, 2);
}

TEST_F(NotificationCenterTest, ABoundHandlerStopsWithTheOwnerItIsBoundTo) {
    static int appDelegate;
    auto keyed = screen("keyed"), bound = screen("bound");
    // Keyed by a shared owner and bound to it, as a screen registers itself.
    center.addObserver(keyed, "loginStateChange", base::bind(keyed, &ObservingScreen::told));
    // Keyed by an address that never goes, bound to a screen that does.
    center.addObserver(&appDelegate, "loginStateChange", base::bind(bound, &ObservingScreen::told));
    center.post("loginStateChange");
    EXPECT_EQ(log, (std::vector<std::string>{"keyed:loginStateChange", "bound:loginStateChange"}));

    keyed.reset();
    bound.reset();
    center.post("loginStateChange");
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST_F(NotificationCenterTest, AnEmptyHandlerDoesNothing) {
    static int appDelegate;
    auto owner = screen("a");
    center.addObserver(owner, "refleshMainView", nullptr);
    center.addObserver(&appDelegate, "refleshMainView", NotificationCenter::Handler{});
    center.post("refleshMainView");  // must not throw
    center.removeObserver(&appDelegate);
    EXPECT_TRUE(log.empty());
}
