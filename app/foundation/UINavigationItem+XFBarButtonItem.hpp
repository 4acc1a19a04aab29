#pragma once
// A screen's bar title and image buttons:
//
//   setNavTitle(*navigationItem(), "确认订单");
//   setItemWithType(*navigationItem(), XFBarButtonItemType::Right, base::bind(self, &Screen::share),
//                   "share_normal", "share_pressed", "share_normal");

#include <optional>
#include <string>

#include "platform/gfx/Color.hpp"
#include "platform/ui/Action.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/NavigationItem.hpp"

enum class XFBarButtonItemType { Left, Right };

inline constexpr int kNavTitleLabelTag = 99901;

// A centred title label 180 x 25 points in the bold system font (20 points
// unless given), white unless a colour is given.
void setNavTitle(ui::NavigationItem& item, const std::string& title, std::optional<gfx::Color> color = std::nullopt);
void setNavTitle(ui::NavigationItem& item, const std::string& title, std::optional<gfx::Color> color,
                 double fontSize);

// A 33 x 33 image button (XFBarButtonItem) as the only item of that side,
// pulled 10 points towards the screen's edge. It replaces the back button when
// put on the left. Empty image names show nothing; an empty action does nothing.
void setItemWithType(ui::NavigationItem& item, XFBarButtonItemType type, ui::Action<ui::Control> action,
                     const std::string& normalImage, const std::string& highlightedImage,
                     const std::string& selectedImage);
