// The contact list, the blacklist, adding a friend and the robot list
// against a messaging hub inside the process, with partners on their own
// clients.

#include "app/contacts/ContactsViewController.hpp"

#include <gtest/gtest.h>

#include "app/contacts/AddFriendCell.hpp"
#include "app/contacts/AddFriendViewController.hpp"
#include "app/contacts/ApplyViewController.hpp"
#include "tests/app/contacts/PendingRequests.hpp"
#include "app/contacts/BlackListViewController.hpp"
#include "app/contacts/ContactView.hpp"
#include "app/contacts/RobotListViewController.hpp"
#include "app/model/RobotManager.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"
#include "tests/app/contacts/ContactsTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Fixture for the tests of the contact screens. ContactsTest supplies the window, the hub, the
// client "me" and the partners; the helpers here open screens and turn what a table or an alert
// shows into plain strings. A test makes its friendships first, then opens a screen, acts on it
// through the driver, and compares those strings, waiting wherever an answer has to come through
// the hub.
class ContactsViewControllerTest : public ContactsTest {
protected:
    std::shared_ptr<ContactsViewController> openContacts() {
        auto screen = std::make_shared<ContactsViewController>();
        // The usual order for these screens: init first, then the title, then the push, and last a
        // settle so that the rows can be read at once.
        screen->init();
        screen->setTitle("通讯录");
        ui::testing::pushOverFirstScreen(*window, screen);
        ScreenSteps::settle();
        return screen;
    }
    template <class T>
    std::shared_ptr<T> push(std::shared_ptr<T> screen) {
        // The visible navigation controller is used without a check, so a screen must already be
        // up, from openContacts or pushOverFirstScreen.
        ui::testing::visibleNavigationController()->pushViewController(screen, false);
        ScreenSteps::settle();
        return screen;
    }
    // Sections of buddies by their titles, as the table shows them.
    static std::map<std::string, std::vector<std::string>> lettered(ContactsViewController& list) {
        std::map<std::string, std::vector<std::string>> out;
        auto rows = rowTexts(*list.tableView);
        // Section 0 holds the fixed rows and has no title, so table section s takes its letter
        // from sectionTitles[s - 1]: section 1 is "A", section 2 is "B". Letters without rows are
        // left out, which lets a test ask for count("A") == 0. The map sorts its keys itself, so
        // comparing it says nothing of the order on screen.
        for (std::size_t s = 1; s < rows.size(); ++s) {
            if (!rows[s].empty()) out[list.sectionTitles[s - 1]] = rows[s];
        }
        return out;
    }
    static std::vector<std::string> alertTexts() {
        auto alert = ui::testing::presentedAlert();
        // With no alert up the result is empty, so a comparison with the expected title and
        // message fails instead of reading a null alert.
        if (!alert) return {};
        return {alert->title, alert->message};
    }
};

TEST_F(ContactsViewControllerTest, BuddiesFileUnderTheLettersOfTheirPinyinBelowTheFixedRows) {
    // One name for each kind of filing: lower case, upper case, Chinese characters filed by
    // pinyin, and a leading digit that goes under "#". "me" is not befriended here, yet the list
    // shows the user under M.
    for (const char* name : {"alice", "Bob", "张三", "123abc"}) befriend(name);
    auto list = openContacts();
    auto rows = rowTexts(*list->tableView);
    EXPECT_EQ(rows.at(0), (std::vector<std::string>{"申请与通知", "群组", "聊天室", "机器人"}));
    const std::map<std::string, std::vector<std::string>> expected = {
        {"A", {"alice"}}, {"B", {"Bob"}}, {"M", {"me"}}, {"Z", {"张三"}}, {"#", {"123abc"}}};
    EXPECT_EQ(lettered(*list), expected);
    // The order is checked here because the map above cannot show it: letters without buddies are
    // missing from the index, and "#" comes last.
    EXPECT_EQ(list->tableView->sectionIndexTitles(), (std::vector<std::string>{"A", "B", "M", "Z", "#"}));
    // Headers only over letters with buddies.
    auto& table = *list->tableView;
    EXPECT_EQ(list->tableView_heightForHeaderInSection(table, 0), 0);
    EXPECT_EQ(list->tableView_heightForHeaderInSection(table, 1), 22);  // A
    EXPECT_EQ(list->tableView_heightForHeaderInSection(table, 3), 0);   // C
    EXPECT_TRUE(screenMatchesSnapshot("contacts_list"));

    ASSERT_TRUE(ui::testing::tapSectionIndex(table, "Z"));
    // Z is the 26th letter and the fixed rows take section 0, so its section is 26. By the same
    // count M, where "me" stands, is section 13.
    ASSERT_TRUE(ui::testing::tapRow(table, ui::IndexPath::indexPathForRow(0, 26)));
    EXPECT_EQ(opened, (decltype(opened){{"张三", im::ImConversationType::Chat}}));
    // The user's own row opens no chat.
    ASSERT_TRUE(ui::testing::tapRow(table, ui::IndexPath::indexPathForRow(0, 13)));
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"提示", "不能和自己聊天"}));
    // Still the one chat opened for 张三: the tap on the user's own row added nothing.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ContactsViewControllerTest, SearchFindsBuddiesByAnyPartOfTheirNamesIgnoringCase) {
    for (const char* name : {"alice", "Bob", "bobby"}) befriend(name);
    auto list = openContacts();
    ASSERT_TRUE(ui::testing::tap(*list->searchBar->textField()));
    ASSERT_TRUE(ui::testing::typeText(*list->searchBar->textField(), "BO"));
    auto results = list->searchController->searchResultsTableView();
    // The matches are waited for, not read straight after typing. "BO" fits "Bob" and "bobby" but
    // not "alice", hence two rows.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return results->numberOfRowsInSection(0) == 2; }));
    EXPECT_EQ(rowTexts(*results).at(0), (std::vector<std::string>{"Bob", "bobby"}));
    // Index paths in the results table are its own: row 1 of its single section is "bobby",
    // whatever section the buddy has in the full list.
    ASSERT_TRUE(ui::testing::tapRow(*results, ui::IndexPath::indexPathForRow(1, 0)));
    EXPECT_EQ(opened, (decltype(opened){{"bobby", im::ImConversationType::Chat}}));
}

TEST_F(ContactsViewControllerTest, TheRequestBadgeShowsTheCountAsWideAsItsText) {
    auto list = openContacts();
    // A reference to the list inside the shared controller, which the contact list reads in
    // reloadApplyView. What is put here outlives the screen, so the test must leave it empty.
    auto& pending = ApplyViewController::shareController()->dataSource;
    const auto textWidth = [](const std::string& text) {
        // The expected width is measured the same way for each count: the text in the 11 point
        // system font within 50 by 20, but no less than 20.
        return std::max(20.0, gfx::sizeWithFont(text, gfx::Font::system(11), {50, 20}).width);
    };
    // Zero comes first and last, so the badge is seen hidden at the start and also hidden again
    // after it has shown a number.
    for (int count : {0, 1, 7, 1234, 0}) {
        SCOPED_TRACE(count);
        pending.assign(static_cast<std::size_t>(count), pendingFriendRequest("x"));
        list->reloadApplyView();
        auto badge = list->unapplyCountLabel;
        EXPECT_EQ(badge->isHidden(), count == 0);
        if (count == 0) continue;
        EXPECT_EQ(badge->text(), std::to_string(count));
        EXPECT_EQ(badge->frame().size.width, textWidth(std::to_string(count)));
        EXPECT_EQ(badge->frame().origin, gfx::Point(36, 5));
    }
    // Proves that the counts above reach both sides of the minimum: one digit falls back to 20,
    // four digits are wider than it.
    EXPECT_EQ(textWidth("7"), 20);
    EXPECT_GT(textWidth("1234"), 20);
    pending.clear();
}

TEST_F(ContactsViewControllerTest, ASwipeDeletesABuddyOnTheServerWithItsConversationButNeverTheUser) {
    befriend("bob");
    // Gives bob a message, so that there is a conversation for the deletion to take away with the
    // buddy.
    write("bob", "在吗", kNoonMs);
    auto list = openContacts();
    auto& table = *list->tableView;
    // B is the second letter, so bob is row 0 of section 2.
    const auto bobRow = ui::IndexPath::indexPathForRow(0, 2);
    EXPECT_FALSE(list->tableView_canEditRowAtIndexPath(table, ui::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(ui::testing::swipeToDelete(table, bobRow));
    ScreenSteps::settle();
    EXPECT_FALSE(isBuddy("bob"));
    // bob's client learns of the deletion through the hub in its own time, so his buddy list is
    // polled until "me" is gone from it.
    EXPECT_TRUE(runUntil([&] {
        for (const auto& b : partner("bob").contactManager().buddyList()) {
            if (b.username == "me") return false;
        }
        return true;
    }));
    for (const auto& c : me->chatManager().conversations()) EXPECT_NE(c->chatter(), "bob");
    EXPECT_EQ(lettered(*list), (std::map<std::string, std::vector<std::string>>{{"M", {"me"}}}));
    // The section itself stays when its last buddy goes, with no rows and no header. Section
    // numbers therefore do not shift, and M is still section 13 below.
    EXPECT_EQ(table.numberOfRowsInSection(2), 0);
    EXPECT_EQ(list->tableView_heightForHeaderInSection(table, 2), 0);

    // The swipe on the user's own row is let through as a gesture; the refusal comes afterwards as
    // an alert, and the list stays as it was.
    ASSERT_TRUE(ui::testing::swipeToDelete(table, ui::IndexPath::indexPathForRow(0, 13)));
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"提示", "不能删除自己"}));
    EXPECT_EQ(lettered(*list), (std::map<std::string, std::vector<std::string>>{{"M", {"me"}}}));
}

TEST_F(ContactsViewControllerTest, ABlockedBuddyLeavesTheListAndSearchAndComesBackWhenUnblocked) {
    for (const char* name : {"alice", "bob"}) befriend(name);
    auto list = openContacts();
    auto& table = *list->tableView;
    // No sheet for the fixed rows or the user's own row.
    list->cellImageViewLongPressAtIndexPath(ui::IndexPath::indexPathForRow(1, 0));
    list->cellImageViewLongPressAtIndexPath(ui::IndexPath::indexPathForRow(0, 13));
    EXPECT_FALSE(ui::testing::presentedAlert());

    // The long press needs a real cell, so the table is laid out before alice's cell is asked for.
    table.layoutIfNeeded();
    auto aliceCell = table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 1));
    ASSERT_TRUE(aliceCell);
    ASSERT_TRUE(ui::testing::longPress(*aliceCell));
    auto sheet = ui::testing::presentedAlert();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->buttons, (std::vector<std::string>{"加入黑名单", "取消"}));
    // Button 0 is the blacklist entry, in the order of the sheet's buttons checked just above.
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return lettered(*list).count("A") == 0; }));
    EXPECT_EQ(me->contactManager().blockedList(), (std::vector<std::string>{"alice"}));

    ASSERT_TRUE(ui::testing::tap(*list->searchBar->textField()));
    ASSERT_TRUE(ui::testing::typeText(*list->searchBar->textField(), "a"));
    // An expected count of zero could also be met before the search has run, so the screen settles
    // before the results are read.
    ScreenSteps::settle();
    auto results = list->searchController->searchResultsTableView();
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return results->numberOfRowsInSection(0) == 0; }));

    // The blacklist lists her and unblocks her with a swipe.
    auto black = std::make_shared<BlackListViewController>();
    black->init();
    push(black);
    EXPECT_EQ(black->title(), "黑名单");
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return black->tableView->numberOfRowsInSection(0) == 1; }));
    EXPECT_EQ(black->tableView->sectionIndexTitles(), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(screenMatchesSnapshot("contacts_blacklist"));
    ASSERT_TRUE(ui::testing::swipeToDelete(*black->tableView, ui::IndexPath::indexPathForRow(0, 0)));
    ScreenSteps::settle();
    EXPECT_EQ(black->tableView->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(black->tableView->sectionIndexTitles().empty());
    EXPECT_TRUE(me->contactManager().blockedList().empty());
    // The contact list lies under the blacklist at this point and still takes alice back without
    // being reopened.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return lettered(*list).count("A") == 1; }));
}

TEST_F(ContactsViewControllerTest, AFailedBlacklistReadKeepsTheListShownAndSaysSo) {
    befriend("7up");
    befriend("王五");
    bool blocked = false;
    for (const char* name : {"7up", "王五"}) {
        // Reset for each name; otherwise the second wait would be met at once by the first answer.
        // An error leaves it false, so a failed block ends in a failed wait.
        blocked = false;
        me->contactManager().blockBuddy(name, [&](const im::ImErrorOpt& e) { blocked = !e; });
        ASSERT_TRUE(runUntil([&] { return blocked; }));
    }
    auto black = std::make_shared<BlackListViewController>();
    black->init();
    ui::testing::pushOverFirstScreen(*window, black);
    // The two names fall under two letters, 王五 under W and 7up under "#", so two index titles mean
    // both entries have been read.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return black->tableView->sectionIndexTitles().size() == 2; }));
    EXPECT_EQ(black->tableView->sectionIndexTitles(), (std::vector<std::string>{"W", "#"}));
    ASSERT_TRUE(ui::testing::tapSectionIndex(*black->tableView, "#"));

    // The list has been read once by now, which gives the failed reload something to keep.
    hub->dropConnection("me");
    ScreenSteps::settle();
    black->reloadDataSource();
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"黑名单读取失败，显示的是上次的名单"}));
    EXPECT_EQ(black->tableView->sectionIndexTitles(), (std::vector<std::string>{"W", "#"}));
    hub->restoreConnection("me");
}

TEST_F(ContactsViewControllerTest, AddingAFriendChecksBeforeItSendsTheRequestWithItsMessage) {
    befriend("bob");
    partner("carol");
    partner("dave");
    // carol has asked "me" already.
    ApplyViewController::shareController()->dataSource = {pendingFriendRequest("carol")};
    std::vector<std::pair<std::string, std::string>> requests;
    // Writes down what dave's client hears. It holds a plain pointer to the vector above, which is
    // declared first and so is destroyed after the listener.
    struct Heard : im::ChatListener {
        std::vector<std::pair<std::string, std::string>>* out;
        void onFriendRequestReceived(const std::string& from, const std::optional<std::string>& message) override {
            out->emplace_back(from, message.value_or(""));
        }
    };
    auto heard = std::make_shared<Heard>();
    heard->out = &requests;
    partner("dave").chatManager().addListener(heard);

    auto add = std::make_shared<AddFriendViewController>();
    add->initWithStyle(ui::TableViewStyle::Plain);
    ui::testing::pushOverFirstScreen(*window, add);
    EXPECT_EQ(add->title(), "添加好友");
    // Puts the name straight into the field and calls the search action, so each search starts
    // from exactly this text.
    auto search = [&](const std::string& name) {
        add->textField->setText(name);
        add->searchAction();
        ScreenSteps::settle();
    };
    // A failed ASSERT leaves only this lambda, not the test, so the checks after a call still run.
    auto tapName = [&] {
        ASSERT_TRUE(ui::testing::tapRow(*add->tableView(), ui::IndexPath::indexPathForRow(0, 0)));
        ScreenSteps::settle();
    };

    search("");
    EXPECT_TRUE(add->dataSource.empty());
    search("me");
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"提示", "不能添加自己为好友"}));
    // Each alert is closed before the next step, so that the next alertTexts reads the new alert
    // and not this one.
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    search("carol");
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"提示", "carol 已向你发出好友申请"}));
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    EXPECT_TRUE(add->dataSource.empty());

    search("bob");
    // The search just lists the name as typed; that bob is a friend already comes out when the row
    // is tapped.
    EXPECT_EQ(add->dataSource, std::vector<std::string>{"bob"});
    tapName();
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"bob 已是你的好友", ""}));
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    // Letter case makes another person.
    search("Bob");
    tapName();
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"", "说点什么吧"}));
    ASSERT_TRUE(ui::testing::tapAlertButton(0));  // cancel
    EXPECT_TRUE(requests.empty());

    search("dave");
    EXPECT_TRUE(screenMatchesSnapshot("contacts_add_friend"));
    tapName();
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(runUntil([&] { return requests.size() == 1; }));
    // The message was left as the prompt offered it, so this is the default text that goes out
    // with a request.
    EXPECT_EQ(requests[0], (std::pair<std::string, std::string>{"me", "me 请求加你为好友"}));
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"申请已发送"}));
    // After sending, the add screen has been popped: the top of the stack is its first screen
    // again.
    EXPECT_EQ(ui::testing::topViewController(), ui::testing::visibleStack().front());
}

TEST_F(ContactsViewControllerTest, TheRobotListShowsTheServersRobotsOpensTheirChatsAndFillsTheRegistry) {
    // One robot with a nickname and one without: the list shows the nickname where there is one
    // and falls back to the user name "bot2".
    hub->addRobot("HelpBot", "小助手", "请选择", {"一", "二"});
    hub->addRobot("bot2", "", "请选择", {"一"});
    auto robots = std::make_shared<RobotListViewController>();
    robots->initWithStyle(ui::TableViewStyle::Plain);
    ui::testing::pushOverFirstScreen(*window, robots);
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return robots->dataSource.size() == 2; }));
    EXPECT_TRUE(im::ImClient::shared().chatManager().isListening(robots.get()));
    EXPECT_EQ(robots->title(), "机器人");
    EXPECT_EQ(rowTexts(*robots->tableView()).at(0), (std::vector<std::string>{"小助手", "bot2"}));
    // The names are asked for in another letter case than the hub's on purpose, since the
    // registry's lookup ignores case.
    EXPECT_TRUE(RobotManager::sharedInstance().isRobotWithUsername("helpbot"));
    EXPECT_TRUE(RobotManager::sharedInstance().isRobotWithUsername("BOT2"));
    EXPECT_TRUE(screenMatchesSnapshot("contacts_robots"));

    ASSERT_TRUE(ui::testing::tapRow(*robots->tableView(), ui::IndexPath::indexPathForRow(1, 0)));
    EXPECT_EQ(opened, (decltype(opened){{"bot2", im::ImConversationType::Chat}}));
    EXPECT_EQ(ui::testing::topViewController()->title(), "bot2");

    // A failed fetch shows what the client fetched before.
    ui::testing::tapBack();
    ScreenSteps::settle();
    hub->dropConnection("me");
    // Emptied by hand, so the two robots waited for below can come only from the reload made while
    // the connection is down.
    robots->dataSource.clear();
    robots->reloadDataSource();
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return robots->dataSource.size() == 2; }));
    hub->restoreConnection("me");

    // A list let go leaves the client's listeners with it.
    auto shortLived = std::make_shared<RobotListViewController>();
    shortLived->initWithStyle(ui::TableViewStyle::Plain);
    // Asking for the view loads it without showing the screen, and that is enough to fetch the
    // robots and start listening.
    shortLived->view();
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return shortLived->dataSource.size() == 2; }));
    // Kept as a bare address to ask about after the reset. It must not be used to reach the object
    // once shortLived has let go of it.
    const im::ChatListener* listener = shortLived.get();
    EXPECT_TRUE(im::ImClient::shared().chatManager().isListening(listener));
    shortLived.reset();
    EXPECT_FALSE(im::ImClient::shared().chatManager().isListening(listener));
    ScreenSteps::settle();
}

}  // namespace
}  // namespace kovi::testing

namespace kovi::testing {
namespace {

class ContactTilesTest : public AppTest {};

TEST_F(ContactTilesTest, TheDeleteButtonShowsInEditingAndReportsTheTileOnlyWhenAsked) {
    auto tile = ui::makeView<ContactView>({0, 0, 60, 60});
    // The tile reports this number when its deletion is asked for, which is the 4 expected at the
    // end.
    tile->index = 4;
    auto button = tile->deleteButton();
    // The button reaches over the tile's right edge: 35 + 30 = 65 on a tile 60 wide.
    EXPECT_EQ(button->frame(), gfx::Rect(35, 3, 30, 30));
    EXPECT_TRUE(button->isHidden());
    tile->deleteAction();  // nobody asked: nothing happens
    tile->setEditing(true);
    EXPECT_FALSE(button->isHidden());
    // Hidden by hand as a marker: if setting the same value again did any work, the button would
    // reappear.
    button->setHidden(true);
    tile->setEditing(true);  // the same value again changes nothing
    EXPECT_TRUE(button->isHidden());
    tile->setEditing(false);
    EXPECT_TRUE(button->isHidden());
    std::vector<int> deleted;
    tile->deleteContact = [&](int index) { deleted.push_back(index); };
    tile->deleteAction();
    EXPECT_EQ(deleted, std::vector<int>{4});
}

TEST_F(ContactTilesTest, TheAddBadgeSitsAtTheRowsRightEndCentredVertically) {
    auto cell = std::make_shared<AddFriendCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, "AddFriendCell");
    // The badge is placed from the row's size, so the frame must be set before the layout. With
    // 320 by 50 the badge ends at 260 + 50 = 310, 10 short of the edge, and stands at (50 - 30) /
    // 2 = 10.
    cell->setFrame({0, 0, 320, 50});
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->addLabel->text(), "添加");
    EXPECT_EQ(cell->addLabel->frame(), gfx::Rect(260, 10, 50, 30));
}

}  // namespace
}  // namespace kovi::testing
