#pragma once
// The cart button on the right of the seller's order and refund lists: the
// picture "carticon.png" at half its pixel size.

#include <memory>

#include "platform/ui/Control.hpp"
#include "platform/ui/NavigationItem.hpp"

// Puts the button into `item` and answers it.
std::shared_ptr<ui::View> addSellerCartButton(ui::NavigationItem& item, ui::Action<ui::Control> action);
