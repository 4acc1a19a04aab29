#include "platform/ui/ScreenImage.hpp"

#include <gtest/gtest.h>

#include <future>
#include <regex>

#include "platform/base/RunLoop.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/support/FakeMarketServer.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class ScreenImageTest : public kovi::testing::AppTest {
protected:
    ~ScreenImageTest() override { ui::testing::resetControllerState(); }

    // The darkest and lightest red in the status bar's middle, where the clock is.
    static std::pair<double, double> clockInk(const gfx::Image& screen) {
        double darkest = 1, lightest = 0;
        for (int x = 130; x < 190; ++x) {
            for (int y = 3; y < 17; ++y) {
                darkest = std::min(darkest, screen.pixelAt(x, y).r());
                lightest = std::max(lightest, screen.pixelAt(x, y).r());
            }
        }
        return {darkest, lightest};
    }
};

TEST_F(ScreenImageTest, TheStatusBarShowsTheTimeInTheStylesInkAndNothingWhenHidden) {
    auto& app = ui::Application::sharedApplication();
    auto plain = ui::renderScreen(1, "12:34");
    EXPECT_EQ(plain->pixelWidth(), 320);
    EXPECT_EQ(plain->pixelHeight(), 568);
    EXPECT_LT(clockInk(*plain).first, 0.3) << "dark clock on the default style";

    app.setStatusBarHidden(true);
    EXPECT_GT(clockInk(*ui::renderScreen(1, "12:34")).first, 0.99) << "nothing drawn while hidden";
    app.setStatusBarHidden(false);

    // White ink on white shows nothing; over a dark window it shows.
    app.setStatusBarStyle(ui::StatusBarStyle::LightContent);
    gfx::Canvas dark({320, 20});
    dark.fillRect({0, 0, 320, 20}, gfx::Color::black());
    ui::drawStatusBar(dark, 320, "12:34", ui::StatusBarStyle::LightContent);
    EXPECT_GT(clockInk(*dark.image()).second, 0.7);
}

TEST_F(ScreenImageTest, TheClockIsTheLocalTimeInHoursAndMinutes) {
    EXPECT_TRUE(std::regex_match(ui::statusBarTime(), std::regex(R"(\d\d:\d\d)")));
}

// What a picture of the screen waits for: each kind of work still going
// keeps it waiting, and once nothing is under way its result has landed.
TEST_F(ScreenImageTest, NothingIsUnderWayOnlyOnceWhatWasAskedForHasLanded) {
    using kovi::testing::Reply;
    kovi::testing::FakeMarketServer server;
    auto png = gfx::Image::create({8, 8})->pngData();
    ASSERT_TRUE(png);
    server.onPath("/held.png", Reply::of(*png).as("image/png").heldUntilReleased());
    auto settles = [] {
        return base::RunLoop::main().runUntil([] { return ui::nothingUnderWay(); },
                                              10 * kovi::testing::kRealTimeAllowance);
    };
    ASSERT_TRUE(settles());

    // A picture: its download, its decoding on a queue, its completion on the loop.
    std::shared_ptr<gfx::Image> picture;
    ui::ImageDownloader::shared().loadImage(server.baseUrl() + "/held.png",
                                            [&](const auto& image, const auto&, auto, const auto&) { picture = image; });
    EXPECT_FALSE(ui::nothingUnderWay());
    server.releaseHeld();
    ASSERT_TRUE(settles());
    EXPECT_TRUE(picture);

    // A request's outcome on the loop.
    bool answered = false;
    net::HttpClient::shared().get(
        server.baseUrl() + "/held.png", [&](std::string) { answered = true; },
        [&](const net::HttpError&) { answered = true; });
    EXPECT_FALSE(ui::nothingUnderWay());
    server.releaseHeld();
    ASSERT_TRUE(settles());
    EXPECT_TRUE(answered);

    // Work on a queue and what it posts to the loop.
    std::promise<void> go;
    bool posted = false;
    auto queue = base::WorkQueue::makeSerial("test.underway");
    queue->async([&, started = go.get_future().share()] {
        started.wait();
        base::WorkQueue::main().async([&] { posted = true; });
    });
    EXPECT_FALSE(ui::nothingUnderWay());
    go.set_value();
    ASSERT_TRUE(settles());
    EXPECT_TRUE(posted);

    // A task ready on the loop.
    base::RunLoop::main().post([&] { posted = false; });
    EXPECT_FALSE(ui::nothingUnderWay());
    ASSERT_TRUE(settles());
    EXPECT_FALSE(posted);
}

}  // namespace
