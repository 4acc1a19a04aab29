/*
 * Rounds and outlines views, draws lines along single sides, and adds or removes views in bulk.
 * Radius and full border are properties of the view's layer, while addSingleBorder adds a thin
 * child view for its line. Most of the work happens during the call, but removeViews only posts
 * its work to the main loop.
 */
#include "app/foundation/UIView+Extend.hpp"

#include <utility>

#include "platform/base/RunLoop.hpp"

void setRadius(ui::View& view, double radius) {
    // A view 40 points wide asked for 0 gets a radius of 20. It is worked out once, so after a
    // later change of width setRadius has to be called again.
    if (radius <= 0) radius = width(view) / 2;
    view.layer()->setCornerRadius(radius);
    // The clipping also cuts off subviews that reach outside the bounds.
    view.layer()->setMasksToBounds(true);
}

double radius(const ui::View& view) { return view.layer()->cornerRadius(); }

void setBottomBorderColor(ui::View&, const gfx::Color&) {}

std::optional<gfx::Color> bottomBorderColor(const ui::View&) { return std::nullopt; }

void addSingleBorder(ui::View& view, ViewBorderSide side, const gfx::Color& color, double lineWidth) {
    using namespace ui::Autoresizing;
    // Bounds rather than frame, because the line is placed in the view's own coordinates.
    const auto bounds = view.bounds();
    gfx::Rect frame;
    ui::AutoresizingMask mask = None;
    switch (side) {
        case ViewBorderSide::Top:
            frame = {0, 0, bounds.width(), lineWidth};
            mask = FlexibleWidth | FlexibleBottomMargin;
            break;
        case ViewBorderSide::Left:
            frame = {0, 0, lineWidth, bounds.height()};
            mask = FlexibleHeight | FlexibleRightMargin;
            break;
        case ViewBorderSide::Bottom:
            // In a view 44 points high, a 1-point line starts at 43; the flexible top margin then
            // keeps it at the bottom as the height changes.
            frame = {0, bounds.height() - lineWidth, bounds.width(), lineWidth};
            mask = FlexibleWidth | FlexibleTopMargin;
            break;
        case ViewBorderSide::Right:
            // Its distance from the left is fixed when it is added.
            frame = {bounds.width() - lineWidth, 0, lineWidth, bounds.height()};
            mask = FlexibleHeight | FlexibleRightMargin;
            break;
    }
    auto line = ui::makeView(frame);
    line->setBackgroundColor(color);
    line->setAutoresizingMask(mask);
    // Each call adds another line, so a second call for the same side lays a new one over the
    // first.
    view.addSubview(line);
}

void setBorder(ui::View& view, const gfx::Color& color, double lineWidth) {
    view.layer()->setBorderColor(color);
    view.layer()->setBorderWidth(lineWidth);
}

void debug(ui::View& view, const gfx::Color& color, double lineWidth) { setBorder(view, color, lineWidth); }

void addSubviewsWithArray(ui::View& view, const std::vector<std::shared_ptr<ui::View>>& subviews) {
    for (const auto& subview : subviews) view.addSubview(subview);
}

void removeViews(std::vector<std::shared_ptr<ui::View>> views) {
    // The closure owns the list, which keeps the views alive until the loop gets to it.
    base::RunLoop::main().post([views = std::move(views)] {
        for (const auto& view : views) {
            if (view) view->removeFromSuperview();
        }
    });
}
