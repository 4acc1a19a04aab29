// The series of a member's page: the member's paintings, originals and
// videos, page by page (ten a page), as visitors see them. Open to anyone;
// the member is the one the page shows, named by "member_id".

#include "tools/sandbox/operations/MemberSeries.hpp"

#include <algorithm>

#include "tools/sandbox/operations/OnSale.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr long long kSeriesPageSize = 10;
constexpr int kSeriesPainting = 1;
constexpr int kSeriesVideo = 2;
constexpr int kSeriesOriginal = 3;
// The only list of a series the app asks for ("type"): the works on show.
constexpr long long kSeriesOnShow = 1;

// One page of the member's works of `kind`; `typed` series must ask for the
// works on show.
Reply seriesPage(Context& c, int kind, bool typed) {
    const auto& r = c.request();
    const long long memberId = r.intParam("member_id");
    const long long page = r.page();
    if (typed && r.intParam("type") != kSeriesOnShow) return Reply::refuse(Registry::kBadParameter);
    const std::string id = std::to_string(memberId);
    if (memberId <= 0 || !c.state().find("members", "member_id", id)) return Reply::refuse("会员不存在");
    const auto works = memberWorks(c.state(), id, kind);
    base::Value list = base::Value::array();
    const auto from = static_cast<std::size_t>((page - 1) * kSeriesPageSize);
    for (std::size_t i = from; i < works.size() && i < from + kSeriesPageSize; ++i) {
        list.push_back(goodsSummary(c.state(), *works[i], r));
    }
    return Reply::ok(std::move(list));
}

}  // namespace

std::vector<const base::Value*> memberWorks(State& state, const std::string& memberId, int kind) {
    std::vector<const base::Value*> works;
    for (const auto& goods : state.list("goods")) {
        if (text(goods.value("seller_id", base::Value(""))) == memberId && goodsKind(goods) == kind &&
            isListed(goods)) {
            works.push_back(&goods);
        }
    }
    // The newest first; goods of one moment in the order they were made.
    std::stable_sort(works.begin(), works.end(), [](const base::Value* a, const base::Value* b) {
        return number(a->value("goods_addtime", base::Value(0))) > number(b->value("goods_addtime", base::Value(0)));
    });
    return works;
}

void addMemberSeriesOperations(Registry& registry) {
    registry.add("friends_home_page", "friends_paintings", Access::Open,
                 [](Context& c) { return seriesPage(c, kSeriesPainting, true); });
    registry.add("friends_home_page", "friends_clothes", Access::Open,
                 [](Context& c) { return seriesPage(c, kSeriesOriginal, true); });
    registry.add("friends_home_page", "friends_videos", Access::Open,
                 [](Context& c) { return seriesPage(c, kSeriesVideo, false); });
}

}  // namespace sandbox
