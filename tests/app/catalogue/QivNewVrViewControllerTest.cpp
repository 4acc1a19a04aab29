// The VR hall: its grid of current VR exhibitions, and each exhibition's web
// page with its spinner and its failures.

#include "app/catalogue/QivNewVrViewController.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/catalogue/QivVRWebViewController.hpp"
#include "app/catalogue/QivVrCollectionViewCell.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/catalogue/ExhibitionTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class QivNewVrViewControllerTest : public ExhibitionTest {
protected:
    std::shared_ptr<QivNewVrViewController> openHall() {
        auto hall = std::make_shared<QivNewVrViewController>();
        hall->init();
        hall->setHidesBottomBarWhenPushed(true);
        push(hall);
        return hall;
    }
    std::shared_ptr<QivVRWebViewController> openPage(const std::string& address) {
        auto page = std::make_shared<QivVRWebViewController>();
        page->init();
        auto record = vrExhibition(3, "云上美术馆");
        record["vrexhibition_url"] = address;
        page->vrModel = makeRecord<VrExhibitionModel>(record);
        push(page);
        return page;
    }
    // Replies, pictures and pages come at the network's and the page's own pace.
    static bool arrives(const std::function<bool()>& done) {
        return base::RunLoop::main().runUntil(done, 10 * kRealTimeAllowance);
    }
    static bool says(const std::string& text) {
        auto texts = ui::testing::hudTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

TEST_F(QivNewVrViewControllerTest, FourBannersFitAcrossTheGridAtTheBannersProportions) {
    struct Case {
        double screenWidth;
        double width;
        double height;
    };
    for (const auto& c : {Case{320, 66, 54.79}, Case{375, 79.75, 66.21}}) {
        auto size = QivNewVrViewController::itemSizeForScreenWidth(c.screenWidth);
        EXPECT_DOUBLE_EQ(size.width, c.width) << c.screenWidth;
        EXPECT_NEAR(size.height, c.height, 0.005) << c.screenWidth;
    }
    server.on("vrexhibition", "vrexhibition_list", listReply({vrExhibition(1, "一"), vrExhibition(2, "二")}));
    auto hall = openHall();
    EXPECT_EQ(hall->collectView->frame(), gfx::Rect(18, 84, 284, 464));
    ASSERT_TRUE(arrives([&] { return hall->goodList.size() == 2; }));
    base::RunLoop::main().runUntilIdle();
    auto first = hall->collectView->cellForItemAtIndexPath({0, 0});
    auto second = hall->collectView->cellForItemAtIndexPath({0, 1});
    ASSERT_TRUE(first && second);
    EXPECT_DOUBLE_EQ(first->frame().width(), 66);
    EXPECT_NEAR(first->frame().height(), 54.79, 0.005);
    EXPECT_DOUBLE_EQ(second->frame().origin.x - first->frame().maxX(), 5) << "a short row stays together";
    EXPECT_DOUBLE_EQ(first->frame().origin.y, second->frame().origin.y);
}

TEST_F(QivNewVrViewControllerTest, TheHallListsTheCurrentVrExhibitionsUnderASpinnerAndOpensEachPage) {
    std::vector<base::Value> halls;
    for (int id = 1; id <= 6; ++id) halls.push_back(vrExhibition(id, "展厅" + std::to_string(id)));
    server.on("vrexhibition", "vrexhibition_list", Reply::of(listReply(halls)).heldUntilReleased());
    auto hall = openHall();
    EXPECT_EQ(hall->title(), "VR展厅");
    EXPECT_TRUE(says(QivNewVrViewController::kLoadingText));
    server.releaseHeld();
    ASSERT_TRUE(arrives([&] { return hall->goodList.size() == 6; }));
    EXPECT_EQ(server.lastRequestFor("vrexhibition_list")->queryValue("type"), "2");
    EXPECT_EQ(hudsOver(*hall->view()), 0u);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    settle();
    EXPECT_EQ(hall->collectView->numberOfItemsInSection(0), 6);
    EXPECT_TRUE(std::dynamic_pointer_cast<QivVrCollectionViewCell>(hall->collectView->cellForItemAtIndexPath({0, 0})));
    EXPECT_TRUE(screenMatchesSnapshot("vr_hall"));

    ASSERT_TRUE(ui::testing::tapItem(*hall->collectView, {0, 4}));
    base::RunLoop::main().advance(1);
    auto page = top<QivVRWebViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "展厅5");
    EXPECT_EQ(page->vrModel, hall->goodList[4]);
}

TEST_F(QivNewVrViewControllerTest, AHallWhoseListFailsSaysWhyAndKeepsItsRows) {
    server.on("vrexhibition", "vrexhibition_list", R"({"state":2,"datas":"暂无VR展厅"})");
    auto hall = openHall();
    ASSERT_TRUE(arrives([] { return says("暂无VR展厅"); }));
    EXPECT_FALSE(says(QivNewVrViewController::kLoadingText));
    EXPECT_TRUE(hall->goodList.empty());
    base::RunLoop::main().advance(2);
    EXPECT_TRUE(ui::testing::hudTexts().empty()) << "gone after a second and a half";
}

TEST_F(QivNewVrViewControllerTest, AVrPageSpinsWhileItLoadsAndAFailedOrForeignOneEndsTheSpinnerWithAMessage) {
    auto good = openPage(server.baseUrl() + "/mobile/cache/vrexhibition_1.html");
    EXPECT_EQ(good->title(), "云上美术馆");
    EXPECT_EQ(hudsOver(*good->view()), 1u) << "a spinner while the page comes";
    ASSERT_TRUE(arrives([&] { return !good->webView->isLoading(); }));
    base::RunLoop::main().advance(1);
    EXPECT_EQ(hudsOver(*good->view()), 0u);
    EXPECT_FALSE(good->page->hasFailed());

    server.onPath("/mobile/cache/gone.html", Reply::of("gone", 404));
    const std::string failing[] = {server.baseUrl() + "/mobile/cache/gone.html", "http://vr.example.com/hall.html",
                                   "javascript:void(0)"};
    for (const auto& address : failing) {
        SCOPED_TRACE(address);
        auto page = openPage(address);
        ASSERT_TRUE(arrives([] { return says(QivCheckedWebPage::kLoadFailedText); }));
        EXPECT_EQ(hudsOver(*page->view()), 1u) << "the spinner went; the message stays a moment";
        EXPECT_FALSE(page->page->failedLine()->isHidden());
        ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left)) << "the back button still leaves";
        base::RunLoop::main().advance(2);
        EXPECT_NE(top<QivVRWebViewController>(), page);
    }
}

}  // namespace
}  // namespace kovi::testing
