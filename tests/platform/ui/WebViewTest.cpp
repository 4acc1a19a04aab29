#include "platform/ui/WebView.hpp"

#include <gtest/gtest.h>

#include "platform/base/RunLoop.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/support/FakeMarketServer.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kovi::testing::Reply;

struct Watcher : ui::WebViewDelegate {
    std::vector<std::string> events;
    std::vector<std::pair<std::string, ui::WebViewNavigationType>> asked;
    bool allow = true;
    bool webView_shouldStartLoadWithRequest(ui::WebView&, const ui::URLRequest& request,
                                            ui::WebViewNavigationType type) override {
        asked.emplace_back(request.URL, type);
        return allow;
    }
    void webViewDidStartLoad(ui::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(ui::WebView&) override { events.push_back("finish"); }
    void webView_didFailLoadWithError(ui::WebView&, const base::Error&) override { events.push_back("fail"); }
};

class WebViewTest : public kovi::testing::AppTest {
protected:
    WebViewTest() {
        server.onPath("/mobile/appsetting/about.html",
                      Reply::of("<html><head><title>关于我们 &amp; 联系</title></head><body>" + std::string(3000, 'x') +
                                "</body></html>"));
        server.onPath("/wap/tmpl/product_detailofqiv.html", Reply::of("<html><body>goods</body></html>"));
        web = ui::makeView<ui::WebView>({0, 0, 320, 300});
        web->setDelegate(watcher);
    }
    bool waitForEvents(std::size_t count) {
        return base::RunLoop::main().runUntil([&] { return watcher->events.size() >= count; });
    }

    kovi::testing::FakeMarketServer server;
    std::shared_ptr<ui::WebView> web;
    std::shared_ptr<Watcher> watcher = std::make_shared<Watcher>();
};

TEST_F(WebViewTest, LoadsAPageFromTheServerAndReportsTheFinish) {
    std::string about = server.baseUrl() + "/mobile/appsetting/about.html";
    web->loadRequest(ui::URLRequest::requestWithURL(about));
    EXPECT_TRUE(web->isLoading());
    ASSERT_TRUE(waitForEvents(2));

    EXPECT_EQ(watcher->events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(server.lastRequest().method, "GET");
    EXPECT_EQ(server.lastRequest().path, "/mobile/appsetting/about.html");
    EXPECT_EQ(web->pageTitle(), "关于我们 & 联系");
    EXPECT_EQ(web->request()->URL, about);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.location.href"), about);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("alert(1)"), "");
    // Three thousand characters do not fit in 300 points.
    EXPECT_GT(web->scrollView()->contentSize().height, 300);
}

TEST_F(WebViewTest, AFollowedLinkPassesThroughTheDelegate) {
    web->loadRequest(ui::URLRequest::requestWithURL(server.baseUrl() + "/mobile/appsetting/about.html"));
    ASSERT_TRUE(waitForEvents(2));

    ASSERT_TRUE(ui::testing::followLink(*web, "/wap/tmpl/product_detailofqiv.html?goods_id=12"));
    ASSERT_TRUE(waitForEvents(4));

    ASSERT_EQ(watcher->asked.size(), 2u);
    EXPECT_EQ(watcher->asked[1].first, server.baseUrl() + "/wap/tmpl/product_detailofqiv.html?goods_id=12");
    EXPECT_EQ(watcher->asked[1].second, ui::WebViewNavigationType::LinkClicked);
    EXPECT_EQ(server.lastRequest().queryValue("goods_id"), "12");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.location.href"), watcher->asked[1].first);

    watcher->allow = false;
    ASSERT_TRUE(ui::testing::followLink(*web, server.baseUrl() + "/elsewhere"));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(web->request()->URL, watcher->asked[1].first);
}

TEST_F(WebViewTest, AFailedLoadIsReported) {
    server.onPath("/gone.html", Reply::of("gone", 500));
    web->loadRequest(ui::URLRequest::requestWithURL(server.baseUrl() + "/gone.html"));
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(watcher->events, (std::vector<std::string>{"start", "fail"}));
    EXPECT_FALSE(web->isLoading());
}

TEST_F(WebViewTest, APullOnTheInnerScrollViewReloadsTheCurrentPage) {
    web->loadRequest(ui::URLRequest::requestWithURL(server.baseUrl() + "/mobile/appsetting/about.html"));
    ASSERT_TRUE(waitForEvents(2));
    auto inner = web->scrollView();
    std::weak_ptr<ui::WebView> weak = web;
    inner->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock([weak] {
        if (auto w = weak.lock()) w->reload();
    }));

    ASSERT_TRUE(ui::testing::pullDown(*inner));
    ASSERT_TRUE(waitForEvents(4));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(watcher->asked.back().second, ui::WebViewNavigationType::Reload);
}

}  // namespace
