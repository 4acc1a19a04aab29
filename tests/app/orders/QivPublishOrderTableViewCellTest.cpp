// The code-built seller order cell: where its goods, line, time and ship
// button stand for the goods it holds, and the ship button by state when the
// cell is reused.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/model/OrderModel.hpp"
#include "app/orders/QivPublishOrderTableViewCell.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/orders/OrdersTestSupport.hpp"

namespace kovi::testing {
namespace {

class SellerOrderCellTest : public OrdersTest {};

TEST_F(SellerOrderCellTest, GoodsStackUnderTheHeaderAndTheTimeUnderTheLastGoods) {
    struct Case {
        int goods;
        double line;
    };
    const Case cases[] = {{2, 229.5}, {0, 29.5}, {1, 129.5}};
    auto cell = std::make_shared<QivPublishOrderTableViewCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, "QivPublishOrderTableViewCell");
    for (const auto& c : cases) {
        base::Value order = orderRecord(601, 20);
        base::Value goods = base::Value::array();
        for (int i = 0; i < c.goods; ++i) goods.push_back(orderGoods(i + 1, "荷塘清趣", 1));
        order["goods_list"] = goods;
        cell->setState(20);
        cell->setModel(makeRecord<OrderModel>(order));
        ASSERT_EQ(cell->array.size(), static_cast<std::size_t>(c.goods)) << "the goods of the order before are gone";
        for (int i = 0; i < c.goods; ++i) {
            EXPECT_EQ(cell->array[static_cast<std::size_t>(i)]->frame().minY(), 30 + i * 100);
        }
        EXPECT_EQ(cell->lineView->frame().minY(), c.line);
        EXPECT_EQ(cell->timeLabel->frame().minY(), c.line);
        EXPECT_EQ(cell->sendBut->frame().minY(), c.line + 2);
        EXPECT_EQ(QivPublishOrderTableViewCell::heightForGoods(static_cast<std::size_t>(c.goods)), 60 + c.goods * 100);
    }
    EXPECT_EQ(cell->timeLabel->text(), "下单时间:2015.12.15 17:00:00");
}

TEST_F(SellerOrderCellTest, TheShipButtonFollowsTheStateWhenReusedAndReportsTheTag) {
    struct Case {
        int state;
        const char* text;
        bool ship;
    };
    const Case cases[] = {{30, "已发货", false}, {20, "等待发货", true}, {40, "已完成", false}, {10, "等待卖家付款", false}};
    auto cell = std::make_shared<QivPublishOrderTableViewCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, "QivPublishOrderTableViewCell");
    for (const auto& c : cases) {
        cell->setState(c.state);
        cell->setModel(makeRecord<OrderModel>(orderRecord(601, c.state)));
        EXPECT_EQ(cell->stateLabel->text(), c.text);
        EXPECT_EQ(!cell->sendBut->isHidden(), c.ship) << c.state;
    }
    int reported = -1;
    cell->setTag(7);
    cell->sendGoodBlock = base::Callback<void(int)>([&reported](int tag) { reported = tag; });
    cell->sendBut->sendActions(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(reported, 7);
}

}  // namespace
}  // namespace kovi::testing
