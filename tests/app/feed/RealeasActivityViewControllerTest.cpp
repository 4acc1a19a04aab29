// Publishing a post: what the upload carries (the trimmed text, the reminded
// members or no such field, the pictures in grid order), a blank post refused,
// success and failure, and where the pictures come from.

#include "app/feed/RealeasActivityViewController.hpp"

#include <gtest/gtest.h>

#include "app/feed/NoticeToUserViewController.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/media/AssetPickerController.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/PhotoLibrary.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/feed/FeedTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class RealeasActivityViewControllerTest : public FeedTest {
protected:
    std::shared_ptr<RealeasActivityViewController> openScreen() {
        signInAs(15);
        auto screen = std::make_shared<RealeasActivityViewController>();
        screen->init();
        pushOverFirst(screen);
        return screen;
    }
    // Pictures told apart by their widths once they have gone through JPEG.
    static std::shared_ptr<gfx::Image> pictureOfWidth(double width) {
        return discPicture({width, 90}, gfx::Color::fromRGB(90, 140, 200));
    }
    static void pick(RealeasActivityViewController& screen, std::initializer_list<double> widths) {
        for (double w : widths) screen.AddImage->assetsArray.push_back({pictureOfWidth(w), std::nullopt});
        screen.AddImage->AddSelectPhoneroSnap();
    }
    static SnsFriendModelPtr follow(int id, const std::string& nick) {
        auto user = std::make_shared<SnsFriendModel>();
        user->friend_tomid = id;
        user->friend_frommid = 15;
        user->member_nick = nick;
        return user;
    }
    static void send() {
        ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
        ScreenSteps::settle();
    }
};

TEST_F(RealeasActivityViewControllerTest, TheUploadCarriesTheTrimmedTextTheRemindedMembersAndThePicturesInGridOrder) {
    struct Case {
        const char* what;
        std::string typed;
        std::vector<double> pictures;
        std::optional<std::vector<std::pair<int, std::string>>> reminded;  // absent: never confirmed
        bool dragFirstToThird;
        std::string text;
        std::optional<std::string> memberId;
        std::string label;
        std::vector<int> widths;  // of img0, img1, ...
    };
    const std::vector<Case> cases = {
        {"text alone", "  西湖  写生 \n", {}, std::nullopt, false, "西湖  写生", std::nullopt, "", {}},
        {"three pictures", "新作", {100, 120, 140}, std::nullopt, false, "新作", std::nullopt, "", {100, 120, 140}},
        {"reordered by a drag", "新作", {100, 120, 140, 160}, std::nullopt, true, "新作", std::nullopt, "", {120, 140, 100, 160}},
        {"two members", "看这张", {}, std::vector<std::pair<int, std::string>>{{12, "甲"}, {34, "乙"}}, false, "看这张",
         "12,34", "甲,乙", {}},
        {"confirmed with nobody", "看这张", {}, std::vector<std::pair<int, std::string>>{}, false, "看这张", "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.clearRequests();
        server.on("member_index", "member_traces_add", R"({"state":1,"datas":"ok"})");
        auto screen = openScreen();
        ASSERT_TRUE(ui::testing::typeText(*screen->mainTextVIew, c.typed));
        EXPECT_TRUE(screen->hinitLabel->isHidden());
        if (!c.pictures.empty()) {
            for (double w : c.pictures) pick(*screen, {w});
        }
        if (c.dragFirstToThird) {
            auto& grid = *screen->AddImage;
            ASSERT_TRUE(ui::testing::longPressAndDrag(*grid.imageScroll, grid.images()->front()->center(),
                                                      (*grid.images())[2]->center()));
            base::RunLoop::main().advance(1);
        }
        if (c.reminded) {
            std::vector<SnsFriendModelPtr> users;
            for (const auto& [id, nick] : *c.reminded) users.push_back(follow(id, nick));
            screen->selectedUserConfirm(users);
        }
        EXPECT_EQ(screen->usersLabel->text(), c.label);
        send();
        ASSERT_TRUE(waitForReplies());
        auto request = server.lastRequestFor("member_traces_add");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->formValue("key"), "k15");
        EXPECT_EQ(request->formValue("trace_content"), c.text);
        EXPECT_EQ(request->formValue("member_id"), c.memberId);
        std::vector<int> widths;
        int n = 0;
        for (const auto& part : request->parts) {
            if (part.fileName.empty()) continue;
            EXPECT_EQ(part.name, "img" + std::to_string(n));
            EXPECT_EQ(part.fileName, "img" + std::to_string(n) + ".jpg");
            ASSERT_EQ(static_cast<unsigned char>(part.bytes[0]), 0xFF);
            auto decoded = gfx::Image::fromData(part.bytes);
            ASSERT_TRUE(decoded);
            widths.push_back(decoded->pixelWidth());
            ++n;
        }
        EXPECT_EQ(widths, c.widths);
        ui::testing::tapBarButton(ui::testing::BarSide::Left);
        ScreenSteps::settle();
    }
}

TEST_F(RealeasActivityViewControllerTest, ABlankPostIsRefusedWithoutARequest) {
    for (const std::string typed : {"", "   ", " \n\n 　"}) {
        SCOPED_TRACE(typed);
        presenter->toasts.clear();
        auto screen = openScreen();
        pick(*screen, {100});
        if (!typed.empty()) {
            ASSERT_TRUE(ui::testing::typeText(*screen->mainTextVIew, typed));
        }
        send();
        EXPECT_EQ(presenter->toasts, std::vector<std::string>{"内容为空"});
        EXPECT_FALSE(server.lastRequestFor("member_traces_add"));
        EXPECT_EQ(ui::testing::topViewController(), screen);
        ui::testing::tapBarButton(ui::testing::BarSide::Left);
        ScreenSteps::settle();
    }
}

TEST_F(RealeasActivityViewControllerTest, SuccessGoesBackAndAFailureKeepsEverythingForAnotherTry) {
    auto screen = openScreen();
    ASSERT_TRUE(ui::testing::typeText(*screen->mainTextVIew, "雨后"));
    pick(*screen, {100, 120});
    screen->selectedUserConfirm({follow(16, "林墨")});

    server.on("member_index", "member_traces_add", Reply::of(R"({"state":0,"datas":"发布太频繁"})").heldUntilReleased());
    send();
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"提交中..."});
    server.releaseHeld();
    ASSERT_TRUE(ScreenSteps::waitFor([] { return ScreenSteps::huds() == std::vector<std::string>{"发布太频繁"}; }));
    EXPECT_EQ(ui::testing::topViewController(), screen);
    EXPECT_EQ(screen->mainTextVIew->text(), "雨后");
    EXPECT_EQ(screen->AddImage->pickedImages().size(), 2u);
    EXPECT_EQ(screen->selectedIds, std::optional<std::string>("16"));
    base::RunLoop::main().advance(1.1);
    EXPECT_TRUE(ScreenSteps::huds().empty());

    server.on("member_index", "member_traces_add", R"({"state":1,"datas":"ok"})");
    send();
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return ui::testing::topViewController() != screen; }));
    EXPECT_EQ(server.lastRequestFor("member_traces_add")->formValue("member_id"), std::optional<std::string>("16"));
}

TEST_F(RealeasActivityViewControllerTest, PicturesComeFromTheCameraOrTheAlbumAndCancelChangesNothing) {
    auto screen = openScreen();
    auto& camera = media::Camera::shared();
    auto& album = media::PhotoLibrary::shared();
    album.setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    std::vector<media::Asset> assets;
    for (double w : {300.0, 400.0, 500.0}) assets.push_back(*album.addPhoto(*pictureOfWidth(w)));

    auto openSheet = [&] {
        // A person takes a moment between taps, so two are never one double tap.
        base::RunLoop::main().advance(1);
        ASSERT_TRUE(ui::testing::tap(*screen->AddImage->images()->back()->clickBtn));
        auto sheet = ui::testing::presentedAlert();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->buttons, (std::vector<std::string>{"打开照相机", "从手机相册获取", "取消"}));
    };
    struct Refusal {
        bool available;
        media::AuthorizationStatus status;
        std::string title;
    };
    for (const auto& r : std::vector<Refusal>{{false, media::AuthorizationStatus::Authorized, "提示"},
                                              {true, media::AuthorizationStatus::Denied, "未获得授权使用摄像头"},
                                              {true, media::AuthorizationStatus::Restricted, "未获得授权使用摄像头"}}) {
        camera.setAvailable(r.available);
        camera.setAuthorizationStatus(r.status);
        openSheet();
        ASSERT_TRUE(ui::testing::tapAlertButton(0));
        ScreenSteps::settle();
        auto alert = ui::testing::presentedAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, r.title);
        ui::testing::tapAlertButton(0);
        ScreenSteps::settle();
        EXPECT_EQ(ui::testing::topViewController(), screen);
    }
    openSheet();
    ASSERT_TRUE(ui::testing::tapAlertButton(2));
    ScreenSteps::settle();
    EXPECT_EQ(ui::testing::topViewController(), screen);
    EXPECT_TRUE(screen->AddImage->pickedImages().empty());

    // The album: several at once, in the order ticked.
    openSheet();
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ScreenSteps::settle();
    auto picker = std::dynamic_pointer_cast<media::AssetPickerController>(ui::testing::topViewController()->navigationController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->maximumNumberOfSelection(), 9u);
    picker->toggleAsset(assets[2]);
    picker->toggleAsset(assets[0]);
    picker->finishPicking();
    ScreenSteps::settle();
    // The camera: two shots.
    camera.setAvailable(true);
    camera.setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    openSheet();
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    ScreenSteps::settle();
    auto shots = std::dynamic_pointer_cast<media::CameraController>(ui::testing::topViewController());
    ASSERT_TRUE(shots);
    shots->takePicture();
    shots->takePicture();
    shots->finish();
    ScreenSteps::settle();
    EXPECT_EQ(ui::testing::topViewController(), screen);
    ASSERT_EQ(screen->AddImage->pickedImages().size(), 4u);
    EXPECT_GT(screen->AddImage->pickedImages()[0]->size().width, screen->AddImage->pickedImages()[1]->size().width);
    EXPECT_EQ(screen->AddImage->images()->size(), 5u);
    EXPECT_TRUE(screen->AddImage->images()->back()->isAddBtn);
    // The remind row moved down with the grid's second row.
    EXPECT_DOUBLE_EQ(screen->midView->frame().height(), 182);
    EXPECT_DOUBLE_EQ(screen->remindRow->frame().minY(), screen->midView->frame().maxY() + 10);
}

TEST_F(RealeasActivityViewControllerTest, ThePickerReplacesTheChoiceAndItsBackButtonKeepsIt) {
    server.on("member_index", "member_attention_list",
              okReply(base::Value::array({{{"friend_tomid", "16"}, {"member_nick", "林墨"}},
                                          {{"friend_tomid", "17"}, {"member_nick", "苏小"}}})));
    auto screen = openScreen();
    screen->selectedUserConfirm({follow(12, "甲"), follow(34, "乙")});
    ASSERT_TRUE(ui::testing::tap(*screen->remindRow));
    ScreenSteps::settle();
    auto picker = std::dynamic_pointer_cast<NoticeToUserViewController>(ui::testing::topViewController());
    ASSERT_TRUE(picker);
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    // Nothing is ticked in a new picker, whatever was chosen before.
    EXPECT_TRUE(picker->selectedArray.empty());
    ui::testing::tapBarButton(ui::testing::BarSide::Left);
    ScreenSteps::settle();
    EXPECT_EQ(ui::testing::topViewController(), screen);
    EXPECT_EQ(screen->selectedIds, std::optional<std::string>("12,34"));
    EXPECT_EQ(screen->usersLabel->text(), "甲,乙");

    ASSERT_TRUE(ui::testing::tap(*screen->remindRow));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    picker = std::dynamic_pointer_cast<NoticeToUserViewController>(ui::testing::topViewController());
    ASSERT_TRUE(picker);
    picker->tableView_didSelectRowAtIndexPath(*picker->mTableView, ui::IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    ScreenSteps::settle();
    EXPECT_EQ(ui::testing::topViewController(), screen);
    EXPECT_EQ(screen->selectedIds, std::optional<std::string>("16"));
    EXPECT_EQ(screen->usersLabel->text(), "林墨");

    ASSERT_TRUE(ui::testing::typeText(*screen->mainTextVIew, "西湖边写生，雨后初晴。"));
    pick(*screen, {100, 120, 140});
    ScreenSteps::settle();
    EXPECT_TRUE(screenMatchesSnapshot("publish_screen"));
}

}  // namespace
}  // namespace kovi::testing
