/*
 * Checks the saved-photos album: written pictures become numbered files in its folder, access
 * decides whether they can be written or listed, and listing filters by kind. The fixture draws
 * small flat pictures and turns the asynchronous write into a blocking call by running the main
 * loop until the answer comes. The library is a shared object, so each test sets the authorization
 * or the access answer it depends on before checking the outcome.
 */
#include "platform/media/PhotoLibrary.hpp"

#include <gtest/gtest.h>

#include "platform/gfx/Canvas.hpp"
#include "tests/platform/media/MediaTestSupport.hpp"

namespace {

using kovi::testing::MediaTest;
using media::AuthorizationStatus;

class PhotoLibraryTest : public MediaTest {
protected:
    static std::shared_ptr<gfx::Image> picture(const gfx::Color& color) {
        gfx::Canvas canvas({64, 48});
        canvas.fillRect({0, 0, 64, 48}, color);
        return canvas.image();
    }
    std::optional<base::Error> save(const std::shared_ptr<gfx::Image>& image) {
        // The outer optional says whether the callback has run, the inner one whether it reported
        // an error. A successful save is therefore an engaged outer value holding an empty inner
        // one.
        std::optional<std::optional<base::Error>> result;
        library.writeImageToSavedPhotosAlbum(image, [&](std::optional<base::Error> error) { result = error; });
        EXPECT_FALSE(result) << "the answer comes later, on the main loop";
        EXPECT_TRUE(loop().runUntil([&] { return result.has_value(); }));
        return result.value_or(std::nullopt);
    }

    media::PhotoLibrary& library = media::PhotoLibrary::shared();
};

TEST_F(PhotoLibraryTest, SavesPicturesIntoTheAlbumFolderInOrder) {
    library.setAuthorizationStatus(AuthorizationStatus::Authorized);
    EXPECT_FALSE(save(picture(gfx::Color::red())));
    EXPECT_FALSE(save(picture(gfx::Color::blue())));
    auto assets = library.assets();
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0].identifier, "IMG_0001.JPG");
    EXPECT_EQ(assets[1].identifier, "IMG_0002.JPG");
    EXPECT_EQ(assets[0].path.parent_path(), base::Files::home() / "Media" / "DCIM" / "100APPLE");
    EXPECT_EQ(assets[0].url(), "assets-library://asset/IMG_0001.JPG");
    auto back = assets[1].fullResolutionImage();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 64);
    EXPECT_GT(back->pixelAt(10, 10).b(), 0.9);
    EXPECT_EQ(assets[1].thumbnail(30)->size(), (gfx::Size{30, 30}));
}

TEST_F(PhotoLibraryTest, AsksTheMemberFirstAndRefusesWithoutAccess) {
    library.setAccessAnswer(false);
    auto error = save(picture(gfx::Color::red()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, media::kPhotoLibraryErrorAccessDenied);
    EXPECT_EQ(library.authorizationStatus(), AuthorizationStatus::Denied);
    EXPECT_FALSE(std::filesystem::exists(library.folder() / "IMG_0001.JPG"));

    // With access granted, the null image is the only reason left to fail, so the error code must
    // change from access denied to write failed.
    library.setAuthorizationStatus(AuthorizationStatus::Authorized);
    auto missing = save(nullptr);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->code, media::kPhotoLibraryErrorWriteFailed);
}

TEST_F(PhotoLibraryTest, ShowsNothingWithoutAccessAndFiltersByKind) {
    // Added before access is granted: the photo is stored but hidden, and the same photo appears
    // once the status changes.
    library.addPhoto(*picture(gfx::Color::green()));
    EXPECT_TRUE(library.assets().empty());
    library.setAuthorizationStatus(AuthorizationStatus::Authorized);
    EXPECT_EQ(library.assets(media::AssetsFilter::AllPhotos).size(), 1u);
    EXPECT_TRUE(library.assets(media::AssetsFilter::AllVideos).empty());
    ASSERT_TRUE(base::Files::writeAtomic(library.folder() / "IMG_0002.MOV", "not a movie"));
    EXPECT_EQ(library.assets().size(), 1u) << "a broken file is no asset";
}

}  // namespace
