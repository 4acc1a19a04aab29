// The bulletin list and a bulletin's page with its share.

#include "app/catalogue/QivBulletinViewController.hpp"

#include <gtest/gtest.h>

#include "app/catalogue/QivBulletinDetailViewController.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "services/share/ShareService.hpp"
#include "services/share/ShareSheetViewController.hpp"
#include "tests/app/catalogue/HomePageTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class QivBulletinViewControllerTest : public HomePageTest {
protected:
    QivBulletinViewControllerTest() { share::ShareService::shared().reset(); }
    ~QivBulletinViewControllerTest() override { share::ShareService::shared().reset(); }

    template <class Screen>
    void showInStack(const std::shared_ptr<Screen>& screen) {
        nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(screen);
        window->setRootViewController(nav);
        base::RunLoop::main().runUntilIdle();
    }
    std::shared_ptr<QivBulletinDetailViewController> detailFor(const std::string& url, const std::string& shareUrl) {
        auto detail = std::make_shared<QivBulletinDetailViewController>();
        detail->init();
        detail->model = makeRecord<ArticleModel>(
            {{"article_title", "关于春节期间发货安排的公告"}, {"article_url", url}, {"share_url", shareUrl}});
        return detail;
    }
};

TEST_F(QivBulletinViewControllerTest, TheListShowsEveryBulletinAndARowOpensItsPage) {
    auto list = std::make_shared<QivBulletinViewController>();
    list->init();
    showInStack(list);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return list->articleList.size() == 3; }, 10));
    EXPECT_EQ(list->title(), "公告列表");
    EXPECT_EQ(server.lastRequest().queryValue("curpage"), "1");
    base::RunLoop::main().runUntilIdle();
    ASSERT_EQ(list->tableView->numberOfSections(), 3);
    EXPECT_TRUE(ui::testing::findLabel(*list->tableView, "艺术家入驻认证流程说明"));
    EXPECT_TRUE(ui::testing::findLabel(*list->tableView, "2016-05-06"));

    ASSERT_TRUE(ui::testing::tapRow(*list->tableView, {1, 0}));
    base::RunLoop::main().advance(1);
    auto detail = std::dynamic_pointer_cast<QivBulletinDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->model->article_title, "新功能上线：VR 展厅开放体验");
}

TEST_F(QivBulletinViewControllerTest, AFailedOrEmptyListLeavesTheTableEmpty) {
    for (const char* reply : {R"({"state":1,"datas":[]})", R"({"state":0,"datas":"暂无公告"})"}) {
        server.on("home_page", "notice_list_all", reply);
        server.clearRequests();
        auto list = std::make_shared<QivBulletinViewController>();
        list->init();
        showInStack(list);
        ASSERT_TRUE(server.waitForRequests(1));
        ASSERT_TRUE(waitForReplies());
        EXPECT_TRUE(list->articleList.empty()) << reply;
        EXPECT_EQ(list->tableView->numberOfSections(), 0) << reply;
        EXPECT_TRUE(ui::testing::hudTexts().empty()) << "nothing is said";
    }
}

TEST_F(QivBulletinViewControllerTest, ThePageLoadsItsAddressUnderASpinnerThatGoesWhenItHasCome) {
    auto detail = detailFor(server.baseUrl() + "/mobile/cache/article_1.html", "");
    showInStack(detail);
    EXPECT_EQ(detail->title(), "关于春节期间发货安排的公告");
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !detail->webView->isLoading(); }, 10));
    base::RunLoop::main().advance(1);
    EXPECT_EQ(detail->webView->pageTitle(), "平台公告");
    EXPECT_TRUE(ui::testing::hudTexts().empty());
    EXPECT_TRUE(screenMatchesSnapshot("bulletin_page"));
}

// The address comes in a reply: anything but a page of the marketplace's own
// hosts, or one redirecting away from them, fails without reaching elsewhere.
TEST_F(QivBulletinViewControllerTest, AnAddressThatIsNotTheMarketplacesPageEndsTheSpinnerWithAMessage) {
    FakeMarketServer elsewhere;
    elsewhere.onPath("/article.html", Reply::of("<html><body>elsewhere</body></html>"));
    server.onPath("/mobile/cache/moved.html", Reply::redirectTo(elsewhere.baseUrl() + "/article.html"));
    for (const std::string& url : {std::string("javascript:alert(1)"), std::string("file:///etc/passwd"), std::string(),
                                  std::string("http://127.0.0.1:1/none.html"), elsewhere.baseUrl() + "/article.html",
                                  server.baseUrl() + "/mobile/cache/moved.html"}) {
        auto detail = detailFor(url, "");
        showInStack(detail);
        ASSERT_TRUE(base::RunLoop::main().runUntil(
            [] {
                auto texts = ui::testing::hudTexts();
                return std::find(texts.begin(), texts.end(), QivBulletinDetailViewController::kLoadFailedText) !=
                       texts.end();
            },
            10))
            << url;
        EXPECT_EQ(ui::testing::hudTexts().size(), 1u) << "the spinner went: " << url;
        EXPECT_EQ(detail->title(), "关于春节期间发货安排的公告");
        EXPECT_TRUE(detail->page->hasFailed()) << url;
        base::RunLoop::main().advance(2);
    }
    EXPECT_EQ(elsewhere.requestCount(), 0u);
}

TEST_F(QivBulletinViewControllerTest, ShareOffersEveryTargetWithTheTitleAndLink) {
    struct Case {
        std::string shareUrl;
        std::string text;
    };
    const Case cases[] = {
        {"http://kovi.example/a/1", "关于春节期间发货安排的公告 >>http://kovi.example/a/1"},
        {"", "关于春节期间发货安排的公告 >>"},
    };
    for (const auto& c : cases) {
        share::ShareService::shared().reset();
        share::ShareService::shared().setWeChat("wx0123456789abcdef", "0123456789abcdef0123456789abcdef",
                                                "http://127.0.0.1/social");
        auto detail = detailFor(server.baseUrl() + "/mobile/cache/article_1.html", c.shareUrl);
        showInStack(detail);
        ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
        base::RunLoop::main().advance(1);
        auto sheet = std::dynamic_pointer_cast<share::ShareSheetViewController>(detail->presentedViewController());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->platforms(), (std::vector<std::string>{"sina", "tencent", "wxsession", "wxtimeline", "qq",
                                                                "qzone", "email", "sms"}));
        auto wechat = ui::testing::findLabel(*sheet->view(), "微信好友");
        ASSERT_TRUE(wechat);
        ASSERT_TRUE(ui::testing::tap(*wechat));
        base::RunLoop::main().advance(1);
        EXPECT_EQ(ui::testing::hudTexts(), std::vector<std::string>{"分享成功"});
        auto posts = share::ShareService::shared().outbox();
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].text, c.text);
        EXPECT_EQ(posts[0].url, c.shareUrl);
        EXPECT_EQ(posts[0].title, "关于春节期间发货安排的公告");
    }
}

}  // namespace
}  // namespace kovi::testing
