#include "platform/ui/WebView.hpp"

#include <gtest/gtest.h>

#include <set>

#include "platform/base/Log.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/html/HtmlDocument.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"
#include "tests/support/FakeMarketServer.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

using kovi::testing::Reply;

struct Watcher : ui::WebViewDelegate {
    // "ask <address>", "start", "finish", "fail <code>", in the order they came.
    std::vector<std::string> events;
    std::vector<ui::WebViewNavigationType> types;
    bool allow = true;
    bool webView_shouldStartLoadWithRequest(ui::WebView&, const ui::URLRequest& request,
                                            ui::WebViewNavigationType type) override {
        events.push_back("ask " + request.URL);
        types.push_back(type);
        return allow;
    }
    void webViewDidStartLoad(ui::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(ui::WebView&) override { events.push_back("finish"); }
    void webView_didFailLoadWithError(ui::WebView&, const base::Error& error) override {
        events.push_back("fail " + std::to_string(error.code));
    }
    std::size_t settled() const {
        return std::count_if(events.begin(), events.end(),
                             [](const std::string& e) { return e == "finish" || e.starts_with("fail"); });
    }
};

// The marketplace's mobile pages, as tests/fixtures/web holds them.
const char* const kSitePages[] = {"/mobile/appsetting/about.html", "/mobile/appsetting/fabuxuzhi.html",
                                  "/mobile/appsetting/site.css", "/kuaidi/trace.html",
                                  "/wap/tmpl/product_detailofqiv.html", "/mobile/cache/article_1.html",
                                  "/mobile/cache/activity_1.html", "/mobile/cache/vrexhibition_1.html",
                                  "/mobile/cache/video_1.html"};
// The site's pages made by index.php, by act and op (tests/fixtures/web/wapofqiv/<act>/<op>.html).
const std::pair<const char*, const char*> kSiteOperations[] = {
    {"member_evaluate", "add"}, {"store_goods_add", "add_step_two"}, {"store_goods_online", "edit_goods"}};

class WebViewTest : public kovi::testing::UiTest {
protected:
    WebViewTest() {
        for (const char* path : kSitePages) server.onPath(path, Reply::fixture(std::string("web") + path));
        for (const auto& [act, op] : kSiteOperations) {
            server.on(act, op, Reply::fixture(std::string("web/wapofqiv/").append(act).append("/").append(op) + ".html"));
        }
        server.onPath("/mobile/appsetting/images/gallery.png",
                      Reply::fixture("web/mobile/appsetting/images/gallery.png").as("image/png"));
        ui::ImageDownloader::resetShared();
        web = ui::makeView<ui::WebView>({0, 0, 320, 548});
        web->setDelegate(watcher);
        window->addSubview(web);
    }
    std::string page(const std::string& path) const { return server.baseUrl() + path; }
    void load(const std::string& path) { web->loadRequest(ui::URLRequest::requestWithURL(page(path))); }
    bool waitUntilSettled(std::size_t count) {
        return base::RunLoop::main().runUntil([&] { return watcher->settled() >= count; });
    }
    // A finger on the page's link that reads `text`, through the window.
    bool tapLink(const std::string& text) {
        if (!web->document()) return false;
        for (const auto& link : web->document()->links()) {
            if (link.text != text) continue;
            web->scrollView()->scrollRectToVisible(link.frame, false);
            gfx::Point center = web->scrollView()->convertPoint_toView(link.frame.center(), nullptr);
            return ui::testing::tap(*window, center);
        }
        return false;
    }

    kovi::testing::FakeMarketServer server;
    std::shared_ptr<ui::WebView> web;
    std::shared_ptr<Watcher> watcher = std::make_shared<Watcher>();
};

bool hasColor(const gfx::Image& image, int r, int g, int b) {
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            gfx::Color c = image.pixelAt(x, y);
            if (std::abs(c.r() * 255 - r) < 3 && std::abs(c.g() * 255 - g) < 3 && std::abs(c.b() * 255 - b) < 3) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(WebViewTest, DrawsAPageWithChineseTextItsPictureAndItsLink) {
    load("/mobile/appsetting/about.html");
    ASSERT_TRUE(waitUntilSettled(1));
    ASSERT_EQ(watcher->events.back(), "finish");

    EXPECT_EQ(web->pageTitle(), "关于我们");
    // The style sheet and the picture were fetched before the page was called finished.
    std::vector<std::string> paths;
    for (const auto& request : server.requests()) paths.push_back(request.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/mobile/appsetting/about.html", "/mobile/appsetting/site.css",
                                               "/mobile/appsetting/images/gallery.png"}));
    auto links = web->document()->links();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].address, page("/mobile/appsetting/fabuxuzhi.html"));
    EXPECT_EQ(links[0].text, "阅读《发布须知》");

    // The whole page, as a person scrolling through it sees it.
    web->setFrame({0, 0, 320, web->scrollView()->contentSize().height});
    auto image = ui::render(*web);
    ASSERT_TRUE(matchesSnapshot(*image, "webview_about"));
    // The picture's sun and the page's red heading show.
    EXPECT_TRUE(hasColor(*image, 252, 236, 190));
    EXPECT_TRUE(hasColor(*image, 0xb0, 0x41, 0x3e));
}

// A picture of twice the pixels of the room a page gives it shows every one
// of them on a scale-2 screen, not one pixel stretched over each point.
TEST_F(WebViewTest, APicturesPixelsShowAtTheScreensScale) {
    // Columns of one pixel, black and white by turns, shown 20 points wide.
    gfx::Canvas stripes({40, 20}, 1);
    for (int x = 0; x < 40; x += 2) stripes.fillRect({double(x), 0, 1, 20}, gfx::Color::black());
    for (int x = 1; x < 40; x += 2) stripes.fillRect({double(x), 0, 1, 20}, gfx::Color::white());
    server.onPath("/stripes.png", Reply::of(*stripes.image()->pngData()).as("image/png"));
    server.onPath("/stripes.html", Reply::of("<html><body style=\"margin:0\">"
                                             "<img src=\"/stripes.png\" style=\"display:block;width:20px;height:10px\">"
                                             "</body></html>"));
    load("/stripes.html");
    ASSERT_TRUE(waitUntilSettled(1));
    ASSERT_EQ(watcher->events.back(), "finish");

    // Along a row through the picture, neighbouring pixels alternate.
    auto drawn = ui::render(*web, 2);
    int alternations = 0;
    for (int x = 1; x < 40; ++x) {
        int a = drawn->pixelAt(x - 1, 10).r8(), b = drawn->pixelAt(x, 10).r8();
        if (std::abs(a - b) > 100) ++alternations;
    }
    EXPECT_GE(alternations, 36);
}

TEST_F(WebViewTest, EveryPageTheScreensOpenShowsWithItsStyleAndPictures) {
    struct Case {
        const char* address;  // after the host, as the screens format it
        const char* title;
        const char* snapshot;
    };
    const Case cases[] = {
        {"/mobile/appsetting/about.html", "关于我们", "about"},
        {"/mobile/appsetting/fabuxuzhi.html", "发布须知", "terms"},
        {"/mobile/cache/article_1.html", "平台公告", "bulletin"},
        {"/mobile/cache/activity_1.html", "展览前言", "preface"},
        {"/mobile/cache/vrexhibition_1.html", "VR展厅", "vr"},
        {"/mobile/cache/video_1.html", "视频课程", "video"},
        {"/wap/tmpl/product_detailofqiv.html?goods_id=12", "商品详情", "goods_sheet"},
        {"/kuaidi/trace.html", "物流跟踪", "trace"},
        {"/wapofqiv/index.php?act=member_evaluate&op=add&order_id=7&key=0a1b2c", "商品评价", "evaluation"},
        // The publishing page carries the video's address unescaped, as the screen inserts it.
        {"/wapofqiv/index.php?act=store_goods_add&op=add_step_two&class_id=5&ptype=1"
         "&videourl=http://127.0.0.1/v/a.mp4&key=0a1b2c",
         "发布作品", "publish"},
        {"/wapofqiv/index.php?act=store_goods_online&op=edit_goods&commonid=3&ptype=0&key=0a1b2c", "编辑作品", "edit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        watcher->events.clear();
        web->setFrame({0, 0, 320, 548});
        load(c.address);
        ASSERT_TRUE(waitUntilSettled(1));
        EXPECT_EQ(watcher->events.back(), "finish");
        EXPECT_EQ(web->pageTitle(), c.title);
        ASSERT_NE(web->document(), nullptr);
        EXPECT_TRUE(web->document()->missingStyleSheets().empty());
        EXPECT_GT(web->document()->size().height, 100);

        web->setFrame({0, 0, 320, web->scrollView()->contentSize().height});
        auto image = ui::render(*web);
        EXPECT_TRUE(matchesSnapshot(*image, std::string("webview_page_").append(c.snapshot)));
        EXPECT_TRUE(hasColor(*image, 0x33, 0x33, 0x33) || hasColor(*image, 0x22, 0x22, 0x22));  // the text
    }
    for (const auto& request : server.requests()) {
        if (request.path == "/wapofqiv/index.php") {
            EXPECT_EQ(request.queryValue("key"), "0a1b2c");
        }
    }
}

TEST_F(WebViewTest, ATappedLinkAsksTheDelegateThenLoadsTheNextPage) {
    load("/mobile/appsetting/about.html");
    ASSERT_TRUE(waitUntilSettled(1));

    ASSERT_TRUE(tapLink("阅读《发布须知》"));
    ASSERT_TRUE(waitUntilSettled(2));

    std::string about = page("/mobile/appsetting/about.html"), terms = page("/mobile/appsetting/fabuxuzhi.html");
    EXPECT_EQ(watcher->events,
              (std::vector<std::string>{"ask " + about, "start", "finish", "ask " + terms, "start", "finish"}));
    EXPECT_EQ(watcher->types.back(), ui::WebViewNavigationType::LinkClicked);
    ASSERT_GE(server.requestCount(), 4u);
    EXPECT_EQ(server.requests()[3].path, "/mobile/appsetting/fabuxuzhi.html");
    EXPECT_EQ(web->pageTitle(), "发布须知");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.location.href"), terms);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("window.location.href;"), terms);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("alert(document.cookie)"), "");

    // Refused by the delegate: nothing loads and the page stays.
    watcher->allow = false;
    ASSERT_TRUE(tapLink("返回《关于我们》"));
    EXPECT_EQ(watcher->events.back(), "ask " + about);
    EXPECT_EQ(web->pageTitle(), "发布须知");
    EXPECT_EQ(web->request()->URL, terms);
}

TEST_F(WebViewTest, AddressesOtherThanWebOnesAreRefusedAsFailedLoads) {
    load("/mobile/appsetting/about.html");
    ASSERT_TRUE(waitUntilSettled(1));
    std::size_t requests = server.requestCount();
    std::string about = page("/mobile/appsetting/about.html");

    const char* const refused[] = {"file:///etc/passwd", "javascript:alert(document.cookie)",
                                   " JavaScript:alert(1)", "kovi://pay?amount=1", "about:blank", "data:text/html,hi"};
    for (const char* address : refused) {
        SCOPED_TRACE(address);
        watcher->events.clear();
        web->loadRequest(ui::URLRequest::requestWithURL(address));
        EXPECT_TRUE(watcher->events.empty());  // never inside the caller's own call
        ASSERT_TRUE(waitUntilSettled(1));
        EXPECT_EQ(watcher->events, (std::vector<std::string>{"fail -1002"}));
        EXPECT_FALSE(web->isLoading());
        EXPECT_EQ(web->request()->URL, about);
    }

    // A link in a page to such an address is refused the same way.
    server.onPath("/bridge.html", Reply::of(R"html(<a href="javascript:window.kovi.pay(1)">pay</a>
                                               <a href="file:///etc/passwd">file</a>)html"));
    watcher->events.clear();
    load("/bridge.html");
    ASSERT_TRUE(waitUntilSettled(1));
    for (const char* text : {"pay", "file"}) {
        watcher->events.clear();
        ASSERT_TRUE(tapLink(text));
        ASSERT_TRUE(waitUntilSettled(1));
        EXPECT_EQ(watcher->events, (std::vector<std::string>{"fail -1002"}));
    }
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.location.href"), page("/bridge.html"));
    EXPECT_EQ(server.requestCount(), requests + 1);
}

TEST_F(WebViewTest, TheInnerScrollViewIsAsTallAsTheLaidOutPage) {
    web->setFrame({0, 0, 320, 200});
    load("/kuaidi/trace.html");
    ASSERT_TRUE(waitUntilSettled(1));
    ASSERT_EQ(watcher->events.back(), "finish");

    double height = web->scrollView()->contentSize().height;
    EXPECT_DOUBLE_EQ(height, web->document()->size().height);
    EXPECT_GT(height, 500);  // nine entries of the parcel's journey

    // The parcel trace grows the web view to its content: the height then stays.
    web->setFrame({0, 0, 320, height});
    web->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(web->scrollView()->contentSize().height, height);
    auto image = ui::render(*web);
    ASSERT_TRUE(matchesSnapshot(*image, "webview_trace"));

    // A narrower view lays the page out again, taller.
    web->setFrame({0, 0, 200, height});
    web->layoutIfNeeded();
    EXPECT_GT(web->scrollView()->contentSize().height, height);

    // A short page still fills the view.
    server.onPath("/short.html", Reply::of("<p>短</p>"));
    load("/short.html");
    ASSERT_TRUE(waitUntilSettled(2));
    EXPECT_DOUBLE_EQ(web->scrollView()->contentSize().height, height);
}

TEST_F(WebViewTest, APageWiderThanTheViewIsScaledToItsWidthWhenAsked) {
    server.onPath("/wide.html", Reply::of(R"html(<body style="margin:0">
        <div style="width:640px;height:2000px"><a href="/next.html" style="display:block;height:100px">下一页</a></div>)html"));
    server.onPath("/next.html", Reply::of("<p>下一页</p>"));
    web->setScalesPageToFit(true);
    load("/wide.html");
    ASSERT_TRUE(waitUntilSettled(1));
    EXPECT_DOUBLE_EQ(web->scrollView()->contentSize().height, 1000);

    // The link's first 100 points of page are 50 on the screen.
    ASSERT_TRUE(ui::testing::tap(*window, {20, 45}));
    ASSERT_TRUE(waitUntilSettled(2));
    EXPECT_EQ(web->request()->URL, page("/next.html"));

    web->setScalesPageToFit(false);
    load("/wide.html");
    ASSERT_TRUE(waitUntilSettled(3));
    EXPECT_DOUBLE_EQ(web->scrollView()->contentSize().height, 2000);
}

TEST_F(WebViewTest, APageWhosePicturesFailStillFinishes) {
    server.onPath("/pictures.html", Reply::of(R"html(<p>图</p><img src="/missing.png"><img src="/broken.png">
                                                 <div style="background:url(nowhere.png)">x</div>)html"));
    server.onPath("/missing.png", Reply::of("", 404));
    server.onPath("/broken.png", Reply::of("not a picture").as("image/png"));
    server.onPath("/nowhere.png", Reply::of("", 404));
    load("/pictures.html");
    ASSERT_TRUE(waitUntilSettled(1));
    EXPECT_EQ(watcher->events.back(), "finish");
    EXPECT_FALSE(web->isLoading());
}

TEST_F(WebViewTest, AFailedLoadIsReported) {
    server.onPath("/gone.html", Reply::of("gone", 500));
    load("/gone.html");
    ASSERT_TRUE(waitUntilSettled(1));
    EXPECT_EQ(watcher->events, (std::vector<std::string>{"ask " + page("/gone.html"), "start", "fail -1011"}));
    EXPECT_FALSE(web->isLoading());

    // A page too long to be a page is not read whole.
    server.onPath("/huge.html", Reply::of(std::string(5 * 1024 * 1024, 'x')));
    watcher->events.clear();
    load("/huge.html");
    ASSERT_TRUE(waitUntilSettled(1));
    EXPECT_EQ(watcher->events.back(), "fail -1103");

    // A page whose tables nest beyond what can be laid out in time is not shown.
    std::string nested;
    for (int i = 0; i < 40; ++i) nested += "<table><tr><td>";
    server.onPath("/nested.html", Reply::of(nested));
    watcher->events.clear();
    load("/nested.html");
    ASSERT_TRUE(waitUntilSettled(1));
    EXPECT_EQ(watcher->events.back(), "fail " + std::to_string(ui::WebView::kErrorUnreadablePage));
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->document(), nullptr);
}

TEST_F(WebViewTest, ANewerLoadSilencesTheOlderOne) {
    server.onPath("/slow.html", Reply::of("<p>slow</p>").heldUntilReleased());
    load("/slow.html");
    load("/mobile/appsetting/fabuxuzhi.html");
    ASSERT_TRUE(waitUntilSettled(1));
    ASSERT_TRUE(server.waitForRequests(3));
    server.releaseHeld();
    ASSERT_TRUE(net::HttpClient::shared().waitUntilSettled(5));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(watcher->settled(), 1u);
    EXPECT_EQ(web->pageTitle(), "发布须知");
}

TEST_F(WebViewTest, AFollowedLinkIsTakenAgainstTheCurrentPage) {
    load("/mobile/appsetting/about.html");
    ASSERT_TRUE(waitUntilSettled(1));

    ASSERT_TRUE(ui::testing::followLink(*web, "../../wap/tmpl/product_detailofqiv.html?goods_id=12"));
    ASSERT_TRUE(waitUntilSettled(2));

    EXPECT_EQ(watcher->events[3], "ask " + page("/wap/tmpl/product_detailofqiv.html?goods_id=12"));
    EXPECT_EQ(watcher->types.back(), ui::WebViewNavigationType::LinkClicked);
    EXPECT_EQ(server.lastRequest().queryValue("goods_id"), "12");
    EXPECT_EQ(web->pageTitle(), "商品详情");
    ASSERT_TRUE(matchesSnapshot(*ui::render(*web), "webview_goods_sheet"));
}

TEST_F(WebViewTest, APullOnTheInnerScrollViewReloadsTheCurrentPage) {
    load("/mobile/appsetting/fabuxuzhi.html");
    ASSERT_TRUE(waitUntilSettled(1));
    auto inner = web->scrollView();
    std::weak_ptr<ui::WebView> weak = web;
    inner->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock([weak] {
        if (auto w = weak.lock()) w->reload();
    }));

    ASSERT_TRUE(ui::testing::pullDown(*inner));
    ASSERT_TRUE(waitUntilSettled(2));
    EXPECT_EQ(server.requestCount(), 4u);  // the page and its style sheet, twice
    EXPECT_EQ(watcher->types.back(), ui::WebViewNavigationType::Reload);
}

}  // namespace

namespace {

// The web view with an address check keeps to the checked origin: a page on
// it loads with its own sheet and picture, what it links from another origin
// is never asked for, and a page whose address redirects away fails.
TEST_F(WebViewTest, AnAddressCheckKeepsEveryLoadOnTheAllowedHosts) {
    kovi::testing::FakeMarketServer other;
    other.onPath("/evil.css", Reply::of("body { background: #ff0000; }").as("text/css"));
    other.onPath("/evil.png", Reply::fixture("web/mobile/appsetting/images/gallery.png").as("image/png"));
    other.onPath("/page.html", Reply::of("<html><body>elsewhere</body></html>"));
    std::string home = server.baseUrl();
    server.onPath("/mixed.html",
                  Reply::of("<html><head><title>mixed</title>"
                            "<link rel=\"stylesheet\" href=\"" + other.baseUrl() + "/evil.css\">"
                            "<link rel=\"stylesheet\" href=\"/mobile/appsetting/site.css\"></head><body>"
                            "<img src=\"/mobile/appsetting/images/gallery.png\">"
                            "<img src=\"" + other.baseUrl() + "/evil.png\">"
                            "<img src=\"/moved.png\"></body></html>"));
    server.onPath("/moved.png", Reply::redirectTo(other.baseUrl() + "/evil.png"));
    server.onPath("/away.html", Reply::redirectTo(other.baseUrl() + "/page.html"));
    web->setAddressCheck([home](std::string_view address) { return address.starts_with(home + "/"); });

    load("/mixed.html");
    ASSERT_TRUE(waitUntilSettled(1));
    EXPECT_EQ(watcher->events.back(), "finish");
    EXPECT_EQ(web->pageTitle(), "mixed");
    std::multiset<std::string> paths;
    for (const auto& request : server.requests()) paths.insert(request.path);
    EXPECT_EQ(paths, (std::multiset<std::string>{"/mixed.html", "/mobile/appsetting/site.css",
                                                 "/mobile/appsetting/images/gallery.png", "/moved.png"}));

    load("/away.html");
    ASSERT_TRUE(waitUntilSettled(2));
    EXPECT_EQ(watcher->events.back(), "fail " + std::to_string(ui::WebView::kErrorUnsupportedURL));

    web->loadRequest(ui::URLRequest::requestWithURL(other.baseUrl() + "/page.html"));
    ASSERT_TRUE(waitUntilSettled(3));
    EXPECT_EQ(watcher->events.back(), "fail " + std::to_string(ui::WebView::kErrorUnsupportedURL));
    EXPECT_EQ(other.requestCount(), 0u);
}

TEST_F(WebViewTest, TheLogNeverShowsAPagesQuery) {
    std::vector<std::string> lines;
    base::setLogSink([&lines](base::LogLevel, const std::string& line) { lines.push_back(line); });
    server.onPath("/gone.html", Reply::of("gone", 500));
    web->loadRequest(ui::URLRequest::requestWithURL(page("/gone.html?order_id=1&key=secret-key")));
    ASSERT_TRUE(waitUntilSettled(1));
    web->setAddressCheck([](std::string_view) { return false; });
    web->loadRequest(ui::URLRequest::requestWithURL(page("/other.html?key=secret-key#top")));
    ASSERT_TRUE(waitUntilSettled(2));
    base::setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 2u) << "both are logged";
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("secret-key"), std::string::npos) << line;
        EXPECT_NE(line.find(".html"), std::string::npos) << "the page itself is named: " << line;
    }
}

}  // namespace
