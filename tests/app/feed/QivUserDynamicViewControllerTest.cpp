// One member's dynamics list against the fake marketplace: whose list is read
// how, its title, pages that move on only when a page comes, a first load
// that fails, and deleting one's own posts.

#include "app/feed/QivUserDynamicViewController.hpp"

#include <gtest/gtest.h>

#include "app/feed/DynamicView.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/feed/FeedTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class QivUserDynamicViewControllerTest : public FeedTest {
protected:
    std::shared_ptr<QivUserDynamicViewController> openList(const base::Value& record) {
        auto list = std::make_shared<QivUserDynamicViewController>();
        list->initWithMemberModel(makeRecord<MemberModel>(record));
        pushOverFirst(list);
        return list;
    }
    // Waits until the list has handled what is out.
    static bool settled() { return ScreenSteps::waitFor([] { return true; }) && waitForReplies(); }
    // "page" (and the member) of each request for a list.
    std::vector<std::string> asked(const char* op) const {
        std::vector<std::string> pages;
        for (const auto& r : server.requests()) {
            if (r.op() != op) continue;
            auto value = [&](const char* name) {
                return r.method == "POST" ? r.formValue(name).value_or("-") : r.queryValue(name).value_or("-");
            };
            pages.push_back(value("member_id") + "/" + value("curpage"));
        }
        return pages;
    }
    std::shared_ptr<DynamicViewCell> cellAt(QivUserDynamicViewController& list, int row) {
        const auto path = ui::IndexPath::indexPathForRow(row, 0);
        list.mTableView->layoutIfNeeded();
        auto cell = list.mTableView->cellForRowAtIndexPath(path);
        if (!cell) cell = list.tableView_cellForRowAtIndexPath(*list.mTableView, path);
        return std::dynamic_pointer_cast<DynamicViewCell>(cell);
    }
};

TEST_F(QivUserDynamicViewControllerTest, TheOwnListIsReadWithTheKeyAndOffersDeleteOnOwnPosts) {
    signInAs(15);
    auto forwarded = post(2, 9, 15, "转来的画");
    forwarded["trace_originalmemberid"] = "16";
    server.on("member_index", "member_traces",
              Reply::of(page({post(1, 6, 15, "新作完成"), forwarded, post(3, 6, 16, "别人的")})).heldUntilReleased());
    auto list = openList(member(15, "林墨"));
    ASSERT_TRUE(server.waitForRequests(1));
    ScreenSteps::settle();
    EXPECT_EQ(list->title(), "我的动态");
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"加载中。。。"});
    EXPECT_TRUE(list->mTableView->isHidden()) << "nothing to show before the first list";
    server.releaseHeld();
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return !list->mTableView->isHidden(); }));
    EXPECT_TRUE(ScreenSteps::huds().empty());

    auto request = server.lastRequestFor("member_traces");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->act(), "member_index");
    EXPECT_EQ(request->formValue("key"), "k15");
    EXPECT_EQ(request->formValue("member_id"), "15");
    EXPECT_EQ(request->formValue("curpage"), "1");
    EXPECT_FALSE(server.lastRequestFor("friends_traces"));

    ASSERT_EQ(list->mTableView->numberOfRowsInSection(0), 3);
    const bool deletable[] = {true, true, false};
    for (int row = 0; row < 3; ++row) {
        auto cell = cellAt(*list, row);
        ASSERT_TRUE(cell) << row;
        ASSERT_TRUE(cell->dynamicView->deleteBt) << row;
        EXPECT_EQ(!cell->dynamicView->deleteBt->isHidden(), deletable[row]) << row;
        auto measured = ui::makeView<DynamicView>();
        measured->initWithFrame({0, 0, 320, 20}, list->dataArray[static_cast<std::size_t>(row)]);
        EXPECT_EQ(list->tableView_heightForRowAtIndexPath(*list->mTableView, ui::IndexPath::indexPathForRow(row, 0)),
                  measured->frame().height())
            << "a row is as tall as its post";
    }
    EXPECT_TRUE(screenMatchesSnapshot("member_dynamics_own"));
}

TEST_F(QivUserDynamicViewControllerTest, AnotherMembersListIsTheirPageWithTheirNameInTheTitle) {
    signInAs(15);
    struct Case {
        std::string nick;
        const char* title;
    };
    const Case cases[] = {{"周若溪", "周若溪的动态"}, {"", "m16的动态"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        server.clearRequests();
        server.on("friends_home_page", "friends_traces", page({post(7, 6, 16, "雨后山色")}));
        auto list = openList(member(16, c.nick));
        ASSERT_TRUE(ScreenSteps::waitFor([&] { return !list->mTableView->isHidden(); }));
        EXPECT_EQ(list->title(), c.title);
        auto request = server.lastRequestFor("friends_traces");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->method, "GET");
        EXPECT_EQ(request->queryValue("member_id"), "16");
        EXPECT_EQ(request->queryValue("curpage"), "1");
        EXPECT_FALSE(request->queryValue("key")) << "another member's list needs no key";
        EXPECT_FALSE(server.lastRequestFor("member_traces"));
        auto cell = cellAt(*list, 0);
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->dynamicView->deleteBt->isHidden());
    }
    EXPECT_TRUE(screenMatchesSnapshot("member_dynamics_other"));
}

TEST_F(QivUserDynamicViewControllerTest, PagesMoveOnOnlyWhenAPageComes) {
    server.on("friends_home_page", "friends_traces", page({post(1, 6, 16), post(2, 6, 16)}));
    auto list = openList(member(16, "周若溪"));
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return !list->mTableView->isHidden(); }));
    auto pullUp = [&] {
        list->mTableView->refreshFooter()->beginRefreshing();
        ASSERT_TRUE(settled());
    };

    server.on("friends_home_page", "friends_traces", page({post(3, 6, 16)}));
    pullUp();
    EXPECT_EQ(list->dataArray.size(), 3u);
    server.on("friends_home_page", "friends_traces", page({}));
    pullUp();
    EXPECT_EQ(list->dataArray.size(), 3u) << "an empty page leaves the list";
    server.on("friends_home_page", "friends_traces", R"({"state":0,"datas":"会员不存在"})");
    pullUp();
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"会员不存在"});
    EXPECT_FALSE(list->mTableView->refreshFooter()->isRefreshing());
    ScreenSteps::letHudsGo();
    EXPECT_TRUE(ScreenSteps::huds().empty()) << "the failure text goes after 1.5 s";
    EXPECT_EQ(list->dataArray.size(), 3u);
    server.on("friends_home_page", "friends_traces", page({post(4, 6, 16)}));
    pullUp();
    EXPECT_EQ(list->dataArray.size(), 4u);
    EXPECT_EQ(asked("friends_traces"), (std::vector<std::string>{"16/1", "16/2", "16/3", "16/4", "16/4"}))
        << "the page that failed is asked for again";

    server.clearRequests();
    server.on("friends_home_page", "friends_traces", page({post(9, 6, 16)}));
    list->mTableView->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(settled());
    EXPECT_EQ(asked("friends_traces"), (std::vector<std::string>{"16/1"}));
    ASSERT_EQ(list->dataArray.size(), 1u) << "page 1 replaces the list";
    EXPECT_EQ(list->dataArray[0]->trace_id, 9);
    EXPECT_FALSE(list->mTableView->refreshHeader()->isRefreshing());
}

TEST_F(QivUserDynamicViewControllerTest, AFirstLoadThatFailsLeavesABlankScreenUntilOpenedAgain) {
    server.on("friends_home_page", "friends_traces", R"({"state":0,"datas":"会员不存在"})");
    auto list = openList(member(16, "周若溪"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"会员不存在"});
    EXPECT_TRUE(list->mTableView->isHidden());
    list->backButtonClicked();
    ScreenSteps::settle();
    EXPECT_NE(nav->topViewController(), list);

    server.clearRequests();
    server.on("friends_home_page", "friends_traces", page({post(1, 6, 16)}));
    auto again = openList(member(16, "周若溪"));
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return !again->mTableView->isHidden(); }));
    EXPECT_EQ(asked("friends_traces"), (std::vector<std::string>{"16/1"}));
    EXPECT_EQ(again->dataArray.size(), 1u);
}

TEST_F(QivUserDynamicViewControllerTest, DeletingAnOwnPostTakesItOutOnlyWhenTheServerAgrees) {
    signInAs(15);
    server.on("member_index", "member_traces", page({post(31, 6, 15, "唯一的一条")}));
    auto list = openList(member(15, "林墨"));
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return !list->mTableView->isHidden(); }));
    auto deleteButton = [&] {
        auto cell = cellAt(*list, 0);
        return cell ? cell->dynamicView->deleteBt : nullptr;
    };

    server.on("member_index", "member_traces_del", R"({"state":0,"datas":"动态不存在"})");
    ASSERT_TRUE(deleteButton());
    ASSERT_TRUE(ui::testing::tap(*deleteButton()));
    ASSERT_TRUE(settled());
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"动态不存在"});
    EXPECT_EQ(list->dataArray.size(), 1u) << "a refused delete keeps the post";
    ScreenSteps::letHudsGo();

    server.clearRequests();
    server.on("member_index", "member_traces_del", Reply::of(R"({"state":1,"datas":"删除成功"})").heldUntilReleased());
    ASSERT_TRUE(ui::testing::tap(*deleteButton()));
    ASSERT_TRUE(server.waitForRequests(1));
    ScreenSteps::settle();
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"操作中。。。"}) << "deleted at once, without asking";
    server.releaseHeld();
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return list->dataArray.empty(); }));
    auto request = server.lastRequestFor("member_traces_del");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->formValue("key"), "k15");
    EXPECT_EQ(request->formValue("trace_id"), "31");
    EXPECT_TRUE(ScreenSteps::huds().empty());
    EXPECT_EQ(list->mTableView->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(list->mTableView->isHidden()) << "the empty list stays to be pulled";
}

}  // namespace
}  // namespace kovi::testing
