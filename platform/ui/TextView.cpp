#include "platform/ui/TextView.hpp"

#include <cmath>

#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/detail/Graphemes.hpp"

namespace ui {

TextView::TextView() : font_(gfx::Font::system(12)) {}

void TextView::setText(const std::string& text) {
    text_ = text;
    setNeedsDisplay();
}

void TextView::setFont(const std::optional<gfx::Font>& font) {
    font_ = font.value_or(gfx::Font::system(12));
    setNeedsDisplay();
}

void TextView::setTextColor(const std::optional<gfx::Color>& color) {
    textColor_ = color.value_or(gfx::Color::black());
    setNeedsDisplay();
}

void TextView::setTextAlignment(gfx::TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextView::setContentInset(const gfx::EdgeInsets& insets) {
    contentInset_ = insets;
    setNeedsDisplay();
}

void TextView::setTextContainerInset(const gfx::EdgeInsets& insets) {
    textContainerInset_ = insets;
    setNeedsDisplay();
}

gfx::Size TextView::sizeThatFits(gfx::Size size) const {
    const auto& in = textContainerInset_;
    double width = std::max(0.0, size.width - in.left - in.right - 2 * kLinePadding);
    gfx::ParagraphStyle style;
    style.lineBreakMode = gfx::LineBreakMode::WordWrap;
    // An empty text still takes one line, where the caret stands.
    double textHeight = text_.empty() ? font_.lineHeight()
                                      : gfx::boundingRect(text_, font_, {width, gfx::Size::unlimited().height}, style)
                                            .height();
    if (!text_.empty() && text_.back() == '\n') textHeight += font_.lineHeight();
    return {size.width, std::ceil(textHeight + in.top + in.bottom)};
}

bool TextView::canBecomeFirstResponder() const { return editable_ && isUserInteractionEnabled(); }

bool TextView::willBecomeFirstResponder() {
    auto delegate = delegate_.lock();
    return !delegate || delegate->textViewShouldBeginEditing(*this);
}

void TextView::didBecomeFirstResponder() {
    editing_ = true;
    if (auto delegate = delegate_.lock()) delegate->textViewDidBeginEditing(*this);
    post(TextViewTextDidBeginEditingNotification);
}

bool TextView::willResignFirstResponder(bool forced) {
    if (forced) return true;
    auto delegate = delegate_.lock();
    return !delegate || delegate->textViewShouldEndEditing(*this);
}

void TextView::didResignFirstResponder() {
    editing_ = false;
    if (auto delegate = delegate_.lock()) delegate->textViewDidEndEditing(*this);
    post(TextViewTextDidEndEditingNotification);
}

void TextView::post(const char* name) {
    base::NotificationCenter::defaultCenter().post(name, std::static_pointer_cast<TextView>(shared_from_this()));
}

bool TextView::replace(base::text::Range range, const std::string& replacement) {
    auto self = shared_from_this();  // the delegate may drop the view
    if (auto delegate = delegate_.lock()) {
        if (!delegate->textView_shouldChangeTextInRange(*this, range, replacement)) return false;
    }
    text_ = base::text::replace(text_, range, replacement);
    setNeedsDisplay();
    if (auto delegate = delegate_.lock()) delegate->textViewDidChange(*this);
    post(TextViewTextDidChangeNotification);
    return true;
}

void TextView::insertText(const std::string& text) {
    if (text.empty() || !editable_) return;
    replace({base::text::length(text_), 0}, text);
}

void TextView::deleteBackward() {
    if (text_.empty() || !editable_) return;
    std::size_t last = detail::lastCharacterUtf16Length(text_);
    std::size_t length = base::text::length(text_);
    replace({length - last, last}, "");
}

void TextView::touchesEnded(const Touch&) {
    // A tap in an editable text view starts editing.
    if (!isFirstResponder()) becomeFirstResponder();
}

void TextView::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    if (text_.empty()) return;
    gfx::Rect box = bounds().shrunken(textContainerInset_);
    if (box.isNull()) return;
    box.shrink(kLinePadding, 0);
    if (box.isNull()) return;
    gfx::ParagraphStyle style;
    style.lineBreakMode = gfx::LineBreakMode::WordWrap;
    style.alignment = alignment_;
    gfx::TextLayout layout(text_, font_, style);
    layout.setMaxSize({box.width(), gfx::Size::unlimited().height});
    auto guard = canvas.save();
    canvas.clipToRect(bounds());
    canvas.drawText(layout, box.origin, textColor_);
}

}  // namespace ui
