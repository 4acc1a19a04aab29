// The viewer's player in the room: its spinner while the stream buffers, its
// reconnect texts and their delays, giving up, and the screen's idle timer.

#include "app/live/PLPlayerViewController.hpp"

#include <gtest/gtest.h>

#include "platform/ui/Application.hpp"
#include "platform/ui/ProgressHUD.hpp"
#include "services/live/MemoryIngest.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"

namespace kovi::testing {
namespace {

class Leaver : public PLPlayerViewControllerDelegate {
public:
    void errorWithNetWorkTimeOutExitPlayer() override { ++left; }
    int left = 0;
};

class PLPlayerViewControllerTest : public QivTest {
protected:
    std::shared_ptr<PLPlayerViewController> makePlayer() {
        auto player = std::make_shared<PLPlayerViewController>();
        player->initWithURL(ingest->playURL("z1.live.none"));
        player->delelgate = leaver;
        player->view()->setFrame({0, 0, 320, 568});
        return player;
    }
    static std::vector<std::string> hudTexts(PLPlayerViewController& player) {
        std::vector<std::string> out;
        for (const auto& hud : ui::ProgressHUD::allHUDsForView(player.view())) out.push_back(hud->labelText());
        return out;
    }

    std::shared_ptr<live::MemoryIngest> ingest = std::make_shared<live::MemoryIngest>();
    std::shared_ptr<Leaver> leaver = std::make_shared<Leaver>();
};

TEST_F(PLPlayerViewControllerTest, ReconnectsShowTheirDelayAndNumberThenTheThirdGivesUp) {
    auto player = makePlayer();
    const base::Error error{"连接被重置", -1002};
    struct Step {
        std::vector<std::string> huds;
        int left;
    };
    const Step steps[] = {
        {{"错误 连接被重置，播放器将在0.5秒后进行第 1 次重连", "当前网络较差，正在连接..."}, 0},
        {{"错误 连接被重置，播放器将在1.0秒后进行第 2 次重连", "当前网络较差，正在连接..."}, 0},
        {{"错误 连接被重置，播放器将在2.0秒后进行第 3 次重连", "当前网络较差，正在连接..."}, 0},
        // The text goes at once with the room that leaves.
        {{}, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.left);
        ui::ProgressHUD::hideAllHUDsForView(player->view(), false);
        player->tryReconnect(error);
        EXPECT_EQ(hudTexts(*player), step.huds);
        EXPECT_EQ(leaver->left, step.left);
    }
    EXPECT_FALSE(ui::Application::sharedApplication().isIdleTimerDisabled()) << "giving up lets the screen dim";
}

TEST_F(PLPlayerViewControllerTest, TheSpinnerFollowsBufferingAndAStatusChangeClearsTheHuds) {
    auto player = makePlayer();
    auto spinner = player->activityIndicatorView.lock();
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->center(), player->view()->bounds().center());
    EXPECT_TRUE(ui::Application::sharedApplication().isIdleTimerDisabled());
    struct Case {
        live::PlayerStatus status;
        bool spinning;
    };
    for (const auto& c : {Case{live::PlayerStatus::Caching, true}, Case{live::PlayerStatus::Playing, false},
                          Case{live::PlayerStatus::Caching, true}, Case{live::PlayerStatus::Error, false}}) {
        player->tryReconnect(base::Error{"x", 1});
        player->playerStatusDidChange(*player->player, c.status);
        EXPECT_EQ(spinner->isAnimating(), c.spinning);
        EXPECT_TRUE(hudTexts(*player).empty());
    }
}

TEST_F(PLPlayerViewControllerTest, TheScreenMayDimAgainOnceThePlayerIsGone) {
    auto player = makePlayer();
    EXPECT_TRUE(ui::Application::sharedApplication().isIdleTimerDisabled());
    player.reset();
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(ui::Application::sharedApplication().isIdleTimerDisabled());
}

}  // namespace
}  // namespace kovi::testing
