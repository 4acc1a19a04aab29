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

inline void setX(ui::View& view, double value) {
    auto frame = view.frame();
    frame.origin.x = value;
    view.setFrame(frame);
}
inline void setY(ui::View& view, double value) {
    auto frame = view.frame();
    frame.origin.y = value;
    view.setFrame(frame);
}
inline void setWidth(ui::View& view, double value) {
    auto frame = view.frame();
    frame.size.width = value;
    view.setFrame(frame);
}
inline void setHeight(ui::View& view, double value) {
    auto frame = view.frame();
    frame.size.height = value;
    view.setFrame(frame);
}
inline void setSize(ui::View& view, gfx::Size value) {
    auto frame = view.frame();
    frame.size = value;
    view.setFrame(frame);
}
inline void setCenterX(ui::View& view, double value) {
    auto center = view.center();
    center.x = value;
    view.setCenter(center);
}
inline void setCenterY(ui::View& view, double value) {
    auto center = view.center();
    center.y = value;
    view.setCenter(center);
}
