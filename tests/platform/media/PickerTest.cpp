/*
 * Drives the photo picker, the album picker, the multi-shot camera and the QR reader through taps
 * on their real screens, with a shared camera and library standing behind them. A test sets
 * permission and scene or album content first, presents a controller, taps, then runs the loop so
 * that callbacks and dismissals finish before it looks at the results. Watcher delegates record
 * what is handed over, and the screen left on top shows whether the controller closed. Recording
 * and scanning depend on time, which the tests move by advancing the loop's clock.
 */
#include <gtest/gtest.h>

#include "platform/gfx/Canvas.hpp"
#include "platform/media/AccessAlerts.hpp"
#include "platform/media/AssetPickerController.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/CameraController.hpp"
#include "platform/media/ImagePickerController.hpp"
#include "platform/media/QRReaderController.hpp"
#include "platform/media/detail/AssetGrid.hpp"
#include "platform/media/testing/TestMovie.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/media/MediaTestSupport.hpp"

namespace {

using kovi::testing::MediaScreenTest;
using media::AuthorizationStatus;

// Draws a coloured card with a centred white ellipse half its size: at the default 480 by 360 the
// ellipse starts at (120, 90) and measures 240 by 180. Every call makes a new image object, so
// tests can tell cards apart by pointer as well as by colour.
std::shared_ptr<gfx::Image> card(const gfx::Color& color, gfx::Size size = {480, 360}) {
    gfx::Canvas canvas(size);
    canvas.fillRect({{0, 0}, size}, color);
    canvas.fillEllipse({size.width / 4, size.height / 4, size.width / 2, size.height / 2}, gfx::Color::white());
    return canvas.image();
}

// Stores a copy of the info before dismissing the picker, so the result outlives the screen. On
// cancel it counts and then calls the base implementation; it does not dismiss anything itself,
// and the cancel test relies on that base call to bring the root screen back.
struct PickerWatcher : media::ImagePickerControllerDelegate {
    std::vector<media::PickedMediaInfo> picked;
    int cancelled = 0;
    void imagePickerController_didFinishPickingMediaWithInfo(media::ImagePickerController& picker,
                                                             const media::PickedMediaInfo& info) override {
        picked.push_back(info);
        picker.dismissViewControllerAnimated(true);
    }
    void imagePickerControllerDidCancel(media::ImagePickerController& picker) override {
        ++cancelled;
        ImagePickerControllerDelegate::imagePickerControllerDidCancel(picker);
    }
};

// Records without dismissing. The album test still expects the root screen on top after a pick, so
// closing must not depend on this delegate.
struct AlbumWatcher : media::AssetPickerControllerDelegate {
    std::vector<std::vector<media::Asset>> picks;
    int cancelled = 0;
    void assetPickerController_didFinishPickingAssets(media::AssetPickerController&,
                                                      const std::vector<media::Asset>& assets) override {
        picks.push_back(assets);
    }
    void assetPickerControllerDidCancel(media::AssetPickerController&) override { ++cancelled; }
};

class PickerTest : public MediaScreenTest {
protected:
    PickerTest() {
        // Gives the camera a plain scene without a QR symbol, so tests that set no scene of their
        // own still have a picture to take, and the scanner has something to look at that it
        // cannot read.
        camera.setScene(card(gfx::Color::fromRGB(40, 110, 200)));
        // Must exist before movie() writes its clips there.
        base::Files::makeDirectories(base::Files::tmp());
    }

    // Builds a picker in the order the tests use for controllers: construct, init(), then
    // configure. The picker reports to the fixture's watcher, which the fixture keeps alive for
    // the whole test. Callers still have to present it.
    std::shared_ptr<media::ImagePickerController> makePicker(media::ImagePickerSourceType source,
                                                             std::vector<std::string> types = {media::kMediaTypeImage}) {
        auto picker = std::make_shared<media::ImagePickerController>();
        picker->init();
        picker->setSourceType(source);
        picker->setMediaTypes(std::move(types));
        picker->setDelegate(watcher);
        return picker;
    }

    // The album cell of `index` on the screen showing now.
    static std::shared_ptr<ui::View> cell(std::size_t index) {
        auto top = ui::testing::topViewController();
        // Cells are found by tag, the base plus the index. Null means that no such cell is on the
        // top screen, which is how the tests check that an asset was left out of the grid.
        return top ? top->view()->viewWithTag(media::detail::kAssetCellTagBase + int(index)) : nullptr;
    }
    // Returns false for a missing cell instead of dereferencing null, so an assertion around it
    // reports the failure.
    static bool tapCell(std::size_t index) {
        auto view = cell(index);
        return view && ui::testing::tap(*view);
    }
    // Looks only at direct subviews and returns the first button of exactly that size, or null.
    // Since the match is by size and not by shape or title, it finds the shutter both before and
    // during a recording, but a change of the button's size would break it.
    static std::shared_ptr<ui::Button> shutter(ui::ViewController& screen) {
        // The one 66-point button of the camera screens (round, square while a movie records).
        for (const auto& sub : screen.view()->subviews()) {
            auto button = std::dynamic_pointer_cast<ui::Button>(sub);
            if (button && button->frame().width() == 66 && button->frame().height() == 66) return button;
        }
        return nullptr;
    }

    // Writes a clip at 10 frames a second, so the frame count sets the length: 12 frames last 1.2
    // seconds, 60 last 6. A write failure is recorded but the path is returned all the same.
    std::filesystem::path movie(const std::string& name, int frames) {
        auto path = base::Files::tmp() / name;
        EXPECT_TRUE(media::testing::writeTestMovie(path, frames, 10));
        return path;
    }

    media::Camera& camera = media::Camera::shared();
    media::PhotoLibrary& library = media::PhotoLibrary::shared();
    std::shared_ptr<PickerWatcher> watcher = std::make_shared<PickerWatcher>();
    std::shared_ptr<AlbumWatcher> album = std::make_shared<AlbumWatcher>();
};

TEST_F(PickerTest, TheCameraTakesThePictureItSeesWithTheEditedSquare) {
    camera.setAuthorizationStatus(AuthorizationStatus::Authorized);
    auto picker = makePicker(media::ImagePickerSourceType::Camera);
    picker->setAllowsEditing(true);
    present(picker);
    EXPECT_EQ(ui::testing::topViewController(), picker->topViewController());
    snapshot("camera-picker");

    auto button = shutter(*picker->topViewController());
    ASSERT_TRUE(button && ui::testing::tap(*button));
    runLoop();
    ASSERT_EQ(watcher->picked.size(), 1u);
    const auto& info = watcher->picked[0];
    EXPECT_EQ(info.mediaType, media::kMediaTypeImage);
    // Compares pointers: the original must be the very image object the camera showed, not a
    // redrawn one.
    EXPECT_EQ(info.originalImage, camera.scene());
    ASSERT_TRUE(info.editedImage);
    // The scene is 480 by 360, and the edited picture is a square as wide as its shorter side,
    // 360.
    EXPECT_EQ(info.editedImage->size(), (gfx::Size{360, 360}));
    EXPECT_EQ(ui::testing::topViewController(), root);
}

TEST_F(PickerTest, TheCameraHandsAMovieOverAsACopyUnderTmp) {
    camera.setAuthorizationStatus(AuthorizationStatus::Authorized);
    auto clip = movie("clip.MOV", 10);
    camera.setMovie(clip);
    auto picker = makePicker(media::ImagePickerSourceType::Camera, {media::kMediaTypeImage, media::kMediaTypeMovie});
    picker->setCameraCaptureMode(media::ImagePickerCameraCaptureMode::Video);
    present(picker);
    auto button = shutter(*picker->topViewController());
    ASSERT_TRUE(ui::testing::tap(*button));
    EXPECT_TRUE(picker->isCapturingVideo());
    // Ten frames last one second, so at 0.5 seconds the clip has not run out and it is the second
    // tap that ends the recording.
    loop().advance(0.5);
    ASSERT_TRUE(ui::testing::tap(*button));
    runLoop();
    ASSERT_EQ(watcher->picked.size(), 1u);
    const auto& info = watcher->picked[0];
    EXPECT_EQ(info.mediaType, media::kMediaTypeMovie);
    EXPECT_EQ(info.mediaURL.parent_path(), base::Files::tmp());
    // The source clip already lies under tmp, so the folder alone would not prove a copy. A
    // different path with equal bytes does.
    EXPECT_NE(info.mediaURL, clip);
    EXPECT_EQ(info.mediaURL.extension(), ".MOV");
    EXPECT_EQ(readBytes(info.mediaURL), readBytes(clip));
}

// The preview moves with what the lens sees, as the scanner's does; a photo
// is the picture the member saw last.
TEST_F(PickerTest, TheCamerasPreviewMovesAndAPhotoIsThePictureShownLast) {
    camera.setAuthorizationStatus(AuthorizationStatus::Authorized);
    int looked = 0;
    // Each look counts up and returns a new image. The red value goes 10, 20, up to 240, then 0 at
    // the 25th look, which keeps it within a colour byte. New frames are recognised by pointer, so
    // a repeated colour does no harm.
    camera.setMovingScene([&looked] { return card(gfx::Color::fromRGB(10 * (++looked % 25), 110, 200)); });
    auto picker = makePicker(media::ImagePickerSourceType::Camera);
    present(picker);
    // Relies on the preview being the first subview of the camera screen; with another view in
    // front of it the cast gives null and the assertion stops the test.
    auto preview = std::dynamic_pointer_cast<ui::ImageView>(picker->topViewController()->view()->subviews().front());
    ASSERT_TRUE(preview);
    const auto first = preview->image();
    ASSERT_TRUE(first);
    loop().advance(0.5);
    loop().runUntilIdle();
    // Taken after the loop is idle, so due preview updates are done. The clock is not advanced
    // between here and the tap, and the photo must be this same image object, not a fresh look
    // through the lens.
    const auto shown = preview->image();
    EXPECT_NE(shown, first);
    EXPECT_GE(looked, 5);

    ASSERT_TRUE(ui::testing::tap(*shutter(*picker->topViewController())));
    runLoop();
    ASSERT_EQ(watcher->picked.size(), 1u);
    EXPECT_EQ(watcher->picked[0].originalImage, shown);
}

// A picker for photos and movies offers both modes, as the platform's camera
// does; one for photos alone has nothing to switch. The clip is made only
// once a movie is taken.
TEST_F(PickerTest, ACameraForPhotosAndMoviesSwitchesToVideoAndRecordsTheClip) {
    camera.setAuthorizationStatus(AuthorizationStatus::Authorized);
    auto photosOnly = makePicker(media::ImagePickerSourceType::Camera);
    present(photosOnly);
    // With a single media type the mode's name appears as a label only. The picker for both types
    // below must offer the two names as buttons.
    EXPECT_FALSE(ui::testing::findButton(*photosOnly->topViewController()->view(), "视频"));
    EXPECT_TRUE(ui::testing::findLabel(*photosOnly->topViewController()->view(), "照片"));
    photosOnly->dismissViewControllerAnimated(false);
    runLoop();

    int made = 0;
    auto clip = movie("clip.mp4", 30);  // three seconds
    // Counts how often the clip is asked for. It has to stay at zero through presenting and
    // switching to video, and reach exactly one after the recording.
    camera.setMovieSource([&] {
        ++made;
        return std::optional<std::filesystem::path>(clip);
    });
    auto picker = makePicker(media::ImagePickerSourceType::Camera, {media::kMediaTypeImage, media::kMediaTypeMovie});
    present(picker);
    auto& screen = *picker->topViewController();
    auto video = ui::testing::findButton(*screen.view(), "视频");
    ASSERT_TRUE(video && ui::testing::findButton(*screen.view(), "照片"));
    EXPECT_EQ(picker->cameraCaptureMode(), media::ImagePickerCameraCaptureMode::Photo);
    ASSERT_TRUE(ui::testing::tap(*video));
    EXPECT_EQ(picker->cameraCaptureMode(), media::ImagePickerCameraCaptureMode::Video);
    EXPECT_EQ(shutter(screen)->backgroundColor(), std::optional<gfx::Color>(gfx::Color::fromRGB(230, 40, 40)));
    EXPECT_EQ(made, 0);

    // Recording shows: the shutter squares and the time runs over the lens.
    EXPECT_FALSE(ui::testing::findLabel(*screen.view(), "00:00:00"));
    ASSERT_TRUE(ui::testing::tap(*shutter(screen)));
    EXPECT_TRUE(picker->isCapturingVideo());
    EXPECT_TRUE(ui::testing::findLabel(*screen.view(), "00:00:00"));
    ASSERT_TRUE(shutter(screen));
    // A radius of 33 would make the 66-point button a full circle, so anything smaller means its
    // corners have been squared.
    EXPECT_LT(shutter(screen)->layer()->cornerRadius(), 33);
    // Two seconds is short of the three-second clip: the time label has moved on, but the
    // recording still runs and nothing may be handed over yet.
    loop().advance(2);
    EXPECT_TRUE(ui::testing::findLabel(*screen.view(), "00:00:02"));
    EXPECT_TRUE(watcher->picked.empty());

    // The clip the camera keeps is three seconds long: the time stops there
    // and the recording ends with it, handing the clip over.
    loop().advance(1);
    runLoop();
    EXPECT_FALSE(picker->isCapturingVideo());
    ASSERT_EQ(watcher->picked.size(), 1u);
    EXPECT_EQ(watcher->picked[0].mediaType, media::kMediaTypeMovie);
    EXPECT_EQ(readBytes(watcher->picked[0].mediaURL), readBytes(clip));
    EXPECT_EQ(made, 1);
    // Runs the clock well past the end so that a timer left over from the recording would show up
    // as a second pick.
    loop().advance(5);
    runLoop();
    EXPECT_EQ(watcher->picked.size(), 1u) << "one recording, one clip";
}

TEST_F(PickerTest, ARefusedCameraShowsNothingAndTakesNothing) {
    // No status is set here, so presenting the picker is what triggers the question, and this
    // answer turns the status to Denied.
    camera.setAccessAnswer(false);
    auto picker = makePicker(media::ImagePickerSourceType::Camera);
    present(picker);  // the camera asks the member, who refuses
    EXPECT_EQ(camera.authorizationStatus(), AuthorizationStatus::Denied);
    auto button = shutter(*picker->topViewController());
    EXPECT_FALSE(button->isEnabled());
    // Calls the picker directly, past the disabled button, since the refusal must hold for code as
    // well as for taps.
    picker->takePicture();
    runLoop();
    EXPECT_TRUE(watcher->picked.empty());
}

TEST_F(PickerTest, CancellingClosesThePickerWithoutAPick) {
    camera.setAuthorizationStatus(AuthorizationStatus::Authorized);
    auto picker = makePicker(media::ImagePickerSourceType::Camera);
    present(picker);
    ASSERT_TRUE(ui::testing::tap(*ui::testing::findButton(*picker->topViewController()->view(), "取消")));
    runLoop();
    EXPECT_EQ(watcher->cancelled, 1);
    EXPECT_TRUE(watcher->picked.empty());
    EXPECT_EQ(ui::testing::topViewController(), root);
}

TEST_F(PickerTest, ScreensCheckTheCameraBeforeOpeningIt) {
    // Pairs each status with whether a screen should turn the member away. NotDetermined does not
    // count as refused, because the member can still be asked; Restricted and Denied do.
    struct Case {
        AuthorizationStatus status;
        bool refused;
    };
    for (Case c : {Case{AuthorizationStatus::NotDetermined, false}, Case{AuthorizationStatus::Restricted, true},
                   Case{AuthorizationStatus::Denied, true}, Case{AuthorizationStatus::Authorized, false}}) {
        camera.setAuthorizationStatus(c.status);
        EXPECT_EQ(media::isAccessRefused(media::CaptureDevice::authorizationStatusForMediaType(media::MediaType::Video)),
                  c.refused);
        // Compared as integers, so the numeric values of the two statuses have to agree too.
        EXPECT_EQ(int(c.status), int(media::CaptureDevice::authorizationStatusForMediaType(media::MediaType::Video)));
    }

    EXPECT_TRUE(media::ImagePickerController::isSourceTypeAvailable(media::ImagePickerSourceType::Camera));
    // Switching the camera off affects the camera source alone: it becomes unavailable and offers
    // no media types, while the photo library stays available.
    camera.setAvailable(false);
    EXPECT_FALSE(media::ImagePickerController::isSourceTypeAvailable(media::ImagePickerSourceType::Camera));
    EXPECT_TRUE(media::ImagePickerController::availableMediaTypesForSourceType(media::ImagePickerSourceType::Camera).empty());
    EXPECT_TRUE(media::ImagePickerController::isSourceTypeAvailable(media::ImagePickerSourceType::PhotoLibrary));

    media::showNoCameraAlert();
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "无法打开摄像头");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"确定"}));
    // The first alert is closed and the loop run before the next one is shown, so that
    // presentedAlert() below finds the second.
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    runLoop();

    media::showCameraAccessRefusedAlert();
    alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "未获得授权使用摄像头");
    EXPECT_EQ(alert->message, "请在iOS\"设置\"-\"隐私\"-\"相机\"中打开");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"知道了"}));
    snapshot("camera-refused-alert");
}

TEST_F(PickerTest, TheLibraryPicksOnePhotoWithItsAddress) {
    library.setAuthorizationStatus(AuthorizationStatus::Authorized);
    auto red = library.addPhoto(*card(gfx::Color::red()));
    // The unusual size of 300 by 600 identifies this photo when it comes back, as the red one has
    // the default 480 by 360. It is the second asset added, hence cell 1; the movie after it would
    // be cell 2 if the type filter let it through.
    auto green = library.addPhoto(*card(gfx::Color::green(), {300, 600}));
    library.addMovie(movie("walk.MOV", 12));
    ASSERT_TRUE(red && green);
    auto picker = makePicker(media::ImagePickerSourceType::PhotoLibrary);
    present(picker);
    EXPECT_TRUE(cell(1));
    EXPECT_FALSE(cell(2)) << "only pictures were asked for";
    snapshot("library-picker");

    ASSERT_TRUE(tapCell(1));
    runLoop();
    ASSERT_EQ(watcher->picked.size(), 1u);
    const auto& info = watcher->picked[0];
    EXPECT_EQ(info.mediaType, media::kMediaTypeImage);
    EXPECT_EQ(info.referenceURL, green->url());
    ASSERT_TRUE(info.originalImage);
    EXPECT_EQ(info.originalImage->size(), (gfx::Size{300, 600}));
    // Editing was not allowed on this picker, so it fills in no edited picture.
    EXPECT_FALSE(info.editedImage);
}

TEST_F(PickerTest, TheLibraryPicksAMovieAsACopyUnderTmp) {
    library.setAuthorizationStatus(AuthorizationStatus::Authorized);
    auto asset = library.addMovie(movie("walk.MOV", 12));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->type, media::AssetType::Video);
    EXPECT_NEAR(asset->duration, 1.2, 0.05);
    auto picker = makePicker(media::ImagePickerSourceType::PhotoLibrary, {media::kMediaTypeMovie});
    present(picker);
    ASSERT_TRUE(tapCell(0));
    runLoop();
    ASSERT_EQ(watcher->picked.size(), 1u);
    EXPECT_EQ(watcher->picked[0].mediaType, media::kMediaTypeMovie);
    EXPECT_EQ(watcher->picked[0].mediaURL.parent_path(), base::Files::tmp());
    // Compared with the album's own file, which the pick must match byte for byte while lying in
    // tmp.
    EXPECT_EQ(readBytes(watcher->picked[0].mediaURL), readBytes(asset->path));
}

TEST_F(PickerTest, AnAlbumTheMemberRefusedShowsWhy) {
    // The photo is added while access is granted and the status withdrawn afterwards. The album is
    // thus not empty, and the missing cell can only come from the refusal.
    library.setAuthorizationStatus(AuthorizationStatus::Authorized);
    library.addPhoto(*card(gfx::Color::red()));
    library.setAuthorizationStatus(AuthorizationStatus::Denied);
    auto picker = makePicker(media::ImagePickerSourceType::PhotoLibrary);
    present(picker);
    EXPECT_FALSE(cell(0));
    EXPECT_TRUE(ui::testing::findLabel(*picker->topViewController()->view(), "没有访问照片的权限"));
}

TEST_F(PickerTest, TheAlbumPickerRefusesOneMoreThanItsMaximum) {
    library.setAuthorizationStatus(AuthorizationStatus::Authorized);
    // Twelve photos leave three beyond the maximum of nine. At the last one, i = 11, the colour is
    // (220, 120, 35), still within range.
    for (int i = 0; i < 12; ++i) library.addPhoto(*card(gfx::Color::fromRGB(20 * i, 120, 255 - 20 * i)));
    auto picker = std::make_shared<media::AssetPickerController>();
    picker->init();
    picker->setMaximumNumberOfSelection(9);
    picker->setDelegate(album);
    present(picker);
    // Starts with the fourth photo so that the order of choice differs from the album's. Nine taps
    // reach the maximum exactly, which must not raise the alert yet.
    for (std::size_t i : {3u, 0u, 1u, 2u, 4u, 5u, 6u, 7u, 8u}) ASSERT_TRUE(tapCell(i));
    EXPECT_FALSE(ui::testing::presentedAlert());
    // The tenth choice raises the alert and is dropped: the selection checked below still holds
    // nine.
    ASSERT_TRUE(tapCell(9));
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "最多只能选择9张图片");
    snapshot("album-picker-maximum");
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    runLoop();
    EXPECT_EQ(picker->selectedAssets().size(), 9u);

    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    runLoop();
    ASSERT_EQ(album->picks.size(), 1u);
    // Cell indexes follow the library's own listing, so indexing it with the tapped numbers, in
    // tap order, rebuilds the expected pick.
    auto all = library.assets(media::AssetsFilter::AllPhotos);
    std::vector<media::Asset> expected;
    for (std::size_t i : {3u, 0u, 1u, 2u, 4u, 5u, 6u, 7u, 8u}) expected.push_back(all[i]);
    EXPECT_EQ(album->picks[0], expected) << "in the order they were chosen";
    EXPECT_EQ(ui::testing::topViewController(), root);
}

TEST_F(PickerTest, TheAlbumPickerLeavesOutWhatItsRuleRefuses) {
    // The verification page: two photos in all, videos under five seconds excluded.
    library.setAuthorizationStatus(AuthorizationStatus::Authorized);
    library.addMovie(movie("short.MOV", 20));  // 2 s
    library.addMovie(movie("long.MOV", 60));   // 6 s
    library.addPhoto(*card(gfx::Color::red()));
    library.addPhoto(*card(gfx::Color::blue()));
    auto picker = std::make_shared<media::AssetPickerController>();
    picker->init();
    picker->setMaximumNumberOfSelection(2);
    picker->setAssetsFilter(media::AssetsFilter::AllAssets);
    // True means selectable. The 2-second movie is refused (2 < 5), the 6-second one passes, and
    // photos pass whatever their duration. In order of adding, cell 0 is the short movie, cell 1
    // the long one, and cells 2 and 3 the photos.
    picker->setSelectionFilter(
        [](const media::Asset& a) { return !(a.type == media::AssetType::Video && a.duration < 5); });
    picker->setDelegate(album);
    present(picker);
    // Accepts either way of blocking the cell: no touches at all, or a disabled button.
    EXPECT_FALSE(cell(0)->isUserInteractionEnabled() && std::static_pointer_cast<ui::Button>(cell(0))->isEnabled());
    // Goes past the blocked cell to check that the picker applies the rule itself.
    picker->toggleAsset(library.assets()[0]);
    EXPECT_TRUE(picker->selectedAssets().empty());
    // Movies and photos count towards the same maximum: cells 1 and 2 fill the two places, so cell
    // 3 raises the alert.
    ASSERT_TRUE(tapCell(1));
    ASSERT_TRUE(tapCell(2));
    ASSERT_TRUE(tapCell(3));
    ASSERT_TRUE(ui::testing::presentedAlert());
    EXPECT_EQ(ui::testing::presentedAlert()->message, "最多只能选择2张图片");
    ui::testing::tapAlertButton(0);
    ASSERT_TRUE(tapCell(2));  // a second tap lets it go
    EXPECT_EQ(picker->selectedAssets().size(), 1u);

    // One asset is still selected at this point; cancelling must report the cancel alone and hand
    // nothing over.
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    runLoop();
    EXPECT_EQ(album->cancelled, 1);
    EXPECT_TRUE(album->picks.empty());
}

TEST_F(PickerTest, TheMultiShotCameraHandsOverItsShotsInOrder) {
    camera.setAuthorizationStatus(AuthorizationStatus::Authorized);
    std::vector<media::PickedPhoto> got;
    int calls = 0;
    auto controller = std::make_shared<media::CameraController>();
    controller->init();
    // Registers the root screen and the completion callback before the controller is shown. The
    // callback writes to locals of the test, so they must outlive the controller's use of it.
    controller->startCameraOrPhotoFileWithViewController(root,
                                                         [&](const std::vector<media::PickedPhoto>& photos) {
                                                             got = photos;
                                                             ++calls;
                                                         });
    present(controller);
    std::vector<std::shared_ptr<gfx::Image>> scenes;
    for (auto color : {gfx::Color::red(), gfx::Color::green(), gfx::Color::blue()}) {
        scenes.push_back(card(color));
        // The scene changes before each tap, so every shot has its own image object and the
        // pointer comparison below checks both the content and the order.
        camera.setScene(scenes.back());
        ASSERT_TRUE(ui::testing::tap(*shutter(*controller)));
    }
    snapshot("multi-shot-camera");
    // The button's title carries the number of shots, so finding it with a 3 also shows that all
    // three taps were counted.
    ASSERT_TRUE(ui::testing::tap(*ui::testing::findButton(*controller->view(), "完成(3)")));
    runLoop();
    ASSERT_EQ(calls, 1);
    ASSERT_EQ(got.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(got[i].image, scenes[i]);
    EXPECT_EQ(ui::testing::topViewController(), root);
}

TEST_F(PickerTest, TheMultiShotCameraOpensTheAlbumForUpToNinePhotos) {
    library.setAuthorizationStatus(AuthorizationStatus::Authorized);
    for (int i = 0; i < 3; ++i) library.addPhoto(*card(gfx::Color::fromRGB(80 * i, 80, 80)));
    std::vector<media::PickedPhoto> got;
    auto controller = std::make_shared<media::CameraController>();
    controller->init();
    controller->startCameraOrPhotoFileWithViewController(
        root, [&](const std::vector<media::PickedPhoto>& photos) { got = photos; });
    // The camera controller itself is never presented in this test. The album picker goes up on
    // the root screen passed in above, which is where it is looked for below.
    controller->showPhotoLibrary();
    runLoop();
    auto picker = std::dynamic_pointer_cast<media::AssetPickerController>(root->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->maximumNumberOfSelection(), 9u);
    ASSERT_TRUE(tapCell(2));
    ASSERT_TRUE(tapCell(0));
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    runLoop();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].asset->identifier, "IMG_0003.JPG");
    EXPECT_EQ(got[1].asset->identifier, "IMG_0001.JPG");
    // A photo chosen from the album carries its asset and no decoded image, whereas camera shots
    // carry the image. Callers have to handle both forms.
    EXPECT_FALSE(got[0].image);
}

// Keeps the text of the first symbol only, and front() requires that the reader never reports an
// empty list. It dismisses the reader itself, which is why the root screen comes back after a
// read.
struct ReaderWatcher : media::QRReaderDelegate {
    std::vector<std::string> texts;
    void readerController_didReadSymbols(media::QRReaderController& reader, const std::vector<media::Symbol>& symbols,
                                         const std::shared_ptr<gfx::Image>&) override {
        texts.push_back(symbols.front().data);
        reader.dismissViewControllerAnimated(true);
    }
};

TEST_F(PickerTest, TheScannerReadsTheMemberCardTheCameraSees) {
    camera.setAuthorizationStatus(AuthorizationStatus::Authorized);
    camera.setScene(media::qrCodeImage("12345", 60));  // the small symbol of the member's page
    auto reader = std::make_shared<media::QRReaderController>();
    reader->init();
    // Turning off one symbology must leave QR codes readable.
    reader->scanner().setSymbologyEnabled(media::SymbolType::I25, false);
    auto readerWatcher = std::make_shared<ReaderWatcher>();
    reader->setReaderDelegate(readerWatcher);
    present(reader);
    EXPECT_TRUE(reader->isScanning());
    // Presenting the reader starts scanning but yields no result yet; a scan interval has to pass
    // first.
    EXPECT_TRUE(readerWatcher->texts.empty());
    loop().advance(media::QRReaderController::kScanInterval);
    snapshot("qr-reader");
    ASSERT_TRUE(loop().runUntil([&] { return !readerWatcher->texts.empty(); }));
    EXPECT_EQ(readerWatcher->texts, (std::vector<std::string>{"12345"}));
    runLoop();
    EXPECT_EQ(ui::testing::topViewController(), root);
    // The symbol is still in front of the camera, so a reader that kept scanning would add a
    // second text during this second.
    loop().advance(1);
    EXPECT_EQ(readerWatcher->texts.size(), 1u) << "one result, then the reader is done";
}

TEST_F(PickerTest, TheScannerKeepsLookingUntilASymbolComesIntoView) {
    camera.setAuthorizationStatus(AuthorizationStatus::Authorized);
    auto reader = std::make_shared<media::QRReaderController>();
    reader->init();
    auto readerWatcher = std::make_shared<ReaderWatcher>();
    reader->setReaderDelegate(readerWatcher);
    present(reader);
    // Five intervals over the fixture's plain card, which holds no symbol: looks without a result
    // must neither report nor end the scanning.
    for (int i = 0; i < 5; ++i) {
        loop().advance(media::QRReaderController::kScanInterval);
        loop().runUntilIdle();
    }
    EXPECT_TRUE(readerWatcher->texts.empty());
    camera.setScene(media::qrCodeImage("42", 200));
    // Does not assume that the very next look finds the new symbol. It advances one interval at a
    // time, waits briefly for an answer, and stops at the first text or after 50 rounds.
    for (int tick = 0; tick < 50 && readerWatcher->texts.empty(); ++tick) {
        loop().advance(media::QRReaderController::kScanInterval);
        loop().runUntil([&] { return !readerWatcher->texts.empty(); }, 0.05);
    }
    EXPECT_EQ(readerWatcher->texts, (std::vector<std::string>{"42"}));
}

TEST_F(PickerTest, TheScannerDoesNotLookWithoutTheCamerasPermission) {
    camera.setAuthorizationStatus(AuthorizationStatus::Denied);
    // A readable symbol is in view, so only the missing permission can account for the reader not
    // scanning. The cancel button must work even so.
    camera.setScene(media::qrCodeImage("12345", 200));
    auto reader = std::make_shared<media::QRReaderController>();
    reader->init();
    present(reader);
    loop().advance(1);
    EXPECT_FALSE(reader->isScanning());
    ASSERT_TRUE(ui::testing::tap(*ui::testing::findButton(*reader->view(), "取消")));
    runLoop();
    EXPECT_EQ(ui::testing::topViewController(), root);
}

}  // namespace
