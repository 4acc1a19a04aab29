#include <gtest/gtest.h>

#include <algorithm>

#include "app/model/AddressModel.hpp"
#include "app/model/CartModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/SellerModel.hpp"
#include "app/model/SpecModel.hpp"
#include "app/model/StoreModel.hpp"
#include "tests/app/model/OperationCase.hpp"

namespace {

using namespace kovi::testing;

// "store: line×quantity, ..." for each store group of a cart or preview.
std::string showStore(const StoreModel& s) {
    // Each line adds its own leading space, so a store without lines ends at the colon. Two lines
    // give "墨香画廊: 12 春山图×1 15 四季小品套装×2".
    std::string out = s.store_name + ":";
    for (const auto& line : s.cart_list) {
        out += " " + std::to_string(line->cart_id) + " " + line->goods_name + "×" +
               std::to_string(line->goods_num);
    }
    return out;
}

// Puts the store count, the stores in brackets, the address id, the freight hash and the balance
// into one text. A preview without an address prints "无" instead of reading through the null
// pointer.
std::string showPreview(const OrderModel& o) {
    std::string out = std::to_string(o.store_cart_list.size()) + " 店";
    for (const auto& s : o.store_cart_list) out += " [" + showStore(*s) + "]";
    out += " 地址 " + (o.address_info ? std::to_string(o.address_info->address_id) : std::string("无"));
    out += " hash " + o.freight_hash + " 余额 " + money(o.available_predeposit);
    return out;
}

std::string showPlaced(const OrderModel& o) { return o.pay_sn + " 待付 " + money(o.api_pay_amount); }

class CartModelTest : public OperationTableTest {
  protected:
    // Loads the fixture cart through CartModel and waits for it. When no cart arrives it records a
    // test failure and returns an empty list, so a caller must check the size before indexing.
    StoreModelList fetchCart() {
        server.on("member_cart", "cart_list", Reply::fixture("app/cart_list.json"));
        // Tells an answer with an empty cart from no answer yet; runUntil waits on that
        // difference.
        std::optional<StoreModelList> cart;
        // The success callback writes to a local by reference, so the wait below has to stay in
        // this function, while that local is alive.
        CartModel::cart_listWithKey(
            "k1", [] {}, [&](const StoreModelList& stores) { cart = stores; },
            [](const base::Error& e) { ADD_FAILURE() << e.message(); });
        EXPECT_TRUE(runUntil([&] { return cart.has_value(); }));
        return cart.value_or(StoreModelList{});
    }
};

TEST_F(CartModelTest, EachOperationSendsItsParametersAndHandsBackItsResult) {
    runTable({
        {"cart_add passes its own text, not the server's",
         "member_cart",
         "cart_add",
         Form::POST,
         {{"key", "k1"}, {"goods_id", "101"}, {"quantity", "2"}},
         Reply::of(R"({"state":1,"datas":"已加入"})"),
         false,
         [](Outcome& o) { CartModel::cart_addWithKey("k1", 101, 2, o.start(), o.texts(), o.fail()); },
         textIs("成功添加购物车")},
        {"cart_add refused with state 0",
         "member_cart",
         "cart_add",
         Form::POST,
         {{"key", "k1"}, {"goods_id", "101"}, {"quantity", "1"}},
         Reply::of(R"({"state":0,"datas":"商品已下架"})"),
         false,
         [](Outcome& o) { CartModel::cart_addWithKey("k1", 101, 1, o.start(), o.texts(), o.fail()); },
         failsWith(-1, "商品已下架")},
        {"cart_del sends the selected lines' text unchanged",
         "member_cart",
         "cart_del",
         Form::POST,
         {{"key", "k1"}, {"cart_id", "12|1,15|2"}},
         Reply::of(R"({"state":1,"datas":["12","15"]})"),
         false,
         [](Outcome& o) { CartModel::cart_delWithKey("k1", "12|1,15|2", o.start(), o.texts(), o.fail()); },
         textIs("删除成功")},
        {"cart_edit_quantity",
         "member_cart",
         "cart_edit_quantity",
         Form::POST,
         {{"key", "k1"}, {"cart_id", "12"}, {"quantity", "3"}, {"goods_id", "101"}},
         Reply::of(R"({"state":1,"datas":"1"})"),
         false,
         [](Outcome& o) {
             // The arguments are line id, quantity and goods id, all plain numbers, so a swap
             // would compile; the distinct values 12, 3 and 101 make it show in the fields.
             CartModel::cart_edit_quantityWithKey("k1", 12, 3, 101, o.start(), o.texts(), o.fail());
         },
         textIs("修改购买数量成功")},
        {"cart_list gives the store groups with their lines",
         "member_cart",
         "cart_list",
         Form::POST,
         {{"key", "k1"}},
         Reply::fixture("app/cart_list.json"),
         false,
         [](Outcome& o) { CartModel::cart_listWithKey("k1", o.start(), o.listOf<StoreModel>(), o.fail()); },
         listShows<StoreModel>(showStore,
                               "墨香画廊: 12 春山图×1 15 四季小品套装×2 | 青衣工作室: 20 手绘真丝长裙×1")},
        {"cart_list of an empty cart is an empty list, still a success",
         "member_cart",
         "cart_list",
         Form::POST,
         {{"key", "k1"}},
         Reply::of(R"({"state":1,"datas":[]})"),
         false,
         [](Outcome& o) { CartModel::cart_listWithKey("k1", o.start(), o.listOf<StoreModel>(), o.fail()); },
         listShows<StoreModel>(showStore, "[]")},
        {"buy_step1 from the cart previews the order",
         "member_buy",
         "buy_step1",
         Form::POST,
         {{"key", "k1"}, {"ifcart", "1"}, {"cart_id", "12|1,20|1"}},
         Reply::fixture("app/cart_buy_step1.json"),
         false,
         [](Outcome& o) {
             CartModel::buy_step1WithKey("k1", 1, "12|1,20|1", o.start(), o.recordOf<OrderModel>(), o.fail());
         },
         recordShows<OrderModel>(showPreview,
                                 "2 店 [墨香画廊: 12 春山图×1] [青衣工作室: 20 手绘真丝长裙×1] 地址 31 "
                                 "hash c2f1d9a3e7b04f68a1d2e3f4a5b6c7d8 余额 88.50")},
        {"buy_step1 refused with state 0",
         "member_buy",
         "buy_step1",
         Form::POST,
         {{"key", "k1"}, {"ifcart", "1"}, {"cart_id", ""}},
         Reply::of(R"({"state":0,"datas":"请选择商品"})"),
         false,
         [](Outcome& o) {
             // An empty selection is sent as it is and refused by the server, not stopped before
             // the request; state 0 becomes code -1.
             CartModel::buy_step1WithKey("k1", 1, "", o.start(), o.recordOf<OrderModel>(), o.fail());
         },
         failsWith(-1, "请选择商品")},
        {"buy_step2 with balance and a 20-yuan voucher",
         "member_buy",
         "buy_step2",
         Form::POST,
         {{"key", "k1"},
          {"ifcart", "1"},
          {"cart_id", "12|1,20|1"},
          {"address_id", "31"},
          {"pay_name", "online"},
          {"pd_pay", "1"},
          {"pd_amount", "12.500000"},
          {"member_paypwd", "pay-secret"},
          {"voucher", "0|0|20"},
          {"is_video", "0"}},
         Reply::fixture("app/cart_buy_step2.json"),
         false,
         [](Outcome& o) {
             // 1250 fen go out as yuan with six decimals, "12.500000". The voucher is passed as
             // ready text, and the 0 after it becomes is_video.
             CartModel::buy_step2WithKey("k1", 1, "12|1,20|1", 31, "online", 1, Money::fromFen(1250),
                                         "pay-secret", CartModel::voucherText(20), 0, o.start(),
                                         o.recordOf<OrderModel>(), o.fail());
         },
         recordShows<OrderModel>(showPlaced, "820512345678901021 待付 150179.50")},
        {"buy_step2 of a video without balance or voucher sends no voucher at all",
         "member_buy",
         "buy_step2",
         Form::POST,
         {{"key", "k1"},
          {"ifcart", "0"},
          {"cart_id", "230|1"},
          {"address_id", "0"},
          {"pay_name", "online"},
          {"pd_pay", "0"},
          {"pd_amount", "0.000000"},
          {"member_paypwd", ""},
          {"is_video", "1"}},
         Reply::of(R"({"state":1,"datas":{"pay_sn":"820599","api_pay_amount":0}})"),
         false,
         [](Outcome& o) {
             // std::nullopt leaves the voucher field out, which an amount of 0 would not:
             // voucherText(0) is "0|0|0". Address id 0, the empty password and the zero balance
             // are still sent.
             CartModel::buy_step2WithKey("k1", 0, CartModel::cartIdPair(230, 1), 0, "online", 0, Money(), "",
                                         std::nullopt, 1, o.start(), o.recordOf<OrderModel>(), o.fail());
         },
         recordShows<OrderModel>(showPlaced, "820599 待付 0.00")},
        {"buy_step2 over a broken connection",
         "member_buy",
         "buy_step2",
         Form::POST,
         {{"key", "k1"},
          {"ifcart", "1"},
          {"cart_id", "12|1"},
          {"address_id", "31"},
          {"pay_name", "online"},
          {"pd_pay", "0"},
          {"pd_amount", "0.000000"},
          {"member_paypwd", ""},
          {"is_video", "0"}},
         Reply::of("<html>502 Bad Gateway</html>", 502),
         false,
         [](Outcome& o) {
             // A 502 with an HTML body ends as the general network error; none of the page's text
             // gets into the message.
             CartModel::buy_step2WithKey("k1", 1, "12|1", 31, "online", 0, Money(), "", std::nullopt, 0,
                                         o.start(), o.recordOf<OrderModel>(), o.fail());
         },
         failsWith(QivOperation::networkError())},
    });
}

TEST_F(CartModelTest, CartLinesCarrySpecificationsBundlesAndTheirSeller) {
    auto cart = fetchCart();
    // Stops the test if the cart did not load, before cart[0] is read.
    ASSERT_EQ(cart.size(), 2u);
    const auto& gallery = *cart[0];
    EXPECT_EQ(gallery.member_nick, "林墨");
    EXPECT_EQ(money(gallery.store_goods_total), "339.98");
    // A six-figure total keeps its fen.
    EXPECT_EQ(money(cart[1]->store_goods_total), "150000.01");
    ASSERT_EQ(gallery.cart_list.size(), 2u);

    const auto& single = *gallery.cart_list[0];
    EXPECT_EQ(single.goods_price, Money::fromFen(19999));
    // bl_id tells the two kinds of line apart: 0 for the single goods, which has a store and
    // specifications, and 1 or more for the bundle, which lists goods of its own but has neither.
    EXPECT_EQ(single.bl_id, 0);
    EXPECT_TRUE(single.bl_goods_list.empty());
    ASSERT_TRUE(single.store);
    EXPECT_EQ(single.store->store_id, 8);
    ASSERT_EQ(single.spec_name.size(), 2u);
    // Each specification adds two spaces, then its name and value without a gap: 尺寸 and 60x90cm
    // give "  尺寸60x90cm".
    std::string description;
    for (const auto& spec : single.spec_name) description += "  " + spec->spec_name + spec->spec_value_name;
    EXPECT_EQ(description, "  尺寸60x90cm  装裱实木框");
    EXPECT_EQ(single.spec_name[0]->goods_storage, 3);
    EXPECT_EQ(single.spec_value.size(), 2u);

    const auto& bundle = *gallery.cart_list[1];
    EXPECT_GE(bundle.bl_id, 1);
    EXPECT_FALSE(bundle.store);
    ASSERT_EQ(bundle.bl_goods_list.size(), 2u);
    EXPECT_EQ(bundle.bl_goods_list[1]->goods_name, "秋菊");
    EXPECT_TRUE(bundle.spec_name.empty());

    // The cart badge: quantities of every line of every store.
    int badge = 0;
    // Adds quantities, not lines: 1 and 2 in the first store and 1 in the second give 4 from three
    // lines.
    for (const auto& store : cart) {
        for (const auto& line : store->cart_list) badge += line->goods_num;
    }
    EXPECT_EQ(badge, 4);
}

TEST_F(CartModelTest, CartIdAndVoucherTextsForSeveralCarts) {
    auto cart = fetchCart();
    auto all = [](const CartModel&) { return true; };
    auto none = [](const CartModel&) { return false; };
    // Builds a filter that accepts the listed line ids. Their order has no effect on the text:
    // {20, 12} still gives "12|1,20|1", in cart order.
    auto only = [](std::initializer_list<int> ids) {
        // Copied into a vector that the returned filter owns, so the filter does not depend on how
        // long the initializer list's array lives.
        std::vector<int> wanted(ids);
        return [wanted](const CartModel& line) {
            return std::find(wanted.begin(), wanted.end(), line.cart_id) != wanted.end();
        };
    };
    // The texts are worked out while the table is filled, so the loop just compares. expected is a
    // C string, yet the comparison is by content because text is a std::string.
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    } cases[] = {
        {"every line, in store and line order", CartModel::cartIdList(cart, all), "12|1,15|2,20|1"},
        {"a line of each store", CartModel::cartIdList(cart, only({20, 12})), "12|1,20|1"},
        {"the second store alone", CartModel::cartIdList(cart, only({20})), "20|1"},
        {"nothing selected", CartModel::cartIdList(cart, none), ""},
        {"an empty cart", CartModel::cartIdList(StoreModelList{}, all), ""},
        {"pairs as given", CartModel::cartIdList({{12, 1}, {15, 3}, {20, 2}}), "12|1,15|3,20|2"},
        {"buying at once", CartModel::cartIdPair(101, 3), "101|3"},
        {"a video", CartModel::cartIdPair(230, 1), "230|1"},
        {"a 20-yuan voucher", CartModel::voucherText(20), "0|0|20"},
        {"a 150-yuan voucher", CartModel::voucherText(150), "0|0|150"},
        {"a voucher worth nothing", CartModel::voucherText(0), "0|0|0"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
}

TEST_F(CartModelTest, ALineWithoutOptionalPartsKeepsItsDefaults) {
    // The text "7" is read as the number 7, while "x" is no number and leaves 0 instead of failing
    // the whole record.
    auto line = makeRecord<CartModel>(base::Value::parse(R"({"cart_id":"7","goods_num":"x"})"));
    EXPECT_EQ(line->cart_id, 7);
    EXPECT_EQ(line->goods_num, 0);
    // A missing seller is a null pointer, not an empty record, so code that uses store has to test
    // it first.
    EXPECT_FALSE(line->store);
    EXPECT_TRUE(line->bl_goods_list.empty());
    EXPECT_TRUE(line->spec_name.empty());
    EXPECT_EQ(line->goods_name, "");
}

}  // namespace
