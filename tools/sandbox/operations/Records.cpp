/*
 * Builds reply values from the kept member and goods records, and settles a pay number against its
 * orders and the stock. Picture and share addresses start from the request's origin, so they
 * follow the address the client used. Another member's record passes through a list of allowed
 * fields, while the member's own goes out whole except for private ones. Goods detail starts from
 * the goods summary and adds to it. Paying checks the stock first, then takes the goods, then
 * marks the orders, and both stock steps work from the same summed quantities.
 */
#include "tools/sandbox/operations/Records.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "platform/net/UrlEncoding.hpp"
#include "tools/sandbox/Pictures.hpp"
#include "tools/sandbox/operations/ExhibitionDates.hpp"
#include "tools/sandbox/operations/OrderBook.hpp"

namespace sandbox {

namespace {

// Kept for the sandbox's own use, never sent.
bool privateField(const std::string& name) {
    // ownMember sends every member field not named here, so a new field that must stay in the
    // sandbox has to be added to this test.
    return name == "password" || name == "avatar_colour" || name == kUploadedAvatarField || name == kAvatarVersionField ||
           name == kPayPasswordField;
}

// A new address for each avatar the member sends, and for each letter a
// drawn one shows, so no cache shows the old picture.
std::string avatarPath(const base::Value& member) {
    // Member 7 with avatar version 2 gets "avatar/7.jpg?v=2"; with version 0 and the letter A it
    // gets "avatar/7.jpg?l=A", and with neither the bare path.
    std::string path = "avatar/" + text(member.value("member_id", base::Value(""))) + ".jpg";
    long long version = number(member.value(kAvatarVersionField, base::Value(0)));
    if (version > 0) return path + "?v=" + std::to_string(version);
    const std::string letter = avatarLetter(member);
    return letter.empty() ? path : path + "?l=" + net::percentEncode(letter);
}

void copyFields(base::Value& to, const base::Value& from, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (from.contains(name)) to[name] = from[name];
    }
}

// Gives the id as text whatever way it is stored, and an empty string when there is none.
// Functions below with a parameter of the same name see that parameter instead.
std::string memberId(const base::Value& member) { return text(member.value("member_id", base::Value(""))); }

}  // namespace

std::string pictureUrl(const Request& request, const std::string& path) {
    return request.origin + "/pictures/" + path;
}

std::string avatarUrl(const Request& request, const base::Value& member) {
    return pictureUrl(request, avatarPath(member));
}

// Lists what other members may see. A field newly added to member records stays out of these
// replies until it is named here.
base::Value publicMember(const base::Value& member, const Request& request) {
    base::Value out = base::Value::object();
    copyFields(out, member, {"member_id", "member_nick", "member_sex", "member_is_vip", "member_career",
                             "member_cityname", "member_profile", "HX_userName"});
    out["member_avatar"] = avatarUrl(request, member);
    return out;
}

namespace {

// Entries of a list kept per member and goods (cart lines, favorites) that are
// the member's and name goods still in the catalogue, as the lists show them.
std::size_t goodsEntriesOf(const State& state, const char* list, const std::string& memberId,
                           const std::set<std::string>& catalogue) {
    std::size_t count = 0;
    for (const auto& entry : state.read().value(list, base::Value::array())) {
        // The condition adds 1 or 0. An entry whose goods have left the catalogue adds 0, so the
        // number agrees with the list the member opens.
        count += text(entry.value("member_id", base::Value(""))) == memberId &&
                 catalogue.count(text(entry.value("goods_id", base::Value(""))));
    }
    return count;
}

// What the mine page counts of the member: cart lines, favorites, bought
// videos, vouchers still to use and orders waiting to be paid.
void countsOf(State& state, const std::string& memberId, base::Value& out) {
    const auto& root = state.read();
    // Collected once and used for cart lines, favorites and videos alike, instead of searching the
    // goods for each entry.
    std::set<std::string> catalogue;
    for (const auto& goods : root.value("goods", base::Value::array())) {
        catalogue.insert(text(goods.value("goods_id", base::Value(""))));
    }
    std::size_t vouchers = 0;
    for (const auto& voucher : root.value("vouchers", base::Value::array())) {
        // A voucher counts only if it is the member's, has state "1" and is still current on the
        // sample day once its dates are set for that day.
        vouchers += text(voucher.value("voucher_owner_id", base::Value(""))) == memberId &&
                    text(voucher.value("voucher_state", base::Value(""))) == "1" &&
                    voucherCurrent(datedVoucher(voucher, state.sampleDay()), state.sampleDay());
    }
    std::size_t unpaid = 0;
    for (const auto& order : root.value("orders", base::Value::array())) {
        // An order the buyer deleted is not counted even if it still has state 10, waiting for
        // payment.
        unpaid += text(order.value("buyer_id", base::Value(""))) == memberId && !order_book::flag(order, "delete_state") &&
                  order_book::orderState(order) == 10;
    }
    const auto bought = boughtVideoIds(state, memberId);
    const auto videos = std::count_if(bought.begin(), bought.end(), [&](const auto& id) { return catalogue.count(id) > 0; });
    out["member_carts"] = std::to_string(goodsEntriesOf(state, "cart", memberId, catalogue));
    out["member_favorites"] = std::to_string(goodsEntriesOf(state, "favorites", memberId, catalogue));
    out["member_videos"] = std::to_string(videos);
    out["member_vouchers"] = std::to_string(vouchers);
    out["member_order"] = std::to_string(unpaid);
}

}  // namespace

// Starts from the stored fields and then writes the computed ones, so the avatar address and the
// counts replace stored values of the same name.
base::Value ownMember(State& state, const base::Value& member, const Request& request, const std::string& key) {
    base::Value out = base::Value::object();
    out["member_id"] = memberId(member);
    out["key"] = key;
    for (const auto& [name, value] : member.items()) {
        // The id is skipped because it was already written above as text; copying it again could
        // bring back another type.
        if (!privateField(name) && name != "member_id") out[name] = value;
    }
    out["member_avatar"] = avatarUrl(request, member);
    out["share_url"] = request.origin + "/wap/member.html?member_id=" + memberId(member);
    // Codes for the pay password go to a confirmed address of a member without a mobile number.
    if (!text(member.value("member_email", base::Value(""))).empty()) out["member_email_bind"] = mailBound(member) ? "1" : "0";
    countsOf(state, memberId(member), out);
    return out;
}

int goodsKind(const base::Value& goods) { return static_cast<int>(number(goods.value("gc_id_1", base::Value(0)))); }

base::Value goodsSummary(State& state, const base::Value& goods, const Request& request) {
    base::Value out = base::Value::object();
    copyFields(out, goods, {"goods_id", "goods_name", "goods_jingle", "gc_id", "gc_id_1", "goods_price",
                            "goods_marketprice", "goods_salenum", "goods_addtime", "goods_video_time",
                            "goods_image_width", "goods_image_height", "goods_praise_num"});
    std::string id = text(goods.value("goods_id", base::Value("")));
    out["goods_image_url"] = pictureUrl(request, "goods/" + id + ".jpg");
    out["goods_image"] = pictureUrl(request, "goods/" + id + "_small.jpg");
    // When the seller is not found, both the nick and the seller's record are left out of the
    // summary.
    if (auto* seller = state.find("members", "member_id", text(goods.value("seller_id", base::Value(""))))) {
        out["member_nick"] = (*seller)["member_nick"];
        out["seller_info"] = publicMember(*seller, request);
    }
    return out;
}

base::Value goodsDetail(State& state, const base::Value& goods, const Request& request, const std::string& memberId) {
    base::Value out = goodsSummary(state, goods, request);
    for (const auto& [name, value] : goods.items()) {
        // Fields the summary already set keep the summary's value. The seller's id and the picture
        // count are held back; the count serves only to build the image list below.
        if (name != "seller_id" && name != "picture_count" && !out.contains(name)) out[name] = value;
    }
    std::string id = text(goods.value("goods_id", base::Value("")));
    base::Value images = base::Value::array();
    // At least one picture is listed: a count of 0 or none gives "_1.jpg" alone, a count of 3
    // gives "_1.jpg" to "_3.jpg".
    long long pictures = std::max(1LL, number(goods.value("picture_count", base::Value(1))));
    for (long long n = 1; n <= pictures; ++n) images.push_back(pictureUrl(request, "goods/" + id + "_" + std::to_string(n) + ".jpg"));
    out["images"] = images;
    out["share_goods"] = request.origin + "/wap/tmpl/product_detail.html?goods_id=" + id;
    out["evaluations"] = goodsEvaluations(state, id, request);
    // Counted from the list just built, so the number and the evaluations sent cannot disagree.
    out["evaluation_count"] = std::to_string(out["evaluations"].size());
    const bool bought = boughtVideo(state, memberId, id);
    out["is_buy"] = bought ? "1" : "0";
    if (bought) out["goods_realUrl"] = request.origin + videoClipPath(memberId, id);
    out["is_favorites"] = isFavorite(state, memberId, id) ? "1" : "0";
    out["praise_state"] = attitudeOf(state, memberId, id);
    return out;
}

// Paid and payable are separate answers: a cancelled pay number is neither. An unknown one gives
// no record at all.
std::optional<PayRecord> payRecord(State& state, const std::string& paySn) {
    auto* payment = state.find("payments", "pay_sn", paySn);
    if (!payment) return std::nullopt;
    PayRecord record;
    record.paySn = paySn;
    record.memberId = text(payment->value("member_id", base::Value("")));
    record.dueFen = storedFen(*payment, "api_pay_amount");
    const auto payState = text(payment->value("state", base::Value("")));
    record.paid = payState == "paid";
    // A cancelled pay number, or one whose orders are no longer waiting for it, is owed nothing.
    record.payable = payState == "unpaid";
    bool hasOrders = false;
    bool waiting = false;
    for (const auto& order : state.list("orders")) {
        if (text(order.value("pay_sn", base::Value(""))) != paySn) continue;
        hasOrders = true;
        // One order still in state 10 is enough to keep the pay number payable.
        waiting = waiting || text(order.value("order_state", base::Value(""))) == "10";
    }
    // A pay number without any orders is judged by its own state alone.
    if (hasOrders && !waiting) record.payable = false;
    return record;
}

namespace {

// The quantity of each goods the pay number's orders hold that is not virtual (a video is never out of stock).
std::map<std::string, long long> stockedGoodsOf(State& state, const std::string& paySn) {
    // Quantities are summed per goods over all orders and lines: lines of 1 and 2 of the same
    // goods give 3, so the stock is tested against the whole amount and not line by line.
    std::map<std::string, long long> wanted;
    for (const auto& order : state.list("orders")) {
        if (text(order.value("pay_sn", base::Value(""))) != paySn) continue;
        // A cancelled order's goods are no longer bought.
        if (text(order.value("order_state", base::Value(""))) == "0") continue;
        for (const auto& line : order.value("extend_order_goods", base::Value::array())) {
            const auto id = text(line.value("goods_id", base::Value("")));
            auto* goods = state.find("goods", "goods_id", id);
            // Goods no longer in the catalogue are skipped, so each id returned had a record when
            // the sums were made.
            if (!goods || text(goods->value("is_virtual", base::Value("0"))) == "1") continue;
            // A negative quantity counts as 0 and cannot lower the sum of the other lines.
            wanted[id] += std::max(0LL, number(line.value("goods_num", base::Value(0))));
        }
    }
    return wanted;
}

}  // namespace

// Changes nothing, so it can be asked before payment. Stock equal to the quantity is enough, and a
// pay number with no stocked goods passes.
bool payableFromStock(State& state, const std::string& paySn) {
    for (const auto& [id, quantity] : stockedGoodsOf(state, paySn)) {
        auto* goods = state.find("goods", "goods_id", id);
        if (!goods || number(goods->value("goods_storage", base::Value(0))) < quantity) return false;
    }
    return true;
}

// Call it only after payableFromStock has agreed, as markPaySnPaid does. With 5 in stock and 2
// bought, 3 remain and the sales grow by 2.
void sellFromStock(State& state, const std::string& paySn) {
    for (const auto& [id, quantity] : stockedGoodsOf(state, paySn)) {
        auto* goods = state.find("goods", "goods_id", id);
        // No null test is needed: stockedGoodsOf returns only ids it has just found, and nothing
        // is removed in between.
        const long long stock = number(goods->value("goods_storage", base::Value(0)));
        (*goods)["goods_storage"] = std::to_string(std::max(0LL, stock - quantity));
        (*goods)["goods_salenum"] = std::to_string(number(goods->value("goods_salenum", base::Value(0))) + quantity);
    }
}

// Returns false with nothing changed when the pay number is unknown, not unpaid, or short of
// stock. A second call for the same number stops at the state test, so goods are not taken twice.
bool markPaySnPaid(State& state, const std::string& paySn, const std::string& paymentCode) {
    auto* payment = state.find("payments", "pay_sn", paySn);
    if (!payment || text(payment->value("state", base::Value(""))) != "unpaid") return false;
    // The goods may have gone to another buyer since the orders were placed.
    if (!payableFromStock(state, paySn)) return false;
    sellFromStock(state, paySn);
    (*payment)["state"] = "paid";
    (*payment)["payment_code"] = paymentCode;
    // Read once, so all orders settled by this payment carry the same time.
    const auto now = std::to_string(state.now());
    for (auto& order : state.list("orders")) {
        // Only the orders still waiting for this payment; a cancelled one stays cancelled.
        if (text(order.value("pay_sn", base::Value(""))) != paySn ||
            text(order.value("order_state", base::Value(""))) != "10") {
            continue;
        }
        order_book::markOrderPaid(order, now);
        order["payment_code"] = paymentCode;
        order["payment_name"] = order_book::paymentName(state, paymentCode);
        order["payment_time"] = now;
    }
    return true;
}

}  // namespace sandbox
