// Buying: the preview of cart lines or of one goods, the freight for an
// address, placing the order (balance with the pay password, a voucher), and
// the member's vouchers. Amounts are worked in fen, so what the
// app shows and what it is asked to pay agree to the fen.

#include <algorithm>
#include <limits>
#include <map>
#include <string_view>
#include <optional>
#include <string>
#include <vector>

#include "tools/sandbox/operations/ExhibitionDates.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/OrderBook.hpp"
#include "tools/sandbox/operations/Records.hpp"
#include "tools/sandbox/operations/OnSale.hpp"

namespace sandbox {

namespace {

constexpr long long kCheckoutFirstPaySn = 820000000000000000;
constexpr long long kCheckoutFirstOrderSn = 8000000000000000;

// The next number of `counter` that no record of `list` carries yet: the
// sample orders' numbers lie ahead of the counters, and a new order never
// takes one of theirs.
std::string checkoutUnusedNumber(State& state, const char* counter, long long floor, const char* list, const char* field) {
    for (;;) {
        auto number = std::to_string(state.nextNumber(counter, floor));
        // A pay number is named by orders as well as by payments.
        if (!state.find(list, field, number) && !state.find("orders", field, number)) return number;
    }
}

struct CheckoutLine {
    base::Value line;
    std::string storeId;
    std::string sellerId;
    long long amountFen = 0;
    long long freightFen = 0;
    int kind = 0;
};

// The lines `cart_id` names: "id|quantity" pairs joined by ",", the ids being
// goods (ifcart 0) or the member's cart lines (ifcart 1). Nothing, with the
// refusal's text, when one of them cannot be bought.
std::optional<std::vector<CheckoutLine>> checkoutLines(Context& c, std::string& refusal) {
    const auto memberId = c.memberId();
    const bool fromCart = c.request().param("ifcart") == "1";
    const auto pairs = c.request().param("cart_id");
    auto refuse = [&refusal](const char* text) {
        refusal = text;
        return std::nullopt;
    };
    std::vector<CheckoutLine> lines;
    std::map<std::string, long long> askedOf;
    std::size_t from = 0;
    while (from < pairs.size()) {
        const auto comma = pairs.find(',', from);
        const auto pair = pairs.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        from = comma == std::string::npos ? pairs.size() : comma + 1;
        const auto bar = pair.find('|');
        if (bar == std::string::npos) return refuse("参数错误");
        const auto parsed = integerOf(std::string_view(pair).substr(bar + 1), std::numeric_limits<long long>::min(),
                                      std::numeric_limits<long long>::max());
        if (!parsed) return refuse("参数错误");
        const long long quantity = *parsed;
        if (quantity < 1) return refuse("购买数量不正确");
        const auto id = pair.substr(0, bar);
        std::string goodsId = id;
        std::string cartId = "0";
        if (fromCart) {
            auto* entry = c.state().find("cart", "cart_id", id);
            if (!entry || text((*entry)["member_id"]) != memberId) return refuse("购物车中没有该商品");
            goodsId = text((*entry)["goods_id"]);
            cartId = id;
        }
        auto* goods = c.state().find("goods", "goods_id", goodsId);
        if (!goods) return refuse("该商品不存在");
        // Sold out is told by the stock check below.
        if (const auto tab = reviewTab(*goods); tab != ReviewTab::OnSale && tab != ReviewTab::Sold) {
            return refuse("该商品已下架");
        }
        // Lines of the same goods count together: one painting is not sold twice in one order.
        const long long stock = number(goods->value("goods_storage", base::Value(0)));
        auto& asked = askedOf[goodsId];
        if (quantity > stock || asked > stock - quantity) return refuse(stockRefusal(stock));
        asked += quantity;
        CheckoutLine line;
        line.line = cartLine(c.state(), *goods, c.request(), cartId, quantity);
        line.storeId = text(goods->value("store_id", base::Value("")));
        line.sellerId = text(goods->value("seller_id", base::Value("")));
        line.amountFen = storedFen(*goods, "goods_price") * quantity;
        line.freightFen = storedFen(*goods, "goods_freight");
        line.kind = goodsKind(*goods);
        lines.push_back(std::move(line));
    }
    if (lines.empty()) return refuse("请选择要购买的商品");
    return lines;
}

// The stores of the lines, in order, each with its goods total and freight:
// a store ships all its lines in one parcel at its dearest line's freight.
struct CheckoutStore {
    std::string storeId;
    std::string storeName;
    std::string sellerId;
    long long goodsFen = 0;
    long long freightFen = 0;
    std::vector<base::Value> lines;
};

std::vector<CheckoutStore> checkoutStores(const std::vector<CheckoutLine>& lines) {
    std::vector<CheckoutStore> stores;
    for (const auto& line : lines) {
        auto it = std::find_if(stores.begin(), stores.end(), [&](const auto& s) { return s.storeId == line.storeId; });
        if (it == stores.end()) {
            stores.push_back({line.storeId, text(line.line.value("store_name", base::Value(""))), line.sellerId, 0, 0, {}});
            it = std::prev(stores.end());
        }
        it->goodsFen += line.amountFen;
        it->freightFen = std::max(it->freightFen, line.freightFen);
        it->lines.push_back(line.line);
    }
    return stores;
}

std::vector<base::Value*> checkoutOwned(State& state, const char* list, const std::string& memberId, const char* owner) {
    std::vector<base::Value*> found;
    for (auto& entry : state.list(list)) {
        if (text(entry.value(owner, base::Value(""))) == memberId) found.push_back(&entry);
    }
    return found;
}

base::Value* checkoutDefaultAddress(State& state, const std::string& memberId) {
    auto addresses = checkoutOwned(state, "addresses", memberId, "member_id");
    for (auto* address : addresses) {
        if (text(address->value("is_default", base::Value("0"))) == "1") return address;
    }
    return addresses.empty() ? nullptr : addresses.front();
}

Reply buyStep1(Context& c) {
    std::string refusal;
    auto lines = checkoutLines(c, refusal);
    if (!lines) return Reply::refuse(refusal);
    const auto memberId = c.memberId();
    base::Value stores = base::Value::array();
    base::Value freights = base::Value::array();
    for (const auto& store : checkoutStores(*lines)) {
        auto grouped = cartByStore(store.lines);
        auto& out = grouped[0];
        out["store_goods_total"] = yuanText(store.goodsFen);
        if (auto* seller = c.state().find("members", "member_id", store.sellerId)) {
            out["store_avatar"] = avatarUrl(c.request(), *seller);
        }
        stores.push_back(std::move(out));
        freights.push_back(yuanText(store.freightFen));
    }
    // The freight of a preview is asked for by its hash; only the member's
    // newest preview is kept.
    const auto hash = c.state().randomHex(16);
    auto& hashes = c.state().object("freight_hashes");
    hashes[memberId] = {{"freight_hash", hash}, {"freights", freights}};
    c.changed();
    base::Value preview = {{"store_cart_list", stores},
                           {"freight_hash", hash},
                           {"available_predeposit", c.member().value("available_predeposit", base::Value("0.00"))}};
    if (auto* address = checkoutDefaultAddress(c.state(), memberId)) preview["address_info"] = *address;
    return Reply::ok(std::move(preview));
}

// The freight of every store of the member's newest preview, in its order.
Reply changeAddress(Context& c) {
    const auto memberId = c.memberId();
    const auto& hashes = c.state().read().value("freight_hashes", base::Value::object());
    const auto kept = hashes.is_object() ? hashes.value(memberId, base::Value::object()) : base::Value::object();
    if (text(kept.value("freight_hash", base::Value(""))) != c.request().param("freight_hash") ||
        c.request().param("freight_hash").empty()) {
        return Reply::refuse("参数错误");
    }
    if (c.request().intParam("city_id") <= 0 || c.request().intParam("area_id") <= 0) return Reply::refuse("请选择收货地址");
    base::Value list = base::Value::array();
    for (const auto& freight : kept.value("freights", base::Value::array())) list.push_back({{"store_freight", freight}});
    return Reply::ok({{"freight_list", list}});
}

// The member's unused voucher worth `price` whole yuan that an order of
// `goodsFen` may take: a video voucher for a video, a general one otherwise.
base::Value* checkoutVoucher(State& state, const std::string& memberId, long long price, long long goodsFen, bool video) {
    for (auto* voucher : checkoutOwned(state, "vouchers", memberId, "voucher_owner_id")) {
        if (text(voucher->value("voucher_state", base::Value(""))) != "1") continue;
        if (!voucherCurrent(datedVoucher(*voucher, state.sampleDay()), state.sampleDay())) continue;
        if (number(voucher->value("voucher_price", base::Value(0))) != price) continue;
        if ((number(voucher->value("voucher_type", base::Value(0))) == 1) != video) continue;
        if (storedFen(*voucher, "voucher_limit") > goodsFen) continue;
        return voucher;
    }
    return nullptr;
}

Reply buyStep2(Context& c) {
    std::string refusal;
    auto lines = checkoutLines(c, refusal);
    if (!lines) return Reply::refuse(refusal);
    const auto memberId = c.memberId();
    const bool video = c.request().param("is_video") == "1";
    if (video && std::any_of(lines->begin(), lines->end(), [](const auto& l) { return l.kind != 2; })) {
        return Reply::refuse("参数错误");
    }
    const auto stores = checkoutStores(*lines);
    base::Value* address = nullptr;
    if (!video) {
        address = c.state().find("addresses", "address_id", c.request().param("address_id"));
        if (!address || text((*address)["member_id"]) != memberId) return Reply::refuse("请选择收货地址");
    }

    long long goodsFen = 0;
    long long freightFen = 0;
    for (const auto& store : stores) {
        goodsFen += store.goodsFen;
        if (!video) freightFen += store.freightFen;
    }
    long long dueFen = goodsFen + freightFen;

    base::Value* voucher = nullptr;
    const auto voucherParam = c.request().param("voucher");
    if (!voucherParam.empty()) {
        const auto bar = voucherParam.rfind('|');
        const auto parsed = integerOf(std::string_view(voucherParam).substr(bar == std::string::npos ? 0 : bar + 1), 1,
                                      kMaxAmountFen / 100);
        if (!parsed) return Reply::refuse("参数错误");
        const long long price = *parsed;
        voucher = checkoutVoucher(c.state(), memberId, price, goodsFen, video);
        if (!voucher) return Reply::refuse("该礼券不可用");
        dueFen = std::max(0LL, dueFen - price * 100);
    }

    long long balanceFen = 0;
    if (c.request().param("pd_pay") == "1") {
        auto amount = fenOf(c.request().param("pd_amount"));
        if (!amount || *amount <= 0) return Reply::refuse("余额支付金额不正确");
        if (!c.member().contains(kPayPasswordField)) return Reply::refuse("请先设置支付密码");
        if (auto wait = guessRefusal(c, c.member(), "pay"); !wait.empty()) return Reply::refuse(wait);
        const bool right = checkPayPassword(c.state(), c.member(), c.request().param("member_paypwd"));
        countGuess(c, c.member(), "pay", right);
        if (!right) return Reply::refuse("支付密码错误");
        if (*amount > storedFen(c.member(), "available_predeposit")) return Reply::refuse("余额不足");
        // Never more than is left to pay.
        balanceFen = std::min(*amount, dueFen);
        dueFen -= balanceFen;
    }

    const auto paySn = checkoutUnusedNumber(c.state(), "pay_sn", kCheckoutFirstPaySn, "payments", "pay_sn");
    const auto now = std::to_string(c.state().now());
    const bool paid = dueFen == 0;
    std::string firstOrderSn;
    // Each order keeps its share of the voucher, in proportion to its amount,
    // and of the balance, taken in the orders' order: every detail shows
    // what the member paid for it and the balance it used, and a refund
    // gives back what was paid.
    std::vector<long long> orderFens;
    for (const auto& store : stores) orderFens.push_back(store.goodsFen + (video ? 0 : store.freightFen));
    const auto voucherFens =
        order_book::voucherShares(voucher ? number((*voucher)["voucher_price"]) * 100 : 0, orderFens);
    long long balanceLeftFen = balanceFen;
    for (std::size_t i = 0; i < stores.size(); ++i) {
        const auto& store = stores[i];
        const long long byVoucherFen = voucherFens[i];
        const long long byBalanceFen = std::min(balanceLeftFen, orderFens[i] - byVoucherFen);
        balanceLeftFen -= byBalanceFen;
        const auto orderId = checkoutUnusedNumber(c.state(), "order_id", 9000, "orders", "order_id");
        const auto orderSn = checkoutUnusedNumber(c.state(), "order_sn", kCheckoutFirstOrderSn, "orders", "order_sn");
        if (firstOrderSn.empty()) firstOrderSn = orderSn;
        base::Value goods = base::Value::array();
        for (const auto& line : store.lines) {
            goods.push_back({{"goods_id", line["goods_id"]},       {"goods_name", line["goods_name"]},
                             {"goods_price", line["goods_price"]}, {"goods_num", line["goods_num"]},
                             {"goods_image_url", line["goods_image_url"]}});
        }
        base::Value order = {{"order_id", orderId},
                             {"order_sn", orderSn},
                             {"pay_sn", paySn},
                             {"buyer_id", memberId},
                             {"store_id", store.storeId},
                             {"store_name", store.storeName},
                             {"goods_amount", yuanText(store.goodsFen)},
                             {"shipping_fee", yuanText(video ? 0 : store.freightFen)},
                             // Goods and freight; replies take the voucher's share off.
                             {"order_amount", yuanText(orderFens[i])},
                             {"voucher_amount", yuanText(byVoucherFen)},
                             {"order_state", paid ? "20" : "10"},
                             {"payment_code", paid ? "predeposit" : "online"},
                             {"payment_name", order_book::paymentName(c.state(), paid ? "predeposit" : "online")},
                             {"pd_amount", yuanText(byBalanceFen)},
                             {"add_time", now},
                             {"is_video", video ? "1" : "0"},
                             {"extend_order_goods", goods}};
        if (paid) order_book::markOrderPaid(order, now);
        if (address) order["reciver_info"] = *address;
        c.state().append("orders", std::move(order));
    }
    c.state().append("payments", {{"pay_sn", paySn},
                                  {"member_id", memberId},
                                  {"goods_amount", yuanText(goodsFen)},
                                  {"shipping_fee", yuanText(freightFen)},
                                  {"pd_amount", yuanText(balanceFen)},
                                  {"voucher_price", voucher ? text((*voucher)["voucher_price"]) : "0"},
                                  {"api_pay_amount", yuanText(dueFen)},
                                  {"state", paid ? "paid" : "unpaid"}});
    if (paid) sellFromStock(c.state(), paySn);
    if (voucher) {
        (*voucher)["voucher_state"] = "2";
        (*voucher)["voucher_order_sn"] = firstOrderSn;
    }
    if (balanceFen > 0) {
        c.member()["available_predeposit"] = yuanText(storedFen(c.member(), "available_predeposit") - balanceFen);
    }
    if (c.request().param("ifcart") == "1") {
        auto& cart = c.state().list("cart");
        for (const auto& line : *lines) {
            const auto cartId = text(line.line["cart_id"]);
            cart.erase(std::remove_if(cart.begin(), cart.end(), [&](const auto& e) { return text(e["cart_id"]) == cartId; }),
                       cart.end());
        }
    }
    c.changed();
    return Reply::ok({{"pay_sn", paySn}, {"order_sn", firstOrderSn}, {"api_pay_amount", yuanText(dueFen)}});
}

// Vouchers in the order they were granted, dated as served; `keep` picks which.
template <class Keep>
Reply checkoutVoucherList(Context& c, Keep keep) {
    base::Value out = base::Value::array();
    for (auto* voucher : checkoutOwned(c.state(), "vouchers", c.memberId(), "voucher_owner_id")) {
        auto dated = datedVoucher(*voucher, c.state().sampleDay());
        if (keep(dated)) out.push_back(std::move(dated));
    }
    return Reply::ok(std::move(out));
}

// Unused and within its dates today.
bool checkoutUsable(Context& c, const base::Value& voucher) {
    return text(voucher.value("voucher_state", base::Value(""))) == "1" && voucherCurrent(voucher, c.state().sampleDay());
}

bool checkoutVideoVoucher(const base::Value& voucher) { return number(voucher.value("voucher_type", base::Value(0))) == 1; }

}  // namespace

void addCheckoutOperations(Registry& registry) {
    registry.add("member_buy", "buy_step1", Access::Member, buyStep1);
    registry.add("member_buy", "change_address", Access::Member, changeAddress);
    registry.add("member_buy", "buy_step2", Access::Member, buyStep2);
    registry.add("member_index", "member_voucher_list", Access::Member,
                 [](Context& c) { return checkoutVoucherList(c, [](const base::Value&) { return true; }); });
    registry.add("member_buy", "member_availablevoucher_list", Access::Member, [](Context& c) {
        const auto amount = fenOf(c.request().param("order_amount"));
        if (!amount) return Reply::refuse("参数错误");
        return checkoutVoucherList(c, [&](const base::Value& v) {
            return checkoutUsable(c, v) && !checkoutVideoVoucher(v) && storedFen(v, "voucher_limit") <= *amount;
        });
    });
    registry.add("member_buy", "member_avavideovoucher_list", Access::Member, [](Context& c) {
        return checkoutVoucherList(c, [&](const base::Value& v) { return checkoutUsable(c, v) && checkoutVideoVoucher(v); });
    });
    // The videos the member has paid for, for the bought-videos list.
    registry.add("member_index", "member_buy_videos", Access::Member, [](Context& c) {
        base::Value list = base::Value::array();
        for (const auto& id : boughtVideoIds(c.state(), c.memberId())) {
            if (const auto* goods = c.state().find("goods", "goods_id", id)) {
                auto bought = goodsSummary(c.state(), *goods, c.request());
                // The list shows when the video was published as it comes.
                bought["goods_addtime"] =
                    order_book::timeText(text(goods->value("goods_addtime", base::Value(""))));
                list.push_back(std::move(bought));
            }
        }
        return Reply::ok(std::move(list));
    });
}

}  // namespace sandbox
