// Starting a live show: the refusals before anything is asked, the show's
// public chat group, the one upload with the text, the members to remind and
// the pictures in the grid's order, the room opened as host, and a refused
// start that leaves no group behind.

#include "app/live/PublishVideoPlayViewController.hpp"

#include <gtest/gtest.h>

#include "app/model/SnsFriendModel.hpp"
#include "platform/media/Camera.hpp"
#include "tests/app/live/LiveRoomTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class PublishVideoPlayViewControllerTest : public LiveRoomTest {
protected:
    std::shared_ptr<PublishVideoPlayViewController> openForm() {
        flaky = std::make_shared<FlakyTransport>(im::InProcessTransport::create(hub));
        signIn(viewer, flaky);
        auto form = std::dynamic_pointer_cast<PublishVideoPlayViewController>(ScreenDirectory::shared().startLiveShow());
        push(form);
        return form;
    }
    static void write(PublishVideoPlayViewController& form, const std::string& text) {
        form.mainTextVIew->becomeFirstResponder();
        ASSERT_TRUE(ui::testing::typeText(*form.mainTextVIew, text));
    }
    static std::string shown(const std::string& streamId) {
        return base::Value{{"state", 1},
                           {"datas",
                            {{"trace_id", "820"},
                             {"streamJson", base::Value{{"id", streamId}}.dump()},
                             {"member_live_url", "memory://none/none"}}}}
            .dump();
    }
    int startsAsked() const {
        int n = 0;
        for (const auto& r : server.requests()) n += r.op() == "startshow" ? 1 : 0;
        return n;
    }

    std::shared_ptr<FlakyTransport> flaky;
};

TEST_F(PublishVideoPlayViewControllerTest, NothingIsAskedForAnEmptyTextOrWithoutTheCamera) {
    struct Case {
        const char* what;
        std::string text;
        media::AuthorizationStatus camera;
        std::vector<std::string> toasts;
        std::optional<std::string> alert;
    };
    const Case cases[] = {
        {"no text", "", media::AuthorizationStatus::Authorized, {"内容为空"}, std::nullopt},
        {"spaces only", "   ", media::AuthorizationStatus::NotDetermined, {"内容为空"}, std::nullopt},
        {"the camera refused", "今晚画荷花", media::AuthorizationStatus::Denied, {}, "未获得授权使用摄像头"},
        {"the camera restricted", "今晚画荷花", media::AuthorizationStatus::Restricted, {}, "未获得授权使用摄像头"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        media::Camera::shared().setAuthorizationStatus(c.camera);
        auto form = openForm();
        write(*form, c.text);
        presenter->toasts.clear();
        ASSERT_TRUE(ui::testing::tap(*form->startBtn));
        ScreenSteps::settle();
        EXPECT_EQ(presenter->toasts, c.toasts);
        auto alert = ui::testing::presentedAlert();
        EXPECT_EQ(alert ? std::optional(alert->title) : std::nullopt, c.alert);
        if (alert) {
            EXPECT_EQ(alert->message, "请在iOS\"设置\"-\"隐私\"-\"相机\"中打开");
            ui::testing::tapAlertButton(0);
        }
        EXPECT_EQ(flaky->asked("createGroup"), 0);
        EXPECT_EQ(startsAsked(), 0);
    }
}

TEST_F(PublishVideoPlayViewControllerTest, AShowStartsWithItsGroupTextMembersAndPicturesAndOpensTheRoomAsHost) {
    media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    server.on("liveshow", "startshow", Reply::of(shown(kStreamId)).heldUntilReleased());
    auto form = openForm();
    write(*form, "  今晚画荷花  ");
    EXPECT_TRUE(form->hinitLabel->isHidden());
    ASSERT_TRUE(ui::testing::pressReturn());
    EXPECT_EQ(form->mainTextVIew->text(), "  今晚画荷花  ") << "return closes the keyboard, adds no line";
    EXPECT_FALSE(form->mainTextVIew->isFirstResponder());

    form->selectedUserConfirm({makeRecord<SnsFriendModel>({{"friend_tomid", 21}, {"member_nick", "青衫"}}),
                               makeRecord<SnsFriendModel>({{"friend_tomid", 22}, {"member_nick", "小满"}})});
    EXPECT_EQ(form->usersLabel->text(), "青衫,小满");
    const gfx::Color colours[] = {gfx::Color::fromRGB(200, 40, 40), gfx::Color::fromRGB(40, 200, 40),
                                  gfx::Color::fromRGB(40, 40, 200)};
    std::vector<media::PickedPhoto> picked;
    for (const auto& colour : colours) picked.push_back({discPicture({60, 60}, colour), std::nullopt});
    form->AddImage.addPicked(picked);
    ScreenSteps::settle();
    EXPECT_TRUE(screenMatchesSnapshot("live/start_show"));

    ASSERT_TRUE(ui::testing::tap(*form->startBtn));
    ASSERT_TRUE(waitFor([&] { return server.lastRequestFor("startshow").has_value(); }));
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"正在创建房间"});
    const auto start = *server.lastRequestFor("startshow");
    EXPECT_EQ(start.formValue("key"), "k15");
    EXPECT_EQ(start.formValue("member_id"), "21,22");
    EXPECT_EQ(start.formValue("trace_content"), "今晚画荷花");
    const std::string groupId = start.formValue("group_id").value_or("");
    auto group = hub->group(groupId);
    ASSERT_TRUE(group) << "the show's group exists before the server hears of it";
    EXPECT_EQ(group->groupSubject, "林墨的直播大厅");
    EXPECT_EQ(group->groupDescription, "  今晚画荷花  ") << "the text as typed";
    EXPECT_EQ(group->groupSetting.groupStyle, im::ImGroupStyle::PublicOpenJoin);
    EXPECT_EQ(group->groupSetting.groupMaxUsersCount, 2000);
    std::vector<std::string> names;
    for (const auto& part : start.parts) {
        if (part.fileName.empty()) continue;
        names.push_back(part.name);
        auto picture = gfx::Image::fromData(part.bytes);
        ASSERT_TRUE(picture);
        // A corner of the colour field, outside the white disc.
        const auto centre = picture->pixelAt(3, 3);
        const auto& colour = colours[names.size() - 1];
        EXPECT_NEAR(centre.r(), colour.r(), 0.1) << part.name;
        EXPECT_NEAR(centre.b(), colour.b(), 0.1) << part.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"img0", "img1", "img2"}));
    server.releaseHeld();

    ASSERT_TRUE(waitFor([&] { return form->mainVideoVc && ui::testing::topViewController() == form->mainVideoVc; }));
    auto room = form->mainVideoVc;
    EXPECT_EQ(room->isPush, QivMainVideoViewController::kHost);
    EXPECT_EQ(room->liveM->trace_id, 820);
    EXPECT_EQ(room->groupId(), groupId);
    EXPECT_EQ(room->curM->member_id, 15);
    EXPECT_TRUE(ScreenSteps::huds().empty());
}

TEST_F(PublishVideoPlayViewControllerTest, AShowWithoutPicturesOrMembersSendsNoPictureAndNoIds) {
    media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    server.on("liveshow", "startshow", shown(kStreamId));
    auto form = openForm();
    write(*form, "随便画画");
    form->selectedUserConfirm({});
    EXPECT_EQ(form->usersLabel->text(), "");
    ASSERT_TRUE(ui::testing::tap(*form->startBtn));
    ASSERT_TRUE(waitFor([&] { return server.lastRequestFor("startshow").has_value(); }));
    const auto start = *server.lastRequestFor("startshow");
    EXPECT_EQ(start.formValue("member_id"), "");
    for (const auto& part : start.parts) EXPECT_TRUE(part.fileName.empty()) << part.name;
}

TEST_F(PublishVideoPlayViewControllerTest, ARefusedStartLeavesNoGroupAndTheNextStartMakesANewOne) {
    media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    server.on("liveshow", "startshow", R"({"state":0,"datas":"直播服务暂不可用，请稍后再试"})");
    auto form = openForm();
    write(*form, "今晚画荷花");
    ASSERT_TRUE(ui::testing::tap(*form->startBtn));
    ASSERT_TRUE(waitFor([&] { return ScreenSteps::huds() == std::vector<std::string>{"直播服务暂不可用，请稍后再试"}; }));
    const std::string first = server.lastRequestFor("startshow")->formValue("group_id").value_or("");
    ASSERT_TRUE(waitFor([&] { return !hub->group(first); })) << "the refused show's group is destroyed";
    EXPECT_EQ(ui::testing::topViewController(), form);
    ScreenSteps::letHudsGo();

    // The group itself cannot be made: the member reads the service's own
    // words, and nothing is uploaded.
    flaky->failNext("createGroup", 1);
    ASSERT_TRUE(ui::testing::tap(*form->startBtn));
    ASSERT_TRUE(waitFor([&] { return ScreenSteps::huds() == std::vector<std::string>{"the hub is busy"}; }));
    EXPECT_EQ(startsAsked(), 1);
    ScreenSteps::letHudsGo();

    server.on("liveshow", "startshow", shown(kStreamId));
    ASSERT_TRUE(ui::testing::tap(*form->startBtn));
    ASSERT_TRUE(waitFor([&] { return form->mainVideoVc && ui::testing::topViewController() == form->mainVideoVc; }));
    const std::string second = server.lastRequestFor("startshow")->formValue("group_id").value_or("");
    EXPECT_NE(second, first);
    EXPECT_TRUE(hub->group(second));
}

// The hub was restarted while the app was away: it knows the member's chat
// account but not the session the app resumes at launch.
TEST_F(PublishVideoPlayViewControllerTest, ASessionTheRestartedHubForgotSignsInAgainAndTheShowStarts) {
    media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    server.on("liveshow", "startshow", shown(kStreamId));
    struct Case {
        const char* what;
        std::string chatPassword;
        bool starts;
        std::string hud;
    };
    const Case cases[] = {
        {"the stored chat account signs in", "pw-kovi_15", true, ""},
        {"the stored chat account is refused too", "stale", false, "通信登陆失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        viewer->HX_userPwd = c.chatPassword;
        auto form = openForm();
        im::ImClient::shared().chatManager().setIsAutoLoginEnabled(true);
        auto restarted = std::make_shared<im::ImHub>();
        restarted->createAccount(viewer->HX_userName, "pw-" + viewer->HX_userName);
        im::ImClient::Options options;
        options.dataDir = env.home() / "Library" / viewer->HX_userName;
        options.transport = im::InProcessTransport::create(restarted);
        auto relaunched = std::make_shared<im::ImClient>(std::move(options));
        im::ImClient::setShared(relaunched);
        relaunched->applicationDidFinishLaunching(base::Value::object());
        ASSERT_TRUE(waitFor([&] { return !relaunched->chatManager().isLoggedIn(); })) << "the hub refused the session";

        write(*form, "夜景写生");
        ASSERT_TRUE(ui::testing::tap(*form->startBtn));
        if (c.starts) {
            ASSERT_TRUE(waitFor([&] { return form->mainVideoVc && ui::testing::topViewController() == form->mainVideoVc; }));
            EXPECT_TRUE(restarted->group(form->mainVideoVc->groupId()));
            EXPECT_TRUE(relaunched->chatManager().isLoggedIn());
        } else {
            ASSERT_TRUE(waitFor([&] { return ScreenSteps::huds() == std::vector<std::string>{c.hud}; }));
            EXPECT_EQ(ui::testing::topViewController(), form);
            ScreenSteps::letHudsGo();
        }
    }
}

}  // namespace
}  // namespace kovi::testing
