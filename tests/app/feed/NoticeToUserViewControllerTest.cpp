// The remind-members picker: its sections by pinyin initial, ticking and
// unticking, the case-sensitive local search and its pick that confirms at
// once, and a list that fails to load.

#include "app/feed/NoticeToUserViewController.hpp"

#include <gtest/gtest.h>

#include "app/feed/SelectUserCell.hpp"
#include "app/widgets/UserSearchTableView.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/CusSearchView.hpp"
#include "app/widgets/MemberCell.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/feed/FeedTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class Opener : public NoticeToUserViewControllerDelegate {
public:
    void selectedUserConfirm(const std::vector<SnsFriendModelPtr>& users) override {
        std::vector<std::string> nicks;
        for (const auto& u : users) nicks.push_back(u->member_nick);
        confirmed.push_back(nicks);
    }
    std::vector<std::vector<std::string>> confirmed;
};

class NoticeToUserViewControllerTest : public FeedTest {
protected:
    static base::Value followed(int id, const std::string& nick, int sex = 0) {
        return {{"friend_tomid", std::to_string(id)}, {"friend_frommid", "15"}, {"member_nick", nick},
                {"member_sex", std::to_string(sex)}, {"member_cityname", "杭州"}, {"member_career", "画家"}};
    }
    std::shared_ptr<NoticeToUserViewController> openPicker(const base::Value& list) {
        signInAs(15);
        server.on("member_index", "member_attention_list", okReply(list));
        auto picker = std::make_shared<NoticeToUserViewController>();
        picker->init();
        picker->setDelegate(opener);
        pushOverFirst(picker);
        EXPECT_TRUE(ScreenSteps::waitFor([&] { return ui::testing::hudTexts().empty() && picker->mTableView->numberOfSections() > 0; }));
        return picker;
    }
    static std::vector<std::vector<std::string>> sections(NoticeToUserViewController& picker) {
        std::vector<std::vector<std::string>> out;
        for (const auto& key : picker.listGroupname) {
            std::vector<std::string> nicks{key};
            for (const auto& u : picker.dataDict[key]) nicks.push_back(u->member_nick);
            out.push_back(nicks);
        }
        return out;
    }
    // Taps the row of `nick` in the sectioned list.
    static void tick(NoticeToUserViewController& picker, const std::string& nick) {
        for (std::size_t s = 0; s < picker.listGroupname.size(); ++s) {
            const auto& users = picker.dataDict[picker.listGroupname[s]];
            for (std::size_t r = 0; r < users.size(); ++r) {
                if (users[r]->member_nick == nick) {
                    picker.tableView_didSelectRowAtIndexPath(
                        *picker.mTableView, ui::IndexPath::indexPathForRow(static_cast<int>(r), static_cast<int>(s)));
                    return;
                }
            }
        }
        ADD_FAILURE() << "no row " << nick;
    }
    static std::vector<std::string> results(NoticeToUserViewController& picker) {
        std::vector<std::string> nicks;
        for (const auto& record : picker.mSearchTableView->dataArray) {
            nicks.push_back(std::any_cast<SnsFriendModelPtr>(record)->member_nick);
        }
        return nicks;
    }
    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
};

TEST_F(NoticeToUserViewControllerTest, FollowedMembersFallIntoSectionsByTheirPinyinInitialHashFirst) {
    auto picker = openPicker(base::Value::array({followed(1, "张三", 1), followed(2, "bob"), followed(3, "9号画室"),
                                                 followed(4, ""), followed(5, "Alice"), followed(6, "李四"),
                                                 followed(7, "周末")}));
    EXPECT_FALSE(picker->mTableView->isHidden());
    EXPECT_EQ(sections(*picker), (std::vector<std::vector<std::string>>{{"#", "9号画室", ""},
                                                                       {"A", "Alice"},
                                                                       {"B", "bob"},
                                                                       {"L", "李四"},
                                                                       {"Z", "张三", "周末"}}));
    EXPECT_EQ(picker->sectionIndexTitlesForTableView(*picker->mTableView), picker->listGroupname);
    EXPECT_EQ(picker->mTableView->numberOfRowsInSection(4), 2);
    tick(*picker, "张三");
    ScreenSteps::settle();
    EXPECT_TRUE(screenMatchesSnapshot("remind_picker"));
}

TEST_F(NoticeToUserViewControllerTest, ConfirmingHandsOverTheTickedMembersInTheOrderTicked) {
    struct Case {
        const char* what;
        std::vector<std::string> taps;
        std::vector<std::string> confirmed;
    };
    const std::vector<Case> cases = {
        {"A then B", {"Alice", "bob"}, {"Alice", "bob"}},
        {"B then A", {"bob", "Alice"}, {"bob", "Alice"}},
        {"A, B, A again", {"Alice", "bob", "Alice"}, {"bob"}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opener->confirmed.clear();
        auto picker = openPicker(base::Value::array({followed(1, "Alice"), followed(2, "bob"), followed(3, "李四")}));
        for (const auto& nick : c.taps) tick(*picker, nick);
        ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
        ScreenSteps::settle();
        EXPECT_NE(ui::testing::topViewController(), picker);
        EXPECT_EQ(opener->confirmed, std::vector<std::vector<std::string>>{c.confirmed});
    }
}

TEST_F(NoticeToUserViewControllerTest, TheCheckButtonTicksAndTheBackButtonTellsNothing) {
    auto picker = openPicker(base::Value::array({followed(1, "Alice"), followed(2, "bob")}));
    auto cell = std::dynamic_pointer_cast<SelectUserCell>(
        picker->mTableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 1)));
    ASSERT_TRUE(cell);
    // Half the 28-pixel picture, the picture's own size, centred in the 58-point row.
    EXPECT_EQ(cell->checkBt->frame(), gfx::Rect(10, 22, 14, 14));
    ASSERT_TRUE(ui::testing::tap(*cell->checkBt));
    ASSERT_EQ(picker->selectedArray.size(), 1u);
    EXPECT_EQ(picker->selectedArray.front()->member_nick, "bob");
    EXPECT_TRUE(picker->selectedArray.front()->checked);
    ui::testing::tapBarButton(ui::testing::BarSide::Left);
    ScreenSteps::settle();
    EXPECT_TRUE(opener->confirmed.empty());
}

TEST_F(NoticeToUserViewControllerTest, SearchIsCaseSensitiveOverNickAndPinyinAndClearingReturnsToTheList) {
    auto picker = openPicker(base::Value::array({followed(1, "张三"), followed(2, "张小山"), followed(3, "bob"),
                                                 followed(4, "李四")}));
    struct Case {
        std::string typed;
        std::vector<std::string> found;
    };
    for (const auto& c : std::vector<Case>{{"zhang", {"张三", "张小山"}},
                                           {"Zhang", {}},
                                           {"san", {"张三"}},
                                           {"李", {"李四"}},
                                           {"b", {"bob"}}}) {
        SCOPED_TRACE(c.typed);
        ScreenSteps::typeInto(*picker->searchView, c.typed);
        EXPECT_TRUE(picker->mTableView->isHidden());
        EXPECT_FALSE(picker->mSearchTableView->isHidden());
        EXPECT_EQ(results(*picker), c.found);
    }
    ScreenSteps::typeInto(*picker->searchView, "zhang");
    ScreenSteps::settle();
    auto row = std::dynamic_pointer_cast<MemberCell>(
        picker->mSearchTableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->addBt->isHidden());
    EXPECT_EQ(row->nameLable->text(), "张三");
    EXPECT_TRUE(screenMatchesSnapshot("remind_search"));
    while (!picker->searchView->text().empty()) ASSERT_TRUE(ui::testing::pressBackspace());
    EXPECT_FALSE(picker->mTableView->isHidden());
    EXPECT_TRUE(picker->mSearchTableView->isHidden());
}

TEST_F(NoticeToUserViewControllerTest, ASearchPickConfirmsTheTickedMembersAndThePickAtOnce) {
    struct Case {
        const char* what;
        std::vector<std::string> ticked;
        std::vector<std::string> confirmed;
    };
    for (const auto& c : std::vector<Case>{{"a member not ticked", {"bob"}, {"bob", "张三"}},
                                           {"a member already ticked", {"张三", "bob"}, {"张三", "bob"}}}) {
        SCOPED_TRACE(c.what);
        opener->confirmed.clear();
        auto picker = openPicker(base::Value::array({followed(1, "张三"), followed(2, "bob")}));
        for (const auto& nick : c.ticked) tick(*picker, nick);
        ScreenSteps::typeInto(*picker->searchView, "zhang");
        picker->mSearchTableView->tableView_didSelectRowAtIndexPath(*picker->mSearchTableView,
                                                                    ui::IndexPath::indexPathForRow(0, 0));
        ScreenSteps::settle();
        EXPECT_NE(ui::testing::topViewController(), picker);
        EXPECT_EQ(opener->confirmed, std::vector<std::vector<std::string>>{c.confirmed});
    }
}

TEST_F(NoticeToUserViewControllerTest, AListThatFailsToLoadShowsWhyAndStaysHidden) {
    signInAs(15);
    server.on("member_index", "member_attention_list", R"({"state":0,"datas":"请先登录"})");
    auto picker = std::make_shared<NoticeToUserViewController>();
    picker->init();
    pushOverFirst(picker);
    ASSERT_TRUE(ScreenSteps::waitFor([] { return ui::testing::hudTexts() == std::vector<std::string>{"请先登录"}; }));
    EXPECT_TRUE(picker->mTableView->isHidden());
    // The text stays until the next load.
    base::RunLoop::main().advance(5);
    EXPECT_EQ(ui::testing::hudTexts(), std::vector<std::string>{"请先登录"});
    // An empty list leaves the table hidden and the search finds nothing.
    server.on("member_index", "member_attention_list", okReply(base::Value::array()));
    picker->loadingData();
    ASSERT_TRUE(ScreenSteps::waitFor([] { return ui::testing::hudTexts().empty(); }));
    EXPECT_TRUE(picker->mTableView->isHidden());
    picker->searchLocal("a");
    EXPECT_TRUE(results(*picker).empty());
}

TEST(UserSearchTableViewTest, ATapWithoutABlockDoesNothingAndAnEmptyTableShowsNoRow) {
    auto table = std::make_shared<UserSearchTableView>();
    table->initWithFrame_style({0, 0, 320, 400}, ui::TableViewStyle::Plain);
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    auto user = std::make_shared<SnsFriendModel>();
    user->member_nick = "bob";
    table->setDataArray({std::any(user)});
    table->reloadData();
    table->tableView_didSelectRowAtIndexPath(*table, ui::IndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
}

}  // namespace
}  // namespace kovi::testing
