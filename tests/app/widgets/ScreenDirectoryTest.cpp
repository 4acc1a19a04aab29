// The screen directory as the start-up fills it: every destination a folder
// opens of another leads to its screen (or, until that is built, to a
// placeholder naming it), and opening through it never needs a stack.

#include "app/widgets/ScreenDirectory.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/KoviStart.hpp"
#include "app/addresses/AddressViewController.hpp"
#include "app/catalogue/QivMyLoveViewController.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/catalogue/QivVideoListViewController.hpp"
#include "app/catalogue/QivZsClothiesCollectionViewController.hpp"
#include "app/catalogue/QivZsPaintListViewController.hpp"
#include "app/catalogue/QivZsVideosListViewController.hpp"
#include "app/catalogue/ZsAddViewController.hpp"
#include "app/checkout/FirmOrderViewController.hpp"
#include "app/checkout/PayMentWayViewController.hpp"
#include "app/checkout/QIVCartViewController.hpp"
#include "app/checkout/QivMyVoucherViewController.hpp"
#include "app/checkout/QivVideoDownLoadViewController.hpp"
#include "app/contacts/CallViewController.hpp"
#include "app/feed/QivDynamicCommentViewController.hpp"
#include "app/feed/QivUserDynamicViewController.hpp"
#include "app/live/PublishVideoPlayViewController.hpp"
#include "app/live/QivMyVideoViewController.hpp"
#include "app/live/QivPlayHallViewController.hpp"
#include "app/live/QivVideoBrowserViewController.hpp"
#include "app/members/AuthorizeViewController.hpp"
#include "app/members/QivChangePwdViewController.hpp"
#include "app/members/QivForgetpwdViewController.hpp"
#include "app/members/QivFollowViewController.hpp"
#include "app/members/QivMainViewController.hpp"
#include "app/members/QivMessageViewController.hpp"
#include "app/members/QivUserMainViewController.hpp"
#include "app/members/QivRegisterViewController.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/QivPlaceholderViewController.hpp"
#include "app/orders/QivBuyerOrderMangeViewController.hpp"
#include "app/wallet/QivChangePayPwdViewController.hpp"
#include "app/wallet/QivWithDrawAndExchargeViewController.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/NavigationController.hpp"
#include "services/im/CallManager.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {
namespace {

using Screen = std::shared_ptr<ui::ViewController>;

template <class T>
bool is(const Screen& screen) {
    return std::dynamic_pointer_cast<T>(screen) != nullptr;
}

class ScreenDirectoryTest : public AppTest {
protected:
    ScreenDirectoryTest() { kovi::registerScreens(); }
    ScreenDirectory& screens = ScreenDirectory::shared();
};

TEST_F(ScreenDirectoryTest, EveryDestinationLeadsToItsScreenOrAPlaceholderNamingIt) {
    QivSocialAccount account;
    account.qqopenid = "qq-1";
    auto preview = std::make_shared<OrderModel>();
    auto goods = std::make_shared<GoodsModel>();
    goods->goods_id = 7;
    auto post = makeRecord<SnsTracelogModel>({{"trace_id", 3}, {"trace_memberid", 16}});
    auto member = std::make_shared<MemberModel>();
    member->member_id = 57;
    struct Case {
        const char* entry;
        std::function<Screen()> open;
        std::function<bool(const Screen&)> expected;
    };
    const Case cases[] = {
        {"memberMainPage", [&] { return screens.memberMainPage(15); },
         [](const Screen& s) {
             auto page = std::dynamic_pointer_cast<QivUserMainViewController>(s);
             return page && page->memberId() == 15 && page->clickCount == 0;
         }},
        {"memberMainPageReturning", [&] { return screens.memberMainPageReturning(15); },
         [](const Screen& s) {
             auto page = std::dynamic_pointer_cast<QivUserMainViewController>(s);
             return page && page->memberId() == 15 && page->clickCount == QivUserMainViewController::kFromChat;
         }},
        {"ownMainPage", [&] { return screens.ownMainPage(); }, is<QivMainViewController>},
        {"messagesHub", [&] { return screens.messagesHub(); }, is<QivMessageViewController>},
        {"followList", [&] { return screens.followList(1, 16); },
         [](const Screen& s) {
             auto list = std::dynamic_pointer_cast<QivFollowViewController>(s);
             return list && list->memberId == 16;
         }},
        {"goodsDetail", [&] { return screens.goodsDetail(goods, 2); },
         [&](const Screen& s) {
             auto detail = std::dynamic_pointer_cast<QivPaintDetailViewController>(s);
             return detail && detail->goods == goods && detail->categoryType == 2 && detail->hidesBottomBarWhenPushed();
         }},
        {"memberExhibitions", [&] { return screens.memberExhibitions(16); },
         [](const Screen& s) {
             auto screen = std::dynamic_pointer_cast<ZsAddViewController>(s);
             return screen && screen->member_id == 16 && screen->intoHome == 1;
         }},
        {"postComments", [&] { return screens.postComments(post); },
         [&](const Screen& s) { return is<QivDynamicCommentViewController>(s); }},
        {"registration", [&] { return screens.registration(account, {}); },
         [](const Screen& s) {
             auto screen = std::dynamic_pointer_cast<QivRegisterViewController>(s);
             return screen && screen->qqopenid == "qq-1";
         }},
        {"forgottenPassword", [&] { return screens.forgottenPassword({}); }, is<QivForgetpwdViewController>},
        {"authorization", [&] { return screens.authorization(account); },
         [](const Screen& s) {
             auto screen = std::dynamic_pointer_cast<AuthorizeViewController>(s);
             return screen && screen->qqopenid == "qq-1";
         }},
        {"changePassword", [&] { return screens.changePassword(); }, is<QivChangePwdViewController>},
        {"call", [&] { return screens.call(std::make_shared<im::ImCallSession>(), true); }, is<CallViewController>},
        {"cart", [&] { return screens.cart(); }, is<QIVCartViewController>},
        {"orderConfirmation", [&] { return screens.orderConfirmation(preview, "1,2|", 1); },
         [&](const Screen& s) {
             auto screen = std::dynamic_pointer_cast<FirmOrderViewController>(s);
             return screen && screen->preview() == preview && screen->totalString == "1,2|" && screen->ifcart == 1;
         }},
        {"videoCheckout", [&] { return screens.videoCheckout(goods); },
         [&](const Screen& s) {
             auto screen = std::dynamic_pointer_cast<QivVideoDownLoadViewController>(s);
             return screen && screen->goods == goods;
         }},
        {"buyerOrders", [&] { return screens.buyerOrders(); },
         [](const Screen& s) {
             auto list = std::dynamic_pointer_cast<QivBuyerOrderMangeViewController>(s);
             return list && list->backTag != 3 && list->title() == "我的订单";
         }},
        {"mineOrders", [&] { return screens.mineOrders(); },
         [](const Screen& s) {
             auto list = std::dynamic_pointer_cast<QivBuyerOrderMangeViewController>(s);
             return list && list->backTag == 3;
         }},
        {"payOrder", [&] { return screens.payOrder(preview); },
         [&](const Screen& s) {
             auto payment = std::dynamic_pointer_cast<PayMentWayViewController>(s);
             return payment && payment->curMom == preview;
         }},
        {"addressBook to pick", [&] { return screens.addressBook([](const AddressModelPtr&) {}); },
         [](const Screen& s) {
             auto book = std::dynamic_pointer_cast<AddressViewController>(s);
             return book && book->isFromGood && book->selectNewAddressBlockEvent;
         }},
        {"addressBook to manage", [&] { return screens.addressBook({}); },
         [](const Screen& s) {
             auto book = std::dynamic_pointer_cast<AddressViewController>(s);
             return book && !book->isFromGood && book->hidesBottomBarWhenPushed();
         }},
        {"vouchers", [&] { return screens.vouchers(); },
         [](const Screen& s) { return is<QivMyVoucherViewController>(s) && s->hidesBottomBarWhenPushed(); }},
        {"favorites", [&] { return screens.favorites(); },
         [](const Screen& s) { return is<QivMyLoveViewController>(s) && s->hidesBottomBarWhenPushed(); }},
        {"wallet", [&] { return screens.wallet(1); }, is<QivWithDrawAndExchargeViewController>},
        {"changePayPassword", [&] { return screens.changePayPassword(); }, is<QivChangePayPwdViewController>},
        {"videoList", [&] { return screens.videoList(2); },
         [](const Screen& s) {
             auto screen = std::dynamic_pointer_cast<QivVideoListViewController>(s);
             return screen && screen->gc_id == 2 && screen->title() == "艺术视频";
         }},
        {"videoBrowser", [&] { return screens.videoBrowser("http://127.0.0.1/v.mp4"); },
         [](const Screen& s) {
             auto screen = std::dynamic_pointer_cast<QivVideoBrowserViewController>(s);
             return screen && screen->videoUrl == "http://127.0.0.1/v.mp4";
         }},
        {"boughtVideos", [&] { return screens.boughtVideos(3); },
         [](const Screen& s) {
             auto screen = std::dynamic_pointer_cast<QivMyVideoViewController>(s);
             return screen && screen->backTag == 3 && screen->hidesBottomBarWhenPushed();
         }},
        {"memberVideoWorks", [&] { return screens.memberVideoWorks(57); },
         [](const Screen& s) {
             auto screen = std::dynamic_pointer_cast<QivZsVideosListViewController>(s);
             return screen && screen->member_id == 57;
         }},
        {"memberPaintingWorks", [&] { return screens.memberPaintingWorks(57); },
         [](const Screen& s) {
             auto screen = std::dynamic_pointer_cast<QivZsPaintListViewController>(s);
             return screen && screen->member_id == 57;
         }},
        {"memberOriginalWorks", [&] { return screens.memberOriginalWorks(57); },
         [](const Screen& s) {
             auto screen = std::dynamic_pointer_cast<QivZsClothiesCollectionViewController>(s);
             return screen && screen->member_id == 57;
         }},
        {"memberDynamics", [&] { return screens.memberDynamics(member); },
         [&](const Screen& s) {
             auto screen = std::dynamic_pointer_cast<QivUserDynamicViewController>(s);
             return screen && screen->memberModel == member;
         }},
        {"playHall", [&] { return screens.playHall(); },
         [](const Screen& s) { return std::dynamic_pointer_cast<QivPlayHallViewController>(s) != nullptr; }},
        {"startLiveShow", [&] { return screens.startLiveShow(); },
         [](const Screen& s) { return is<PublishVideoPlayViewController>(s) && s->hidesBottomBarWhenPushed(); }},
    };
    for (const auto& c : cases) {
        auto screen = c.open();
        ASSERT_TRUE(screen) << c.entry << " is not filled in";
        EXPECT_TRUE(c.expected(screen)) << c.entry << " opens the wrong screen";
    }
}

TEST_F(ScreenDirectoryTest, PushingAndPoppingNeedAStackAndSomethingToPush) {
    auto root = std::make_shared<ui::ViewController>();
    root->init();
    auto loose = std::make_shared<ui::ViewController>();
    loose->init();
    EXPECT_FALSE(pushScreen(*loose, screens.cart())) << "a screen on no stack pushes nothing";
    popScreen(*loose);

    auto nav = std::make_shared<ui::NavigationController>();
    nav->initWithRootViewController(root);
    ScreenEntry<> empty;
    EXPECT_FALSE(empty);
    EXPECT_FALSE(pushScreen(*root, empty())) << "an entry left empty opens nothing";
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    auto cart = screens.cart();
    EXPECT_TRUE(pushScreen(*root, cart, false));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(nav->topViewController(), cart);
    popScreen(*cart, false);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(nav->topViewController(), root);
}

}  // namespace
}  // namespace kovi::testing
