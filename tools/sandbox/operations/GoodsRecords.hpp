#pragma once
// Goods as replies carry them (in a list, in full, in the cart), with their
// stock, evaluations and the member's own marks on them.

#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.hpp"
#include "tools/sandbox/Registry.hpp"

namespace sandbox {

// More than the goods has in stock.
inline constexpr const char* kStockShort = "库存不足";
// Why `quantity` of a goods with `stock` left cannot be bought.
inline const char* stockRefusal(long long stock) { return stock <= 0 ? "该商品已售完" : kStockShort; }
// Sold out since the order was placed.
inline constexpr const char* kStockSoldOut = "商品已售完，无法支付";

// 1 painting, 2 video, 3 original.
int goodsKind(const base::Value& goods);
base::Value goodsSummary(State& state, const base::Value& goods, const Request& request);
// `memberId` (the session's member, "" for none) decides the member's own marks.
base::Value goodsDetail(State& state, const base::Value& goods, const Request& request, const std::string& memberId);
// The detail's own marks for a member (operations/Detail.cpp): whether the
// goods is among their favorites, and their attitude ("1" praised, "0"
// disliked, "-1" none).
bool isFavorite(State& state, const std::string& memberId, const std::string& goodsId);
std::string attitudeOf(State& state, const std::string& memberId, const std::string& goodsId);
// Text set into a page's markup (operations/Detail.cpp).
std::string htmlEscaped(const std::string& raw);
// The goods' product page of the mobile web site, where a buyer picks the size
// and quantity of an original; nothing for goods that do not exist.
std::optional<std::string> productPage(State& state, const std::string& goodsId);
// The newest evaluations of a goods with their replies (operations/Evaluations.cpp).
base::Value goodsEvaluations(State& state, const std::string& goodsId, const Request& request);

// A cart line of a goods as the cart and the buying preview show it, and
// lines grouped by store in the order their first line came (operations/Detail.cpp).
base::Value cartLine(State& state, const base::Value& goods, const Request& request, const std::string& cartId,
                     long long quantity);
base::Value cartByStore(const std::vector<base::Value>& lines);

}  // namespace sandbox
