// The group screens against a messaging hub: contact selection, the group
// detail with its grid, settings, subject and ban list, creating a group, the
// member's group list, and the public groups with their detail. The owner
// "me" and the partners each have a client of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/chat/ChatViewController.hpp"
#include "app/contacts/ChatGroupDetailViewController.hpp"
#include "app/contacts/ContactSelectionViewController.hpp"
#include "app/contacts/ContactsViewController.hpp"
#include "app/contacts/CreateGroupViewController.hpp"
#include "app/contacts/GroupBansViewController.hpp"
#include "app/contacts/GroupListViewController.hpp"
#include "app/contacts/GroupSettingViewController.hpp"
#include "app/contacts/GroupSubjectChangingViewController.hpp"
#include "app/contacts/PublicGroupDetailViewController.hpp"
#include "app/contacts/PublicGroupListViewController.hpp"
#include "platform/base/Format.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/contacts/ContactsTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Fixture for the group screens. It builds groups through a client's group manager, pushes screens
// onto the window, and reads grids, alerts and group lists back as strings. Each client keeps its
// own group list and learns of changes through the hub, so tests act on one side and then poll the
// other with runUntil, or poll the screen with ScreenSteps::waitFor. Many tests drive the
// controllers' delegate methods directly where tapping through would be long.
class GroupScreensTest : public ContactsTest {
protected:
    // The link is a parameter so that a derived fixture can run the same helpers over another
    // connection; the tests of this class itself stay inside the process.
    explicit GroupScreensTest(HubLink link = HubLink::InProcess) : ContactsTest(link) {
        // Avatar queries get a fixed answer without any entries, so screens that ask for avatars
        // have a reply from the test server.
        server.on("goods", "gethxavatar", R"({"state":1,"datas":[]})");
    }

    template <class T>
    std::shared_ptr<T> show(std::shared_ptr<T> screen) {
        // The first screen of a test has no navigation controller to go on, so one is set up over
        // the first screen; later screens are pushed on top of it. This lets a test call show
        // several times and build a stack.
        if (auto nav = ui::testing::visibleNavigationController()) {
            nav->pushViewController(screen, false);
        } else {
            ui::testing::pushOverFirstScreen(*window, screen);
        }
        ScreenSteps::settle();
        // Spinners left from loading would take the touches that follow, so each shown screen is
        // handed over with them gone.
        calm();
        return screen;
    }
    // A group `owner` made with `invitees`; its record as the owner holds it.
    im::ImGroup makeGroup(im::ImClient& owner, const std::string& subject, im::ImGroupStyle style,
                          const std::vector<std::string>& invitees = {}, int max = 200) {
        std::optional<im::ImGroup> made;
        // done ends the wait for either outcome and made tells success from failure, so an error
        // is reported at once and not after a timeout.
        bool done = false;
        owner.groupManager().createGroup(subject, "简介", invitees, "", {style, max},
                                         [&](const std::optional<im::ImGroup>& g, const im::ImErrorOpt&) {
                                             made = g;
                                             done = true;
                                         });
        // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
        // nothing.
        EXPECT_TRUE(runUntil([&] { return done; }));
        EXPECT_TRUE(made);
        // After a failure an empty record is returned, so the test goes on without reading an
        // empty optional.
        return made.value_or(im::ImGroup{});
    }
    // Spinners and hints that have been hidden fade out and stop taking touches.
    static void calm() { ScreenSteps::letHudsGo(); }
    // Looks only at the list the client holds at this moment and asks the server nothing. For a
    // change made on another side it has to be polled.
    static bool holds(im::ImClient& client, const std::string& groupId) {
        for (const auto& g : client.groupManager().groupList()) {
            if (g.groupId == groupId) return true;
        }
        return false;
    }
    std::shared_ptr<ChatGroupDetailViewController> openDetail(const std::string& groupId) {
        auto detail = std::make_shared<ChatGroupDetailViewController>();
        detail->initWithGroupId(groupId);
        show(detail);
        // The members arrive after the push, so the screen counts as open once there is at least
        // one.
        EXPECT_TRUE(ScreenSteps::waitFor([&] { return !detail->dataSource.empty(); }));
        calm();
        return detail;
    }
    static std::vector<std::string> tileNames(ui::ScrollView& grid) {
        std::vector<std::string> names;
        for (const auto& v : grid.subviews()) {
            // Subviews of other kinds, such as the add button, fail the cast and are skipped. The
            // names come in subview order, so comparing them checks the order of the tiles too.
            if (auto tile = std::dynamic_pointer_cast<IMRemarkImageView>(v)) names.push_back(tile->remark());
        }
        return names;
    }
    static std::shared_ptr<ContactView> tileOf(ui::ScrollView& grid, const std::string& name) {
        for (const auto& v : grid.subviews()) {
            // Casts to ContactView, since callers go on to use the tile's delete button or press
            // it. The result is null when no tile has the name.
            auto tile = std::dynamic_pointer_cast<ContactView>(v);
            if (tile && tile->remark() == name) return tile;
        }
        return nullptr;
    }
    static std::vector<std::string> alertTexts() {
        auto alert = ui::testing::presentedAlert();
        if (!alert) return {};
        return {alert->title, alert->message};
    }
    static std::vector<std::any> buddies(const std::vector<std::string>& names) {
        std::vector<std::any> out;
        // The selection screen hands its choice over as std::any values holding ImBuddy, so the
        // same form is built here for direct calls to the delegate method.
        for (const auto& n : names) out.emplace_back(im::ImBuddy::buddyWithUsername(n));
        return out;
    }
    static std::vector<std::string> subjects(const std::vector<im::ImGroup>& groups) {
        std::vector<std::string> out;
        for (const auto& g : groups) out.push_back(g.groupSubject);
        return out;
    }
    static std::vector<std::string> numbered(const std::string& stem, int count) {
        std::vector<std::string> names;
        // Numbers start at 0: numbered("u", 3) gives u0, u1 and u2, and a count of 0 gives an
        // empty list.
        for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
        return names;
    }
};

// --- The grid

TEST_F(GroupScreensTest, TheGridLaysFiveTilesToALineAndKeepsAPlaceForTheAddTile) {
    struct Case {
        int users;
        bool owner;
        im::ImGroupStyle style;
        double gridHeight;
        std::optional<gfx::Rect> addTile;
    };
    using S = im::ImGroupStyle;
    // Places are 60 by 60, five to a line, and the add tile takes the place after the last user,
    // inset by 5 and 10. With 4 users that is x = 4 * 60 + 5 = 245 on the first line; with 5 it is
    // x = 5, y = 60 + 10 = 70 on the second. The height counts that extra place even when no add
    // tile is shown: 5 users give 6 places, two lines and 120.
    const Case cases[] = {
        {4, true, S::PrivateOnlyOwnerInvite, 60, gfx::Rect{245, 10, 50, 50}},
        {5, true, S::PublicOpenJoin, 120, gfx::Rect{5, 70, 50, 50}},
        {9, true, S::PrivateOnlyOwnerInvite, 120, gfx::Rect{245, 70, 50, 50}},
        {10, true, S::PrivateOnlyOwnerInvite, 180, gfx::Rect{5, 130, 50, 50}},
        {5, false, S::PublicOpenJoin, 120, std::nullopt},
        {4, false, S::PrivateOnlyOwnerInvite, 60, std::nullopt},
        {4, false, S::PrivateMemberCanInvite, 60, gfx::Rect{245, 10, 50, 50}},
        {1, true, S::PrivateOnlyOwnerInvite, 60, gfx::Rect{65, 10, 50, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(base::format("%d users, owner %d, style %d", c.users, c.owner, static_cast<int>(c.style)));
        auto detail = std::make_shared<ChatGroupDetailViewController>();
        im::ImGroup group = im::ImGroup::groupWithId("g-1");
        group.owner = c.owner ? "me" : "ann";
        group.occupants = numbered("u", c.users - 1);
        // The owner goes in front of the c.users - 1 others, so the total is c.users and the list
        // is not empty even for one user, which back() below relies on.
        group.occupants.insert(group.occupants.begin(), group.owner);
        group.groupSetting = {c.style, 200};
        detail->initWithGroup(group);
        detail->view();
        // The group exists only in this test and not on the hub, so the record is handed to the
        // controller directly and drawn with reloadDataSource.
        detail->chatGroup = group;
        detail->reloadDataSource();
        auto& grid = *detail->scrollView();
        auto& table = *detail->tableView();
        EXPECT_EQ(grid.frame(), gfx::Rect(10, 20, table.frame().size.width - 20, c.gridHeight));
        // The row leaves 20 above the grid and 20 below it, hence 40 more than the grid's height.
        EXPECT_EQ(detail->tableView_heightForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(0, 0)),
                  c.gridHeight + 40);
        EXPECT_EQ(tileNames(grid).size(), static_cast<std::size_t>(c.users));
        auto last = tileOf(grid, group.occupants.back());
        ASSERT_TRUE(last);
        const auto k = static_cast<double>(c.users - 1);
        EXPECT_EQ(last->frame(), gfx::Rect(std::fmod(k, 5) * 60, std::floor(k / 5) * 60, 60, 60));
        auto add = detail->addButton();
        // Whether the add tile is offered is read from its parent: the button exists in each case
        // but sits in the grid only where the user may invite.
        EXPECT_EQ(add->superview().get() == &grid, c.addTile.has_value());
        if (c.addTile) {
            EXPECT_EQ(add->frame(), *c.addTile);
            // Drawn, not an invisible button: a picture for each look.
            EXPECT_TRUE(add->imageForState(ui::ControlState::Normal));
            EXPECT_TRUE(add->imageForState(ui::ControlState::Highlighted));
        }
        // The owner has one row more than a member has, the ban list, which is row 5.
        EXPECT_EQ(table.numberOfRowsInSection(0), c.owner ? 6 : 5);
        const auto& footer = detail->footerView();
        // The footer carries one of the two buttons: dissolving for the owner, leaving for a
        // member.
        EXPECT_EQ(detail->dissolveButton()->superview() == footer, c.owner);
        EXPECT_EQ(detail->exitButton()->superview() == footer, !c.owner);
    }
}

TEST_F(GroupScreensTest, TheBanGridCountsOnePlaceMoreAndShowsBadgesOnlyOnOthersWhileEditing) {
    struct Case {
        std::vector<std::string> bans;
        double height;
    };
    // One place more than the bans is counted: 4 bans make 5 places and one line of 60, while 5
    // bans make 6 places and two lines, 120. An empty list still keeps one line.
    const Case cases[] = {{{}, 60}, {{"a", "b", "c", "d"}, 60}, {{"a", "b", "c", "d", "e"}, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bans.size());
        auto bans = std::make_shared<GroupBansViewController>();
        im::ImGroup group = im::ImGroup::groupWithId("g-1");
        group.bans = c.bans;
        bans->initWithGroup(group);
        bans->scrollView();
        bans->refreshScrollView();
        EXPECT_EQ(bans->scrollView()->frame().size.height, c.height);
        EXPECT_EQ(tileNames(*bans->scrollView()), c.bans);
    }
    auto bans = std::make_shared<GroupBansViewController>();
    im::ImGroup group = im::ImGroup::groupWithId("g-1");
    group.bans = {"ann", "me", "bob"};
    bans->initWithGroup(group);
    // Set before the refresh, because the tiles take their editing state when refreshScrollView
    // lays them out.
    bans->isEditing = true;
    bans->refreshScrollView();
    for (const char* name : {"ann", "me", "bob"}) {
        SCOPED_TRACE(name);
        // "me" is put among the bans just to show the exception: the user's own tile gets no
        // delete badge.
        EXPECT_EQ(tileOf(*bans->scrollView(), name)->deleteButton()->isHidden(), std::string(name) == "me");
    }
}

// --- The limits

TEST_F(GroupScreensTest, ANewGroupTakesAtMost199InviteesBesideItsOwner) {
    auto create = show(std::make_shared<CreateGroupViewController>());
    create->init();
    create->textField()->setText("大群");
    struct Case {
        int chosen;
        bool accepted;
    };
    // The owner counts towards the 200: 200 invitees would make 201 and are refused, 199 make
    // exactly 200. The refused sizes come first, so that a single group at the end proves that
    // they created nothing.
    for (const Case c : {Case{200, false}, Case{250, false}, Case{199, true}}) {
        SCOPED_TRACE(c.chosen);
        ContactSelectionViewController selection;
        // The delegate method is called directly, with an unshown selection screen as the sender,
        // instead of choosing some two hundred contacts by hand.
        auto answer = create->viewController_didFinishSelectedSources(selection, buddies(numbered("x", c.chosen)));
        // The answer is an optional bool, and an empty one would mean that the delegate gave no
        // decision; it has to be there before it is read.
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(alertTexts(), (std::vector<std::string>{"群组人数已达上限", ""}));
            ASSERT_TRUE(ui::testing::tapAlertButton(0));
        }
    }
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return me->groupManager().groupList().size() == 1; }));
    const auto made = me->groupManager().groupList().front();
    EXPECT_EQ(made.groupSubject, "大群");
    // The switches were not touched, so the group has the default style, with the limit of 200
    // that the cases above rest on.
    EXPECT_EQ(made.groupSetting, (im::ImGroupStyleSetting{im::ImGroupStyle::PrivateOnlyOwnerInvite, 200}));
}

TEST_F(GroupScreensTest, AddingUsersMayReachTheGroupsLimitButNotPassIt) {
    befriend("ann");
    befriend("bob");
    befriend("cy");
    // A limit of 3 with the owner inside leaves two places: three more users would make 4 and are
    // refused, two make exactly 3.
    const auto group = makeGroup(*me, "小群", im::ImGroupStyle::PrivateOnlyOwnerInvite, {}, 3);
    auto detail = openDetail(group.groupId);
    ContactSelectionViewController selection;
    auto refused = detail->viewController_didFinishSelectedSources(selection, buddies({"ann", "bob", "cy"}));
    // An empty optional does not equal false, so this also checks that an answer was given.
    EXPECT_EQ(refused, false);
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"群组人数已达上限", ""}));
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    auto accepted = detail->viewController_didFinishSelectedSources(selection, buddies({"ann", "bob"}));
    EXPECT_EQ(accepted, true);
    // The accepted users appear once the server has answered, so the members are waited for after
    // the call has returned.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return detail->dataSource.size() == 3; }));
    EXPECT_EQ(detail->dataSource, (std::vector<std::string>{"me", "ann", "bob"}));
    EXPECT_TRUE(runUntil([&] { return holds(partner("bob"), group.groupId); }));
}

// --- Contact selection

TEST_F(GroupScreensTest, TheGroupsMembersStandChosenAndOnlyTheAddedOnesAreHandedOn) {
    for (const char* name : {"ann", "Bob", "bea", "cy"}) befriend(name);
    // Stands in for the screen that asked for the choice: it writes down the names it is handed
    // and answers as the test tells it to, which decides whether the selection screen closes.
    struct Recorder : IMChooseViewDelegate {
        std::vector<std::vector<std::string>> heard;
        bool answer = true;
        std::optional<bool> viewController_didFinishSelectedSources(IMChooseViewController&,
                                                                    const std::vector<std::any>& sources) override {
            std::vector<std::string> names;
            // Each source must hold an ImBuddy; any other type would make any_cast throw and fail
            // the test.
            for (const auto& s : sources) names.push_back(std::any_cast<im::ImBuddy>(s).username);
            heard.push_back(names);
            return answer;
        }
    };
    auto recorder = std::make_shared<Recorder>();
    recorder->answer = false;
    auto selection = std::make_shared<ContactSelectionViewController>();
    // "zed" is in the group but no contact: neither shown nor counted.
    selection->initWithBlockSelectedUsernames({"me", "ann", "zed"});
    selection->delegate = recorder;
    show(selection);
    auto& table = *selection->tableView();
    const int b = selection->sectionForString("b");
    // Within a letter the order ignores case, so "bea" stands before "Bob".
    EXPECT_EQ(rowTexts(table).at(static_cast<std::size_t>(b)), (std::vector<std::string>{"bea", "Bob"}));
    const auto annRow = ui::IndexPath::indexPathForRow(0, selection->sectionForString("a"));
    EXPECT_FALSE(selection->tableView_canEditRowAtIndexPath(table, annRow));
    EXPECT_EQ(table.indexPathsForSelectedRows(), (std::vector<ui::IndexPath>{annRow}));
    // The fixed member is counted from the start: ann alone gives 1.
    EXPECT_EQ(selection->doneButton()->titleForState(ui::ControlState::Normal), "完成(1)");

    // A contact chosen among the results is chosen in the list, and back.
    ASSERT_TRUE(ui::testing::tap(*selection->searchBar()->textField()));
    ASSERT_TRUE(ui::testing::typeText(*selection->searchBar()->textField(), "b"));
    auto results = selection->searchController()->searchResultsTableView();
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return results->numberOfRowsInSection(0) == 2; }));
    // The results have an order of their own: their row 0 is Bob, who is row 1 of section B in the
    // list. The checks below show that the choice is carried over by contact and not by row.
    ASSERT_TRUE(ui::testing::tapRow(*results, ui::IndexPath::indexPathForRow(0, 0)));
    const auto bobRow = ui::IndexPath::indexPathForRow(1, b);
    auto selected = table.indexPathsForSelectedRows();
    EXPECT_NE(std::find(selected.begin(), selected.end(), bobRow), selected.end());
    EXPECT_EQ(tileNames(*selection->footerScrollView()), (std::vector<std::string>{"ann", "Bob"}));
    // A second tap on the same result takes the choice back.
    ASSERT_TRUE(ui::testing::tapRow(*results, ui::IndexPath::indexPathForRow(0, 0)));
    // The selected rows were copied out before the tap, so they must be read again.
    selected = table.indexPathsForSelectedRows();
    EXPECT_EQ(std::find(selected.begin(), selected.end(), bobRow), selected.end());
    selection->searchBarCancelButtonClicked(*selection->searchBar());
    ScreenSteps::settle();
    ASSERT_TRUE(ui::testing::tapRow(table, ui::IndexPath::indexPathForRow(0, selection->sectionForString("c"))));
    // Row 0 of section B is bea, chosen after cy; that order shows in the footer and in what the
    // delegate hears.
    ASSERT_TRUE(ui::testing::tapRow(table, ui::IndexPath::indexPathForRow(0, b)));
    // A later search shows the chosen ones ticked.
    ASSERT_TRUE(ui::testing::tap(*selection->searchBar()->textField()));
    ASSERT_TRUE(ui::testing::typeText(*selection->searchBar()->textField(), "e"));
    // "e" finds only bea. The user's own name holds an "e" as well, but the user is not offered as
    // a contact here.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return results->numberOfRowsInSection(0) == 1; }));
    EXPECT_EQ(results->indexPathsForSelectedRows(), (std::vector<ui::IndexPath>{ui::IndexPath::indexPathForRow(0, 0)}));
    // Tapping the fixed member's row again leaves it chosen.
    selection->searchBarCancelButtonClicked(*selection->searchBar());
    ScreenSteps::settle();
    table.tapRowAtIndexPath(annRow);
    // The footer follows the order of choosing and not the alphabet: the fixed ann first, then cy,
    // then bea.
    EXPECT_EQ(tileNames(*selection->footerScrollView()), (std::vector<std::string>{"ann", "cy", "bea"}));
    EXPECT_EQ(selection->doneButton()->titleForState(ui::ControlState::Normal), "完成(3)");

    // A refusal keeps the screen and the choice.
    ScreenSteps::tapOn(*selection->doneButton());
    EXPECT_EQ(ui::testing::topViewController(), selection);
    recorder->answer = true;
    ScreenSteps::tapOn(*selection->doneButton());
    // Both presses of the button hand over the same names, so the refusal lost nothing. ann is
    // missing because she was in the group beforehand.
    EXPECT_EQ(recorder->heard, (std::vector<std::vector<std::string>>{{"cy", "bea"}, {"cy", "bea"}}));
    EXPECT_NE(ui::testing::topViewController(), selection);
}

// --- Against the hub over the loopback, with three clients

class GroupsOverLoopbackTest : public GroupScreensTest {
protected:
    // Passes the loopback link on to the shared fixture; the helpers stay the same.
    GroupsOverLoopbackTest() : GroupScreensTest(HubLink::Loopback) {}
    // Opens the chat the group detail is reached from. It stays in the stack under the detail, so
    // the tests can see it renamed or closed from above.
    std::shared_ptr<ChatViewController> openGroupChat(const std::string& groupId) {
        auto chat = std::make_shared<ChatViewController>();
        chat->initWithChatter(groupId, im::ImConversationType::GroupChat);
        show(chat);
        waitForReplies();
        ScreenSteps::settle();
        return chat;
    }
    static bool onTop(const std::shared_ptr<ui::ViewController>& screen) {
        const auto stack = ui::testing::visibleStack();
        // True wherever the screen stands in the visible stack, not just at its top, so a negative
        // answer means that it has been closed.
        return std::find(stack.begin(), stack.end(), screen) != stack.end();
    }
};

TEST_F(GroupsOverLoopbackTest, AGroupIsMadeRenamedBannedReleasedAndDissolvedOnEverySide) {
    befriend("ann");
    befriend("bob");
    auto list = std::make_shared<GroupListViewController>();
    list->initWithStyle(ui::TableViewStyle::Plain);
    show(list);
    // Section 0 has the two fixed rows and section 1 the groups, of which there are none yet.
    EXPECT_EQ(rowTexts(*list->tableView()), (std::vector<std::vector<std::string>>{{"新建群组", "加入公开群组"}, {}}));

    // Creating: a name, the invitees, done.
    ASSERT_TRUE(ui::testing::tapRow(*list->tableView(), ui::IndexPath::indexPathForRow(0, 0)));
    // The cast checks which screen the tap opened: another class would give null and stop the
    // test.
    auto create = std::dynamic_pointer_cast<CreateGroupViewController>(ui::testing::topViewController());
    ASSERT_TRUE(create);
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    // The right button checks the name first, so an empty field gives this alert and the selection
    // screen does not open.
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"提示", "请输入群组名称"}));
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    ScreenSteps::typeInto(*create->textField(), "画友会");
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    ScreenSteps::settle();
    auto selection = std::dynamic_pointer_cast<ContactSelectionViewController>(ui::testing::topViewController());
    ASSERT_TRUE(selection);
    // ann and bob are each the only contact under their letter, so row 0 of the letter's section
    // is the right one.
    for (const char* name : {"ann", "bob"}) {
        ASSERT_TRUE(ui::testing::tapRow(*selection->tableView(),
                                        ui::IndexPath::indexPathForRow(0, selection->sectionForString(name))));
    }
    ScreenSteps::tapOn(*selection->doneButton());
    // Success closes both the selection and the create screen and returns to the list they were
    // opened from.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return ui::testing::topViewController() == list; }));
    EXPECT_EQ(ScreenSteps::huds(), (std::vector<std::string>{"群组创建成功"}));
    calm();
    ASSERT_EQ(list->dataSource.size(), 1u);
    // A copy, taken because the list reloads later. After the renaming its subject is out of date;
    // the steps below use its id.
    const auto group = list->dataSource.front();
    EXPECT_EQ(rowTexts(*list->tableView()).at(1), (std::vector<std::string>{"画友会"}));
    EXPECT_EQ(group.occupants, (std::vector<std::string>{"me", "ann", "bob"}));
    for (const char* name : {"ann", "bob"}) EXPECT_TRUE(runUntil([&] { return holds(partner(name), group.groupId); }));

    // The detail, over the group's chat.
    auto chat = openGroupChat(group.groupId);
    chat->showRoomContact();
    ScreenSteps::settle();
    auto detail = std::dynamic_pointer_cast<ChatGroupDetailViewController>(ui::testing::topViewController());
    ASSERT_TRUE(detail);
    // The role comes from the fetched group, so it is waited for; rows and buttons of the detail
    // depend on it.
    ASSERT_TRUE(ScreenSteps::waitFor(
        [&] { return detail->occupantType == ChatGroupDetailViewController::OccupantType::Owner; }));
    calm();
    EXPECT_EQ(tileNames(*detail->scrollView()), (std::vector<std::string>{"me", "ann", "bob"}));
    EXPECT_TRUE(screenMatchesSnapshot("group_detail_owner"));

    // The subject: a blank one is refused before anything is sent, a real one holds everywhere.
    ASSERT_TRUE(ui::testing::tapRow(*detail->tableView(), ui::IndexPath::indexPathForRow(4, 0)));
    calm();
    auto subject = std::dynamic_pointer_cast<GroupSubjectChangingViewController>(ui::testing::topViewController());
    ASSERT_TRUE(subject);
    ScreenSteps::typeInto(*subject->subjectField, "   ");
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    ScreenSteps::settle();
    EXPECT_EQ(ScreenSteps::huds(), (std::vector<std::string>{"群组名称不能为空"}));
    // The refused name leaves the subject screen open for another try.
    EXPECT_EQ(ui::testing::topViewController(), subject);
    // The old hint has to be gone, or the check of the texts after the next attempt would read it
    // along with the new one.
    ScreenSteps::letHudsGo();
    ScreenSteps::typeInto(*subject->subjectField, "新画友会");
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return ui::testing::topViewController() == detail; }));
    EXPECT_EQ(ScreenSteps::huds(), (std::vector<std::string>{"设置成功"}));
    // Each member's client is asked for its own record of the group, which shows that the new
    // subject reached it and not just the hub.
    for (const char* name : {"ann", "bob"}) {
        EXPECT_TRUE(runUntil([&] {
            for (const auto& g : partner(name).groupManager().groupList()) {
                if (g.groupId == group.groupId) return g.groupSubject == "新画友会";
            }
            return false;
        })) << name;
    }
    EXPECT_TRUE(ScreenSteps::waitFor([&] { return chat->title() == "新画友会"; }));
    ScreenSteps::letHudsGo();

    // A ban from the long press on ann's avatar.
    ASSERT_TRUE(ui::testing::longPress(*tileOf(*detail->scrollView(), "me")));
    EXPECT_FALSE(ui::testing::presentedAlert());
    // The owner's own tile just gave no sheet; another member's does. Its buttons are counted from
    // 0, so button 1 is the ban.
    ASSERT_TRUE(ui::testing::longPress(*tileOf(*detail->scrollView(), "ann")));
    auto sheet = ui::testing::presentedAlert();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->buttons, (std::vector<std::string>{"删除", "加入黑名单", "取消"}));
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return detail->dataSource.size() == 2; }));
    EXPECT_EQ(tileNames(*detail->scrollView()), (std::vector<std::string>{"me", "bob"}));
    // A ban also removes the member: ann's client loses the group, while the hub's record below
    // keeps her name among the bans.
    EXPECT_TRUE(runUntil([&] { return !holds(partner("ann"), group.groupId); }));
    EXPECT_EQ(hub->group(group.groupId)->bans, (std::vector<std::string>{"ann"}));
    calm();

    // Released from the ban list.
    ASSERT_TRUE(ui::testing::tapRow(*detail->tableView(), ui::IndexPath::indexPathForRow(5, 0)));
    auto bans = std::dynamic_pointer_cast<GroupBansViewController>(ui::testing::topViewController());
    ASSERT_TRUE(bans);
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return tileNames(*bans->scrollView()).size() == 1; }));
    calm();
    // A long press on the grid turns on editing, which makes the delete badge on ann's tile
    // visible.
    ASSERT_TRUE(ui::testing::longPress(*bans->scrollView()));
    auto annTile = tileOf(*bans->scrollView(), "ann");
    ASSERT_FALSE(annTile->deleteButton()->isHidden());
    ScreenSteps::tapOn(*annTile->deleteButton());
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return tileNames(*bans->scrollView()).empty(); }));
    EXPECT_TRUE(hub->group(group.groupId)->bans.empty());
    calm();
    // The tally is kept in this variable; the counter object below only stands as the observer
    // when registering.
    int bansChanged = 0;
    auto counter = std::make_shared<int>(0);
    base::NotificationCenter::defaultCenter().addObserver(counter, "GroupBansChanged",
                                                          [&](const base::Notification&) { ++bansChanged; });
    // The notice of changed bans is posted on leaving the screen, so the observer is added after
    // the release and before going back.
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    ScreenSteps::settle();
    EXPECT_EQ(bansChanged, 1);
    EXPECT_EQ(ui::testing::topViewController(), detail);

    // The owner's settings: the push row alone, each toggle saved at once.
    ASSERT_TRUE(ui::testing::tapRow(*detail->tableView(), ui::IndexPath::indexPathForRow(3, 0)));
    calm();
    auto settings = std::dynamic_pointer_cast<GroupSettingViewController>(ui::testing::topViewController());
    ASSERT_TRUE(settings);
    // The owner has no button for saving, because the one switch takes effect as soon as it is
    // turned.
    EXPECT_FALSE(settings->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(settings->tableView()->numberOfRowsInSection(0), 1);
    ScreenSteps::tapOn(*settings->pushSwitch);
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return ScreenSteps::huds() == std::vector<std::string>{"设置成功"}; }));
    // The switch is kept as a list of ignored groups on the client, so turning it puts this
    // group's id there.
    EXPECT_EQ(me->groupManager().ignoredGroupIds(), (std::vector<std::string>{group.groupId}));
    calm();
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    calm();

    // Clearing asks first and tells the chat below, which stays.
    std::vector<std::string> cleared;
    auto listener = std::make_shared<int>(0);
    base::NotificationCenter::defaultCenter().addObserver(listener, "RemoveAllMessages",
                                                          [&](const base::Notification& n) {
                                                              cleared.push_back(n.objectValue().get<std::string>());
                                                          });
    // Button 0 cancels and button 1 confirms. The id is expected just once after both rounds, so
    // the cancelled round must have sent no notice.
    for (int button : {0, 1}) {
        ScreenSteps::tapOn(*detail->clearButton());
        EXPECT_EQ(alertTexts(), (std::vector<std::string>{"提示", "确定删除全部消息？"}));
        ASSERT_TRUE(ui::testing::tapAlertButton(button));
        ScreenSteps::settle();
    }
    EXPECT_EQ(cleared, (std::vector<std::string>{group.groupId}));
    EXPECT_EQ(ui::testing::topViewController(), detail);
    calm();

    // Dissolving closes the detail and the chat below it; the others lose the group.
    ScreenSteps::tapOn(*detail->dissolveButton());
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return !onTop(detail) && !onTop(chat); }));
    EXPECT_FALSE(hub->group(group.groupId));
    // bob's client hears of the end through the hub and is polled, while the owner's own list
    // below is already up to date.
    EXPECT_TRUE(runUntil([&] { return !holds(partner("bob"), group.groupId); }));
    EXPECT_FALSE(holds(*me, group.groupId));
}

TEST_F(GroupsOverLoopbackTest, AMemberLeavesAndAddsUsersWhereMembersMayInvite) {
    befriend("bob");
    // ann owns this group and "me" is a plain member, in the style that lets members invite. This
    // gives the add tile without the owner's rights.
    const auto group = makeGroup(partner("ann"), "公开画会", im::ImGroupStyle::PrivateMemberCanInvite, {"me"});
    // The chat and the detail are opened from the user's side, so the user's client has to know
    // the group first.
    ASSERT_TRUE(runUntil([&] { return holds(*me, group.groupId); }));
    auto chat = openGroupChat(group.groupId);
    chat->showRoomContact();
    ScreenSteps::settle();
    auto detail = std::dynamic_pointer_cast<ChatGroupDetailViewController>(ui::testing::topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return detail->dataSource.size() == 2; }));
    calm();
    EXPECT_EQ(detail->occupantType, ChatGroupDetailViewController::OccupantType::Member);
    EXPECT_EQ(detail->tableView()->numberOfRowsInSection(0), 5);
    // A member's grid has no long press at all, so removing and banning are not offered.
    EXPECT_EQ(detail->scrollView()->gestureRecognizers().size(), 0u);

    ScreenSteps::tapOn(*detail->addButton());
    calm();
    auto selection = std::dynamic_pointer_cast<ContactSelectionViewController>(ui::testing::topViewController());
    ASSERT_TRUE(selection);
    ASSERT_TRUE(ui::testing::tapRow(*selection->tableView(),
                                    ui::IndexPath::indexPathForRow(0, selection->sectionForString("bob"))));
    ScreenSteps::tapOn(*selection->doneButton());
    // ann, me and now bob: the detail shows the new member when the server has accepted him.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return detail->dataSource.size() == 3; }));
    calm();
    EXPECT_EQ(ui::testing::topViewController(), detail);
    EXPECT_TRUE(runUntil([&] { return holds(partner("bob"), group.groupId); }));

    // The settings: a member blocks the group; only the block row stays while it is on.
    ASSERT_TRUE(ui::testing::tapRow(*detail->tableView(), ui::IndexPath::indexPathForRow(3, 0)));
    calm();
    auto settings = std::dynamic_pointer_cast<GroupSettingViewController>(ui::testing::topViewController());
    ASSERT_TRUE(settings);
    EXPECT_EQ(rowTexts(*settings->tableView()).at(0), (std::vector<std::string>{"屏蔽群消息", "接收并提示群消息"}));
    // The rows read above took the switches along: the shown rows get them back.
    settings->tableView()->reloadData();
    ScreenSteps::settle();
    // Saving with nothing changed: the next check expects no hint at all.
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    ScreenSteps::settle();
    EXPECT_TRUE(ScreenSteps::huds().empty());
    ScreenSteps::tapOn(*settings->blockSwitch);
    // Turning the block on removes the push row at once, before anything is saved.
    EXPECT_EQ(rowTexts(*settings->tableView()).at(0), (std::vector<std::string>{"屏蔽群消息"}));
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        return ScreenSteps::huds() == std::vector<std::string>{"设置成功"};
    }));
    std::optional<im::ImGroup> seen;
    // The group is fetched anew through the client, so the check rests on the fetched record and
    // not on the position of the switch.
    me->groupManager().fetchGroupInfo(group.groupId, false, [&](const auto& g, const im::ImErrorOpt&) { seen = g; });
    ASSERT_TRUE(runUntil([&] { return seen.has_value(); }));
    EXPECT_TRUE(seen->isBlocked);
    ScreenSteps::letHudsGo();
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    ScreenSteps::settle();

    ScreenSteps::tapOn(*detail->exitButton());
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return !onTop(detail) && !onTop(chat); }));
    EXPECT_TRUE(runUntil([&] {
        // The group must still exist on the hub and merely lack "me": a group that had been
        // dissolved would not pass.
        auto held = hub->group(group.groupId);
        return held && std::find(held->occupants.begin(), held->occupants.end(), "me") == held->occupants.end();
    }));
}

TEST_F(GroupScreensTest, TheContactsGroupRowKeepsOneGroupListAndShowsTheClientsGroupsOnEachVisit) {
    auto contacts = std::make_shared<ContactsViewController>();
    contacts->init();
    show(contacts);
    std::shared_ptr<ui::ViewController> first;
    // Two visits with a new group before each: the second has to find the same controller as the
    // first and still show the group made in between.
    for (const char* subject : {"油画社", "水彩社"}) {
        SCOPED_TRACE(subject);
        makeGroup(*me, subject, im::ImGroupStyle::PrivateOnlyOwnerInvite);
        ASSERT_TRUE(ui::testing::tapRow(*contacts->tableView, ui::IndexPath::indexPathForRow(1, 0)));
        calm();
        auto groups = std::dynamic_pointer_cast<GroupListViewController>(ui::testing::topViewController());
        ASSERT_TRUE(groups);
        if (!first) first = groups;
        EXPECT_EQ(groups, first);
        // The newest group stands last, so the last row shows that the kept screen was refreshed
        // on this visit.
        EXPECT_EQ(rowTexts(*groups->tableView()).at(1).back(), subject);
        ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
        calm();
    }
}

// --- Public groups

TEST_F(GroupScreensTest, PublicGroupsComeFiftyAPageAndAPullNeverMixesPages) {
    auto& ann = partner("ann");
    // With 50 to a page, 120 groups come as pages of 50, 50 and 20. The padding to three digits
    // makes the order of the text match the order of the numbers, which the comparison at the end
    // needs.
    for (int i = 0; i < 120; ++i) makeGroup(ann, base::format("公开群%03d", i), im::ImGroupStyle::PublicOpenJoin);
    // A group that must not turn up in the public list.
    makeGroup(ann, "私有群", im::ImGroupStyle::PrivateOnlyOwnerInvite);
    auto list = std::make_shared<PublicGroupListViewController>();
    list->initWithStyle(ui::TableViewStyle::Plain);
    show(list);
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return !list->dataSource.empty(); }));
    calm();
    auto& table = *list->tableView();
    auto& footer = *list->footerView();
    // The first page fills the screen: no further page until its last row shows.
    EXPECT_EQ(list->dataSource.size(), 50u);
    EXPECT_EQ(footer.state(), GettingMoreStateReady);
    // Kept to compare with after the pull.
    const auto firstPage = subjects(list->dataSource);
    EXPECT_TRUE(screenMatchesSnapshot("public_groups_first_page"));

    // The table's call for a row coming into view is made by hand: row 49 is the last of 50, and
    // that path is what asks for the next page. The cell passed is the one of row 0, which is on
    // screen.
    list->tableView_willDisplayCell(table, *table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)),
                                    ui::IndexPath::indexPathForRow(49, 0));
    EXPECT_EQ(footer.state(), GettingMoreStateGetting);
    EXPECT_FALSE(footer.activity->isHidden());
    // A pull while that page is out: the old page is dropped when it comes.
    list->reloadDataSource();
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return footer.state() == GettingMoreStateReady; }));
    // Time for the dropped page to come in. Without this wait, the check below could pass before
    // the old reply had a chance to be added.
    waitForReplies();
    ScreenSteps::settle();
    // Exactly the first 50 again: had the old page been added, there would be 100.
    EXPECT_EQ(subjects(list->dataSource), firstPage);

    for (std::size_t expected : {100u, 120u}) {
        SCOPED_TRACE(expected);
        auto last = ui::IndexPath::indexPathForRow(static_cast<int>(list->dataSource.size()) - 1, 0);
        list->tableView_willDisplayCell(table, *table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)), last);
        // A second sight of the last row while the page is out asks nothing more.
        list->tableView_willDisplayCell(table, *table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)), last);
        // The flag falls when the page is in, and then the size tells whether one page was added
        // or more.
        ASSERT_TRUE(ScreenSteps::waitFor([&] { return !list->isGettingMore; }));
        EXPECT_EQ(list->dataSource.size(), expected);
    }
    // The third page brought 20 and not 50, which tells the list that there are no more.
    EXPECT_EQ(footer.state(), GettingMoreStateNoMore);
    EXPECT_EQ(footer.label->text(), "没有更多了");
    EXPECT_FALSE(footer.label->isHidden());
    // Every public group once, the private one never.
    auto all = subjects(list->dataSource);
    // Sorted first, because the test asks which groups came and not in which order. A group shown
    // twice or the private one would make the vectors differ.
    std::sort(all.begin(), all.end());
    std::vector<std::string> made;
    for (int i = 0; i < 120; ++i) made.push_back(base::format("公开群%03d", i));
    EXPECT_EQ(all, made);
}

TEST_F(GroupScreensTest, APublicGroupIsLookedUpByIdAndJoinedOrAskedFor) {
    auto& ann = partner("ann");
    const auto open = makeGroup(ann, "开放画会", im::ImGroupStyle::PublicOpenJoin);
    const auto asking = makeGroup(ann, "审核画会", im::ImGroupStyle::PublicJoinNeedApproval);
    auto list = std::make_shared<PublicGroupListViewController>();
    list->initWithStyle(ui::TableViewStyle::Plain);
    show(list);
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return list->dataSource.size() == 2; }));
    calm();
    // Two groups do not fill a page of 50, so the first page is also the last.
    EXPECT_EQ(list->footerView()->state(), GettingMoreStateNoMore);

    // Looked up by an id that no subject holds: among the loaded groups, then on the server.
    auto field = list->searchBar()->textField();
    ASSERT_TRUE(ui::testing::tap(*field));
    ASSERT_TRUE(ui::testing::typeText(*field, asking.groupId));
    auto results = list->searchController()->searchResultsTableView();
    // A plain pause of 0.2 seconds: the condition is never met and the result is not used. It
    // gives the search while typing time to run, which looks at subjects and so finds nothing for
    // an id.
    ScreenSteps::waitFor([&] { return false; }, 0.2);
    EXPECT_EQ(results->numberOfRowsInSection(0), 0);
    list->searchBarSearchButtonClicked(*list->searchBar());
    // Read straight after the search button, without a wait, since the group is among those
    // already loaded.
    EXPECT_EQ(rowTexts(*results).at(0), (std::vector<std::string>{"审核画会"}));
    // Emptied by hand, so that the group just found cannot stay on screen and spoil the count of 0
    // after the failed lookup.
    list->searchController()->resultsSource.clear();
    results->reloadData();
    list->searchBar()->setText("no-such-group");
    list->searchBarSearchButtonClicked(*list->searchBar());
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return ScreenSteps::huds() == std::vector<std::string>{"没有找到"}; }));
    EXPECT_EQ(results->numberOfRowsInSection(0), 0);
    ScreenSteps::letHudsGo();
    list->searchBarCancelButtonClicked(*list->searchBar());

    // Joining the open group.
    ASSERT_TRUE(ui::testing::tapRow(*list->tableView(), ui::IndexPath::indexPathForRow(
                                                            list->dataSource[0].groupId == open.groupId ? 0 : 1, 0)));
    auto detail = std::dynamic_pointer_cast<PublicGroupDetailViewController>(ui::testing::topViewController());
    ASSERT_TRUE(detail);
    // The button is off until the group has been fetched, so its being on also tells that the
    // labels can be read.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return detail->footerButton()->isEnabled(); }));
    calm();
    EXPECT_EQ(detail->nameLabel()->text(), "开放画会");
    EXPECT_EQ(rowTexts(*detail->tableView()).at(0), (std::vector<std::string>{"群主", "群组简介"}));
    ScreenSteps::tapOn(*detail->footerButton());
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return ui::testing::topViewController() == list; }));
    calm();
    EXPECT_TRUE(holds(*me, open.groupId));

    // Now a member: the button is off and says so.
    auto again = std::make_shared<PublicGroupDetailViewController>();
    // A fresh screen for the same group, so that membership is judged from a new fetch and not
    // from the state left by joining.
    again->initWithGroupId(open.groupId);
    show(again);
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return again->group.has_value(); }));
    calm();
    EXPECT_FALSE(again->footerButton()->isEnabled());
    EXPECT_EQ(again->footerButton()->titleForState(ui::ControlState::Disabled), "已加入");
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    ScreenSteps::settle();

    // Asking to join: cancelling sends nothing, an empty message is sent as "".
    std::vector<std::string> heard;
    // Listens on ann's side and notes who applied with what reason, as "applicant:reason". It
    // writes through a plain pointer, so the vector must outlive it.
    struct Owner : im::ChatListener {
        std::vector<std::string>* heard;
        void onJoinGroupApplicationReceived(const std::string&, const std::string&, const std::string& applicant,
                                            const std::string& reason, const im::ImErrorOpt&) override {
            heard->push_back(applicant + ":" + reason);
        }
    };
    auto owner = std::make_shared<Owner>();
    owner->heard = &heard;
    ann.chatManager().addListener(owner);
    auto apply = std::make_shared<PublicGroupDetailViewController>();
    apply->initWithGroupId(asking.groupId);
    show(apply);
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return apply->footerButton()->isEnabled(); }));
    calm();
    ScreenSteps::tapOn(*apply->footerButton());
    // For a group that needs approval the same button asks for a message first, instead of joining
    // at once.
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"", "说点什么吧"}));
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    ScreenSteps::tapOn(*apply->footerButton());
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        return ScreenSteps::huds() == std::vector<std::string>{"申请已发送，请等待群主同意"};
    }));
    // Exactly one application for two presses of the button, so the cancelled one sent nothing.
    EXPECT_TRUE(runUntil([&] { return heard.size() == 1; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"me:"}));
    // Unlike joining, asking leaves the screen open, because the user is not a member yet.
    EXPECT_EQ(ui::testing::topViewController(), apply);
    // Taken off the manager before the test ends, since the listener writes into a local vector.
    ann.chatManager().removeListener(owner.get());
}

TEST_F(GroupScreensTest, AGroupThatCannotBeFetchedCannotBeJoined) {
    auto detail = std::make_shared<PublicGroupDetailViewController>();
    detail->initWithGroupId("group-none");
    show(detail);
    waitForReplies();
    // The spinner and any hint of the failed fetch have to be gone before the state that remains
    // is checked.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return ScreenSteps::huds().empty(); }));
    EXPECT_FALSE(detail->footerButton()->isEnabled());
    EXPECT_EQ(detail->nameLabel()->text(), "");
    // A height of 0 marks a text that must come out taller than 50. The exact value is left open
    // because it depends on the font.
    struct Case {
        std::string description;
        double height;
    };
    // An empty and a one-character description both get the least height of 50; sixty wide letters
    // need more than that.
    for (const auto& c : {Case{"", 50}, Case{"短", 50}, Case{std::string(60, 'w'), 0}}) {
        SCOPED_TRACE(c.description);
        const double height = PublicGroupDetailViewController::descriptionHeight(c.description);
        if (c.height > 0) {
            EXPECT_EQ(height, c.height);
        } else {
            EXPECT_GT(height, 50);
        }
    }
}

// --- Creating and the member's list

TEST_F(GroupScreensTest, TheTwoSwitchesGiveTheFourStylesAndTheTypeResetsTheMemberSwitch) {
    auto create = std::make_shared<CreateGroupViewController>();
    create->init();
    show(create);
    struct Step {
        bool typeOn;
        bool memberOn;
        im::ImGroupStyle style;
        std::vector<std::string> texts;
    };
    using S = im::ImGroupStyle;
    // The order is part of the test: each step starts from the switches as the step before left
    // them. The third step follows one with the member switch on, and turning the type resets that
    // switch without a tap of its own.
    const Step steps[] = {
        {false, false, S::PrivateOnlyOwnerInvite, {"私有群", "成员权限", "仅群主可以邀请新成员"}},
        {false, true, S::PrivateMemberCanInvite, {"私有群", "成员权限", "群成员也可以邀请新成员"}},
        {true, false, S::PublicJoinNeedApproval, {"公开群", "加入权限", "加入需要群主同意"}},
        {true, true, S::PublicOpenJoin, {"公开群", "加入权限", "任何人都可以加入"}},
        {false, false, S::PrivateOnlyOwnerInvite, {"私有群", "成员权限", "仅群主可以邀请新成员"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(base::format("%d %d", step.typeOn, step.memberOn));
        // The type goes first, because turning it resets the member switch; the other way round, a
        // member setting just made would be lost.
        if (create->groupTypeSwitch->isOn() != step.typeOn) ScreenSteps::tapOn(*create->groupTypeSwitch);
        if (create->groupMemberSwitch->isOn() != step.memberOn) ScreenSteps::tapOn(*create->groupMemberSwitch);
        EXPECT_EQ(create->groupStyle(), step.style);
        EXPECT_EQ((std::vector<std::string>{create->groupTypeLabel->text(), create->groupMemberTitleLabel->text(),
                                            create->groupMemberLabel->text()}),
                  step.texts);
    }
    // Turning the type resets the member switch.
    ScreenSteps::tapOn(*create->groupTypeSwitch);
    ScreenSteps::tapOn(*create->groupMemberSwitch);
    ScreenSteps::tapOn(*create->groupTypeSwitch);
    EXPECT_FALSE(create->groupMemberSwitch->isOn());
    EXPECT_EQ(create->groupStyle(), S::PrivateOnlyOwnerInvite);
    // The untouched description is sent empty, not as its placeholder.
    EXPECT_EQ(create->textView()->text(), "");
    EXPECT_TRUE(create->textView()->showsPlaceholder());
    ScreenSteps::typeInto(*create->textField(), "  ");
    EXPECT_TRUE(screenMatchesSnapshot("create_group"));
    ContactSelectionViewController selection;
    // Called without invitees: a group of the owner alone is accepted.
    EXPECT_EQ(create->viewController_didFinishSelectedSources(selection, {}), true);
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return !me->groupManager().groupList().empty(); }));
    // The hub's answer carries the description as it was sent, so an empty text here shows that
    // the placeholder did not go out with it.
    EXPECT_EQ(me->groupManager().groupList().front().groupDescription, "");
}

TEST_F(GroupScreensTest, TheGroupListFollowsTheClientAndSearchesBySubject) {
    const auto a = makeGroup(*me, "油画社", im::ImGroupStyle::PublicOpenJoin);
    // A group without a subject, which the list shows by its id instead.
    const auto b = makeGroup(*me, "", im::ImGroupStyle::PrivateOnlyOwnerInvite);
    auto list = std::make_shared<GroupListViewController>();
    list->initWithStyle(ui::TableViewStyle::Plain);
    show(list);
    EXPECT_EQ(rowTexts(*list->tableView()).at(1), (std::vector<std::string>{"油画社", b.groupId}));
    EXPECT_EQ(list->tableView_heightForHeaderInSection(*list->tableView(), 1), 22);

    // Another member's group with "me" in it shows once the client hears of it.
    const auto c = makeGroup(partner("ann"), "水彩社", im::ImGroupStyle::PrivateOnlyOwnerInvite, {"me"});
    // The list is not reloaded by the test: it has to follow the client's news by itself.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return list->dataSource.size() == 3; }));

    ASSERT_TRUE(ui::testing::tap(*list->searchBar()->textField()));
    ASSERT_TRUE(ui::testing::typeText(*list->searchBar()->textField(), "社"));
    auto results = list->searchController()->searchResultsTableView();
    // "社" is in 油画社 and 水彩社. The group without a subject does not match, although the list shows
    // its id as a name.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return results->numberOfRowsInSection(0) == 2; }));
    ASSERT_TRUE(ui::testing::tapRow(*results, ui::IndexPath::indexPathForRow(1, 0)));
    ASSERT_TRUE(ui::testing::tapRow(*list->tableView(), ui::IndexPath::indexPathForRow(0, 1)));
    // Row 1 of the results is the group from ann and row 0 of the list's group section is the
    // first one made, so both tables open the group they show, by id and as a group chat.
    EXPECT_EQ(opened, (decltype(opened){{c.groupId, im::ImConversationType::GroupChat},
                                        {a.groupId, im::ImConversationType::GroupChat}}));
}

}  // namespace
}  // namespace kovi::testing
