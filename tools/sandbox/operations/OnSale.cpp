// The seller's own goods: the centre's counters (orders to ship, open
// refunds, goods on sale by kind), a video uploaded before publishing, the
// lists by review state and the batch actions on them. Whose goods they are
// comes from the session key alone; an id that is not the member's own makes
// the whole batch refused, so nothing changes half-way.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/sandbox/operations/OnSale.hpp"
#include "tools/sandbox/operations/OrderBook.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/State.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

// Counts distinct ids, so a repeated id uses one place. The refusal text in ownGoods spells the
// same number out, so the two change together.
constexpr std::size_t kMaxBatch = 100;
constexpr const char* kNoGoods = "请选择商品";
constexpr const char* kNotYours = "商品不存在";

// A missing field reads as an empty string, so a test against a value such as "1" simply fails. It
// also serves member and refund records.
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
    // Kind 2 has no Sold tab, because reviewTab never gives Sold for it. So type 3 is OffShelf for
    // kind 2 but Sold for kinds 1 and 3, and type 4 with kind 2 is refused.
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
    // Must be a reference: the addresses kept in `listed` point at the state's own records and are
    // read later by pageOf.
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

// Gives either the goods with an empty refusal or a refusal with no goods. Nothing is changed
// here, and the first bad id ends the walk.
Batch ownGoods(Context& c) {
    Batch batch;
    const auto ids = c.request().param("goods_id");
    // Tested before the loop, which would otherwise read one empty id and answer with the
    // bad-parameter text instead.
    if (ids.empty()) return {{}, kNoGoods};
    std::set<std::string> seen;
    std::size_t from = 0;
    // The `<=` lets a trailing comma count as one more, empty id, which strictNumber refuses. For
    // "7,12" (size 4) the pieces start at 0 and 2, then `from` becomes 5 and the loop ends.
    while (from <= ids.size()) {
        const auto comma = std::min(ids.find(',', from), ids.size());
        const auto id = order_book::strictNumber(ids.substr(from, comma - from));
        if (!id) return {{}, Registry::kBadParameter};
        // Keyed by the parsed number, so an id named twice is looked up and changed once.
        if (seen.insert(std::to_string(*id)).second) {
            if (seen.size() > kMaxBatch) return {{}, "一次最多处理100件商品"};
            auto* goods = c.state().find("goods", "goods_id", std::to_string(*id));
            // An unknown id, another member's goods and goods on no tab all get the same answer,
            // so the reply does not tell them apart.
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
    // The whole batch is checked before the first change. Merging the two loops would leave
    // earlier goods changed when a later one is refused.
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
        // Slots 1 to 3 are the kinds the list operations use; slot 0 is not reported. Goods
        // awaiting review, sold out or off the shelf are not counted.
        if (isSellers(goods, member) && reviewTab(goods) == ReviewTab::OnSale) ++counts[goodsKind(goods) % 4];
    }
    long long delivery = 0, refunds = 0;
    for (const auto& order : c.state().list("orders")) {
        // isSeller falls back to the goods when the order keeps no seller, and awaitsShipping
        // leaves out an order with an open refund.
        if (order_book::isSeller(c.state(), order, member) && order_book::awaitsShipping(c.state(), order)) ++delivery;
    }
    for (const auto& refund : c.state().list("refunds")) {
        // State "3" is the closed one, as in order_book::openRefund; a change to that rule belongs
        // in both places.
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
        // There is no break, so the last file named "video" is taken. The pointer refers to the
        // request's own file.
        if (file.name == "video") video = &file;
    }
    if (!video) return Reply::refuse("请选择视频");
    if (video->bytes.empty()) return Reply::refuse("视频文件为空");
    // isUploadedVideoName has to accept this shape: digits, an underscore, then sixteen lowercase
    // hex characters. If the two drift apart, uploadedVideoTime gives an empty time for new
    // uploads.
    const std::string name = std::to_string(c.state().nextNumber("uploaded_video", 0)) + "_" + c.state().randomHex(8);
    if (!c.state().writeBlob(uploadedVideoBlob(name), video->bytes)) return Reply::refuse("视频保存失败，请稍后再试");
    c.changed();
    // The path and suffix must match kPath and kSuffix in uploadedVideoTime, which takes the name
    // back out of this address.
    return Reply::ok(c.request().origin + "/videos/uploaded/" + name + ".mov");
}

// A big-endian number of `width` bytes at `at`, if the bytes reach that far.
std::optional<std::uint64_t> bigEndian(std::string_view bytes, std::size_t at, std::size_t width) {
    // The first test keeps the unsigned subtraction in the second from wrapping.
    if (at > bytes.size() || bytes.size() - at < width) return std::nullopt;
    std::uint64_t value = 0;
    // Without the cast a byte of 0x80 or more could be sign-extended and fill the higher bits. The
    // bytes 00 00 01 2C give 300.
    for (std::size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The content of the first box of that type among the boxes `bytes` holds;
// none where a box's size runs past its parent's end before one is found.
std::optional<std::string_view> boxContent(std::string_view bytes, std::string_view type) {
    std::size_t at = 0;
    // `at` never passes the end, because each size is checked before it is added, so the
    // subtraction cannot wrap. Eight bytes are the smallest head: four of size, four of type.
    while (bytes.size() - at >= 8) {
        std::uint64_t size = *bigEndian(bytes, at, 4);
        std::size_t head = 8;
        // A size of 1 means the real size follows the type as eight bytes, which makes the head
        // sixteen bytes long.
        if (size == 1) {
            const auto large = bigEndian(bytes, at + 8, 8);
            if (!large) return std::nullopt;
            size = *large;
            head = 16;
        } else if (size == 0) {
            size = bytes.size() - at;  // to the end of its parent
        }
        // The size includes the head, so a box of size 20 with a plain head has 12 bytes of
        // content. Refusing a size below the head also makes every step move forward; otherwise
        // the loop could stand still.
        if (size < head || size > bytes.size() - at) return std::nullopt;
        if (bytes.substr(at + 4, 4) == type) return bytes.substr(at + head, size - head);
        at += size;
    }
    return std::nullopt;
}

// Longer than any video a member sells: a header saying so is not believed.
constexpr double kLongestVideoSeconds = 24 * 3600;

}  // namespace

std::optional<double> movieSeconds(std::string_view bytes) {
    const auto movie = boxContent(bytes, "moov");
    if (!movie) return std::nullopt;
    const auto header = boxContent(*movie, "mvhd");
    // The empty check must come before the version byte is read.
    if (!header || header->empty()) return std::nullopt;
    // Version and flags, the creation and change times, then the time scale
    // and the duration; version 1 has times and duration of eight bytes.
    const std::size_t width = (*header)[0] == 1 ? 8 : 4;
    // With four-byte times the scale is at 4 + 8 = 12 and the duration at 16; with eight-byte
    // times they are at 20 and 24.
    const auto scale = bigEndian(*header, 4 + 2 * width, 4);
    const auto duration = bigEndian(*header, 8 + 2 * width, width);
    // All bits set is the format's mark for a duration that is not known, and it depends on the
    // field's width.
    const std::uint64_t unknown = width == 8 ? ~std::uint64_t{0} : 0xFFFFFFFFu;
    if (!scale || !duration || *scale == 0 || *duration == unknown) return std::nullopt;
    // A duration of 123000 at a scale of 600 is 205 seconds, shown as "03:25". The zero scale was
    // refused above, so the division is defined.
    const double seconds = static_cast<double>(*duration) / static_cast<double>(*scale);
    if (seconds > kLongestVideoSeconds) return std::nullopt;
    return seconds;
}

std::string uploadedVideoTime(const State& state, const std::string& address) {
    constexpr std::string_view kPath = "/videos/uploaded/", kSuffix = ".mov";
    const auto at = address.rfind(kPath);
    if (at == std::string::npos || !address.ends_with(kSuffix)) return "";
    const auto begin = at + kPath.size();
    // Guards the unsigned subtraction below, which would wrap if the path and the suffix
    // overlapped.
    if (address.size() < begin + kSuffix.size()) return "";
    const std::string name = address.substr(begin, address.size() - kSuffix.size() - begin);
    // Checked before the name becomes part of a blob name, so no slash or dot from the address
    // reaches it.
    if (!isUploadedVideoName(name)) return "";
    const auto bytes = state.readBlob(uploadedVideoBlob(name));
    const auto seconds = bytes ? movieSeconds(*bytes) : std::nullopt;
    if (!seconds) return "";
    // Rounded before the split: 59.6 seconds becomes 60 and shows as "01:00", not "00:60". Minutes
    // are not folded into hours, so 3750 seconds shows as "62:30".
    const long long whole = std::llround(*seconds);
    auto twoDigits = [](long long n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    return twoDigits(whole / 60) + ":" + twoDigits(whole % 60);
}

ReviewTab reviewTab(const base::Value& goods) {
    // The order of the tests is the rule: deletion outweighs the review, and the review outweighs
    // shelf and stock.
    if (goodsField(goods, "seller_deleted") == "1") return ReviewTab::None;
    if (goodsField(goods, "goods_verify") == "10") return ReviewTab::AwaitingReview;
    if (goodsField(goods, "goods_verify") != "1") return ReviewTab::None;
    // Comes before the stock test, so goods both off the shelf and out of stock are OffShelf and
    // can be put back or deleted.
    if (goodsField(goods, "goods_state") == "0") return ReviewTab::OffShelf;
    if (goodsKind(goods) != 2 && goodsField(goods, "goods_storage") == "0") return ReviewTab::Sold;
    return ReviewTab::OnSale;
}

bool isListed(const base::Value& goods) { return reviewTab(goods) == ReviewTab::OnSale; }

bool isVerifiedSeller(const base::Value& member) { return goodsField(member, "member_is_vip") == "1"; }

// Writing and reading both build the name here. Changing it would cut off the videos already
// stored.
std::string uploadedVideoBlob(const std::string& name) { return "video_" + name + ".mov"; }

bool isUploadedVideoName(const std::string& name) {
    const auto cut = name.find('_');
    // The 17 is the underscore plus sixteen hex characters: in "12_0123456789abcdef" the cut is 2
    // and the size 19. A cut of 0 is refused apart, because all_of accepts an empty range.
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
    // Deleting only sets a flag. The record stays, so orders and refunds can still look the goods
    // up, while reviewTab answers None from then on. Goods on sale must be taken off the shelf
    // first.
    registry.add("member_onsell", "member_toexamine_del", Access::Member, [](Context& c) {
        return batchAction(c, {ReviewTab::AwaitingReview, ReviewTab::OffShelf}, "只能删除待审核或已下架的商品",
                           [](base::Value& g) { g["seller_deleted"] = "1"; }, "删除成功");
    });
    registry.add("member_onsell", "member_pulloff_shelves", Access::Member, [](Context& c) {
        return batchAction(c, {ReviewTab::OnSale}, "只能下架正在出售的商品", [](base::Value& g) { g["goods_state"] = "0"; },
                           "下架成功");
    });
    // Putting goods back needs a verified member; taking them off does not. Goods without stock,
    // unless of kind 2, land on the Sold tab afterwards.
    registry.add("member_onsell", "member_pullon_shelves", Access::Member, [](Context& c) {
        if (!isVerifiedSeller(c.member())) return Reply::refuse(kNotVerified);
        return batchAction(c, {ReviewTab::OffShelf}, "只能上架已下架的商品", [](base::Value& g) { g["goods_state"] = "1"; },
                           "上架成功");
    });
    registry.add("member_onsell", "upload_videos", Access::Member, uploadVideo, Body::SellerFiles);
}

}  // namespace sandbox
