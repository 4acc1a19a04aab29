// A live show between two processes on one sandbox: this test's process is
// the viewer; the host is this same test program started again to run only
// its host's part, as a second phone would be. The host starts a show through
// the start form, its camera going out through the sandbox's nginx; the viewer
// finds it in the play hall, sees the stream, and its arrival and its gift
// reach the host's room.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <regex>

#include "app/KoviStart.hpp"
#include "app/live/KLRewardMessageListView.hpp"
#include "app/live/KLRewardMessageView.hpp"
#include "app/live/PublishVideoPlayViewController.hpp"
#include "app/live/QivGiftView.hpp"
#include "app/live/QivMainVideoViewController.hpp"
#include "app/live/QivPlayHallViewController.hpp"
#include "app/live/QivPureGiftView.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GiftCatalogue.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/media/Camera.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/transport/HubServer.hpp"
#include "services/im/transport/TcpTransport.hpp"
#include "services/live/Player.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/model/MemberTestFixture.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"

namespace kovi::testing {
namespace {

constexpr const char* kTrialApi = "KOVI_TRIAL_API_BASE";
constexpr const char* kTrialHub = "KOVI_TRIAL_HUB_PORT";

class SandboxLiveRoomsTest : public MemberTest {
protected:
    SandboxLiveRoomsTest() {
        // The camera, the player and the servers of the other process run on real time.
        base::RunLoop::main().useRealClock();
        media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::Authorized);
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        kovi::registerScreens();
    }
    ~SandboxLiveRoomsTest() override {
        window->setRootViewController(nullptr);
        nav.reset();
        base::RunLoop::main().runUntilIdle();
    }

    // Signs in on the sandbox, whose sign-in opens the member's chat at the
    // hub on `hubPort` as the app's does.
    void signInWithChat(const std::string& login, int hubPort) {
        im::ImClient::Options options;
        options.dataDir = env.home() / "Library" / login;
        options.transport = im::TcpTransport::create(hubPort);
        im::ImClient::setShared(std::make_shared<im::ImClient>(std::move(options)));
        auto signedIn = play<MemberModelPtr>([&](auto& o) {
            MemberModel::loginWithusername(login, "kovi2016", "ios", o.start(), o.success(), o.failure());
        });
        ASSERT_TRUE(signedIn.result) << login << ": " << (signedIn.error ? signedIn.error->domain : "");
        DataStore::setCurMember(*signedIn.result);
        ASSERT_TRUE(im::ImClient::shared().chatManager().isLoggedIn());
    }
    static std::vector<std::string> lines(QivMainVideoViewController& room) {
        std::vector<std::string> out;
        for (auto& row : room.hxChatVc->dataSource) {
            if (row.isTime || !row.message || row.message->messageBodies.empty()) continue;
            std::string name = room.hxChatVc->displayNameFor(row);
            out.push_back((name.empty() ? row.username : name) + ":" + row.message->messageBodies[0].text);
        }
        return out;
    }

    // A gift's banner in the room's upper slot, on screen.
    static bool bannerShown(QivMainVideoViewController& room) {
        auto banner = room.hxChatVc->MlistView->topRewardMessageView;
        return banner && banner->window() && ui::testing::isVisible(*banner);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(SandboxLiveRoomsTest, AViewerInOneProcessWatchesAndGivesToAHostInAnother) {
    im::HubServer hubServer{hub};
    hub->setAdministratorSecret(sandboxHubSecret());
    hubServer.start();
    std::unique_ptr<ChildProcess> sandbox;
    const auto origin = launchSandbox(sandbox, {.data = env.home() / "sandbox", .hubPort = hubServer.port()});
    ASSERT_FALSE(origin.empty());

    ChildProcess host({std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_also_run_disabled_tests",
                       "--gtest_filter=SandboxLiveRoomsTest.DISABLED_HostsAShowForAnotherProcess"},
                      {{kTrialApi, origin}, {kTrialHub, std::to_string(hubServer.port())}});
    // What the host said last, for a failure's message.
    auto said = [&host] {
        std::string out;
        const auto& all = host.lines();
        for (std::size_t i = all.size() > 40 ? all.size() - 40 : 0; i < all.size(); ++i) out += "\n  host| " + all[i];
        return out;
    };
    // The hub lives in this process: its replies need this run loop turning.
    std::optional<std::smatch> hosting;
    ASSERT_TRUE(runUntil([&] { return (hosting = host.waitFor(std::regex("HOSTING (\\d+)"), 0.05)).has_value(); }, 90))
        << "the host did not start its show" << said();

    signInWithChat("zhouruoxi", hubServer.port());
    auto hall = std::make_shared<QivPlayHallViewController>();
    hall->init();
    nav = ui::testing::pushOverFirstScreen(*window, hall);
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return hall->arr.size() == 1; }, 20));
    hall->collectionView->tapItemAtIndexPath(ui::IndexPath::indexPathForItem(0, 0));
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return hall->mainVideoVc && ui::testing::topViewController() == hall->mainVideoVc; }, 20));
    auto room = std::dynamic_pointer_cast<QivMainVideoViewController>(hall->mainVideoVc);
    ASSERT_TRUE(room);
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return room->plPlayVc->player->status() == live::PlayerStatus::Playing; }, 60))
        << "the viewer sees the host's stream";
    EXPECT_TRUE(room->plPlayVc->player->currentFrame());

    auto heard = [&](const std::string& line) {
        return runUntil([&] { return host.waitFor(std::regex("HEARD " + line), 0.05).has_value(); }, 30);
    };
    EXPECT_TRUE(heard("周若溪:我进入了房间")) << "the viewer's arrival reaches the host";

    // A red packet, 25 of the viewer's 40 dorlo.
    ASSERT_TRUE(ui::testing::tap(*room->bottomView->giftOrCameraBtn));
    ScreenSteps::waitFor([] { return false; }, 0.5);
    room->hxChatVc->bottomGiftView->giftView->collectionViews.at(0)->tapItemAtIndexPath(
        ui::IndexPath::indexPathForItem(4, 0));
    ASSERT_TRUE(ui::testing::tap(*room->hxChatVc->bottomGiftView->sendBtn));
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return room->headerView->dorloLabel->text() == "37"; }, 20))
        << "the viewer's header shows the host's new total";
    EXPECT_TRUE(ScreenSteps::waitFor([&] { return bannerShown(*room); }, 10))
        << "the viewer sees the gift's banner";
    EXPECT_TRUE(heard("周若溪:我送了1个小红包")) << "the gift reaches the host";
    EXPECT_TRUE(runUntil([&] { return host.waitFor(std::regex("BANNER 周若溪 .*小红包"), 0.05).has_value(); }, 20))
        << "the host sees the gift's banner" << said();
    EXPECT_TRUE(runUntil([&] { return host.waitFor(std::regex("DORLO 37"), 0.05).has_value(); }, 20))
        << "the host's header shows the new total";
    EXPECT_EQ(DataStore::getCurMember()->member_ava_dorlo, 15);

    room->exitCurController();
    EXPECT_TRUE(heard("周若溪:我要走了，拜拜~"));
    EXPECT_TRUE(runUntil([&] { return host.wait(0.05) == 0; }, 30)) << "the host's part ends well";
}

// The host's part of the test above, run only as its second process.
TEST_F(SandboxLiveRoomsTest, DISABLED_HostsAShowForAnotherProcess) {
    const char* api = std::getenv(kTrialApi);
    const char* hubPort = std::getenv(kTrialHub);
    if (!api || !hubPort) GTEST_SKIP() << "run by the viewer's test only";
    QivConfig config;
    config.set("api_base", api);
    config.set("web_host", api);
    QivConfig::setShared(std::move(config));
    signInWithChat("linmo", std::atoi(hubPort));

    auto form = std::dynamic_pointer_cast<PublishVideoPlayViewController>(ScreenDirectory::shared().startLiveShow());
    ASSERT_TRUE(form);
    nav = ui::testing::pushOverFirstScreen(*window, form);
    form->mainTextVIew->becomeFirstResponder();
    ASSERT_TRUE(ui::testing::typeText(*form->mainTextVIew, "现场写生：西湖"));
    ASSERT_TRUE(ui::testing::tap(*form->startBtn));
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return form->mainVideoVc && ui::testing::topViewController() == form->mainVideoVc; }, 30));
    auto room = form->mainVideoVc;
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        auto session = room->pushStreamVc->session();
        return session && session->streamState() == live::StreamState::Connected;
    }, 30));
    std::cout << "HOSTING " << room->liveM->trace_id << std::endl;

    std::size_t told = 0;
    std::string dorlo = room->headerView->dorloLabel->text();
    bool bannerTold = false;
    const bool goodbye = ScreenSteps::waitFor([&] {
        auto shown = lines(*room);
        for (; told < shown.size(); ++told) std::cout << "HEARD " << shown[told] << std::endl;
        if (!bannerTold && bannerShown(*room)) {
            bannerTold = true;
            const auto& banner = *room->hxChatVc->MlistView->topRewardMessageView;
            std::cout << "BANNER " << banner.userNameLabel->text() << " " << banner.sendGiftLabel->text()
                      << std::endl;
        }
        if (room->headerView->dorloLabel->text() != dorlo) {
            dorlo = room->headerView->dorloLabel->text();
            std::cout << "DORLO " << dorlo << std::endl;
        }
        return !shown.empty() && shown.back().ends_with("我要走了，拜拜~");
    }, 120);
    ASSERT_TRUE(goodbye);
}

}  // namespace
}  // namespace kovi::testing
