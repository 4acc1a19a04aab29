// What the goods detail does to a goods: praise or dislike it, forward it into
// the art circle, count a share, keep it among the favorites, put it into the
// cart. The member's favorites, attitudes and cart lines are kept in the
// state, so the detail and the cart show them again.

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

// A cart line as the app shows it.
base::Value cartLine(State& state, const base::Value& goods, const Request& request, const std::string& cartId,
                     long long quantity) {
    auto summary = goodsSummary(state, goods, request);
    base::Value line = {{"cart_id", cartId},
                        {"goods_id", summary["goods_id"]},
                        {"goods_name", summary["goods_name"]},
                        {"goods_price", summary["goods_price"]},
                        {"goods_num", std::to_string(quantity)},
                        {"goods_image_url", summary["goods_image_url"]},
                        {"store_id", goods.value("store_id", base::Value(""))},
                        {"store_name", goods.value("store_name", base::Value(""))}};
    return line;
}

// Lines grouped by store, stores in the order their first line came.
base::Value cartByStore(const std::vector<base::Value>& lines) {
    base::Value stores = base::Value::array();
    for (const auto& line : lines) {
        base::Value* store = nullptr;
        for (auto& s : stores) {
            if (s["store_id"] == line["store_id"]) store = &s;
        }
        if (!store) {
            stores.push_back({{"store_id", line["store_id"]}, {"store_name", line["store_name"]},
                              {"cart_list", base::Value::array()}});
            store = &stores.back();
        }
        (*store)["cart_list"].push_back(line);
    }
    return stores;
}

namespace {

base::Value* detailGoods(Context& c, const std::string& goodsId) { return c.state().find("goods", "goods_id", goodsId); }

void detailCount(base::Value& goods, const char* field) {
    goods[field] = std::to_string(number(goods.value(field, base::Value(0))) + 1);
}

// The member's entry of a list kept per member and goods, or null.
base::Value* detailEntry(State& state, const char* list, const std::string& memberId, const std::string& goodsId) {
    for (auto& entry : state.list(list)) {
        if (text(entry.value("member_id", base::Value(""))) == memberId &&
            text(entry.value("goods_id", base::Value(""))) == goodsId) {
            return &entry;
        }
    }
    return nullptr;
}

Reply attitude(Context& c) {
    const auto goodsId = c.request().param("goods_id");
    auto* goods = detailGoods(c, goodsId);
    if (!goods) return Reply::refuse("该商品不存在");
    const auto isPraise = c.request().param("is_praise");
    if (isPraise != "0" && isPraise != "1") return Reply::refuse("参数错误");
    const auto memberId = c.memberId();
    if (auto* entry = detailEntry(c.state(), "attitudes", memberId, goodsId)) {
        return Reply::refuse(text((*entry)["is_praise"]) == "1" ? "您已经赞过了" : "您已经踩过了");
    }
    c.state().list("attitudes").push_back({{"member_id", memberId}, {"goods_id", goodsId}, {"is_praise", isPraise}});
    detailCount(*goods, isPraise == "1" ? "goods_praise_num" : "goods_despise_num");
    c.changed();
    return Reply::ok("操作成功");
}

// Forwarding and sharing only count on the goods.
Reply countOnGoods(Context& c, const char* field, const char* answer) {
    auto* goods = detailGoods(c, c.request().param("goods_id"));
    if (!goods) return Reply::refuse("该商品不存在");
    detailCount(*goods, field);
    c.changed();
    return Reply::ok(answer);
}

Reply addFavorite(Context& c) {
    const auto goodsId = c.request().param("goods_id");
    if (!detailGoods(c, goodsId)) return Reply::refuse("该商品不存在");
    const auto memberId = c.memberId();
    if (detailEntry(c.state(), "favorites", memberId, goodsId)) return Reply::refuse("您已经收藏过该商品");
    c.state().list("favorites").push_back({{"member_id", memberId}, {"goods_id", goodsId}});
    c.changed();
    return Reply::ok("添加收藏成功");
}

// One id or several joined by ",".
Reply removeFavorites(Context& c) {
    const auto memberId = c.memberId();
    const auto ids = c.request().param("goods_id");
    auto& favorites = c.state().list("favorites");
    std::size_t removed = 0;
    std::size_t from = 0;
    while (from <= ids.size()) {
        auto comma = ids.find(',', from);
        auto id = ids.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        for (auto it = favorites.begin(); it != favorites.end(); ++it) {
            if (text(it->value("member_id", base::Value(""))) == memberId &&
                text(it->value("goods_id", base::Value(""))) == id) {
                favorites.erase(it);
                ++removed;
                break;
            }
        }
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    if (removed == 0) return Reply::refuse("该商品不在收藏中");
    c.changed();
    return Reply::ok("删除收藏成功");
}

Reply addToCart(Context& c) {
    const auto goodsId = c.request().param("goods_id");
    auto* goods = detailGoods(c, goodsId);
    if (!goods) return Reply::refuse("该商品不存在");
    const long long quantity = c.request().intParam("quantity");
    if (quantity < 1) return Reply::refuse("购买数量不正确");
    // Both counts are at most the stock, so their sum cannot overflow.
    const long long stock = number(goods->value("goods_storage", base::Value(0)));
    if (quantity > stock) return Reply::refuse(stockRefusal(stock));
    const auto memberId = c.memberId();
    for (auto& line : c.state().list("cart")) {
        if (text(line["member_id"]) == memberId && text(line["goods_id"]) == goodsId) {
            const long long held = std::clamp(number(line["goods_num"]), 0LL, stock);
            if (held + quantity > stock) return Reply::refuse(stockRefusal(stock));
            line["goods_num"] = std::to_string(held + quantity);
            c.changed();
            return Reply::ok("成功添加购物车");
        }
    }
    const auto cartId = std::to_string(c.state().nextNumber("cart_id", 500));
    c.state().list("cart").push_back(
        {{"cart_id", cartId}, {"member_id", memberId}, {"goods_id", goodsId}, {"goods_num", std::to_string(quantity)}});
    c.changed();
    return Reply::ok("成功添加购物车");
}

Reply cartList(Context& c) {
    const auto memberId = c.memberId();
    std::vector<base::Value> lines;
    std::map<std::string, std::string> sellers;  // store id → its owner's member id
    for (const auto& entry : c.state().list("cart")) {
        if (text(entry.value("member_id", base::Value(""))) != memberId) continue;
        auto* goods = detailGoods(c, text(entry["goods_id"]));
        if (!goods) continue;
        lines.push_back(cartLine(c.state(), *goods, c.request(), text(entry["cart_id"]), number(entry["goods_num"])));
        sellers[text(goods->value("store_id", base::Value("")))] = text(goods->value("seller_id", base::Value("")));
    }
    // The cart shows each store group with its owner's picture.
    auto stores = cartByStore(lines);
    for (auto& store : stores) {
        if (auto* seller = c.state().find("members", "member_id", sellers[text(store["store_id"])])) {
            store["member_avatar"] = avatarUrl(c.request(), *seller);
        }
    }
    return Reply::ok(std::move(stores));
}

}  // namespace

bool isFavorite(State& state, const std::string& memberId, const std::string& goodsId) {
    return detailEntry(state, "favorites", memberId, goodsId) != nullptr;
}

std::string attitudeOf(State& state, const std::string& memberId, const std::string& goodsId) {
    auto* entry = detailEntry(state, "attitudes", memberId, goodsId);
    return entry ? text((*entry)["is_praise"]) : "-1";
}

std::string htmlEscaped(const std::string& raw) {
    std::string out;
    for (char ch : raw) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += ch;
        }
    }
    return out;
}

std::optional<std::string> productPage(State& state, const std::string& goodsId) {
    auto* goods = state.find("goods", "goods_id", goodsId);
    if (!goods) return std::nullopt;
    auto field = [&](const char* name) { return htmlEscaped(text(goods->value(name, base::Value("")))); };
    std::string page = "<html><head><meta charset=\"utf-8\"><title>" + field("goods_name") + "</title></head><body>";
    page += "<h3>" + field("goods_name") + "</h3>";
    page += "<p>¥" + field("goods_price") + "</p>";
    if (!field("goods_size").empty()) page += "<p>尺码：" + field("goods_size") + "</p>";
    if (!field("goods_material").empty()) page += "<p>材质：" + field("goods_material") + "</p>";
    page += "<p>库存：" + field("goods_storage") + "</p></body></html>";
    return page;
}

void addDetailOperations(Registry& registry) {
    registry.add("member_index", "member_attitudes", Access::Member, attitude);
    registry.add("member_index", "member_traces_goods", Access::Member,
                 [](Context& c) { return countOnGoods(c, "goods_transpond_num", "转发成功"); });
    registry.add("goods", "member_share", Access::Open,
                 [](Context& c) { return countOnGoods(c, "goods_share_num", "分享成功"); });
    registry.add("member_favorites", "favorites_add", Access::Member, addFavorite);
    registry.add("member_favorites", "favorites_del", Access::Member, removeFavorites);
    registry.add("member_cart", "cart_add", Access::Member, addToCart);
    registry.add("member_cart", "cart_list", Access::Member, cartList);
}

}  // namespace sandbox
