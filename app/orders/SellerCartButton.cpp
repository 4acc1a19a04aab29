/*
 * Adds the cart picture as a right bar item, then resizes that item's view in place and returns
 * it.
 */
#include "app/orders/SellerCartButton.hpp"

#include "app/foundation/UINavigationItem+XFBarButtonItem.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/BarButtonItem.hpp"

std::shared_ptr<ui::View> addSellerCartButton(ui::NavigationItem& item, ui::Action<ui::Control> action) {
    setItemWithType(item, XFBarButtonItemType::Right, std::move(action), "carticon", "carticon", "carticon");
    const auto& items = item.rightBarButtonItems();
    // The last right item is taken as the new one; with no items the answer is null.
    auto button = items.empty() ? nullptr : items.back()->customView();
    // The bar's own image buttons are of one size; this one is its picture's.
    if (auto icon = gfx::Image::named("carticon"); button && icon) {
        auto frame = button->frame();
        // A picture of 44 by 40 pixels gives 22 by 20.
        frame.size = {icon->pixelWidth() / 2.0, icon->pixelHeight() / 2.0};
        button->setFrame(frame);
    }
    return button;
}
