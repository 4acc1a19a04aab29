/*
 * Draws the hint over the normal text view drawing, inside the area where typed text would start.
 * Both setters ask for a redraw, since the hint exists only as drawn pixels.
 */
#include "app/chat/XHMessageTextView.hpp"

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/TextLayout.hpp"

void XHMessageTextView::setPlaceHolder(const std::string& text) {
    placeHolder_ = text;
    setNeedsDisplay();
}

void XHMessageTextView::setPlaceHolderTextColor(const gfx::Color& color) {
    placeHolderTextColor_ = color;
    setNeedsDisplay();
}

void XHMessageTextView::drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const {
    ui::TextView::drawRect(canvas, rect);
    if (!text().empty() || placeHolder_.empty()) return;
    const auto& inset = textContainerInset();
    gfx::Rect box = bounds();
    box.origin.x += inset.left + kLinePadding;
    box.origin.y += inset.top;
    // The line padding counts on both sides, so the hint wraps at the same width as typed text.
    box.size.width -= inset.left + inset.right + 2 * kLinePadding;
    box.size.height -= inset.top + inset.bottom;
    // A view smaller than its insets has no room for a hint.
    if (box.isEmpty()) return;
    gfx::TextLayout layout(placeHolder_, font());
    layout.setMaxSize(box.size);
    auto guard = canvas.save();
    canvas.clipToRect(bounds());
    canvas.drawText(layout, box.origin, placeHolderTextColor_);
}
