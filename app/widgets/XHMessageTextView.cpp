/*
 * A message field that draws its own hint while it holds no text. Changing the hint or its colour
 * stores the value and asks for a redraw, and drawRect then paints it with the field's current
 * font and alignment. Line counts are estimated from the number of characters, not from measured
 * text.
 */
#include "app/widgets/XHMessageTextView.hpp"

#include "platform/base/Text.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Device.hpp"

namespace {

// Where the hint stands: the first typed character's place in a field of
// this look.
constexpr gfx::Point kPlaceHolderOrigin{10, 7};

}  // namespace

void XHMessageTextView::initWithFrame(const gfx::Rect& frame) {
    ui::TextView::initWithFrame(frame);
    setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    setScrollIndicatorInsets({10, 0, 10, 8});
    setContentInset({});
    setScrollEnabled(true);
    setScrollsToTop(false);
    setUserInteractionEnabled(true);
    setFont(gfx::Font::system(16));
    // One line of it fits the 36 points the input bars give a field of one
    // line, so a field measures its one line as those 36.
    setTextContainerInset({6, 0, 6, 0});
    setTextColor(gfx::Color::black());
    setBackgroundColor(gfx::Color::white());
    setTextAlignment(gfx::TextAlignment::Left);
}

void XHMessageTextView::setPlaceHolder(const std::string& text) {
    // The stored hint may be the shortened one, so setting the same long text again does not stop
    // here but is cut and redrawn.
    if (text == placeHolder_) return;
    const std::size_t line = maxCharactersPerLine();
    if (base::text::length(text) > line) {
        // On a phone the limit is 33, so a hint of 40 characters is cut to its first 25, trimmed,
        // and then given the three dots.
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
    // Whole lines plus one: on a phone 40 characters give 40 / 33 + 1 = 2, and an empty text
    // counts as one line.
    return base::text::length(text) / maxCharactersPerLine() + 1;
}

std::size_t XHMessageTextView::numberOfLinesOfText() const { return numberOfLinesForMessage(text()); }

void XHMessageTextView::setPlaceHolderTextColor(const gfx::Color& color) {
    if (color == placeHolderTextColor_) return;
    placeHolderTextColor_ = color;
    setNeedsDisplay();
}

void XHMessageTextView::drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const {
    // The field draws itself first, so the hint goes on top of its background.
    ui::TextView::drawRect(canvas, rect);
    if (!text().empty() || placeHolder_.empty()) return;
    gfx::TextLayout layout(placeHolder_, font());
    layout.setMaxSize(rect.size);
    layout.setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    layout.setAlignment(textAlignment());
    // Saved before clipping, so the clip applies to the hint alone.
    auto guard = canvas.save();
    canvas.clipToRect(bounds());
    canvas.drawText(layout, kPlaceHolderOrigin, placeHolderTextColor_);
}
