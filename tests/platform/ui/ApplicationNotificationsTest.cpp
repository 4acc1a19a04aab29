#include "platform/ui/Application.hpp"

#include "tests/platform/ui/ControllerTestSupport.hpp"

using kovi::testing::ControllerTest;
using kovi::testing::Journal;
using ui::ApplicationState;
using ui::BackgroundFetchResult;

namespace {

const char* nameOf(ApplicationState state) {
    switch (state) {
        case ApplicationState::Active:
            return "active";
        case ApplicationState::Inactive:
            return "inactive";
        case ApplicationState::Background:
            break;
    }
    return "background";
}

// Handles notifications as the app's start-up does, and notes what it hears
// with the application's state at the time.
class NotifiedDelegate : public ui::ApplicationDelegate {
public:
    void applicationDidBecomeActive(ui::Application&) override { calls.push_back("didBecomeActive"); }
    void applicationDidEnterBackground(ui::Application&) override { calls.push_back("didEnterBackground"); }
    void applicationWillEnterForeground(ui::Application&) override { calls.push_back("willEnterForeground"); }
    void application_didRegisterForRemoteNotificationsWithDeviceToken(ui::Application&,
                                                                      const ui::DeviceToken& token) override {
        calls.push_back("token " + token.description());
    }
    void application_didFailToRegisterForRemoteNotificationsWithError(ui::Application&,
                                                                      const base::Error& error) override {
        calls.push_back("failed " + error.message());
    }
    void application_didReceiveRemoteNotification(ui::Application& app, const base::Value& userInfo,
                                                  std::function<void(BackgroundFetchResult)> completion) override {
        calls.push_back(std::string("remote while ") + nameOf(app.applicationState()) + ": " +
                        userInfo["aps"].value("alert", ""));
        app.cancelAllLocalNotifications();
        app.setApplicationIconBadgeNumber(0);
        completion(BackgroundFetchResult::NewData);
    }
    void application_didReceiveLocalNotification(ui::Application&, const ui::LocalNotification& n) override {
        calls.push_back("local " + n.userInfo.value("ConversationChatter", ""));
    }

    Journal calls;
};

class ApplicationNotificationsTest : public ControllerTest {
protected:
    ApplicationNotificationsTest() {
        app.launch(delegate);
        delegate->calls.clear();
    }

    ui::Application& app = ui::Application::sharedApplication();
    std::shared_ptr<NotifiedDelegate> delegate = std::make_shared<NotifiedDelegate>();
};

TEST_F(ApplicationNotificationsTest, RegistrationYieldsTheConfiguredTokenOrTheErrorOnALaterPass) {
    app.setDeviceTokenBytes(std::string("\x1a\x2b\x3c\x4d\x5e\x6f\x70\x81", 8));
    app.registerUserNotificationSettings(ui::NotificationType::Badge | ui::NotificationType::Sound |
                                         ui::NotificationType::Alert);
    app.registerForRemoteNotifications();
    EXPECT_TRUE(delegate->calls.empty());
    runLoop();
    EXPECT_EQ(delegate->calls, (Journal{"token <1a2b3c4d 5e6f7081>"}));
    EXPECT_EQ(app.enabledNotificationTypes(), 7u);
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());

    app.setRemoteRegistrationError(base::Error{"未找到应用程序的“aps-environment”的授权字符串", 3000});
    app.registerForRemoteNotifications();
    runLoop();
    EXPECT_EQ(delegate->calls.back(), "failed 未找到应用程序的“aps-environment”的授权字符串");
    EXPECT_FALSE(app.isRegisteredForRemoteNotifications());
}

TEST_F(ApplicationNotificationsTest, ARemoteNotificationReachesTheDelegateInEachApplicationState) {
    struct Case {
        ApplicationState state;
        Journal calls;
    };
    const Case cases[] = {
        {ApplicationState::Active, {"remote while active: 新订单"}},
        {ApplicationState::Background, {"didEnterBackground", "remote while background: 新订单"}},
        // A tap on it brings the app forward: it hears the notification before it is active.
        {ApplicationState::Inactive,
         {"didEnterBackground", "willEnterForeground", "remote while inactive: 新订单", "didBecomeActive"}},
    };
    const base::Value userInfo = {{"aps", {{"alert", "新订单"}, {"badge", 3}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.state));
        app.enterForeground();
        delegate->calls.clear();
        app.setApplicationIconBadgeNumber(3);
        app.scheduleLocalNotification({});
        std::vector<BackgroundFetchResult> completions;
        app.receiveRemoteNotificationInState(c.state, userInfo,
                                             [&](BackgroundFetchResult r) { completions.push_back(r); });
        EXPECT_EQ(delegate->calls, c.calls);
        EXPECT_EQ(completions, std::vector<BackgroundFetchResult>{BackgroundFetchResult::NewData});
        EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
        EXPECT_TRUE(app.scheduledLocalNotifications().empty());
    }
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
}

TEST_F(ApplicationNotificationsTest, LocalNotificationsAreRecordedUntilCancelledAndATapReachesTheDelegate) {
    ui::LocalNotification reminder;
    reminder.alertBody = "小明:你好";
    reminder.alertAction = "打开";
    reminder.timeZone = "Asia/Shanghai";
    reminder.soundName = "default";
    reminder.userInfo = {{"MessageType", 0}, {"ConversationChatter", "xiaoming"}};
    app.scheduleLocalNotification(reminder);
    app.scheduleLocalNotification({});
    ASSERT_EQ(app.scheduledLocalNotifications().size(), 2u);
    EXPECT_EQ(app.scheduledLocalNotifications()[0].timeZone, "Asia/Shanghai");
    EXPECT_EQ(app.scheduledLocalNotifications()[0].userInfo, reminder.userInfo);

    app.openLocalNotification(app.scheduledLocalNotifications()[0]);
    EXPECT_EQ(delegate->calls, (Journal{"local xiaoming"}));
    app.cancelAllLocalNotifications();
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());
}

}  // namespace
