// The catalogue: paintings, videos and originals by class and page, each in
// full, and the class tree.

#include <algorithm>
#include <vector>

#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"
#include "tools/sandbox/operations/OnSale.hpp"

namespace sandbox {

namespace {

constexpr long long kPageSize = 10;
constexpr int kPainting = 1;
constexpr int kVideo = 2;
constexpr int kOriginal = 3;

bool inClass(const base::Value& goods, const std::string& gcId) {
    for (const char* field : {"gc_id", "gc_id_1", "gc_id_2", "gc_id_3"}) {
        if (text(goods.value(field, base::Value(""))) == gcId) return true;
    }
    return false;
}

long long price(const base::Value& goods) { return storedFen(goods, "goods_price"); }

// One page of a kind's goods. `gc_id` 0 (or the kind itself) lists the whole
// kind; `gc_sort` 2 puts the cheapest first, 3 the dearest, 4 the best-selling,
// anything else the newest.
Reply listOf(Context& c, int kind) {
    const auto& r = c.request();
    std::string gcId = r.param("gc_id");
    std::vector<const base::Value*> found;
    for (const auto& goods : c.state().list("goods")) {
        if (goodsKind(goods) != kind || !isListed(goods)) continue;
        if (!gcId.empty() && gcId != "0" && !inClass(goods, gcId)) continue;
        found.push_back(&goods);
    }
    auto field = [](const base::Value* g, const char* name) { return number(g->value(name, base::Value(0))); };
    switch (r.intParam("gc_sort")) {
        case 2:
            std::stable_sort(found.begin(), found.end(), [](auto* a, auto* b) { return price(*a) < price(*b); });
            break;
        case 3:
            std::stable_sort(found.begin(), found.end(), [](auto* a, auto* b) { return price(*a) > price(*b); });
            break;
        case 4:
            std::stable_sort(found.begin(), found.end(), [&](auto* a, auto* b) {
                return field(a, "goods_salenum") > field(b, "goods_salenum");
            });
            break;
        default:
            std::stable_sort(found.begin(), found.end(), [&](auto* a, auto* b) {
                return field(a, "goods_addtime") > field(b, "goods_addtime");
            });
    }
    const long long page = r.page();
    base::Value list = base::Value::array();
    for (std::size_t i = static_cast<std::size_t>((page - 1) * kPageSize);
         i < found.size() && list.size() < static_cast<std::size_t>(kPageSize); ++i) {
        list.push_back(goodsSummary(c.state(), *found[i], r));
    }
    return Reply::ok(std::move(list));
}

// The goods in full. The original's operation answers for any kind, as the
// real server's general goods operation does.
Reply detailOf(Context& c, int kind) {
    auto* goods = c.state().find("goods", "goods_id", c.request().param("goods_id"));
    if (!goods || (kind != kOriginal && goodsKind(*goods) != kind)) return Reply::refuse("该商品不存在");
    return Reply::ok(goodsDetail(c.state(), *goods, c.request(), c.memberId()));
}

std::vector<const base::Value*> childrenOf(State& state, const std::string& parent) {
    std::vector<const base::Value*> children;
    for (const auto& gc : state.list("goods_classes")) {
        if (text(gc.value("gc_parent_id", base::Value(""))) == parent) children.push_back(&gc);
    }
    std::stable_sort(children.begin(), children.end(), [](auto* a, auto* b) {
        return number(a->value("gc_sort", base::Value(0))) < number(b->value("gc_sort", base::Value(0)));
    });
    return children;
}

// Three levels, gc1 holding gc2 holding gc3.
base::Value classLevel(State& state, const std::string& parent, int level) {
    base::Value list = base::Value::array();
    for (const auto* gc : childrenOf(state, parent)) {
        base::Value node = *gc;
        if (level < 3) {
            auto below = classLevel(state, text(gc->value("gc_id", base::Value(""))), level + 1);
            if (!below.empty()) node["gc" + std::to_string(level + 1)] = std::move(below);
        }
        list.push_back(std::move(node));
    }
    return list;
}

Reply classTree(Context& c) { return Reply::ok({{"gc1", classLevel(c.state(), "0", 1)}}); }

Reply classChildren(Context& c) {
    base::Value list = base::Value::array();
    for (const auto* gc : childrenOf(c.state(), c.request().param("gc_id"))) list.push_back(*gc);
    return Reply::ok(std::move(list));
}

}  // namespace

void addGoodsOperations(Registry& registry) {
    registry.add("paintings", "paintings_list", Access::Open, [](Context& c) { return listOf(c, kPainting); });
    registry.add("videos", "videos_list", Access::Open, [](Context& c) { return listOf(c, kVideo); });
    registry.add("art_clothes", "art_clothes_list", Access::Open, [](Context& c) { return listOf(c, kOriginal); });
    registry.add("paintings", "paintings_info", Access::Open, [](Context& c) { return detailOf(c, kPainting); });
    registry.add("videos", "videos_info", Access::Open, [](Context& c) { return detailOf(c, kVideo); });
    registry.add("goods", "goods_info", Access::Open, [](Context& c) { return detailOf(c, kOriginal); });
    registry.add("goods_class", "goods_class", Access::Open, classTree);
    registry.add("goods_class", "get_goods_class", Access::Open, classChildren);
}

}  // namespace sandbox
