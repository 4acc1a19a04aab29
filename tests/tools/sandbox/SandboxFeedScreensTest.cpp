// The art-circle feed against the real sandbox, driven as a member would: a
// forward of a show carries the show, so its row shows the show's block and
// a tap on it offers the replay, which plays the original's recording.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/KoviStart.hpp"
#include "app/feed/QivArtCirclesViewController.hpp"
#include "app/feed/QivArticleCommentTableViewCell1.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/QivCommentCellBottomViewController.hpp"
#include "platform/media/MoviePlayerController.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "services/im/transport/HubServer.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/model/MemberTestFixture.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"

namespace kovi::testing {
namespace {

// Runs the art-circle screen in a 320 by 568 window against a sandbox started as a child process,
// while the hub it talks to lives in the test's own process. The constructor brings up the hub
// server and the window first, because launching the sandbox needs the hub's port. A test then
// launches the sandbox, logs in, makes that member the current one, acts through the model classes
// and checks what the screen shows. The destructor takes the screens apart while the window and
// the fixture's other members still exist.
class SandboxFeedScreensTest : public MemberTest {
  protected:
    SandboxFeedScreensTest() {
        // The secret is set before the server starts, so no connection can reach a hub that lacks
        // it.
        hub->setAdministratorSecret(sandboxHubSecret());
        hubServer.start();
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        kovi::registerScreens();
    }
    ~SandboxFeedScreensTest() override {
        // The window lets go of its controllers first, then the fixture drops its own hold, and
        // the run loop is drained last so that work queued by the teardown runs before the members
        // are destroyed.
        window->setRootViewController(nullptr);
        nav.reset();
        base::RunLoop::main().runUntilIdle();
    }

    // Waits for the login to finish and returns null if it failed, so callers assert on the result
    // before using the member's key.
    MemberModelPtr logIn(const std::string& name) {
        MemberOutcome<MemberModelPtr> login;
        MemberModel::loginWithusername(name, "kovi2016", "ios", login.start(), login.success(),
                                       login.failure());
        wait(login);
        return login.result.value_or(nullptr);
    }
    // The row of the feed showing `post`, or -1.
    int rowOf(const QivArtCirclesViewController& feed,
              const std::function<bool(const SnsTracelogModel&)>& post) {
        const auto& rows = feed.dataArray();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Null entries are skipped but still counted, so the index returned stays the table's
            // row number.
            if (rows[i] && post(*rows[i])) return static_cast<int>(i);
        }
        return -1;
    }

    std::unique_ptr<ChildProcess> sandbox;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
    // Built on the base fixture's hub, which exists before this member does. Declared last, so it
    // is destroyed first.
    im::HubServer hubServer{hub};
};

TEST_F(SandboxFeedScreensTest, AForwardOfAnEndedShowOffersTheOriginalsReplay) {
    ASSERT_FALSE(
        launchSandbox(sandbox, {.data = env.home() / "sandbox", .hubPort = hubServer.port()}).empty());
    // linmo forwards xiaoman's ended show (post 106).
    auto linmo = logIn("linmo");
    ASSERT_TRUE(linmo);
    DataStore::setCurMember(linmo);
    auto forwarded = play<std::string>([&](auto& o) {
        SnsFriendModel::member_trace_forwardWithkey(linmo->key, 106, o.start(), o.success(), o.failure());
    });
    ASSERT_EQ(forwarded.result, "转发成功");

    auto feed = std::make_shared<QivArtCirclesViewController>();
    feed->init();
    nav = ui::testing::pushOverFirstScreen(*window, feed);
    // Rows alone are not enough: the wait also needs every HUD text gone, so the tap below meets a
    // finished load.
    ASSERT_TRUE(
        ScreenSteps::waitFor([&] { return !feed->dataArray().empty() && ui::testing::hudTexts().empty(); }));
    // Both fields are needed. The original, 106, is in linmo's feed as well, and its own block
    // would offer the same replay.
    const int row = rowOf(
        *feed, [](const SnsTracelogModel& p) { return p.trace_from == 9 && p.trace_originalid == 106; });
    ASSERT_GE(row, 0) << "the forward is in the feed";
    const auto path = ui::IndexPath::indexPathForRow(row, 0);
    feed->mTableView()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Top, false);
    ScreenSteps::settle();
    auto cell = std::dynamic_pointer_cast<QivArticleCommentTableViewCell1>(
        feed->mTableView()->cellForRowAtIndexPath(path));
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->bottomVC()->zhiboView()->isHidden()) << "the forward shows the show's block";
    ScreenSteps::tapOn(*cell->bottomVC()->zhiboView());
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert) << "the show's tap offers its replay";
    EXPECT_EQ(alert->message, "您观看的直播已经结束，是否进行回放");
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        return std::dynamic_pointer_cast<media::MoviePlayerViewController>(feed->presentedViewController()) !=
               nullptr;
    })) << "the replay plays";
    auto player =
        std::dynamic_pointer_cast<media::MoviePlayerViewController>(feed->presentedViewController());
    // The address carries 106, the original's id and not the forward's, which shows whose
    // recording is played.
    EXPECT_NE(player->moviePlayer()->contentURL().find("/videos/replay/106.mp4"), std::string::npos)
        << player->moviePlayer()->contentURL();
}

}  // namespace
}  // namespace kovi::testing
