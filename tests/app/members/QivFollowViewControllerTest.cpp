// The follow lists: which list each type asks for and for whom, the sections
// by pinyin initial ("#" first), the case-sensitive local search, the member
// a row opens, and the member row's follow button.

#include "app/members/QivFollowViewController.hpp"

#include <gtest/gtest.h>

#include "app/widgets/ListNotice.hpp"

#include "app/model/MemberModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/CusSearchView.hpp"
#include "app/widgets/MemberCell.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "app/widgets/UserSearchTableView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/members/MemberNewsTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Opens the follow list in either of its two directions and checks how relations from the stubbed
// server become sections, search results and opened members. openList registers the reply that
// fits the type, sets the member and then opens the screen. sections and results flatten the main
// table's and the search table's data into nicks, so a whole list can be compared at once. Opened
// members are recorded by a page factory in the shared ScreenDirectory. The last test needs no
// screen and fills single cells directly.
class QivFollowViewControllerTest : public MemberNewsTest {
protected:
    QivFollowViewControllerTest() {
        ScreenDirectory::shared().memberMainPage = [this](int memberId) {
            openedMembers.push_back(memberId);
            auto page = std::make_shared<ui::ViewController>();
            page->init();
            return page;
        };
    }
    std::shared_ptr<QivFollowViewController> openList(int type, int memberId, const base::Value& list) {
        // Type 1 loads the members someone follows; the other type used here, 2, loads those who
        // follow them.
        server.on("friends_home_page", type == 1 ? "member_attention_list" : "attention_me_list", okReply(list));
        auto screen = std::make_shared<QivFollowViewController>();
        screen->initWithType(type);
        // Has to be set before the screen opens and loads. Zero asks for the signed-in member's
        // own list.
        screen->memberId = memberId;
        return openScreen(screen);
    }
    // Each inner list starts with the section's key, followed by the nicks in row order, so {"A",
    // "alice"} is section A with one row.
    static std::vector<std::vector<std::string>> sections(QivFollowViewController& screen) {
        std::vector<std::vector<std::string>> out;
        for (const auto& key : screen.listGroupname) {
            std::vector<std::string> nicks{key};
            for (const auto& f : screen.dataDict[key]) nicks.push_back(f->member_nick);
            out.push_back(nicks);
        }
        return out;
    }
    static std::vector<std::string> results(QivFollowViewController& screen) {
        std::vector<std::string> nicks;
        for (const auto& record : screen.mSearchTableView->dataArray) {
            // This form of any_cast throws when the record holds another type, so a wrong kind of
            // record fails the test instead of being skipped.
            nicks.push_back(std::any_cast<SnsFriendModelPtr>(record)->member_nick);
        }
        return nicks;
    }
    // Covers the cases that decide a section: Chinese nicks, an upper-case and a lower-case Latin
    // one, one that starts with a digit and an empty one. In each relation the second number is
    // the follower and the third the member followed.
    const base::Value followed = base::Value::array({relation(1, 15, 31, "张三"), relation(2, 15, 32, "Zoe"),
                                                     relation(3, 15, 33, "9号画室"), relation(4, 15, 34, ""),
                                                     relation(5, 15, 35, "alice"), relation(6, 15, 36, "李四")});
    std::vector<int> openedMembers;
};

TEST_F(QivFollowViewControllerTest, MembersFallIntoSectionsByPinyinInitialWithHashFirst) {
    auto screen = openList(1, 0, followed);
    EXPECT_EQ(screen->title(), "我关注的");
    EXPECT_EQ(server.lastRequestFor("member_attention_list")->formValue("member_id"), "15")
        << "no member given is the signed-in member";
    // "张三" is read as "zhang" and shares section Z with "Zoe", while "alice" is filed under the
    // capital A. A nick starting with a digit and an empty nick have no letter to go by, so both
    // land in "#".
    EXPECT_EQ(sections(*screen), (std::vector<std::vector<std::string>>{
                                     {"#", "9号画室", ""}, {"A", "alice"}, {"L", "李四"}, {"Z", "张三", "Zoe"}}));
    // The index beside the table uses the very keys of the sections, so a letter's position is
    // also its section number.
    EXPECT_EQ(screen->sectionIndexTitlesForTableView(*screen->mTableView), screen->listGroupname);
    // Section 3 is Z, after "#", A and L, and holds "张三" and "Zoe".
    EXPECT_EQ(screen->mTableView->numberOfRowsInSection(3), 2);
    auto cell = std::dynamic_pointer_cast<MemberCell>(
        screen->mTableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 3)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLable->text(), "张三");
    EXPECT_TRUE(cell->addBt->isHidden());
    EXPECT_TRUE(screenMatchesSnapshot("follow_list"));
}

TEST_F(QivFollowViewControllerTest, ARowOpensTheOtherMemberOfTheRelation) {
    struct Case {
        int type;
        const char* op;
        const char* title;
        int opened;
    };
    for (const auto& c : std::vector<Case>{{1, "member_attention_list", "我关注的", 31}, {2, "attention_me_list", "关注我的", 40}}) {
        SCOPED_TRACE(c.title);
        openedMembers.clear();
        // Member 22 stands on opposite sides in the two cases: 22 follows 31 for type 1, and 40
        // follows 22 for type 2. The row must open whichever of the two is not 22, so 31 and then
        // 40.
        auto screen = openList(c.type, 22, base::Value::array({relation(7, c.type == 1 ? 22 : 40, c.type == 1 ? 31 : 22, "张三")}));
        EXPECT_EQ(screen->title(), c.title);
        EXPECT_EQ(server.lastRequestFor(c.op)->formValue("member_id"), "22");
        screen->tableView_didSelectRowAtIndexPath(*screen->mTableView, ui::IndexPath::indexPathForRow(0, 0));
        ScreenSteps::settle();
        EXPECT_EQ(openedMembers, std::vector<int>{c.opened});
        // Clears the stack so that the next type opens on a fresh one.
        nav->popToRootViewControllerAnimated(false);
        ScreenSteps::settle();
    }
}

TEST_F(QivFollowViewControllerTest, SearchIsCaseSensitiveOverNickAndPinyinAndClearingShowsTheList) {
    auto screen = openList(1, 0, followed);
    struct Case {
        std::string typed;
        std::vector<std::string> found;
    };
    // Pinyin is kept in lower case, so "zhang" finds "张三" while "Zhang" does not, and "Z" finds
    // only the nick "Zoe". For "a" the nick "alice" matches directly and the other two through
    // their pinyin, as in "hua" for "画". The results come in section order, "#", A, Z, not in the
    // order the server sent.
    for (const auto& c : std::vector<Case>{{"zhang", {"张三"}}, {"Zhang", {}}, {"三", {"张三"}}, {"Z", {"Zoe"}},
                                           {"a", {"9号画室", "alice", "张三"}}}) {
        SCOPED_TRACE(c.typed);
        ScreenSteps::typeInto(*screen->searchView, c.typed);
        EXPECT_TRUE(screen->mTableView->isHidden());
        EXPECT_FALSE(screen->mSearchTableView->isHidden());
        EXPECT_EQ(results(*screen), c.found);
        auto notice = ListNotice::shown(*screen->mSearchTableView);
        // A missing notice is read as an empty text, so one comparison covers both that it appears
        // for no results and that it stays away otherwise.
        EXPECT_EQ(notice ? notice->text() : std::string(), c.found.empty() ? "没有找到相关会员" : "")
            << "a search that finds nobody says so";
    }
    EXPECT_TRUE(server.lastRequestFor("member_attention_list"));
    // The loop ended on "a" with three results; this narrows them to one, so row 0 is certain to
    // be "张三".
    ScreenSteps::typeInto(*screen->searchView, "zhang");
    ScreenSteps::settle();
    auto row = std::dynamic_pointer_cast<MemberCell>(
        screen->mSearchTableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->addBt->isHidden());
    // A result opens the member as its row in the list does.
    screen->mSearchTableView->tableView_didSelectRowAtIndexPath(*screen->mSearchTableView,
                                                                ui::IndexPath::indexPathForRow(0, 0));
    ScreenSteps::settle();
    // 31 is the followed member in the relation of "张三", the same one that the main list would
    // open.
    EXPECT_EQ(openedMembers, std::vector<int>{31});
    nav->popViewControllerAnimated(false);
    ScreenSteps::settle();
    // The field needs the focus again after the visit to the other page, since the backspaces that
    // follow go to whatever is focused.
    ASSERT_TRUE(ui::testing::tap(*screen->searchView));
    while (!screen->searchView->text().empty()) ASSERT_TRUE(ui::testing::pressBackspace());
    EXPECT_FALSE(screen->mTableView->isHidden());
    EXPECT_TRUE(screen->mSearchTableView->isHidden());
}

TEST_F(QivFollowViewControllerTest, AFailedLoadKeepsTheSectionsAndStopsTheHeader) {
    auto screen = openList(2, 0, followed);
    // Replaces the good reply used for opening, so only the second load fails and there are
    // sections to keep.
    server.on("friends_home_page", "attention_me_list", R"({"state":0,"datas":"网络繁忙"})");
    screen->loadingData();
    EXPECT_TRUE(hudsShow({"网络繁忙"}));
    EXPECT_EQ(screen->listGroupname, (std::vector<std::string>{"#", "A", "L", "Z"}));
}

// Fills cells straight from records of different types, without a screen or a server, to show
// which of them can turn the button to "已关注".
TEST(MemberCellTest, OnlyAFollowedMemberReadsFollowed) {
    struct Case {
        const char* what;
        std::any record;
        std::string title;
    };
    auto followedMember = std::make_shared<MemberModel>();
    followedMember->member_nick = "小满";
    followedMember->is_friend = 1;
    auto otherMember = std::make_shared<MemberModel>();
    otherMember->member_name = "qingshan";
    auto relationRecord = std::make_shared<SnsFriendModel>();
    // The flag is set on purpose: a relation reads "关注" even so, because only a member record's
    // flag counts for the title.
    relationRecord->is_friend = 1;
    // The record travels as std::any, so the cell must recognise the stored type and also cope
    // with one it does not know, here a plain string.
    for (const auto& c : std::vector<Case>{{"followed member", followedMember, "已关注"},
                                           {"member", otherMember, "关注"},
                                           {"follow relation", relationRecord, "关注"},
                                           {"anything else", std::string("x"), "关注"}}) {
        SCOPED_TRACE(c.what);
        auto cell = std::make_shared<MemberCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, "MemberCell");
        cell->refleshData(c.record, 320, 58, 0);
        EXPECT_EQ(cell->addBt->titleForState(ui::ControlState::Normal), c.title);
    }
    auto cell = std::make_shared<MemberCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, "MemberCell");
    // This member was given only an account name, so its empty nick makes the cell fall back to
    // that name.
    cell->refleshData(std::any(otherMember), 320, 58, 0);
    EXPECT_EQ(cell->nameLable->text(), "qingshan") << "the account name stands in for an empty nick";
}

}  // namespace
}  // namespace kovi::testing
