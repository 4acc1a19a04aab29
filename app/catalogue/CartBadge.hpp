#pragma once
// The cart badge of the catalogue's top bars: the pieces in the member's cart,
// hidden when the cart has no store.

#include "app/model/CartModel.hpp"
#include "app/model/StoreModel.hpp"
#include "platform/ui/Label.hpp"

inline void showCartPieces(ui::Label& badge, const StoreModelList& stores) {
    if (stores.empty()) {
        badge.setHidden(true);
        return;
    }
    long long pieces = 0;
    for (const auto& store : stores) {
        for (const auto& line : store->cart_list) pieces += line->goods_num;
    }
    badge.setHidden(false);
    badge.setText(std::to_string(pieces));
}
