// The goods search: key words (in the goods' name, words, class, store or
// seller's name), a class at any level, a price range, the
// seller's city and a range of listing days, in four orders, by page. The
// exhibitions class (gc_id 0) searches the exhibitions by their titles.

#include <algorithm>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "tools/sandbox/operations/ExhibitionDates.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"
#include "tools/sandbox/operations/OnSale.hpp"

namespace sandbox {

namespace {

constexpr std::size_t kSearchPageSize = 10;
constexpr long long kSearchDay = 24 * 60 * 60;

bool searchHas(const base::Value& record, const char* field, const std::string& words) {
    return text(record.value(field, base::Value(""))).find(words) != std::string::npos;
}

bool searchInClass(const base::Value& goods, const std::string& gcId) {
    for (const char* field : {"gc_id", "gc_id_1", "gc_id_2", "gc_id_3"}) {
        if (text(goods.value(field, base::Value(""))) == gcId) return true;
    }
    return false;
}

long long searchPrice(const base::Value& goods) { return storedFen(goods, "goods_price"); }

// A price bound the request names; nothing when it names none. Text that is
// no amount is refused.
std::optional<long long> searchBound(const Request& r, const char* name) {
    if (r.param(name).empty()) return std::nullopt;
    auto fen = r.fenParam(name);
    if (!fen) throw BadParameter(name);
    return fen;
}

long long searchField(const base::Value* goods, const char* name) {
    return number(goods->value(name, base::Value(0)));
}

// An absent bound leaves its side open; the end day is counted whole.
bool searchListedWithin(const base::Value& goods, const Request& r) {
    const long long added = number(goods.value("goods_addtime", base::Value(0)));
    if (!r.param("time_begin").empty() && added < r.intParam("time_begin")) return false;
    // The whole last day counts; an end past any time leaves the range open.
    if (!r.param("time_end").empty()) {
        const long long end = r.intParam("time_end");
        if (end <= std::numeric_limits<long long>::max() - kSearchDay && added >= end + kSearchDay) return false;
    }
    return true;
}

// The members whose name holds the words: their goods are found by the
// artist's name as well as by their own.
std::set<std::string> searchSellersNamed(State& state, const std::string& words) {
    std::set<std::string> ids;
    if (words.empty()) return ids;
    for (const auto& member : state.list("members")) {
        if (searchHas(member, "member_nick", words)) ids.insert(text(member.value("member_id", base::Value(""))));
    }
    return ids;
}

bool searchMatches(State& state, const base::Value& goods, const Request& r, const std::set<std::string>& sellersNamed) {
    const std::string words = r.param("key_words");
    if (!words.empty() && !searchHas(goods, "goods_name", words) && !searchHas(goods, "goods_jingle", words) &&
        !searchHas(goods, "gc_name", words) && !searchHas(goods, "store_name", words) &&
        !sellersNamed.count(text(goods.value("seller_id", base::Value(""))))) {
        return false;
    }
    if (!searchInClass(goods, r.param("gc_id"))) return false;
    const long long price = searchPrice(goods);
    if (auto low = searchBound(r, "goods_price_low"); low && price < *low) return false;
    if (auto up = searchBound(r, "goods_price_up"); up && price > *up) return false;
    if (r.intParam("city_id") != 0) {
        const auto* seller = state.find("members", "member_id", text(goods.value("seller_id", base::Value(""))));
        if (!seller || number(seller->value("member_cityid", base::Value(0))) != r.intParam("city_id")) return false;
    }
    return searchListedWithin(goods, r);
}

// 1 newest, 2 best-selling, 3 most praised, 4 most disliked.
void searchSort(std::vector<const base::Value*>& found, long long sort) {
    const char* field = "goods_addtime";
    if (sort == 2) field = "goods_salenum";
    if (sort == 3) field = "goods_praise_num";
    if (sort == 4) field = "goods_despise_num";
    std::stable_sort(found.begin(), found.end(),
                     [field](auto* a, auto* b) { return searchField(a, field) > searchField(b, field); });
}

template <class Make>
base::Value searchPage(const std::vector<const base::Value*>& found, const Request& r, Make make) {
    const auto page = static_cast<std::size_t>(r.page());
    base::Value list = base::Value::array();
    for (std::size_t i = (page - 1) * kSearchPageSize; i < found.size() && list.size() < kSearchPageSize; ++i) {
        list.push_back(make(*found[i]));
    }
    return list;
}

Reply searchExhibitions(Context& c) {
    const auto& r = c.request();
    std::vector<const base::Value*> found;
    for (const auto& activity : c.state().list("activities")) {
        if (searchHas(activity, "activity_title", r.param("key_words"))) found.push_back(&activity);
    }
    return Reply::ok(searchPage(found, r, [&](const base::Value& activity) {
        base::Value out = datedExhibition(activity, "activity", c.state().sampleDay());
        out.erase("page");
        out.erase("banner_colour");
        out["activity_banner"] =
            pictureUrl(r, "banner/" + text(activity.value("activity_id", base::Value(""))) + ".jpg");
        out["activity_deurl"] = r.origin + "/mobile/cache/" + text(activity.value("page", base::Value("")));
        return out;
    }));
}

Reply searchGoods(Context& c) {
    const auto& r = c.request();
    if (r.param("gc_id").empty() || r.param("gc_id") == "0") return searchExhibitions(c);
    std::vector<const base::Value*> found;
    const auto sellersNamed = searchSellersNamed(c.state(), r.param("key_words"));
    for (const auto& goods : c.state().list("goods")) {
        if (isListed(goods) && searchMatches(c.state(), goods, r, sellersNamed)) found.push_back(&goods);
    }
    searchSort(found, r.intParam("sort_id"));
    return Reply::ok(searchPage(found, r, [&](const base::Value& goods) { return goodsSummary(c.state(), goods, r); }));
}

}  // namespace

void addSearchOperations(Registry& registry) {
    registry.add("home_page", "search_goods_list", Access::Open, searchGoods);
}

}  // namespace sandbox
