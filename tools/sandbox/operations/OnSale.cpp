// The seller's own goods: the centre's counters (orders to ship, open
// refunds, goods on sale by kind), a video uploaded before publishing, the
// lists by review state and the batch actions on them. Whose goods they are
// comes from the session key alone; an id that is not the member's own makes
// the whole batch refused, so nothing changes half-way.

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/sandbox/operations/OnSale.hpp"
#include "tools/sandbox/operations/OrderBook.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr std::size_t kMaxBatch = 100;
constexpr const char* kNoGoods = "请选择商品";
constexpr const char* kNotYours = "商品不存在";

std::string goodsField(const base::Value& goods, const char* name) {
    return text(goods.value(name, base::Value("")));
}

bool isSellers(const base::Value& goods, const base::Value& member) {
    return goodsField(goods, "seller_id") == goodsField(member, "member_id");
}

// The tab a list operation asks for, as the app numbers it for the kind.
std::optional<ReviewTab> tabOf(int kind, long long type) {
    if (type == 1) return ReviewTab::AwaitingReview;
    if (type == 2) return ReviewTab::OnSale;
    if (kind == 2) return type == 3 ? std::optional(ReviewTab::OffShelf) : std::nullopt;
    if (type == 3) return ReviewTab::Sold;
    if (type == 4) return ReviewTab::OffShelf;
    return std::nullopt;
}

Reply onSaleList(Context& c, int kind) {
    const auto type = order_book::strictNumber(c.request().param("type"));
    const auto page = c.request().page();
    auto tab = type ? tabOf(kind, *type) : std::nullopt;
    if (!tab) return Reply::refuse(Registry::kBadParameter);
    std::vector<base::Value*> listed;
    for (auto& goods : c.state().list("goods")) {
        if (isSellers(goods, c.member()) && goodsKind(goods) == kind && reviewTab(goods) == *tab) {
            listed.push_back(&goods);
        }
    }
    return Reply::ok(order_book::pageOf(c, listed, page, [](Context& ctx, const base::Value& goods) {
        base::Value out = goodsSummary(ctx.state(), goods, ctx.request());
        out["goods_commonid"] = goodsField(goods, "goods_commonid");
        out["goods_addtime"] = goodsField(goods, "goods_addtime");
        return out;
    }));
}

// The member's own goods named by "goods_id" (ids joined by ","), or why not.
struct Batch {
    std::vector<base::Value*> goods;
    std::string refusal;
};

Batch ownGoods(Context& c) {
    Batch batch;
    const auto ids = c.request().param("goods_id");
    if (ids.empty()) return {{}, kNoGoods};
    std::set<std::string> seen;
    std::size_t from = 0;
    while (from <= ids.size()) {
        const auto comma = std::min(ids.find(',', from), ids.size());
        const auto id = order_book::strictNumber(ids.substr(from, comma - from));
        if (!id) return {{}, Registry::kBadParameter};
        if (seen.insert(std::to_string(*id)).second) {
            if (seen.size() > kMaxBatch) return {{}, "一次最多处理100件商品"};
            auto* goods = c.state().find("goods", "goods_id", std::to_string(*id));
            if (!goods || !isSellers(*goods, c.member()) || reviewTab(*goods) == ReviewTab::None) {
                return {{}, kNotYours};
            }
            batch.goods.push_back(goods);
        }
        from = comma + 1;
    }
    return batch;
}

// Applies `change` to every named goods when each is in one of `allowed`.
Reply batchAction(Context& c, std::initializer_list<ReviewTab> allowed, const char* wrongState,
                  void (*change)(base::Value&), const char* done) {
    auto batch = ownGoods(c);
    if (!batch.refusal.empty()) return Reply::refuse(batch.refusal);
    for (auto* goods : batch.goods) {
        if (std::find(allowed.begin(), allowed.end(), reviewTab(*goods)) == allowed.end()) {
            return Reply::refuse(wrongState);
        }
    }
    for (auto* goods : batch.goods) change(*goods);
    c.changed();
    return Reply::ok(done);
}

Reply onSaleCount(Context& c) {
    const auto& member = c.member();
    long long counts[4] = {0, 0, 0, 0};
    for (const auto& goods : c.state().list("goods")) {
        if (isSellers(goods, member) && reviewTab(goods) == ReviewTab::OnSale) ++counts[goodsKind(goods) % 4];
    }
    long long delivery = 0, refunds = 0;
    for (const auto& order : c.state().list("orders")) {
        if (order_book::orderState(order) == 20 && order_book::isSeller(c.state(), order, member)) ++delivery;
    }
    for (const auto& refund : c.state().list("refunds")) {
        if (goodsField(refund, "seller_id") == goodsField(member, "member_id") &&
            goodsField(refund, "refund_state") != "3") {
            ++refunds;
        }
    }
    return Reply::ok({{"online_paints", std::to_string(counts[1])},
                      {"online_videos", std::to_string(counts[2])},
                      {"online_clothes", std::to_string(counts[3])},
                      {"delivery", std::to_string(delivery)},
                      {"refund", std::to_string(refunds)}});
}

// A movie the seller publishes next: kept under the data folder, answered
// with the address it is served at.
Reply uploadVideo(Context& c) {
    if (!isVerifiedSeller(c.member())) return Reply::refuse(kNotVerified);
    const Request::File* video = nullptr;
    for (const auto& file : c.request().files) {
        if (file.name == "video") video = &file;
    }
    if (!video) return Reply::refuse("请选择视频");
    if (video->bytes.empty()) return Reply::refuse("视频文件为空");
    const std::string name = std::to_string(c.state().nextNumber("uploaded_video", 0)) + "_" + c.state().randomHex(8);
    if (!c.state().writeBlob(uploadedVideoBlob(name), video->bytes)) return Reply::refuse("视频保存失败，请稍后再试");
    c.changed();
    return Reply::ok(c.request().origin + "/videos/uploaded/" + name + ".mov");
}

}  // namespace

ReviewTab reviewTab(const base::Value& goods) {
    if (goodsField(goods, "seller_deleted") == "1") return ReviewTab::None;
    if (goodsField(goods, "goods_verify") == "10") return ReviewTab::AwaitingReview;
    if (goodsField(goods, "goods_verify") != "1") return ReviewTab::None;
    if (goodsField(goods, "goods_state") == "0") return ReviewTab::OffShelf;
    if (goodsKind(goods) != 2 && goodsField(goods, "goods_storage") == "0") return ReviewTab::Sold;
    return ReviewTab::OnSale;
}

bool isListed(const base::Value& goods) { return reviewTab(goods) == ReviewTab::OnSale; }

bool isVerifiedSeller(const base::Value& member) { return goodsField(member, "member_is_vip") == "1"; }

std::string uploadedVideoBlob(const std::string& name) { return "video_" + name + ".mov"; }

bool isUploadedVideoName(const std::string& name) {
    const auto cut = name.find('_');
    if (cut == std::string::npos || cut == 0 || cut + 17 != name.size()) return false;
    return std::all_of(name.begin(), name.begin() + static_cast<long>(cut), [](char ch) { return ch >= '0' && ch <= '9'; }) &&
           std::all_of(name.begin() + static_cast<long>(cut) + 1, name.end(),
                       [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'); });
}

void addOnSaleOperations(Registry& registry) {
    registry.add("member_onsell", "member_onsell_count", Access::Member, onSaleCount);
    registry.add("member_onsell", "member_onsell_paintings", Access::Member, [](Context& c) { return onSaleList(c, 1); });
    registry.add("member_onsell", "member_onsell_videos", Access::Member, [](Context& c) { return onSaleList(c, 2); });
    registry.add("member_onsell", "member_onsell_clothes", Access::Member, [](Context& c) { return onSaleList(c, 3); });
    registry.add("member_onsell", "member_toexamine_del", Access::Member, [](Context& c) {
        return batchAction(c, {ReviewTab::AwaitingReview, ReviewTab::OffShelf}, "只能删除待审核或已下架的商品",
                           [](base::Value& g) { g["seller_deleted"] = "1"; }, "删除成功");
    });
    registry.add("member_onsell", "member_pulloff_shelves", Access::Member, [](Context& c) {
        return batchAction(c, {ReviewTab::OnSale}, "只能下架正在出售的商品", [](base::Value& g) { g["goods_state"] = "0"; },
                           "下架成功");
    });
    registry.add("member_onsell", "member_pullon_shelves", Access::Member, [](Context& c) {
        if (!isVerifiedSeller(c.member())) return Reply::refuse(kNotVerified);
        return batchAction(c, {ReviewTab::OffShelf}, "只能上架已下架的商品", [](base::Value& g) { g["goods_state"] = "1"; },
                           "上架成功");
    });
    registry.add("member_onsell", "upload_videos", Access::Member, uploadVideo, Body::SellerFiles);
}

}  // namespace sandbox
