// The cart against the fake marketplace: store blocks and lines from
// cart_list, exact totals and the settle title and cart-id list for each
// selection, the quantity stepper, deleting, settling into the confirmation,
// and a screen of its own for every navigation stack.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/KoviStart.hpp"
#include "app/QivCore/BaseModel.hpp"
#include "app/checkout/CartRightWidgetViewController.hpp"
#include "app/checkout/FirmOrderViewController.hpp"
#include "app/checkout/QIVCartViewController.hpp"
#include "app/checkout/SigleGoodsItemViewController.hpp"
#include "app/checkout/SpecChangeViewController.hpp"
#include "app/checkout/StoreItemViewController.hpp"
#include "app/checkout/TaozhuangItemViewController.hpp"
#include "app/widgets/AutoContentSizeScrollView.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/catalogue/DetailTestFixture.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

base::Value cartTestLine(int cartId, const char* name, const char* price, const char* num) {
    return {{"cart_id", std::to_string(cartId)}, {"goods_id", std::to_string(cartId + 1000)},
            {"goods_name", name},                {"goods_price", price},
            {"goods_num", num},                  {"bl_id", "0"},
            {"goods_image_url", ""},             {"spec_name", base::Value::array()}};
}

// Two stores: 12 (12.50 × 1) and 15 (0.99 × 3), then 20 (150000.01 × 2) and the set 30 (99.00 × 1).
base::Value cartTestStores() {
    auto set = cartTestLine(30, "四季套装", "99.00", "1");
    set["bl_id"] = "2";
    set["bl_goods_list"] = base::Value{{{"goods_id", "41"}, {"goods_name", "春山"}, {"goods_image_url", ""}},
                                       {{"goods_id", "42"}, {"goods_name", "夏荷"}, {"goods_image_url", ""}}};
    auto spec = cartTestLine(15, "小品", "0.99", "3");
    // Two name and value pairs let the first test check how they are joined: each pair is expected
    // with two spaces before it, giving "  颜色红  尺寸L".
    spec["spec_name"] = base::Value{{{"spec_name", "颜色"}, {"spec_value_name", "红"}},
                                    {{"spec_name", "尺寸"}, {"spec_value_name", "L"}}};
    base::Value first{{"store_id", "1"}, {"member_nick", "墨林"}, {"member_avatar", ""}};
    // The price has one decimal here, while the totals are expected with two: 12.5 plus 3 × 0.99
    // must read ¥15.47.
    first["cart_list"] = base::Value{cartTestLine(12, "江南春雨", "12.5", "1"), spec};
    base::Value second{{"store_id", "2"}, {"member_nick", "青山"}, {"member_avatar", ""}};
    second["cart_list"] = base::Value{cartTestLine(20, "千里江山", "150000.01", "2"), set};
    return base::Value{first, second};
}

// Wraps a payload in the success envelope, state 1 with the payload under datas. The payload may
// be an array, an object or a plain message string; refusals are written out in the tests with
// state -1.
std::string cartTestOk(const base::Value& datas) { return base::Value{{"state", 1}, {"datas", datas}}.dump(); }

// The detail's fixture brings the key window, the app's screens and a signed-in member.
class CartTest : public DetailTest {
protected:
    // Runs before each test body, so a test can still replace the reply with another server.on()
    // or sign the member out, as long as it does so before the cart is pushed.
    CartTest() {
        signIn();
        server.on("member_cart", "cart_list", cartTestOk(cartTestStores()));
    }

    // Puts a plain screen at the root and the cart above it, so the stack holds two controllers,
    // and three once a confirmation opens. It doesn't wait for store blocks, which lets the
    // failed-load and visitor tests use it.
    std::shared_ptr<QIVCartViewController> pushCart() {
        auto first = std::make_shared<ui::ViewController>();
        first->init();
        nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(first);
        window->setRootViewController(nav);
        base::RunLoop::main().runUntilIdle();
        auto cart = QIVCartViewController::shareCartVC();
        nav->pushViewController(cart, false);
        base::RunLoop::main().runUntilIdle();
        return cart;
    }

    // Waits for the two stores of cartTestStores() and gives null if they don't appear, so callers
    // must assert the result before using it. A test that answers cart_list with anything else
    // needs pushCart().
    std::shared_ptr<QIVCartViewController> openCart() {
        auto cart = pushCart();
        if (!runUntil([&] { return cart->storeControllers.size() == 2; })) return nullptr;
        return cart;
    }

    // Gives copies of the matching requests in the order the server holds them, so [0] is the
    // first and back() the latest. A result doesn't grow afterwards, which is why the waiting
    // loops call this again on each poll.
    std::vector<RecordedRequest> requestsOf(const std::string& op) const {
        std::vector<RecordedRequest> found;
        for (const auto& request : server.requests()) {
            if (request.op() == op) found.push_back(request);
        }
        return found;
    }

    // Searches by cart id across all store blocks, so a test needn't know which store holds a
    // line. The result is null once the line is gone.
    static std::shared_ptr<CartItemViewController> line(const QIVCartViewController& cart, int cartId) {
        for (const auto& block : cart.storeControllers) {
            for (const auto& l : block->cartControllers) {
                if (l->curCartModel->cart_id == cartId) return l;
            }
        }
        return nullptr;
    }
    // The line's first body: a single line's only one.
    static std::shared_ptr<CartRightWidgetViewController> body(const QIVCartViewController& cart, int cartId) {
        // A missing line becomes an empty list of bodies and so a null result, instead of a null
        // dereference. For the set, this gives the body of its first goods.
        auto l = line(cart, cartId);
        auto bodies = l ? l->bodies() : std::vector<std::shared_ptr<CartRightWidgetViewController>>{};
        return bodies.empty() ? nullptr : bodies.front();
    }
    // Single lines and sets keep their select button in differently named fields, so the concrete
    // type has to be found first. Another kind of line gives null, which tapSelect() would
    // dereference, so a new kind needs its own branch here.
    static std::shared_ptr<ui::Button> selectButton(const CartItemViewController& l) {
        if (auto single = dynamic_cast<const SigleGoodsItemViewController*>(&l)) return single->selectBtn;
        if (auto set = dynamic_cast<const TaozhuangItemViewController*>(&l)) return set->slectBtn;
        return nullptr;
    }

    // Taps a line's select button, scrolled into view first.
    static bool tapSelect(const QIVCartViewController& cart, int cartId) {
        auto l = line(cart, cartId);
        if (!l) return false;
        // The line's frame is taken in the scroll view's coordinates and the offset is set 10
        // short of its top: a line starting at y 200 gives an offset of 190. The offset stays
        // after the tap, so tests that next need the top of the cart set it back to zero.
        auto inScroll = l->view()->convertRect_toView(l->view()->bounds(), cart.mainScrollView.get());
        cart.mainScrollView->setContentOffset({0, inScroll.origin.y - 10});
        base::RunLoop::main().runUntilIdle();
        return ui::testing::tap(*selectButton(*l));
    }

};

// Selects lines by real taps and reads the results from the labels and from getAllSelectedIds(),
// then checks the select-all buttons and a reload. The parts build on each other: the table's last
// case leaves all four lines selected for the select-all step.
TEST_F(CartTest, SelectionsGiveExactTotalsTheSettleTitleAndTheCartIdList) {
    auto cart = openCart();
    ASSERT_TRUE(cart);
    EXPECT_EQ(cart->totalFeeLabel->text(), "¥0.00");
    EXPECT_EQ(requestsOf("cart_list").size(), 1U);
    EXPECT_EQ(requestsOf("cart_list")[0].formValue("key"), "k1");
    EXPECT_TRUE(line(*cart, 30)->isSet());
    EXPECT_FALSE(line(*cart, 20)->isSet());
    EXPECT_EQ(body(*cart, 15)->specDescLabel->text(), "  颜色红  尺寸L");
    EXPECT_EQ(line(*cart, 30)->bodies().size(), 2U) << "one body per goods of the set";
    EXPECT_EQ(line(*cart, 30)->bodies()[1]->nameLabel->text(), "夏荷");

    // Here ids is the expected "cart id|quantity" list, and store1Total is what the first store's
    // own label must show, whatever is selected in the second store.
    struct Case {
        std::vector<int> selected;
        std::string ids, total, title, store1Total;
    };
    const Case cases[] = {
        {{}, "", "¥0.00", "结算:(0)", "¥0.00"},
        {{12, 15}, "12|1,15|3", "¥15.47", "结算:(4)", "¥15.47"},
        {{20}, "20|2", "¥300000.02", "结算:(2)", "¥0.00"},
        {{12, 15, 20}, "12|1,15|3,20|2", "¥300015.49", "结算:(6)", "¥15.47"},
        {{15, 30}, "15|3,30|1", "¥101.97", "结算:(4)", "¥2.97"},
        {{12, 15, 20, 30}, "12|1,15|3,20|2,30|1", "¥300114.49", "结算:(7)", "¥15.47"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids);
        // Clears each line directly, without a tap. The select button toggles, so a line left over
        // from the previous case would be switched off by this case's tap.
        for (int id : {12, 15, 20, 30}) {
            line(*cart, id)->setSelected(false);
        }
        for (int id : c.selected) {
            ASSERT_TRUE(tapSelect(*cart, id));
        }
        EXPECT_EQ(cart->getAllSelectedIds(), c.ids);
        EXPECT_EQ(cart->totalFeeLabel->text(), c.total);
        EXPECT_EQ(cart->jiesuanBtn->titleForState(ui::ControlState::Normal), c.title);
        EXPECT_EQ(cart->storeControllers[0]->totalPayLabel->text(), c.store1Total);
        // The cart has four lines, so its select-all box must be ticked in the last case alone.
        EXPECT_EQ(cart->selectAllbtn->isSelected(), c.selected.size() == 4);
        // The first store is full when both 12 and 15 are selected. As the cases list ids in cart
        // order, that shows as 15 in second place: {15, 30} has 30 there and must leave the box
        // clear. The size test comes first so that [1] is not read from a shorter list.
        EXPECT_EQ(cart->storeControllers[0]->selectAllBtn->isSelected(), c.selected.size() >= 2 && c.selected[1] == 15);
    }

    // With everything selected, select-all takes it all back; a store's own select-all takes its lines.
    ASSERT_TRUE(ui::testing::tap(*cart->selectAllbtn));
    EXPECT_EQ(cart->getAllSelectedIds(), "");
    cart->mainScrollView->setContentOffset({0, 0});
    base::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(ui::testing::tap(*cart->storeControllers[1]->selectAllBtn));
    EXPECT_EQ(cart->getAllSelectedIds(), "20|2,30|1");
    // A reload clears the selection.
    cart->PullRefresh();
    // Seeing the second request only proves that the reload was sent; waitForReplies() then lets
    // the answer arrive before the selection and the total are read.
    ASSERT_TRUE(runUntil([&] { return requestsOf("cart_list").size() == 2; }));
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(cart->getAllSelectedIds(), "");
    EXPECT_EQ(cart->totalFeeLabel->text(), "¥0.00");
}

TEST_F(CartTest, TheStepperAsksTheServerAndStepsOnlyAfterItAgrees) {
    // The reply is held so that the test can look at the line while its request is still out,
    // before the server has agreed.
    server.on("member_cart", "cart_edit_quantity", Reply::of(cartTestOk("修改成功")).heldUntilReleased());
    auto cart = openCart();
    ASSERT_TRUE(cart);
    ASSERT_TRUE(ui::testing::tap(*cart->editAllBtn));
    EXPECT_FALSE(cart->state2View->isHidden());
    EXPECT_EQ(cart->editAllBtn->currentTitle(), "完成");
    auto l15 = body(*cart, 15);
    ASSERT_TRUE(ui::testing::tap(*selectButton(*line(*cart, 15))));

    // Plus at 3 asks for 4; a second tap while it is out is not taken.
    ASSERT_TRUE(ui::testing::tap(*l15->plusBtn));
    EXPECT_TRUE(l15->requestOut());
    // Passes either when the tap is not taken or when it sends no second request. The firm check
    // is the count of exactly one request after the reply.
    EXPECT_FALSE(ui::testing::tap(*l15->plusBtn) && requestsOf("cart_edit_quantity").size() > 1);
    EXPECT_EQ(l15->buyNumTextView->text(), "3");
    // The request has to reach the server before the held reply is released, so this wait must
    // stay ahead of releaseHeld().
    ASSERT_TRUE(runUntil([&] { return !requestsOf("cart_edit_quantity").empty(); }));
    server.releaseHeld();
    ASSERT_TRUE(runUntil([&] { return !l15->requestOut(); }));
    auto edits = requestsOf("cart_edit_quantity");
    ASSERT_EQ(edits.size(), 1U);
    EXPECT_EQ(edits[0].formValue("cart_id"), "15");
    EXPECT_EQ(edits[0].formValue("quantity"), "4");
    EXPECT_EQ(edits[0].formValue("goods_id"), "1015");
    EXPECT_EQ(l15->buyNumLabel->text(), "X4");
    // Four pieces at 0.99 make 3.96, so the agreed step has reached the cart's total as well as
    // the line's own label.
    EXPECT_EQ(cart->totalFeeLabel->text(), "¥3.96");
    EXPECT_EQ(cart->getAllSelectedIds(), "15|4");

    // The next tap steps from the confirmed quantity.
    ASSERT_TRUE(ui::testing::tap(*l15->plusBtn));
    ASSERT_TRUE(runUntil([&] { return !l15->requestOut(); }));
    EXPECT_EQ(requestsOf("cart_edit_quantity").back().formValue("quantity"), "5");
    EXPECT_EQ(cart->jiesuanBtn->titleForState(ui::ControlState::Normal), "结算:(5)");

    // Minus at 1 sends nothing; a refused step keeps the quantity.
    auto l12 = body(*cart, 12);
    EXPECT_FALSE(l12->minusBtn->isEnabled());
    // Minus is disabled at 1, so the setter is called directly to ask for 0. The request count
    // must stay at 2, the steps to 4 and to 5.
    l12->setBuyNumT(0);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(requestsOf("cart_edit_quantity").size(), 2U);
    server.on("member_cart", "cart_edit_quantity", R"({"state":-1,"datas":"库存不足"})");
    ASSERT_TRUE(ui::testing::tap(*l12->plusBtn));
    ASSERT_TRUE(runUntil([&] { return !l12->requestOut(); }));
    EXPECT_EQ(l12->buyNumLabel->text(), "X1");
}

// Goes through one cart in sequence: a delete with nothing selected, a refused one, an accepted
// one and a single line's own. Each step relies on the lines that the one before it left.
TEST_F(CartTest, DeletingSendsTheSelectedLinesAndRemovesThemOnlyOnSuccess) {
    auto cart = openCart();
    ASSERT_TRUE(cart);
    ASSERT_TRUE(ui::testing::tap(*cart->editAllBtn));
    ASSERT_TRUE(ui::testing::tap(*cart->delMoreBtn));
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(requestsOf("cart_del").empty()) << "nothing selected sends nothing";

    ASSERT_TRUE(tapSelect(*cart, 12));
    ASSERT_TRUE(tapSelect(*cart, 15));
    ASSERT_TRUE(tapSelect(*cart, 30));
    server.on("member_cart", "cart_del", R"({"state":-1,"datas":"删除失败"})");
    ASSERT_TRUE(ui::testing::tap(*cart->delMoreBtn));
    ASSERT_TRUE(runUntil([&] { return requestsOf("cart_del").size() == 1; }));
    // Waits until the indicator is hidden again, not just until the request is seen. Otherwise the
    // next check could look at the selection before the refusal has been handled.
    ASSERT_TRUE(runUntil([&] { return cart->indicatorView->isHidden(); }));
    EXPECT_EQ(cart->getAllSelectedIds(), "12|1,15|3,30|1") << "a refusal keeps lines and selection";

    server.on("member_cart", "cart_del", cartTestOk("删除成功"));
    ASSERT_TRUE(ui::testing::tap(*cart->delMoreBtn));
    ASSERT_TRUE(runUntil([&] { return cart->storeControllers.size() == 1; }));
    EXPECT_EQ(requestsOf("cart_del").back().formValue("cart_id"), "12|1,15|3,30|1");
    ASSERT_EQ(cart->storeControllers[0]->cartControllers.size(), 1U);
    EXPECT_EQ(cart->storeControllers[0]->cartControllers[0]->curCartModel->cart_id, 20);
    EXPECT_EQ(cart->totalFeeLabel->text(), "¥0.00");

    // One line's own delete sends its id alone.
    auto l20 = body(*cart, 20);
    cart->mainScrollView->setContentOffset({0, 0});
    base::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(ui::testing::tap(*l20->delBtn));
    ASSERT_TRUE(runUntil([&] { return cart->storeControllers.empty(); }));
    // This payload is the bare id, unlike the "id|quantity" pairs that the delete for several
    // lines sends. Removing the last line also has to bring up the empty label.
    EXPECT_EQ(requestsOf("cart_del").back().formValue("cart_id"), "20");
    EXPECT_FALSE(cart->emptyLabel->isHidden());
}

TEST_F(CartTest, SettlingSendsTheSelectionAndOpensTheConfirmationOrShowsTheRefusal) {
    auto cart = openCart();
    ASSERT_TRUE(cart);
    server.on("member_buy", "buy_step1", R"({"state":-1,"datas":"请选择商品"})");
    ASSERT_TRUE(ui::testing::tap(*cart->jiesuanBtn));
    ASSERT_TRUE(runUntil([&] { return !requestsOf("buy_step1").empty(); }));
    // The request being recorded doesn't mean its answer has been shown, so the message is waited
    // for separately. Its text must be the one the server sent in datas.
    ASSERT_TRUE(runUntil([&] {
        auto texts = ui::testing::hudTexts();
        return std::find(texts.begin(), texts.end(), "请选择商品") != texts.end();
    }));
    base::RunLoop::main().advance(2);
    EXPECT_EQ(requestsOf("buy_step1")[0].formValue("cart_id"), "") << "an empty selection still asks";

    // An empty store_cart_list is enough of a success for the confirmation to open; this test
    // doesn't look at its contents.
    server.on("member_buy", "buy_step1", cartTestOk({{"store_cart_list", base::Value::array()}}));
    ASSERT_TRUE(tapSelect(*cart, 20));
    ASSERT_TRUE(ui::testing::tap(*cart->jiesuanBtn));
    ASSERT_TRUE(runUntil([&] { return cart->firmOrderVc != nullptr; }));
    auto request = requestsOf("buy_step1").back();
    EXPECT_EQ(request.formValue("ifcart"), "1");
    EXPECT_EQ(request.formValue("cart_id"), "20|2");
    // The confirmation must hold the same id list and ifcart value that were sent in the request.
    EXPECT_EQ(cart->firmOrderVc->totalString, "20|2");
    EXPECT_EQ(cart->firmOrderVc->ifcart, 1);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(nav->topViewController(), cart->firmOrderVc);
}

TEST_F(CartTest, EveryStackGetsItsOwnCartScreenAndItLooksRight) {
    // Despite its name, shareCartVC() must give a new screen per call. Both results are alive
    // during the comparison, so they can't look different or equal through a reused address.
    EXPECT_NE(QIVCartViewController::shareCartVC(), QIVCartViewController::shareCartVC());
    auto cart = openCart();
    ASSERT_TRUE(cart);
    // The snapshot mixes states: one line of the first store and the whole of the second. That is
    // 12.50 + 300000.02 + 99.00 = 300111.52 for 1 + 2 + 1 = 4 pieces.
    ASSERT_TRUE(tapSelect(*cart, 12));
    cart->mainScrollView->setContentOffset({0, 0});
    base::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(ui::testing::tap(*cart->storeControllers[1]->selectAllBtn));
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(screenMatchesSnapshot("cart"));
}

// A cart that cannot be loaded says so instead of a blank page; one already
// shown stays when a reload fails, and an empty cart says it is empty.
TEST_F(CartTest, AFailedLoadSaysSoAndAnEmptyCartSaysItIsEmpty) {
    // Replaces the fixture's good reply before the cart is first shown. pushCart() is used because
    // openCart() would wait for two stores that never come.
    server.on("member_cart", "cart_list", "", 503);
    auto cart = pushCart();
    ASSERT_TRUE(runUntil([&] { return !cart->emptyLabel->isHidden(); }));
    EXPECT_EQ(cart->emptyLabel->text(), "加载失败，下拉重试");
    EXPECT_TRUE(ui::testing::isVisible(*cart->emptyLabel));

    server.on("member_cart", "cart_list", cartTestOk(cartTestStores()));
    cart->PullRefresh();
    ASSERT_TRUE(runUntil([&] { return cart->storeControllers.size() == 2; }));
    EXPECT_TRUE(cart->emptyLabel->isHidden());

    server.on("member_cart", "cart_list", "", 503);
    cart->PullRefresh();
    // A failed reload should change nothing on screen, so there is no new state to wait for; the
    // test waits for the replies themselves before checking that the cart stayed.
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(cart->storeControllers.size(), 2u) << "the cart shown is kept";
    EXPECT_TRUE(cart->emptyLabel->isHidden());

    server.on("member_cart", "cart_list", cartTestOk(base::Value::array()));
    cart->PullRefresh();
    ASSERT_TRUE(runUntil([&] { return cart->storeControllers.empty(); }));
    EXPECT_EQ(cart->emptyLabel->text(), "购物车还是空的");
    EXPECT_TRUE(ui::testing::isVisible(*cart->emptyLabel));
}

TEST_F(CartTest, AVisitorsCartAsksNothingAndShowsItselfEmpty) {
    // Undoes the sign-in from the fixture's constructor, and must come before pushCart() so that
    // the cart is opened without a member.
    DataStore::setCurMember(nullptr);
    auto cart = pushCart();
    EXPECT_TRUE(requestsOf("cart_list").empty());
    EXPECT_FALSE(cart->emptyLabel->isHidden());
    EXPECT_EQ(cart->jiesuanBtn->titleForState(ui::ControlState::Normal), "结算:(0)");
}

}  // namespace
}  // namespace kovi::testing

namespace kovi::testing {
namespace {

TEST_F(CartTest, EachStoreHasItsOwnEditSwitchPictureAndArrow) {
    auto cart = openCart();
    ASSERT_TRUE(cart);
    auto first = cart->storeControllers[0];
    auto second = cart->storeControllers[1];
    EXPECT_TRUE(first->storeLogo);
    // The arrow stands right after the name.
    EXPECT_GT(first->right_arrow->frame().minX(), first->storeNameLabel->frame().minX());
    // Both bounds are measured from the left edge of the name label, not from its end: the arrow
    // must start more than 0 and less than 60 to the right of that edge.
    EXPECT_LT(first->right_arrow->frame().minX(), first->storeNameLabel->frame().minX() + 60);
    // The arrow and the boxes are shipped pictures: a box of the cart, of a store, of a line and of a set.
    ASSERT_TRUE(first->right_arrow->image());
    EXPECT_EQ(first->right_arrow->image(), gfx::Image::named("icon_gray_arrow"));
    for (const auto& box : {cart->selectAllbtn, first->selectAllBtn, selectButton(*line(*cart, 12)),
                            selectButton(*line(*cart, 30))}) {
        // The button and its pictures are checked for null first, because two missing pictures
        // would compare equal and a picture absent from the app would pass unnoticed.
        ASSERT_TRUE(box);
        ASSERT_TRUE(box->imageForState(ui::ControlState::Normal));
        ASSERT_TRUE(box->imageForState(ui::ControlState::Selected));
        EXPECT_EQ(box->imageForState(ui::ControlState::Normal), gfx::Image::named("cart1-2"));
        EXPECT_EQ(box->imageForState(ui::ControlState::Selected), gfx::Image::named("cart1-1"));
    }

    // One store's switch puts only its own lines into edit mode.
    EXPECT_EQ(first->editAllBtn->currentTitle(), "编辑");
    ASSERT_TRUE(ui::testing::tap(*first->editAllBtn));
    EXPECT_EQ(first->editAllBtn->currentTitle(), "完成");
    EXPECT_FALSE(body(*cart, 12)->delBtn->isHidden());
    EXPECT_TRUE(body(*cart, 20)->delBtn->isHidden());
    EXPECT_EQ(second->editAllBtn->currentTitle(), "编辑");
    ASSERT_TRUE(ui::testing::tap(*first->editAllBtn));
    EXPECT_TRUE(body(*cart, 12)->delBtn->isHidden());

    // The cart's own switch sets every store's.
    ASSERT_TRUE(ui::testing::tap(*cart->editAllBtn));
    EXPECT_EQ(first->editAllBtn->currentTitle(), "完成");
    EXPECT_EQ(second->editAllBtn->currentTitle(), "完成");
    EXPECT_FALSE(body(*cart, 20)->delBtn->isHidden());
}

TEST_F(CartTest, ADoubleTapOnSettleOpensOneConfirmation) {
    auto cart = openCart();
    ASSERT_TRUE(cart);
    // Holding the reply keeps the first settle request open while the second click arrives; an
    // immediate answer might let the two clicks run one after the other.
    server.on("member_buy", "buy_step1",
              Reply::of(cartTestOk({{"store_cart_list", base::Value::array()}})).heldUntilReleased());
    ASSERT_TRUE(tapSelect(*cart, 20));
    ASSERT_TRUE(ui::testing::tap(*cart->jiesuanBtn));
    // Calls the click handler itself, so the second click gets through even if the button no
    // longer takes taps. The handler has to ignore it on its own.
    cart->jiesuanBTNClick();
    server.releaseHeld();
    ASSERT_TRUE(runUntil([&] { return cart->firmOrderVc != nullptr; }));
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(requestsOf("buy_step1").size(), 1U);
    // The root, the cart and one confirmation. A second confirmation would make four.
    EXPECT_EQ(nav->viewControllers().size(), 3U);
}

TEST_F(CartTest, ALinesSpecificationOpensTheChangeSheetWhichCloses) {
    auto cart = openCart();
    ASSERT_TRUE(cart);
    ASSERT_TRUE(tapSelect(*cart, 15));  // scrolls the line into view
    ASSERT_TRUE(ui::testing::tap(*body(*cart, 15)->specDescLabel));
    // Each poll moves the run loop's time on by 0.5, so the sheet can finish appearing while the
    // test waits. The closing wait below does the same until the cart is on top again.
    ASSERT_TRUE(runUntil([] {
        base::RunLoop::main().advance(0.5);
        return std::dynamic_pointer_cast<SpecChangeViewController>(ui::testing::topViewController()) != nullptr;
    }));
    auto sheet = std::dynamic_pointer_cast<SpecChangeViewController>(ui::testing::topViewController());
    ASSERT_TRUE(ui::testing::tap(*sheet->closeBtn));
    ASSERT_TRUE(runUntil([&] {
        base::RunLoop::main().advance(0.5);
        return ui::testing::topViewController() == cart;
    }));
}

}  // namespace
}  // namespace kovi::testing
