// The chat tab controller against a messaging hub inside the process: its
// badges, the new-message sound throttle, notification texts, calls out and
// in, and the chat a tapped notification opens.

#include "app/chat/MainViewController.hpp"

#include <gtest/gtest.h>

#include "app/chat/ChatViewController.hpp"
#include "app/chat/IMNavigationController.hpp"
#include "app/contacts/CallViewController.hpp"
#include "app/widgets/ChatNotices.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/media/SystemSound.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarItem.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "services/im/CallManager.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/PushManager.hpp"
#include "tests/app/chat/ChatListTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

constexpr const char* kBob = "kovi_member_bob";
constexpr const char* kAnn = "kovi_member_ann";

class MainViewControllerTest : public ChatListTest {
protected:
    MainViewControllerTest() {
        server.on("goods", "gethxavatar", R"({"state":1,"datas":[]})");
        ChatHooks::shared().canVideo = [] { return true; };
        ChatHooks::shared().pendingRequestCount = [this] { return pending; };
        ui::Application::sharedApplication().enterForeground();
        main = std::make_shared<MainViewController>();
        main->init();
        stack = std::make_shared<IMNavigationController>();
        stack->initWithRootViewController(main);
        window->setRootViewController(stack);
        settle();
    }
    ~MainViewControllerTest() override {
        window->setRootViewController(nullptr);
        stack.reset();
        main.reset();
        settle();
        ChatHooks::shared() = {};
    }
    void settle() {
        for (int pass = 0; pass < 3; ++pass) {
            waitForReplies();
            base::RunLoop::main().runUntil([] { return false; }, 0.03);
            ScreenSteps::settle();
        }
    }
    void sendToGroup(const std::string& from, const std::string& groupId, im::ImMessageBody body) {
        auto& sender = partner(from);
        auto message = sender.chatManager().buildMessage(groupId, {std::move(body)}, im::ImMessageType::GroupChat,
                                                         false, nullptr);
        sender.chatManager().sendMessage(message);
        ASSERT_TRUE(runUntil([&] {
            auto latest = me->chatManager().conversationForChatter(groupId, im::ImConversationType::GroupChat)->latestMessage();
            return latest && latest->messageId == message->messageId;
        }));
        settle();
    }
    static long vibrations() {
        auto played = media::testing::playedSounds();
        return std::count_if(played.begin(), played.end(), [](const auto& s) { return s.isVibration(); });
    }
    void detailedNotifications() {
        auto options = me->pushManager().pushOptions();
        options.displayStyle = im::ImPushDisplayStyle::MessageSummary;
        bool updated = false;
        me->pushManager().updatePushOptions(options, [&](const auto&, const auto&) { updated = true; });
        ASSERT_TRUE(runUntil([&] { return updated; }));
    }
    std::shared_ptr<ChatViewController> topChat() {
        return std::dynamic_pointer_cast<ChatViewController>(stack->topViewController());
    }
    static ui::LocalNotification tapped(int messageType, const std::string& chatter) {
        ui::LocalNotification notification;
        notification.userInfo = {{"MessageType", messageType}, {"ConversationChatter", chatter}};
        return notification;
    }

    int pending = 0;
    std::shared_ptr<MainViewController> main;
    std::shared_ptr<ui::NavigationController> stack;
};

TEST_F(MainViewControllerTest, TheBadgesCountEveryConversationsUnreadMessagesAndThePendingRequests) {
    EXPECT_EQ(main->tabBar()->titleAt(0), "会话");
    EXPECT_EQ(main->tabBar()->titleAt(1), "通讯录");
    EXPECT_EQ(main->tabBar()->titleAt(2), "设置");
    for (const auto& item : main->tabBar()->items()) {
        EXPECT_EQ(item->titleFont(ui::ControlState::Normal), gfx::Font::system(14));
        EXPECT_EQ(item->titleFont(ui::ControlState::Selected), gfx::Font::system(14));
    }
    ASSERT_TRUE(main->tabBar()->selectionIndicatorImage());
    EXPECT_EQ(main->tabBar()->selectionIndicatorImage()->leftCapWidth(), 25);
    EXPECT_EQ(main->tabBar()->badgeAt(0), std::nullopt);

    const auto groupId = groupWithMe(kAnn);
    write(kBob, "在吗", kNoonMs);
    write(kBob, "那幅画", kNoonMs + 1000);
    sendToGroup(kAnn, groupId, im::ImMessageBody::makeText("大家好"));
    ASSERT_TRUE(runUntil([&] { return main->tabBar()->badgeAt(0) == std::optional<std::string>("3"); }))
        << main->tabBar()->badgeAt(0).value_or("none");
    EXPECT_EQ(ui::Application::sharedApplication().applicationIconBadgeNumber(), 3);
    EXPECT_TRUE(screenMatchesSnapshot("chat/chat_tabs_badges"));

    for (const auto& conversation : me->chatManager().conversations()) conversation->markAllMessagesAsRead(true);
    main->setupUnreadMessageCount();
    EXPECT_EQ(main->tabBar()->badgeAt(0), std::nullopt);
    EXPECT_EQ(ui::Application::sharedApplication().applicationIconBadgeNumber(), 0);

    pending = 2;
    base::NotificationCenter::defaultCenter().post("setupUntreatedApplyCount");
    EXPECT_EQ(main->tabBar()->badgeAt(1), std::optional<std::string>("2"));
    pending = 0;
    base::NotificationCenter::defaultCenter().post("setupUntreatedApplyCount");
    EXPECT_EQ(main->tabBar()->badgeAt(1), std::nullopt);
}

TEST_F(MainViewControllerTest, NewMessagesSoundAtMostOnceEveryThreeSecondsAndAMutedGroupNever) {
    media::testing::resetSystemSounds();
    write(kBob, "一", kNoonMs);
    settle();
    EXPECT_EQ(vibrations(), 1) << "the first message after the start sounds";
    EXPECT_EQ(media::testing::playedSounds().size(), 2u) << "one sound and one vibration";
    base::RunLoop::main().advance(2.0);
    write(kBob, "二", kNoonMs + 2000);
    settle();
    EXPECT_EQ(vibrations(), 1);
    base::RunLoop::main().advance(1.0);
    write(kBob, "三", kNoonMs + 3000);
    settle();
    EXPECT_EQ(vibrations(), 2);

    const auto groupId = groupWithMe(kAnn);
    bool muted = false;
    me->groupManager().ignoreGroupPushNotification(groupId, true, [&](const auto&, const auto&) { muted = true; });
    ASSERT_TRUE(runUntil([&] { return muted; }));
    base::RunLoop::main().advance(5.0);
    sendToGroup(kAnn, groupId, im::ImMessageBody::makeText("静音的群"));
    EXPECT_EQ(vibrations(), 2);
    // A one-to-one chat is never muted, even under a muted group's name.
    write(groupId, "私聊", kNoonMs + 9000);
    settle();
    EXPECT_EQ(vibrations(), 3);
}

TEST_F(MainViewControllerTest, TheLastSoundsDateIsWhatTheNextSoundWaitsOn) {
    media::testing::resetSystemSounds();
    EXPECT_EQ(main->lastPlaySoundDate(), std::nullopt);
    main->playSoundAndVibration();
    ASSERT_TRUE(main->lastPlaySoundDate());
    EXPECT_NEAR(main->lastPlaySoundDate()->timeIntervalSince(base::Date::now()), 0, 1e-6);
    EXPECT_EQ(vibrations(), 1);

    base::RunLoop::main().advance(1.0);
    main->setLastPlaySoundDate(std::nullopt);
    main->playSoundAndVibration();
    EXPECT_EQ(vibrations(), 2) << "an unset date counts as long ago";

    main->setLastPlaySoundDate(base::Date::now().adding(-2.5));
    main->playSoundAndVibration();
    EXPECT_EQ(vibrations(), 2);
    base::RunLoop::main().advance(0.5);
    main->playSoundAndVibration();
    EXPECT_EQ(vibrations(), 3);
}

TEST_F(MainViewControllerTest, AwayTheMessagesBecomeNotificationsNamingSenderAndGroup) {
    const auto groupId = groupWithMe(kAnn, "水墨社");
    auto& app = ui::Application::sharedApplication();
    app.enterBackground();
    sendToGroup(kAnn, groupId, im::ImMessageBody::makeText("x"));
    ASSERT_EQ(app.scheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(app.scheduledLocalNotifications().back().alertBody, "您有一条新消息");

    detailedNotifications();
    base::RunLoop::main().advance(1.0);
    sendToGroup(kAnn, groupId, im::ImMessageBody::makeLocation(31.2, 121.5, "外滩"));
    ASSERT_EQ(app.scheduledLocalNotifications().size(), 2u);
    const auto& notification = app.scheduledLocalNotifications().back();
    EXPECT_EQ(notification.alertBody, std::string(kAnn) + "(水墨社):[位置]");
    EXPECT_EQ(notification.alertAction, "打开");
    EXPECT_EQ(notification.userInfo, (base::Value{{"MessageType", 1}, {"ConversationChatter", groupId}}));
    // Within 3 s of the first notification's sound this one is silent.
    EXPECT_EQ(app.scheduledLocalNotifications().front().soundName, "default");
    EXPECT_EQ(notification.soundName, "");

    base::RunLoop::main().advance(3.0);
    write(kBob, "你好", kNoonMs);
    ASSERT_TRUE(runUntil([&] { return app.scheduledLocalNotifications().size() == 3u; }));
    EXPECT_EQ(app.scheduledLocalNotifications().back().alertBody, std::string(kBob) + ":你好");
    EXPECT_EQ(app.scheduledLocalNotifications().back().soundName, "default");
}

TEST_F(MainViewControllerTest, ACallRequestPlacesTheCallOfItsKindAndNothingElseDoes) {
    auto& center = base::NotificationCenter::defaultCenter();
    const base::Value requests[] = {base::Value("kovi_member_bob"), base::Value{{"chatter", kBob}, {"type", 2}}};
    for (const auto& request : requests) {
        center.post(base::Notification::withValue("callOutWithChatter", request));
        settle();
        EXPECT_FALSE(main->presentedViewController()) << request.dump();
    }
    partner(kBob);
    center.post(base::Notification::withValue("callOutWithChatter", base::Value{{"chatter", kBob}, {"type", 1}}));
    settle();
    auto call = std::dynamic_pointer_cast<CallViewController>(main->presentedViewController());
    ASSERT_TRUE(call);
    EXPECT_FALSE(call->isIncoming());
    EXPECT_EQ(call->session()->sessionChatter, kBob);
    EXPECT_EQ(call->session()->type, im::ImCallType::Video);
    // The screen closes when the end comes back from the hub.
    call->hangupAction();
    EXPECT_TRUE(runUntil([&] {
        settle();
        return !main->presentedViewController();
    }));
    EXPECT_FALSE(main->presentedViewController());
}

// In the app the root controller hears calls too: one request places one
// call, and a call coming in gets one screen.
TEST_F(MainViewControllerTest, WithASecondHearerOneRequestPlacesOneCallAndAnIncomingCallGetsOneScreen) {
    auto root = std::make_shared<MainViewController>();
    root->init();
    (void)root->view();
    auto& bob = partner(kBob);
    auto& center = base::NotificationCenter::defaultCenter();

    center.post(base::Notification::withValue("callOutWithChatter", base::Value{{"chatter", kBob}, {"type", 0}}));
    settle();
    auto call = std::dynamic_pointer_cast<CallViewController>(main->presentedViewController());
    ASSERT_TRUE(call);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(ui::testing::presentedAlert()) << "the request was placed twice";
    ASSERT_TRUE(runUntil([&] {
        auto ringing = bob.callManager().session(call->session()->sessionId);
        return ringing && ringing->status == im::ImCallStatus::IncomingRinging;
    }));
    call->hangupAction();
    ASSERT_TRUE(runUntil([&] {
        settle();
        return !main->presentedViewController();
    }));

    auto incoming = bob.callManager().makeVoiceCall("me", 50);
    ASSERT_FALSE(incoming.error);
    // Whichever hears it first shows it.
    auto shown = [&] { return int(main->presentedViewController() != nullptr) + int(root->presentedViewController() != nullptr); };
    ASSERT_TRUE(runUntil([&] { return shown() > 0; }));
    settle();
    EXPECT_EQ(shown(), 1);
    auto answering = main->presentedViewController() ? main : root;
    std::dynamic_pointer_cast<CallViewController>(answering->presentedViewController())->hangupAction();
    EXPECT_TRUE(runUntil([&] {
        settle();
        return shown() == 0;
    }));
}

TEST_F(MainViewControllerTest, AnIncomingCallShowsOverTheOpenChatUnlessThePickerIsUp) {
    auto& bob = partner(kBob);
    main->didReceiveLocalNotification(tapped(0, kBob));
    settle();
    auto chat = topChat();
    ASSERT_TRUE(chat);
    EXPECT_FALSE(chat->isInvisible());

    auto first = bob.callManager().makeVoiceCall("me", 50);
    ASSERT_FALSE(first.error);
    ASSERT_TRUE(runUntil([&] { return main->presentedViewController() != nullptr; }));
    auto call = std::dynamic_pointer_cast<CallViewController>(main->presentedViewController());
    ASSERT_TRUE(call);
    EXPECT_TRUE(call->isIncoming());
    EXPECT_TRUE(chat->isInvisible());
    // The screen closes when the end comes back from the hub.
    call->hangupAction();
    EXPECT_TRUE(runUntil([&] {
        settle();
        return !main->presentedViewController();
    }));

    base::UserDefaults::standard().setBool(true, "isShowPicker");
    auto second = bob.callManager().makeVoiceCall("me", 50);
    ASSERT_FALSE(second.error);
    ASSERT_TRUE(runUntil([&] { return second.session->status == im::ImCallStatus::Disconnected; }));
    EXPECT_FALSE(main->presentedViewController());
}

TEST_F(MainViewControllerTest, ATappedNotificationOpensItsChatOnce) {
    const auto groupId = groupWithMe(kAnn, "水墨社");
    ui::testing::tapTab(2);
    main->didReceiveLocalNotification(tapped(0, kBob));
    settle();
    auto bobChat = topChat();
    ASSERT_TRUE(bobChat);
    EXPECT_EQ(bobChat->chatter(), kBob);
    EXPECT_EQ(bobChat->title(), kBob);

    // The chat on top already: nothing changes.
    main->didReceiveLocalNotification(tapped(0, kBob));
    settle();
    EXPECT_EQ(topChat(), bobChat);
    EXPECT_EQ(stack->viewControllers().size(), 2u);

    // Another chat takes its place, titled with the group's subject.
    main->didReceiveLocalNotification(tapped(1, groupId));
    settle();
    ASSERT_TRUE(topChat());
    EXPECT_EQ(topChat()->chatter(), groupId);
    EXPECT_EQ(topChat()->conversationType(), im::ImConversationType::GroupChat);
    EXPECT_EQ(topChat()->title(), "水墨社");
    EXPECT_EQ(stack->viewControllers().size(), 2u);

    // Screens over this controller go; a notification without a chat shows the conversations.
    main->didReceiveLocalNotification(ui::LocalNotification{});
    settle();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_EQ(main->selectedIndex(), 0);
}

TEST_F(MainViewControllerTest, ABuddyRemovedTakesItsChatAlongButANewBuddyTakesNothing) {
    write(kBob, "在吗", kNoonMs);
    write(kAnn, "看画", kNoonMs);
    main->didReceiveLocalNotification(tapped(0, kBob));
    settle();
    ASSERT_TRUE(topChat());

    // Members who are no buddies keep their chats when a buddy comes.
    main->onBuddyListChanged({im::ImBuddy::buddyWithUsername("kovi_new_friend")}, {"kovi_new_friend"}, true);
    settle();
    EXPECT_EQ(me->chatManager().conversations().size(), 2u);
    EXPECT_TRUE(topChat());

    main->onBuddyListChanged({}, {kBob}, false);
    settle();
    EXPECT_FALSE(topChat());
    ASSERT_EQ(me->chatManager().conversations().size(), 1u);
    EXPECT_EQ(me->chatManager().conversations().front()->chatter(), kAnn);
}

}  // namespace
}  // namespace kovi::testing
