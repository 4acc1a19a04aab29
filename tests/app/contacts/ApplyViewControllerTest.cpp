// The pending requests: the store that keeps them per chat user across runs,
// the list that merges, shows and answers them, and the answers reaching a
// real hub inside the process.

#include "app/contacts/ApplyViewController.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/contacts/InvitationManager.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "services/im/ContactManager.hpp"
#include "services/im/GroupManager.hpp"
#include "tests/app/contacts/ContactsTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

using Request = base::Value;

Request friendRequest(const std::string& from, const std::string& message) {
    return {{"title", from}, {"username", from}, {"applyMessage", message}, {"applyStyle", 0}};
}

Request joinRequest(const std::string& from, const std::string& groupId, const std::string& message) {
    return {{"title", "画友会"},  {"groupId", groupId},       {"username", from},
            {"groupname", "画友会"}, {"applyMessage", message}, {"applyStyle", 2}};
}

ApplyEntity entity(const std::string& applicant, const std::string& receiver, const std::string& groupId = "") {
    ApplyEntity e;
    e.applicantUsername = applicant;
    e.receiverUsername = receiver;
    e.reason = "hi from " + applicant;
    e.groupId = groupId;
    e.style = groupId.empty() ? ApplyEntity::Friend : ApplyEntity::JoinGroup;
    return e;
}

// "applicant:kind:reason", one a request.
std::vector<std::string> describe(const std::vector<ApplyEntityPtr>& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e->applicantUsername + ":" + std::to_string(e->style) + ":" + e->reason);
    return out;
}

std::vector<std::string> storedFor(const std::string& user) {
    auto stored = InvitationManager::sharedInstance().applyEmtitiesWithloginUser(user);
    return stored ? describe(*stored) : std::vector<std::string>{"<nothing>"};
}

class InvitationManagerTest : public AppTest {
protected:
    InvitationManager& store = InvitationManager::sharedInstance();
};

TEST_F(InvitationManagerTest, EachChatUserKeepsHisOwnListOldestFirst) {
    EXPECT_EQ(storedFor("me"), (std::vector<std::string>{"<nothing>"}));
    store.addInvitation(entity("bob", "me"), "me");
    store.addInvitation(entity("carol", "other"), "other");
    store.addInvitation(entity("dave", "me", "g1"), "me");
    EXPECT_EQ(storedFor("me"), (std::vector<std::string>{"bob:0:hi from bob", "dave:2:hi from dave"}));
    EXPECT_EQ(storedFor("other"), (std::vector<std::string>{"carol:0:hi from carol"}));
    // Kept under a key of the store's own, not the bare user name beside the app's other settings.
    EXPECT_FALSE(base::UserDefaults::standard().objectForKey("me"));
    EXPECT_TRUE(base::UserDefaults::standard().objectForKey(InvitationManager::storeKey("me")));
}

// Chat names are whatever the messaging service took at registration, so one
// may be spelt like a setting of the app's own: his requests leave it alone.
TEST_F(InvitationManagerTest, AChatUserNamedLikeOneOfTheAppsSettingsLeavesThatSettingAlone) {
    DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 15}, {"key", "k15"}, {"member_name", "linmo"}}));
    base::UserDefaults::standard().setBool(true, "firstStart");
    for (const char* user : {"curMember", "firstStart"}) {
        SCOPED_TRACE(user);
        store.addInvitation(entity("bob", user), user);
        EXPECT_EQ(storedFor(user), (std::vector<std::string>{"bob:0:hi from bob"}));
        store.removeInvitation(entity("bob", user), user);
        EXPECT_EQ(storedFor(user), (std::vector<std::string>{}));
    }
    ASSERT_TRUE(DataStore::isLogin()) << "the signed-in member is still there";
    EXPECT_EQ(DataStore::curMemberKey(), "k15");
    EXPECT_TRUE(base::UserDefaults::standard().boolForKey("firstStart"));
}

TEST_F(InvitationManagerTest, RemovingTakesTheFirstMatchOfApplicantGroupAndReceiverOnly) {
    struct Case {
        const char* name;
        std::vector<ApplyEntity> kept;
        ApplyEntity removed;
        std::vector<std::string> left;
    };
    const std::vector<Case> cases = {
        {"one friend of several", {entity("bob", "me"), entity("carol", "me"), entity("dave", "me")}, entity("carol", "me"),
         {"bob:0:hi from bob", "dave:0:hi from dave"}},
        {"the same request twice: one goes", {entity("bob", "me"), entity("bob", "me")}, entity("bob", "me"),
         {"bob:0:hi from bob"}},
        {"a group request is told by its group", {entity("bob", "me", "g1"), entity("bob", "me", "g2")},
         entity("bob", "me", "g2"), {"bob:2:hi from bob"}},
        {"another receiver matches nothing", {entity("bob", "me")}, entity("bob", "you"), {"bob:0:hi from bob"}},
        {"nothing kept: an empty list is kept", {}, entity("bob", "me"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        base::UserDefaults::standard().removeObjectForKey(InvitationManager::storeKey("me"));
        for (const auto& e : c.kept) store.addInvitation(e, "me");
        store.removeInvitation(c.removed, "me");
        EXPECT_EQ(storedFor("me"), c.left);
    }
}

TEST_F(InvitationManagerTest, UnsetNicknamesStayUnsetAndUnreadableValuesAreEmptyLists) {
    auto e = entity("bob", "me");
    e.applicantNick = "鲍勃";
    store.addInvitation(e, "me");
    store.addInvitation(entity("carol", "me"), "me");
    auto read = store.applyEmtitiesWithloginUser("me");
    ASSERT_TRUE(read && read->size() == 2);
    EXPECT_EQ((*read)[0]->applicantNick, std::optional<std::string>("鲍勃"));
    EXPECT_FALSE((*read)[0]->receiverNick);
    EXPECT_FALSE((*read)[1]->applicantNick);

    const std::vector<std::pair<const char*, base::Value>> unreadable = {
        {"a text", "not a list"},
        {"a number", 7},
        {"a list of texts", base::Value::array({"bob"})},
        {"a kind that is a text", base::Value::array({{{"applicantUsername", "bob"}, {"style", "0"}}})},
        {"a name that is a number", base::Value::array({{{"applicantUsername", 5}, {"style", 0}}})},
    };
    for (const auto& [name, value] : unreadable) {
        SCOPED_TRACE(name);
        base::UserDefaults::standard().setObject(value, InvitationManager::storeKey("me"));
        auto list = store.applyEmtitiesWithloginUser("me");
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->empty());
        // Adding to it starts a fresh list rather than failing.
        store.addInvitation(entity("dave", "me"), "me");
        EXPECT_EQ(storedFor("me"), (std::vector<std::string>{"dave:0:hi from dave"}));
    }
}

class ApplyViewControllerTest : public ContactsTest {
protected:
    std::shared_ptr<ApplyViewController> list = ApplyViewController::shareController();

    std::shared_ptr<ApplyViewController> openList() {
        ui::testing::pushOverFirstScreen(*window, list);
        ScreenSteps::settle();
        return list;
    }
    std::shared_ptr<ApplyFriendCell> cell(int row) {
        auto table = list->tableView();
        table->layoutIfNeeded();
        auto c = std::dynamic_pointer_cast<ApplyFriendCell>(table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
        if (c) c->layoutIfNeeded();
        return c;
    }
    // Rows as the table shows them: "title | text".
    std::vector<std::string> shownRows() {
        std::vector<std::string> rows;
        for (int r = 0; r < list->tableView()->numberOfRowsInSection(0); ++r) {
            auto c = cell(r);
            rows.push_back(c ? c->titleLabel->text() + " | " + c->contentLabel->text() : "?");
        }
        return rows;
    }
    std::string groupNeedingApproval() {
        std::optional<im::ImGroup> made;
        me->groupManager().createGroup("画友会", "", {}, "", {im::ImGroupStyle::PublicJoinNeedApproval, 200},
                                       [&](const std::optional<im::ImGroup>& g, const im::ImErrorOpt&) { made = g; });
        EXPECT_TRUE(runUntil([&] { return made.has_value(); }));
        return made ? made->groupId : std::string();
    }
    bool hasOccupant(const std::string& groupId, const std::string& user) {
        std::optional<im::ImGroup> group;
        me->groupManager().fetchGroupInfo(groupId, true, [&](const std::optional<im::ImGroup>& g, const im::ImErrorOpt&) {
            group = g;
        });
        EXPECT_TRUE(runUntil([&] { return group.has_value(); }));
        return group && std::find(group->occupants.begin(), group->occupants.end(), user) != group->occupants.end();
    }
};

TEST_F(ApplyViewControllerTest, RequestsMergeOrAddAsTheirKindSays) {
    const std::string title = base::localizedOr("title.groupApply", "");
    struct Case {
        const char* name;
        std::vector<Request> arrived;
        std::vector<std::string> rows;    // top first
        std::vector<std::string> stored;  // oldest first
    };
    const std::vector<Case> cases = {
        {"a second friend request refreshes the one row and lifts it",
         {friendRequest("bob", "first"), friendRequest("carol", "hello"), friendRequest("bob", "again")},
         {"bob | again", "carol | hello"},
         {"bob:0:first", "carol:0:hello"}},
        {"a second join request adds a row",
         {joinRequest("bob", "g1", "let me in"), joinRequest("bob", "g1", "please")},
         {title + " | please", title + " | let me in"},
         {"bob:2:let me in", "bob:2:please"}},
        {"a friend request and a join request of one user are two rows",
         {friendRequest("bob", "hi"), joinRequest("bob", "g1", "let me in")},
         {title + " | let me in", "bob | hi"},
         {"bob:0:hi", "bob:2:let me in"}},
        {"without a user name nothing is added",
         {Request{{"title", "x"}, {"applyMessage", "?"}, {"applyStyle", 0}}, friendRequest("", "?"), Request::object(),
          Request()},
         {},
         {"<nothing>"}},
    };
    openList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        base::UserDefaults::standard().removeObjectForKey(InvitationManager::storeKey("me"));
        list->clear();
        for (const auto& request : c.arrived) list->addNewApply(request);
        EXPECT_EQ(shownRows(), c.rows);
        EXPECT_EQ(storedFor("me"), c.stored);
    }
}

TEST_F(ApplyViewControllerTest, AReloadShowsTheStoredRequestsOfTheSignedInUserOnly) {
    list->addNewApply(friendRequest("bob", "first"));
    list->addNewApply(friendRequest("carol", "hello"));
    list->addNewApply(friendRequest("bob", "again"));
    InvitationManager::sharedInstance().addInvitation(entity("mallory", "other"), "other");
    openList();
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"bob | first", "carol | hello"}));
    list->clear();
    EXPECT_TRUE(shownRows().empty());
    list->loadDataSourceFromLocalDB();
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"bob | first", "carol | hello"}));

    // Nobody signed in to the chat: nothing to show.
    bool done = false;
    me->chatManager().logoff(true, [&](const auto&, const im::ImErrorOpt&) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    list->loadDataSourceFromLocalDB();
    EXPECT_TRUE(shownRows().empty());
}

TEST_F(ApplyViewControllerTest, AnsweringReachesTheHubAndDropsTheRequestOnlyWhenItWorked) {
    const std::string groupId = groupNeedingApproval();
    ASSERT_FALSE(groupId.empty());
    ASSERT_FALSE(partner("bob").contactManager().sendFriendRequest("me", "hi"));
    std::optional<im::ImErrorOpt> applied;
    partner("carol").groupManager().applyJoinPublicGroup(groupId, "画友会", "let me in",
                                                         [&](const auto&, const im::ImErrorOpt& e) { applied = e; });
    ASSERT_TRUE(runUntil([&] { return applied.has_value(); }));
    ASSERT_FALSE(*applied);
    ASSERT_FALSE(partner("dave").contactManager().sendFriendRequest("me", "hey"));
    openList();
    // ghost asked nothing of the hub: accepting it fails there.
    list->addNewApply(friendRequest("ghost", "boo"));
    list->addNewApply(friendRequest("dave", "hey"));
    list->addNewApply(joinRequest("carol", groupId, "let me in"));
    list->addNewApply(friendRequest("bob", "hi"));
    ASSERT_EQ(shownRows().size(), 4u);

    ASSERT_TRUE(ui::testing::tap(*cell(0)->addButton));  // bob
    EXPECT_TRUE(runUntil([&] { return isBuddy("bob"); }));
    ASSERT_TRUE(ui::testing::tap(*cell(0)->addButton));  // carol joins
    EXPECT_TRUE(hasOccupant(groupId, "carol"));
    ASSERT_TRUE(ui::testing::tap(*cell(0)->refuseButton));  // dave refused
    EXPECT_FALSE(isBuddy("dave"));
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"ghost | boo"}));

    ASSERT_TRUE(ui::testing::tap(*cell(0)->addButton));
    EXPECT_EQ(ScreenSteps::huds(), (std::vector<std::string>{base::localizedOr("acceptFail", "")}));
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"ghost | boo"}));
    EXPECT_EQ(storedFor("me"), (std::vector<std::string>{"ghost:0:boo"}));

    // What was answered does not come back with the next login.
    list->clear();
    list->loadDataSourceFromLocalDB();
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"ghost | boo"}));
}

TEST_F(ApplyViewControllerTest, AnInvitationIsAcceptedOnceAtTheHub) {
    hub->setAutoAcceptInvitations("me", false);
    std::optional<im::ImGroup> made;
    partner("bob").groupManager().createGroup("画友会", "", {"me"}, "", {im::ImGroupStyle::PrivateOnlyOwnerInvite, 200},
                                              [&](const std::optional<im::ImGroup>& g, const im::ImErrorOpt&) { made = g; });
    ASSERT_TRUE(runUntil([&] { return made.has_value(); }));
    ASSERT_TRUE(made);
    openList();
    const Request invitation{{"username", "bob"}, {"groupId", made->groupId}, {"applyMessage", "来画画"}, {"applyStyle", 1}};
    // Without a group name a repeated group request refreshes its row as a friend request does.
    list->addNewApply(invitation);
    list->addNewApply(invitation);
    ASSERT_EQ(shownRows().size(), 1u);
    ASSERT_TRUE(ui::testing::tap(*cell(0)->addButton));
    EXPECT_TRUE(shownRows().empty());
    EXPECT_TRUE(hasOccupant(made->groupId, "me"));

    // Accepted already: the hub has no such invitation any more, and the row stays.
    list->addNewApply(invitation);
    ASSERT_TRUE(ui::testing::tap(*cell(0)->addButton));
    EXPECT_EQ(ScreenSteps::huds(), (std::vector<std::string>{base::localizedOr("acceptFail", "")}));
    EXPECT_EQ(shownRows().size(), 1u);
}

TEST_F(ApplyViewControllerTest, RowsAreAsTallAsTheirTextWithTheTitleFillingARowWithoutOne) {
    const auto measured = [](const std::string& text) {
        return gfx::sizeWithFont(text, gfx::Font::system(14), {140, gfx::Size::unlimited().height},
                                 gfx::LineBreakMode::CharWrap)
            .height;
    };
    const std::string longText = "我想加入你的画友会，一起讨论油画和水彩的技法，也想看看大家最近的作品";
    ASSERT_GT(measured(longText), 20);
    struct Case {
        std::string text;
        double height;
    };
    for (const auto& c : std::vector<Case>{{"", 60}, {longText, measured(longText) + 40}}) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ApplyFriendCell::heightWithContent(c.text), c.height);
    }

    list->addNewApply(friendRequest("bob", ""));
    openList();
    auto row = cell(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->frame().size.height, 60);
    EXPECT_EQ(row->titleLabel->frame(), (gfx::Rect{60, 10, row->contentView()->frame().size.width - 180, 40}));
    EXPECT_EQ(row->contentLabel->frame(), gfx::Rect{});
}

TEST_F(ApplyViewControllerTest, TheListShowsEachRequestWithItsButtons) {
    list->addNewApply(joinRequest("carol", "g1", "carol 申请加入群组 画友会：想一起画画"));
    list->addNewApply(friendRequest("bob", "你好，我是在画展上认识你的鲍勃，可以加个好友吗？"));
    openList();
    EXPECT_TRUE(screenMatchesSnapshot("contacts_requests"));
    // Back tells the contacts the count may have changed.
    int told = 0;
    auto watcher = std::make_shared<int>();
    base::NotificationCenter::defaultCenter().addObserver(
        watcher, "setupUntreatedApplyCount", base::bind(watcher, [&told](int&, const base::Notification&) { ++told; }));
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    ScreenSteps::settle();
    EXPECT_EQ(told, 1);
    EXPECT_NE(ui::testing::topViewController(), list);
}

}  // namespace
}  // namespace kovi::testing
