// The seller centre against the real sandbox, driven as a seller would: a
// video is picked and uploaded, published through the web site's page, found
// in the videos on sale, taken off the shelf and put back, and then bought by
// another member; and from a fresh home, the album's sample movie is picked
// and published.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/KoviStart.hpp"
#include "app/model/CartModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/seller/SellerSteps.hpp"
#include "app/seller/QivFillInfoViewController.hpp"
#include "app/seller/QivNewPublishSelectClassViewController.hpp"
#include "app/seller/QivNewPublishViewController.hpp"
#include "app/seller/QivOnSellVideoViewController.hpp"
#include "app/seller/QivPostVieoViewController.hpp"
#include "platform/base/Files.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/media/PhotoLibrary.hpp"
#include "platform/media/detail/AssetGrid.hpp"
#include "platform/gfx/html/HtmlDocument.hpp"
#include "platform/media/testing/TestMovie.hpp"
#include "platform/ui/ScreenImage.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "services/im/transport/HubServer.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/model/MemberTestFixture.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"

namespace kovi::testing {
namespace {

using Kind = gfx::HtmlDocument::Control::Kind;

// The hub and the window belong to the fixture, but each test launches its own sandbox, because
// the options differ. That launch has to come before signIn(), and signIn() before any screen that
// works for the current member.
class SandboxSellerScreensTest : public MemberTest {
protected:
    SandboxSellerScreensTest() {
        hub->setAdministratorSecret(sandboxHubSecret());
        hubServer.start();
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        kovi::registerScreens();
    }

    // The screen is read once nothing is under way: every answer handled and
    // none of the requests those answers started still out. Read earlier, it
    // may still show what it showed before them (a placeholder count).
    bool settledWith(const std::function<bool()>& shown) {
        // The order of the two conditions matters: `shown` is asked only while nothing is under
        // way, so it reads the screen after the answers have been handled.
        return ScreenSteps::waitFor([&] { return ui::nothingUnderWay() && shown(); });
    }
    // Makes the member the current one, replacing whoever was signed in before, so later uses of
    // DataStore::curMemberKey() act for this member. A failed login is recorded, leaves the
    // current member as it was and returns null, which the callers check.
    MemberModelPtr signIn(const std::string& login) {
        MemberOutcome<MemberModelPtr> outcome;
        MemberModel::loginWithusername(login, "kovi2016", "ios", outcome.start(), outcome.success(), outcome.failure());
        wait(outcome);
        EXPECT_TRUE(outcome.result);
        if (outcome.result) DataStore::setCurMember(*outcome.result);
        return outcome.result ? *outcome.result : nullptr;
    }
    // Types into the page's text field named `name`.
    static bool type(ui::WebView& web, const std::string& name, const std::string& text) {
        // The position in this list is also the number formControlView() takes, so the index must
        // not be shifted or filtered on the way.
        auto controls = web.document()->controls();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (controls[i].name != name || controls[i].kind != Kind::Text) continue;
            auto field = std::dynamic_pointer_cast<ui::TextField>(web.formControlView(i));
            if (!field) return false;
            // The field is brought into view before it is tapped, and emptied so that the new text
            // replaces whatever the page had filled in.
            web.scrollView()->scrollRectToVisible(field->frame(), false);
            field->setText("");
            return ui::testing::tap(*field) && ui::testing::typeText(*field, text);
        }
        return false;
    }
    // Taps the first submit control of the page and returns false if it has none.
    static bool submit(ui::WebView& web) {
        auto controls = web.document()->controls();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (controls[i].kind != Kind::Submit) continue;
            // Ends the editing of the field typed into last, before the page is scrolled and the
            // button tapped.
            ui::Responder::resetFirstResponder();
            auto view = web.formControlView(i);
            web.scrollView()->scrollRectToVisible(view->frame(), false);
            return ui::testing::tap(*view);
        }
        return false;
    }
    // The row of the goods named `name` in the list shown, or -1.
    static int rowOf(const QivOnSellListViewController& list, const std::string& name) {
        // The first match wins, so the tests give what they publish a name of its own.
        for (std::size_t i = 0; i < list.onSellArray.size(); ++i) {
            if (list.onSellArray[i]->goods_name == name) return static_cast<int>(i);
        }
        return -1;
    }
    // Taps the tab at `index` and returns once its list has finished refreshing. In these tests,
    // tab 1 shows the goods on sale and tab 2 those off the shelf.
    void tab(QivOnSellListViewController& list, int index) {
        ScreenSteps::tapOn(*list.scroll->buttons().at(static_cast<std::size_t>(index)));
        ASSERT_TRUE(settledWith([&] { return !list.tableView->refreshHeader()->isRefreshing(); }));
        ScreenSteps::letHudsGo();
    }
    // Ticks one row and applies a footer button to it. The button is passed as a pointer to a
    // member of the footer, so the same steps serve taking goods off the shelf and putting them
    // back.
    void batch(QivOnSellListViewController& list, const std::string& name, std::shared_ptr<ui::Button> OnSellFooterBase::*button) {
        // The goods must be in the tab being shown; the caller switches tabs first.
        const int row = rowOf(list, name);
        ASSERT_GE(row, 0) << name;
        auto cell = std::dynamic_pointer_cast<OnSellRowBase>(list.tableView->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        ScreenSteps::tapOn(*cell->checkBtn);
        // Picks the button out of this list's own footer through the member pointer. The row is
        // ticked beforehand because the footer acts on the rows chosen.
        ScreenSteps::tapOn(*(list.footer().get()->*button));
        // The footer button first asks for confirmation, and nothing changes until button 1 of the
        // alert is tapped.
        ASSERT_TRUE(ui::testing::tapAlertButton(1));
        // The action has worked when the goods have left this tab, since both uses move them to
        // another one. Waiting for the refresh alone would not show that.
        ASSERT_TRUE(settledWith([&] { return !list.tableView->refreshHeader()->isRefreshing() && rowOf(list, name) < 0; }));
        ScreenSteps::letHudsGo();
    }
    // From the seller centre through the terms and the 教学 class to the video
    // upload, as the seller taps them.
    std::shared_ptr<QivPostVieoViewController> openVideoUpload() {
        // The function returns a value, so it cannot use ASSERT, which needs a void function. It
        // records failures with EXPECT and returns null, and the callers assert on the result.
        auto centre = std::dynamic_pointer_cast<QivNewPublishViewController>(
            ui::Storyboard::named("PublishProductStoryboard").instantiate("NewPublishVc"));
        EXPECT_TRUE(centre);
        if (!centre) return nullptr;
        nav = ui::testing::pushOverFirstScreen(*window, centre);
        // The sample seller's counts: one paid order waits to be shipped (the other's refund waits
        // for an answer first), two refunds for an answer.
        EXPECT_TRUE(settledWith([&] { return centre->orderCountLabel.lock()->text() == "1"; }))
            << centre->orderCountLabel.lock()->text();
        EXPECT_EQ(centre->tuikuanCountLabel.lock()->text(), "2");
        ScreenSteps::tapOn(*centre->publishVideoButton);
        auto choice = std::dynamic_pointer_cast<QivNewPublishSelectClassViewController>(nav->topViewController());
        EXPECT_TRUE(choice);
        if (!choice) return nullptr;
        // Two things load independently, the list of classes and the web page with the terms, and
        // the steps below need both.
        EXPECT_TRUE(settledWith([&] { return !choice->array.empty() && choice->qianyanVc->mainWebView()->document(); }));
        ScreenSteps::letHudsGo();
        keep("seller_1_terms");
        // The terms are agreed to first; after that the class row can be tapped, which leads on to
        // the upload screen.
        ScreenSteps::tapOn(*choice->qianyanVc->agreeBtn);
        EXPECT_TRUE(ui::testing::tapRow(*choice->tableView, {0, 0}));
        ScreenSteps::settle();
        // If another screen is on top the cast gives null, which the caller's ASSERT_TRUE catches.
        return std::dynamic_pointer_cast<QivPostVieoViewController>(nav->topViewController());
    }
    // Waits for the publishing page the upload opens, names the video, prices
    // it and publishes it; the page then says it is on sale.
    void publishUploaded(const std::string& origin, const std::string& name) {
        // The top screen is looked up anew on each pass, because the publishing page appears only
        // when the upload is done. It also has to have loaded, since the form is filled in next.
        ASSERT_TRUE(settledWith([&] {
            auto page = std::dynamic_pointer_cast<QivFillInfoViewController>(nav->topViewController());
            return page && page->mainWebView()->document() && !page->mainWebView()->isLoading();
        }));
        auto page = std::dynamic_pointer_cast<QivFillInfoViewController>(nav->topViewController());
        ASSERT_TRUE(page->videoUrl);
        // rfind with position 0 tests for a prefix: the address must begin with this sandbox's
        // origin and its folder of uploads.
        EXPECT_EQ(page->videoUrl->rfind(origin + "/videos/uploaded/", 0), 0u) << *page->videoUrl;
        ScreenSteps::letHudsGo();
        keep("seller_2_publishing_page");

        auto web = page->mainWebView();
        ASSERT_TRUE(type(*web, "goods_name", name));
        ASSERT_TRUE(type(*web, "goods_price", "9.90"));
        ASSERT_TRUE(submit(*web));
        // Submitting loads another page in the same web view. The address with "op=done" marks the
        // new page, and the other conditions make sure that it has finished loading and can be
        // read.
        ASSERT_TRUE(settledWith([&] {
            return web->request() && web->request()->URL.find("op=done") != std::string::npos && !web->isLoading() &&
                   web->document();
        }));
        ScreenSteps::letHudsGo();
        keep("seller_3_published");
        EXPECT_EQ(web->pageTitle(), "发布成功");
        // Asks the sandbox for the finished page once more, outside the web view, and looks in its
        // text. A fetch that fails counts as empty text and so fails the expectation.
        EXPECT_NE(fetchFromSandbox(web->request()->URL).value_or("").find("已上架"), std::string::npos);
    }
    static void keep(const std::string& name) {
        // The pictures go to a "screens" folder beside the sandbox program. A later run overwrites
        // them, since the names are fixed.
        const auto dir = std::filesystem::path(KOVI_SANDBOX_PROGRAM).parent_path() / "screens";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(ui::testing::writeScreenPNG(dir / (name + ".png")));
    }

    std::shared_ptr<ui::Window> window;
    // Set when a test opens the seller centre. publishUploaded() and the later steps find the
    // current page through it, so the centre has to be opened first.
    std::shared_ptr<ui::NavigationController> nav;
    im::HubServer hubServer{hub};
};

// A member who is not verified sends V认证 and is told, asking again, that it
// is under review; once the sandbox's review wait has passed it is approved,
// and 上传绘画 opens the painting's publishing page.
TEST_F(SandboxSellerScreensTest, AVerificationIsApprovedAfterTheReviewWaitAndUploadingAPaintingThenPublishes) {
    std::unique_ptr<ChildProcess> sandbox;
    // Long enough for the second request to arrive while the first is still under review, and
    // short enough to wait out in real time.
    const double reviewSeconds = 0.5;
    const auto origin = launchSandbox(sandbox, {.data = env.home() / "sandbox",
                                                .hubPort = hubServer.port(),
                                                .arguments = {"--review-seconds", std::to_string(reviewSeconds)}});
    ASSERT_FALSE(origin.empty());
    auto member = signIn("chenyizhou");
    ASSERT_TRUE(member);
    // The test means nothing for a member who is already verified, so it stops here in that case.
    ASSERT_NE(member->member_is_vip, 1);

    auto centre = std::dynamic_pointer_cast<QivNewPublishViewController>(
        ui::Storyboard::named("PublishProductStoryboard").instantiate("NewPublishVc"));
    ASSERT_TRUE(centre);
    nav = ui::testing::pushOverFirstScreen(*window, centre);
    // The condition is trivially true, so this waits just until nothing is under way after the
    // centre has opened.
    ASSERT_TRUE(settledWith([] { return true; }));
    ScreenSteps::tapOn(*centre->publishDrawButton);
    ASSERT_TRUE(settledWith([] { return ui::testing::presentedAlert().has_value(); }));
    EXPECT_EQ(ui::testing::presentedAlert()->message, SellerSteps::kNotVerifiedText);
    // The alert has to be dismissed, because the same button is tapped again once the review is
    // over.
    ASSERT_TRUE(ui::testing::tapAlertButton(0));

    gfx::Canvas canvas({90, 60});
    // One plain picture serves as both photos of the request.
    canvas.fillRect({0, 0, 90, 60}, gfx::Color::fromRGB(0.3, 0.5, 0.8));
    const std::vector<std::shared_ptr<gfx::Image>> photos = {canvas.image(), canvas.image()};
    // Turns either ending into one string: the sandbox's own text on success, or "refused: "
    // followed by the reason. The two calls below can then each be checked in a single comparison.
    const auto send = [&] {
        MemberOutcome<std::string> outcome;
        SnsFriendModel::member_vip_certificateWithkey(DataStore::curMemberKey(), "13811112222", "33010619900101123X",
                                                      photos, outcome.start(), {}, outcome.success(), outcome.failure());
        wait(outcome);
        return outcome.result ? *outcome.result : "refused: " + (outcome.error ? outcome.error->domain : "");
    };
    // The later sleep is measured from this moment: 0.5 + 0.1 gives 0.6 s, and the time taken by
    // the two requests is part of it.
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(send(), "申请已提交，请等待审核");
    EXPECT_EQ(send(), "refused: 您的认证申请正在审核中，请耐心等待");
    // The sandbox's own clock decides: its wait has to pass.
    std::this_thread::sleep_until(sent + std::chrono::duration<double>(reviewSeconds + 0.1));

    // The stored record is older than the approval: the first tap reads it again, the next opens the choice.
    ScreenSteps::tapOn(*centre->publishDrawButton);
    ASSERT_TRUE(settledWith([] { return SellerSteps::isVip(); }));
    // The text after << is evaluated only if the expectation fails, that is, when there is an
    // alert to read the message from.
    EXPECT_FALSE(ui::testing::presentedAlert()) << ui::testing::presentedAlert()->message;
    ScreenSteps::tapOn(*centre->publishDrawButton);
    auto choice = std::dynamic_pointer_cast<QivNewPublishSelectClassViewController>(nav->topViewController());
    ASSERT_TRUE(choice);
    ASSERT_TRUE(settledWith([&] { return !choice->array.empty() && choice->qianyanVc->mainWebView()->document(); }));
    ScreenSteps::letHudsGo();
    ScreenSteps::tapOn(*choice->qianyanVc->agreeBtn);
    ASSERT_TRUE(ui::testing::tapRow(*choice->tableView, {0, 0}));
    ASSERT_TRUE(settledWith([&] {
        auto page = std::dynamic_pointer_cast<QivFillInfoViewController>(nav->topViewController());
        return page && page->mainWebView()->document() && !page->mainWebView()->isLoading();
    }));
    auto page = std::dynamic_pointer_cast<QivFillInfoViewController>(nav->topViewController());
    ScreenSteps::letHudsGo();
    keep("verified_1_publishing_page");
    EXPECT_EQ(page->mainWebView()->pageTitle(), "发布作品");
    // Goes through all controls of the page and remembers whether one of them is the name field. A
    // page that merely tells the member no would have none.
    bool named = false;
    for (const auto& control : page->mainWebView()->document()->controls()) named = named || control.name == "goods_name";
    EXPECT_TRUE(named) << "the publishing form, not a refusal";
}

TEST_F(SandboxSellerScreensTest, AVideoIsUploadedPublishedTakenOffAndPutBackAndThenBought) {
    std::unique_ptr<ChildProcess> sandbox;
    const auto origin = launchSandbox(sandbox, {.data = env.home() / "sandbox", .hubPort = hubServer.port()});
    ASSERT_FALSE(origin.empty());
    ASSERT_TRUE(signIn("linmo"));

    auto upload = openVideoUpload();
    ASSERT_TRUE(upload);

    const auto movie = base::Files::tmp() / "lesson.MOV";
    ASSERT_TRUE(media::testing::writeTestMovie(movie, 20, 10));
    // Hands the file straight to the upload screen and leaves the album out; the last test goes
    // through the album.
    upload->uploadVideoAtPath(movie);
    ASSERT_NO_FATAL_FAILURE(publishUploaded(origin, "山居四季"));

    // The list is opened after publishing, so its first load already asks for goods that include
    // the new video.
    auto list = ui::makeController<QivOnSellVideoViewController>();
    nav->pushViewController(list, false);
    ASSERT_TRUE(settledWith([&] { return !list->tableView->refreshHeader()->isRefreshing(); }));
    ScreenSteps::letHudsGo();
    tab(*list, 1);
    ASSERT_GE(rowOf(*list, "山居四季"), 0);
    keep("seller_4_on_sale");
    // The goods pass through both tabs: off the shelf they must turn up in tab 2, and put back
    // they must be in tab 1 again. batch() has already seen them leave the tab they were in.
    batch(*list, "山居四季", &OnSellFooterBase::offShelvesBtn);
    tab(*list, 2);
    ASSERT_GE(rowOf(*list, "山居四季"), 0) << "off the shelf";
    keep("seller_5_off_the_shelf");
    batch(*list, "山居四季", &OnSellFooterBase::onShelvesBtn);
    tab(*list, 1);
    ASSERT_GE(rowOf(*list, "山居四季"), 0) << "back on sale";
    // Read after the goods are back on sale and before the member changes, so that the buyer can
    // ask for these goods by id.
    const int goodsId = list->onSellArray[static_cast<std::size_t>(rowOf(*list, "山居四季"))]->goods_id;

    // Another member buys it.
    auto buyer = signIn("chenyizhou");
    ASSERT_TRUE(buyer);
    EXPECT_NE(buyer->member_is_vip, 1) << "the sample buyer is not verified";
    // Unset until the sandbox answers, then true or false, so that the wait ends on a refusal as
    // well.
    std::optional<bool> bought;
    // This is the first buying step, the one that gives the confirmation its preview. That it
    // succeeds shows the goods can be bought again; no order is placed.
    CartModel::buy_step1WithKey(DataStore::curMemberKey(), 0, std::to_string(goodsId) + "|1", {},
                                [&](const auto&) { bought = true; }, [&](const base::Error&) { bought = false; });
    ASSERT_TRUE(runUntil([&] { return bought.has_value(); }));
    EXPECT_TRUE(*bought);
}

// A fresh home's album holds the sample movie beside the pictures: 选择视频
// shows it (and only it), and picked, it is uploaded whole and published.
TEST_F(SandboxSellerScreensTest, AFreshHomesSampleMovieIsPickedFromTheAlbumAndPublished) {
    std::unique_ptr<ChildProcess> sandbox;
    const auto origin = launchSandbox(sandbox, {.data = env.home() / "sandbox", .hubPort = hubServer.port()});
    ASSERT_FALSE(origin.empty());
    ASSERT_TRUE(signIn("linmo"));
    // Fills the album, so it has to run before the upload screen's button opens it.
    kovi::stageDesktopWorld();

    auto upload = openVideoUpload();
    ASSERT_TRUE(upload);
    ScreenSteps::tapOn(*upload->chooseBtn);
    // The album asks once; the member allows it.
    ASSERT_TRUE(ScreenSteps::waitFor([] {
        auto top = ui::testing::topViewController();
        return top && top->title() == "相机胶卷" && top->view()->viewWithTag(media::detail::kAssetCellTagBase);
    }));
    auto grid = ui::testing::topViewController()->view();
    keep("seller_album_movie");
    // With the first tag present and the next one missing, the grid holds a single entry.
    EXPECT_FALSE(grid->viewWithTag(media::detail::kAssetCellTagBase + 1)) << "the pictures are not offered for a video";
    const auto movies = media::PhotoLibrary::shared().assets(media::AssetsFilter::AllVideos);
    // Checked against the photo library itself, apart from what the grid shows. It has to be an
    // ASSERT, because the lines below use front().
    ASSERT_EQ(movies.size(), 1u);
    EXPECT_GT(movies.front().duration, 2.5) << "a few seconds, as the camera takes";
    ScreenSteps::tapOn(*grid->viewWithTag(media::detail::kAssetCellTagBase));
    ASSERT_NO_FATAL_FAILURE(publishUploaded(origin, "西湖晨曲"));

    // The publishing page is still on top after publishUploaded(), which also made sure that
    // videoUrl is set, so both can be used directly.
    const auto address = *std::dynamic_pointer_cast<QivFillInfoViewController>(nav->topViewController())->videoUrl;
    const auto sent = fetchFromSandbox(address);
    ASSERT_TRUE(sent);
    // Compares the bytes served by the sandbox with the album's file, so a video cut short or
    // altered on its way would be noticed.
    EXPECT_EQ(*sent, base::Files::read(movies.front().path).value_or("")) << "the album's movie, whole";
    auto list = ui::makeController<QivOnSellVideoViewController>();
    nav->pushViewController(list, false);
    ASSERT_TRUE(settledWith([&] { return !list->tableView->refreshHeader()->isRefreshing(); }));
    ScreenSteps::letHudsGo();
    tab(*list, 1);
    EXPECT_GE(rowOf(*list, "西湖晨曲"), 0) << "on sale";
}

}  // namespace
}  // namespace kovi::testing
