// The "买卖" page and the seller centre: where buying and selling lead, the
// counters with and without a member, the login gate of every entry and the
// verification gate of publishing, with the refresh of a stale member record.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/orders/QivPublishOrderViewController.hpp"
#include "app/orders/QivPublishRefundViewController.hpp"
#include "app/seller/QivNewPublishSelectClassViewController.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "app/shell/QivMineViewController.hpp"
#include "app/widgets/QivPlaceholderViewController.hpp"
#include "platform/ui/Label.hpp"
#include "tests/app/seller/SellerTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

using Entry = void (QivNewPublishViewController::*)();

// Describes one entry of the centre by pointer to member, because the entries have two different
// widget types. Exactly one of the two pointers is set in each row, and viewOf relies on that.
struct NamedEntry {
    const char* name;
    std::shared_ptr<IconButton> QivNewPublishViewController::*tile;  // null: the order or refund entry
    std::shared_ptr<ui::Button> QivNewPublishViewController::*button;
};

// The eight entries that need a signed-in member. The names serve only to label a failure. A new
// entry added here is covered by the visitor test without further changes.
const NamedEntry kEntries[] = {
    {"上传绘画", &QivNewPublishViewController::publishDrawButton, nullptr},
    {"上传影像", &QivNewPublishViewController::publishVideoButton, nullptr},
    {"上传原创", &QivNewPublishViewController::publishYCButton, nullptr},
    {"在售绘画", &QivNewPublishViewController::onSellDrawButton, nullptr},
    {"在售影像", &QivNewPublishViewController::onSellVideoButton, nullptr},
    {"在售原创", &QivNewPublishViewController::onSellYCButton, nullptr},
    {"orders", nullptr, &QivNewPublishViewController::orderMrgBtn},
    {"refunds", nullptr, &QivNewPublishViewController::tuikuanBtn},
};

// Turns a table row into the actual view on the given centre. The reference points to a view the
// centre holds, so it must not outlive it. With both pointers null, the second access would be
// invalid.
const ui::View& viewOf(const QivNewPublishViewController& centre, const NamedEntry& e) {
    if (e.tile) return *(centre.*e.tile);
    return *(centre.*e.button);
}

// Registers empty lists for the screens the centre leads to. The counters and the member info are
// not given here, since the tests vary them.
class SellerCentreTest : public SellerTest {
protected:
    SellerCentreTest() {
        for (const char* op : {"member_onsell_paintings", "member_onsell_videos", "member_onsell_clothes"}) {
            server.on("member_onsell", op, sellerOk(base::Value::array()));
        }
        server.on("member_sell_order", "order_list", sellerOk(base::Value::array()));
        server.on("member_sell_order", "member_refund_list", sellerOk(base::Value::array()));
    }
    // Joins the order and refund counts, so 3 and 1 read as "3/1" and one comparison covers both.
    // The labels are reached through lock() without a null check, so the centre and its labels
    // must still exist when this is called.
    static std::string counters(const QivNewPublishViewController& centre) {
        return centre.orderCountLabel.lock()->text() + "/" + centre.tuikuanCountLabel.lock()->text();
    }
};

// Follows the tab bar through both branches: it is hidden on each pushed page and must return with
// the first page.
TEST_F(SellerCentreTest, BuyingLeadsToTheMinePageAndSellingToTheCentreEachOverTheTabBar) {
    auto page = openBuyAndSell();
    EXPECT_EQ(page->title(), "买卖");
    EXPECT_FALSE(tabBarHidden());
    ASSERT_TRUE(screenMatchesSnapshot("seller_buy_and_sell"));

    ScreenSteps::tapOn(*page->upBtn);
    EXPECT_TRUE(std::dynamic_pointer_cast<QivMineViewController>(top()));
    EXPECT_TRUE(top()->hidesBottomBarWhenPushed());
    EXPECT_TRUE(tabBarHidden());
    back();
    EXPECT_FALSE(tabBarHidden());

    ScreenSteps::tapOn(*page->downBtn);
    auto centre = std::dynamic_pointer_cast<QivNewPublishViewController>(top());
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->title(), "发布类别");
    EXPECT_TRUE(tabBarHidden());
    // Goes back through the bar button itself, so the button's own handling is checked along with
    // the return of the tabs.
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    ScreenSteps::settle();
    EXPECT_EQ(top(), page);
    EXPECT_FALSE(tabBarHidden()) << "back on the buy-and-sell page, the tabs come back";
}

// One centre is kept for all cases, so a case that keeps the old numbers is judged against what
// the case before it left on screen.
TEST_F(SellerCentreTest, CountersAreAskedEachTimeTheCentreShowsAndOnlyForAMember) {
    auto centre = openCentre();
    ASSERT_TRUE(centre);
    EXPECT_EQ(counters(*centre), "0/0");
    EXPECT_FALSE(server.lastRequestFor("member_onsell_count")) << "no member, no request";

    struct Case {
        const char* what;
        std::string reply;
        const char* shown;
    };
    // The order matters. The refusal must keep the 3/1 of the first case, then real zeros must
    // replace it, and the broken reply must keep those zeros. This tells a reply of zero apart
    // from no usable reply.
    const Case cases[] = {
        {"the member's counts", countsReply(3, 1), "3/1"},
        {"a refusal keeps what shows", sellerRefusal("请登录"), "3/1"},
        {"counts of nothing", countsReply(0, 0), "0/0"},
        {"a broken reply keeps what shows", "<html>", "0/0"},
    };
    // The member is stored only after the centre has been opened, so the earlier check without a
    // request is not affected.
    storeSeller(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.on("member_onsell", "member_onsell_count", c.reply);
        // Clears earlier requests, so the one found below must come from this round.
        server.clearRequests();
        // Back from any screen the centre opened, it asks again.
        ScreenSteps::tapOn(*centre->onSellDrawButton);
        back();
        auto asked = server.lastRequestFor("member_onsell_count");
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->formValue("key"), "k15");
        EXPECT_EQ(counters(*centre), c.shown);
    }
    // A two-digit count for the picture, fetched by one more trip away and back.
    server.on("member_onsell", "member_onsell_count", countsReply(12, 3));
    ScreenSteps::tapOn(*centre->onSellYCButton);
    back();
    ASSERT_TRUE(screenMatchesSnapshot("seller_centre"));
}

// Covers all of kEntries without a stored member, publishing and lists alike.
TEST_F(SellerCentreTest, EveryEntryAsksAVisitorToSignInFirst) {
    auto centre = openCentre();
    ASSERT_TRUE(centre);
    for (const auto& e : kEntries) {
        SCOPED_TRACE(e.name);
        ScreenSteps::tapOn(viewOf(*centre, e));
        EXPECT_TRUE(std::dynamic_pointer_cast<QivLoginViewController>(top()));
        // The login is pushed as a third screen over the centre, so going back returns to the
        // centre for the next entry.
        EXPECT_EQ(nav->viewControllers().size(), 3u);
        back();
    }
    // The sign-in check comes before the verification check: without a member, no refresh is
    // requested even from the publishing entries.
    EXPECT_FALSE(server.lastRequestFor("member_info"));
}

// Separates the two gates. Being signed in is enough for orders, refunds and the three lists,
// while publishing also needs a verified record. The second half keeps the same centre through
// three refresh results: not verified, failed, and verified.
TEST_F(SellerCentreTest, AMemberNotVerifiedOpensTheListsButPublishingRefreshesAndExplains) {
    storeSeller(0);
    auto centre = openCentre();
    ASSERT_TRUE(centre);
    // As in NamedEntry, one of the two pointers is set. The last field is either the expected page
    // title or one of the words "orders" and "refunds", for which the page's type is checked
    // instead.
    struct Open {
        const char* name;
        std::shared_ptr<ui::Button> QivNewPublishViewController::*button;
        std::shared_ptr<IconButton> QivNewPublishViewController::*tile;
        std::string opens;
    };
    // A tile and its page need not share a name: 在售影像 opens a page titled 在售视频.
    const Open opens[] = {
        {"orders", &QivNewPublishViewController::orderMrgBtn, nullptr, "orders"},
        {"refunds", &QivNewPublishViewController::tuikuanBtn, nullptr, "refunds"},
        {"在售绘画", nullptr, &QivNewPublishViewController::onSellDrawButton, "在售绘画"},
        {"在售影像", nullptr, &QivNewPublishViewController::onSellVideoButton, "在售视频"},
        {"在售原创", nullptr, &QivNewPublishViewController::onSellYCButton, "在售原创"},
    };
    for (const auto& o : opens) {
        SCOPED_TRACE(o.name);
        if (o.button) {
            ScreenSteps::tapOn(*(*centre.*o.button));
        } else {
            ScreenSteps::tapOn(*(*centre.*o.tile));
        }
        ASSERT_TRUE(waitForReplies());
        auto shown = top();
        if (o.opens == "orders") {
            auto orders = std::dynamic_pointer_cast<QivPublishOrderViewController>(shown);
            ASSERT_TRUE(orders);
            // A new order list, on its own first tab.
            EXPECT_EQ(orders->state, 10);
            auto& tabs = *orders->tabView();
            // The line under the tabs must start where the first tab starts, so the marked tab
            // agrees with state 10.
            EXPECT_EQ(tabs.lineView()->frame().minX(), tabs.tabAt(0)->frame().minX());
            // Looks at every recorded order request: one must ask for state 10 and none for 20. A
            // request without the field counts as an empty string and matches neither.
            const auto asked = server.requests();
            EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [](const auto& r) {
                return r.op() == "order_list" && r.formValue("order_state").value_or("") == "10";
            }));
            EXPECT_FALSE(std::any_of(asked.begin(), asked.end(), [](const auto& r) {
                return r.op() == "order_list" && r.formValue("order_state").value_or("") == "20";
            }));
        } else if (o.opens == "refunds") {
            EXPECT_TRUE(std::dynamic_pointer_cast<QivPublishRefundViewController>(shown));
        } else {
            EXPECT_EQ(shown->title(), o.opens);
        }
        EXPECT_TRUE(shown->hidesBottomBarWhenPushed());
        back();
    }

    // Still not verified on the server: the alert, and nothing opens.
    server.on("member_index", "member_info", Reply::of(memberInfoReply(0)).heldUntilReleased());
    // The reply above is held back so that the progress message can be seen while the refresh is
    // pending. Clearing the record makes the wait below count only the request caused by this tap.
    server.clearRequests();
    ScreenSteps::tapOn(*centre->publishVideoButton);
    // Waits for the request, not the reply, because the reply arrives only after releaseHeld().
    ASSERT_TRUE(server.waitForRequests(1));
    ScreenSteps::settle();
    EXPECT_TRUE(showsHUD("同步数据中"));
    EXPECT_EQ(server.lastRequestFor("member_info")->formValue("key"), "k15");
    server.releaseHeld();
    // The alert follows the released reply some time later, so it is polled for. By then the
    // progress message must be gone.
    ASSERT_TRUE(ScreenSteps::waitFor([] { return ui::testing::presentedAlert().has_value(); }));
    EXPECT_FALSE(showsHUD("同步数据中"));
    auto alert = *ui::testing::presentedAlert();
    EXPECT_EQ(alert.title, "提示");
    EXPECT_EQ(alert.message, "您现在不是v认证会员，请您先到“个人设置”提交认证信息");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"确定"}));
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    ScreenSteps::settle();
    EXPECT_EQ(top(), centre);

    // A failed refresh says nothing.
    server.on("member_index", "member_info", "<html>", 500);
    // The stored record is still unverified, so this tap asks again. On the failed reply the
    // progress message must still be taken down, with no alert and no new page.
    ScreenSteps::tapOn(*centre->publishDrawButton);
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_FALSE(ui::testing::presentedAlert());
    EXPECT_TRUE(ScreenSteps::huds().empty());
    EXPECT_EQ(top(), centre);

    // Verified since: no alert, and the next tap reaches the class choice.
    server.on("member_index", "member_info", memberInfoReply(1));
    // The first tap after verification only updates the stored record and stays on the centre. The
    // earlier seller centre differs here: it goes on with the same tap.
    ScreenSteps::tapOn(*centre->publishYCButton);
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_FALSE(ui::testing::presentedAlert());
    EXPECT_EQ(top(), centre);
    // The record now says verified, so this second tap opens the class choice with type 3.
    ScreenSteps::tapOn(*centre->publishYCButton);
    auto choice = std::dynamic_pointer_cast<QivNewPublishSelectClassViewController>(nav->topViewController());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->publishType, 3);
    EXPECT_EQ(centre->publishSelectClassVc, choice);
}

// With a verified record, each publishing tile goes straight to the class choice.
TEST_F(SellerCentreTest, AVerifiedMemberPublishesEachKindThroughTheClassChoice) {
    storeSeller(1);
    auto centre = openCentre();
    ASSERT_TRUE(centre);
    // Types count from 1 here, in the order painting, video, original, and the class choice must
    // receive the one belonging to its tile.
    const std::pair<std::shared_ptr<IconButton> QivNewPublishViewController::*, int> kinds[] = {
        {&QivNewPublishViewController::publishDrawButton, 1},
        {&QivNewPublishViewController::publishVideoButton, 2},
        {&QivNewPublishViewController::publishYCButton, 3},
    };
    for (const auto& [tile, type] : kinds) {
        SCOPED_TRACE(type);
        ScreenSteps::tapOn(*(*centre.*tile));
        ASSERT_TRUE(waitForReplies());
        auto choice = std::dynamic_pointer_cast<QivNewPublishSelectClassViewController>(nav->topViewController());
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->publishType, type);
        EXPECT_TRUE(choice->hidesBottomBarWhenPushed());
        ASSERT_TRUE(choice->qianyanVc);
        // The terms are accepted before going back, so that they no longer stand in the way of the
        // next tile.
        choice->qianyanVc->agreeBtnClick();
        ScreenSteps::settle();
        back();
    }
    EXPECT_FALSE(server.lastRequestFor("member_info")) << "a verified record needs no refresh";
}

}  // namespace
}  // namespace kovi::testing
