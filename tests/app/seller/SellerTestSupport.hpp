/*
 * Builds the JSON replies the seller pages read and a fixture that puts those pages on screen. The
 * free functions wrap each payload in the same state and datas envelope, and the SellerTest
 * constructor registers the counters, class tree and web pages before a page can ask for them. A
 * test then stores a member and calls openBuyAndSell, or openCentre, which goes through it. Both
 * fill nav and tabs, which back and tabBarHidden dereference, so one of the two has to run first.
 */
#pragma once
// The "买卖" tab of a tab controller in the key window, against the fake
// marketplace: a seller stored verified or not, the centre's counters as the
// server sends them, and the goods-class tree.

#include <memory>
#include <string>
#include <vector>

#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/seller/QivBuyAndSellViewController.hpp"
#include "app/seller/QivNewPublishViewController.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/catalogue/DetailTestFixture.hpp"

namespace kovi::testing {

inline std::string sellerOk(const base::Value& datas) { return base::Value{{"state", 1}, {"datas", datas}}.dump(); }
// On refusal datas is the bare message, not an object, and state is 0.
inline std::string sellerRefusal(const std::string& text) {
    return base::Value{{"state", 0}, {"datas", text}}.dump();
}

// Only delivery and refund vary, and all counters travel as strings: countsReply(3, 1) gives
// delivery "3" and refund "1" beside the fixed 4, 1 and 2.
inline std::string countsReply(int delivery, int refund) {
    return sellerOk({{"online_paints", "4"}, {"online_videos", "1"}, {"online_clothes", "2"},
                     {"delivery", std::to_string(delivery)}, {"refund", std::to_string(refund)}});
}

// A leaf still carries gc2, as an empty array: sellerClass(1052, "国画") has gc_id "1052" and no
// children.
inline base::Value sellerClass(int id, const char* name, base::Value children = base::Value::array()) {
    return {{"gc_id", std::to_string(id)}, {"gc_name", name}, {"gc2", children}};
}

// The tree as the server sends it: paintings, videos, originals.
inline std::string classTreeReply() {
    base::Value gc1 = base::Value::array();
    gc1.push_back(sellerClass(1, "书画",
                              base::Value::array({sellerClass(1052, "国画"), sellerClass(1053, "油画"),
                                                  sellerClass(1054, "版画")})));
    gc1.push_back(sellerClass(2, "视频", base::Value::array({sellerClass(2001, "教学")})));
    gc1.push_back(sellerClass(3, "原创", base::Value::array({sellerClass(3001, "手绘T恤"), sellerClass(3002, "手绘包袋")})));
    return sellerOk({{"gc1", gc1}});
}

class SellerTest : public DetailTest {
protected:
    SellerTest() {
        server.on("member_onsell", "member_onsell_count", countsReply(3, 1));
        server.on("goods_class", "goods_class", classTreeReply());
        server.onPath("/mobile/appsetting/fabuxuzhi.html",
                      Reply::of("<html><body><h3>发布须知</h3><p>请发布本人原创作品。</p></body></html>"));
        server.onPath("/wapofqiv/index.php", Reply::of("<html><body><h3>发布作品</h3></body></html>"));
    }

    static void storeSeller(int vip) {
        DataStore::setCurMember(makeRecord<MemberModel>(
            {{"member_id", 15}, {"member_name", "linmo"}, {"key", "k15"}, {"member_is_vip", vip}}));
    }
    // The same member as storeSeller's, but with the id and flag as strings. The constructor
    // doesn't register this reply, so a test that needs it must do so.
    static std::string memberInfoReply(int vip) {
        return sellerOk({{"member_id", "15"}, {"member_name", "linmo"}, {"key", "k15"},
                         {"member_is_vip", std::to_string(vip)}});
    }

    // The tab controller with the buy-and-sell page as its first tab's root.
    std::shared_ptr<QivBuyAndSellViewController> openBuyAndSell() {
        auto page = std::dynamic_pointer_cast<QivBuyAndSellViewController>(
            ui::Storyboard::named("QivBuyAndSellViewController").instantiate("BuyAndSell"));
        // ASSERT_TRUE can't be used in a function that returns a value, so a failed cast is
        // recorded here and the set-up runs on.
        EXPECT_TRUE(page);
        nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(page);
        tabs = ui::makeController<ui::TabBarController>();
        auto other = ui::makeController<ui::ViewController>();
        tabs->setViewControllers({nav, other});
        window->setRootViewController(tabs);
        ScreenSteps::settle();
        return page;
    }
    std::shared_ptr<QivNewPublishViewController> openCentre() {
        auto page = openBuyAndSell();
        ScreenSteps::tapOn(*page->downBtn);
        EXPECT_TRUE(waitForReplies());
        ScreenSteps::settle();
        // Null if the tap left some other controller on top, so callers should check the result.
        return std::dynamic_pointer_cast<QivNewPublishViewController>(ui::testing::topViewController());
    }
    static std::shared_ptr<ui::ViewController> top() { return ui::testing::topViewController(); }
    void back() {
        nav->popViewControllerAnimated(false);
        // A failure here leaves only back(), not the calling test.
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
    }
    bool tabBarHidden() const { return tabs->tabBar()->isHidden(); }

    std::shared_ptr<ui::TabBarController> tabs;
};

}  // namespace kovi::testing
