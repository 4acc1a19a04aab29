/*
 * Checks the QR code path in both directions: text is encoded into a module matrix, drawn as an
 * image and read back by the scanner. One test compares the drawn pixels with the matrix, and
 * others cover input that yields no symbol and switching symbologies off. The rendering is also
 * pinned by a stored snapshot.
 */
#include "platform/media/QRCode.hpp"

#include <gtest/gtest.h>

#include "tests/platform/media/MediaTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

using kovi::testing::MediaTest;

class QRCodeTest : public MediaTest {};

TEST_F(QRCodeTest, AMemberIdRoundTripsThroughTheSymbol) {
    media::ImageScanner scanner;
    // Covers a short number, a single digit, a minus sign, the largest 32-bit signed integer, and
    // Chinese text with a web address, so that digits, punctuation and multi-byte characters all
    // survive the trip.
    for (std::string text : {"12345", "1", "-42", "2147483647", "我的二维码 https://example.com/m?id=7&x=1"}) {
        SCOPED_TRACE(text);
        auto image = media::qrCodeImage(text, 290);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 290);
        EXPECT_EQ(image->pixelHeight(), 290);
        auto symbols = scanner.scan(*image);
        ASSERT_EQ(symbols.size(), 1u);
        EXPECT_EQ(symbols[0].type, media::SymbolType::QRCode);
        EXPECT_EQ(symbols[0].data, text);
    }
    EXPECT_TRUE(matchesSnapshot(media::qrCodeImage("12345", 290), "media/qr-12345"));
}

TEST_F(QRCodeTest, DrawsModulesOfTheSymbolWidthPlusTheQuietZone) {
    // "12345" fits version 1: 21 modules, each 60 / 27 = 2.22 pixels, and a
    // quiet zone of 6.67 pixels on every side that stays transparent.
    auto matrix = media::encodeQRCode("12345");
    ASSERT_TRUE(matrix);
    ASSERT_EQ(matrix->width, 21);
    auto image = media::qrCodeImage("12345", 60);
    ASSERT_TRUE(image);
    const double module = 60.0 / 27.0;
    // Gives the pixel at the middle of module m, with 3 modules of quiet zone before it: 21 + 3 +
    // 3 = 27 across. For m = 10 that is 13.5 * 60 / 27 = 30, which is why the checks above and
    // below use pixel row 30 for row 10.
    auto centre = [&](int m) { return int((m + 3 + 0.5) * module); };
    EXPECT_EQ(image->pixelAt(3, 3).alpha(), 0.0);
    EXPECT_EQ(image->pixelAt(59, 59).alpha(), 0.0);
    EXPECT_EQ(image->pixelAt(5, 30).alpha(), 0.0);  // the quiet zone ends at 6.67
    // Row 10's first module is dark: pixel 6 is a third inside it, drawn a third dark.
    ASSERT_TRUE(matrix->isDark(10, 0));
    EXPECT_NEAR(image->pixelAt(6, 30).alpha(), 1.0 / 3.0, 0.01);
    for (int r = 0; r < 21; ++r) {
        for (int c = 0; c < 21; ++c) {
            auto pixel = image->pixelAt(centre(c), centre(r));
            ASSERT_EQ(pixel.alpha() > 0.5, matrix->isDark(r, c)) << r << "," << c;
            if (matrix->isDark(r, c)) {
                EXPECT_EQ(pixel.r(), 0.0);
            }
        }
    }
    // Every finder pattern's corner module is dark, the module beside its ring light.
    EXPECT_TRUE(matrix->isDark(0, 0) && matrix->isDark(0, 20) && matrix->isDark(20, 0));
    EXPECT_FALSE(matrix->isDark(1, 1));
}

TEST_F(QRCodeTest, NoSymbolForAnEmptyTextOrOneTooLongForAnyVersion) {
    EXPECT_FALSE(media::encodeQRCode(""));
    EXPECT_FALSE(media::qrCodeImage("", 60));
    // The largest QR version holds 2953 bytes at the lowest error correction, so 3000 characters
    // cannot fit.
    EXPECT_FALSE(media::encodeQRCode(std::string(3000, 'x')));
    // Here the text is fine, but a size of zero leaves nothing to draw.
    EXPECT_FALSE(media::qrCodeImage("12345", 0));
}

TEST_F(QRCodeTest, ASwitchedOffSymbologyIsNotRead) {
    auto image = media::qrCodeImage("12345", 200);
    media::ImageScanner scanner;
    scanner.setSymbologyEnabled(media::SymbolType::I25, false);
    EXPECT_FALSE(scanner.isSymbologyEnabled(media::SymbolType::I25));
    EXPECT_EQ(scanner.scan(*image).size(), 1u);
    // The same scanner is switched off and on again over one image, so only the setting can change
    // the result.
    scanner.setSymbologyEnabled(media::SymbolType::QRCode, false);
    EXPECT_TRUE(scanner.scan(*image).empty());
    scanner.setSymbologyEnabled(media::SymbolType::QRCode, true);
    EXPECT_EQ(scanner.scan(*image).size(), 1u);
}

}  // namespace
