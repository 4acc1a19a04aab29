// What a desktop run shows of the phone's stand-ins: a position in the sample
// city, the camera's test pattern, and the sample pictures and movie in a new
// home's album only.

#include <gtest/gtest.h>

#include <set>

#include "app/KoviStart.hpp"
#include "platform/base/Files.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/Location.hpp"
#include "platform/media/PhotoLibrary.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {
namespace {

using DesktopWorldTest = AppTest;

TEST_F(DesktopWorldTest, ANewHomeGetsThePlaceTheTestPatternAndTheSampleAlbum) {
    kovi::stageDesktopWorld();
    const auto position = media::LocationServices::shared().position();
    ASSERT_TRUE(position);
    EXPECT_NEAR(position->latitude, 30.248, 0.01) << "by the West Lake, in Hangzhou";
    EXPECT_NEAR(position->longitude, 120.155, 0.01);

    auto lens = media::Camera::shared().scene();
    ASSERT_TRUE(lens);
    std::set<std::uint32_t> colours;
    for (int x = 0; x < lens->pixelWidth(); x += lens->pixelWidth() / 16) {
        const auto c = lens->pixelAt(x, lens->pixelHeight() / 3);
        colours.insert(static_cast<std::uint32_t>(c.r() * 255) << 16 | static_cast<std::uint32_t>(c.g() * 255) << 8 |
                       static_cast<std::uint32_t>(c.b() * 255));
    }
    EXPECT_GT(colours.size(), 3u) << "the test pattern's bars, not a flat card";
    EXPECT_EQ(media::Camera::shared().scene(), lens) << "drawn once: a photo is the picture the preview showed";

    auto& album = media::PhotoLibrary::shared();
    album.setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    const auto samples = album.assets();
    ASSERT_EQ(samples.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& photo = samples[i];
        EXPECT_EQ(photo.type, media::AssetType::Photo);
        EXPECT_EQ(photo.pixelWidth, 800) << photo.identifier;
        EXPECT_TRUE(photo.thumbnail()) << photo.identifier;
    }
    EXPECT_EQ(samples.front().identifier, "IMG_0001.JPG") << "named as the camera names them";
    // A movie too, as the camera takes one: a few seconds of its test pattern
    // and tone, small enough to upload.
    const auto& movie = samples.back();
    EXPECT_EQ(movie.type, media::AssetType::Video);
    EXPECT_EQ(movie.identifier, "IMG_0005.MP4");
    EXPECT_NEAR(movie.duration, 3.0, 0.2);
    EXPECT_TRUE(movie.thumbnail());
    EXPECT_LT(std::filesystem::file_size(movie.path), 1u << 20);
    // What the member takes next goes after the samples, not over one of them.
    const auto taken = album.addPhoto(*lens);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->identifier, "IMG_0006.JPG");
    EXPECT_EQ(album.assets().back(), *taken);
    std::filesystem::remove(taken->path);

    // A home whose album exists, even emptied by the member, is left as it is.
    for (const auto& photo : samples) std::filesystem::remove(photo.path);
    kovi::stageDesktopWorld();
    EXPECT_TRUE(album.assets().empty());
}

TEST_F(DesktopWorldTest, AScenePutBeforeTheCameraOpensIsTheOneItShows) {
    kovi::stageDesktopWorld();
    auto& camera = media::Camera::shared();
    gfx::Canvas canvas({8, 8});
    canvas.fillRect({0, 0, 8, 8}, gfx::Color::red());
    const auto card = canvas.image();
    camera.setScene(card);
    EXPECT_EQ(camera.scene(), card);

    kovi::stageDesktopWorld();
    camera.reset();
    const auto grey = camera.scene();
    EXPECT_EQ(grey->pixelAt(0, 100), grey->pixelAt(grey->pixelWidth() - 1, 100)) << "the flat grey card, no pattern";
}

TEST_F(DesktopWorldTest, APositionAlreadyScriptedStays) {
    media::LocationServices::shared().setPosition(media::Coordinate{39.9087, 116.3975});
    kovi::stageDesktopWorld();
    EXPECT_EQ(media::LocationServices::shared().position(), (media::Coordinate{39.9087, 116.3975}));
}

}  // namespace
}  // namespace kovi::testing
