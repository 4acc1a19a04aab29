#include "app/widgets/AddTabView.hpp"

#include "platform/gfx/Canvas.hpp"

void AddTabView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::clear());
    setClipsToBounds(true);
}

void AddTabView::setSelected(bool selected) {
    selected_ = selected;
    setNeedsDisplay();
}

void AddTabView::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    // One-point lines centred on the edges: the tab clips to its bounds, so
    // half of each shows, a hairline between the strip and its neighbours.
    const double w = bounds().width();
    const double h = bounds().height();
    canvas.fillRect({0, 0, w, 0.5}, kLineColor);
    canvas.fillRect({0, h - 0.5, w, 0.5}, kLineColor);
    if (selected_) canvas.fillRect({0, h - 2, w, 2}, kUnderlineColor);
}
