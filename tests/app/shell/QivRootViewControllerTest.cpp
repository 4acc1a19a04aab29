// The root as the messaging client's listener, against a real hub: badges,
// the chat partners' member information, alerts, and the sign-out when the
// account signs in elsewhere.

#include <gtest/gtest.h>

#include "app/shell/QivMessageReminder.hpp"
#include "app/shell/QivMineTableViewCell.hpp"
#include "app/shell/QivMineViewController.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "app/shell/QivRootViewController.hpp"
#include "platform/base/Bundle.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/media/AudioOutput.hpp"
#include "platform/media/Caf.hpp"
#include "platform/media/SystemSound.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "services/im/ImConversation.hpp"
#include "services/im/PushManager.hpp"
#include "tests/app/shell/ShellTestFixture.hpp"

namespace kovi::testing {
namespace {

constexpr const char* kMembers = R"({"state":1,"datas":[
  {"member_id":"21","member_nick":"阿青","member_avatar":"http://127.0.0.1/a21.jpg","HX_userName":"u1",
   "key":"secret-session-key","HX_userPwd":"secret-chat-password","member_mobile":"13800000021"},
  {"member_id":"22","member_nick":"小舟","member_avatar":"http://127.0.0.1/a22.jpg","HX_userName":"u2"}]})";

class RootMessagingTest : public ShellTest {
protected:
    void SetUp() override {
        server.on("goods", "gethxavatar", kMembers);
        // The mine page asks for the member when it shows.
        server.on("member_index", "member_info", R"({"state":1,"datas":{"member_id":"15","member_name":"me","key":"key-me"}})");
        tabs = launch();
        skipGuide();
        signIn("me");
    }

    int unread() {
        int sum = 0;
        for (const auto& c : im::ImClient::shared().chatManager().conversations()) {
            if (c->conversationType() == im::ImConversationType::Chat) sum += c->unreadMessagesCount();
        }
        return sum;
    }

    std::shared_ptr<QivRootViewController> tabs;
};

TEST_F(RootMessagingTest, UnreadMessagesOfTwoConversationsGiveTheBadgeSumAndOneMemberFetchFillsBothPartners) {
    auto& u1 = other("u1");
    auto& u2 = other("u2");
    send(u1, "me", "一");
    send(u1, "me", "二");
    for (auto text : {"三", "四", "五"}) send(u2, "me", text);
    ASSERT_TRUE(runUntil([&] { return unread() == 5; }));
    ASSERT_TRUE(runUntil([&] { return tabs->tabBar()->badgeAt(4) == std::optional<std::string>("5"); }));
    EXPECT_EQ(ui::Application::sharedApplication().applicationIconBadgeNumber(), 5);

    // Both partners' information arrives from one fetch naming them both.
    auto filled = [] {
        auto conversations = im::ImClient::shared().chatManager().conversations();
        return conversations.size() == 2 && std::all_of(conversations.begin(), conversations.end(), [](const auto& c) {
                   return c->ext().is_object() && c->ext().contains("member_info");
               });
    };
    ASSERT_TRUE(runUntil(filled));
    bool namedBoth = false;
    for (const auto& request : server.requests()) {
        if (request.op() != "gethxavatar") continue;
        auto names = request.queryValue("HX_userName").value_or("");
        namedBoth = namedBoth || names == "u1,u2" || names == "u2,u1";
    }
    EXPECT_TRUE(namedBoth);
    auto u1Info = im::ImClient::shared().chatManager().conversationForChatter("u1", im::ImConversationType::Chat)->ext();
    const auto& info = u1Info["member_info"];
    EXPECT_EQ(info.value("member_nick", std::string()), "阿青");
    EXPECT_EQ(info.value("HX_userName", std::string()), "u1");
    // Only what a chat partner may see goes into the conversation.
    for (const char* secret : {"key", "HX_userPwd", "member_mobile"}) EXPECT_FALSE(info.contains(secret)) << secret;

    // Read everything: the badge goes away.
    for (const auto& c : im::ImClient::shared().chatManager().conversations()) c->markAllMessagesAsRead();
    tabs->setupUnreadMessageCount();
    EXPECT_FALSE(tabs->tabBar()->badgeAt(4));
    EXPECT_EQ(ui::Application::sharedApplication().applicationIconBadgeNumber(), 0);
}

TEST_F(RootMessagingTest, ConversationsThatAlreadyKnowTheirPartnerAskTheServerNothing) {
    auto conversation =
        im::ImClient::shared().chatManager().conversationForChatter("u1", im::ImConversationType::Chat);
    conversation->setExt({{"member_info", {{"member_nick", "阿青"}}}});
    server.clearRequests();
    tabs->setupUnreadMessageCount();
    base::RunLoop::main().runUntilIdle();
    for (const auto& request : server.requests()) EXPECT_NE(request.op(), "gethxavatar");
}

TEST_F(RootMessagingTest, AMessageInTheBackgroundSchedulesOneLocalNotification) {
    auto& u1 = other("u1");
    auto& app = ui::Application::sharedApplication();
    app.enterBackground();
    send(u1, "me", "在吗");
    ASSERT_TRUE(runUntil([&] { return !app.scheduledLocalNotifications().empty(); }));
    base::RunLoop::main().runUntilIdle();
    ASSERT_EQ(app.scheduledLocalNotifications().size(), 1u);
    const auto& notification = app.scheduledLocalNotifications().front();
    EXPECT_EQ(notification.alertBody, "您有一条新消息");
    EXPECT_EQ(notification.userInfo.value("ConversationChatter", std::string()), "u1");
    EXPECT_EQ(notification.userInfo.value("MessageType", -1), 0);
    EXPECT_EQ(notification.soundName, "default");
}

TEST_F(RootMessagingTest, WithTheSummaryDisplayStyleTheNotificationNamesTheSenderAndTheText) {
    auto options = im::ImClient::shared().pushManager().pushOptions();
    options.displayStyle = im::ImPushDisplayStyle::MessageSummary;
    bool updated = false;
    im::ImClient::shared().pushManager().updatePushOptions(options, [&](const auto&, const auto&) { updated = true; });
    ASSERT_TRUE(runUntil([&] { return updated; }));
    auto& u1 = other("u1");
    auto& app = ui::Application::sharedApplication();
    app.enterBackground();
    send(u1, "me", "这幅画还在吗");
    ASSERT_TRUE(runUntil([&] { return !app.scheduledLocalNotifications().empty(); }));
    EXPECT_EQ(app.scheduledLocalNotifications().front().alertBody, "u1:这幅画还在吗");
}

TEST_F(RootMessagingTest, TwoMessagesWithinThreeSecondsInTheForegroundSoundOnce) {
    EXPECT_FALSE(tabs->lastPlaySoundDate) << "no sound has played yet";
    auto& u1 = other("u1");
    send(u1, "me", "一");
    send(u1, "me", "二");
    ASSERT_TRUE(runUntil([&] { return unread() == 2; }));
    auto vibrations = [] {
        auto played = media::testing::playedSounds();
        return std::count_if(played.begin(), played.end(), [](const auto& s) { return s.isVibration(); });
    };
    ASSERT_TRUE(runUntil([&] { return vibrations() >= 1; }));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(vibrations(), 1);
    EXPECT_EQ(media::testing::playedSounds().size(), 2u) << "one sound and one vibration";
    ASSERT_TRUE(tabs->lastPlaySoundDate);
    EXPECT_EQ(*tabs->lastPlaySoundDate, media::testing::playedSounds().front().time);
    base::RunLoop::main().advance(3.1);
    send(u1, "me", "三");
    ASSERT_TRUE(runUntil([&] { return vibrations() == 2; }));
}

TEST_F(RootMessagingTest, AMessageInTheForegroundPlaysTheShippedChimeThroughTheSoundOutput) {
    const auto file = base::Bundle::main().pathForResource("in.caf");
    ASSERT_TRUE(file) << "the app ships its new-message sound";
    const auto chime = media::readCafSound(*file);
    ASSERT_TRUE(chime);
    EXPECT_GT(chime->duration(), 0.2);
    EXPECT_LT(chime->duration(), 2.0) << "a chime, not a song";

    media::testing::AudioOutputTap tap;
    send(other("u1"), "me", "在吗");
    ASSERT_TRUE(runUntil([&] { return tap.sampleCount() == chime->samples.size(); }));
    const auto streams = tap.streams();
    ASSERT_EQ(streams.size(), 1u) << "the vibration makes no sound";
    EXPECT_EQ(streams[0].sampleRate, chime->sampleRate);
    EXPECT_EQ(streams[0].channels, chime->channels);
    EXPECT_EQ(streams[0].samples, chime->samples);
}

TEST_F(RootMessagingTest, TheNewMessageSwitchSilencesSoundVibrationAndNotificationsButNeverTheBadge) {
    auto& u1 = other("u1");
    auto& app = ui::Application::sharedApplication();
    ASSERT_TRUE(ui::testing::tapTab(2));
    base::RunLoop::main().runUntilIdle();
    // The mine page, as the buying way of "买卖" pushes it.
    auto mine = std::dynamic_pointer_cast<QivMineViewController>(ScreenDirectory::shared().minePage());
    ASSERT_TRUE(mine);
    ui::testing::visibleNavigationController()->pushViewController(mine, false);
    base::RunLoop::main().runUntilIdle();
    // The page reloads its rows when the member's record arrives: the switch
    // is looked up again each time, on the row shown now, out from under the tab bar.
    ASSERT_TRUE(waitForReplies());
    auto reminderSwitch = [&]() -> std::shared_ptr<ui::Switch> {
        mine->mTableView->scrollToRowAtIndexPath({1, 2}, ui::TableViewScrollPosition::Bottom, false);
        base::RunLoop::main().runUntilIdle();
        auto cell = std::dynamic_pointer_cast<QivMineTableViewCell>(mine->mTableView->cellForRowAtIndexPath({1, 1}));
        return cell ? cell->switchView : nullptr;
    };
    ASSERT_TRUE(reminderSwitch());
    EXPECT_TRUE(reminderSwitch()->isOn()) << "on until the member turns it off";

    struct Case {
        bool on;
        bool inBackground;
        std::size_t sounds;  // the sound and the vibration
        std::size_t notifications;
    };
    const Case cases[] = {
        {false, false, 0, 0},
        {false, true, 0, 0},
        {true, false, 2, 0},
        {true, true, 0, 1},
        {false, false, 0, 0},
    };
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.on ? "on" : "off") + (c.inBackground ? ", in the background" : ""));
        app.enterForeground();
        auto reminder = reminderSwitch();
        ASSERT_TRUE(reminder);
        ASSERT_TRUE(ui::testing::isVisible(*reminder));
        if (reminder->isOn() != c.on) {
            ASSERT_TRUE(ui::testing::tap(*reminder));
        }
        ASSERT_EQ(reminder->isOn(), c.on);
        EXPECT_EQ(base::UserDefaults::standard().objectForKey(QivMessageReminder::kDefaultsKey),
                  std::optional<base::Value>(c.on));
        // Past the three seconds in which a second alert keeps quiet.
        base::RunLoop::main().advance(3.1);
        media::testing::resetSystemSounds();
        app.cancelAllLocalNotifications();
        if (c.inBackground) app.enterBackground();

        send(u1, "me", "第" + std::to_string(++sent) + "条");
        const auto badge = std::optional<std::string>(std::to_string(sent));
        ASSERT_TRUE(runUntil([&] { return tabs->tabBar()->badgeAt(4) == badge; })) << "the badge shows either way";
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(media::testing::playedSounds().size(), c.sounds);
        EXPECT_EQ(app.scheduledLocalNotifications().size(), c.notifications);
    }
    app.enterForeground();

    // The choice outlives the page: a new mine page shows it.
    tabs->setSelectedIndex(0);
    auto again = std::make_shared<QivMineViewController>();
    again->init();
    again->view();
    auto kept = std::dynamic_pointer_cast<QivMineTableViewCell>(
        again->tableView_cellForRowAtIndexPath(*again->mTableView, {1, 1}));
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->switchView->isOn());
}

TEST_F(RootMessagingTest, ASecondSignInOfTheSameAccountElsewhereSignsThisOneOutWithItsAlert) {
    ASSERT_TRUE(ui::testing::tapTab(3));
    ASSERT_EQ(tabs->selectedIndex(), 3);
    // Screens of the member on two tabs.
    for (int tab : {1, 3}) {
        auto left = std::make_shared<ui::ViewController>();
        left->init();
        auto stack = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[tab]);
        ASSERT_TRUE(stack);
        stack->pushViewController(left, false);
    }
    hub->loginElsewhere("me");
    ASSERT_TRUE(runUntil([] { return ui::testing::presentedAlert().has_value(); }));
    auto alert = *ui::testing::presentedAlert();
    EXPECT_EQ(alert.title, "提示");
    EXPECT_EQ(alert.message, "你的账号已在其他地方登录");
    EXPECT_TRUE(DataStore::isLogin()) << "nothing changes before the member has read it";

    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    EXPECT_FALSE(DataStore::isLogin());
    EXPECT_EQ(tabs->selectedIndex(), 0);
    for (const auto& tab : tabs->viewControllers()) {
        auto stack = std::dynamic_pointer_cast<ui::NavigationController>(tab);
        ASSERT_TRUE(stack);
        EXPECT_EQ(stack->viewControllers().size(), 1u) << "no screen of the member is left on any tab";
    }
    ASSERT_TRUE(runUntil([] { return ui::testing::hudTexts().empty(); }));
    EXPECT_FALSE(im::ImClient::shared().chatManager().isLoggedIn());
}

// The hub was restarted: it knows the member's chat account but not the
// session the client resumes at launch.
TEST_F(RootMessagingTest, ASessionTheRestartedHubForgotSignsInAgainWithTheStoredChatAccount) {
    auto member = DataStore::getCurMember();
    member->HX_userPwd = "pw-me";
    DataStore::setCurMember(member);
    im::ImClient::shared().chatManager().setIsAutoLoginEnabled(true);
    auto restarted = std::make_shared<im::ImHub>();
    restarted->createAccount("me", "pw-me");
    im::ImClient::Options options;
    options.dataDir = env.home() / "Library" / "kovi";
    options.transport = im::InProcessTransport::create(restarted);
    auto relaunched = std::make_shared<im::ImClient>(std::move(options));
    im::ImClient::setShared(relaunched);
    tabs->registerNotifications();

    relaunched->applicationDidFinishLaunching(base::Value::object());
    ASSERT_TRUE(runUntil([&] { return restarted->isOnline("me"); }));
    EXPECT_TRUE(relaunched->chatManager().isLoggedIn());
    EXPECT_TRUE(DataStore::isLogin());
}

}  // namespace
}  // namespace kovi::testing
