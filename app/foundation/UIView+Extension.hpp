#pragma once
// One part of a view's frame or centre, read or replaced on its own:
//
//   setX(*label, x(*icon) + width(*icon) + 8);   setCenterY(*badge, height(*cell) / 2);
//
// Each setter reads the frame (or centre) and writes the whole value back
// once, so frame observers hear one change. Values pass through unchanged.
// UIView+Extend.hpp and UIView+Additions.hpp reach these through this header.

#include "platform/gfx/Geometry.hpp"
#include "platform/ui/View.hpp"

inline double x(const ui::View& view) { return view.frame().origin.x; }
inline double y(const ui::View& view) { return view.frame().origin.y; }
inline double width(const ui::View& view) { return view.frame().size.width; }
inline double height(const ui::View& view) { return view.frame().size.height; }
inline gfx::Size size(const ui::View& view) { return view.frame().size; }
inline double centerX(const ui::View& view) { return view.center().x; }
inline double centerY(const ui::View& view) { return view.center().y; }

namespace view_geometry {
// Reads the frame, lets `change` edit it and writes it back once.
template <typename Change>
void changeFrame(ui::View& view, Change change) {
    auto frame = view.frame();
    change(frame);
    view.setFrame(frame);
}
template <typename Change>
void changeCenter(ui::View& view, Change change) {
    auto center = view.center();
    change(center);
    view.setCenter(center);
}
}  // namespace view_geometry

inline void setX(ui::View& view, double value) {
    view_geometry::changeFrame(view, [value](gfx::Rect& f) { f.origin.x = value; });
}
inline void setY(ui::View& view, double value) {
    view_geometry::changeFrame(view, [value](gfx::Rect& f) { f.origin.y = value; });
}
inline void setWidth(ui::View& view, double value) {
    view_geometry::changeFrame(view, [value](gfx::Rect& f) { f.size.width = value; });
}
inline void setHeight(ui::View& view, double value) {
    view_geometry::changeFrame(view, [value](gfx::Rect& f) { f.size.height = value; });
}
inline void setSize(ui::View& view, gfx::Size value) {
    view_geometry::changeFrame(view, [value](gfx::Rect& f) { f.size = value; });
}
inline void setCenterX(ui::View& view, double value) {
    view_geometry::changeCenter(view, [value](gfx::Point& c) { c.x = value; });
}
inline void setCenterY(ui::View& view, double value) {
    view_geometry::changeCenter(view, [value](gfx::Point& c) { c.y = value; });
}
