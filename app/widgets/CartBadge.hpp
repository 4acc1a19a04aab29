#pragma once
// The cart badge of the top bars: the pieces in the signed-in member's cart.
// The last count that came is kept for that member, so a badge shows it while
// the cart cannot be read (the server down, the network gone) and a badge
// made since shows it at once; with no count yet it stays hidden, since "0"
// would say the cart is empty. An empty cart hides the badge.
//
//   cart_badge::load(tipsLabel);   // each time the screen appears

#include <memory>

#include "platform/ui/Label.hpp"

namespace cart_badge {

// The badge as far as it is known: the member's last count, else hidden.
void showKnown(ui::Label& badge);
// Shows what is known, then asks for the signed-in member's cart and shows
// what it holds; a failed request leaves what is known. A signed-out
// visitor's badge is hidden. The badge is held weakly while the request is out.
void load(const std::shared_ptr<ui::Label>& badge);
// Pieces the member just put into the cart count at once, before the cart is
// read again.
void added(long long pieces);

}  // namespace cart_badge
