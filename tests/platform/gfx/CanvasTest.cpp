#include "platform/gfx/Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "platform/gfx/Blur.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/gfx/detail/ImageAccess.hpp"
#include "tests/platform/gfx/InkProbe.hpp"
#include "tests/support/TestEnvironment.hpp"

using namespace gfx;
using kovi::testing::inkBounds;

namespace {

void expectColor(const Image& image, int x, int y, const Color& expected, double tolerance = 0.02) {
    Color c = image.pixelAt(x, y);
    EXPECT_NEAR(c.alpha(), expected.alpha(), tolerance) << "alpha at " << x << "," << y;
    if (expected.alpha() > 0) {
        EXPECT_NEAR(c.r(), expected.r(), tolerance) << "red at " << x << "," << y;
        EXPECT_NEAR(c.g(), expected.g(), tolerance) << "green at " << x << "," << y;
        EXPECT_NEAR(c.b(), expected.b(), tolerance) << "blue at " << x << "," << y;
    }
}

// Four coloured blocks, `w` x `h` pixels at scale 1, split across at `split` x.
std::shared_ptr<Image> blocks(double w, double h, double split) {
    Canvas c({w, h});
    c.fillRect({0, 0, split, h / 2}, Color::red());
    c.fillRect({split, 0, w - split, h / 2}, Color::green());
    c.fillRect({0, h / 2, split, h / 2}, Color::blue());
    c.fillRect({split, h / 2, w - split, h / 2}, Color::yellow());
    return c.image();
}

}  // namespace

TEST(CanvasTest, FillsCoverExactlyTheirPixelsAtEveryScale) {
    for (double scale : {1.0, 2.0}) {
        Canvas c({10, 10}, scale);
        c.fillRect({2, 3, 4, 5}, Color::red());
        auto image = c.image();
        ASSERT_EQ(image->pixelWidth(), int(10 * scale));
        EXPECT_EQ(image->scale(), scale);
        expectColor(*image, int(2 * scale), int(3 * scale), Color::red());
        expectColor(*image, int(6 * scale) - 1, int(8 * scale) - 1, Color::red());
        expectColor(*image, int(2 * scale) - 1, int(3 * scale), Color::clear());
        expectColor(*image, int(6 * scale), int(8 * scale) - 1, Color::clear());
    }
}

TEST(CanvasTest, RoundedClipLeavesCornersTransparent) {
    Canvas c({20, 20}, 2);
    {
        auto saved = c.save();
        c.clipToRoundedRect({0, 0, 20, 20}, 8);
        c.fillRect({0, 0, 20, 20}, Color::blue());
    }
    c.fillRect({0, 0, 1, 1}, Color::clear());  // a clear fill draws nothing
    auto image = c.image();
    for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 39}, {39, 39}, {2, 2}}) {
        expectColor(*image, x, y, Color::clear());
    }
    expectColor(*image, 20, 20, Color::blue());
    expectColor(*image, 20, 0, Color::blue());
    expectColor(*image, 0, 20, Color::blue());
}

TEST(CanvasTest, SaveGuardRestoresClipTransformAndAlpha) {
    Canvas c({10, 10});
    {
        auto saved = c.save();
        c.translate(5, 0);
        c.setAlpha(0.5);
        c.clipToRect({0, 0, 2, 2});
        EXPECT_EQ(c.transform(), AffineTransform::makeTranslation(5, 0));
        c.fillRect({0, 0, 10, 10}, Color::red());
    }
    EXPECT_TRUE(c.transform().isIdentity());
    EXPECT_EQ(c.alpha(), 1);
    c.fillRect({0, 5, 10, 5}, Color::green());
    auto image = c.image();
    expectColor(*image, 5, 0, Color::red().withAlpha(0.5));
    expectColor(*image, 7, 0, Color::clear());
    expectColor(*image, 0, 9, Color::green());
}

TEST(CanvasTest, LayerAlphaAppliesToTheGroupNotEachShape) {
    Canvas c({10, 10});
    {
        auto layer = c.transparencyLayer(0.5);
        c.fillRect({0, 0, 10, 10}, Color::red());
        c.fillRect({0, 0, 5, 10}, Color::blue());  // covers red fully: no red shows through
    }
    auto image = c.image();
    expectColor(*image, 2, 5, Color::blue().withAlpha(0.5));
    expectColor(*image, 7, 5, Color::red().withAlpha(0.5));
}

TEST(CanvasTest, BordersLieInsideTheirRectangle) {
    Canvas c({12, 12});
    c.strokeRect({1, 1, 10, 10}, Color::black(), 2);
    auto image = c.image();
    expectColor(*image, 0, 0, Color::clear());
    expectColor(*image, 1, 1, Color::black());
    expectColor(*image, 2, 6, Color::black());
    expectColor(*image, 3, 6, Color::clear());
    expectColor(*image, 10, 10, Color::black());
    expectColor(*image, 11, 11, Color::clear());
}

TEST(CanvasTest, ContentModesPlaceTheImage) {
    auto picture = blocks(20, 10, 15);  // wide: red | green over blue | yellow, split at 3/4
    struct Case {
        ContentMode mode;
        Color topLeft, lowerRight, upperRight;
    } cases[] = {
        // Fill crops the sides: the clipped 10 x 10 box shows columns 5 to 15 of the picture.
        {ContentMode::AspectFill, Color::red(), Color::blue(), Color::red()},
        // Fit leaves bands above and below.
        {ContentMode::AspectFit, Color::clear(), Color::yellow(), Color::clear()},
        {ContentMode::ScaleToFill, Color::red(), Color::yellow(), Color::green()},
    };
    for (const Case& k : cases) {
        Canvas c({10, 10});
        c.clipToRect({0, 0, 10, 10});
        c.drawImage(*picture, {0, 0, 10, 10}, k.mode);
        auto image = c.image();
        expectColor(*image, 0, 0, k.topLeft, 0.05);
        expectColor(*image, 8, 6, k.lowerRight, 0.05);
        expectColor(*image, 8, 1, k.upperRight, 0.05);
    }
    // Without a clip, aspect fill spills over the box, as an image view without clipping does.
    Canvas c({20, 10});
    c.drawImage(*picture, {5, 0, 10, 10}, ContentMode::AspectFill);
    expectColor(*c.image(), 1, 2, Color::red(), 0.05);
}

// A large picture full of fine detail, as a goods photo is: 400 x 300 pixels of
// thin stripes across and down, so that any difference in how it is sampled shows.
std::shared_ptr<Image> stripedPhoto() {
    Canvas c({400, 300});
    c.fillRect({0, 0, 400, 300}, Color::white());
    for (int x = 0; x < 400; x += 5) c.fillRect({double(x), 0, 2, 300}, Color::fromRGB(200, 40, 20 + x / 2));
    for (int y = 0; y < 300; y += 7) c.fillRect({0, double(y), 400, 3}, Color::fromRGB(10, 90 + y / 3, 160, 0.6));
    return c.image();
}

// A picture drawn smaller frame after frame is drawn from a shrunk copy once
// one is kept; a frame must look the same whether or not it was.
TEST(CanvasTest, APictureShownSmallerLooksTheSameFromItsKeptCopy) {
    struct Case {
        const char* name;
        Rect first;  // the frame that asks first
        Rect later;  // the frames after it
        ContentMode mode;
        double alpha;
    };
    const Case cases[] = {
        {"on whole pixels", {10, 10, 60, 45}, {10, 10, 60, 45}, ContentMode::ScaleToFill, 1},
        {"between pixels", {10.3, 7.71, 61.17, 40.05}, {10.3, 7.71, 61.17, 40.05}, ContentMode::ScaleToFill, 1},
        {"moved by whole pixels, as a list scrolls", {5.25, 3, 50, 30}, {5.25, 15.5, 50, 30}, ContentMode::ScaleToFill, 1},
        {"fitted, half transparent", {4, 6.2, 70, 70}, {4, 6.2, 70, 70}, ContentMode::AspectFit, 0.5},
    };
    auto draw = [](const Image& picture, const Rect& rect, ContentMode mode, double alpha) {
        Canvas c({100, 80}, 2);
        c.fillRect({0, 0, 100, 80}, Color::fromRGB(230, 230, 230));
        c.setAlpha(alpha);
        c.drawImage(picture, rect, mode);
        return c.image();
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto shown = stripedPhoto();
        draw(*shown, k.first, k.mode, k.alpha);
        for (int frame = 0; frame < 2; ++frame) {
            auto drawn = draw(*shown, k.later, k.mode, k.alpha);
            // A picture of the same pixels that was never drawn before has no copy.
            auto expected = draw(*stripedPhoto(), k.later, k.mode, k.alpha);
            int largest = 0;
            for (int y = 0; y < drawn->pixelHeight(); ++y) {
                for (int x = 0; x < drawn->pixelWidth(); ++x) {
                    Color a = drawn->pixelAt(x, y), b = expected->pixelAt(x, y);
                    for (double d : {a.r() - b.r(), a.g() - b.g(), a.b() - b.b(), a.alpha() - b.alpha()}) {
                        largest = std::max(largest, int(std::lround(std::abs(d) * 255)));
                    }
                }
            }
            EXPECT_LE(largest, 1) << "frame " << frame + 2;
        }
    }
    // The copy is really drawn from: kept for the place the first case showed it.
    auto shown = stripedPhoto();
    draw(*shown, {10, 10, 60, 45}, ContentMode::ScaleToFill, 1);
    draw(*shown, {10, 10, 60, 45}, ContentMode::ScaleToFill, 1);
    EXPECT_TRUE(Image::Access::shownCopy(*shown, {120, 90, 0, 0}));
}

// A list draws all its rows, those past its edges too: a picture that cannot
// show there makes no shrunk copy, however many frames draw it (each copy
// costs the whole picture's shrinking), while one that shows in part does.
TEST(CanvasTest, APictureOutsideTheClipMakesNoCopyOfItself) {
    struct Case {
        const char* name;
        std::optional<Rect> clip;
        Rect at;
        bool copied;
    };
    const Case cases[] = {
        {"past the canvas's edge", std::nullopt, {150, 10, 60, 45}, false},
        {"below a list's clip", Rect{0, 0, 100, 40}, {10, 50, 60, 45}, false},
        {"half within a list's clip", Rect{0, 0, 100, 40}, {10, 30, 60, 45}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto shown = stripedPhoto();
        for (int frame = 0; frame < 3; ++frame) {
            Canvas c({100, 80}, 2);
            if (k.clip) c.clipToRect(*k.clip);
            c.drawImage(*shown, k.at, ContentMode::ScaleToFill);
        }
        EXPECT_EQ(static_cast<bool>(Image::Access::shownCopy(*shown, {120, 90, 0, 0})), k.copied);
    }
}

// The blur under a translucent bar is three box-blur passes across and down,
// end pixels repeated, each mean rounded: worked out here the plain way, for
// narrow and wide windows alike.
TEST(CanvasTest, ABlurIsThreeRoundedBoxPassesAcrossAndDown) {
    const int w = 37, h = 23;
    for (int radius : {1, 4, 16, 90}) {
        SCOPED_TRACE(radius);
        Canvas c({double(w), double(h)});
        for (int i = 0; i < 40; ++i) {
            c.fillRect({double(i * 7 % w), double(i * 5 % h), 6, 3},
                       Color::fromRGB(i * 53 % 256, i * 97 % 256, i * 29 % 256, 0.3 + (i % 7) / 10.0));
        }
        auto before = c.image();
        std::vector<int> px(std::size_t(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int k = 0; k < 4; ++k) px[(std::size_t(y) * w + x) * 4 + k] = before->data()[y * before->stride() + x * 4 + k];
            }
        }
        auto pass = [&](bool across) {
            std::vector<int> out(px.size());
            const int window = 2 * radius + 1;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    for (int k = 0; k < 4; ++k) {
                        int sum = 0;
                        for (int d = -radius; d <= radius; ++d) {
                            const int sx = across ? std::clamp(x + d, 0, w - 1) : x;
                            const int sy = across ? y : std::clamp(y + d, 0, h - 1);
                            sum += px[(std::size_t(sy) * w + sx) * 4 + k];
                        }
                        out[(std::size_t(y) * w + x) * 4 + k] = (sum + window / 2) / window;
                    }
                }
            }
            px = out;
        };
        for (int i = 0; i < 3; ++i) {
            pass(true);
            pass(false);
        }
        blurBehind(c, {0, 0, double(w), double(h)}, radius);
        auto after = c.image();
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int k = 0; k < 4; ++k) {
                    wrong += after->data()[y * after->stride() + x * 4 + k] != px[(std::size_t(y) * w + x) * 4 + k];
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

namespace {

// A 60 x 50 picture of coloured spots for a blur to read, with a black dot at `dot`.
void paintSpots(Canvas& c, std::optional<Point> dot) {
    c.fillRect({0, 0, 60, 50}, Color::white());
    for (int i = 0; i < 12; ++i) {
        c.fillRect({double(i * 11 % 60), double(i * 7 % 50), 5, 3}, Color::fromRGB(i * 40 % 256, 90, 200));
    }
    if (dot) c.fillRect({dot->x, dot->y, 1, 1}, Color::black());
}

}  // namespace

// A bar blurs what lies under it on every frame and keeps the latest blur of
// its place: the kept one must never stand in for pixels that changed, the
// strip's own or those that bleed into it, nor be worked out again for the same.
TEST(CanvasTest, ABlurIsWorkedOutAgainOnlyWhenThePixelsItReadsChanged) {
    const Rect strip{0, 0, 60, 20};
    constexpr double kRadius = 4;  // reads 3 x 4 pixels around the strip
    const auto paint = paintSpots;
    // The same blur on a thread of its own, which keeps nothing yet.
    auto blurredAfresh = [&](std::optional<Point> dot) {
        std::shared_ptr<Image> image;
        std::thread([&] {
            Canvas c({60, 50});
            paint(c, dot);
            blurBehind(c, strip, kRadius);
            image = c.image();
        }).join();
        return image;
    };
    auto samePixels = [](const Image& a, const Image& b) {
        for (int y = 0; y < a.pixelHeight(); ++y) {
            if (std::memcmp(a.data() + y * a.stride(), b.data() + y * b.stride(), std::size_t(a.pixelWidth()) * 4) != 0) return false;
        }
        return true;
    };
    struct Case {
        const char* name;
        std::optional<Point> dot;
        bool workedOut;
    };
    const Case cases[] = {
        {"nothing changed", std::nullopt, false},
        {"a pixel in the strip", Point{30, 10}, true},
        {"a pixel below it that bleeds into it", Point{30, 31}, true},
        {"a pixel too far below to reach it", Point{30, 33}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas first({60, 50});
        paint(first, std::nullopt);
        blurBehind(first, strip, kRadius);
        Canvas later({60, 50});
        paint(later, k.dot);
        const auto before = blursWorkedOut();
        blurBehind(later, strip, kRadius);
        EXPECT_EQ(blursWorkedOut() - before, k.workedOut ? 1u : 0u);
        EXPECT_TRUE(samePixels(*later.image(), *blurredAfresh(k.dot)));
    }
}

// Like any drawing a blur changes only what the clip lets through (a window
// drawing the area of a blinking caret again must not blur the bar elsewhere),
// and it tells when it read pixels the clip kept from being drawn again.
TEST(CanvasTest, ABlurChangesOnlyWhatTheClipLetsThroughAndTellsWhenItReadPastIt) {
    const Rect strip{0, 0, 60, 20};
    constexpr double kRadius = 4;
    const auto paint = [](Canvas& c) { paintSpots(c, std::nullopt); };
    Canvas unclipped({60, 50});
    paint(unclipped);
    const auto painted = unclipped.image();
    auto cut = blursCutByTheClip();
    blurBehind(unclipped, strip, kRadius);
    EXPECT_EQ(blursCutByTheClip(), cut) << "with nothing clipped, all it reads is drawn";
    const auto blurred = unclipped.image();

    struct Case {
        const char* name;
        Rect clip;
        bool cut;
    };
    const Case cases[] = {
        {"a clip clear of the strip", {0, 30, 60, 20}, false},
        {"a clip inside the strip", {20, 5, 10, 10}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c({60, 50});
        paint(c);
        cut = blursCutByTheClip();
        {
            auto guard = c.save();
            c.clipToRect(k.clip);
            blurBehind(c, strip, kRadius);
        }
        EXPECT_EQ(blursCutByTheClip() - cut, k.cut ? 1u : 0u);
        const auto after = c.image();
        int wrong = 0;
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 60; ++x) {
                const bool inside = k.clip.contains({x + 0.5, y + 0.5}) && strip.contains({x + 0.5, y + 0.5});
                wrong += after->pixelAt(x, y) != (inside ? blurred : painted)->pixelAt(x, y);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A window drawing a caret's area in a bar again: the blur the clip cuts is
// the bitmap's last whole blur there while what it reads inside the clip is
// unchanged, and a cut one (the window then draws the whole screen) when
// something under the strip changed or the bitmap was never blurred whole.
TEST(CanvasTest, AClippedBlurTakesItsBitmapsLastWholeBlurWhileNothingUnderItChanged) {
    const Rect strip{0, 0, 60, 20};
    const Rect clip{20, 5, 10, 10};
    constexpr double kRadius = 4;
    Canvas shown({60, 50});
    paintSpots(shown, std::nullopt);
    blurBehind(shown, strip, kRadius);
    const auto blurred = shown.image();
    struct Case {
        const char* name;
        bool sameBitmap;
        std::optional<Point> dot;  // a change under the strip, inside the clip
        bool cut;
    };
    const Case cases[] = {
        {"nothing changed", true, std::nullopt, false},
        {"a change under the strip", true, Point{24, 8}, true},
        {"another bitmap", false, std::nullopt, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas other({60, 50});
        Canvas& c = k.sameBitmap ? shown : other;
        // What lies around the clip is the blurred picture shown, as in a window.
        if (!k.sameBitmap) c.drawImage(*blurred, Point{0, 0});
        const auto cut = blursCutByTheClip();
        {
            const ReuseKeptBlurs reuse;
            auto guard = c.save();
            c.clipToRect(clip);
            paintSpots(c, k.dot);
            blurBehind(c, strip, kRadius);
        }
        EXPECT_EQ(blursCutByTheClip() - cut, k.cut ? 1u : 0u);
        if (k.cut) continue;
        const auto after = c.image();
        int wrong = 0;
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 60; ++x) wrong += after->pixelAt(x, y) != blurred->pixelAt(x, y);
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(CanvasTest, StretchableImagesKeepTheirCorners) {
    // 11 x 11: four 5 x 5 corners and a grey cross through the middle row and column.
    Canvas source({11, 11});
    source.fillRect({0, 0, 11, 11}, Color::gray());
    source.fillRect({0, 0, 5, 5}, Color::red());
    source.fillRect({6, 0, 5, 5}, Color::green());
    source.fillRect({0, 6, 5, 5}, Color::blue());
    source.fillRect({6, 6, 5, 5}, Color::yellow());
    auto bubble = source.image()->stretchable(5, 5);
    EXPECT_EQ(bubble->capInsets(), EdgeInsets(5, 5, 5, 5));

    Canvas c({60, 40}, 2);
    c.drawImage(*bubble, {0, 0, 60, 40});
    auto image = c.image();
    expectColor(*image, 0, 0, Color::red());
    expectColor(*image, 9, 9, Color::red());        // the corner keeps 5 points
    expectColor(*image, 11, 4, Color::gray());      // and no more
    expectColor(*image, 119, 0, Color::green());
    expectColor(*image, 110, 9, Color::green());
    expectColor(*image, 0, 79, Color::blue());
    expectColor(*image, 119, 79, Color::yellow());
    expectColor(*image, 60, 40, Color::gray());

    // Drawn smaller than its caps, the caps shrink together instead of overlapping.
    Canvas small({6, 6});
    small.drawImage(*bubble, {0, 0, 6, 6});
    expectColor(*small.image(), 1, 1, Color::red());
    expectColor(*small.image(), 4, 4, Color::yellow());
}

TEST(CanvasTest, TransformsAndTextAlphaApply) {
    Canvas c({20, 20});
    {
        auto saved = c.save();
        c.concat(AffineTransform::makeTranslation(10, 10).scaled(2, 2));
        c.fillRect({0, 0, 2, 2}, Color::blue());
    }
    auto image = c.image();
    expectColor(*image, 10, 10, Color::blue());
    expectColor(*image, 13, 13, Color::blue());
    expectColor(*image, 14, 14, Color::clear());

    TextLayout layout("字", Font::system(16));
    Canvas faded({20, 20});
    faded.setAlpha(0.5);
    faded.drawText(layout, {0, 0}, Color::black());
    double strongest = 0;
    auto picture = faded.image();
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) strongest = std::max(strongest, picture->pixelAt(x, y).alpha());
    }
    EXPECT_NEAR(strongest, 0.5, 0.02);
}

TEST(CanvasTest, ImpossibleSizesGiveAnEmptyCanvasNotACrash) {
    Canvas huge({1e9, 1e9}, 2);
    huge.fillRect({0, 0, 10, 10}, Color::red());
    EXPECT_EQ(huge.image(), nullptr);
    Canvas empty({0, 0});
    EXPECT_EQ(empty.image(), nullptr);
}

TEST(CanvasTest, AnEllipseClipKeepsOnlyTheInscribedEllipse) {
    Canvas c({40, 20});
    c.clipToEllipse({0, 0, 40, 20});
    c.fillRect({0, 0, 40, 20}, Color::red());
    auto image = c.image();
    expectColor(*image, 20, 10, Color::red());
    expectColor(*image, 2, 10, Color::red());    // the wide ellipse reaches the sides
    expectColor(*image, 1, 1, Color::clear());   // but not the corners
    expectColor(*image, 38, 18, Color::clear());
    Canvas none({10, 10});
    none.clipToEllipse({5, 5, 0, 4});
    none.fillRect({0, 0, 10, 10}, Color::red());
    expectColor(*none.image(), 5, 5, Color::clear());
}

TEST(CanvasTest, BlendModesCombineWithWhatIsThereAndAreKeptBySave) {
    struct Case {
        BlendMode mode;
        Color under, over, expected;
    };
    const std::vector<Case> cases{
        {BlendMode::Normal, Color::red(), Color::blue().withAlpha(0.5), Color(0.5, 0, 0.5)},
        {BlendMode::DestinationIn, Color::red(), Color::blue().withAlpha(0.5), Color::red().withAlpha(0.5)},
        {BlendMode::DestinationIn, Color::red(), Color::clear(), Color::red()},  // nothing drawn, nothing cut
        // Overlay: dark under stays dark (multiplied), light under stays light (screened).
        {BlendMode::Overlay, Color::fromWhite(0.25), Color::fromWhite(0.5), Color::fromWhite(0.25)},
        {BlendMode::Overlay, Color::fromWhite(0.75), Color::fromWhite(0.5), Color::fromWhite(0.75)},
        {BlendMode::Overlay, Color(1, 0, 0.5), Color::fromWhite(0.2), Color(1, 0, 0.2)},
    };
    for (const auto& k : cases) {
        Canvas c({4, 4});
        c.fillRect({0, 0, 4, 4}, k.under);
        c.setBlendMode(k.mode);
        EXPECT_EQ(c.blendMode(), k.mode);
        c.fillRect({0, 0, 4, 4}, k.over);
        SCOPED_TRACE(static_cast<int>(k.mode));
        expectColor(*c.image(), 2, 2, k.expected, 0.03);
    }
    Canvas c({4, 4});
    {
        auto saved = c.save();
        c.setBlendMode(BlendMode::DestinationIn);
    }
    EXPECT_EQ(c.blendMode(), BlendMode::Normal);
}


TEST(CanvasTest, ATiledPictureRepeatsFromItsTileOverItsAreaOnly) {
    auto picture = blocks(4, 2, 2);  // red | green over blue | yellow
    Canvas c({16, 4});
    c.drawTiledImage(*picture, {1, 1, 4, 2}, {0, 1, 12, 2});
    auto image = c.image();
    const Color top[] = {Color::red(), Color::red(), Color::green(), Color::green()};
    const Color bottom[] = {Color::blue(), Color::blue(), Color::yellow(), Color::yellow()};
    for (int x = 0; x < 12; ++x) {
        SCOPED_TRACE(x);
        std::size_t column = std::size_t((x + 3) % 4);  // the tile starts at x = 1
        expectColor(*image, x, 1, top[column]);
        expectColor(*image, x, 2, bottom[column]);
        expectColor(*image, x, 0, Color::clear());
        expectColor(*image, x, 3, Color::clear());
    }
    for (int x = 12; x < 16; ++x) expectColor(*image, x, 1, Color::clear());

    // Tiles no drawing could use leave the canvas as it was, and able to draw.
    for (Rect tile : {Rect{0, 0, 1e-300, 1e-300}, Rect{0, 0, 1e300, 1e300}, Rect{NAN, 0, 4, 2}, Rect{-1e200, 0, 4, 2}}) {
        SCOPED_TRACE(tile.width());
        Canvas after({4, 4});
        after.drawTiledImage(*picture, tile, {0, 0, 4, 4});
        after.fillRect({0, 0, 4, 4}, Color::blue());
        expectColor(*after.image(), 2, 2, Color::blue());
    }
}
