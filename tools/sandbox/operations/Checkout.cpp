// Buying: the preview of cart lines or of one goods, the freight for an
// address, placing the order (balance with the pay password, a voucher), and
// the member's vouchers and addresses. Amounts are worked in fen, so what the
// app shows and what it is asked to pay agree to the fen.

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr long long kCheckoutFirstPaySn = 820000000000000000;
constexpr long long kCheckoutFirstOrderSn = 8000000000000000;

std::string checkoutMemberId(Context& c) { return text(c.member().value("member_id", base::Value(""))); }

// "12.5", "12.50" or "12" yuan as fen; nothing for anything else or a third decimal.
std::optional<long long> checkoutFen(const std::string& yuan) {
    const auto dot = yuan.find('.');
    const std::string whole = yuan.substr(0, dot);
    std::string cents = dot == std::string::npos ? "" : yuan.substr(dot + 1);
    // The app writes amounts with six decimals ("12.500000"): zeros past the fen say nothing.
    while (cents.size() > 2 && cents.back() == '0') cents.pop_back();
    if (whole.empty() || whole.size() > 15 || cents.size() > 2) return std::nullopt;
    auto digits = [](const std::string& s) { return std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; }); };
    if (!digits(whole) || !digits(cents)) return std::nullopt;
    long long fen = 0;
    std::from_chars(whole.data(), whole.data() + whole.size(), fen);
    cents.resize(2, '0');
    return fen * 100 + (cents[0] - '0') * 10 + (cents[1] - '0');
}

long long checkoutFenOf(const base::Value& record, const char* field) {
    return checkoutFen(text(record.value(field, base::Value("0")))).value_or(0);
}

std::string checkoutYuan(long long fen) {
    std::string cents = std::to_string(fen % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    return std::to_string(fen / 100) + "." + cents;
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
    const auto memberId = checkoutMemberId(c);
    const bool fromCart = c.request().param("ifcart") == "1";
    const auto pairs = c.request().param("cart_id");
    auto refuse = [&refusal](const char* text) {
        refusal = text;
        return std::nullopt;
    };
    std::vector<CheckoutLine> lines;
    std::size_t from = 0;
    while (from < pairs.size()) {
        const auto comma = pairs.find(',', from);
        const auto pair = pairs.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        from = comma == std::string::npos ? pairs.size() : comma + 1;
        const auto bar = pair.find('|');
        long long quantity = 0;
        if (bar == std::string::npos ||
            std::from_chars(pair.data() + bar + 1, pair.data() + pair.size(), quantity).ec != std::errc()) {
            return refuse("参数错误");
        }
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
        if (quantity > number(goods->value("goods_storage", base::Value(0)))) return refuse("库存不足");
        CheckoutLine line;
        line.line = cartLine(c.state(), *goods, c.request(), cartId, quantity);
        line.storeId = text(goods->value("store_id", base::Value("")));
        line.sellerId = text(goods->value("seller_id", base::Value("")));
        line.amountFen = checkoutFenOf(*goods, "goods_price") * quantity;
        line.freightFen = checkoutFenOf(*goods, "goods_freight");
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
    const auto memberId = checkoutMemberId(c);
    base::Value stores = base::Value::array();
    base::Value freights = base::Value::array();
    for (const auto& store : checkoutStores(*lines)) {
        auto grouped = cartByStore(store.lines);
        auto& out = grouped[0];
        out["store_goods_total"] = checkoutYuan(store.goodsFen);
        if (auto* seller = c.state().find("members", "member_id", store.sellerId)) {
            out["store_avatar"] = publicMember(*seller, c.request())["member_avatar"];
        }
        stores.push_back(std::move(out));
        freights.push_back(checkoutYuan(store.freightFen));
    }
    // The freight of a preview is asked for by its hash; only the member's
    // newest preview is kept.
    const auto hash = c.state().randomHex(16);
    auto& hashes = c.state().root()["freight_hashes"];
    if (!hashes.is_object()) hashes = base::Value::object();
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
    const auto memberId = checkoutMemberId(c);
    const auto& hashes = c.state().root().value("freight_hashes", base::Value::object());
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
        if (number(voucher->value("voucher_price", base::Value(0))) != price) continue;
        if ((number(voucher->value("voucher_type", base::Value(0))) == 1) != video) continue;
        if (checkoutFenOf(*voucher, "voucher_limit") > goodsFen) continue;
        return voucher;
    }
    return nullptr;
}

bool checkoutPayPasswordMatches(State& state, const std::string& memberId, const std::string& typed) {
    const auto& all = state.root().value("pay_passwords", base::Value::object());
    if (!all.is_object() || !all.contains(memberId)) return false;
    // The pay password is kept as the login password is, so the same check serves.
    return state.checkPassword({{"password", all[memberId]}}, typed);
}

bool checkoutHasPayPassword(State& state, const std::string& memberId) {
    const auto& all = state.root().value("pay_passwords", base::Value::object());
    return all.is_object() && all.contains(memberId);
}

Reply buyStep2(Context& c) {
    std::string refusal;
    auto lines = checkoutLines(c, refusal);
    if (!lines) return Reply::refuse(refusal);
    const auto memberId = checkoutMemberId(c);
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
        long long price = 0;
        const char* first = voucherParam.data() + (bar == std::string::npos ? 0 : bar + 1);
        if (std::from_chars(first, voucherParam.data() + voucherParam.size(), price).ec != std::errc() || price <= 0) {
            return Reply::refuse("参数错误");
        }
        voucher = checkoutVoucher(c.state(), memberId, price, goodsFen, video);
        if (!voucher) return Reply::refuse("该礼券不可用");
        dueFen = std::max(0LL, dueFen - price * 100);
    }

    long long balanceFen = 0;
    if (c.request().param("pd_pay") == "1") {
        auto amount = checkoutFen(c.request().param("pd_amount"));
        if (!amount || *amount <= 0) return Reply::refuse("余额支付金额不正确");
        if (!checkoutHasPayPassword(c.state(), memberId)) return Reply::refuse("请先设置支付密码");
        if (!checkoutPayPasswordMatches(c.state(), memberId, c.request().param("member_paypwd"))) {
            return Reply::refuse("支付密码错误");
        }
        if (*amount > checkoutFenOf(c.member(), "available_predeposit")) return Reply::refuse("余额不足");
        // Never more than is left to pay.
        balanceFen = std::min(*amount, dueFen);
        dueFen -= balanceFen;
    }

    const auto paySn = std::to_string(c.state().nextNumber("pay_sn", kCheckoutFirstPaySn));
    const auto now = std::to_string(c.state().now());
    const bool paid = dueFen == 0;
    std::string firstOrderSn;
    for (const auto& store : stores) {
        const auto orderId = std::to_string(c.state().nextNumber("order_id", 9000));
        const auto orderSn = std::to_string(c.state().nextNumber("order_sn", kCheckoutFirstOrderSn));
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
                             {"goods_amount", checkoutYuan(store.goodsFen)},
                             {"shipping_fee", checkoutYuan(video ? 0 : store.freightFen)},
                             {"order_amount", checkoutYuan(store.goodsFen + (video ? 0 : store.freightFen))},
                             {"order_state", paid ? "20" : "10"},
                             {"payment_code", paid ? "predeposit" : "online"},
                             {"add_time", now},
                             {"is_video", video ? "1" : "0"},
                             {"extend_order_goods", goods}};
        if (address) order["reciver_info"] = *address;
        c.state().list("orders").push_back(std::move(order));
    }
    c.state().list("payments").push_back({{"pay_sn", paySn},
                                          {"member_id", memberId},
                                          {"goods_amount", checkoutYuan(goodsFen)},
                                          {"shipping_fee", checkoutYuan(freightFen)},
                                          {"pd_amount", checkoutYuan(balanceFen)},
                                          {"voucher_price", voucher ? text((*voucher)["voucher_price"]) : "0"},
                                          {"api_pay_amount", checkoutYuan(dueFen)},
                                          {"state", paid ? "paid" : "unpaid"}});
    if (voucher) {
        (*voucher)["voucher_state"] = "2";
        (*voucher)["voucher_order_sn"] = firstOrderSn;
    }
    if (balanceFen > 0) {
        c.member()["available_predeposit"] = checkoutYuan(checkoutFenOf(c.member(), "available_predeposit") - balanceFen);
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
    return Reply::ok({{"pay_sn", paySn}, {"order_sn", firstOrderSn}, {"api_pay_amount", checkoutYuan(dueFen)}});
}

// Vouchers in the order they were granted; `keep` picks which.
template <class Keep>
Reply checkoutVoucherList(Context& c, Keep keep) {
    base::Value out = base::Value::array();
    for (auto* voucher : checkoutOwned(c.state(), "vouchers", checkoutMemberId(c), "voucher_owner_id")) {
        if (keep(*voucher)) out.push_back(*voucher);
    }
    return Reply::ok(std::move(out));
}

bool checkoutUnused(const base::Value& voucher) { return text(voucher.value("voucher_state", base::Value(""))) == "1"; }

bool checkoutVideoVoucher(const base::Value& voucher) { return number(voucher.value("voucher_type", base::Value(0))) == 1; }

Reply addressList(Context& c) {
    base::Value out = base::Value::array();
    for (auto* address : checkoutOwned(c.state(), "addresses", checkoutMemberId(c), "member_id")) out.push_back(*address);
    return Reply::ok(std::move(out));
}

}  // namespace

void addCheckoutOperations(Registry& registry) {
    registry.add("member_buy", "buy_step1", Access::Member, buyStep1);
    registry.add("member_buy", "change_address", Access::Member, changeAddress);
    registry.add("member_buy", "buy_step2", Access::Member, buyStep2);
    registry.add("member_index", "member_voucher_list", Access::Member,
                 [](Context& c) { return checkoutVoucherList(c, [](const base::Value&) { return true; }); });
    registry.add("member_buy", "member_availablevoucher_list", Access::Member, [](Context& c) {
        const auto amount = checkoutFen(c.request().param("order_amount"));
        if (!amount) return Reply::refuse("参数错误");
        return checkoutVoucherList(c, [&](const base::Value& v) {
            return checkoutUnused(v) && !checkoutVideoVoucher(v) && checkoutFenOf(v, "voucher_limit") <= *amount;
        });
    });
    registry.add("member_buy", "member_avavideovoucher_list", Access::Member, [](Context& c) {
        return checkoutVoucherList(c, [](const base::Value& v) { return checkoutUnused(v) && checkoutVideoVoucher(v); });
    });
    registry.add("member_address", "address_list", Access::Member, addressList);
}

}  // namespace sandbox
