// A web view pointed at a video plays it as a browser does: its pictures at
// their times on the run loop's clock, with play and pause, the position bar
// and the time, against a real HTTP server on loopback.
#include "services/live/WebVideo.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/media/AudioOutput.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "services/live/Ingest.hpp"
#include "tests/services/live/LiveTestSupport.hpp"
#include "tests/support/FakeMarketServer.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::Reply;

bool samePixels(const gfx::Image& a, const gfx::Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return false;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        if (std::memcmp(a.data() + std::size_t(y) * a.stride(), b.data() + std::size_t(y) * b.stride(),
                        std::size_t(a.pixelWidth()) * 4) != 0) {
            return false;
        }
    }
    return true;
}

class WebVideoTest : public kovi::testing::LiveTest {
protected:
    WebVideoTest() {
        media::AudioOutput::setMode(media::AudioOutput::Mode::Silent);
        live::playVideosInWebViews();
    }
    ~WebVideoTest() override {
        ui::WebView::setMovieViewMaker({});
        media::AudioOutput::setMode(audioBefore);
    }

    // Two seconds of the test pattern with sound, recorded as a show is.
    std::string recording() {
        return base::Files::read(recordToFile(env.home() / "clip.flv", 2)).value_or("");
    }

    // The time label's text once the loop has run what is due.
    std::string shownTime(const live::WebVideoView& video) {
        loop().runUntilIdle();
        return video.timeLabel()->text();
    }

    media::AudioOutput::Mode audioBefore = media::AudioOutput::mode();
    kovi::testing::FakeMarketServer server;
};

TEST_F(WebVideoTest, AVideoAddressPlaysItsPicturesAtTheirTimesWithPlayPauseAPositionBarAndTheTime) {
    server.onPath("/videos/clip.flv", Reply::of(recording()).as("video/x-flv"));
    auto web = ui::makeView<ui::WebView>({0, 0, 320, 568});
    window->addSubview(web);
    web->loadRequest(ui::URLRequest::requestWithURL(server.baseUrl() + "/videos/clip.flv"));
    ASSERT_TRUE(waitFor([&] { return web->movieView() != nullptr; }));
    auto video = std::dynamic_pointer_cast<live::WebVideoView>(web->movieView());
    ASSERT_TRUE(video);
    EXPECT_EQ(video->frame(), web->bounds());
    ASSERT_TRUE(waitFor([&] { return video->currentFrame() && video->duration() > 0; }));
    EXPECT_NEAR(video->duration(), 2, 0.2);
    EXPECT_TRUE(video->isPlaying());
    // Held clock, held video: the picture at 0 s stays.
    loop().runUntil([] { return false; }, 0.3);
    auto atStart = video->currentFrame();
    EXPECT_EQ(shownTime(*video), "0:00 / 0:02");

    loop().advance(1.0);
    ASSERT_TRUE(waitFor([&] { return !samePixels(*video->currentFrame(), *atStart); }));
    EXPECT_EQ(shownTime(*video), "0:01 / 0:02");

    // Paused, neither the picture nor the time moves.
    ASSERT_TRUE(ui::testing::tap(*video->playButton()));
    EXPECT_FALSE(video->isPlaying());
    loop().runUntil([] { return false; }, 0.3);
    auto paused = video->currentFrame();
    loop().advance(1.0);
    loop().runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(samePixels(*video->currentFrame(), *paused));
    EXPECT_EQ(shownTime(*video), "0:01 / 0:02");
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::render(*video->playButton()->superview()),
                                               "live/web_video_controls_paused"));

    // Played on from there (once its picture there shows), it ends at its
    // length and says so.
    ASSERT_TRUE(ui::testing::tap(*video->playButton()));
    EXPECT_TRUE(video->isPlaying());
    ASSERT_TRUE(waitFor([&] { return video->currentFrame() != paused; }));
    EXPECT_NEAR(video->currentTime(), 1.0, 0.05);
    loop().advance(1.2);
    ASSERT_TRUE(waitFor([&] { return !video->isPlaying(); }));
    EXPECT_EQ(shownTime(*video), "0:02 / 0:02");

    // A tap at the bar's start goes back there; play starts from it.
    const auto& bar = video->positionBar();
    gfx::Rect barOnScreen = bar->convertRect_toView(bar->bounds(), nullptr);
    ASSERT_TRUE(ui::testing::tap(*window, {barOnScreen.minX() + 1, barOnScreen.midY()}));
    EXPECT_EQ(video->currentTime(), 0);
    EXPECT_EQ(shownTime(*video), "0:00 / 0:02");
    ASSERT_TRUE(ui::testing::tap(*video->playButton()));
    EXPECT_TRUE(video->isPlaying());
    loop().advance(0.5);
    EXPECT_NEAR(video->currentTime(), 0.5, 0.05);
}

}  // namespace
