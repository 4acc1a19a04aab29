#include "app/widgets/CartBadge.hpp"

#include <optional>
#include <string>

#include "app/model/CartModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/StoreModel.hpp"
#include "platform/base/Callback.hpp"
#include "platform/base/TestResets.hpp"

namespace cart_badge {

namespace {

// The pieces last counted, and whose cart they were in. A cart of no store
// is empty.
struct Known {
    std::string key;
    bool empty = true;
    long long pieces = 0;
};

std::optional<Known>& known() {
    static std::optional<Known> last;
    static const bool registered = (base::registerTestReset("CartBadge", [] { last.reset(); }), true);
    (void)registered;
    return last;
}

Known counted(const std::string& key, const StoreModelList& stores) {
    Known count{key, stores.empty(), 0};
    for (const auto& store : stores) {
        if (!store) continue;
        for (const auto& line : store->cart_list) count.pieces += line ? line->goods_num : 0;
    }
    return count;
}

}  // namespace

void showKnown(ui::Label& badge) {
    const auto& last = known();
    const auto key = DataStore::curMemberKey();
    if (!last || key.empty() || last->key != key || last->empty) {
        badge.setHidden(true);
        return;
    }
    badge.setHidden(false);
    badge.setText(std::to_string(last->pieces));
}

void added(long long pieces) {
    auto& last = known();
    if (!last || last->key != DataStore::curMemberKey()) return;
    last->pieces += pieces;
    last->empty = false;
}

void load(const std::shared_ptr<ui::Label>& badge) {
    if (!badge) return;
    const auto key = DataStore::curMemberKey();
    if (key.empty()) {
        badge->setHidden(true);
        return;
    }
    showKnown(*badge);
    // The count is kept for the member who asked, whoever is signed in when it comes.
    CartModel::cart_listWithKey(key, {},
                                base::bind(badge,
                                           [key](ui::Label& label, const StoreModelList& stores) {
                                               known() = counted(key, stores);
                                               showKnown(label);
                                           }),
                                base::bind(badge, [](ui::Label& label, const base::Error&) { showKnown(label); }));
}

}  // namespace cart_badge
