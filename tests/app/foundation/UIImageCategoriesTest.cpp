// The image categories: watermarks, circles, colour fills and tints, cuts,
// screen-sized bundle images and saving to the album, checked on real pixels.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/foundation/RDUIHelper.hpp"
#include "app/foundation/UIImage+Additions.hpp"
#include "app/foundation/UIImage+Color.hpp"
#include "app/foundation/UIImage+Cut.hpp"
#include "app/foundation/UIImage+Extend.hpp"
#include "app/foundation/UIImage+FixOrientation.hpp"
#include "app/foundation/UIImage+Water.hpp"
#include "platform/base/Bundle.hpp"
#include "platform/base/Files.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/media/PhotoLibrary.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/Screen.hpp"
#include "tests/platform/gfx/InkProbe.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

using ImageTestRgba = std::array<int, 4>;

// Coordinates are bitmap pixels, not points, so on an image of scale 2 the point (10, 10) is read
// at (20, 20).
ImageTestRgba imageTestRgba(const gfx::Image& image, int x, int y) {
    auto c = image.pixelAt(x, y);
    return {c.r8(), c.g8(), c.b8(), c.a8()};
}

// Within two steps of 255 on each channel: scaling and blending round.
::testing::AssertionResult imageTestPixelIs(const gfx::Image& image, int x, int y, ImageTestRgba expected) {
    ImageTestRgba got = imageTestRgba(image, x, y);
    for (int i = 0; i < 4; ++i) {
        if (std::abs(got[i] - expected[i]) > 2) {
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got[0] << "," << got[1]
                                                 << "," << got[2] << "," << got[3] << " not " << expected[0] << ","
                                                 << expected[1] << "," << expected[2] << "," << expected[3];
        }
    }
    return ::testing::AssertionSuccess();
}

constexpr ImageTestRgba kImageTestRed{255, 0, 0, 255};
constexpr ImageTestRgba kImageTestBlue{0, 0, 255, 255};
constexpr ImageTestRgba kImageTestGreen{0, 255, 0, 255};
constexpr ImageTestRgba kImageTestWhite{255, 255, 255, 255};
// All four channels are compared, so a clear pixel also has to read back without leftover colour.
constexpr ImageTestRgba kImageTestClear{0, 0, 0, 0};

class UIImageCategoriesTest : public kovi::testing::UiTest {
protected:
    // Screen, device and album are shared by the whole process and other tests may have changed
    // them. The bundle is pointed at a folder of the test's own, so that a lookup finds only what
    // addToBundle() puts there.
    UIImageCategoriesTest() {
        ui::Screen::mainScreen().reset();
        ui::Device::currentDevice().reset();
        media::PhotoLibrary::shared().reset();
        bundle = env.home() / "bundle";
        base::Files::makeDirectories(bundle);
        base::Bundle::main().setResourcesDirectory(bundle);
    }
    ~UIImageCategoriesTest() override {
        ui::Screen::mainScreen().reset();
        media::PhotoLibrary::shared().reset();
    }

    // Left half red, right half blue, at `scale`.
    static std::shared_ptr<gfx::Image> halves(gfx::Size size, double scale = 1) {
        // The size is in points: {2, 2} at scale 2 makes a bitmap of 4 x 4 pixels, with the
        // colours meeting at x = 2.
        gfx::Canvas canvas(size, scale);
        canvas.fillRect({0, 0, size.width / 2, size.height}, gfx::Color::red());
        canvas.fillRect({size.width / 2, 0, size.width / 2, size.height}, gfx::Color::blue());
        return canvas.takeImage();
    }

    static std::shared_ptr<gfx::Image> filled(gfx::Size size, const gfx::Color& color, double scale = 1) {
        gfx::Canvas canvas(size, scale);
        canvas.fillRect({gfx::Point{}, size}, color);
        return canvas.takeImage();
    }

    void addToBundle(const std::string& file, gfx::Size size, const gfx::Color& color) {
        // Drawn at scale 1, so the given size is also the file's size in pixels.
        ASSERT_TRUE(ui::writePNG(*filled(size, color), bundle / file));
    }

    std::filesystem::path bundle;
};

TEST_F(UIImageCategoriesTest, AMarkIsPlacedInItsCornerWithTheMarginAddedEverywhere) {
    struct Case {
        int direction;
        gfx::Point margin;
        gfx::Rect expected;
    };
    const gfx::Rect rect{0, 0, 100, 50};
    const gfx::Size mark{20, 10};
    // The free space is 100 - 20 = 80 across and 50 - 10 = 40 down; the centre takes half of each,
    // (40, 20). The margin is then added with its sign, so an inward gap at the right or bottom
    // edge needs a negative value.
    const std::vector<Case> cases{
        {0, {5, 5}, {5, 5, 20, 10}},       // top left
        {1, {5, 5}, {85, 5, 20, 10}},      // top right: the margin pushes it past the edge
        {2, {5, -5}, {5, 35, 20, 10}},     // bottom left
        {3, {-5, -5}, {75, 35, 20, 10}},   // bottom right
        {4, {0, 0}, {40, 20, 20, 10}},     // centre
        {4, {3, -2}, {43, 18, 20, 10}},
        {9, {-5, -5}, {-5, -5, 20, 10}},   // any other number: top left
        {-1, {0, 0}, {0, 0, 20, 10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rectWithRect(rect, mark, c.direction, c.margin), c.expected) << c.direction;
    }
    // The rect's own origin plays no part.
    EXPECT_EQ(rectWithRect({30, 30, 100, 50}, mark, 3, {0, 0}), (gfx::Rect{80, 40, 20, 10}));
    // A text mark is placed by its measured size.
    gfx::Rect text = calWidth("Kovi", gfx::Font::system(20), 3, rect, {0, 0});
    EXPECT_GT(text.width(), 20);
    EXPECT_DOUBLE_EQ(text.maxX(), 100);
    EXPECT_DOUBLE_EQ(text.maxY(), 50);
}

TEST_F(UIImageCategoriesTest, WatermarksAreDrawnInTheirCornerOverTheImage) {
    auto photo = filled({80, 40}, gfx::Color::white());

    auto stamped = waterWithText(*photo, "Kovi", 3, gfx::Color::red(), 12, {-2, -2});
    ASSERT_TRUE(stamped);
    EXPECT_EQ(stamped->size(), (gfx::Size{80, 40}));
    // The photo has scale 1 but the result has 2, so the pixel positions below are doubled points.
    EXPECT_EQ(stamped->scale(), 2);
    auto isRedInk = [](const gfx::Color& c) { return c.r() > 0.8 && c.g() < 0.5; };
    gfx::Rect ink = kovi::testing::inkBounds(*stamped, gfx::Rect::null(), isRedInk);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.minX(), 40);  // only in the bottom right
    EXPECT_GT(ink.minY(), 20);
    // 80 minus the margin of 2 leaves 78 as the right limit for ink.
    EXPECT_LE(ink.maxX(), 78);
    EXPECT_TRUE(imageTestPixelIs(*stamped, 2, 2, kImageTestWhite));

    auto mark = filled({10, 10}, gfx::Color::green());
    auto centred = waterWithWaterImage(*photo, *mark, 4, {0, 0}, {0, 0});  // the mark's own size
    EXPECT_TRUE(imageTestPixelIs(*centred, 80, 40, kImageTestGreen));           // (40, 20) in points
    // The centred mark covers 35 to 45 across and 15 to 25 down, so point 34 is just outside it.
    EXPECT_TRUE(imageTestPixelIs(*centred, 2 * 34, 2 * 20, kImageTestWhite));   // left of the 10-point mark
    // An explicit size stretches the 10 x 10 mark to 30 x 20: point (29, 19) is inside it and x =
    // 31 is not.
    auto sized = waterWithWaterImage(*photo, *mark, 0, {30, 20}, {0, 0});
    EXPECT_TRUE(imageTestPixelIs(*sized, 2 * 29, 2 * 19, kImageTestGreen));
    EXPECT_TRUE(imageTestPixelIs(*sized, 2 * 31, 2 * 10, kImageTestWhite));
}

TEST_F(UIImageCategoriesTest, RoundImagesSqueezeTheWholeImageIntoTheSmallerSidesCircle) {
    auto wide = halves({100, 50});
    EXPECT_EQ(sizeFromImage(*wide), (gfx::Size{50, 50}));
    auto round = roundImage(*wide);
    ASSERT_TRUE(round);
    EXPECT_EQ(round->size(), (gfx::Size{50, 50}));
    EXPECT_EQ(round->scale(), 2);
    // The circle has its centre at (50, 50) and a radius of 50 pixels, so (1, 1) lies about 69
    // away from the centre.
    EXPECT_TRUE(imageTestPixelIs(*round, 1, 1, kImageTestClear));      // outside the circle
    EXPECT_TRUE(imageTestPixelIs(*round, 30, 50, kImageTestRed));      // squeezed, not cropped: both halves show
    EXPECT_TRUE(imageTestPixelIs(*round, 70, 50, kImageTestBlue));

    auto circle = circleImageWithSize(*wide, 40);
    EXPECT_EQ(circle->size(), (gfx::Size{40, 40}));
    EXPECT_TRUE(imageTestPixelIs(*circle, 2, 2, kImageTestClear));
    EXPECT_TRUE(imageTestPixelIs(*circle, 20, 40, kImageTestRed));
    // With false no circle is cut, so the corner that is clear above keeps the image's red.
    auto square = imageAsCircle(*wide, false, 40, gfx::Color::black(), 1, {0, 1});
    EXPECT_TRUE(imageTestPixelIs(*square, 1, 1, kImageTestRed));
}

TEST_F(UIImageCategoriesTest, ColourImagesAreAtScaleOneOrAtTheScreensScale) {
    auto flat = imageFromColor(gfx::Color::blue(), {4, 3});
    // Scale 1 keeps points and pixels equal, 4 wide; the context version below takes the screen's
    // scale and gets 4 x 2 = 8.
    EXPECT_EQ(flat->scale(), 1);
    EXPECT_EQ(flat->pixelWidth(), 4);
    EXPECT_TRUE(imageTestPixelIs(*flat, 3, 2, kImageTestBlue));

    auto sharp = imageFromContextWithColor(gfx::Color::blue(), {4, 3});
    EXPECT_EQ(sharp->size(), (gfx::Size{4, 3}));
    EXPECT_EQ(sharp->pixelWidth(), 8);
    auto dot = imageFromContextWithColor(gfx::Color::red());
    EXPECT_EQ(dot->size(), (gfx::Size{1, 1}));
    EXPECT_TRUE(imageTestPixelIs(*dot, 1, 1, kImageTestRed));

    ui::Screen::mainScreen().setScale(3);
    EXPECT_EQ(imageFromContextWithColor(gfx::Color::red())->pixelWidth(), 3);

    // The 4 x 4 source pixels are spread over 10 x 4, so red and blue meet at x = 5. The samples
    // at 1 and 8 stay away from the columns that may blend there.
    auto stretched = TransformtoSize(*halves({2, 2}, 2), {10, 4});
    EXPECT_EQ(stretched->scale(), 1);
    EXPECT_EQ(stretched->pixelWidth(), 10);
    EXPECT_TRUE(imageTestPixelIs(*stretched, 1, 2, kImageTestRed));
    EXPECT_TRUE(imageTestPixelIs(*stretched, 8, 2, kImageTestBlue));
}

TEST_F(UIImageCategoriesTest, TintsColourOnlyTheImagesShape) {
    // A dark and a light disc on a clear ground.
    gfx::Canvas canvas({40, 20}, 1);
    // Discs of grey 51 and 204, each 20 points wide. The tinted results are at scale 2, so (20,
    // 20) and (60, 20) below are the two centres.
    canvas.fillEllipse({0, 0, 20, 20}, gfx::Color::fromWhite(0.2));
    canvas.fillEllipse({20, 0, 20, 20}, gfx::Color::fromWhite(0.8));
    auto discs = canvas.takeImage();
    const auto tint = gfx::Color::fromRGB(255, 0, 0);

    auto flat = imageWithTintColor(*discs, tint);
    EXPECT_EQ(flat->size(), discs->size());
    EXPECT_TRUE(imageTestPixelIs(*flat, 20, 20, kImageTestRed));   // the dark disc, now flat red
    EXPECT_TRUE(imageTestPixelIs(*flat, 60, 20, kImageTestRed));   // the light one too
    EXPECT_TRUE(imageTestPixelIs(*flat, 1, 1, kImageTestClear));   // the ground stays clear

    // Overlay keeps a channel of the tint at 0 or 255 flat, so the shading
    // shows through a tint in between.
    auto shaded = imageWithGradientTintColor(*discs, gfx::Color::fromRGB(200, 100, 50));
    ImageTestRgba dark = imageTestRgba(*shaded, 20, 20);
    ImageTestRgba light = imageTestRgba(*shaded, 60, 20);
    EXPECT_EQ(dark[3], 255);
    EXPECT_GT(dark[0], dark[1]);  // reddened
    // The two discs differ only in their grey, so a brighter sum on the light one shows that the
    // shading was kept and not painted over.
    EXPECT_LT(dark[0] + dark[1], light[0] + light[1]);  // the shading shows through
    EXPECT_TRUE(imageTestPixelIs(*shaded, 1, 1, kImageTestClear));

    // Blend modes that keep the tint outside the shape are cut back to it.
    auto normal = imageWithTintColor(*discs, tint, gfx::BlendMode::Normal);
    EXPECT_TRUE(imageTestPixelIs(*normal, 1, 1, kImageTestClear));
    // 0.2 of 255 is 51: under Normal the opaque disc shows its own grey, and the tint is not seen
    // at its centre.
    EXPECT_TRUE(imageTestPixelIs(*normal, 20, 20, {51, 51, 51, 255}));
}

TEST_F(UIImageCategoriesTest, CutsTakeBitmapPixelsAndViewsAreDrawnAtTheScreensScale) {
    // 4 x 4 pixels at scale 2: red left, blue right.
    auto picture = halves({2, 2}, 2);
    struct Case {
        gfx::Rect rect;
        int width, height;
        ImageTestRgba first;
    };
    // The rects count bitmap pixels: x = 2 starts the blue half here, while in points the picture
    // is only 2 wide. A rect with fractions grows outwards, 1.5 to 2.5 becoming 1 to 3, and one
    // reaching past the bitmap, 3 to 8, stops at 4.
    const std::vector<Case> cases{
        {{2, 0, 2, 2}, 2, 2, kImageTestBlue},
        {{0, 1, 1, 3}, 1, 3, kImageTestRed},
        {{1.5, 0.2, 1, 1}, 2, 2, kImageTestRed},  // widened to whole pixels: (1, 0, 2, 2)
        {{3, 3, 5, 5}, 1, 1, kImageTestBlue},     // cut to the bitmap
    };
    for (const auto& c : cases) {
        auto part = cutWithFrame(*picture, c.rect);
        ASSERT_TRUE(part);
        EXPECT_EQ(part->scale(), 1);
        EXPECT_EQ(part->pixelWidth(), c.width);
        EXPECT_EQ(part->pixelHeight(), c.height);
        EXPECT_TRUE(imageTestPixelIs(*part, 0, 0, c.first));
    }
    // Pixel columns run from 0 to 3, so nothing is left of this rect and the result is null, not
    // an empty image.
    EXPECT_EQ(cutWithFrame(*picture, {4, 0, 2, 2}), nullptr);

    // The view is not in a window yet, and its origin (5, 5) must not shift the drawing: the
    // result is 10 x 6 points, with (19, 11) as its last pixel.
    auto view = ui::makeView({5, 5, 10, 6});
    view->setBackgroundColor(gfx::Color::green());
    auto shot = cutFromView(*view);
    EXPECT_EQ(shot->size(), (gfx::Size{10, 6}));
    EXPECT_EQ(shot->scale(), 2);
    EXPECT_TRUE(imageTestPixelIs(*shot, 19, 11, kImageTestGreen));

    window->setBackgroundColor(gfx::Color::white());
    window->addSubview(view);
    auto screen = cutScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->size(), (gfx::Size{320, 568}));
    // Here the origin counts: pixel (12, 12) is point (6, 6), inside the view, and (40, 40) is
    // point (20, 20), beyond its end at (15, 11).
    EXPECT_TRUE(imageTestPixelIs(*screen, 12, 12, kImageTestGreen));
    EXPECT_TRUE(imageTestPixelIs(*screen, 40, 40, kImageTestWhite));

    // Decoded pictures stand upright already.
    EXPECT_EQ(fixOrientation(picture), picture);
}

TEST_F(UIImageCategoriesTest, BundleImagesAreChosenByTheScreen) {
    // The files have the same size and differ in colour alone, which tells the test which one was
    // loaded.
    addToBundle("banner.png", {4, 4}, gfx::Color::red());
    addToBundle("banner_ip6.png", {4, 4}, gfx::Color::blue());
    addToBundle("banner_ip5.png", {4, 4}, gfx::Color::green());
    addToBundle("LaunchImage-700.png", {4, 4}, gfx::Color::red());
    addToBundle("LaunchImage-700-568h.png", {4, 4}, gfx::Color::blue());
    struct Case {
        double height;
        std::string banner;
        ImageTestRgba bannerColour;
        ImageTestRgba launchColour;
    };
    // Height 568 asks for "_ip5", 667 for "_ip6", and 480 gets the plain name. The launch image
    // has a single variant, "-568h", so the other heights get the plain one.
    const std::vector<Case> cases{
        {568, "banner", kImageTestGreen, kImageTestBlue},
        {667, "banner", kImageTestBlue, kImageTestRed},
        {736, "banner", kImageTestRed, kImageTestRed},  // no "_ip6p" picture: the plain one
        {480, "banner", kImageTestRed, kImageTestRed},
    };
    for (const auto& c : cases) {
        ui::Screen::mainScreen().setSize({320, c.height});
        auto banner = deviceImageNamed(c.banner);
        ASSERT_TRUE(banner) << c.height;
        EXPECT_TRUE(imageTestPixelIs(*banner, 0, 0, c.bannerColour)) << c.height;
        EXPECT_TRUE(imageTestPixelIs(*launchImage(), 0, 0, c.launchColour)) << c.height;
    }
    EXPECT_EQ(deviceImageNamed("missing"), nullptr);
}

TEST_F(UIImageCategoriesTest, StretchableBundleImagesCutTheirCapsToWholePoints) {
    // Odd sides make the caps fractional: half of 21 x 31 is 10.5 and 15.5, cut down to 10 and 15.
    // With 0.25 and 0.1 they are 5.25 and 3.1, giving 5 and 3. Rounding up would already fail at
    // 10.5.
    addToBundle("bubble.png", {21, 31}, gfx::Color::white());
    auto middle = resizeWithImageName("bubble");
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->leftCapWidth(), 10);
    EXPECT_EQ(middle->topCapHeight(), 15);
    auto quarter = resizeWithImageName("bubble", 0.25, 0.1);
    EXPECT_EQ(quarter->leftCapWidth(), 5);
    EXPECT_EQ(quarter->topCapHeight(), 3);
    EXPECT_EQ(resizeWithImageName("missing"), nullptr);
}

TEST_F(UIImageCategoriesTest, BundleFilesAreReadByTheScreensResolutionClass) {
    addToBundle("icon.png", {2, 2}, gfx::Color::red());
    addToBundle("icon@2x.png", {4, 4}, gfx::Color::green());
    addToBundle("icon-568h@2x.png", {4, 4}, gfx::Color::blue());
    struct Case {
        gfx::Size screen;
        double scale;
        ImageTestRgba fromFile;
        ImageTestRgba byResolution;
    };
    // Reading from the file picks "@2x" at scale 2, whatever the height. Reading by resolution
    // also tells a tall screen apart and then prefers "-568h@2x".
    const std::vector<Case> cases{
        {{320, 480}, 1, kImageTestRed, kImageTestRed},       // class 1
        {{320, 480}, 2, kImageTestGreen, kImageTestGreen},   // class 2
        {{320, 568}, 2, kImageTestGreen, kImageTestBlue},    // class 3: the tall picture
    };
    for (const auto& c : cases) {
        ui::Screen::mainScreen().setSize(c.screen);
        ui::Screen::mainScreen().setScale(c.scale);
        for (const char* name : {"icon", "icon.png"}) {
            auto fromFile = RDUIHelper::getImageFromFileWithName(name);
            auto byResolution = RDUIHelper::getImageByResolutionWithName(name);
            ASSERT_TRUE(fromFile && byResolution) << name;
            EXPECT_TRUE(imageTestPixelIs(*fromFile, 0, 0, c.fromFile)) << name << " " << c.screen.height;
            EXPECT_TRUE(imageTestPixelIs(*byResolution, 0, 0, c.byResolution)) << name << " " << c.screen.height;
        }
    }
    EXPECT_EQ(RDUIHelper::getImageByResolutionWithName("icon.PNG"), nullptr);  // only ".png" is dropped
    EXPECT_EQ(RDUIHelper::getImageFromFileWithName("none"), nullptr);
}

TEST_F(UIImageCategoriesTest, SavingToTheAlbumCallsTheBlockOfTheOutcome) {
    auto& album = media::PhotoLibrary::shared();
    auto picture = halves({20, 10});
    int completed = 0, failed = 0;
    auto count = [&] { return [&completed] { ++completed; }; };
    auto countFail = [&] { return [&failed] { ++failed; }; };

    album.setAuthorizationStatus(media::AuthorizationStatus::Denied);
    savedPhotosAlbum(picture, count(), countFail());
    // The outcome comes back through the run loop, so the test waits for its counter before
    // looking at the other.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return failed == 1; }));
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(album.assets().empty());

    album.setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    savedPhotosAlbum(picture, count(), countFail());
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return completed == 1; }));
    // Still the one failure from before: the counters are not set back between the saves.
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(album.assets().size(), 1u);

    // Without blocks both outcomes end quietly.
    album.setAuthorizationStatus(media::AuthorizationStatus::Denied);
    savedPhotosAlbum(picture, nullptr, nullptr);
    album.setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    savedPhotosAlbum(picture, nullptr, nullptr);
    // One picture is there already, so the wait ends when the authorised save brings the count to
    // 2.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return album.assets().size() == 2; }));
}

TEST_F(UIImageCategoriesTest, TheHelpersOutputsDrawnSideBySide) {
    // A photo-like ground: a sky gradient over a hill.
    gfx::Canvas ground({120, 80}, 2);
    for (int row = 0; row < 80; ++row) {
        // One strip per point row. At row 79 the colour reaches (169, 229, 230), so no channel
        // passes 255.
        ground.fillRect({0, double(row), 120, 1}, gfx::Color::fromRGB(90 + row, 150 + row, 230));
    }
    // Wider than the ground and reaching below it, so only the top of the ellipse shows as a hill.
    ground.fillEllipse({-20, 50, 160, 80}, gfx::Color::fromRGB(60, 140, 70));
    auto photo = ground.takeImage();
    auto badge = imageFromContextWithColor(gfx::Color::fromRGB(236, 83, 48), {16, 16});

    gfx::Canvas sheet({280, 190}, 2);
    sheet.fillRect({0, 0, 280, 190}, gfx::Color::white());
    sheet.drawImage(*waterWithText(*photo, "Kovi 艺术", 3, gfx::Color::white(), 12, {-4, -2}), gfx::Point{10, 10});
    // The badge lands at x = 120 - 16 - 4 = 100 and y = 4, just inside the top right corner.
    sheet.drawImage(*waterWithWaterImage(*photo, *badge, 1, {0, 0}, {-4, 4}), gfx::Point{150, 10});
    sheet.drawImage(*roundImage(*photo), gfx::Point{10, 100});
    // The round cut of a 120 x 80 photo is 80 x 80, so this one at x = 100 clears the one before,
    // which ends at 90. Tinting after the cut colours the circle alone.
    sheet.drawImage(*imageWithTintColor(*roundImage(*photo), gfx::Color::fromRGB(236, 83, 48)), gfx::Point{100, 100});
    sheet.drawImage(*imageWithGradientTintColor(*photo, gfx::Color::fromRGB(236, 83, 48)), {190, 100, 80, 53});
    auto picture = sheet.takeImage();
    ASSERT_TRUE(matchesSnapshot(*picture, "foundation/image-helpers"));
    // The round cut leaves the corners of its square white.
    EXPECT_TRUE(imageTestPixelIs(*picture, 22, 202, kImageTestWhite));
}

}  // namespace
