/*
 * Drives ui::WebView end to end: pages are served by a fake server, loaded into a view in a real
 * window, and judged by what the delegate heard, which requests arrived and which pixels were
 * drawn. A test starts a load, then runs the main run loop until the delegate has recorded enough
 * finished or failed loads, since results arrive through that loop and not from the loading call.
 * The recorded event list is the state shared by the tests and their waiting helpers, so clearing
 * it also restarts the count they wait on. Form tests build on the same fixture and reach controls
 * by their index in the document, then compare the request the server received.
 */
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
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"
#include "tests/support/FakeMarketServer.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

using kovi::testing::Reply;

// Turns the delegate's callbacks into one flat list of strings, so that a test can compare a whole
// sequence at once, including what must not happen between two events.
struct Watcher : ui::WebViewDelegate {
    // "ask <address>", "start", "finish", "fail <code>", in the order they came.
    std::vector<std::string> events;
    // Gains one entry for each "ask". Tests that clear `events` leave this list alone, so its
    // indexes do not line up with the asks still in `events`; read the last entry instead.
    std::vector<ui::WebViewNavigationType> types;
    // The answer given to each question about starting a load. It is read at the time of asking,
    // so a test can switch it between two taps.
    bool allow = true;
    bool webView_shouldStartLoadWithRequest(ui::WebView&, const ui::URLRequest& request,
                                            ui::WebViewNavigationType type) override {
        // Recorded before the answer is given, so a refused navigation still leaves its "ask",
        // with no "start" after it.
        events.push_back("ask " + request.URL);
        types.push_back(type);
        return allow;
    }
    void webViewDidStartLoad(ui::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(ui::WebView&) override { events.push_back("finish"); }
    void webView_didFailLoadWithError(ui::WebView&, const base::Error& error) override {
        events.push_back("fail " + std::to_string(error.code));
    }
    // Counts loads that have ended, whether well or badly. It is worked out from `events` each
    // time, so clearing that list puts it back to 0: for {"ask a", "start", "finish", "fail
    // -1002"} it gives 2.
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

// Gives each test its own server, web view and watcher. The base fixture supplies the window the
// view is placed in, which lets taps go through real hit testing.
class WebViewTest : public kovi::testing::UiTest {
protected:
    // Registers the site's pages before the view exists, so that a test can load one of them
    // without any set-up of its own. A test may add further paths later, as long as it does so
    // before the request for them arrives.
    WebViewTest() {
        for (const char* path : kSitePages) server.onPath(path, Reply::fixture(std::string("web") + path));
        for (const auto& [act, op] : kSiteOperations) {
            // The fixture's path is put together from the pair: {"member_evaluate", "add"} is
            // answered with web/wapofqiv/member_evaluate/add.html.
            server.on(act, op, Reply::fixture(std::string("web/wapofqiv/").append(act).append("/").append(op) + ".html"));
        }
        server.onPath("/mobile/appsetting/images/gallery.png",
                      Reply::fixture("web/mobile/appsetting/images/gallery.png").as("image/png"));
        // A preface's picture the sandbox paints; any picture stands in for it here.
        server.onPath("/pictures/preface/1.jpg",
                      Reply::fixture("web/mobile/appsetting/images/gallery.png").as("image/png"));
        // The image downloader is shared by the whole process, while some tests compare exact
        // lists or counts of requests, pictures included. It is reset here so that each test
        // starts from the same state.
        ui::ImageDownloader::resetShared();
        // The view sits at the window's origin, so on an unscrolled, unscaled page a point of the
        // page is the same point of the window. Tests that tap fixed window points depend on this.
        web = ui::makeView<ui::WebView>({0, 0, 320, 548});
        web->setDelegate(watcher);
        window->addSubview(web);
    }
    std::string page(const std::string& path) const { return server.baseUrl() + path; }
    // Only starts the load. Follow it with waitUntilSettled before looking at the document, the
    // title or the events.
    void load(const std::string& path) { web->loadRequest(ui::URLRequest::requestWithURL(page(path))); }
    // `count` is the total since `events` was last cleared, not the number of further loads. A
    // second load in the same test therefore waits for 2, or for 1 again if the events were
    // cleared in between.
    bool waitUntilSettled(std::size_t count) {
        return base::RunLoop::main().runUntil([&] { return watcher->settled() >= count; });
    }
    // A finger on the page's link that reads `text`, through the window.
    bool tapLink(const std::string& text) {
        // Without a document there is nothing to tap. This, like a text that no link carries,
        // gives false, so callers can tell a missing link from a tap that had no effect by
        // asserting the result.
        if (!web->document()) return false;
        for (const auto& link : web->document()->links()) {
            if (link.text != text) continue;
            // The link may lie below the visible part, where a tap through the window could not
            // reach it. The scroll is not animated, so the conversion on the next line already
            // works from the final offset.
            web->scrollView()->scrollRectToVisible(link.frame, false);
            // A null target view means window coordinates, which is what the tap on the window
            // takes.
            gfx::Point center = web->scrollView()->convertPoint_toView(link.frame.center(), nullptr);
            return ui::testing::tap(*window, center);
        }
        return false;
    }

    // Declared before the web view and the watcher, so it is destroyed after those two members.
    kovi::testing::FakeMarketServer server;
    std::shared_ptr<ui::WebView> web;
    std::shared_ptr<Watcher> watcher = std::make_shared<Watcher>();
};

// Looks through the image row by row and stops at the first match. Each channel may be off by less
// than 3 of 255, so 0xb0 (176) accepts 174 to 178; alpha is not compared.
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

// Covers one page from request to pixels: title, order of fetches, resolved link and drawing.
TEST_F(WebViewTest, DrawsAPageWithChineseTextItsPictureAndItsLink) {
    load("/mobile/appsetting/about.html");
    ASSERT_TRUE(waitUntilSettled(1));
    ASSERT_EQ(watcher->events.back(), "finish");

    EXPECT_EQ(web->pageTitle(), "关于我们");
    // The style sheet and the picture were fetched before the page was called finished.
    std::vector<std::string> paths;
    for (const auto& request : server.requests()) paths.push_back(request.path);
    // The vector is compared in order, so the style sheet must be asked for before the picture,
    // and nothing may be asked for twice.
    EXPECT_EQ(paths, (std::vector<std::string>{"/mobile/appsetting/about.html", "/mobile/appsetting/site.css",
                                               "/mobile/appsetting/images/gallery.png"}));
    auto links = web->document()->links();
    ASSERT_EQ(links.size(), 1u);
    // The document hands out links already resolved to absolute addresses, so they can be compared
    // with the server's full address.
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
    // Even columns are black and the next loop makes the odd ones white, so two neighbouring
    // source pixels are never alike.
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
    // The picture's 40 columns are shown 20 points wide, which at scale 2 is 40 device pixels, one
    // for each column. That gives 39 neighbouring pairs that can differ. Drawn at one pixel per
    // point and then enlarged, each value would fill two pixels and at most about half the pairs
    // would differ.
    int alternations = 0;
    for (int x = 1; x < 40; ++x) {
        // Row 10 is the middle of the picture, which is 10 points and so 20 device pixels high.
        int a = drawn->pixelAt(x - 1, 10).r8(), b = drawn->pixelAt(x, 10).r8();
        if (std::abs(a - b) > 100) ++alternations;
    }
    // Allows 3 of the 39 pairs to miss the contrast of 100, while a picture drawn at half its
    // detail stays far below 36.
    EXPECT_GE(alternations, 36);
}

// Runs through the site's pages with one web view, so each round has to undo what the last one
// left in the view and in the watcher.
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
        // Without this the finish of the previous page would still be counted, and the wait below
        // would return before the new page had loaded.
        watcher->events.clear();
        // The previous round stretched the view to its page's height. As a page's content is never
        // shorter than the view, a short page after a long one would otherwise be rendered with
        // the long one's height.
        web->setFrame({0, 0, 320, 548});
        load(c.address);
        ASSERT_TRUE(waitUntilSettled(1));
        EXPECT_EQ(watcher->events.back(), "finish");
        EXPECT_EQ(web->pageTitle(), c.title);
        ASSERT_NE(web->document(), nullptr);
        EXPECT_TRUE(web->document()->missingStyleSheets().empty());
        EXPECT_GT(web->document()->size().height, 100);

        // Growing the view to the content height brings the whole page into the rendered image,
        // not just the first 548 points.
        web->setFrame({0, 0, 320, web->scrollView()->contentSize().height});
        auto image = ui::render(*web);
        EXPECT_TRUE(matchesSnapshot(*image, std::string("webview_page_").append(c.snapshot)));
        EXPECT_TRUE(hasColor(*image, 0x33, 0x33, 0x33) || hasColor(*image, 0x22, 0x22, 0x22));  // the text
    }
    // On the publishing page the key comes after a video address with an unescaped "://" in it, so
    // this also shows that the rest of the query survives such a value.
    for (const auto& request : server.requests()) {
        if (request.path == "/wapofqiv/index.php") {
            EXPECT_EQ(request.queryValue("key"), "0a1b2c");
        }
    }
}

TEST_F(WebViewTest, ATappedLinkAsksTheDelegateThenLoadsTheNextPage) {
    load("/mobile/appsetting/about.html");
    ASSERT_TRUE(waitUntilSettled(1));
    std::string about = page("/mobile/appsetting/about.html"), terms = page("/mobile/appsetting/fabuxuzhi.html");

    // Refused by the delegate: nothing loads and the page stays.
    watcher->allow = false;
    // The refused tap is delivered and asked about, which is why tapLink still returns true; only
    // the load behind it does not happen.
    ASSERT_TRUE(tapLink("阅读《发布须知》"));
    EXPECT_EQ(watcher->events.back(), "ask " + terms);
    EXPECT_EQ(web->pageTitle(), "关于我们");
    EXPECT_EQ(web->request()->URL, about);

    watcher->allow = true;
    ASSERT_TRUE(tapLink("阅读《发布须知》"));
    // The refused tap added neither a finish nor a failure, so the total to wait for is 2: the
    // first page and this one.
    ASSERT_TRUE(waitUntilSettled(2));
    // The first "ask" for the terms page stands alone because it was refused. The second is
    // followed by a start and a finish.
    EXPECT_EQ(watcher->events, (std::vector<std::string>{"ask " + about, "start", "finish", "ask " + terms,
                                                         "ask " + terms, "start", "finish"}));
    EXPECT_EQ(watcher->types.back(), ui::WebViewNavigationType::LinkClicked);
    // The first page took three requests (page, style sheet, picture), so the linked page is at
    // index 3. Its own style sheet may follow, hence "at least" 4.
    ASSERT_GE(server.requestCount(), 4u);
    EXPECT_EQ(server.requests()[3].path, "/mobile/appsetting/fabuxuzhi.html");
    EXPECT_EQ(web->pageTitle(), "发布须知");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.location.href"), terms);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("window.location.href;"), terms);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("alert(document.cookie)"), "");
}

TEST_F(WebViewTest, AddressesOtherThanWebOnesAreRefusedAsFailedLoads) {
    load("/mobile/appsetting/about.html");
    ASSERT_TRUE(waitUntilSettled(1));
    // Taken after the first page has fully loaded, so the comparison at the end of the test counts
    // only what came later.
    std::size_t requests = server.requestCount();
    std::string about = page("/mobile/appsetting/about.html");

    // The schemes are tried in mixed case and with a leading space as well, so a check that
    // compares the raw start of the string would not pass.
    const char* const refused[] = {"file:///etc/passwd", "javascript:alert(document.cookie)",
                                   " JavaScript:alert(1)", "kovi://pay?amount=1", "about:blank", "data:text/html,hi"};
    for (const char* address : refused) {
        SCOPED_TRACE(address);
        watcher->events.clear();
        web->loadRequest(ui::URLRequest::requestWithURL(address));
        EXPECT_TRUE(watcher->events.empty());  // never inside the caller's own call
        ASSERT_TRUE(waitUntilSettled(1));
        // The failure is the only event: the delegate is neither asked about such an address nor
        // told of a start.
        EXPECT_EQ(watcher->events, (std::vector<std::string>{"fail -1002"}));
        EXPECT_FALSE(web->isLoading());
        // A refused load leaves the current request in place, so the view still names the page it
        // is showing.
        EXPECT_EQ(web->request()->URL, about);
    }

    // A link in a page to such an address is refused the same way.
    server.onPath("/bridge.html", Reply::of(R"html(<a href="javascript:window.kovi.pay(1)">pay</a>
                                               <a href="file:///etc/passwd">file</a>)html"));
    watcher->events.clear();
    load("/bridge.html");
    ASSERT_TRUE(waitUntilSettled(1));
    for (const char* text : {"pay", "file"}) {
        // Cleared for each link, so that the comparison below sees this tap's events alone and the
        // wait starts from 0.
        watcher->events.clear();
        ASSERT_TRUE(tapLink(text));
        ASSERT_TRUE(waitUntilSettled(1));
        EXPECT_EQ(watcher->events, (std::vector<std::string>{"fail -1002"}));
    }
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.location.href"), page("/bridge.html"));
    // The one further request is for the bridge page itself. None of the refused addresses,
    // whether loaded directly or tapped, reached the server.
    EXPECT_EQ(server.requestCount(), requests + 1);
}

TEST_F(WebViewTest, TheInnerScrollViewIsAsTallAsTheLaidOutPage) {
    // Made lower than the page on purpose: the content is at least as tall as the view, so in a
    // tall view the height might come from the view and not from the page.
    web->setFrame({0, 0, 320, 200});
    load("/kuaidi/trace.html");
    ASSERT_TRUE(waitUntilSettled(1));
    ASSERT_EQ(watcher->events.back(), "finish");

    double height = web->scrollView()->contentSize().height;
    EXPECT_DOUBLE_EQ(height, web->document()->size().height);
    EXPECT_GT(height, 500);  // nine entries of the parcel's journey

    // The parcel trace grows the web view to its content: the height then stays.
    web->setFrame({0, 0, 320, height});
    // Lays the view out at once, so that the content size read next belongs to the new frame and
    // not to the old one.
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
    // The view still has the trace page's height from above, and the one-line page is stretched to
    // exactly that.
    EXPECT_DOUBLE_EQ(web->scrollView()->contentSize().height, height);
}

// The block is 640 wide in a view of 320, so the page is drawn at half size and its 2000 points of
// height become 1000. The same factor has to be applied to taps: window point (20, 45) is page
// point (40, 90), inside the link's 100 points. With scaling turned off and the page loaded again,
// the full 2000 return.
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
    // Covers three ways for a picture to fail: an image answered with 404, one answered normally
    // with bytes that cannot be decoded, and a CSS background that is missing. The relative
    // background address resolves to /nowhere.png.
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

// Three failures at different stages: an error status from the server, a body that is too long,
// and a page that arrives whole but is too costly to lay out.
TEST_F(WebViewTest, AFailedLoadIsReported) {
    server.onPath("/gone.html", Reply::of("gone", 500));
    load("/gone.html");
    ASSERT_TRUE(waitUntilSettled(1));
    // Unlike an address of an unsupported kind, this one is asked about and started, as the error
    // is only known once the server answers.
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
    // The tables are never closed, so each one lies within the cell of the one before, 40 levels
    // deep.
    for (int i = 0; i < 40; ++i) nested += "<table><tr><td>";
    server.onPath("/nested.html", Reply::of(nested));
    watcher->events.clear();
    load("/nested.html");
    ASSERT_TRUE(waitUntilSettled(1));
    EXPECT_EQ(watcher->events.back(), "fail " + std::to_string(ui::WebView::kErrorUnreadablePage));
    EXPECT_FALSE(web->isLoading());
    // No load in this test has succeeded, so a document here could only have come from the nested
    // page.
    EXPECT_EQ(web->document(), nullptr);
}

TEST_F(WebViewTest, ANewerLoadSilencesTheOlderOne) {
    // The server keeps this answer back until releaseHeld, which fixes the order: the older load
    // is answered only after the newer one has finished.
    server.onPath("/slow.html", Reply::of("<p>slow</p>").heldUntilReleased());
    load("/slow.html");
    load("/mobile/appsetting/fabuxuzhi.html");
    ASSERT_TRUE(waitUntilSettled(1));
    // The three are the slow page, the newer page and its style sheet. Waiting for them makes sure
    // the slow request has really reached the server before its answer is released.
    ASSERT_TRUE(server.waitForRequests(3));
    server.releaseHeld();
    // The late answer has to get all the way through before the checks below mean anything: first
    // the HTTP client finishes its transfers, then the main loop runs whatever they queued.
    // Checked earlier, the count would be 1 even if the old load were about to report.
    ASSERT_TRUE(net::HttpClient::shared().waitUntilSettled(5));
    base::RunLoop::main().runUntilIdle();
    // Exactly one ending in all, so the replaced load reports neither a finish nor a failure.
    EXPECT_EQ(watcher->settled(), 1u);
    EXPECT_EQ(web->pageTitle(), "发布须知");
}

TEST_F(WebViewTest, AFollowedLinkIsTakenAgainstTheCurrentPage) {
    load("/mobile/appsetting/about.html");
    ASSERT_TRUE(waitUntilSettled(1));

    // Resolved from /mobile/appsetting/about.html, the two ".." steps climb out of appsetting and
    // mobile to the root, which gives /wap/tmpl/product_detailofqiv.html.
    ASSERT_TRUE(ui::testing::followLink(*web, "../../wap/tmpl/product_detailofqiv.html?goods_id=12"));
    ASSERT_TRUE(waitUntilSettled(2));

    // The first page's ask, start and finish take indexes 0 to 2, so 3 is the question about the
    // followed link.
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
    // The block is kept by the header, and the header by the web view's own scroll view. A strong
    // pointer in it would close a circle and keep the view alive for good.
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
    // A second server has a base address of its own and so counts as another origin. Its request
    // count is the proof that nothing left the allowed one.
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
    // The address itself passes the check, so this picture is requested; it is the redirect's
    // target that must be refused.
    server.onPath("/moved.png", Reply::redirectTo(other.baseUrl() + "/evil.png"));
    server.onPath("/away.html", Reply::redirectTo(other.baseUrl() + "/page.html"));
    web->setAddressCheck([home](std::string_view address) { return address.starts_with(home + "/"); });

    load("/mixed.html");
    ASSERT_TRUE(waitUntilSettled(1));
    EXPECT_EQ(watcher->events.back(), "finish");
    EXPECT_EQ(web->pageTitle(), "mixed");
    std::multiset<std::string> paths;
    for (const auto& request : server.requests()) paths.insert(request.path);
    // A multiset ignores the order in which pictures arrive but still notices one that is fetched
    // twice.
    EXPECT_EQ(paths, (std::multiset<std::string>{"/mixed.html", "/mobile/appsetting/site.css",
                                                 "/mobile/appsetting/images/gallery.png", "/moved.png"}));

    load("/away.html");
    ASSERT_TRUE(waitUntilSettled(2));
    // A redirect out of the allowed origin ends with the same error as asking for such an address
    // directly, as the next load shows.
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
    // The two loads fail in different places, one on the server's error and one on the address
    // check, and the key is in both queries. The second address also has a fragment after it.
    web->loadRequest(ui::URLRequest::requestWithURL(page("/gone.html?order_id=1&key=secret-key")));
    ASSERT_TRUE(waitUntilSettled(1));
    web->setAddressCheck([](std::string_view) { return false; });
    web->loadRequest(ui::URLRequest::requestWithURL(page("/other.html?key=secret-key#top")));
    ASSERT_TRUE(waitUntilSettled(2));
    base::setLogSink(nullptr);
    // One line for each failure. The exact number also keeps the loop below from passing on an
    // empty list.
    ASSERT_EQ(lines.size(), 2u) << "both are logged";
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("secret-key"), std::string::npos) << line;
        EXPECT_NE(line.find(".html"), std::string::npos) << "the page itself is named: " << line;
    }
}


// Pages with forms: a view for each control, found by its index among the
// document's controls.
class WebFormTest : public WebViewTest {
protected:
    // The file chooser is static and so outlives the test, while a test's chooser may refer to its
    // local variables. It is dropped here because TearDown also runs when an assertion has ended
    // the test early.
    void TearDown() override {
        ui::WebView::setFileChooser(nullptr);
        WebViewTest::TearDown();
    }
    // Serves `html` as /form.html and waits for one more ending than there has been so far, so it
    // can be called again in the same test with a new page. The count is read after the load was
    // started, which works because a load does not report inside the starting call. A page that
    // fails to load gives false.
    bool open(const std::string& html) {
        server.onPath("/form.html", Reply::of(html));
        load("/form.html");
        return waitUntilSettled(watcher->settled() + 1) && watcher->events.back() == "finish";
    }
    // The index counts each control of the document in page order, hidden and disabled ones
    // included. A control of another kind gives null, so choose `T` to match the page's markup.
    template <typename T>
    std::shared_ptr<T> control(std::size_t index) {
        return std::dynamic_pointer_cast<T>(web->formControlView(index));
    }
    bool tapControl(std::size_t index) {
        auto view = web->formControlView(index);
        return view && ui::testing::tap(*view);
    }
    // Gives a copy of the latest request to `path`, later ones overwriting earlier ones, or
    // nothing if there was none. The path is compared without its query.
    std::optional<kovi::testing::RecordedRequest> lastTo(const std::string& path) const {
        std::optional<kovi::testing::RecordedRequest> found;
        for (const auto& request : server.requests()) {
            if (request.path == path) found = request;
        }
        return found;
    }
    // Read watcher->settled() before the tap that sends the form and pass it in here; read
    // afterwards, it might already include the answer.
    bool submitted(std::size_t settledBefore) { return waitUntilSettled(settledBefore + 1); }
};

// Each kind of control takes what a person enters, and the form sends it by
// GET as the query of its action, in the order of the page, encoded byte for byte.
TEST_F(WebFormTest, EveryKindOfControlTakesInputAndAGetFormSendsItAsTheQuery) {
    // Indexes follow the markup: q 0, pw 1, note 2, class 3, anon 4, off 5, the two stars 6 and 7,
    // the hidden key 8, the disabled field 9, then the two submit buttons 10 and 11.
    ASSERT_TRUE(open(
        "<body style='margin:0'><form action='/search?old=1#top' method='get'>"
        "<input name='q'><input type='password' name='pw'><br>"
        "<textarea name='note'></textarea><br>"
        "<select name='class'><option value='1'>油画</option><option value='2'>国画</option></select>"
        "<input type='checkbox' name='anon' value='1'><input type='checkbox' name='off' checked>"
        "<input type='radio' name='star' value='4' checked><input type='radio' name='star' value='5'>"
        "<input type='hidden' name='key' value='k&amp;1'><input type='text' name='gone' value='x' disabled>"
        "<input type='submit' name='go' value='搜索'><input type='submit' name='other' value='x'>"
        "</form>"));
    server.onPath("/search", Reply::of("<title>结果</title>"));

    ASSERT_TRUE(tapControl(0));
    EXPECT_TRUE(web->formControlView(0)->isFirstResponder());
    ASSERT_TRUE(ui::testing::typeText(*control<ui::TextField>(0), "油画 & 山水"));
    ASSERT_TRUE(ui::testing::typeText(*control<ui::TextField>(1), "p w"));
    EXPECT_TRUE(control<ui::TextField>(1)->isSecureTextEntry());
    ASSERT_TRUE(ui::testing::typeText(*control<ui::TextView>(2), "一\n二"));
    ASSERT_TRUE(tapControl(3));
    // The select offers its options in an alert. Button 1 is the second option, whose value "2" is
    // what gets sent, not its label.
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(tapControl(4));
    // This box starts out checked, so the tap clears it and its name must be absent from the
    // query.
    ASSERT_TRUE(tapControl(5));
    ASSERT_TRUE(tapControl(7));
    server.clearRequests();
    std::size_t before = watcher->settled();
    ASSERT_TRUE(tapControl(10));
    ASSERT_TRUE(submitted(before));

    auto sent = lastTo("/search");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "GET");
    // The form's values replace the action's own query, so old=1 is gone, as is the #top fragment.
    // A space becomes %20, the text area's line feed is sent as %0D%0A, and the key's k&1 becomes
    // k%261. Left out are the cleared box, the first star, the disabled field and the submit
    // button that was not tapped.
    EXPECT_EQ(sent->rawQuery,
              "q=%E6%B2%B9%E7%94%BB%20%26%20%E5%B1%B1%E6%B0%B4&pw=p%20w&note=%E4%B8%80%0D%0A%E4%BA%8C&class=2"
              "&anon=1&star=5&key=k%261&go=%E6%90%9C%E7%B4%A2");
    EXPECT_EQ(web->pageTitle(), "结果");
    EXPECT_EQ(watcher->types.back(), ui::WebViewNavigationType::FormSubmitted);
}

// Return in a field goes on to the form's next field, a text area included;
// in its last field it sends a POST form, form-encoded; the server's redirect
// after it is followed, and the page it leads to is the one a reload asks for
// again, by GET, without sending the form twice.
TEST_F(WebFormTest, ReturnSendsAPostFormAndTheRedirectAfterItIsFollowed) {
    ASSERT_TRUE(open("<form action='/publish?act=store_goods_add' method='post'>"
                     "<input name='goods_name'><textarea name='desc'>旧</textarea><input name='price'>"
                     "<input type='submit' value='发布'></form>"));
    server.onPath("/publish", Reply::redirectTo(page("/done.html")));
    server.onPath("/done.html", Reply::of("<title>发布成功</title>"));

    ASSERT_TRUE(tapControl(0));
    ASSERT_TRUE(ui::testing::typeText(*control<ui::TextField>(0), "暮色=山水+1"));
    server.clearRequests();
    std::size_t before = watcher->settled();
    ASSERT_TRUE(ui::testing::pressReturn());
    // Gives a form sent by mistake the time to reach the server, without which the check for no
    // requests would prove little.
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(web->formControlView(1)->isFirstResponder()) << "on to the text area";
    EXPECT_TRUE(server.requests().empty()) << "a half-filled form is not sent";
    ASSERT_TRUE(tapControl(2));
    ASSERT_TRUE(ui::testing::typeText(*control<ui::TextField>(2), "12"));
    ASSERT_TRUE(ui::testing::pressReturn());
    // The POST and the redirected GET count as a single load with one ending, although the server
    // sees two requests.
    ASSERT_TRUE(submitted(before));

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    // With POST the action's own query is kept, and the form's values travel in the body.
    EXPECT_EQ(requests[0].rawQuery, "act=store_goods_add");
    // "=" and "+" are escaped as %3D and %2B, as a reader of form data would take them for a
    // separator and a space. The submit button has no name and adds nothing.
    EXPECT_EQ(requests[0].body,
              "goods_name=%E6%9A%AE%E8%89%B2%3D%E5%B1%B1%E6%B0%B4%2B1&desc=%E6%97%A7&price=12");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].path, "/done.html");
    EXPECT_EQ(web->pageTitle(), "发布成功");
    ASSERT_TRUE(web->request());
    EXPECT_EQ(web->request()->URL, page("/done.html"));
    EXPECT_EQ(web->request()->HTTPMethod, "GET");

    server.clearRequests();
    web->reload();
    // Counted from before the form was sent: one ending for the submission and one for the reload.
    ASSERT_TRUE(waitUntilSettled(before + 2));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].path, "/done.html");
}

// A file input offers the app's picker; the picture picked goes in a
// multipart body beside the text fields, and the input shows its name.
TEST_F(WebFormTest, AFileInputSendsThePickedPictureAsMultipart) {
    std::vector<std::string> asked;
    ui::WebView::setFileChooser([&asked](ui::WebView&, const std::string& accept, auto done) {
        asked.push_back(accept);
        // The length is given because the bytes contain a zero, at which a plain C string would
        // end. They also hold a line break followed by a dash, which is how a multipart delimiter
        // begins, so the body must be split at the full boundary only.
        done(ui::WebView::File{"album.jpg", "image/jpeg", std::string("\xff\xd8\x00jpeg\r\n--", 10)});
    });
    ASSERT_TRUE(open("<form action='/upload' method='post'><input name='title' value='山'>"
                     "<input type='file' name='pic' accept='image/*'><input type='file' name='none'>"
                     "<input type='submit'></form>"));
    server.onPath("/upload", Reply::of("<title>好</title>"));
    ASSERT_TRUE(tapControl(1));
    // The chooser is called once and is given the input's accept attribute unchanged.
    EXPECT_EQ(asked, std::vector<std::string>{"image/*"});
    server.clearRequests();
    std::size_t before = watcher->settled();
    ASSERT_TRUE(tapControl(3));
    ASSERT_TRUE(submitted(before));

    auto sent = lastTo("/upload");
    ASSERT_TRUE(sent);
    // The form names no encoding of its own; holding file inputs is enough to make it multipart.
    EXPECT_TRUE(sent->header("Content-Type").starts_with("multipart/form-data; boundary="));
    ASSERT_EQ(sent->parts.size(), 3u);
    EXPECT_EQ(sent->parts[0].name, "title");
    EXPECT_EQ(sent->parts[0].bytes, "山");
    EXPECT_EQ(sent->parts[1].name, "pic");
    EXPECT_EQ(sent->parts[1].fileName, "album.jpg");
    EXPECT_EQ(sent->parts[1].contentType, "image/jpeg");
    EXPECT_EQ(sent->parts[1].bytes, std::string("\xff\xd8\x00jpeg\r\n--", 10));
    // A file input with nothing picked still sends its part, with no bytes in it. The unnamed
    // submit button sends none, which leaves three.
    EXPECT_EQ(sent->parts[2].name, "none");
    EXPECT_EQ(sent->parts[2].bytes, "");
}

// A form may only go where the page's loads may: another host or scheme
// fails through did-fail and nothing is sent.
TEST_F(WebFormTest, AFormToAnotherHostOrSchemeIsRefused) {
    kovi::testing::FakeMarketServer other;
    const std::string origin = server.baseUrl();
    // Set before the first page is opened, so the form page itself has to pass it too.
    web->setAddressCheck([origin](std::string_view address) { return address.starts_with(origin + "/"); });
    const std::string actions[] = {other.baseUrl() + "/steal", "javascript:alert(1)", "file:///etc/passwd"};
    for (const auto& action : actions) {
        SCOPED_TRACE(action);
        // The form is opened afresh for each action, and the count to wait from is read only
        // afterwards, so that the page's own finish is not taken for the answer.
        ASSERT_TRUE(open("<form action='" + action + "' method='post'><input name='pw' value='secret'>"
                         "<input type='submit'></form>"));
        std::size_t before = watcher->settled();
        ASSERT_TRUE(tapControl(1));
        ASSERT_TRUE(submitted(before));
        EXPECT_EQ(watcher->events.back(), "fail " + std::to_string(ui::WebView::kErrorUnsupportedURL));
    }
    EXPECT_EQ(other.requestCount(), 0u);
}

// Cookies a page's server sets come back with the form it then sends.
TEST_F(WebFormTest, CookiesTheServerSetsAreSentBack) {
    Reply withCookie = Reply::of("<form action='/next' method='post'><input name='a' value='1'>"
                                 "<input type='submit'></form>");
    // The reply is built by hand instead of through open(), as it needs a header. Path=/ is what
    // makes the cookie apply to /next as well.
    withCookie.headers.emplace_back("Set-Cookie", "session=s1; Path=/");
    server.onPath("/form.html", withCookie);
    server.onPath("/next", Reply::of("<title>下一页</title>"));
    load("/form.html");
    ASSERT_TRUE(waitUntilSettled(1));
    std::size_t before = watcher->settled();
    ASSERT_TRUE(tapControl(1));
    ASSERT_TRUE(submitted(before));
    auto sent = lastTo("/next");
    ASSERT_TRUE(sent);
    // Only the name and value are sent back; the Path attribute stays with the client.
    EXPECT_EQ(sent->header("Cookie"), "session=s1");
}

// What was typed stays when the page is laid out again, the views follow
// their controls, and a field takes no more than its length allows.
TEST_F(WebFormTest, FieldsKeepTheirTextThroughLayoutAndTheirLengthLimit) {
    ASSERT_TRUE(open("<body style='margin:0'><form><input name='price' maxlength='4' style='width:50%'>"
                     "<textarea name='d' maxlength='3'></textarea></form>"));
    auto price = control<ui::TextField>(0);
    ASSERT_TRUE(ui::testing::typeText(*price, "123456"));
    EXPECT_EQ(price->text(), "1234");
    ASSERT_TRUE(ui::testing::typeText(*control<ui::TextView>(1), "一二三四"));
    // The limit counts characters, not bytes: each of these takes three bytes in UTF-8, and three
    // whole characters remain.
    EXPECT_EQ(control<ui::TextView>(1)->text(), "一二三");
    double width = price->frame().width();
    web->setFrame({0, 0, 200, 548});
    // The controls are moved by a layout that runs from the main loop, so the test waits for the
    // width to change before it checks the new one.
    base::RunLoop::main().runUntil([&] { return price->frame().width() != width; });
    EXPECT_EQ(price->frame().width(), 100 + 2 * 4 + 2);  // half the page, and its padding and border
    // Layout moves the existing view and does not make a new one, which is how the text and a
    // pointer held from before both stay good.
    EXPECT_EQ(control<ui::TextField>(0), price);
    EXPECT_EQ(price->text(), "1234");
}

// A tap on the page away from the fields ends their editing, as in a
// browser: the text area's caret goes and what was typed stays.
TEST_F(WebFormTest, ATapOnThePageAwayFromTheFieldsEndsEditing) {
    ASSERT_TRUE(open("<body style='margin:0'><form><textarea name='d' rows='2'></textarea></form>"
                     "<p style='margin-top:200px'>说明</p>"));
    auto area = control<ui::TextView>(0);
    ASSERT_TRUE(ui::testing::typeText(*area, "山水"));
    ASSERT_TRUE(area->isFirstResponder());
    // The point lies in the blank stretch that the paragraph's 200-point margin leaves below the
    // text area, so it hits neither a field nor text.
    ASSERT_TRUE(ui::testing::tap(*window, {160, 150}));
    EXPECT_FALSE(area->isFirstResponder());
    EXPECT_EQ(area->text(), "山水");
}

// What is typed into a page never reaches the log, even when sending it fails.
TEST_F(WebFormTest, TypedValuesNeverReachTheLog) {
    std::vector<std::string> lines;
    base::setLogSink([&lines](base::LogLevel, const std::string& line) { lines.push_back(line); });
    // The form names no method and so goes by GET, which puts the typed value into the very
    // address whose load then fails.
    ASSERT_TRUE(open("<form action='/broken'><input name='pw'><input type='submit'></form>"));
    server.onPath("/broken", Reply::of("no", 500));
    ASSERT_TRUE(ui::testing::typeText(*control<ui::TextField>(0), "typed-secret"));
    std::size_t before = watcher->settled();
    ASSERT_TRUE(tapControl(1));
    ASSERT_TRUE(submitted(before));
    base::setLogSink(nullptr);
    // An empty log would let the loop below pass without having checked anything.
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) EXPECT_EQ(line.find("typed-secret"), std::string::npos) << line;
}


// A field is as wide as the page draws it: a tap on its padding or border,
// near either edge, gives it the focus.
TEST_F(WebFormTest, AFieldTakesATapAnywhereInsideItsBorder) {
    ASSERT_TRUE(open("<body style='margin:10px'><form>"
                     "<input name='a' style='width:200px;padding:0 12px;border:1px solid #ccc'><br>"
                     "<textarea name='b' style='width:200px;padding:10px;border:1px solid #ccc'></textarea>"
                     "<select name='c' style='padding:0 10px'><option>油画</option></select></form>"));
    const struct {
        std::size_t control;
        double width;  // the border box
    } cases[] = {{0, 200 + 24 + 2}, {1, 200 + 20 + 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        auto view = web->formControlView(c.control);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->frame().minX(), 10);
        EXPECT_EQ(view->frame().width(), c.width);
        gfx::Rect onScreen = view->convertRect_toView(view->bounds(), nullptr);
        // Two points in from either edge is past the 1-point border and still within the padding,
        // where no text is.
        for (double x : {onScreen.minX() + 2, onScreen.maxX() - 2}) {
            ASSERT_TRUE(ui::testing::tap(*window, {x, onScreen.midY()}));
            EXPECT_TRUE(view->isFirstResponder()) << "a tap at " << x;
            // Gives up the focus, so that the next tap has to win it again and cannot pass on the
            // strength of the last one.
            view->resignFirstResponder();
        }
    }
    // A select's sheet opens from its padding too.
    gfx::Rect select = web->formControlView(2)->convertRect_toView(web->formControlView(2)->bounds(), nullptr);
    ASSERT_TRUE(ui::testing::tap(*window, {select.maxX() - 3, select.midY()}));
    EXPECT_TRUE(ui::testing::presentedAlert());
}

// A text area shows the page's placeholder, in grey, until something is typed.
TEST_F(WebFormTest, ATextAreaShowsItsPlaceholderUntilTyped) {
    ASSERT_TRUE(open("<body style='margin:10px'><form><textarea name='d' rows='4' placeholder='说说您对作品的评价' "
                     "style='width:280px;font-size:16px'></textarea></form>"));
    auto area = control<ui::TextView>(0);
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(hasColor(*ui::render(*area), 179, 179, 179));
    ASSERT_TRUE(ui::testing::typeText(*area, "好"));
    EXPECT_FALSE(hasColor(*ui::render(*area), 179, 179, 179));
}

// The answer to a form sent from far down a long page shows from its top,
// below the translucent bar, as every newly loaded page does: not at the
// offset the form was scrolled to, where the short answer has nothing.
TEST_F(WebFormTest, TheAnswerToASubmittedFormShowsFromItsTopBelowTheBar) {
    auto screen = std::make_shared<ui::ViewController>();
    screen->init();
    // The view moves from the window into a screen that is pushed, because only there does a bar
    // cover the top of its content.
    web->removeFromSuperview();
    web->setFrame(screen->view()->bounds());
    screen->view()->addSubview(web);
    ui::testing::pushOverFirstScreen(*window, screen);
    // Thirty paragraphs push the form well below the first screenful, so that reaching its button
    // takes real scrolling.
    std::string lines;
    for (int i = 1; i <= 30; ++i) lines += "<p>作品说明第" + std::to_string(i) + "行</p>";
    ASSERT_TRUE(open("<body style='margin:12px'><h3>编辑作品</h3>" + lines +
                     "<form action='/saved' method='post'><input name='n' value='暮色'>"
                     "<input type='submit' value='保存'></form>"));
    // The bar covers the top 64 points. An offset of -64 moves the content down by that much, so
    // the page's first line starts right below the bar.
    EXPECT_EQ(web->scrollView()->contentOffset().y, -64) << "the page's top shows below the bar";
    server.onPath("/saved", Reply::of("<title>已保存</title><body style='margin:12px'><h3 style='color:#65c8d0'>"
                                      "已保存</h3><p>作品已保存，等待审核。</p></body>"));
    auto button = web->formControlView(1);
    web->scrollView()->scrollRectToVisible(button->frame(), false);
    // Makes sure the view is far from the top before the form is sent; otherwise the offset
    // checked after the answer would prove nothing.
    ASSERT_GT(web->scrollView()->contentOffset().y, 300);
    std::size_t before = watcher->settled();
    ASSERT_TRUE(ui::testing::tap(*button));
    ASSERT_TRUE(submitted(before));
    ASSERT_EQ(web->pageTitle(), "已保存");
    EXPECT_EQ(web->scrollView()->contentOffset().y, -64);
    EXPECT_TRUE(matchesSnapshot(*ui::testing::renderScreen(), "webview_answer_at_top"));

    // A reload keeps the place read to.
    web->scrollView()->setContentOffset({0, 20});
    // An offset of 20 is neither the top (-64) nor where the form was sent from, so finding it
    // again can only mean that the reload kept it.
    web->reload();
    ASSERT_TRUE(waitUntilSettled(before + 2));
    EXPECT_EQ(web->scrollView()->contentOffset().y, 20);
}

// A form as a person sees it once filled in: typed text, the chosen option,
// the marks of check boxes and radio buttons, the picked file's name.
TEST_F(WebFormTest, AFilledFormShowsWhatWasEntered) {
    ui::WebView::setFileChooser([](ui::WebView&, const std::string&, auto done) {
        done(ui::WebView::File{"album.jpg", "image/jpeg", "x"});
    });
    // Indexes here: name 0, price 1, select 2, text area 3, check box 4, radio buttons 5 and 6,
    // file 7. The price is left untouched, so the picture shows a placeholder beside filled
    // fields.
    ASSERT_TRUE(open("<body style='margin:12px;font-size:15px'><form method='post' action='/x'>"
                     "<p>名称 <input name='n' style='width:200px;font-size:15px' placeholder='请输入'></p>"
                     "<p>价格 <input name='p' placeholder='请输入价格'></p>"
                     "<p><select name='c'><option>油画</option><option>国画山水</option></select></p>"
                     "<p><textarea name='d' rows='3' style='width:280px'></textarea></p>"
                     "<p><input type='checkbox' name='a'> 匿名 <input type='radio' name='s' value='1'> 一星 "
                     "<input type='radio' name='s' value='5' checked> 五星</p>"
                     "<p><input type='file' name='f'></p><p><input type='submit' value='发布作品'>"
                     "<button style='margin-left:8px;padding:4px 12px;background:#65c8d0;color:white;border:0'>"
                     "保存</button></p></form>"));
    ASSERT_TRUE(ui::testing::typeText(*control<ui::TextField>(0), "暮色山水"));
    ASSERT_TRUE(tapControl(2));
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(ui::testing::typeText(*control<ui::TextView>(3), "宣纸设色，写江南三月烟雨。"));
    ASSERT_TRUE(tapControl(4));
    ASSERT_TRUE(tapControl(7));
    // Ends editing before the snapshot, so that no caret is drawn in the text area.
    control<ui::TextView>(3)->resignFirstResponder();
    ASSERT_TRUE(matchesSnapshot(*ui::render(*web), "webview_form_filled"));
}

}  // namespace
