/*
 * Draws small pictures on a canvas, encodes them as PNG or JPEG, decodes them again and compares
 * single pixels. Helpers build bytes the encoder would not write, such as headers with false
 * dimensions and JPEGs with an orientation tag, to exercise refusals and upright decoding. Further
 * tests cover decoding at reduced scale, lookup by name, resizing, stretch caps and content modes.
 * The lookup tests share one process-wide resource directory, and the logging test also a log
 * sink, so each puts them back at its end.
 */
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/Files.hpp"
#include "platform/base/Log.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/ImagePixels.hpp"
#include "tests/support/TestEnvironment.hpp"

using namespace gfx;

namespace {

// Compares all four channels, alpha included. The bound is inclusive, so a tolerance of 0 demands
// equal values.
bool near(const Color& a, const Color& b, double tolerance) {
    return std::abs(a.r() - b.r()) <= tolerance && std::abs(a.g() - b.g()) <= tolerance &&
           std::abs(a.b() - b.b()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Four flat quadrants, big enough that JPEG blocks inside each stay one colour.
std::shared_ptr<Image> quadrants(double w, double h) {
    // With no scale given a point is one pixel, so the sizes passed in are also the pixel sizes
    // the tests expect after decoding.
    Canvas c({w, h});
    c.fillRect({0, 0, w / 2, h / 2}, Color::red());
    c.fillRect({w / 2, 0, w / 2, h / 2}, Color::green());
    c.fillRect({0, h / 2, w / 2, h / 2}, Color::blue());
    c.fillRect({w / 2, h / 2, w / 2, h / 2}, Color::white());
    return c.image();
}

// Computes the CRC-32 that PNG chunks carry, one bit at a time. The register starts as all ones
// and is inverted at the end, as the format requires; without either step a decoder would reject
// the header for its checksum and never look at the claimed size.
std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char b : bytes) {
        crc ^= b;
        // The subtraction turns the lowest bit into a mask of all ones or all zeros, so the
        // polynomial is mixed in only when a 1 is shifted out.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

std::string bigEndian32(std::uint32_t v) {
    // Each conversion to char keeps the low eight bits, so no masks are needed: 100000 gives the
    // bytes 00 01 86 A0.
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG signature and an IHDR with a valid checksum that claims `w` x `h`, then nothing.
std::string pngClaiming(std::uint32_t w, std::uint32_t h) {
    // The explicit length of 5 keeps the zero bytes, at which a plain C string would end. The body
    // is 17 bytes: 4 of chunk type and 13 of data.
    std::string body = "IHDR" + bigEndian32(w) + bigEndian32(h) + std::string("\x08\x06\x00\x00\x00", 5);
    // The length field counts the 13 data bytes alone, while the checksum covers the chunk type as
    // well.
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian32(13) + body + bigEndian32(crc32(body));
}

// The JPEG with its frame header's height and width replaced.
std::string jpegClaiming(std::string jpeg, std::uint16_t w, std::uint16_t h) {
    // Starts after the two-byte start marker and stops early enough that the write at i + 8 stays
    // inside the string.
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        // Frame headers lie in the range C0 to CF, but C4 in that range marks Huffman tables and
        // must be skipped, or the new size would overwrite a table.
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (static_cast<unsigned char>(jpeg[i + 1]) & 0xF0) == 0xC0 &&
            static_cast<unsigned char>(jpeg[i + 1]) != 0xC4) {
            // The marker (2 bytes), segment length (2) and sample precision (1) come first, so the
            // height is at offset 5 and the width at 7, both high byte first: 65000 is stored as
            // FD E8.
            jpeg[i + 5] = char(h >> 8);
            jpeg[i + 6] = char(h);
            jpeg[i + 7] = char(w >> 8);
            jpeg[i + 8] = char(w);
            return jpeg;
        }
    }
    // Records a failure without stopping the caller, which gets the bytes back unchanged.
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// The JPEG with an EXIF segment carrying `orientation` right after its start marker.
std::string withOrientation(const std::string& jpeg, int orientation, bool littleEndian) {
    auto u16 = [&](unsigned v) {
        return littleEndian ? std::string{char(v), char(v >> 8)} : std::string{char(v >> 8), char(v)};
    };
    // The two halves swap along with the bytes inside them: 8 becomes 08 00 00 00 in little-endian
    // order and 00 00 00 08 in big-endian.
    auto u32 = [&](std::uint32_t v) { return littleEndian ? u16(v & 0xFFFF) + u16(v >> 16) : u16(v >> 16) + u16(v & 0xFFFF); };
    // The TIFF header is 8 bytes long, so the offset 8 points at the directory that follows
    // directly.
    std::string tiff = std::string(littleEndian ? "II" : "MM") + u16(42) + u32(8);
    tiff += u16(1);                                                       // one entry
    // A SHORT sits at the front of the four-byte value field in either byte order, so the padding
    // goes after it.
    tiff += u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0);    // Orientation, SHORT
    tiff += u32(0);                                                       // no next IFD
    // The length of 6 keeps both zero bytes that end the identifier.
    std::string app1 = std::string("Exif\0\0", 6) + tiff;
    std::string segment = std::string("\xFF\xE1", 2);
    // JPEG lengths are high byte first whatever the TIFF order, and count their own two bytes: 6 +
    // 26 bytes of content give 34, stored as 00 22.
    segment += char((app1.size() + 2) >> 8);
    segment += char((app1.size() + 2) & 0xFF);
    segment += app1;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

}  // namespace

class ImageTest : public kovi::testing::AppTest {};

TEST_F(ImageTest, PngRoundTripKeepsEveryPixelIncludingTranslucentOnesAtEitherCompression) {
    // With a translucent half, and wholly opaque (written without an alpha channel).
    for (double alpha : {0.4, 1.0}) {
        for (auto compression : {PngCompression::Default, PngCompression::Fast}) {
            SCOPED_TRACE(testing::Message() << "alpha " << alpha << ", fast " << (compression == PngCompression::Fast));
            // At scale 2 this is 8 x 6 pixels. The colours meet at x = 2 points, exactly pixel
            // column 4, so no column blends the two.
            Canvas c({4, 3}, 2);
            c.fillRect({0, 0, 2, 3}, Color::fromRGB(200, 40, 90));
            c.fillRect({2, 0, 2, 3}, Color::fromRGB(10, 120, 250, alpha));
            auto original = c.image();
            auto bytes = original->pngData(compression);
            ASSERT_TRUE(bytes);
            auto decoded = Image::fromData(*bytes, 2);
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->size(), Size(4, 3));
            EXPECT_EQ(decoded->pixelWidth(), 8);
            for (int y = 0; y < 6; ++y) {
                for (int x = 0; x < 8; ++x) {
                    // Two levels leave room for the rounding of translucent colours on their way
                    // through premultiplied storage.
                    EXPECT_TRUE(near(decoded->pixelAt(x, y), original->pixelAt(x, y), 2.0 / 255)) << x << "," << y;
                }
            }
        }
    }
}

// Decoded video and camera pictures come in as straight RGBA rows, padded
// past their width: each pixel lands where it was, in its colour.
TEST_F(ImageTest, RGBAPixelsBecomeAPictureOfTheSameColoursWithoutAnEncoder) {
    struct Case {
        std::uint8_t r, g, b, a;
    };
    const Case cases[] = {{200, 40, 90, 255}, {10, 120, 250, 128}, {255, 255, 255, 1}, {30, 60, 90, 0}, {0, 0, 0, 255},
                          {250, 5, 7, 254}};
    // Six pixels take 24 bytes and the stride is 32, which leaves 8 bytes of padding after each
    // row.
    const int width = int(std::size(cases)), height = 2, stride = width * 4 + 8;
    // The padding holds a value other than zero, so a reader that ignores the stride takes it for
    // pixels and fails the comparison.
    std::vector<std::uint8_t> rows(std::size_t(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The second row starts one case later than the first, so repeating or misplacing a
            // row shows up as wrong colours.
            const auto& k = cases[(x + y) % width];
            std::uint8_t* p = &rows[std::size_t(y) * stride + std::size_t(x) * 4];
            p[0] = k.r, p[1] = k.g, p[2] = k.b, p[3] = k.a;
        }
    }
    auto picture = imageFromRGBA(rows.data(), width, height, stride, 2);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), width);
    EXPECT_EQ(picture->scale(), 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto& k = cases[(x + y) % width];
            SCOPED_TRACE(testing::Message() << x << "," << y);
            Color seen = picture->pixelAt(x, y);
            // Half a level is less than the step between two 8-bit values, so alpha has to come
            // back unchanged.
            EXPECT_NEAR(seen.alpha(), k.a / 255.0, 0.5 / 255);
            // Premultiplied, a faint pixel keeps only a few levels of its colour.
            if (k.a >= 128) {
                EXPECT_TRUE(near(seen, Color::fromRGB(k.r, k.g, k.b, k.a / 255.0), 2.0 / 255));
            }
        }
    }
    // One byte less than a row of pixels needs: 23 where 24 are required.
    EXPECT_FALSE(imageFromRGBA(rows.data(), width, height, width * 4 - 1));
    EXPECT_FALSE(imageFromRGBA(rows.data(), 0, height, stride));
    EXPECT_FALSE(imageFromRGBA(nullptr, width, height, stride));
}

TEST_F(ImageTest, ACanvasHandsOverItsDrawingAndIsEmptyAfterwards) {
    Canvas c({4, 3}, 2);
    c.fillRect({0, 0, 4, 3}, Color::fromRGB(200, 40, 90));
    auto copy = c.image();
    auto taken = c.takeImage();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->pixelWidth(), 8);
    EXPECT_EQ(taken->scale(), 2);
    // Zero tolerance: taking the picture must give the very pixels that copying it gave.
    EXPECT_TRUE(near(taken->pixelAt(5, 4), copy->pixelAt(5, 4), 0));
    // Drawing on goes nowhere and changes nothing handed over.
    c.fillRect({0, 0, 4, 3}, Color::white());
    // The old colour proves that the picture taken no longer shares pixels the canvas can write
    // to.
    EXPECT_TRUE(near(taken->pixelAt(5, 4), Color::fromRGB(200, 40, 90), 1.0 / 255));
    EXPECT_EQ(c.takeImage(), nullptr);
}

TEST_F(ImageTest, JpegRoundTripKeepsColoursAndQualityTradesSize) {
    auto original = quadrants(32, 32);
    auto best = original->jpegData(1.0), worst = original->jpegData(0.0);
    ASSERT_TRUE(best && worst);
    EXPECT_LT(worst->size(), best->size());
    auto decoded = Image::fromData(*best);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 32);
    // Both samples lie well inside their 16-pixel quadrants, away from the borders where JPEG
    // smears colours into each other.
    EXPECT_TRUE(near(decoded->pixelAt(4, 4), Color::red(), 0.05));
    EXPECT_TRUE(near(decoded->pixelAt(27, 27), Color::white(), 0.05));

    // JPEG has no alpha: clear becomes black.
    Canvas clear({8, 8});
    auto black = Image::fromData(*clear.image()->jpegData(0.5));
    ASSERT_TRUE(black);
    EXPECT_TRUE(near(black->pixelAt(3, 3), Color::black(), 0.02));
}

TEST_F(ImageTest, BadBytesGiveNoImage) {
    auto png = *quadrants(16, 16)->pngData();
    auto jpeg = *quadrants(16, 16)->jpegData(0.8);
    // The damaged cases keep a genuine beginning, so they get past a check of the signature. The
    // PNG's first 40 bytes hold the signature and the complete header chunk (33 bytes), plus 7
    // bytes of what follows. The claimed sizes also probe the arithmetic: 100000 x 100000 is 10
    // billion, more than 32 bits can hold.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "not a picture at all"},
        {"png signature only", png.substr(0, 8)},
        {"png cut in half", png.substr(0, png.size() / 2)},
        {"png with a damaged body", png.substr(0, 40) + std::string(png.size() - 40, 'x')},
        {"jpeg cut in half", jpeg.substr(0, jpeg.size() / 2)},
        {"jpeg start only", jpeg.substr(0, 3)},
        {"jpeg with garbage after its header", jpeg.substr(0, 200) + std::string(400, '\x55')},
        // Headers claiming more pixels than the cap are refused before anything is allocated.
        {"png claiming 100000 x 100000", pngClaiming(100000, 100000)},
        {"png claiming 4 billion columns", pngClaiming(0x7FFFFFFF, 1)},
        {"jpeg claiming 65000 x 65000", jpegClaiming(jpeg, 65000, 65000)},
        {"jpeg claiming 8000 x 8000", jpegClaiming(jpeg, 8000, 8000)},
    };
    for (const Case& c : cases) {
        // Bytes cut short must give null too, not a picture with some of its rows missing.
        EXPECT_EQ(Image::fromData(c.bytes), nullptr) << c.what;
    }
    EXPECT_EQ(Image::fromFile(env.home() / "absent.png"), nullptr);
}

// A caller's own bound on pixels holds for both formats, at its very edge,
// and never lifts the decoder's.
TEST_F(ImageTest, APixelBoundRefusesPicturesPastItBeforeDecoding) {
    // 40 x 30 is 1200 pixels, so a bound of 1200 admits the picture and 1199 refuses it. In the
    // last case the caller allows about 1.1 trillion pixels and the claim is 10 billion, so the
    // refusal can come only from the decoder's own limit.
    auto png = *quadrants(40, 30)->pngData();
    auto jpeg = *quadrants(40, 30)->jpegData(0.8);
    struct Case {
        const char* what;
        std::string bytes;
        std::int64_t maxPixels;
        bool decodes;
    } cases[] = {
        {"png at the bound", png, 1200, true},      {"png one pixel past", png, 1199, false},
        {"jpeg at the bound", jpeg, 1200, true},    {"jpeg one pixel past", jpeg, 1199, false},
        {"png claiming more than the decoder takes", pngClaiming(100000, 100000), std::int64_t{1} << 40, false},
    };
    for (const Case& c : cases) {
        auto image = Image::fromData(c.bytes, 1.0, c.maxPixels);
        EXPECT_EQ(image != nullptr, c.decodes) << c.what;
    }
}

TEST_F(ImageTest, JpegOrientationIsAppliedSoThePictureStandsUpright) {
    // Stored: red | green over blue | white, 32 x 16.
    auto stored = *quadrants(32, 16)->jpegData(1.0);
    // Three corners are enough to tell the eight orientations apart. Orientation 6, for example,
    // is a quarter turn clockwise: the stored left column, blue below red, becomes the top row,
    // blue then red. Orientations 5 to 8 exchange the sides, so 32 x 16 turns into 16 x 32.
    struct Case {
        int orientation;
        int width, height;
        Color topLeft, topRight, bottomLeft;
    } cases[] = {
        {1, 32, 16, Color::red(), Color::green(), Color::blue()},
        {2, 32, 16, Color::green(), Color::red(), Color::white()},
        {3, 32, 16, Color::white(), Color::blue(), Color::green()},
        {4, 32, 16, Color::blue(), Color::white(), Color::red()},
        {5, 16, 32, Color::red(), Color::blue(), Color::green()},
        {6, 16, 32, Color::blue(), Color::red(), Color::white()},
        {7, 16, 32, Color::white(), Color::green(), Color::blue()},
        {8, 16, 32, Color::green(), Color::white(), Color::red()},
    };
    for (bool little : {true, false}) {
        for (const Case& c : cases) {
            auto image = Image::fromData(withOrientation(stored, c.orientation, little));
            ASSERT_TRUE(image) << c.orientation;
            EXPECT_EQ(image->pixelWidth(), c.width) << c.orientation;
            EXPECT_EQ(image->pixelHeight(), c.height) << c.orientation;
            int w = image->pixelWidth(), h = image->pixelHeight();
            // Sampling a little inside each corner keeps clear of the quadrant borders, which are
            // at least 8 pixels from the picture's edges.
            EXPECT_TRUE(near(image->pixelAt(2, 2), c.topLeft, 0.06)) << c.orientation;
            EXPECT_TRUE(near(image->pixelAt(w - 3, 2), c.topRight, 0.06)) << c.orientation;
            EXPECT_TRUE(near(image->pixelAt(2, h - 3), c.bottomLeft, 0.06)) << c.orientation;
        }
    }
    // An EXIF segment that lies about its offsets is ignored, not followed.
    std::string lying = withOrientation(stored, 6, true);
    // The sum skips the start and segment markers (4), the segment length (2), the identifier (6),
    // and the byte order with its check number (4). Index 16 is the low byte of the little-endian
    // offset, which changes from 8 to 127 in a TIFF block of 26 bytes.
    lying[4 + 2 + 6 + 4] = '\x7F';  // IFD offset far past the segment
    auto image = Image::fromData(lying);
    ASSERT_TRUE(image);
    // The width is still 32, so orientation 6 was not applied; the picture itself must still
    // decode.
    EXPECT_EQ(image->pixelWidth(), 32);
}

// A photo drawn as a thumbnail is decoded by the decoder's own scaling, at the
// smallest scale whose sides still cover the pixels it is drawn at; its size in
// points stays the whole picture's, so layouts by it do not change.
TEST_F(ImageTest, AJpegIsDecodedAtTheSmallestScaleThatCoversWhereItIsDrawn) {
    const std::string stored = *quadrants(800, 600)->jpegData(0.9);
    // Scales go in eighths of 800 x 600. A width of 401 needs slightly more than four eighths
    // (400), so five are used, giving 500 x 375. Fitting the square draws 80 x 60, which one
    // eighth (100 x 75) covers; filling it draws about 107 x 80, and since 75 is less than 80 two
    // eighths are needed.
    struct Case {
        const char* what;
        DrawnSize drawn;
        int orientation;
        int width, height;  // decoded, upright
    } cases[] = {
        {"a tenth: an eighth", {{80, 60}, ContentMode::ScaleToFill}, 1, 100, 75},
        {"a half", {{400, 300}, ContentMode::ScaleToFill}, 1, 400, 300},
        {"a pixel past a half: five eighths", {{401, 300}, ContentMode::ScaleToFill}, 1, 500, 375},
        {"fitted in a square: the longer side decides", {{80, 80}, ContentMode::AspectFit}, 1, 100, 75},
        {"filling a square: the shorter side decides", {{80, 80}, ContentMode::AspectFill}, 1, 200, 150},
        {"a strip's height alone", {{0, 150}, ContentMode::ScaleToFill}, 1, 200, 150},
        {"larger than the picture: whole", {{1600, 1200}, ContentMode::ScaleToFill}, 1, 800, 600},
        {"drawn at its own size: whole", {{80, 60}, ContentMode::Center}, 1, 800, 600},
        {"no box yet: whole", {}, 1, 800, 600},
        {"turned upright: its upright sides", {{60, 80}, ContentMode::ScaleToFill}, 6, 75, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = Image::fromData(withOrientation(stored, c.orientation, true), 1.0, Image::kMaxDecodedPixels,
                                     c.drawn);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->pixelHeight(), c.height);
        const bool turned = c.orientation == 6;
        EXPECT_EQ(image->size(), turned ? Size(600, 800) : Size(800, 600));
        // The source width is the upright one: orientation 6 makes the stored 600 rows the
        // picture's width.
        EXPECT_EQ(image->sourcePixelWidth(), turned ? 600 : 800);
        EXPECT_TRUE(image->isSharpAt(c.drawn));
        // At its full size a picture is sharp only if no pixels were dropped in decoding.
        EXPECT_EQ(image->isSharpAt({image->size(), ContentMode::ScaleToFill}), image->pixelWidth() == image->sourcePixelWidth());
        // The same picture, only fewer pixels of it.
        const int w = image->pixelWidth(), h = image->pixelHeight();
        const Color topLeft = turned ? Color::blue() : Color::red();
        EXPECT_TRUE(near(image->pixelAt(2, 2), topLeft, 0.06));
        EXPECT_TRUE(near(image->pixelAt(w - 3, h - 3), turned ? Color::green() : Color::white(), 0.06));
    }
    // Drawn in two places, it is decoded for the larger.
    const DrawnSize both[] = {{{80, 60}}, {{400, 300}}};
    auto image = Image::fromData(stored, 1.0, Image::kMaxDecodedPixels, both);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 400);
}

TEST_F(ImageTest, NamedImagesPreferRetinaFilesAndAreQuietlyAbsentOtherwise) {
    auto dir = env.home() / "resources";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(quadrants(10, 10)->writePNG(dir / "icon.png"));
    ASSERT_TRUE(quadrants(20, 20)->writePNG(dir / "icon@2x.png"));
    ASSERT_TRUE(base::Files::writeAtomic(dir / "one.jpg", *quadrants(16, 8)->jpegData(0.9)));
    // The file exists but cannot be decoded, and the lookup below must treat it like a missing
    // one.
    ASSERT_TRUE(base::Files::writeAtomic(dir / "broken.png", "\x89PNG\r\n\x1a\nnope"));
    Image::setResourceDirectory(dir);

    auto icon = Image::named("icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->scale(), 2);
    // The 20-pixel file at scale 2 measures 10 points, the same as the plain file, so layouts do
    // not depend on which was picked.
    EXPECT_EQ(icon->size(), Size(10, 10));
    // Compares pointers: the second lookup must return the same object, not an equal picture.
    EXPECT_EQ(Image::named("icon"), icon);  // loaded once
    EXPECT_EQ(Image::named("icon.png")->scale(), 2);
    ASSERT_TRUE(Image::named("one.jpg"));
    EXPECT_EQ(Image::named("one.jpg")->size(), Size(16, 8));
    EXPECT_EQ(Image::named("missing"), nullptr);
    EXPECT_EQ(Image::named("broken.png"), nullptr);
    EXPECT_EQ(Image::named(""), nullptr);
    // This path leads back to an icon that exists, so null shows that names leaving the directory
    // are refused.
    EXPECT_EQ(Image::named("../resources/icon"), nullptr);

    auto fromFile = Image::fromFile(dir / "icon@2x.png");
    ASSERT_TRUE(fromFile);
    // No scale is passed: it comes from the @2x in the file name.
    EXPECT_EQ(fromFile->scale(), 2);
    Image::setResourceDirectory({});
    EXPECT_NE(Image::resourceDirectory(), dir);
}

TEST_F(ImageTest, AMissingPictureIsLoggedOnceByItsName) {
    auto dir = env.home() / "resources";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(quadrants(20, 20)->writePNG(dir / "icon@2x.png"));
    Image::setResourceDirectory(dir);
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it has to be removed before this test
    // returns.
    base::setLogSink([&](base::LogLevel, const std::string& line) { lines.push_back(line); });
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Image::named("group_header"));
        EXPECT_TRUE(Image::named("icon"));
    }
    EXPECT_FALSE(Image::named("search1.png"));
    // Three misses of one name and a single miss of another make two lines, and the lookups that
    // succeed add none.
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NE(lines[0].find("\"group_header\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"search1.png\""), std::string::npos) << lines[1];
    // Another bundle may hold it: asked there, a miss is told again.
    Image::setResourceDirectory(dir);
    EXPECT_FALSE(Image::named("group_header"));
    EXPECT_EQ(lines.size(), 3U);
    base::setLogSink(nullptr);
    Image::setResourceDirectory({});
}

TEST_F(ImageTest, ScaledCopiesAndCapsShareTheSameSource) {
    auto original = quadrants(100, 60);
    auto small = original->scaledTo({30, 18});
    ASSERT_TRUE(small);
    EXPECT_EQ(small->pixelWidth(), 30);
    EXPECT_TRUE(near(small->pixelAt(3, 3), Color::red(), 0.05));
    EXPECT_TRUE(near(small->pixelAt(27, 15), Color::white(), 0.05));
    auto retina = original->scaledTo({30, 18}, 2);
    EXPECT_EQ(retina->pixelWidth(), 60);
    EXPECT_EQ(retina->size(), Size(30, 18));
    EXPECT_EQ(original->scaledTo({0, 10}), nullptr);

    auto bubble = original->stretchable(35, 5);
    EXPECT_EQ(bubble->leftCapWidth(), 35);
    EXPECT_EQ(bubble->topCapHeight(), 5);
    // One pixel is left to stretch in each direction: 100 - 35 - 1 = 64 on the right and 60 - 5 -
    // 1 = 54 at the bottom.
    EXPECT_EQ(bubble->capInsets(), EdgeInsets(5, 35, 54, 64));
    // Equal data pointers mean that the stretchable version copies no pixels.
    EXPECT_EQ(bubble->data(), original->data());
    EXPECT_FALSE(original->isStretchable());
    auto bar = original->stretchable(0, 10);  // a zero cap stretches that whole direction
    EXPECT_EQ(bar->capInsets(), EdgeInsets(10, 0, 49, 0));
}

TEST_F(ImageTest, ContentRectsFollowTheModes) {
    Rect box(0, 0, 100, 50);
    // The smaller ratio, 50 / 20 = 2.5, gives 50 x 50, centred at x = 25. Filling uses the larger
    // one, 5, and overflows the box by 25 points above and below.
    EXPECT_EQ(contentRect(ContentMode::AspectFit, {20, 20}, box), Rect(25, 0, 50, 50));
    EXPECT_EQ(contentRect(ContentMode::AspectFill, {20, 20}, box), Rect(0, -25, 100, 100));
    EXPECT_EQ(contentRect(ContentMode::Center, {20, 10}, box), Rect(40, 20, 20, 10));
    EXPECT_EQ(contentRect(ContentMode::BottomRight, {20, 10}, box), Rect(80, 40, 20, 10));
    // An empty picture has no ratio to compute, so the whole box is returned.
    EXPECT_EQ(contentRect(ContentMode::AspectFit, {0, 0}, box), box);
}
