// A video order an earlier sandbox left waiting under 待发货 (before videos
// were delivered the moment they are paid): its seller cannot ship it, and
// the video stays its buyer's until a refund gives the money back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/sandbox/SandboxInProcess.hpp"
#include "tools/sandbox/Numbers.hpp"

namespace kovi::testing {
namespace {

class SandboxVideoOrdersTest : public SandboxInProcessTest {
protected:
    std::vector<std::string> bought(const std::string& key) {
        std::vector<std::string> ids;
        auto reply = call("POST", "member_index", "member_buy_videos", {{"key", key}});
        EXPECT_EQ(reply.state, 1) << reply.datas.dump();
        for (const auto& goods : reply.datas) ids.push_back(sandbox::text(goods.value("goods_id", base::Value(""))));
        return ids;
    }
};

TEST_F(SandboxVideoOrdersTest, AVideoLeftWaitingForShippingIsNeverShippedAndOnlyARefundTakesItBack) {
    state->list("orders").push_back(videoOrderLeftWaiting());
    const auto buyer = signIn("linmo");
    const auto seller = signIn("zhouruoxi");
    const std::vector<std::string> video{"30102"};
    EXPECT_EQ(bought(buyer), video);

    auto shipped = call("POST", "member_sell_order", "send", {{"key", seller}, {"order_id", "9500"}, {"shipping_code", "SF1"}});
    EXPECT_EQ(shipped.state, 0);
    EXPECT_EQ(shipped.text(), "视频无需发货");
    EXPECT_EQ(bought(buyer), video);

    auto asked = call("POST", "member_order", "add_refund_all",
                      {{"key", buyer}, {"order_id", "9500"}, {"refund_amount", "29.90"}, {"reason_info", "买错了"}});
    ASSERT_EQ(asked.state, 1) << asked.text();
    EXPECT_EQ(bought(buyer), video) << "asked back, not yet given back";
    const auto balance = sandbox::storedFen(*state->find("members", "member_id", "15"), "available_predeposit");
    const auto refundId = sandbox::text(state->list("refunds").back()["refund_id"]);
    auto agreed = call("POST", "member_sell_order", "refund_examine",
                       {{"key", seller}, {"refund_id", refundId}, {"seller_state", "2"}});
    ASSERT_EQ(agreed.state, 1) << agreed.text();
    EXPECT_EQ(sandbox::storedFen(*state->find("members", "member_id", "15"), "available_predeposit"), balance + 2990);
    EXPECT_TRUE(bought(buyer).empty()) << "the money is back, and with it the video";
}

}  // namespace
}  // namespace kovi::testing
