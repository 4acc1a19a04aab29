#include "app/catalogue/SpecSelectView.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/catalogue/SpecChooseViewController.hpp"
#include "app/model/GoodsModel.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/catalogue/DetailTestFixture.hpp"

namespace kovi::testing {
namespace {

using SpecSelectViewTest = DetailTest;
using SpecChooseTest = DetailTest;

TEST_F(SpecSelectViewTest, OnlyAProductPageOnTheWebHostWithAPlainPositiveIdNamesAGoods) {
    const std::string page = server.baseUrl() + std::string(SpecSelectView::kProductPagePath);
    struct Case {
        std::string address;
        std::optional<int> goodsId;
    };
    const std::vector<Case> cases = {
        {page + "?goods_id=1240", 1240},
        {page + "?from=app&goods_id=7", 7},
        {page + "?goods_id=1240#spec", 1240},
        {page + "?goods_id=%31%32", 12},
        {page + "?goods_id=2147483647", 2147483647},
        {SpecSelectView::productPageAddress(55), 55},
        // Not a goods id.
        {page + "?goods_id=0", std::nullopt},
        {page + "?goods_id=-5", std::nullopt},
        {page + "?goods_id=+5", std::nullopt},
        {page + "?goods_id=12abc", std::nullopt},
        {page + "?goods_id=", std::nullopt},
        {page + "?goods_id=2147483648", std::nullopt},
        {page + "?goods_id=99999999999999999999", std::nullopt},
        {page + "?goods_id=%2D5", std::nullopt},
        {page + "?goods_id=1&goods_id=2", std::nullopt},
        {page + "?next=x%3Fgoods_id%3D5", std::nullopt},
        {page, std::nullopt},
        // Not our product page.
        {"http://evil.example/wap/tmpl/product_detailofqiv.html?goods_id=1240", std::nullopt},
        {server.baseUrl() + ".evil.example/wap/tmpl/product_detailofqiv.html?goods_id=1240", std::nullopt},
        {server.baseUrl() + "@evil.example/wap/tmpl/product_detailofqiv.html?goods_id=1240", std::nullopt},
        {server.baseUrl() + "/wap/tmpl/other.html?goods_id=1240", std::nullopt},
        {server.baseUrl() + "/wap/tmpl/product_detailofqiv.html/../x?goods_id=1240", std::nullopt},
        {server.baseUrl() + "/evil?u=/wap/tmpl/product_detailofqiv.html?goods_id=1240", std::nullopt},
        {"javascript:alert('?goods_id=1240')", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpecSelectView::goodsIdOfProductPage(c.address), c.goodsId) << c.address;
    }
}

TEST_F(SpecSelectViewTest, ConfirmingElsewhereOrClosingCallsNothingAndAnotherShowingReplacesTheSheet) {
    server.onPath(std::string(SpecSelectView::kProductPagePath), Reply::of("<html><body>规格</body></html>"));
    server.onPath("/elsewhere.html", Reply::of("<html><body>别处</body></html>"));
    int calls = 0;
    auto counting = [&calls](int, int) { ++calls; };

    auto first = SpecSelectView::showWithGoods_id(1240, counting);
    ASSERT_TRUE(runUntil([&] { return first->mainWebView->request() && !first->mainWebView->isLoading(); }));
    first->mainWebView->activateLink(server.baseUrl() + "/elsewhere.html?goods_id=9");
    ASSERT_TRUE(runUntil([&] { return !first->mainWebView->isLoading(); }));
    ASSERT_TRUE(ui::testing::tap(*first->selectButton));
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(calls, 0) << "a page that is not a product page names no goods";

    auto second = SpecSelectView::showWithGoods_id(1241, counting);
    auto third = SpecSelectView::showWithGoods_id(1242, counting);
    EXPECT_EQ(SpecSelectView::current(), third);
    EXPECT_FALSE(second->superview()) << "one sheet at a time";
    ASSERT_TRUE(runUntil([&] { return !third->mainWebView->isLoading(); }));
    // A tap beside the panel closes it without an answer.
    ASSERT_TRUE(ui::testing::tap(*window, {160, 40}));
    EXPECT_FALSE(third->superview());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, 0);
}

TEST_F(SpecSelectViewTest, AnEmptyQuantityIsPassedOnAsZero) {
    server.onPath(std::string(SpecSelectView::kProductPagePath), Reply::of("<html><body>规格</body></html>"));
    std::vector<std::pair<int, int>> answers;
    auto sheet = SpecSelectView::showWithGoods_id(1240, [&](int goodsId, int quantity) {
        answers.emplace_back(goodsId, quantity);
    });
    ASSERT_TRUE(runUntil([&] { return !sheet->mainWebView->isLoading(); }));
    ASSERT_TRUE(ui::testing::typeText(*sheet->buyNumText, ""));
    ASSERT_TRUE(ui::testing::pressBackspace());
    ASSERT_TRUE(ui::testing::tap(*sheet->selectButton));
    EXPECT_EQ(answers, (std::vector<std::pair<int, int>>{{1240, 0}}));
}

TEST_F(SpecChooseTest, TheOlderTwinHandsBackTheGoodsOfTheOlderProductPageShownThenCloses) {
    const std::string olderPath(SpecChooseViewController::kOlderProductPagePath);
    server.onPath(olderPath, Reply::of("<html><body>规格</body></html>"));
    server.onPath(std::string(SpecSelectView::kProductPagePath), Reply::of("<html><body>新版</body></html>"));
    auto root = std::make_shared<ui::ViewController>();
    root->init();
    window->setRootViewController(root);
    base::RunLoop::main().runUntilIdle();

    struct Case {
        const char* what;
        std::string followed;  // a link the member follows first, "" for none
        std::vector<int> answers;
    };
    const Case cases[] = {
        {"the page it opened with", "", {1240}},
        {"another goods the page led to", server.baseUrl() + olderPath + "?goods_id=77", {77}},
        {"the newer product page: not this sheet's", SpecSelectView::productPageAddress(78), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sheet = std::make_shared<SpecChooseViewController>();
        sheet->init();
        sheet->gm = makeRecord<GoodsModel>({{"goods_id", 1240}});
        std::vector<int> answers;
        sheet->bindSelectBlock([&answers](int goodsId) { answers.push_back(goodsId); });
        sheet->show();
        base::RunLoop::main().advance(1);
        ASSERT_EQ(root->presentedViewController(), sheet);
        ASSERT_TRUE(runUntil([&] { return sheet->mainWebview->request() && !sheet->mainWebview->isLoading(); }));
        EXPECT_EQ(sheet->mainWebview->request()->URL, server.baseUrl() + olderPath + "?goods_id=1240");
        if (!c.followed.empty()) {
            sheet->mainWebview->activateLink(c.followed);
            ASSERT_TRUE(runUntil([&] { return !sheet->mainWebview->isLoading(); }));
        }
        ASSERT_TRUE(ui::testing::tap(*sheet->selectButton));
        base::RunLoop::main().advance(1);
        EXPECT_EQ(answers, c.answers);
        EXPECT_FALSE(root->presentedViewController()) << "closed, and the root can present again";
    }
}

}  // namespace
}  // namespace kovi::testing
