#include "app/widgets/AutoHorizontalGalleryView.hpp"

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"
#include "tests/support/FakeMarketServer.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

using kovi::testing::Reply;

class AutoHorizontalGalleryViewTest : public kovi::testing::WidgetUiTest {
protected:
    AutoHorizontalGalleryViewTest() {
        server.onPath("/wide.png", Reply::of(kovi::testing::pngBytes({300, 200}, gfx::Color::fromRGB(236, 83, 48))));
        server.onPath("/tall.png", Reply::of(kovi::testing::pngBytes({100, 200}, gfx::Color::fromRGB(53, 187, 176))));
        server.onPath("/square.png",
                      Reply::of(kovi::testing::pngBytes({200, 200}, gfx::Color::fromRGB(48, 120, 200))));
        server.onPath("/late.png",
                      Reply::of(kovi::testing::pngBytes({300, 200}, gfx::Color::fromRGB(236, 83, 48))).heldUntilReleased());
        server.onPath("/broken.png", Reply::of("not a picture"));
    }

    std::string url(const std::string& path) const { return server.baseUrl() + path; }

    // Waits until every picture has arrived (from the server or the memory cache).
    void waitForLoads() {
        auto& loop = base::RunLoop::main();
        ASSERT_TRUE(loop.runUntil(
            [&] {
                return std::all_of(strip->imageViews().begin(), strip->imageViews().end(),
                                   [](const auto& v) { return v->image() != nullptr; });
            },
            5));
        runLoop();
    }

    static std::vector<gfx::Rect> frames(const std::vector<std::shared_ptr<ui::View>>& views) {
        std::vector<gfx::Rect> out;
        for (const auto& v : views) out.push_back(v->frame());
        return out;
    }

    kovi::testing::FakeMarketServer server;
    std::shared_ptr<AutoHorizontalGalleryView> strip;
};

TEST_F(AutoHorizontalGalleryViewTest, PicturesTakeTheStripHeightAndTheirAspectInAddressOrderWithSpacers) {
    strip = AutoHorizontalGalleryView::creatWithImageUrls({url("/late.png"), url("/tall.png"), url("/square.png")},
                                                          {0, 100, 320, 113}, 1, false, {});
    window->addSubview(strip);
    // Every picture starts 1 point wide, and stays so until it arrives.
    for (const auto& v : strip->imageViews()) EXPECT_EQ(v->frame().width(), 1);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return strip->imageViews()[2]->image() != nullptr; }, 5));
    EXPECT_EQ(strip->imageViews()[0]->frame().width(), 1);
    server.releaseHeld();
    waitForLoads();

    // The first picture arrives last, yet stays first.
    auto row = strip->mainLinerView()->sortedByLeftEdge();
    EXPECT_EQ(frames(row), (std::vector<gfx::Rect>{{0, 0, 169.5, 113},
                                                   {169, 0, 1, 113},
                                                   {170, 0, 56.5, 113},
                                                   {226, 0, 1, 113},
                                                   {227, 0, 113, 113},
                                                   {340, 0, 1, 113}}));
    EXPECT_EQ(row[0], strip->imageViews()[0]);
    EXPECT_EQ(row[2], strip->imageViews()[1]);
    EXPECT_EQ(strip->mainLinerView()->frame(), gfx::Rect(0, 0, 341, 113));
    EXPECT_EQ(strip->mainScrollVIew()->contentSize().width, 341);
    ASSERT_TRUE(matchesSnapshot(*ui::render(*strip), "gallery_strip_scrolling"));
}

TEST_F(AutoHorizontalGalleryViewTest, ANarrowRowSitsCentredOnlyWhenAsked) {
    struct Case {
        bool floatCenter;
        double expectedX;
    };
    for (const Case c : {Case{true, 135}, Case{false, 0}}) {
        strip = AutoHorizontalGalleryView::creatWithImageUrls({url("/tall.png")}, {0, 0, 320, 100}, 0,
                                                              c.floatCenter, {});
        window->addSubview(strip);
        waitForLoads();
        EXPECT_EQ(strip->imageViews()[0]->frame(), gfx::Rect(0, 0, 50, 100));
        EXPECT_EQ(strip->mainLinerView()->frame(), gfx::Rect(c.expectedX, 0, 50, 100));
        EXPECT_EQ(strip->mainScrollVIew()->contentSize().width, c.expectedX + 50);
        strip->removeFromSuperview();
    }
    strip = AutoHorizontalGalleryView::creatWithImageUrls({url("/wide.png"), url("/square.png")},
                                                          {0, 240, 320, 80}, 0, true, {});
    window->addSubview(strip);
    waitForLoads();
    EXPECT_EQ(strip->mainLinerView()->frame().origin.x, 60);
    ASSERT_TRUE(matchesSnapshot(*ui::render(*strip), "gallery_strip_centred"));
}

TEST_F(AutoHorizontalGalleryViewTest, AFailedPictureStaysOnePointWideAndTheOthersFollowIt) {
    strip = AutoHorizontalGalleryView::creatWithImageUrls({url("/broken.png"), url("/tall.png")}, {0, 0, 320, 100},
                                                          0, false, {});
    window->addSubview(strip);
    auto& loop = base::RunLoop::main();
    ASSERT_TRUE(loop.runUntil([&] { return server.requestCount() >= 2; }, 5));
    ASSERT_TRUE(loop.runUntil([&] { return strip->imageViews()[1]->image() != nullptr; }, 5));
    runLoop();
    EXPECT_EQ(strip->imageViews()[0]->frame(), gfx::Rect(0, 0, 1, 100));
    EXPECT_EQ(strip->imageViews()[1]->frame(), gfx::Rect(1, 0, 50, 100));
}

TEST_F(AutoHorizontalGalleryViewTest, ATapReportsThePicturesIndexAndAnEmptyStripHasNothingToTap) {
    std::vector<int> taps;
    strip = AutoHorizontalGalleryView::creatWithImageUrls({url("/wide.png"), url("/tall.png"), url("/square.png")},
                                                          {0, 100, 320, 113}, 1, false,
                                                          [&taps](int index) { taps.push_back(index); });
    window->addSubview(strip);
    waitForLoads();
    EXPECT_TRUE(ui::testing::tap(*strip->imageViews()[1]));
    EXPECT_TRUE(ui::testing::tap(*strip->imageViews()[0]));
    EXPECT_EQ(taps, (std::vector<int>{1, 0}));

    strip->setClickAtIndexBlock({});
    EXPECT_TRUE(ui::testing::tap(*strip->imageViews()[2]));
    EXPECT_EQ(taps.size(), 2u);

    auto empty = AutoHorizontalGalleryView::creatWithImageUrls({}, {0, 300, 320, 60}, 1, true, {});
    window->addSubview(empty);
    runLoop();
    EXPECT_TRUE(empty->imageViews().empty());
    EXPECT_TRUE(empty->mainLinerView()->subviews().empty());
    EXPECT_EQ(empty->mainLinerView()->frame().width(), 0);
}

}  // namespace
