// Zooming: a scroll view scales the view its delegate names, keeps the place
// under the fingers, and keeps within its limits; the zoomable photo page
// opens at the whole picture (or covering the screen), and double taps in and
// back out, a single tap still heard once no second one follows.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ZoomingPhotoView.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace kovi::testing {
namespace {

// A field, a sun and a band of ground, so that a zoomed page shows which part it is on.
std::shared_ptr<gfx::Image> picture(gfx::Size size) {
    gfx::Canvas canvas(size);
    canvas.fillRect({{}, size}, gfx::Color::fromRGB(53, 187, 176));
    canvas.fillEllipse({{size.width * 0.4, size.height * 0.35}, {size.width * 0.2, size.width * 0.2}},
                       gfx::Color::fromRGB(236, 83, 48));
    canvas.fillRect({{0, size.height * 0.8}, {size.width, size.height * 0.2}},
                    gfx::Color::fromRGB(70, 110, 60));
    return canvas.takeImage();
}

struct Zoomer : ui::ScrollViewDelegate {
    std::shared_ptr<ui::View> target;
    int zooms = 0;
    std::vector<double> ended;
    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override { return target; }
    void scrollViewDidZoom(ui::ScrollView&) override { ++zooms; }
    void scrollViewDidEndZooming(ui::ScrollView&, ui::View*, double scale) override {
        ended.push_back(scale);
    }
};

class ZoomingTest : public UiTest {
protected:
    ZoomingTest() {
        scroll = ui::makeView<ui::ScrollView>({0, 0, 100, 100});
        content = ui::makeView({0, 0, 100, 100});
        scroll->addSubview(content);
        zoomer->target = content;
        scroll->setDelegate(zoomer);
        scroll->setContentSize({100, 100});
        window->addSubview(scroll);
    }

    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<ui::View> content;
    std::shared_ptr<Zoomer> zoomer = std::make_shared<Zoomer>();
};

TEST_F(ZoomingTest, TheScaleStaysWithinItsLimitsAndTheContentFollowsIt) {
    // Limits of 1 and 1 (the default) leave nothing to pinch.
    EXPECT_FALSE(scroll->beginZooming());
    scroll->setMinimumZoomScale(0.5);
    scroll->setMaximumZoomScale(4);
    struct Case {
        double asked, scale;
        gfx::Size content;
    } cases[] = {{2, 2, {200, 200}}, {10, 4, {400, 400}}, {0.1, 0.5, {50, 50}}, {1, 1, {100, 100}}};
    for (const auto& c : cases) {
        scroll->setZoomScale(c.asked);
        EXPECT_DOUBLE_EQ(scroll->zoomScale(), c.scale) << c.asked;
        EXPECT_EQ(scroll->contentSize(), c.content) << c.asked;
        EXPECT_EQ(content->frame(), gfx::Rect({}, c.content)) << "scaled in place, from the content's origin";
        EXPECT_EQ(content->bounds().size, gfx::Size(100, 100)) << "its own size is kept";
    }
    EXPECT_EQ(zoomer->zooms, 4);
    EXPECT_TRUE(zoomer->ended.empty()) << "only pinches and animated zooms end";

    // A scroll view whose delegate names no view does not zoom.
    zoomer->target = nullptr;
    scroll->setZoomScale(3);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
    EXPECT_FALSE(scroll->beginZooming());
}

TEST_F(ZoomingTest, APinchKeepsThePlaceBetweenTheFingersAndEndsOnce) {
    scroll->setMaximumZoomScale(4);
    ASSERT_TRUE(scroll->beginZooming());
    EXPECT_TRUE(scroll->isZooming());
    // The content's point (75, 40) sits under the fingers at (75, 40), and
    // stays under them.
    scroll->zoomBy(2, {75, 40});
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(75, 40));
    // Past the limit the scale stops at 4, the place still kept.
    scroll->zoomBy(5, {75, 40});
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 4);
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(225, 120));
    scroll->endZooming();
    scroll->endZooming();
    EXPECT_FALSE(scroll->isZooming());
    EXPECT_EQ(zoomer->ended, (std::vector<double>{4}));

    // An offset the content cannot give is brought within it.
    ASSERT_TRUE(scroll->beginZooming());
    scroll->zoomBy(0.25, {0, 0});
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 0));
    scroll->endZooming();

    scroll->zoomToRect({50, 0, 25, 25}, true);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 4);
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(200, 0));
    base::RunLoop::main().advance(1);
    EXPECT_EQ(zoomer->ended, (std::vector<double>{4, 1, 4}));
}

class ZoomingPhotoViewTest : public UiTest {
protected:
    std::shared_ptr<ui::ZoomingPhotoView> page(gfx::Size picture, bool fill) {
        auto view = ui::makeView<ui::ZoomingPhotoView>({0, 0, 320, 480});
        view->setZoomsToFill(fill);
        view->setImage(kovi::testing::picture(picture));
        window->addSubview(view);
        runLoop();
        return view;
    }
};

TEST_F(ZoomingPhotoViewTest, APageOpensOnTheWholePictureOrCoversTheScreenWhenLittleIsLost) {
    struct Case {
        const char* what;
        gfx::Size picture;
        bool fill;
        double scale;
        gfx::Rect frame;
        gfx::Point offset;
    } cases[] = {
        {"wide picture fits", {300, 200}, false, 320.0 / 300, {0, 133, 320, 200 * 320.0 / 300}, {0, 0}},
        {"too wide to fill", {300, 200}, true, 320.0 / 300, {0, 133, 320, 200 * 320.0 / 300}, {0, 0}},
        {"near the screen's shape fills",
         {280, 480},
         true,
         320.0 / 280,
         {0, 0, 320, 480 * 320.0 / 280},
         {0, (480 * 320.0 / 280 - 480) / 2}},
        {"small picture grows to fit", {32, 48}, false, 10, {0, 0, 320, 480}, {0, 0}},
    };
    for (const auto& c : cases) {
        auto view = page(c.picture, c.fill);
        EXPECT_DOUBLE_EQ(view->zoomScale(), c.scale) << c.what;
        EXPECT_DOUBLE_EQ(view->initialZoomScale(), c.scale) << c.what;
        EXPECT_DOUBLE_EQ(view->maximumZoomScale(),
                         std::min(320 / c.picture.width, 480 / c.picture.height) * 3)
            << c.what;
        const auto frame = view->imageView()->frame();
        EXPECT_NEAR(frame.minX(), c.frame.minX(), 1e-6) << c.what;
        EXPECT_NEAR(frame.minY(), c.frame.minY(), 1e-6) << c.what;
        EXPECT_NEAR(frame.width(), c.frame.width(), 1e-6) << c.what;
        EXPECT_NEAR(frame.height(), c.frame.height(), 1e-6) << c.what;
        EXPECT_NEAR(view->contentOffset().y, c.offset.y, 1e-6) << c.what;
        view->removeFromSuperview();
    }
}

TEST_F(ZoomingPhotoViewTest, ADoubleTapZoomsInOnThePlaceAndOutAgainAndASingleTapWaitsForIt) {
    auto view = page({300, 200}, false);
    int singles = 0;
    view->setSingleTapAction([&] { ++singles; });
    const double fit = 320.0 / 300;

    ASSERT_TRUE(ui::testing::doubleTap(*view));
    base::RunLoop::main().advance(1);
    EXPECT_DOUBLE_EQ(view->zoomScale(), fit * 3);
    EXPECT_EQ(singles, 0) << "the first tap of a double tap is no single tap";
    // The middle of the picture stays in the middle of the screen.
    const auto middle = view->imageView()->convertPoint_toView({150, 100}, view.get());
    EXPECT_NEAR(middle.x - view->contentOffset().x, 160, 2);
    EXPECT_NEAR(middle.y - view->contentOffset().y, 240, 2);
    EXPECT_TRUE(matchesSnapshot(ui::render(*window), "zooming_photo_page_zoomed"));

    ASSERT_TRUE(ui::testing::doubleTap(*view));
    base::RunLoop::main().advance(1);
    EXPECT_DOUBLE_EQ(view->zoomScale(), fit);
    EXPECT_EQ(view->contentOffset(), gfx::Point(0, 0));

    ASSERT_TRUE(ui::testing::tap(*view));
    EXPECT_EQ(singles, 0);
    base::RunLoop::main().advance(1);
    EXPECT_EQ(singles, 1);

    // Pinching needs a picture's worth of room: an empty page does not zoom.
    auto empty = ui::makeView<ui::ZoomingPhotoView>({0, 0, 320, 480});
    EXPECT_FALSE(empty->beginZooming());
    empty->handleDoubleTap({10, 10});
    EXPECT_DOUBLE_EQ(empty->zoomScale(), 1);
}

}  // namespace
}  // namespace kovi::testing
