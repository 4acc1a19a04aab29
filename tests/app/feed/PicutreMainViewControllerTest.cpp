// The photo page: shots of the camera and picks of the album listed in order,
// a row opening the editing browser whose deletions empty the list, and what
// the return handler gets.

#include "app/feed/PicutreMainViewController.hpp"

#include <gtest/gtest.h>

#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/media/AssetPickerController.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/PhotoLibrary.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Transition.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/PhotoBrowser.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/feed/FeedTestSupport.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class PicutreMainViewControllerTest : public FeedTest {
protected:
    std::shared_ptr<PicutreMainViewController> openScreen() {
        auto screen = std::make_shared<PicutreMainViewController>();
        screen->init();
        pushOverFirst(screen);
        screen->startgetReturnImageData([this](const std::optional<PicutreMainViewController::ImageViews>& views) {
            returned.push_back(views);
        });
        return screen;
    }
    static int rows(PicutreMainViewController& screen) { return screen.tableView()->numberOfRowsInSection(0); }
    std::vector<std::optional<PicutreMainViewController::ImageViews>> returned;
};

TEST_F(PicutreMainViewControllerTest, ShotsAndPicksAreListedAndTheBrowserTakesThemOut) {
    auto screen = openScreen();
    media::Camera::shared().setAvailable(true);
    media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    auto& album = media::PhotoLibrary::shared();
    album.setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    auto asset = album.addPhoto(*discPicture({400, 300}, gfx::Color::fromRGB(200, 90, 80)));
    ASSERT_TRUE(asset);

    screen->selectPhotos();
    ScreenSteps::settle();
    ASSERT_EQ(screen->presentedViewController(), screen->cameraVc);
    screen->cameraVc->takePicture();
    screen->cameraVc->takePicture();
    screen->cameraVc->finish();
    ScreenSteps::settle();
    screen->pickerViewControllerDoneAsstes({{nullptr, *asset}});
    ASSERT_EQ(rows(*screen), 3);
    EXPECT_TRUE(returned.empty()) << "adding hands nothing over";
    EXPECT_TRUE(screenMatchesSnapshot("picture_list"));

    screen->returnPuslishInfoView();
    ASSERT_EQ(returned.size(), 1u);
    ASSERT_TRUE(returned[0]);
    ASSERT_EQ(returned[0]->size(), 3u);
    for (const auto& view : *returned[0]) EXPECT_TRUE(view->image());
    EXPECT_EQ(ui::testing::topViewController(), screen) << "the page stays";

    screen->tableView_didSelectRowAtIndexPath(*screen->tableView(), ui::IndexPath::indexPathForRow(2, 0));
    ScreenSteps::settle();
    auto browser = screen->pickerBrowser.lock();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->photoCount(), 3u);
    EXPECT_EQ(browser->currentIndex(), 2u);
    ASSERT_TRUE(browser->deleteButton());
    ASSERT_TRUE(ui::testing::tap(*browser->deleteButton()));
    EXPECT_EQ(rows(*screen), 2);
    EXPECT_EQ(browser->currentIndex(), 1u) << "the last one shown is the new last";
    screen->photoBrowser_removePhotoAtIndex(7);
    EXPECT_EQ(rows(*screen), 2);
    ASSERT_TRUE(ui::testing::tap(*browser->deleteButton()));
    ASSERT_TRUE(ui::testing::tap(*browser->deleteButton()));
    ScreenSteps::settle();
    EXPECT_EQ(rows(*screen), 0);
    EXPECT_FALSE(screen->presentedViewController()) << "the browser closes with its last photo";

    screen->returnPuslishInfoView();
    ASSERT_EQ(returned.size(), 2u);
    EXPECT_FALSE(returned[1]) << "an empty list hands over nothing";
}

TEST_F(PicutreMainViewControllerTest, TheAlbumRoadAddsAndHandsOverAtOnce) {
    auto screen = openScreen();
    auto& album = media::PhotoLibrary::shared();
    album.setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    ASSERT_TRUE(album.addPhoto(*discPicture({300, 300}, gfx::Color::fromRGB(60, 140, 200))));
    screen->currentSelctFun = 1;
    screen->loadSelectFunc();
    ScreenSteps::settle();
    auto picker = std::dynamic_pointer_cast<media::AssetPickerController>(
        ui::testing::topViewController()->navigationController());
    ASSERT_TRUE(picker);
    picker->toggleAsset(album.assets().front());
    picker->finishPicking();
    ScreenSteps::settle();
    EXPECT_EQ(rows(*screen), 1);
    ASSERT_EQ(returned.size(), 1u);
    ASSERT_TRUE(returned[0]);
    EXPECT_EQ(returned[0]->size(), 1u);
}

// A touch beside the list (the list's own rows take theirs) fades the page to
// a new red view on the clock; going back still leaves nothing red behind.
TEST_F(PicutreMainViewControllerTest, ATouchBesideTheListFadesThePageToARedView) {
    auto screen = openScreen();
    auto page = screen->view();
    auto reds = [&] {
        std::vector<std::shared_ptr<ui::View>> found;
        for (const auto& sub : page->subviews()) {
            if (sub->backgroundColor() == gfx::Color::red()) found.push_back(sub);
        }
        return found;
    };
    ASSERT_TRUE(reds().empty());
    const auto margin = page->convertPoint_toView({5, page->bounds().height() / 2}, nullptr);
    ASSERT_TRUE(ui::testing::tap(*window, margin));
    ASSERT_EQ(reds().size(), 1u);
    EXPECT_EQ(reds()[0]->frame(), page->bounds());
    EXPECT_EQ(page->subviews().back(), reds()[0]) << "over the list";
    auto fade = page->layer()->animationForKey("transition");
    ASSERT_TRUE(fade);
    base::RunLoop::main().advance(fade->duration() + 0.01);
    EXPECT_FALSE(page->layer()->animationForKey("transition")) << "the fade has run its course";
    EXPECT_EQ(reds().size(), 1u) << "and the red view stays";

    nav->popViewControllerAnimated(false);
    ScreenSteps::settle();
    EXPECT_FALSE(page->window()) << "the red view went with its page";
}

}  // namespace
}  // namespace kovi::testing
