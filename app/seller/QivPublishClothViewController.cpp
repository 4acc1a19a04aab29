#include "app/seller/QivPublishClothViewController.hpp"

#include "app/foundation/UINavigationItem+XFBarButtonItem.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationItem.hpp"

void QivPublishClothViewController::createEvents() {
    view()->setBackgroundColor(gfx::Color::fromRGB(242, 242, 242));
    setNavTitle(*navigationItem(), "发布须知", gfx::Color::black());
    addBackBarButtonItem();
}
