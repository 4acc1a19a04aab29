// The comparison behind every stored-picture test, on tiny pictures: a change
// of look fails, noise under the tolerance passes, and storing is explicit.

#include <string>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Image.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

using namespace gfx;

namespace kovi::testing {
namespace {

const Color kGrey = Color::fromRGB(128, 128, 128);

// A 4 x 3 grey picture with one pixel (1, 2) of `spot`.
std::shared_ptr<Image> greyWithSpot(const Color& spot, Size size = {4, 3}) {
    Canvas canvas(size);
    canvas.fillRect({0, 0, size.width, size.height}, kGrey);
    // Erases the grey first. Half-transparent grey drawn over opaque grey would give the same grey
    // again, and that case would find no difference.
    canvas.clear({1, 2, 1, 1});
    canvas.fillRect({1, 2, 1, 1}, spot);
    return canvas.takeImage();
}

TEST(SnapshotComparisonTest, PixelsFurtherApartThanTheToleranceDiffer) {
    // A red pixel differs by 127 in red but by 128 in green and blue, so 128 is its largest
    // difference. For another size both numbers stay 0, because the pixels are not compared.
    struct Case {
        const char* what;
        Color spot;
        Size size;
        bool sizeDiffers;
        long differingPixels;
        int largest;
    } cases[] = {
        {"the same picture", kGrey, {4, 3}, false, 0, 0},
        {"antialiasing noise", Color::fromRGB(128 + 10, 128, 128 - 10), {4, 3}, false, 0, 10},
        {"one channel just past the tolerance", Color::fromRGB(128, 128 + kSnapshotChannelTolerance + 1, 128),
         {4, 3}, false, 1, kSnapshotChannelTolerance + 1},
        {"a red pixel", Color::fromRGB(255, 0, 0), {4, 3}, false, 1, 128},
        {"a half-transparent pixel", Color::fromRGB(128, 128, 128, 0.5), {4, 3}, false, 1, 128},
        {"another size", kGrey, {4, 4}, true, 0, 0},
    };
    auto stored = greyWithSpot(kGrey);
    for (const auto& c : cases) {
        auto difference = compareImages(*stored, *greyWithSpot(c.spot, c.size));
        EXPECT_EQ(difference.sizeDiffers, c.sizeDiffers) << c.what;
        EXPECT_EQ(difference.differingPixels, c.differingPixels) << c.what;
        // One level of slack covers rounding, as when an alpha of 0.5 is stored in 8 bits.
        EXPECT_NEAR(difference.largestChannelDifference, c.largest, 1) << c.what;
        // A difference in size alone must make the pictures unequal, even with no pixel counted.
        EXPECT_EQ(difference.same(), !c.sizeDiffers && c.differingPixels == 0) << c.what;
    }
}

// Gives each test its own stored and drawn folders under the test's home directory, so the
// project's real snapshots are not involved.
class StoredPictureTest : public AppTest {
protected:
    // The last value switches storing off, so passing these folders only compares.
    SnapshotFolders folders{env.home() / "stored", env.home() / "drawn", false};

    void store(const Image& picture, const std::string& name) {
        // Works on a copy, which leaves the shared folders in comparing mode for the checks that
        // follow.
        SnapshotFolders storing = folders;
        storing.storing = true;
        ASSERT_TRUE(matchesSnapshot(picture, name, storing));
    }
};

TEST_F(StoredPictureTest, AChangedPictureFailsUntilItIsStoredAgain) {
    store(*greyWithSpot(kGrey), "screens/plain");
    ASSERT_TRUE(std::filesystem::exists(folders.stored / "screens/plain.png"));
    EXPECT_TRUE(matchesSnapshot(*greyWithSpot(kGrey), "screens/plain", folders));

    auto changed = greyWithSpot(Color::fromRGB(0, 0, 255));
    auto result = matchesSnapshot(*changed, "screens/plain", folders);
    ASSERT_FALSE(result);
    const std::string message = result.message();
    // The two pictures differ only in the spot at (1, 2), hence exactly one pixel.
    EXPECT_NE(message.find("1 pixel(s) differ"), std::string::npos) << message;
    EXPECT_NE(message.find("make snapshots"), std::string::npos) << message;
    // The changed pixel is marked red on the faded picture, for the person judging it.
    auto marked = Image::fromFile(folders.drawn / "screens/plain.diff.png");
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->pixelAt(1, 2), Color::fromRGB(255, 0, 0));
    EXPECT_NE(marked->pixelAt(0, 0), Color::fromRGB(255, 0, 0));
    // What was drawn waits beside the tests to be looked at; the stored one is untouched.
    EXPECT_TRUE(compareImages(*Image::fromFile(folders.drawn / "screens/plain.png"), *changed).same());
    // Failing a second time is the proof: had the first comparison replaced the stored picture,
    // this one would pass.
    EXPECT_FALSE(matchesSnapshot(*changed, "screens/plain", folders));

    store(*changed, "screens/plain");
    EXPECT_TRUE(matchesSnapshot(*changed, "screens/plain", folders));
    // Storing replaces the old picture and does not add an accepted alternative, so the original
    // grey now fails.
    EXPECT_FALSE(matchesSnapshot(*greyWithSpot(kGrey), "screens/plain", folders));
}

TEST_F(StoredPictureTest, APictureOfAnotherSizeOrWithNothingStoredFailsWithWhatToDo) {
    auto missing = matchesSnapshot(*greyWithSpot(kGrey), "never_stored", folders);
    ASSERT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("run `make snapshots`"), std::string::npos) << missing.message();
    // A comparison that finds nothing stored must not create the file, or the next run would pass
    // without anybody having looked at the picture.
    EXPECT_FALSE(std::filesystem::exists(folders.stored / "never_stored.png")) << "only storing writes there";

    store(*greyWithSpot(kGrey), "sized");
    auto resized = matchesSnapshot(*greyWithSpot(kGrey, {4, 4}), "sized", folders);
    ASSERT_FALSE(resized);
    EXPECT_NE(std::string(resized.message()).find("4x3 stored, 4x4 drawn"), std::string::npos) << resized.message();
    // A null picture has to give a failed result instead of being dereferenced.
    EXPECT_FALSE(matchesSnapshot(std::shared_ptr<Image>(), "sized"));
}

}  // namespace
}  // namespace kovi::testing
