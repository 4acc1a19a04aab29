// The earlier seller screens: the class drop-downs, the earlier seller
// centre with its five counters and cart badge, the oldest entry list with
// its login presented over it, the native terms page and publishing forms.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/checkout/QivPublishShopCarViewController.hpp"
#include "app/seller/QivClassSelectViewController.hpp"
#include "app/seller/QivOnSellClothingViewController.hpp"
#include "app/seller/QivOnSellVideoViewController.hpp"
#include "app/seller/QivPublishDrawViewController.hpp"
#include "app/seller/QivPublishImageViewController.hpp"
#include "app/seller/QivPublishInstroViewController.hpp"
#include "app/seller/QivPublishProductViewController.hpp"
#include "app/seller/QivPublishTableViewCell.hpp"
#include "app/seller/QivPublishViewController.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/seller/SellerTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// A tree with a fourth top class and a third level under the originals.
std::string deepTreeReply() {
    // The tests pick rows by position, so the order here matters: row 0 is 书画, 1 is 视频, 2 is 原创
    // and 3 is 其他. Moving a class would change which branch a chosen row exercises.
    base::Value gc1 = base::Value::array();
    gc1.push_back(sellerClass(1, "书画", base::Value::array({sellerClass(1052, "国画"), sellerClass(1053, "油画")})));
    gc1.push_back(sellerClass(2, "视频", base::Value::array({sellerClass(2001, "教学")})));
    // The one class with a gc3 list. Choosing row 1 of that list must give 长袖 with id 30012, which
    // the drop-down test looks for on the publishing page.
    base::Value shirts = sellerClass(3001, "手绘T恤");
    shirts["gc3"] = base::Value::array({sellerClass(30011, "短袖"), sellerClass(30012, "长袖")});
    gc1.push_back(sellerClass(3, "原创", base::Value::array({shirts})));
    // No child list is passed, so this top class is itself the end of the chain. It covers a
    // choice that has no second level to show.
    gc1.push_back(sellerClass(4, "其他"));
    return sellerOk({{"gc1", gc1}});
}

// Shared ground for the earlier screens. The constructor registers replies before a test opens
// anything, and a test that needs other data registers the same operation again, as the cart cases
// do. The counter and member-info operations are left out here; each test that depends on them
// supplies its own.
class EarlierSellerTest : public SellerTest {
protected:
    EarlierSellerTest() {
        // The class tree is the only reply here with content. The lists, orders, refunds and cart
        // answer with empty arrays, so a screen reached on the way to something else still gets a
        // well-formed answer.
        server.on("goods_class", "goods_class", deepTreeReply());
        server.on("member_onsell", "member_onsell_paintings", sellerOk(base::Value::array()));
        server.on("member_onsell", "member_onsell_videos", sellerOk(base::Value::array()));
        server.on("member_onsell", "member_onsell_clothes", sellerOk(base::Value::array()));
        server.on("member_sell_order", "order_list", sellerOk(base::Value::array()));
        server.on("member_sell_order", "member_refund_list", sellerOk(base::Value::array()));
        server.on("member_cart", "cart_list", sellerOk(base::Value::array()));
    }
    // Pushes the screen over a first one, so that there is a screen to go back to, and keeps the
    // navigation controller in nav, which the tests query afterwards. Replies are awaited before
    // the interface settles, so the caller sees the screen after its first load. The check is an
    // EXPECT because a fatal gtest assertion cannot be used in a function that returns a value.
    template <class Screen>
    std::shared_ptr<Screen> openScreen() {
        auto screen = ui::makeController<Screen>();
        nav = ui::testing::pushOverFirstScreen(*window, screen);
        EXPECT_TRUE(waitForReplies());
        ScreenSteps::settle();
        return screen;
    }
    // The member's choice of a row of an open list.
    static void choose(DropDownView& drop, int row) {
        // The list may already be showing, for instance after an earlier choice opened the next
        // level, so dropdown() is called only when it is closed.
        if (!drop.showList()) drop.dropdown();
        ScreenSteps::settle();
        // A fatal failure here leaves only this helper; the calling test goes on to its next line.
        ASSERT_TRUE(ui::testing::tapRow(*drop.tv(), {0, row}));
        ScreenSteps::settle();
    }
    // Compares origin and width and leaves the height out, so the expected values hold whatever
    // the number of rows.
    static void expectPlace(const DropDownView& drop, gfx::Point origin, double width) {
        EXPECT_EQ(drop.frame().origin, origin);
        EXPECT_EQ(drop.frame().width(), width);
    }
};

// Walks one page through every kind of chain: two levels to the upload, three levels to the
// publishing page, and a top class without children. The same page object is used throughout, so
// each choice also has to clear what the previous one left.
TEST_F(EarlierSellerTest, TheDropDownsChainTheKindItsClassAndForOriginalsAThirdLevel) {
    storeSeller(1);
    auto choice = openScreen<QivClassSelectViewController>();
    ASSERT_TRUE(choice->qianyanVc);
    EXPECT_EQ(choice->presentedViewController(), choice->qianyanVc) << "the terms come first";
    // The lists are examined only after the terms are accepted, since the terms page is presented
    // over them until then.
    choice->qianyanVc->agreeBtnClick();
    ScreenSteps::settle();
    ASSERT_TRUE(choice->firstDrop);
    expectPlace(*choice->firstDrop, {5, 64}, 80);
    ASSERT_EQ(choice->firstDrop->tableArray().size(), 4u) << "the exhibitions class is dropped";

    struct Case {
        int top;
        int dropType;
        double width;
    };
    // The originals come between the two other kinds, so the second list has to narrow and then
    // widen again. Its right edge explains the widths: 90 + 225 = 315 when it stands alone, while
    // at 110 it ends at 200 and leaves room for a third list from 205 to 315.
    for (const auto& c : {Case{0, 1, 225}, Case{2, 2, 110}, Case{1, 1, 225}}) {
        SCOPED_TRACE(c.top);
        choose(*choice->firstDrop, c.top);
        EXPECT_EQ(choice->publishType, c.top);
        ASSERT_TRUE(choice->secondDrop);
        EXPECT_EQ(choice->secondDrop->dropType(), c.dropType);
        expectPlace(*choice->secondDrop, {90, 69}, c.width);
        // Choosing a top class is not enough for a third list, even for the originals; that list
        // waits for a second-level choice.
        EXPECT_FALSE(choice->thirdDrop);
    }

    // Originals: a second and a third level, then the publishing page.
    choose(*choice->firstDrop, 2);
    // Row 0 under the originals is 手绘T恤, whose two gc3 entries fill the third list.
    choose(*choice->secondDrop, 0);
    ASSERT_TRUE(choice->thirdDrop);
    expectPlace(*choice->thirdDrop, {205, 69}, 110);
    ASSERT_EQ(choice->thirdDrop->tableArray().size(), 2u);
    choose(*choice->thirdDrop, 1);
    auto page = std::dynamic_pointer_cast<QivFillInfoViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    // pType carries the row of the top class, counted from 0, while gcm is the class chosen last,
    // here the third-level one.
    EXPECT_EQ(page->pType, 2);
    EXPECT_EQ(page->gcm->gc_id, 30012);
    // The page under the top one is still held by choice, so its view can be searched by tag. The
    // button shows the name of the last class chosen, not that of its parents.
    auto button = std::dynamic_pointer_cast<ui::Button>(choice->view()->viewWithTag(100));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "长袖");
    back();

    // A video class opens the upload.
    choose(*choice->firstDrop, 1);
    EXPECT_FALSE(choice->thirdDrop) << "another top class takes the deeper lists away";
    // 教学 has no gc3 list, so the second choice already ends the chain and opens the next page.
    choose(*choice->secondDrop, 0);
    auto upload = std::dynamic_pointer_cast<QivPostVieoViewController>(nav->topViewController());
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->pType, 1);
    back();

    // The fourth top class closes the lists and opens nothing.
    choose(*choice->firstDrop, 3);
    EXPECT_EQ(nav->topViewController(), choice);
    // The choice is still recorded although no page opens for it.
    EXPECT_EQ(choice->resaultGoodsClass->gc_name, "其他");
}

// Opens the centre without a member first, then stores one and checks the numbers each time the
// centre is shown again.
TEST_F(EarlierSellerTest, TheEarlierCentreShowsAllFiveCountersAndTheCartsPieces) {
    // All five values differ, so a label fed from the wrong counter would be noticed. They arrive
    // as strings and are shown in the order 4, 1, 2, 3, 5.
    server.on("member_onsell", "member_onsell_count",
              sellerOk({{"online_paints", "4"}, {"online_videos", "1"}, {"online_clothes", "2"}, {"delivery", "3"},
                        {"refund", "5"}}));
    // Builds one store of the cart with a line for each quantity. Quantities are sent as strings,
    // as in the counter reply.
    auto store = [](std::vector<int> quantities) {
        base::Value lines = base::Value::array();
        for (int q : quantities) lines.push_back({{"goods_num", std::to_string(q)}});
        return base::Value{{"cart_list", lines}};
    };
    auto centre = openScreen<QivPublishProductViewController>();
    auto texts = [&] {
        return std::vector<std::string>{centre->onsellDrawNumLabel->text(), centre->onsellVideoNumLabel->text(),
                                        centre->onsellClothingNumLabel->text(), centre->orderManageNumLabel->text(),
                                        centre->RefundNumLabel->text()};
    };
    // Without a stored member the labels stay at zero and the cart badge is hidden.
    EXPECT_EQ(texts(), (std::vector<std::string>{"0", "0", "0", "0", "0"}));
    EXPECT_TRUE(centre->tipsLabel->isHidden());

    struct Case {
        const char* what;
        std::string cart;
        bool badge;
        const char* count;
    };
    // The badge counts pieces, not stores or lines: 2 + 3 over two stores and 1 + 4 within one
    // both give 5. The empty cart comes last so that a badge already showing has to disappear; its
    // null count means the text is not compared.
    const Case cases[] = {
        {"two stores", sellerOk(base::Value::array({store({2}), store({3})})), true, "5"},
        {"lines added up", sellerOk(base::Value::array({store({1, 4})})), true, "5"},
        {"an empty cart", sellerOk(base::Value::array()), false, nullptr},
    };
    storeSeller(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.on("member_cart", "cart_list", c.cart);
        // Leaving for another screen and coming back is what brings the centre up to date, so the
        // new cart reply has to be registered before this tap.
        centre->MyImagesBtnClick();
        ASSERT_TRUE(waitForReplies());
        back();
        EXPECT_EQ(texts(), (std::vector<std::string>{"4", "1", "2", "3", "5"}));
        EXPECT_EQ(!centre->tipsLabel->isHidden(), c.badge);
        if (c.count) {
            EXPECT_EQ(centre->tipsLabel->text(), c.count);
        }
    }
    // Taken after the last case, so the picture has the five counters but no cart badge.
    ASSERT_TRUE(screenMatchesSnapshot("seller_earlier_centre"));
}

// The stored record says not verified throughout the first tap, so publishing has to ask the
// server. A reply that still says no gives an alert; one that says yes lets the same tap carry on
// to the class choice.
TEST_F(EarlierSellerTest, TheEarlierCentresPublishingGoesOnAtOnceOnceTheRefreshShowsAVerifiedMember) {
    storeSeller(0);
    auto centre = openScreen<QivPublishProductViewController>();
    server.on("member_index", "member_info", memberInfoReply(0));
    ScreenSteps::tapOn(*centre->videoBtn);
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    ASSERT_TRUE(ui::testing::presentedAlert());
    // The alert has to be closed before the next tap, and the later check that no alert is
    // presented depends on it too.
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    ScreenSteps::settle();
    EXPECT_EQ(nav->topViewController(), centre);

    server.on("member_index", "member_info", memberInfoReply(1));
    ScreenSteps::tapOn(*centre->clotingBtn);
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_FALSE(ui::testing::presentedAlert());
    auto choice = std::dynamic_pointer_cast<QivClassSelectViewController>(nav->topViewController());
    ASSERT_TRUE(choice) << "one tap";
    // The centre keeps hold of the class choice it opened, and it must be the very object on top
    // of the stack.
    EXPECT_EQ(centre->selectClassesVc, choice);
    // The class choice presents its terms at once. They are accepted here so that nothing is left
    // presented over the stack before going back.
    choice->qianyanVc->agreeBtnClick();
    ScreenSteps::settle();
    back();
    // The clothing entry has been tried above, so these two complete the three publishing entries.
    for (const auto& entry : {centre->drawBtn, centre->videoBtn}) {
        ScreenSteps::tapOn(*entry);
        ASSERT_TRUE(waitForReplies());
        auto again = std::dynamic_pointer_cast<QivClassSelectViewController>(nav->topViewController());
        ASSERT_TRUE(again) << "every publishing entry opens the same drop-downs";
        again->qianyanVc->agreeBtnClick();
        ScreenSteps::settle();
        back();
    }
}

// No member is stored, so each of the nine actions must end at the login: three kind buttons, five
// rows and the right bar button.
TEST_F(EarlierSellerTest, TheOldestEntryListPresentsTheLoginOverItselfForEveryEntry) {
    auto list = openScreen<QivPublishViewController>();
    // Actions are gathered first so that one loop can check them all alike. The assertions inside
    // them are allowed because the lambdas return nothing, but a failure there ends only that
    // lambda.
    auto entries = std::vector<std::function<void()>>{};
    for (int tag = 1; tag <= 3; ++tag) {
        // The tag is captured by value because the loop variable is gone by the time the action
        // runs. Tags start at 1 and kindButtons at 0, hence the subtraction.
        entries.push_back([&, tag] {
            ScreenSteps::tapOn(*list->kindButtons.at(static_cast<std::size_t>(tag - 1)));
        });
    }
    for (int row = 0; row < 5; ++row) {
        entries.push_back([&, row] { ASSERT_TRUE(ui::testing::tapRow(*list->tableView, {0, row})); });
    }
    entries.push_back([&] { ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right)); });
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        entries[i]();
        ScreenSteps::settle();
        // The login arrives inside a navigation controller of its own, presented over the existing
        // one. The original stack is therefore unchanged, and the list is still its top screen.
        auto presented = std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
        ASSERT_TRUE(presented);
        EXPECT_TRUE(std::dynamic_pointer_cast<QivLoginViewController>(presented->viewControllers().front()));
        EXPECT_EQ(presented->navigationBar()->barTintColor(), gfx::Color::fromRGB(125, 125, 125));
        EXPECT_EQ(nav->topViewController(), list);
        // Dismissed after each round, so that the next action reaches the list and the next login
        // found is a new one.
        nav->dismissViewControllerAnimated(false);
        ScreenSteps::settle();
    }
}

TEST_F(EarlierSellerTest, TheOldestEntryListCountsOrdersToShipAndOpensEachKindsList) {
    // The count is the stored member's, not the server's counters.
    server.on("member_onsell", "member_onsell_count", countsReply(2, 2));
    // Replaces the current member with one whose record carries the given number of orders. The
    // values used, 6 and 9, differ from the 2 in the server's reply, so a row showing 2 would
    // reveal the wrong source.
    auto storeOrders = [](int orders) {
        DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 15},
                                                         {"member_name", "linmo"},
                                                         {"key", "k15"},
                                                         {"member_is_vip", 1},
                                                         {"member_order", orders}}));
    };
    storeOrders(6);
    auto list = openScreen<QivPublishViewController>();
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    // Reads title and count from the cells on screen. A missing cell becomes an empty string, so
    // the comparison fails with a readable difference instead of a null access.
    auto rows = [&list] {
        std::vector<std::string> shown;
        for (int row = 0; row < 5; ++row) {
            auto cell = std::dynamic_pointer_cast<QivPublishTableViewCell>(
                list->tableView->cellForRowAtIndexPath({0, row}));
            shown.push_back(cell ? cell->titleLabel->text() + " " + cell->countLabel->text() : "");
        }
        return shown;
    };
    // Only the order row takes its number from the stored record; the other four show 0 here.
    EXPECT_EQ(rows(), (std::vector<std::string>{"在售绘画 0", "在售视频 0", "在售服装 0", "订单管理 待发货：6",
                                                "我的退款单 需处理：0"}));
    EXPECT_TRUE(requestsOf("member_onsell_count").empty());
    ASSERT_TRUE(screenMatchesSnapshot("seller_entry_list"));

    ASSERT_TRUE(ui::testing::tapRow(*list->tableView, {0, 0}));
    ASSERT_TRUE(waitForReplies());
    auto paintings = std::dynamic_pointer_cast<QivPublishSellDrawViewController>(nav->topViewController());
    ASSERT_TRUE(paintings);
    EXPECT_EQ(paintings->titleStr, "在售绘画");
    // Coming back shows what the stored record says by then.
    storeOrders(9);
    back();
    EXPECT_EQ(rows().at(3), "订单管理 待发货：9");
    EXPECT_TRUE(requestsOf("member_onsell_count").empty());
    ASSERT_TRUE(ui::testing::tapRow(*list->tableView, {0, 1}));
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(std::dynamic_pointer_cast<QivOnSellVideoViewController>(nav->topViewController()));
    back();
    ASSERT_TRUE(ui::testing::tapRow(*list->tableView, {0, 2}));
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(std::dynamic_pointer_cast<QivOnSellClothingViewController>(nav->topViewController()));
    back();
    // The same bar button that presents the login to a visitor opens the cart for a member.
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    ScreenSteps::settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<QivPublishShopCarViewController>(nav->topViewController()));
    back();

    ScreenSteps::tapOn(*list->kindButtons.at(0));
    auto terms = std::dynamic_pointer_cast<QivPublishInstroViewController>(nav->topViewController());
    ASSERT_TRUE(terms);
    // The first kind button hands over state 1, the one for which agreeing leads on to the
    // painting form.
    EXPECT_EQ(terms->state, 1);
}

// Goes through the terms in each state, then fills in the painting form and opens the second form
// over it, watching that neither sends a request.
TEST_F(EarlierSellerTest, TheNativeTermsLeadAPaintingToItsFormAndTheFormsSendNothing) {
    struct Case {
        int state;
        bool opensForm;
    };
    for (const auto& c : {Case{1, true}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(c.state);
        // Each state gets a new page on a new stack, so nothing carries over from the case before.
        auto terms = ui::makeController<QivPublishInstroViewController>();
        terms->state = c.state;
        nav = ui::testing::pushOverFirstScreen(*window, terms);
        // The button follows the end of the text: if the label ended at 300, the button would
        // start at 325.
        EXPECT_EQ(terms->agreeButton->frame(), gfx::Rect(170, terms->termsLabel->frame().maxY() + 25, 70, 30));
        ScreenSteps::tapOn(*terms->agreeButton);
        EXPECT_EQ(std::dynamic_pointer_cast<QivPublishDrawViewController>(nav->topViewController()) != nullptr,
                  c.opensForm);
        if (!c.opensForm) {
            EXPECT_EQ(nav->topViewController(), terms);
        }
        // Only state 1 has left the terms, so only then is a step back needed before the reject
        // button can be tapped. Rejecting must leave the page in all three states.
        if (c.opensForm) back();
        ScreenSteps::tapOn(*terms->rejectButton);
        EXPECT_NE(nav->topViewController(), terms);
    }

    // Counted after the terms cases, so the comparison at the end covers the two forms alone.
    const auto sent = server.requestCount();
    auto painting = ui::makeController<QivPublishDrawViewController>();
    nav = ui::testing::pushOverFirstScreen(*window, painting);
    ASSERT_TRUE(ui::testing::typeText(*painting->nameField, "秋山图"));
    ASSERT_TRUE(ui::testing::typeText(*painting->priceField, "5200"));
    EXPECT_EQ(painting->container->frame(), gfx::Rect(0, 10, 320, 340));
    EXPECT_EQ(painting->typeLabel->text(), "");
    // Typing leaves a field in focus and can move the form, so both are reset to make the snapshot
    // repeatable.
    ui::Responder::resetFirstResponder();
    painting->scrollView->setContentOffset({0, 0});
    ScreenSteps::settle();
    ASSERT_TRUE(screenMatchesSnapshot("seller_painting_form"));

    auto video = ui::makeController<QivPublishImageViewController>();
    nav->pushViewController(video, false);
    ScreenSteps::settle();
    EXPECT_EQ(video->container->frame(), gfx::Rect(0, 10, 320, 340));
    // This form has no height, width or texture field, yet its container keeps the size it has on
    // the painting form.
    EXPECT_FALSE(video->heightField);
    EXPECT_FALSE(video->widthField);
    EXPECT_FALSE(video->textureField);
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    ScreenSteps::settle();
    EXPECT_EQ(nav->topViewController(), painting);
    EXPECT_EQ(server.requestCount(), sent) << "the forms send nothing";
}

}  // namespace
}  // namespace kovi::testing
