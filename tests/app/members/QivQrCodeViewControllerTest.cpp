// The member's QR card and the profile text page as a person sees them: the
// card's header laid out from the member, the symbol that scans back to the
// signed-in member, and a text page whose "确定" changes nothing.

#include "app/members/QivQrCodeViewController.hpp"

#include <gtest/gtest.h>

#include "app/members/QivUserProfileViewController.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/media/QRCode.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/feed/FeedTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Opens the card or the text page over a first screen and checks frames, pictures and what a tap
// leaves unchanged. Text widths depend on the font, so the tests read the width a label got and
// work out from it where its neighbour must be. cardMember builds a member whose avatar the test
// server provides, while a plain member record has none and keeps the placeholder. signInAs comes
// before the screen is made, as the symbol has to carry the signed-in member's id.
class QivQrCodeViewControllerTest : public FeedTest {
protected:
    std::shared_ptr<QivQrCodeViewController> openCard(const base::Value& record) {
        auto card = std::make_shared<QivQrCodeViewController>();
        card->initWithMemberModel(makeRecord<MemberModel>(record));
        pushOverFirst(card);
        ScreenSteps::settle();
        return card;
    }
    base::Value cardMember(int id, const std::string& city) {
        auto record = member(id, "林墨");
        record["member_cityname"] = city;
        record["member_avatar"] = server.baseUrl() + "/avatar.png";
        // The path is registered while the record is built, and so before the card opens and asks
        // for the avatar.
        server.onPath("/avatar.png", Reply::of(pngBytes({51, 51}, gfx::Color::fromRGB(150, 110, 90))).as("image/png"));
        return record;
    }
};

TEST_F(QivQrCodeViewControllerTest, TheHeaderFollowsTheTextsWidthsAndTheSymbolIsTheSignedInMember) {
    signInAs(12345);
    auto card = openCard(cardMember(12345, "杭州"));
    EXPECT_EQ(card->title(), "我的二维码");
    // The placeholder is shown until the avatar has been fetched, so the wait ends at the first
    // image that is not the placeholder.
    ASSERT_TRUE(runUntil([&] { return card->headView->image() != gfx::Image::named("default_head.png"); }))
        << "the avatar replaces the placeholder";

    // With a name 30 points wide the sex icon starts at 74 + 30 + 5 = 109. The width is checked to
    // be above 0 first, as an unmeasured label would satisfy the sums as well.
    const double nameWidth = card->nameLable->frame().width();
    EXPECT_GT(nameWidth, 0);
    EXPECT_EQ(card->nameLable->frame(), (gfx::Rect{74, 13, nameWidth, 15}));
    EXPECT_EQ(card->nameLable->text(), "林墨");
    EXPECT_EQ(card->sexView->frame().minX(), 74 + nameWidth + 5);
    EXPECT_EQ(card->sexView->image(), gfx::Image::named("women.png")) << "member_sex 1";
    const double cityWidth = card->cityLable->frame().width();
    EXPECT_EQ(card->cityLable->frame(), (gfx::Rect{74, 41, cityWidth, 17}));
    // The career starts 6 points after the city and takes the rest of the 320: a city 34 wide puts
    // it at 114 with a width of 206.
    EXPECT_EQ(card->positionLable->frame(), (gfx::Rect{74 + cityWidth + 6, 41, 320 - (74 + cityWidth + 6), 17}));
    EXPECT_EQ(card->positionLable->text(), "画家");
    EXPECT_EQ(card->qrCodeView->frame(), (gfx::Rect{15, 73.5, 290, 320}));
    ASSERT_TRUE(ui::testing::findLabel(*card->view(), "扫一扫上面二维码图案，添加好友"));

    auto symbol = card->qrCodeView->image();
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->pixelWidth(), 290);
    // The drawn symbol is read back with a scanner, which checks what a phone would get from it:
    // one code holding the bare id as text.
    auto read = media::ImageScanner().scan(*symbol);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].data, "12345");
    EXPECT_TRUE(screenMatchesSnapshot("members/qr_card"));
}

TEST_F(QivQrCodeViewControllerTest, AMemberWithoutACityHasTheCareerRightAfterTheGap) {
    signInAs(16);
    auto record = member(16, "石溪");
    // With an empty city the label shrinks to 0 but the gap of 6 stays, so the career starts at 74
    // + 0 + 6 = 80.
    record["member_cityname"] = "";
    auto card = openCard(record);
    EXPECT_EQ(card->cityLable->frame().width(), 0);
    EXPECT_EQ(card->positionLable->frame().minX(), 80);
    EXPECT_EQ(card->sexView->image(), gfx::Image::named("men.png")) << "member_sex 0";
    EXPECT_EQ(card->headView->image(), gfx::Image::named("default_head.png")) << "no avatar keeps the placeholder";
}

TEST_F(QivQrCodeViewControllerTest, BackLeavesTheCard) {
    signInAs(16);
    auto card = openCard(member(16, "石溪"));
    card->backButtonClicked();
    ScreenSteps::settle();
    // The card was pushed over another screen, so going back must leave something else on top.
    EXPECT_NE(nav->topViewController(), card);
}

TEST_F(QivQrCodeViewControllerTest, TheProfilePageTakesTextAndItsConfirmChangesNothing) {
    signInAs(16);
    auto page = std::make_shared<QivUserProfileViewController>();
    page->init();
    pushOverFirst(page);
    ScreenSteps::settle();
    EXPECT_EQ(page->title(), "");
    EXPECT_EQ(page->textView->frame(), (gfx::Rect{19, 23, 282, 69}));
    EXPECT_EQ(page->textView->text(), "") << "nothing is loaded into the field";

    // The field is tapped before typing, as a person would do to give it the focus.
    ASSERT_TRUE(ui::testing::tap(*page->textView));
    ASSERT_TRUE(ui::testing::typeText(*page->textView, "山水二十年"));
    EXPECT_TRUE(screenMatchesSnapshot("members/profile_text"));
    // The confirm button is the custom view of the bar item and not the item itself, so it has to
    // be cast before its title and size can be read.
    auto confirm = std::dynamic_pointer_cast<ui::Button>(page->navigationItem()->rightBarButtonItem()->customView());
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->frame().size, (gfx::Size{42, 44}));
    EXPECT_EQ(confirm->titleForState(ui::ControlState::Normal), "确定");
    // Clears what was sent up to here, so the count of 0 below speaks for the tap alone.
    server.clearRequests();
    ASSERT_TRUE(ui::testing::tap(*confirm));
    ScreenSteps::settle();
    EXPECT_EQ(nav->topViewController(), page) << "the page stays open";
    EXPECT_EQ(page->textView->text(), "山水二十年");
    EXPECT_EQ(server.requestCount(), 0u) << "nothing is sent";

    // Confirming left the page open, so the back button is what has to close it.
    page->backButtonClicked();
    ScreenSteps::settle();
    EXPECT_NE(nav->topViewController(), page);
}

}  // namespace
}  // namespace kovi::testing
