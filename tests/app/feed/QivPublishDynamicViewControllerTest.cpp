// The second publishing screen: nine pictures at most in rows of four that
// push the remind row down, a one-line text, and what "发表" sends.

#include "app/feed/QivPublishDynamicViewController.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/feed/PublishToView.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/PhotoLibrary.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/KeyboardManager.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/feed/FeedTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class QivPublishDynamicViewControllerTest : public FeedTest {
protected:
    std::shared_ptr<QivPublishDynamicViewController> openScreen() {
        signInAs(15);
        auto screen = std::make_shared<QivPublishDynamicViewController>();
        screen->init();
        pushOverFirst(screen);
        return screen;
    }
    static std::shared_ptr<gfx::Image> photo(int n) {
        return discPicture({200, 150}, gfx::Color::fromRGB(60 + n * 20, 140, 200 - n * 15));
    }
};

TEST_F(QivPublishDynamicViewControllerTest, NinePicturesAtMostAndEachNewRowPushesTheRemindRowDown) {
    auto screen = openScreen();
    const double rowHeight = screen->addBt->frame().height() + 10;
    const double firstRemindY = screen->publishToView->frame().minY();
    struct Step {
        int pictures;
        double remindY;  // relative to the first
        bool addShown;
    };
    int added = 0;
    for (const auto& s : std::vector<Step>{{3, 0, true}, {4, rowHeight, true}, {5, rowHeight, true},
                                           {8, 2 * rowHeight, true}, {9, 2 * rowHeight, false}, {10, 2 * rowHeight, false}}) {
        SCOPED_TRACE(s.pictures);
        while (added < s.pictures) screen->addImage(photo(added++));
        EXPECT_EQ(screen->uploadArray.size(), std::min<std::size_t>(static_cast<std::size_t>(s.pictures), 9));
        EXPECT_DOUBLE_EQ(screen->publishToView->frame().minY() - firstRemindY, s.remindY);
        EXPECT_EQ(!screen->addBt->isHidden(), s.addShown);
        // Four a row, inside the images view.
        EXPECT_LE(screen->addBt->frame().maxX(), screen->imagesView->frame().width() + 0.001);
    }
    EXPECT_TRUE(screenMatchesSnapshot("publish_dynamic"));
}

TEST_F(QivPublishDynamicViewControllerTest, APickedPhotoIsTakenAtAThirdOfItsSize) {
    auto screen = openScreen();
    auto& album = media::PhotoLibrary::shared();
    album.setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    auto asset = album.addPhoto(*discPicture({1000, 600}, gfx::Color::fromRGB(200, 90, 80)));
    ASSERT_TRUE(asset);
    ASSERT_TRUE(ui::testing::tap(*screen->addBt));
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ScreenSteps::settle();
    auto picker = std::dynamic_pointer_cast<media::ImagePickerController>(ui::testing::topViewController()->navigationController());
    ASSERT_TRUE(picker);
    picker->pickAsset(*asset);
    ScreenSteps::settle();
    ASSERT_EQ(screen->uploadArray.size(), 1u);
    EXPECT_NEAR(screen->uploadArray.front()->size().width, 300, 1);
    EXPECT_NEAR(screen->uploadArray.front()->size().height, 180, 1);
    // Without a camera the first choice does nothing.
    media::Camera::shared().setAvailable(false);
    ASSERT_TRUE(ui::testing::tap(*screen->addBt));
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    ScreenSteps::settle();
    EXPECT_EQ(ui::testing::topViewController(), screen);
}

TEST_F(QivPublishDynamicViewControllerTest, ReturnEndsTheTextAndSendingCarriesItUnchanged) {
    server.on("member_index", "member_traces_add", R"({"state":1,"datas":"ok"})");
    auto screen = openScreen();
    ASSERT_TRUE(ui::testing::typeText(*screen->textView, " 湖光"));
    EXPECT_TRUE(screen->tripsLable->isHidden());
    ASSERT_TRUE(ui::testing::pressReturn());
    EXPECT_EQ(screen->textView->text(), " 湖光");
    EXPECT_FALSE(screen->textView->isFirstResponder());
    auto user = std::make_shared<SnsFriendModel>();
    user->friend_tomid = 16;
    user->friend_frommid = 15;
    user->member_nick = "林墨";
    screen->selectedUserConfirm({user});
    EXPECT_EQ(screen->selectedIds, "16");
    EXPECT_EQ(screen->publishToView->tripsLable->text(), "林墨");
    screen->addImage(photo(1));
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return ui::testing::topViewController() != screen; }));
    auto request = server.lastRequestFor("member_traces_add");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->formValue("trace_content"), std::optional<std::string>(" 湖光"));
    EXPECT_EQ(request->formValue("member_id"), std::optional<std::string>("16"));
    EXPECT_EQ(request->parts.back().fileName, "img0.jpg");
}

// Nothing is refused on the device: an empty post goes to the server, whose
// refusal is what the member reads, and the page keeps what it holds.
TEST_F(QivPublishDynamicViewControllerTest, AnEmptyPostIsSentAndARefusalShowsItsText) {
    server.on("member_index", "member_traces_add", R"({"state":0,"datas":"内容为空"})");
    auto screen = openScreen();
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    ASSERT_TRUE(
        ScreenSteps::waitFor([] { return ui::testing::hudTexts() == std::vector<std::string>{"内容为空"}; }));
    auto request = server.lastRequestFor("member_traces_add");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->formValue("trace_content"), std::optional<std::string>(""));
    EXPECT_TRUE(std::none_of(request->parts.begin(), request->parts.end(),
                             [](const RecordedPart& part) { return !part.fileName.empty(); }))
        << "no picture";
    EXPECT_TRUE(presenter->toasts.empty());
    EXPECT_EQ(ui::testing::topViewController(), screen);
    base::RunLoop::main().advance(1.4);
    EXPECT_EQ(ui::testing::hudTexts(), std::vector<std::string>{"内容为空"});
    base::RunLoop::main().advance(0.2);
    EXPECT_TRUE(ui::testing::hudTexts().empty());
}

// The page is the keyboard manager's to move: a text the keyboard would cover
// rises with the whole page, as far as the line being typed needs, not by
// scrolling the page's scroll view, and comes back down with it.
TEST_F(QivPublishDynamicViewControllerTest, TheWholePageRisesToKeepTheTextAboveTheKeyboard) {
    ui::KeyboardManager::sharedManager().setEnable(true);
    auto screen = openScreen();
    const auto page = screen->view()->frame();
    // Pulled down far enough for the keyboard to cover the text.
    screen->scrollView->setContentOffset({0, -360});
    ASSERT_TRUE(screen->textView->becomeFirstResponder());
    base::RunLoop::main().runUntilIdle();
    const auto line = screen->textView->convertRect_toView(screen->textView->caretRect(), nullptr);
    EXPECT_LE(line.maxY(), ui::Keyboard::shared().frame().minY());
    EXPECT_LT(screen->view()->frame().minY(), page.minY());
    EXPECT_EQ(screen->scrollView->contentOffset().y, -360) << "the scroll view is left as the member put it";

    ASSERT_TRUE(screen->textView->resignFirstResponder());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->view()->frame(), page);
}

}  // namespace
}  // namespace kovi::testing
