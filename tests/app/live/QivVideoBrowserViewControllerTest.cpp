// The video browser: which addresses it loads, a movie it plays over the
// whole screen, and its close button, against a real HTTP server on loopback.

#include "app/live/QivVideoBrowserViewController.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/media/testing/TestMovie.hpp"
#include "services/live/WebVideo.hpp"
#include "tests/app/catalogue/SearchTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class QivVideoBrowserViewControllerTest : public SearchTest {
protected:
    QivVideoBrowserViewControllerTest() {
        live::playVideosInWebViews();
        root = std::make_shared<ui::ViewController>();
        root->init();
        window->setRootViewController(root);
        base::RunLoop::main().runUntilIdle();
    }
    ~QivVideoBrowserViewControllerTest() override { ui::WebView::setMovieViewMaker({}); }

    std::shared_ptr<QivVideoBrowserViewController> present(const std::string& address) {
        auto browser = std::make_shared<QivVideoBrowserViewController>();
        browser->init();
        browser->videoUrl = address;
        root->presentViewController(browser, false);
        base::RunLoop::main().runUntilIdle();
        return browser;
    }
    // A clip of the test pattern, encoded for real.
    static std::string clipBytes() {
        // A name of its own: tests running side by side each make their clip.
        const auto file = std::filesystem::temp_directory_path() /
                          ("kovi-browser-test-clip-" + std::to_string(std::random_device()()) + ".mp4");
        EXPECT_TRUE(media::testing::writeTestMovie(file, 20, 10));
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(file);
        return bytes;
    }

    std::shared_ptr<ui::ViewController> root;
};

TEST(QivVideoBrowserAddressTest, OnlyAWebAddressALinkCouldCarryIsLoaded) {
    struct Case {
        const char* address;
        bool loads;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/videos/clip/15/30102/ab.mp4", true},
        {"https://127.0.0.1/watch?v=1#t=3", true},
        {"HTTP://127.0.0.1/v.mp4", true},
        {"http://user@127.0.0.1:80/v.mp4", true},
        {"http://[::1]:8080/v.mp4", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://127.0.0.1/v.mp4", false},
        {"kovi://play", false},
        {"http:/127.0.0.1/v.mp4", false},
        {"http://", false},
        {"http://:80/v.mp4", false},
        {"http://127.0.0.1/a b.mp4", false},
        {" http://127.0.0.1/v.mp4", false},
        {"http://127.0.0.1/视频.mp4", false},
        {"http://127.0.0.1/v.mp4\n", false},
        {"http://127.0.0.1/<script>", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(QivVideoBrowserViewController::isWebAddress(c.address), c.loads);
    }
}

TEST_F(QivVideoBrowserViewControllerTest, AnAddressThatIsNoWebAddressLoadsNothingAndSaysSo) {
    const std::vector<std::string> addresses = {"javascript:alert(document.cookie)", "file:///etc/passwd",
                                                server.baseUrl() + "/a b.mp4"};
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        auto browser = present(address);
        EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"加载失败"}));
        EXPECT_FALSE(browser->mainwebView->request());
        base::RunLoop::main().advance(1.1);
        browser->closeBtnClick();
        base::RunLoop::main().advance(1);
        EXPECT_FALSE(root->presentedViewController());
    }
    EXPECT_EQ(server.requestCount(), 0U) << "nothing was asked of any server";
}

// It plays rather than stays on its first picture, with the controls a
// browser gives a video over the bottom of the picture.
TEST_F(QivVideoBrowserViewControllerTest, ABoughtVideoPlaysOverTheWholeScreenWithItsControls) {
    server.onPath("/videos/clip.mp4", Reply::of(clipBytes()).as("video/mp4"));
    auto browser = present(server.baseUrl() + "/videos/clip.mp4");
    EXPECT_EQ(browser->mainwebView->request()->URL, server.baseUrl() + "/videos/clip.mp4");
    ASSERT_TRUE(runUntil([&] { return browser->mainwebView->movieView() != nullptr; }));
    auto video = std::dynamic_pointer_cast<live::WebVideoView>(browser->mainwebView->movieView());
    ASSERT_TRUE(video);
    ASSERT_TRUE(runUntil([&] { return video->currentFrame() && video->duration() > 0; }));
    base::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(video->isPlaying());
    EXPECT_NEAR(video->duration(), 2.0, 0.2);
    EXPECT_EQ(video->frame(), browser->mainwebView->bounds());
    EXPECT_TRUE(ui::testing::isVisible(*video->playButton()));
    EXPECT_TRUE(ui::testing::hudTexts().empty());
    EXPECT_TRUE(screenMatchesSnapshot("video_browser"));

    const auto first = video->currentFrame();
    base::RunLoop::main().advance(1.0);
    EXPECT_TRUE(runUntil([&] { return video->currentFrame() != first; })) << "the picture moves on";

    ASSERT_TRUE(ui::testing::tap(*browser->closeButton));
    base::RunLoop::main().advance(1);
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(QivVideoBrowserViewControllerTest, AFailedLoadSaysSoAndCloseWorksWhileLoading) {
    server.onPath("/videos/gone.mp4", Reply::of("not here", 404));
    auto browser = present(server.baseUrl() + "/videos/gone.mp4");
    ASSERT_TRUE(runUntil([] { return !ui::testing::hudTexts().empty(); }));
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"加载失败"}));
    base::RunLoop::main().advance(1.1);
    browser->closeBtnClick();
    base::RunLoop::main().advance(1);
    EXPECT_FALSE(root->presentedViewController());

    server.onPath("/videos/slow.mp4", Reply::of(clipBytes()).as("video/mp4").heldUntilReleased());
    browser = present(server.baseUrl() + "/videos/slow.mp4");
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_TRUE(browser->mainwebView->isLoading());
    ASSERT_TRUE(ui::testing::tap(*browser->closeButton));
    base::RunLoop::main().advance(1);
    EXPECT_FALSE(root->presentedViewController());
    server.releaseHeld();
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(ui::testing::hudTexts().empty());
}

}  // namespace
}  // namespace kovi::testing
