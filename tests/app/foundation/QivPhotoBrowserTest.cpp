// The app's photo browser: the shipped bar pictures, the action button and
// the arrows, and saving the picture shown into the album, told in a hint.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/foundation/QivPhotoBrowser.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/media/PhotoLibrary.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/ZoomingPhotoView.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Three flat areas placed by fractions of the size, so that scale and position can be told in a
// snapshot. For 300 x 450 the ellipse gets the box (60, 90, 150, 225) and the lower band starts at
// 337.5.
std::shared_ptr<gfx::Image> painting(gfx::Size size) {
    gfx::Canvas canvas(size);
    canvas.fillRect({{}, size}, gfx::Color::fromRGB(236, 226, 200));
    canvas.fillEllipse({{size.width * 0.2, size.height * 0.2}, {size.width * 0.5, size.height * 0.5}},
                       gfx::Color::fromRGB(200, 90, 70));
    canvas.fillRect({{0, size.height * 0.75}, {size.width, size.height * 0.25}},
                    gfx::Color::fromRGB(70, 130, 110));
    return canvas.takeImage();
}

class QivPhotoBrowserTest : public UiTest {
protected:
    // The photo library is shared by the whole process, so it is emptied here and again in the
    // destructor; the save test counts its pictures.
    QivPhotoBrowserTest() {
        media::PhotoLibrary::shared().reset();
        root = std::make_shared<ui::ViewController>();
        root->init();
        window->setRootViewController(root);
        runLoop();
    }
    ~QivPhotoBrowserTest() override { media::PhotoLibrary::shared().reset(); }

    std::shared_ptr<ui::ViewController> root;
};

TEST_F(QivPhotoBrowserTest, TheBarShowsTheShippedPicturesAndTheToolbarItsButtons) {
    auto browser = QivPhotoBrowser::present(root, {{"", painting({300, 450})}, {"", painting({400, 300})}}, 0,
                                            [](std::size_t) {});
    ASSERT_TRUE(browser);
    // Gives the presentation a second of loop time before the bar is looked at.
    base::RunLoop::main().advance(1);
    // Both pictures must exist first: if named() returned null, the comparisons below could pass
    // with null on both sides.
    ASSERT_TRUE(gfx::Image::named(QivPhotoBrowser::kBackImage));
    ASSERT_TRUE(gfx::Image::named(QivPhotoBrowser::kDeleteImage));
    EXPECT_EQ(browser->backButton()->imageForState(ui::ControlState::Normal),
              gfx::Image::named(QivPhotoBrowser::kBackImage));
    EXPECT_FALSE(browser->backButton()->currentTitle()) << "a picture, not the word";
    ASSERT_TRUE(browser->deleteButton());
    EXPECT_EQ(browser->deleteButton()->imageForState(ui::ControlState::Normal),
              gfx::Image::named(QivPhotoBrowser::kDeleteImage));
    ASSERT_TRUE(browser->actionButton());
    ASSERT_TRUE(browser->previousButton());
    ASSERT_TRUE(browser->nextButton());
    // A picture near the screen's shape covers it.
    EXPECT_GT(browser->pageAt(0)->zoomScale(), browser->pageAt(0)->minimumZoomScale());
    EXPECT_TRUE(screenMatchesSnapshot("photo_browser_icons_and_action"));

    ASSERT_TRUE(ui::testing::tap(*browser->backButton()));
    base::RunLoop::main().advance(1);
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(QivPhotoBrowserTest, SavingPutsThePictureInTheAlbumOrSaysItFailed) {
    auto& album = media::PhotoLibrary::shared();
    struct Case {
        media::AuthorizationStatus access;
        const char* hint;
        // The album is not emptied between the cases, so these are running totals. The denied case
        // has to come first to expect 0.
        std::size_t inAlbum;
    } cases[] = {{media::AuthorizationStatus::Denied, QivPhotoBrowser::kSaveFailedText, 0},
                 {media::AuthorizationStatus::Authorized, QivPhotoBrowser::kSavedText, 1}};
    for (const auto& c : cases) {
        album.setAuthorizationStatus(c.access);
        auto browser = QivPhotoBrowser::present(root, {{"", painting({120, 80})}});
        ASSERT_TRUE(browser);
        base::RunLoop::main().advance(1);
        // The action button opens a choice, and its entry 0 is the one that saves.
        ASSERT_TRUE(ui::testing::tap(*browser->actionButton()));
        ASSERT_TRUE(ui::testing::tapAlertButton(0));
        ASSERT_TRUE(base::RunLoop::main().runUntil(
            [&] {
                // The hint appears some time after the tap, so the loop runs until the text is
                // among those shown, with 5 as the limit.
                auto texts = ui::testing::hudTexts();
                return std::find(texts.begin(), texts.end(), c.hint) != texts.end();
            },
            5))
            << c.hint;
        // Counted only after the hint, when the outcome is settled.
        EXPECT_EQ(album.assets().size(), c.inAlbum) << c.hint;
        browser->close();
        // Lets the browser and the hint go away before the next case shows its own.
        base::RunLoop::main().advance(3);
    }
}

}  // namespace
}  // namespace kovi::testing
