#pragma once
// The buyer's orders against the fake marketplace: a signed-in member, order
// and refund records as the server sends them, and the list pushed over a
// first screen.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/orders/QivBuyerOrderMangeViewController.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/catalogue/DetailTestFixture.hpp"

namespace kovi::testing {

inline base::Value orderGoods(int goodsId, const char* name, int kind) {
    base::Value goods = {{"goods_id", std::to_string(goodsId)}, {"goods_name", name},     {"goods_price", "1280.50"},
                         {"gc_id_1", std::to_string(kind)},     {"goods_num", "1"},       {"goods_size", "68cm×136cm"},
                         {"goods_material", "宣纸"},             {"goods_video_time", "90"}, {"member_nick", "周若溪"}};
    if (kind == 3) goods["spec_name"] = base::Value::array({{{"spec_name", "颜色"}, {"spec_value_name", "红"}}});
    return goods;
}

inline base::Value orderRecord(int orderId, int state, int evaluationState = 0) {
    return {{"order_id", std::to_string(orderId)},
            {"order_sn", "80000000000" + std::to_string(orderId)},
            {"order_state", std::to_string(state)},
            {"evaluation_state", std::to_string(evaluationState)},
            {"add_time", "1450170000"},
            {"order_amount", "1300.50"},
            {"shipping_code", "SF10" + std::to_string(orderId)},
            {"extend_order_goods", base::Value::array({orderGoods(20533, "荷塘清趣", 1)})}};
}

struct RefundStates {
    int seller_state, refund_type, refund_state, goods_state;
};

inline base::Value refundRecord(int refundId, RefundStates s) {
    return {{"refund_id", std::to_string(refundId)},
            {"order_sn", "80000000000" + std::to_string(refundId)},
            {"seller_state", std::to_string(s.seller_state)},
            {"refund_type", std::to_string(s.refund_type)},
            {"refund_state", std::to_string(s.refund_state)},
            {"goods_state", std::to_string(s.goods_state)},
            {"add_time", "2015-12-15"},
            {"order_add_time", "2015-12-10"},
            {"refund_amount", "35.5"},
            {"extend_order_goods", base::Value::array({orderGoods(40201, "手绘T恤·山月", 3)})}};
}

// A list page; a vector, so that one record is still a list of one.
inline std::string ordersReply(const std::vector<base::Value>& records) {
    base::Value datas = base::Value::array();
    for (const auto& record : records) datas.push_back(record);
    return base::Value{{"state", 1}, {"datas", datas}}.dump();
}
inline std::string ordersRefusal(const std::string& text) { return base::Value{{"state", 0}, {"datas", text}}.dump(); }
inline std::string ordersText(const std::string& text) { return base::Value{{"state", 1}, {"datas", text}}.dump(); }

class OrdersTest : public DetailTest {
protected:
    OrdersTest() { signIn(); }

    // The list over a first screen, its first tab loaded.
    std::shared_ptr<QivBuyerOrderMangeViewController> openList(int backTag = 0) {
        auto list = std::make_shared<QivBuyerOrderMangeViewController>();
        list->init();
        list->backTag = backTag;
        nav = ui::testing::pushOverFirstScreen(*window, list);
        EXPECT_TRUE(waitForReplies());
        ScreenSteps::settle();
        return list;
    }

    void chooseTab(QivBuyerOrderMangeViewController& list, int tab) {
        ASSERT_TRUE(ui::testing::tap(*list.tabView()->tabAt(tab)));
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
    }
};

}  // namespace kovi::testing
