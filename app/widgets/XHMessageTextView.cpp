#include "app/widgets/XHMessageTextView.hpp"

#include "platform/base/Text.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Device.hpp"

void XHMessageTextView::setPlaceHolder(const std::string& text) {
    if (text == placeHolder_) return;
    const std::size_t line = maxCharactersPerLine();
    if (base::text::length(text) > line) {
        placeHolder_ = base::text::trim(base::text::substringTo(text, line - 8)) + "...";
    } else {
        placeHolder_ = text;
    }
    setNeedsDisplay();
}

std::size_t XHMessageTextView::maxCharactersPerLine() {
    return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone ? 33 : 109;
}

std::size_t XHMessageTextView::numberOfLinesForMessage(const std::string& text) {
    return base::text::length(text) / maxCharactersPerLine() + 1;
}

std::size_t XHMessageTextView::numberOfLinesOfText() const { return numberOfLinesForMessage(text()); }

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
    box.size.width -= inset.left + inset.right + 2 * kLinePadding;
    box.size.height -= inset.top + inset.bottom;
    if (box.isEmpty()) return;
    gfx::TextLayout layout(placeHolder_, font());
    layout.setMaxSize(box.size);
    auto guard = canvas.save();
    canvas.clipToRect(bounds());
    canvas.drawText(layout, box.origin, placeHolderTextColor_);
}
