// The member's favorites page: the goods the member keeps, newest first, by
// page. Adding and removing are the goods detail's (operations/Detail.cpp).

#include <algorithm>
#include <vector>

#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr std::size_t kFavoritesPageSize = 10;

Reply favoritesList(Context& c) {
    const auto memberId = c.memberId();
    std::vector<const base::Value*> kept;
    for (const auto& entry : c.state().list("favorites")) {
        if (text(entry.value("member_id", base::Value(""))) != memberId) continue;
        if (const auto* goods = c.state().find("goods", "goods_id", text(entry.value("goods_id", base::Value(""))))) {
            kept.push_back(goods);
        }
    }
    std::reverse(kept.begin(), kept.end());
    const auto page = static_cast<std::size_t>(c.request().page());
    base::Value list = base::Value::array();
    for (std::size_t i = (page - 1) * kFavoritesPageSize; i < kept.size() && list.size() < kFavoritesPageSize; ++i) {
        list.push_back(goodsSummary(c.state(), *kept[i], c.request()));
    }
    return Reply::ok(std::move(list));
}

}  // namespace

void addFavoritesOperations(Registry& registry) {
    registry.add("member_favorites", "favorites_list", Access::Member, favoritesList);
}

}  // namespace sandbox
