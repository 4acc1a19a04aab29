// The exhibition pagers and their list pages: which list each tab asks for,
// the header of a pager opened from the home page, what a search hands each
// tab, and the preface a banner opens.

#include "app/catalogue/QivExhibitionPager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/catalogue/AddViewController.hpp"
#include "app/widgets/AddTabView.hpp"
#include "app/catalogue/QivBegin.hpp"
#include "app/catalogue/QivBeginViewController.hpp"
#include "app/catalogue/QivPast.hpp"
#include "app/catalogue/QivPastViewController.hpp"
#include "app/catalogue/QivPrefaceViewController.hpp"
#include "app/catalogue/VRAddViewController.hpp"
#include "app/catalogue/VRQivBeginViewController.hpp"
#include "app/catalogue/VRQivPastViewController.hpp"
#include "app/catalogue/ZsAddViewController.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/catalogue/ExhibitionTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class QivExhibitionPagerTest : public ExhibitionTest {
protected:
    QivExhibitionPagerTest() {
        server.on("exhibition", "exhibition_list",
                  listReply({exhibition(1, "山水之间", 0), exhibition(2, "荷风入画", 0)}));
        server.on("friends_home_page", "friends_exhibitions", listReply({exhibition(5, "林青的个展", 0)}));
        server.on("vrexhibition", "vrexhibition_list", listReply({vrExhibition(3, "云上美术馆")}));
        server.on("exhibition", "exhibition_goodslist", R"({"state":1,"datas":[]})");
    }

    template <class Pager>
    std::shared_ptr<Pager> openPager(int intoHome) {
        auto pager = std::make_shared<Pager>();
        pager->init();
        pager->intoHome = intoHome;
        push(pager);
        settle();
        return pager;
    }

    static std::string typesOf(const std::vector<RecordedRequest>& requests) {
        std::vector<std::string> types;
        for (const auto& r : requests) types.push_back(r.queryValue("type").value_or("-"));
        std::sort(types.begin(), types.end());
        std::string joined;
        for (const auto& t : types) joined.append(t).append(" ");
        return joined;
    }
};

TEST_F(QivExhibitionPagerTest, EachTabAsksItsFamilysListWithTheTypeThatListSpeaks) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<QivExhibitionPager>()> open;
        const char* op;
        std::vector<int> pageTypes;  // tab 0, tab 1
        std::string sentTypes;
        const char* title;
        std::size_t rows;
    };
    const Case cases[] = {
        {"the marketplace's exhibitions: current 2, past 1",
         [&] { return openPager<AddViewController>(1); }, "exhibition_list", {2, 1}, "1 2 ", "展览", 2},
        {"a member's exhibitions: current 1, past 2",
         [&] {
             auto pager = std::make_shared<ZsAddViewController>();
             pager->init();
             pager->intoHome = 1;
             pager->member_id = 15;
             push(pager);
             settle();
             return std::static_pointer_cast<QivExhibitionPager>(pager);
         },
         "friends_exhibitions", {1, 2}, "1 2 ", "展览", 1},
        {"VR exhibitions: current 2, past 1",
         [&] { return openPager<VRAddViewController>(1); }, "vrexhibition_list", {2, 1}, "1 2 ", "VR展厅", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        auto pager = c.open();
        EXPECT_EQ(pager->title(), c.title);
        ASSERT_EQ(pager->tabCount(), 2u);
        auto tab0 = pager->loadedPageAtIndex(0);
        auto tab1 = pager->loadedPageAtIndex(1);
        ASSERT_TRUE(tab0 && tab1) << "both tabs are built on the first appearance";
        if (auto list = std::dynamic_pointer_cast<QivExhibitionListPage>(tab0)) {
            EXPECT_EQ(list->type(), c.pageTypes[0]);
            EXPECT_EQ(std::dynamic_pointer_cast<QivExhibitionListPage>(tab1)->type(), c.pageTypes[1]);
        } else {
            auto vr = std::dynamic_pointer_cast<QivVrListPage>(tab0);
            ASSERT_TRUE(vr);
            EXPECT_EQ(vr->type(), c.pageTypes[0]);
            EXPECT_EQ(std::dynamic_pointer_cast<QivVrListPage>(tab1)->type(), c.pageTypes[1]);
        }
        auto sent = requestsFor(c.op);
        EXPECT_EQ(typesOf(sent), c.sentTypes);
        for (const auto& r : sent) {
            if (std::string(c.op) == "friends_exhibitions") {
                EXPECT_EQ(r.queryValue("member_id"), "15");
            }
        }
        auto table = std::dynamic_pointer_cast<QivBannerListPage>(tab0)->tableView;
        EXPECT_EQ(table->numberOfSections(), static_cast<int>(c.rows));
        nav->popToRootViewControllerAnimated(false);
        base::RunLoop::main().runUntilIdle();
    }
}

TEST_F(QivExhibitionPagerTest, ThePagesAreTheFamilysOwnClasses) {
    auto pagesOf = [](QivExhibitionPager& pager) {
        return std::pair{pager.viewPager_contentViewControllerForTabAtIndex(pager, 0),
                         pager.viewPager_contentViewControllerForTabAtIndex(pager, 1)};
    };
    auto plain = std::make_shared<AddViewController>();
    plain->init();
    auto [p0, p1] = pagesOf(*plain);
    EXPECT_TRUE(std::dynamic_pointer_cast<QivBeginViewController>(p0));
    EXPECT_TRUE(std::dynamic_pointer_cast<QivPastViewController>(p1));
    auto member = std::make_shared<ZsAddViewController>();
    member->init();
    auto [m0, m1] = pagesOf(*member);
    EXPECT_TRUE(std::dynamic_pointer_cast<QivBegin>(m0));
    EXPECT_TRUE(std::dynamic_pointer_cast<QivPast>(m1));
    auto vr = std::make_shared<VRAddViewController>();
    vr->init();
    auto [v0, v1] = pagesOf(*vr);
    EXPECT_TRUE(std::dynamic_pointer_cast<VRQivBeginViewController>(v0));
    EXPECT_TRUE(std::dynamic_pointer_cast<VRQivPastViewController>(v1));
}

TEST_F(QivExhibitionPagerTest, FromTheHomePageAHeaderSitsOverTheTabsFromTheSearchTheTabsMeetTheBar) {
    server.on("home_page", "search_goods_list", listReply({}));
    auto home = openPager<AddViewController>(1);
    ASSERT_TRUE(home->headerBar);
    EXPECT_EQ(home->headerBar->frame(), gfx::Rect(0, 64, 320, 45));
    EXPECT_TRUE(ui::testing::findLabel(*home->headerBar, "展览"));
    EXPECT_EQ(home->tabsView()->frame().origin.y, 109);
    EXPECT_EQ(home->contentView()->frame().origin.y, 153);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    auto current = ui::testing::findLabel(*home->tabsView(), "正在展览");
    auto past = ui::testing::findLabel(*home->tabsView(), "往期展览");
    ASSERT_TRUE(current && past);
    EXPECT_EQ(current->textColor(), gfx::Color::fromRGB(101, 203, 208));
    EXPECT_EQ(past->textColor(), gfx::Color::fromRGB(89, 87, 87));
    EXPECT_DOUBLE_EQ(home->tabViewAtIndex(0)->frame().width(), 160) << "two tabs share the width";
    EXPECT_DOUBLE_EQ(home->tabViewAtIndex(1)->frame().origin.x, 160);
    EXPECT_TRUE(screenMatchesSnapshot("exhibitions_pager"));

    nav->popToRootViewControllerAnimated(false);
    auto fromSearch = openPager<AddViewController>(0);
    EXPECT_FALSE(fromSearch->headerBar);
    EXPECT_EQ(fromSearch->tabsView()->frame().origin.y, 64);
}

TEST_F(QivExhibitionPagerTest, ASearchHandsEachTabItsStateAndEachPageAsksTheSearchAgainForItsOwn) {
    auto pager = std::make_shared<AddViewController>();
    pager->init();
    pager->intoHome = 0;
    pager->key_words = "山水";
    pager->time_begin = "2016-01-01";
    pager->time_end = "2016-12-31";
    pager->categoryType = 3;
    for (auto [id, state] : {std::pair{1, 0}, {2, 1}, {3, 0}, {4, 2}}) {
        pager->goodList.push_back(makeRecord<ActivityModel>(exhibition(id, "展览" + std::to_string(id), state)));
    }
    auto handed0 = std::dynamic_pointer_cast<QivExhibitionListPage>(
        pager->viewPager_contentViewControllerForTabAtIndex(*pager, 0));
    auto handed1 = std::dynamic_pointer_cast<QivExhibitionListPage>(
        pager->viewPager_contentViewControllerForTabAtIndex(*pager, 1));
    ASSERT_TRUE(handed0 && handed1);
    auto ids = [](const ActivityModelList& list) {
        std::vector<int> out;
        for (const auto& a : list) out.push_back(a->activity_id);
        return out;
    };
    EXPECT_EQ(ids(handed0->goodList), (std::vector<int>{1, 3}));
    EXPECT_EQ(ids(handed1->goodList), (std::vector<int>{2})) << "state 2 reaches neither tab";
    EXPECT_EQ(handed0->key_words, "山水");
    EXPECT_EQ(handed0->categoryType, 3);
    EXPECT_EQ(handed0->intoHome, 0);

    server.on("home_page", "search_goods_list",
              listReply({exhibition(7, "新展一", 0), exhibition(8, "旧展", 1), exhibition(9, "新展二", 0)}));
    push(pager);
    settle();
    auto searches = requestsFor("search_goods_list");
    ASSERT_EQ(searches.size(), 2u) << "one per tab";
    EXPECT_EQ(searches[0].queryValue("key_words"), "山水");
    EXPECT_EQ(searches[0].queryValue("gc_id"), "0");
    EXPECT_EQ(searches[0].queryValue("time_begin"), "2016-01-01");
    EXPECT_EQ(searches[0].queryValue("time_end"), "2016-12-31");
    EXPECT_EQ(searches[0].queryValue("sort_id"), "1");
    EXPECT_EQ(searches[0].queryValue("curpage"), "1");
    EXPECT_TRUE(requestsFor("exhibition_list").empty());
    auto current = std::dynamic_pointer_cast<QivExhibitionListPage>(pager->loadedPageAtIndex(0));
    auto past = std::dynamic_pointer_cast<QivExhibitionListPage>(pager->loadedPageAtIndex(1));
    EXPECT_EQ(ids(current->goodList), (std::vector<int>{7, 9}));
    EXPECT_EQ(ids(past->goodList), (std::vector<int>{8}));

    ASSERT_TRUE(ui::testing::tapRow(*current->tableView, {1, 0}));
    base::RunLoop::main().advance(1);
    auto preface = top<QivPrefaceViewController>();
    ASSERT_TRUE(preface);
    EXPECT_EQ(preface->activityModel->activity_id, 9);
    EXPECT_EQ(preface->intoHome, 1) << "whatever the page's own";
}

TEST_F(QivExhibitionPagerTest, APageOpenedAnyOtherWayAsksNothingAndAFailedListShowsNothing) {
    for (auto page : std::vector<std::shared_ptr<QivBannerListPage>>{std::make_shared<QivBeginViewController>(),
                                                                      std::make_shared<VRQivPastViewController>()}) {
        server.clearRequests();
        page->init();
        page->intoHome = 2;
        push(page);
        settle();
        EXPECT_EQ(server.requestCount(), 0u);
        EXPECT_EQ(page->tableView->numberOfSections(), 0);
    }

    server.on("exhibition", "exhibition_list", R"({"state":0,"datas":"暂无展览"})");
    auto pager = openPager<AddViewController>(1);
    EXPECT_EQ(requestsFor("exhibition_list").size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<QivBannerListPage>(pager->loadedPageAtIndex(0))->tableView->numberOfSections(), 0);
    EXPECT_TRUE(ui::testing::hudTexts().empty()) << "nothing is said";
}

TEST_F(QivExhibitionPagerTest, BannersFillTheRowsWithAStripBelowEach) {
    struct Case {
        double screenWidth;
        double rowHeight;
    };
    for (const auto& c : {Case{320, 208.64}, Case{375, 244.5}}) {
        EXPECT_NEAR(QivBannerListPage::rowHeightForWidth(c.screenWidth), c.rowHeight, 0.001) << c.screenWidth;
    }
    auto pager = openPager<AddViewController>(1);
    auto page = std::dynamic_pointer_cast<QivBannerListPage>(pager->loadedPageAtIndex(0));
    ASSERT_EQ(page->tableView->numberOfSections(), 2);
    EXPECT_EQ(page->tableView->frame(), gfx::Rect(0, 13, 320, 568 - 159));
    auto footer = page->tableView_viewForFooterInSection(*page->tableView, 0);
    EXPECT_EQ(footer->frame().height(), 6);
    EXPECT_EQ(footer->backgroundColor(), QivBannerListPage::kFooterColor);

    ASSERT_TRUE(ui::testing::tapRow(*page->tableView, {0, 0}));
    base::RunLoop::main().advance(1);
    auto preface = top<QivPrefaceViewController>();
    ASSERT_TRUE(preface);
    EXPECT_EQ(preface->activityModel->activity_title, "山水之间");
    EXPECT_EQ(preface->intoHome, 1);
    nav->popViewControllerAnimated(false);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(requestsFor("exhibition_list").size(), 2u) << "coming back does not reload";
}

}  // namespace
}  // namespace kovi::testing
