// The chat settings against a messaging hub inside the process: the switches
// bound to the client's settings and to "showCallInfo", the screens the rows
// open, logging out, the push nickname, the push options and the debug page.

#include <gtest/gtest.h>

#include "app/contacts/ApplyViewController.hpp"
#include "app/contacts/BlackListViewController.hpp"
#include "app/contacts/DebugViewController.hpp"
#include "app/contacts/EditNicknameViewController.hpp"
#include "app/contacts/InvitationManager.hpp"
#include "app/contacts/PushNotificationViewController.hpp"
#include "app/contacts/SettingsViewController.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/PushManager.hpp"
#include "tests/app/contacts/ContactsTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Each test gets a new fixture, with the client "me" and the hub from ContactsTest. Tests compare
// three views of one setting: what the screen shows, what the client holds and what the hub keeps.
class ChatSettingsTest : public ContactsTest {
protected:
    // Both members have default initializers, so they exist before this body registers the
    // callback that fills posted. The same observer object is given to the registration and to the
    // bound callback.
    ChatSettingsTest() {
        base::NotificationCenter::defaultCenter().addObserver(
            observer, "loginStateChange",
            base::bind(observer, [this](int&, const base::Notification& n) { posted.push_back(n.objectValue()); }));
    }

    // Builds a new screen on each call, so a second call shows whether a setting was really stored
    // and not just left in the old screen's switches.
    std::shared_ptr<SettingsViewController> openSettings() {
        auto settings = std::make_shared<SettingsViewController>();
        settings->init();
        return show(settings);
    }
    std::shared_ptr<PushNotificationViewController> openPushOptions() {
        auto push = std::make_shared<PushNotificationViewController>();
        push->initWithStyle(ui::TableViewStyle::Plain);
        return show(push);
    }
    // Taps the switch as a finger would.
    static void flip(ui::Switch& control) {
        // A fatal assertion leaves only this helper, not the test that called it, and gtest allows
        // it only in functions returning void.
        ASSERT_TRUE(ui::testing::tap(control));
        settle();
    }
    // The options the service keeps for "me".
    im::ImPushOptions serviceOptions() {
        // Work still under way is finished first, then the options are read from the hub and not
        // from the client's own copy. If the hub has none, the test is marked failed and default
        // options are returned, so callers can compare fields without touching an empty optional.
        settle();
        auto kept = hub->pushOptions("me");
        EXPECT_TRUE(kept);
        return kept.value_or(im::ImPushOptions{});
    }
    // The parameter is not used: the tap lands on whichever screen is on top, so the push options
    // must be showing. The wait ends when the "please wait" message is absent, which is at once if
    // it never appears. Other messages, such as a failed save, are left for the caller to read.
    void save(PushNotificationViewController&) {
        ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
        ASSERT_TRUE(ScreenSteps::waitFor([&] {
            settle();
            const auto huds = ScreenSteps::huds();
            return std::find(huds.begin(), huds.end(), "请稍候...") == huds.end();
        }));
    }
    // Asks the screen for the cells of rows 0 to 2 in section 1, the do-not-disturb choices, and
    // returns the ticked texts in row order. Since it returns a list, no tick or two ticks at once
    // both fail a comparison with a single expected text.
    static std::vector<std::string> checked(PushNotificationViewController& push) {
        std::vector<std::string> rows;
        auto& table = *push.tableView();
        for (int r = 0; r < 3; ++r) {
            auto cell = push.tableView_cellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(r, 1));
            if (cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark) rows.push_back(cell->textLabel()->text());
        }
        return rows;
    }

    // Serves only as an identity for the observer; the number in it is not read.
    std::shared_ptr<int> observer = std::make_shared<int>(0);
    // The values carried by "loginStateChange", in order of arrival.
    std::vector<base::Value> posted;
};

// --- The settings screen

TEST_F(ChatSettingsTest, EachSwitchSetsItsSettingAndShowsItBack) {
    // The three client settings are switched on before the screen exists, so a switch showing off
    // cannot be blamed on the client. "showCallInfo" is not set here and is expected to start off.
    auto& chat = me->chatManager();
    chat.setIsAutoLoginEnabled(true);
    chat.setIsUseIp(true);
    chat.setIsAutoDeleteConversationWhenLeaveGroup(true);
    auto settings = openSettings();
    EXPECT_EQ(settings->title(), "设置");
    // The order matters beyond this check: other tests tap these rows by index, for example 6 for
    // the push nickname.
    EXPECT_EQ(rowTexts(*settings->tableView()).at(0),
              (std::vector<std::string>{"自动登录", "消息推送设置", "黑名单", "调试", "使用IP连接", "退出群组时删除会话",
                                        "推送昵称", "显示通话信息"}));
    // Until the tab asks them to read the client, two switches show off.
    EXPECT_FALSE(settings->autoLoginSwitch()->isOn());
    EXPECT_FALSE(settings->ipSwitch()->isOn());
    // Unlike the two above, this switch already shows the client's value before refreshConfig is
    // called.
    EXPECT_TRUE(settings->delConversationSwitch()->isOn());
    EXPECT_FALSE(settings->showCallInfoSwitch()->isOn());
    settings->refreshConfig();
    settle();
    EXPECT_TRUE(settings->autoLoginSwitch()->isOn());
    EXPECT_TRUE(settings->ipSwitch()->isOn());
    EXPECT_TRUE(screenMatchesSnapshot("chat_settings"));

    struct Case {
        const char* name;
        std::shared_ptr<ui::Switch> control;
        std::function<bool()> stored;
    };
    // Each stored function reads the client or the user defaults anew when called, so it reports
    // the value after the tap and not the one at the time the table was built.
    const Case cases[] = {
        {"autoLogin", settings->autoLoginSwitch(), [&] { return chat.isAutoLoginEnabled(); }},
        {"useIp", settings->ipSwitch(), [&] { return chat.isUseIp(); }},
        {"deleteOnLeave", settings->delConversationSwitch(),
         [&] { return chat.isAutoDeleteConversationWhenLeaveGroup(); }},
        {"showCallInfo", settings->showCallInfoSwitch(),
         [] { return base::UserDefaults::standard().boolForKey(SettingsViewController::kShowCallInfoKey); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Placed at the table's right edge less 10, in the middle of its row.
        auto content = c.control->superview();
        ASSERT_TRUE(content);
        EXPECT_EQ(c.control->frame().maxX(), settings->tableView()->frame().size.width - 10);
        EXPECT_EQ(c.control->frame().midY(), content->frame().size.height / 2);
        // Two rounds test both directions and leave each setting as it was: autoLogin goes from on
        // to off to on, "showCallInfo" from off to on to off.
        for (int round = 0; round < 2; ++round) {
            const bool before = c.control->isOn();
            flip(*c.control);
            EXPECT_NE(c.control->isOn(), before);
            EXPECT_EQ(c.stored(), c.control->isOn());
        }
    }
    // A new screen reads them back.
    settings->showCallInfoSwitch()->setOn(false);
    flip(*settings->showCallInfoSwitch());
    auto again = openSettings();
    again->refreshConfig();
    EXPECT_EQ(again->autoLoginSwitch()->isOn(), chat.isAutoLoginEnabled());
    EXPECT_EQ(again->ipSwitch()->isOn(), chat.isUseIp());
    EXPECT_EQ(again->delConversationSwitch()->isOn(), chat.isAutoDeleteConversationWhenLeaveGroup());
    EXPECT_TRUE(again->showCallInfoSwitch()->isOn());
}

TEST_F(ChatSettingsTest, TheDisclosureRowsOpenTheirScreens) {
    auto settings = openSettings();
    struct Case {
        int row;
        // The type to cast to must be known at compile time, so each case brings its own function
        // to test for its screen class.
        std::function<bool(const std::shared_ptr<ui::ViewController>&)> isExpected;
        const char* title;
    };
    const Case cases[] = {
        {1, [](const auto& s) { return !!std::dynamic_pointer_cast<PushNotificationViewController>(s); }, "消息推送设置"},
        {2, [](const auto& s) { return !!std::dynamic_pointer_cast<BlackListViewController>(s); }, "黑名单"},
        {3, [](const auto& s) { return !!std::dynamic_pointer_cast<DebugViewController>(s); }, "调试"},
        {6, [](const auto& s) { return !!std::dynamic_pointer_cast<EditNicknameViewController>(s); }, "修改推送昵称"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(ui::testing::tapRow(*settings->tableView(), ui::IndexPath::indexPathForRow(c.row, 0)));
        settle();
        auto top = ui::testing::topViewController();
        EXPECT_TRUE(c.isExpected(top));
        EXPECT_EQ(top->title(), c.title);
        // The next row can only be tapped with the settings on top again, so every case returns
        // first and confirms that it is the same settings screen.
        ASSERT_TRUE(goBack());
        settle();
        EXPECT_EQ(ui::testing::topViewController(), settings);
    }
    // Rows with a switch open nothing.
    for (int row : {0, 4, 5, 7}) {
        ASSERT_TRUE(ui::testing::tapRow(*settings->tableView(), ui::IndexPath::indexPathForRow(row, 0)));
        settle();
        EXPECT_EQ(ui::testing::topViewController(), settings) << row;
    }
}

// Both rounds share one fixture. The second therefore begins with a client the first has already
// logged out, and must still empty the requests and post the change.
TEST_F(ChatSettingsTest, LoggingOutEmptiesTheRequestsAndEndsTheChatSessionAlsoWhenAlreadyOff) {
    for (bool alreadyOff : {false, true}) {
        SCOPED_TRACE(alreadyOff);
        // Cleared before anything else, because a value left from the round before would end the
        // wait below at once. Clearing it ahead of the direct logoff also means that call must not
        // post a value of its own, as exactly one is expected.
        posted.clear();
        // A reference to the shared controller's own list, not a copy, so the test can see logging
        // out empty it.
        auto& pending = ApplyViewController::shareController()->dataSource;
        auto request = std::make_shared<ApplyEntity>();
        request->applicantUsername = "kovi_member_bob";
        // Two entries of the same request: removing just one would leave the list non-empty and
        // fail the check.
        pending.assign(2, request);
        if (alreadyOff) {
            bool off = false;
            // The callback ignores its error and only notes that the call has finished, so the
            // round goes on whether or not logging off an offline client reports one.
            me->chatManager().logoff(true, [&](const auto&, const im::ImErrorOpt&) { off = true; });
            ASSERT_TRUE(runUntil([&] { return off; }));
        }
        auto settings = openSettings();
        // The title carries the user name in brackets: "me" while logged in, nothing between them
        // once logged off.
        auto logout = ui::testing::findButton(*settings->footerView(), alreadyOff ? "退出登录()" : "退出登录(me)");
        ASSERT_TRUE(logout);
        EXPECT_EQ(logout->frame(), gfx::Rect(40, 20, 240, 40));
        ASSERT_TRUE(ui::testing::tap(*logout));
        ASSERT_TRUE(ScreenSteps::waitFor([&] {
            settle();
            return !posted.empty();
        }));
        EXPECT_EQ(posted, std::vector<base::Value>{false});
        EXPECT_TRUE(pending.empty());
        EXPECT_FALSE(me->chatManager().isLoggedIn());
    }
}

// --- The push nickname

TEST_F(ChatSettingsTest, ThePushNicknameRefusesAnEmptyNameAndSavesAnyOtherAsTyped) {
    // The form is opened through its row, not built directly, so that the settings lie beneath it
    // and a successful save can be seen to return there.
    auto settings = openSettings();
    ASSERT_TRUE(ui::testing::tapRow(*settings->tableView(), ui::IndexPath::indexPathForRow(6, 0)));
    settle();
    auto form = std::dynamic_pointer_cast<EditNicknameViewController>(ui::testing::topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->nickTextField->text(), "");
    // The pieces stack with gaps of 10: the field ends at 20 + 40 = 60 and the button starts at
    // 70, which ends at 110 and puts the tip at 120. Only the tip's origin is compared, not its
    // size.
    EXPECT_EQ(form->nickTextField->frame(), gfx::Rect(15, 20, 290, 40));
    EXPECT_EQ(form->saveButton->frame(), gfx::Rect(15, 70, 290, 40));
    EXPECT_EQ(form->tipLabel->frame().origin, gfx::Point(15, 120));
    EXPECT_TRUE(screenMatchesSnapshot("chat_push_nickname"));

    // Empty: an alert, and the form stays.
    ASSERT_TRUE(ui::testing::tap(*form->saveButton));
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "推送昵称不能为空");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"确定"});
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    EXPECT_EQ(ui::testing::topViewController(), form);

    // The rules turn red while a name is typed and grey again when it is gone.
    ASSERT_TRUE(ui::testing::tap(*form->nickTextField));
    // One character is typed and one deleted, so the field is truly empty again. The blank typed
    // later is then the whole name.
    ASSERT_TRUE(ui::testing::typeText(*form->nickTextField, "x"));
    EXPECT_EQ(form->tipLabel->textColor(), gfx::Color::red());
    ASSERT_TRUE(ui::testing::pressBackspace());
    EXPECT_EQ(form->tipLabel->textColor(), gfx::Color::lightGray());

    // A single blank is a name, saved unchanged.
    ASSERT_TRUE(ui::testing::typeText(*form->nickTextField, " "));
    ASSERT_TRUE(ui::testing::tap(*form->saveButton));
    settle();
    EXPECT_EQ(ui::testing::topViewController(), settings);
    // The client's copy and the service's are checked separately, as one could be right while the
    // other is not.
    EXPECT_EQ(me->pushManager().pushOptions().nickname, " ");
    EXPECT_EQ(serviceOptions().nickname, " ");
}

TEST_F(ChatSettingsTest, ThePushNicknameLeftByTheBackButtonOrRefusedByTheServiceIsNotSaved) {
    // A known name is saved first, so that "not saved" means this name is still there, and cannot
    // be confused with a service that never had one.
    ASSERT_TRUE(me->pushManager().setApnsNickname("小林"));
    auto form = std::make_shared<EditNicknameViewController>();
    form->init();
    show(form);
    ASSERT_TRUE(ui::testing::tap(*form->nickTextField));
    ASSERT_TRUE(ui::testing::typeText(*form->nickTextField, "画家小林"));
    ASSERT_TRUE(goBack());
    settle();
    EXPECT_EQ(serviceOptions().nickname, "小林");

    form = std::make_shared<EditNicknameViewController>();
    form->init();
    show(form);
    ASSERT_TRUE(ui::testing::tap(*form->nickTextField));
    ASSERT_TRUE(ui::testing::typeText(*form->nickTextField, "画家小林"));
    // The link is cut after typing and just before saving, so the save itself is what fails. The
    // form must stay open with the error showing.
    hub->dropConnection("me");
    ASSERT_TRUE(ui::testing::tap(*form->saveButton));
    settle();
    EXPECT_EQ(ui::testing::topViewController(), form);
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"保存失败，请检查网络后重试"});
}

// --- The push options

TEST_F(ChatSettingsTest, PushOptionsAreSentOnlyWhenChangedAndReadBackFromTheService) {
    // The cases build on each other and must run in this order: each changes one thing and expects
    // the rest as the case before left it. "Details on" taps only the switch, yet expects the
    // night hours 22 to 7 chosen by the first case.
    struct Case {
        const char* name;
        std::function<void(PushNotificationViewController&)> choose;
        im::ImPushDisplayStyle style;
        im::ImPushNoDisturbStatus status;
        int start;
        int end;
    };
    using Style = im::ImPushDisplayStyle;
    using Status = im::ImPushNoDisturbStatus;
    // Returns a function for a given row. The inner lambda copies the row number because it runs
    // later, when the call that made it has ended.
    auto tapRow = [](int row) {
        return [row](PushNotificationViewController& push) {
            ASSERT_TRUE(ui::testing::tapRow(*push.tableView(), ui::IndexPath::indexPathForRow(row, 1)));
            settle();
        };
    };
    // Hours are stored as start and end: 22 and 7 for a night that runs past midnight, 0 and 24
    // for the whole day, and -1 for both when the quiet time is off.
    const Case cases[] = {
        {"night hours", tapRow(1), Style::SimpleBanner, Status::Custom, 22, 7},
        {"details on", [](PushNotificationViewController& push) { flip(*push.pushDisplaySwitch()); },
         Style::MessageSummary, Status::Custom, 22, 7},
        {"all day, confirmed",
         [](PushNotificationViewController& push) {
             // Choosing all day asks for confirmation before it counts. Button 1 is "yes" and
             // button 0 is "no", so the order of the titles is checked before the tap.
             ASSERT_TRUE(ui::testing::tapRow(*push.tableView(), ui::IndexPath::indexPathForRow(0, 1)));
             auto alert = ui::testing::presentedAlert();
             ASSERT_TRUE(alert);
             EXPECT_EQ(alert->buttons, (std::vector<std::string>{"否", "是"}));
             ASSERT_TRUE(ui::testing::tapAlertButton(1));
             settle();
         },
         Style::MessageSummary, Status::AllDay, 0, 24},
        {"off", tapRow(2), Style::MessageSummary, Status::Off, -1, -1},
        {"details off", [](PushNotificationViewController& push) { flip(*push.pushDisplaySwitch()); },
         Style::SimpleBanner, Status::Off, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen for each case has to start from the options saved by the previous one. If
        // it started from defaults, the next save would overwrite the settings the case did not
        // touch.
        auto push = openPushOptions();
        c.choose(*push);
        save(*push);
        EXPECT_NE(ui::testing::topViewController(), push);
        const auto kept = serviceOptions();
        EXPECT_EQ(kept.displayStyle, c.style);
        EXPECT_EQ(kept.noDisturbStatus, c.status);
        EXPECT_EQ(kept.noDisturbingStartH, c.start);
        EXPECT_EQ(kept.noDisturbingEndH, c.end);
    }
}

TEST_F(ChatSettingsTest, PushOptionsShowTheClientsAndAnUnchangedSaveSendsNothing) {
    auto push = openPushOptions();
    EXPECT_EQ(push->title(), "消息推送设置");
    EXPECT_FALSE(push->pushDisplaySwitch()->isOn());
    // With nothing chosen yet, exactly one row is ticked, the "off" row, and both hours are -1 to
    // match.
    EXPECT_EQ(checked(*push), std::vector<std::string>{"关闭"});
    EXPECT_EQ(push->noDisturbingStart, -1);
    EXPECT_EQ(push->noDisturbingEnd, -1);
    EXPECT_TRUE(screenMatchesSnapshot("chat_push_options"));
    // Nothing changed, nothing sent: even without a link the screen closes.
    hub->dropConnection("me");
    // No request is made, so the helper's wait is over immediately. A request would have failed on
    // the cut link and left the screen open with an error message.
    save(*push);
    EXPECT_NE(ui::testing::topViewController(), push);
    EXPECT_TRUE(ScreenSteps::huds().empty());

    // All day answered "no" keeps the choice before.
    push = openPushOptions();
    // Night hours are picked first, so that there is a choice other than the default to fall back
    // to. After "no", the tick and the hours 22 and 7 must all be as they were; nothing is saved,
    // so the cut link does not matter.
    ASSERT_TRUE(ui::testing::tapRow(*push->tableView(), ui::IndexPath::indexPathForRow(1, 1)));
    ASSERT_TRUE(ui::testing::tapRow(*push->tableView(), ui::IndexPath::indexPathForRow(0, 1)));
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    settle();
    EXPECT_EQ(checked(*push), std::vector<std::string>{"只在夜间开启(22:00-7:00)"});
    EXPECT_EQ(push->noDisturbingStart, 22);
    EXPECT_EQ(push->noDisturbingEnd, 7);
}

TEST_F(ChatSettingsTest, PushOptionsTheServiceDidNotTakeKeepTheScreenOpenAndSaySo) {
    auto push = openPushOptions();
    ASSERT_TRUE(ui::testing::tapRow(*push->tableView(), ui::IndexPath::indexPathForRow(1, 1)));
    // Cut after the row is chosen, so the screen holds a changed option and the save has something
    // to send.
    hub->dropConnection("me");
    save(*push);
    // The helper returns once the waiting message is gone, which leaves the error message still
    // there to be read.
    EXPECT_EQ(ui::testing::topViewController(), push);
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"保存失败，请检查网络后重试"});
    // The client keeps what the service holds, not the refused choice.
    EXPECT_EQ(serviceOptions().noDisturbStatus, im::ImPushNoDisturbStatus::Off);
    // The client's copy is compared as well as the service's: a client that took over the choice
    // before the service agreed would show Custom with a start of 22 here.
    const auto kept = me->pushManager().pushOptions();
    EXPECT_EQ(kept.noDisturbStatus, im::ImPushNoDisturbStatus::Off);
    EXPECT_EQ(kept.noDisturbingStartH, -1);
    // Once back, the same choice goes through.
    hub->restoreConnection("me");
    bool back = false;
    me->chatManager().login("me", "pw-me", [&](const auto&, const im::ImErrorOpt&) { back = true; });
    ASSERT_TRUE(runUntil([&] { return back; }));
    // Clears the old error message, so that it does not linger into the second save.
    ScreenSteps::letHudsGo();
    // No row is tapped again: the screen must still hold the refused choice and still treat it as
    // changed, or this save would send nothing and the service would stay at Off.
    save(*push);
    EXPECT_NE(ui::testing::topViewController(), push);
    EXPECT_EQ(serviceOptions().noDisturbStatus, im::ImPushNoDisturbStatus::Custom);
}

// --- The debug page

TEST_F(ChatSettingsTest, TheDebugPageShowsTheLibraryVersionAndItsUploadDoesNothing) {
    auto debug = std::make_shared<DebugViewController>();
    debug->initWithStyle(ui::TableViewStyle::Plain);
    show(debug);
    // Takes the cell from the table itself and checks it for null before reading its labels.
    auto cell = debug->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "SDK版本");
    EXPECT_EQ(cell->detailTextLabel()->text(), me->sdkVersion());
    // Needed beside the comparison above, since two empty strings would also be equal.
    EXPECT_FALSE(me->sdkVersion().empty());
    EXPECT_TRUE(screenMatchesSnapshot("chat_debug"));
    // The button is found by its title anywhere in the screen's view. That the tap has no visible
    // effect is checked three ways afterwards: the same screen on top, no message and no alert.
    auto upload = ui::testing::findButton(*debug->view(), "上传运行日志");
    ASSERT_TRUE(upload);
    ASSERT_TRUE(ui::testing::tap(*upload));
    settle();
    EXPECT_EQ(ui::testing::topViewController(), debug);
    EXPECT_TRUE(ScreenSteps::huds().empty());
    EXPECT_FALSE(ui::testing::presentedAlert());
}

}  // namespace
}  // namespace kovi::testing
