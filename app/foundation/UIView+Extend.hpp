#pragma once
// Origin, corners, borders and nib loading for any view.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/UIView+Extension.hpp"
#include "platform/base/TypeName.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Nib.hpp"

inline gfx::Point origin(const ui::View& view) { return view.frame().origin; }
inline void setOrigin(ui::View& view, gfx::Point value) {
    view_geometry::changeFrame(view, [value](gfx::Rect& f) { f.origin = value; });
}

// Rounds the corners and clips to them; 0 or less makes a circle of a square
// view (half its width).
void setRadius(ui::View& view, double radius);
// The corner radius the view's layer has, so a circle made above reads back
// as half its width.
double radius(const ui::View& view);

enum class ViewBorderSide { Top, Left, Bottom, Right };
// A line `lineWidth` thick along one side. It follows the view's size, except
// that a right-hand line keeps the place it got when added.
void addSingleBorder(ui::View& view, ViewBorderSide side, const gfx::Color& color, double lineWidth);
// The layer's border, all round.
void setBorder(ui::View& view, const gfx::Color& color, double lineWidth);
// The same border, left in while laying out a screen.
void debug(ui::View& view, const gfx::Color& color, double lineWidth);

// A bottom border colour is not kept: the setter draws nothing and the
// getter has none. addSingleBorder draws a bottom line.
void setBottomBorderColor(ui::View& view, const gfx::Color& color);
std::optional<gfx::Color> bottomBorderColor(const ui::View& view);

// Adds each in order.
void addSubviewsWithArray(ui::View& view, const std::vector<std::shared_ptr<ui::View>>& subviews);
// Removes each from its superview on a later pass of the main loop; safe to
// call from any thread.
void removeViews(std::vector<std::shared_ptr<ui::View>> views);

// The first top-level view of the nib named after the class ("GoodsHeaderView"
// for GoodsHeaderView), or null when there is no such nib or it holds another class.
template <typename T>
std::shared_ptr<T> viewFromXIB() {
    auto name = base::typeName<T>();
    auto objects = ui::Nib::loadNibNamed(name.substr(name.rfind(':') + 1));
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<T>(objects.front());
}
