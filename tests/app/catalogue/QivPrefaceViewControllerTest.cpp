// An exhibition's preface: its page from the marketplace's own host only, a
// failure that says so, and both buttons leading to the exhibition's works.

#include "app/catalogue/QivPrefaceViewController.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/catalogue/QivPaintCollectionViewController.hpp"
#include "tests/app/catalogue/ExhibitionTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// The server, the navigation stack and the tab bar used below come from ExhibitionTest; this class
// adds the way to open a preface and to read how its page fared.
class QivPrefaceViewControllerTest : public ExhibitionTest {
protected:
    QivPrefaceViewControllerTest() {
        // A successful but empty goods list, set before each test, so that a test which goes on to
        // the works has an answer ready there.
        server.on("exhibition", "exhibition_goodslist", R"({"state":1,"datas":[]})");
    }

    // The address goes into the record exactly as given, good or bad. The model and intoHome are
    // set after init() but before the push, so the screen has both by the time it is shown.
    std::shared_ptr<QivPrefaceViewController> openPreface(const std::string& address, int intoHome = 0) {
        auto preface = std::make_shared<QivPrefaceViewController>();
        preface->init();
        auto record = exhibition(1, "山水之间——林青个人作品展", 0);
        record["activity_deurl"] = address;
        preface->activityModel = makeRecord<ActivityModel>(record);
        preface->intoHome = intoHome;
        push(preface);
        return preface;
    }
    // Runs the main loop until the web view stops loading, for 10 seconds at most. Stopping is not
    // succeeding, so a caller still has to look at page->hasFailed().
    bool loaded(const QivPrefaceViewController& preface) {
        return base::RunLoop::main().runUntil([&] { return !preface.mainWebView->isLoading(); }, 10);
    }
    static bool saysItFailed() {
        auto texts = ui::testing::hudTexts();
        return std::find(texts.begin(), texts.end(), QivCheckedWebPage::kLoadFailedText) != texts.end();
    }
    // Counts the requests for pages under /mobile/cache/ and leaves out the API calls, such as the
    // one for the exhibition's goods.
    std::size_t pageRequests() const {
        std::size_t count = 0;
        for (const auto& r : server.requests()) count += r.path.starts_with("/mobile/cache/") ? 1 : 0;
        return count;
    }
};

TEST_F(QivPrefaceViewControllerTest, ThePageLoadsUnderTheBarWithTheButtonBelowIt) {
    auto preface = openPreface(server.baseUrl() + "/mobile/cache/activity_1.html");
    EXPECT_EQ(preface->title(), "展览前言");
    EXPECT_EQ(preface->mainWebView->frame(), gfx::Rect(0, 64, 320, 418));
    // The page ends at 64 + 418 = 482, so the button starts 16 points below it. Its right edge,
    // 188 + 120 = 308, leaves 12 points of the 320 wide screen.
    EXPECT_EQ(preface->enterButton->frame(), gfx::Rect(188, 498, 120, 40));
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    ASSERT_TRUE(loaded(*preface));
    settle();
    EXPECT_EQ(preface->mainWebView->pageTitle(), "展览前言");
    EXPECT_FALSE(preface->page->hasFailed());
    EXPECT_TRUE(preface->page->failedLine()->isHidden());
    EXPECT_TRUE(ui::testing::hudTexts().empty());
    EXPECT_TRUE(screenMatchesSnapshot("exhibition_preface"));
}

TEST_F(QivPrefaceViewControllerTest, SkipAndEnterBothOpenTheWorksWithWhereThePrefaceCameFrom) {
    struct Case {
        const char* button;
        int intoHome;
    };
    for (const auto& c : {Case{"跳过", 0}, Case{"进入作品", 1}, Case{"跳过", 1}}) {
        SCOPED_TRACE(c.button);
        // Drops the stack of the case before, so that top() can find only screens this case
        // pushed.
        nav = nullptr;
        auto preface = openPreface(server.baseUrl() + "/mobile/cache/activity_1.html", c.intoHome);
        // The second round presses the same button after coming back, which shows that one visit
        // to the works does not use it up.
        for (int round = 0; round < 2; ++round) {
            if (std::string(c.button) == "跳过") {
                ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
            } else {
                ASSERT_TRUE(ui::testing::tap(*preface->enterButton));
            }
            // Lets the push run its course before the top screen is read.
            base::RunLoop::main().advance(1);
            auto works = top<QivPaintCollectionViewController>();
            ASSERT_TRUE(works) << "round " << round;
            EXPECT_EQ(works->categoryType, QivPaintCollectionViewController::kExhibitionCategory);
            EXPECT_EQ(works->activityModel, preface->activityModel);
            EXPECT_EQ(works->intoHome, c.intoHome);
            nav->popViewControllerAnimated(false);
            base::RunLoop::main().advance(1);
            EXPECT_EQ(top<QivPrefaceViewController>(), preface) << "the preface stays below the works";
        }
    }
}

TEST_F(QivPrefaceViewControllerTest, AnAddressOffTheMarketplacesHostsIsNeverAskedForAndShowsTheFailure) {
    const std::string port = std::to_string(server.port());
    // Each address breaks a different rule: none at all, a foreign host, a wrong scheme, a wrong
    // port, a user name before the real host, and a backslash that URL parsers read in different
    // ways. The wrong port is 1, or 2 should the server itself be on 1.
    const std::string cases[] = {
        "",
        "http://example.com/mobile/cache/activity_1.html",
        "ftp://127.0.0.1:" + port + "/mobile/cache/activity_1.html",
        "javascript:alert(1)",
        "file:///etc/passwd",
        "http://127.0.0.1:" + std::to_string(server.port() == 1 ? 2 : 1) + "/mobile/cache/activity_1.html",
        "http://example.com@127.0.0.1:" + port + "/mobile/cache/activity_1.html",
        "http://127.0.0.1:" + port + "\\@example.com/",
    };
    for (const auto& address : cases) {
        SCOPED_TRACE(address);
        server.clearRequests();
        nav = nullptr;
        auto preface = openPreface(address);
        settle();
        EXPECT_EQ(pageRequests(), 0u) << "nothing went out";
        EXPECT_TRUE(preface->page->hasFailed());
        EXPECT_FALSE(preface->page->failedLine()->isHidden()) << "never a blank page";
        EXPECT_TRUE(saysItFailed());
        EXPECT_TRUE(ui::testing::tap(*preface->enterButton)) << "the works still open";
        // Gives the push begun by the tap time to run before the next case drops the stack.
        base::RunLoop::main().advance(2);
    }
}

TEST_F(QivPrefaceViewControllerTest, APageThatFailsOnTheMarketplacesHostSaysSo) {
    // The 404 comes with a body the web view could display, so the status has to count as a
    // failure and not just a broken connection.
    server.onPath("/mobile/cache/missing.html", Reply::of("no such page", 404));
    auto preface = openPreface(server.baseUrl() + "/mobile/cache/missing.html");
    ASSERT_TRUE(base::RunLoop::main().runUntil([] { return saysItFailed(); }, 10));
    EXPECT_FALSE(preface->page->failedLine()->isHidden());
    // A loading indicator left on the view would be counted as a second HUD.
    EXPECT_EQ(hudsOver(*preface->view()), 1u) << "only the message";
}

}  // namespace
}  // namespace kovi::testing
