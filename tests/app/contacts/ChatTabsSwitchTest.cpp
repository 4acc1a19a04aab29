// The "chat_tabs" switch: off, the private-message tab is as it always was;
// on, its bar button opens the chat tab controller, whose contacts, requests,
// groups, robots and settings work against the messaging hub.

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "app/chat/MainViewController.hpp"
#include "app/contacts/ApplyViewController.hpp"
#include "app/contacts/ContactsViewController.hpp"
#include "app/contacts/GroupListViewController.hpp"
#include "app/contacts/RobotListViewController.hpp"
#include "app/contacts/SettingsViewController.hpp"
#include "app/foundation/QivConfig.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/TabBar.hpp"
#include "app/widgets/IMSearchBar.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/contacts/ContactsTestSupport.hpp"
#include "tests/app/contacts/PendingRequests.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Walks the private-message tab with the chat-tab setting off and on, using simulated taps in a
// window. The setting is written to the shared configuration before the tab is built, and the
// tests then go from the tab's right bar button into the tab controller and its lists. Rows,
// titles, badges, positions and snapshots are checked on the way, so later steps rely on the
// screen an earlier step left on top. Configuration and waiting requests are shared beyond one
// test, so the destructor clears the requests and reloads the configuration, even after a fatal
// assertion ended the body early.
class ChatTabsSwitchTest : public ContactsTest {
protected:
    ~ChatTabsSwitchTest() override {
        ApplyViewController::shareController()->dataSource.clear();
        QivConfig::reload();
    }
    // Changes one key in a copy of the shared configuration and stores the copy back, so the other
    // settings keep their values.
    static void switchTo(const char* value) {
        QivConfig config = QivConfig::shared();
        config.set(QivPrivateMessageViewController::kChatTabsSetting, value);
        QivConfig::setShared(std::move(config));
    }
    std::shared_ptr<QivPrivateMessageViewController> openPrivateMessages() {
        auto tab = std::make_shared<QivPrivateMessageViewController>();
        tab->init();
        return show(tab);
    }
    // Settles first so that a push just started has finished. The result is null when the top
    // screen is of another type, which is why callers assert it before use.
    template <class Screen>
    std::shared_ptr<Screen> top() {
        settle();
        return std::dynamic_pointer_cast<Screen>(ui::testing::topViewController());
    }
};

TEST_F(ChatTabsSwitchTest, OffOrUnreadableThePrivateMessageTabOffersNoChatTabs) {
    // A value close in meaning, such as "enabled", must not count as on.
    for (const char* value : {"", "off", "0", "enabled"}) {
        SCOPED_TRACE(value);
        switchTo(value);
        auto tab = openPrivateMessages();
        EXPECT_FALSE(tab->navigationItem()->rightBarButtonItem());
        // Leaves the tab, so the next round builds a new one under its own value.
        ui::testing::tapBack();
        settle();
    }
}

TEST_F(ChatTabsSwitchTest, OnTheBarButtonOpensContactsRequestsGroupsRobotsAndSettingsOverTheHub) {
    switchTo("on");
    // The three names have the section titles A, B and Z, the last from the pinyin key ZHANGSAN.
    for (const char* name : {"alice", "Bob", "张三"}) befriend(name);
    const auto groupId = groupWithMe("alice", "墨林画友");
    hub->addRobot("HelpBot", "小画助手", "请选择", {"如何购买", "如何开店"});
    // Filled before the tab opens; this one request is what the "1" on the tab bar and in the
    // contacts' first row counts.
    ApplyViewController::shareController()->dataSource = {pendingFriendRequest("qingshan")};

    auto tab = openPrivateMessages();
    auto button = tab->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->title(), "通讯录");
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    settle();
    auto tabs = std::dynamic_pointer_cast<MainViewController>(tab->navigationController()->topViewController());
    ASSERT_TRUE(tabs) << "the chat tab controller is pushed over the private-message tab";
    EXPECT_TRUE(tabs->hidesBottomBarWhenPushed()) << "its own tab bar stands in for the root's";
    EXPECT_EQ(tabs->tabBar()->badgeAt(1), std::optional<std::string>("1")) << "the waiting request";

    ASSERT_TRUE(ui::testing::tapTab(MainViewController::kContactsTab));
    settle();
    auto contacts = std::dynamic_pointer_cast<ContactsViewController>(tabs->contactsVC);
    ASSERT_TRUE(contacts);
    EXPECT_EQ(contacts->unapplyCountLabel->text(), "1");
    EXPECT_EQ(tabs->title(), "通讯录");
    // Before the rows are asked for again: the badge lives in the first row's cell.
    EXPECT_TRUE(screenMatchesSnapshot("chat_tabs_contacts"));
    // rowTexts asks the data source for cells itself instead of reading those on screen, so it has
    // to come after the badge check and the snapshot.
    auto rows = rowTexts(*contacts->tableView);
    EXPECT_EQ(rows.at(0), (std::vector<std::string>{"申请与通知", "群组", "聊天室", "机器人"}));

    // Row numbers follow the four titles above: 1 is the groups, 3 the robots.
    ASSERT_TRUE(ui::testing::tapRow(*contacts->tableView, ui::IndexPath::indexPathForRow(1, 0)));
    auto groups = top<GroupListViewController>();
    ASSERT_TRUE(groups);
    // The groups arrive some time after the push, so the content is polled. The size is tested
    // first, which keeps [0] from being read on an empty list.
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        return groups->dataSource.size() == 1 && groups->dataSource[0].groupId == groupId;
    })) << "the group the member is in";
    ASSERT_TRUE(goBack());

    ASSERT_TRUE(ui::testing::tapRow(*contacts->tableView, ui::IndexPath::indexPathForRow(3, 0)));
    auto robots = top<RobotListViewController>();
    ASSERT_TRUE(robots);
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return robots->dataSource.size() == 1; }));
    settle();
    EXPECT_TRUE(screenMatchesSnapshot("chat_tabs_robots"));
    ASSERT_TRUE(goBack());
    settle();

    ASSERT_TRUE(ui::testing::tapTab(MainViewController::kSettingsTab));
    settle();
    auto settings = std::dynamic_pointer_cast<SettingsViewController>(tabs->settingsVC);
    ASSERT_TRUE(settings);
    EXPECT_EQ(tabs->title(), "设置");
    EXPECT_TRUE(screenMatchesSnapshot("chat_tabs_settings"));

    // The table ends at the bar, and scrolled to its end the logout button stands wholly above it.
    auto table = settings->tableView();
    // Converting to a null view gives window coordinates, so the bar, the table and the button can
    // be compared although they have different parents.
    const double barTop = tabs->tabBar()->convertRect_toView(tabs->tabBar()->bounds(), nullptr).minY();
    EXPECT_LE(table->convertRect_toView(table->bounds(), nullptr).maxY(), barTop);
    // The largest offset: content 900 high, bottom inset 50 and a table 600 high give 350.
    const double end = table->contentSize().height + table->contentInset().bottom - table->bounds().height();
    // Content shorter than the table would give a negative end, say -250; with a top inset of 64
    // the max then picks -64, the resting position at the top.
    table->setContentOffset({0, std::max(end, -table->contentInset().top)});
    settle();
    const auto& footer = settings->footerView();
    ASSERT_FALSE(footer->subviews().empty());
    // The logout button is taken to be the footer's last subview, so one added after it would be
    // measured instead. The check above keeps back() off an empty list.
    const auto& logout = footer->subviews().back();
    EXPECT_LE(logout->convertRect_toView(logout->bounds(), nullptr).maxY(), barTop);
    EXPECT_TRUE(screenMatchesSnapshot("chat_tabs_settings_end"));
}

// The search field of each list starts with its glass, and its "搜索" keeps
// clear of the field's left edge: no ink in the field's first points.
TEST_F(ChatTabsSwitchTest, TheSearchFieldsOfTheChatListsKeepTheirTextOffTheLeftEdge) {
    switchTo("on");
    groupWithMe("alice", "墨林画友");
    // A std::function, because the lambda calls itself by name. The search goes depth first and
    // yields the first bar found, or null.
    std::function<std::shared_ptr<IMSearchBar>(const std::shared_ptr<ui::View>&)> findBar =
        [&findBar](const std::shared_ptr<ui::View>& view) -> std::shared_ptr<IMSearchBar> {
        if (auto bar = std::dynamic_pointer_cast<IMSearchBar>(view)) return bar;
        for (const auto& sub : view->subviews()) {
            if (auto bar = findBar(sub)) return bar;
        }
        return nullptr;
    };
    // The assertions in here return from this lambda alone, so a list without a bar is reported
    // and the test goes on to the next list.
    auto checkField = [&findBar](const std::shared_ptr<ui::View>& screenView, const char* where) {
        SCOPED_TRACE(where);
        auto bar = findBar(screenView);
        ASSERT_TRUE(bar);
        auto field = bar->textField();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->placeholder(), "搜索");
        EXPECT_GE(field->textRectForBounds(field->bounds()).minX(), 20);
        // The bar is drawn by itself, so the field's frame serves directly as a position in the
        // picture.
        const auto drawn = ui::render(*bar);
        ASSERT_TRUE(drawn);
        const auto frame = field->frame();
        int inked = 0;
        // Samples a strip from 1 to under 8 points inside the left edge. Half-point steps at two
        // pixels a point visit each pixel once: with the edge at 10, x runs from 11 to 17.5 and
        // the pixels from 22 to 35.
        for (double x = frame.minX() + 1; x < frame.minX() + 8; x += 0.5) {
            for (double y = frame.minY() + 4; y < frame.maxY() - 4; y += 0.5) {
                const auto pixel = drawn->pixelAt(int(x * 2), int(y * 2));
                // One channel below 0.9 is enough to count as ink, so near-white background
                // passes.
                inked += pixel.r() < 0.9 || pixel.g() < 0.9 || pixel.b() < 0.9 ? 1 : 0;
            }
        }
        EXPECT_EQ(inked, 0) << "the text touches the field's left edge";
    };

    auto tab = openPrivateMessages();
    checkField(tab->view(), "私信");
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    settle();
    auto tabs = std::dynamic_pointer_cast<MainViewController>(tab->navigationController()->topViewController());
    ASSERT_TRUE(tabs);
    // The chat list is checked straight after the push, while the contacts need their tab tapped
    // first.
    checkField(tabs->chatListVC->view(), "会话");
    ASSERT_TRUE(ui::testing::tapTab(MainViewController::kContactsTab));
    settle();
    auto contacts = std::dynamic_pointer_cast<ContactsViewController>(tabs->contactsVC);
    ASSERT_TRUE(contacts);
    checkField(contacts->view(), "通讯录");
    ASSERT_TRUE(ui::testing::tapRow(*contacts->tableView, ui::IndexPath::indexPathForRow(1, 0)));
    auto groups = top<GroupListViewController>();
    ASSERT_TRUE(groups);
    checkField(groups->view(), "群组");
    EXPECT_TRUE(screenMatchesSnapshot("chat_tabs_groups"));
}

}  // namespace
}  // namespace kovi::testing
