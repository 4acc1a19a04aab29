/*
 * Fills a navigation item with a title label or with an image button on one side. The button comes
 * from XFBarButtonItem and is wrapped as the custom view of a bar item. Before system version 7
 * that item is set alone; from 7 on it is set together with a spacer of negative width that shifts
 * it outwards.
 */
#include "app/foundation/UINavigationItem+XFBarButtonItem.hpp"

#include <utility>

#include "app/foundation/XFBarButtonItem.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Label.hpp"

namespace {
constexpr double kDefaultTitleFontSize = 20;
// The bars of version 7 on keep 16 points from the edge; the drafts want 6.
constexpr double kEdgePull = -10;
}  // namespace

void setNavTitle(ui::NavigationItem& item, const std::string& title, std::optional<gfx::Color> color) {
    setNavTitle(item, title, color, kDefaultTitleFontSize);
}

void setNavTitle(ui::NavigationItem& item, const std::string& title, std::optional<gfx::Color> color,
                 double fontSize) {
    auto label = ui::makeView<ui::Label>({0, 0, 180, 25});
    label->setBackgroundColor(gfx::Color::clear());
    // The tag lets the label be told from other views by kNavTitleLabelTag.
    label->setTag(kNavTitleLabelTag);
    label->setFont(gfx::Font::boldSystem(fontSize));
    // An unset colour means white, while any colour given, clear included, is used as it is.
    label->setTextColor(color.value_or(gfx::Color::white()));
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setText(title);
    item.setTitleView(label);
}

void setItemWithType(ui::NavigationItem& item, XFBarButtonItemType type, ui::Action<ui::Control> action,
                     const std::string& normalImage, const std::string& highlightedImage,
                     const std::string& selectedImage) {
    auto button = XFBarButtonItem::buttonItemWithTarget(std::move(action), normalImage, highlightedImage,
                                                        selectedImage);
    auto barItem = std::make_shared<ui::BarButtonItem>();
    // Only the inner ui::Button goes into the bar item. The XFBarButtonItem around it, with the
    // image names it keeps, is released when this function returns.
    barItem->initWithCustomView(button->button());
    const bool left = type == XFBarButtonItemType::Left;
    if (ui::Device::currentDevice().systemVersionNumber() < 7) {
        if (left) {
            item.setLeftBarButtonItem(barItem);
        } else {
            item.setRightBarButtonItem(barItem);
        }
        return;
    }
    auto space = std::make_shared<ui::BarButtonItem>();
    space->initWithBarButtonSystemItem(ui::BarButtonSystemItem::FixedSpace);
    // A width below zero takes space away instead of adding it: 16 - 10 leaves 6 points to the
    // edge.
    space->setWidth(kEdgePull);
    if (left) {
        item.setLeftBarButtonItems({space, barItem});
    } else {
        // The spacer comes first on this side too, since right-hand items are counted from the
        // right edge inwards.
        item.setRightBarButtonItems({space, barItem});
    }
}
