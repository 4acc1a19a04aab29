/*
 * Checks a drawn picture against its stored PNG, or stores it when the folders say so. The drawn
 * picture is written out first; then the stored one is loaded and compared pixel by pixel, and a
 * mismatch of equal sizes also gets a picture marking the changes. Counting and marking share one
 * pixel walk and one tolerance, so the red pixels are the ones counted.
 */
#include "tests/support/snapshots/Snapshots.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gfx/Canvas.hpp"

namespace kovi::testing {

namespace {

// The largest channel difference of one pixel (4 bytes, premultiplied).
int pixelDifference(const std::uint8_t* a, const std::uint8_t* b) {
    int largest = 0;
    // The bytes widen to int before the subtraction: 10 against 200 gives -190, then 190, without
    // wrapping.
    for (int channel = 0; channel < 4; ++channel) largest = std::max(largest, std::abs(a[channel] - b[channel]));
    return largest;
}

// Both pictures must have the same size, since the bounds come from `drawn` alone; callers check
// this first. `onPixel` is not called for pixels in rows that match entirely, so it cannot be used
// to count all pixels.
template <typename OnPixel>
void forEachPixelPair(const gfx::Image& stored, const gfx::Image& drawn, OnPixel onPixel) {
    const std::uint8_t* storedRows = stored.data();
    const std::uint8_t* drawnRows = drawn.data();
    for (int y = 0; y < drawn.pixelHeight(); ++y) {
        // Each picture steps by its own stride, so rows may be padded differently; the comparison
        // below covers width times 4 bytes and leaves padding out.
        const std::uint8_t* s = storedRows + static_cast<std::ptrdiff_t>(y) * stored.stride();
        const std::uint8_t* d = drawnRows + static_cast<std::ptrdiff_t>(y) * drawn.stride();
        // Whole rows alike are the common case: skip them without a pixel loop.
        if (std::memcmp(s, d, static_cast<std::size_t>(drawn.pixelWidth()) * 4) == 0) continue;
        for (int x = 0; x < drawn.pixelWidth(); ++x) onPixel(x, y, pixelDifference(s + x * 4, d + x * 4));
    }
}

bool sameSize(const gfx::Image& a, const gfx::Image& b) {
    return a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight();
}

std::string fileName(std::string_view name) { return std::string(name) + ".png"; }

}  // namespace

ImageDifference compareImages(const gfx::Image& stored, const gfx::Image& drawn, int channelTolerance) {
    ImageDifference difference;
    if (!sameSize(stored, drawn)) {
        // The pixel fields stay 0 here, so `sizeDiffers` alone makes same() false.
        difference.sizeDiffers = true;
        return difference;
    }
    forEachPixelPair(stored, drawn, [&](int, int, int channels) {
        difference.largestChannelDifference = std::max(difference.largestChannelDifference, channels);
        // The tolerance itself still passes: at 16, a difference of 16 is not counted and 17 is.
        // The largest difference above includes tolerated ones.
        if (channels > channelTolerance) ++difference.differingPixels;
    });
    return difference;
}

std::shared_ptr<gfx::Image> differenceImage(const gfx::Image& stored, const gfx::Image& drawn, int channelTolerance) {
    if (!sameSize(stored, drawn)) return nullptr;
    // Sized in pixels, so the walk's x and y serve directly as canvas coordinates.
    gfx::Canvas canvas({static_cast<double>(drawn.pixelWidth()), static_cast<double>(drawn.pixelHeight())});
    canvas.fillRect({0, 0, canvas.size().width, canvas.size().height}, gfx::Color::white());
    {
        // The block ends the layer before the red marks are drawn, which keeps them at full
        // strength over the faded picture.
        auto faded = canvas.transparencyLayer(0.25);
        canvas.drawImage(drawn, {0, 0, canvas.size().width, canvas.size().height});
    }
    const auto red = gfx::Color::fromRGB(255, 0, 0);
    forEachPixelPair(stored, drawn, [&](int x, int y, int channels) {
        if (channels > channelTolerance) canvas.fillRect({double(x), double(y), 1, 1}, red);
    });
    return canvas.takeImage();
}

SnapshotFolders SnapshotFolders::fromEnvironment() {
    const char* source = std::getenv("KOVI_SOURCE_DIR");
    const char* storing = std::getenv("KOVI_UPDATE_SNAPSHOTS");
    // Without KOVI_SOURCE_DIR the working directory is taken as the source tree. Only the exact
    // value "1" stores; "true" or "0" still compares. The null test must come before the
    // string_view is built.
    return {std::filesystem::path(source ? source : ".") / "tests" / "snapshots",
            std::filesystem::current_path() / "snapshots", storing && std::string_view(storing) == "1"};
}

::testing::AssertionResult matchesSnapshot(const gfx::Image& drawn, std::string_view name,
                                           const SnapshotFolders& folders, int channelTolerance) {
    const auto drawnPath = folders.drawn / fileName(name);
    const auto storedPath = folders.stored / fileName(name);
    // Written before either branch, because the failure messages below send the reader to this
    // path.
    drawn.writePNG(drawnPath);
    if (folders.storing) {
        // Stored pictures live in the repository: packed as small as the encoder can.
        if (!drawn.writePNG(storedPath, gfx::PngCompression::Default))
            return ::testing::AssertionFailure() << "could not store " << storedPath;
        return ::testing::AssertionSuccess();
    }
    auto stored = gfx::Image::fromFile(storedPath);
    if (!stored) {
        return ::testing::AssertionFailure()
               << "no stored picture " << storedPath << ": look at " << drawnPath
               << " and, if it is right, run `make snapshots` to store it";
    }
    const auto difference = compareImages(*stored, drawn, channelTolerance);
    if (difference.same()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "the picture " << name << " differs from " << storedPath << ": ";
    if (difference.sizeDiffers) {
        failure << stored->pixelWidth() << "x" << stored->pixelHeight() << " stored, " << drawn.pixelWidth() << "x"
                << drawn.pixelHeight() << " drawn";
    } else {
        // The suffix is appended to the name, so "widgets/badge" gives "widgets/badge.diff.png"
        // beside "widgets/badge.png".
        const auto diffPath = folders.drawn / (std::string(name) + ".diff.png");
        if (auto marked = differenceImage(*stored, drawn, channelTolerance)) marked->writePNG(diffPath);
        failure << difference.differingPixels << " pixel(s) differ, by up to " << difference.largestChannelDifference
                << " (changed pixels in red: " << diffPath << ")";
    }
    return failure << ". Look at " << drawnPath << "; if the change is meant, run `make snapshots` to store it";
}

::testing::AssertionResult matchesSnapshot(const std::shared_ptr<gfx::Image>& drawn, std::string_view name) {
    // A null picture becomes a failed assertion here, before the dereference below.
    if (!drawn) return ::testing::AssertionFailure() << "nothing was drawn for the picture " << name;
    return matchesSnapshot(*drawn, name);
}

}  // namespace kovi::testing
