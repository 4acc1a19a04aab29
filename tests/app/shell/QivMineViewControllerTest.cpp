// The mine page against the fake marketplace: the header and tiles from the
// member's counts, each row's and tile's login check, the reload on
// "refleshMineView", and how it looks signed in and out.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/addresses/AddressViewController.hpp"
#include "app/catalogue/QivMyLoveViewController.hpp"
#include "app/checkout/QIVCartViewController.hpp"
#include "app/checkout/QivMyVoucherViewController.hpp"
#include "app/live/QivMyVideoViewController.hpp"
#include "app/members/QivChangePwdViewController.hpp"
#include "app/members/QivUserMainViewController.hpp"
#include "app/members/UserInfoView.hpp"
#include "app/orders/QivBuyerOrderMangeViewController.hpp"
#include "app/shell/QivAboutUsViewController.hpp"
#include "app/shell/QivFeedbackViewController.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "app/shell/QivMineTableViewCell.hpp"
#include "app/shell/QivUserSettingsViewController.hpp"
#include "app/wallet/QivChangePayPwdViewController.hpp"
#include "app/wallet/QivWithDrawAndExchargeViewController.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/shell/MineTestSupport.hpp"

namespace kovi::testing {
namespace {

using MinePageTest = MineTest;

std::string mineTileText(const std::shared_ptr<IconButton>& tile) { return tile->nameLable()->text(); }

struct MineTileTitles {
    std::string cart, likes, orders, videos, vouchers;
    bool operator==(const MineTileTitles&) const = default;
};

MineTileTitles mineTitlesOf(const MineHeadView& head) {
    return {mineTileText(head.shopCardButton), mineTileText(head.likeButton), mineTileText(head.orderlikeButton),
            mineTileText(head.videoButton), mineTileText(head.quanButton)};
}

std::ostream& operator<<(std::ostream& out, const MineTileTitles& t) {
    return out << t.cart << " | " << t.likes << " | " << t.orders << " | " << t.videos << " | " << t.vouchers;
}

TEST_F(MinePageTest, TheHeaderShowsTheMemberAndTheTilesCountFromTheReplyAndTheStoredMember) {
    storeMember();
    // No member_info answer yet: cart, likes and orders are plain; bought videos already count.
    server.on("member_index", "member_info", R"({"state":0,"datas":"稍后再试"})");
    auto page = openMine();
    ASSERT_TRUE(page);
    EXPECT_EQ(mineTitlesOf(*page->headView), (MineTileTitles{"购物车", "我喜欢的", "我的订单", "已购视频2", "我的购物券"}));
    EXPECT_FALSE(page->memberModel);

    // Each appearance asks again.
    server.on("member_index", "member_info", memberInfoReply(3, 0, 5));
    ASSERT_TRUE(ui::testing::tapRow(*page->mTableView, {1, 2}));
    backToMine();
    ASSERT_TRUE(runUntil([&] { return page->memberModel != nullptr; }));
    base::RunLoop::main().runUntilIdle();
    page->mTableView->setContentOffset({0, -page->mTableView->contentInset().top});
    // A count of 0 is never shown.
    EXPECT_EQ(mineTitlesOf(*page->headView), (MineTileTitles{"购物车3", "我喜欢的", "我的订单5", "已购视频2", "我的购物券"}));
    auto asked = server.lastRequestFor("member_info");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->formValue("key"), "k15");

    auto& head = *page->headView;
    EXPECT_EQ(head.nameLable->text(), "林墨");
    EXPECT_EQ(head.balanceLable->attributedText()->string(), "账户余额：￥12.50");
    EXPECT_EQ(head.dorloLable->text(), ":300");
    EXPECT_FALSE(head.levelView->isHidden()) << "a verified member shows the badge";
    EXPECT_FALSE(head.loginButton);
    ASSERT_TRUE(page->mTableView->tableFooterView()) << "a member has the footer";
    EXPECT_TRUE(page->logoutButton->isHidden());
    EXPECT_TRUE(page->tabBarController()->tabBar()->isHidden()) << "pushed over the own page, it covers the tabs";
    ASSERT_TRUE(screenMatchesSnapshot("mine_signed_in"));
}

// The seller's orders and refunds open from the seller centre (买卖), so a
// verified seller's mine page has the same rows as a buyer's.
TEST_F(MinePageTest, AVerifiedSellerHasTheBuyersRows) {
    server.on("member_index", "member_info", memberInfoReply(0, 0, 0));
    storeMember();
    auto page = openMine();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->dataArray.size(), 2u);
    EXPECT_EQ(page->dataArray[0][0].value("name", std::string()), "修改登录密码");
    EXPECT_EQ(page->dataArray[1][2].value("name", std::string()), "关于我们");
}

TEST_F(MinePageTest, AMemberWithoutNicknameShowsTheLoginName) {
    auto member = base::Value::parse(kMineMember);
    member["member_nick"] = "";
    member["member_is_vip"] = "0";
    DataStore::setCurMember(makeRecord<MemberModel>(member));
    server.on("member_index", "member_info", R"({"state":0,"datas":"请登录"})");
    auto page = openMine();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->headView->nameLable->text(), "linmo");
    EXPECT_TRUE(page->headView->levelView->isHidden());
    // A refused member_info changes nothing and shows nothing.
    ASSERT_TRUE(server.waitForRequests(1));
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(ui::testing::hudTexts().empty());
}

TEST_F(MinePageTest, SignedOutThePageShowsThePromptAndPlainTilesWithoutFooter) {
    auto page = openSignedOut();
    ASSERT_TRUE(page);
    auto& head = *page->headView;
    ASSERT_TRUE(head.loginTripLable);
    EXPECT_EQ(head.loginTripLable->text(), "还没有登录~");
    EXPECT_EQ(head.loginButton->currentTitle(), "登录");
    EXPECT_EQ(mineTitlesOf(head), (MineTileTitles{"购物车", "我喜欢的", "我的订单", "已购视频", "我的购物券"}));
    EXPECT_FALSE(page->mTableView->tableFooterView());
    EXPECT_EQ(server.requestCount(), 0u) << "no member, no member_info";
    ASSERT_TRUE(screenMatchesSnapshot("mine_signed_out"));

    ASSERT_TRUE(ui::testing::tap(*head.loginButton));
    EXPECT_TRUE(std::dynamic_pointer_cast<QivLoginViewController>(top()));
}

// What opens from each row and tile, signed in and signed out.
struct MineDoor {
    const char* what;
    std::function<bool(QivMineViewController&)> open;
    const char* signedIn;  // the screen name (placeholder) or class that opens
};

bool tapMineRow(QivMineViewController& page, int section, int row) {
    return ui::testing::tapRow(*page.mTableView, {section, row});
}

std::string mineOpened() {
    auto screen = ui::testing::topViewController();
    if (std::dynamic_pointer_cast<QivLoginViewController>(screen)) return "login";
    if (std::dynamic_pointer_cast<QivAboutUsViewController>(screen)) return "QivAboutUsViewController";
    if (std::dynamic_pointer_cast<QivFeedbackViewController>(screen)) return "QivFeedbackViewController";
    if (std::dynamic_pointer_cast<QivMineViewController>(screen)) return "mine";
    if (std::dynamic_pointer_cast<QivChangePwdViewController>(screen)) return "QivChangePwdViewController";
    if (std::dynamic_pointer_cast<QIVCartViewController>(screen)) return "QIVCartViewController";
    if (std::dynamic_pointer_cast<QivChangePayPwdViewController>(screen)) return "QivChangePayPwdViewController";
    if (std::dynamic_pointer_cast<QivWithDrawAndExchargeViewController>(screen)) {
        return "QivWithDrawAndExchargeViewController";
    }
    if (std::dynamic_pointer_cast<QivMyLoveViewController>(screen)) return "QivMyLoveViewController";
    if (std::dynamic_pointer_cast<QivMyVoucherViewController>(screen)) return "QivMyVoucherViewController";
    if (auto orders = std::dynamic_pointer_cast<QivBuyerOrderMangeViewController>(screen)) {
        // Opened from the mine page, its back returns there.
        return orders->backTag == 3 ? "QivBuyerOrderMangeViewController" : "orders popping to the root";
    }
    if (std::dynamic_pointer_cast<AddressViewController>(screen)) return "AddressViewController";
    if (auto bought = std::dynamic_pointer_cast<QivMyVideoViewController>(screen)) {
        // Opened from the counter, its back returns here.
        return bought->backTag == 3 ? "QivMyVideoViewController" : "bought videos popping to the root";
    }
    if (auto placeholder = std::dynamic_pointer_cast<QivPlaceholderViewController>(screen)) {
        return placeholder->screenName();
    }
    return screen ? "unknown" : "none";
}

const std::vector<MineDoor>& mineDoors() {
    static const std::vector<MineDoor> table = {
        {"修改登录密码", [](auto& p) { return tapMineRow(p, 0, 0); }, "QivChangePwdViewController"},
        {"修改支付密码", [](auto& p) { return tapMineRow(p, 0, 1); }, "QivChangePayPwdViewController"},
        {"反馈", [](auto& p) { return tapMineRow(p, 1, 0); }, "QivFeedbackViewController"},
        {"新消息提醒", [](auto& p) { return tapMineRow(p, 1, 1); }, "mine"},
        {"关于我们", [](auto& p) { return tapMineRow(p, 1, 2); }, "QivAboutUsViewController"},
        {"cart", [](auto& p) { return ui::testing::tap(*p.headView->shopCardButton); }, "QIVCartViewController"},
        {"likes", [](auto& p) { return ui::testing::tap(*p.headView->likeButton); }, "QivMyLoveViewController"},
        {"orders", [](auto& p) { return ui::testing::tap(*p.headView->orderlikeButton); },
         "QivBuyerOrderMangeViewController"},
        {"videos", [](auto& p) { return ui::testing::tap(*p.headView->videoButton); }, "QivMyVideoViewController"},
        {"vouchers", [](auto& p) { return ui::testing::tap(*p.headView->quanButton); }, "QivMyVoucherViewController"},
        {"addresses", [](auto& p) { return ui::testing::tap(*p.headView->addressButton); }, "AddressViewController"},
    };
    return table;
}

TEST_F(MinePageTest, SignedInEveryRowAndTileOpensItsScreen) {
    storeMember();
    server.on("member_index", "member_voucher_list", R"({"state":1,"datas":[]})");
    server.on("member_index", "member_info", memberInfoReply(0, 0, 0));
    server.on("member_favorites", "favorites_list", R"({"state":1,"datas":[]})");
    server.on("member_index", "member_buy_videos", R"({"state":1,"datas":[]})");
    ASSERT_TRUE(openMine());
    for (const auto& door : mineDoors()) {
        SCOPED_TRACE(door.what);
        auto page = mine();
        ASSERT_TRUE(page);
        ASSERT_TRUE(door.open(*page));
        EXPECT_EQ(mineOpened(), door.signedIn);
        backToMine();
    }
    // The balance strip opens the wallet, the avatar the member's own page, whose header leads to the settings.
    // The rows further down scrolled the table: back to its top, where the strip is.
    auto table = mine()->mTableView;
    table->setContentOffset({0, -table->contentInset().top});
    ASSERT_TRUE(ui::testing::tap(*mine()->headView->balanceButton));
    EXPECT_EQ(mineOpened(), "QivWithDrawAndExchargeViewController");
    backToMine();
    mine()->enterMain();
    base::RunLoop::main().runUntilIdle();
    auto own = std::dynamic_pointer_cast<QivUserMainViewController>(top());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->memberId(), 15);
    ASSERT_TRUE(waitForReplies());
    base::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(own->userInfoView());
    EXPECT_TRUE(tapOwnHeaderUntilSettings(own)) << "the own page's header leads to the settings";
}

TEST_F(MinePageTest, SignedOutOnlyAboutTheCartVideosVouchersAndAddressesOpenWithoutALogin) {
    ASSERT_TRUE(openSignedOut());
    const std::set<std::string> open = {"关于我们", "cart", "videos", "vouchers", "addresses"};
    for (const auto& door : mineDoors()) {
        SCOPED_TRACE(door.what);
        auto page = mine();
        ASSERT_TRUE(page);
        ASSERT_TRUE(door.open(*page));
        EXPECT_EQ(mineOpened(), open.count(door.what) ? std::string(door.signedIn) : "login");
        dismissLogin();
        backToMine();
    }
    for (const auto& request : server.requests()) {
        EXPECT_NE(request.path, "/mobile/index.php") << "a visitor asks the marketplace nothing: " << request.op();
    }
}

TEST_F(MinePageTest, TheReminderRowShowsASwitchInsteadOfAnArrow) {
    storeMember();
    server.on("member_index", "member_info", memberInfoReply(0, 0, 0));
    auto page = openMine();
    ASSERT_TRUE(page);
    auto cell = std::dynamic_pointer_cast<QivMineTableViewCell>(page->mTableView->cellForRowAtIndexPath({1, 1}));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->switchView->isHidden());
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::None);
    auto plain = std::dynamic_pointer_cast<QivMineTableViewCell>(page->mTableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->switchView->isHidden());
    EXPECT_EQ(plain->nameLable->text(), "修改登录密码");
}

TEST_F(MinePageTest, RefleshMineViewRedrawsThePageAlsoUnderAnotherScreen) {
    auto page = openSignedOut();
    ASSERT_TRUE(page);
    ASSERT_TRUE(tapMineRow(*page, 1, 2));  // the about page on top
    server.on("member_index", "member_info", memberInfoReply(1, 1, 1));
    storeMember();
    base::NotificationCenter::defaultCenter().post("refleshMineView");
    EXPECT_FALSE(page->headView->loginButton) << "the signed-in header, at once";
    EXPECT_EQ(page->headView->nameLable->text(), "林墨");
}

}  // namespace
}  // namespace kovi::testing
