#include "platform/ui/TextView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/detail/Graphemes.hpp"

namespace ui {

TextView::TextView() : font_(gfx::Font::system(12)) {
    // Unlike other scroll views, a text view draws no bounce past a text that fits.
    setBounces(false);
}

void TextView::setText(const std::string& text) {
    text_ = text;
    textChanged();
}

void TextView::setFont(const std::optional<gfx::Font>& font) {
    font_ = font.value_or(gfx::Font::system(12));
    textChanged();
}

void TextView::setTextColor(const std::optional<gfx::Color>& color) {
    textColor_ = color.value_or(gfx::Color::black());
    setNeedsDisplay();
}

void TextView::setTextAlignment(gfx::TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextView::setTextContainerInset(const gfx::EdgeInsets& insets) {
    textContainerInset_ = insets;
    textChanged();
}

void TextView::setFrame(const gfx::Rect& frame) {
    ScrollView::setFrame(frame);
    textChanged();
}

void TextView::textChanged() {
    const gfx::Rect& b = bounds();
    setContentSize({b.width(), sizeThatFits(b.size).height});
    gfx::Point offset = contentOffset();
    gfx::Point highest = maximumContentOffset();
    if (offset.y > highest.y) setContentOffset({offset.x, highest.y});
    setNeedsDisplay();
    if (editing_) {
        scrollToCaret();
        blink_.start(*this, [this] { return caretRect(); });
    }
}

gfx::Rect TextView::textBox() const {
    gfx::Rect box{0, 0, bounds().width(), contentSize().height};
    box = box.shrunken(textContainerInset_);
    if (box.isNull()) return gfx::Rect::zero();
    box.shrink(kLinePadding, 0);
    return box.isNull() ? gfx::Rect::zero() : box;
}

gfx::TextLayout TextView::layout() const {
    gfx::ParagraphStyle style;
    style.lineBreakMode = gfx::LineBreakMode::WordWrap;
    style.alignment = alignment_;
    gfx::TextLayout layout(text_, font_, style);
    layout.setMaxSize({textBox().width(), gfx::Size::unlimited().height});
    return layout;
}

gfx::Rect TextView::caretRect() const {
    gfx::Rect box = textBox();
    gfx::Rect at{0, 0, 0, font_.lineHeight()};
    if (!text_.empty() && text_.back() == '\n') {
        // After a closing line break the caret starts the empty last line.
        double textHeight = contentSize().height - textContainerInset_.top - textContainerInset_.bottom;
        at.origin.y = std::max(0.0, textHeight - font_.lineHeight());
    } else if (!text_.empty()) {
        at = layout().characterRect(base::text::length(text_));
        if (at.height() <= 0) at.size.height = font_.lineHeight();
    }
    return {box.minX() + at.minX(), box.minY() + at.minY(), detail::CaretBlink::kWidth, at.height()};
}

// Scrolling off only keeps the member's finger and wheel from moving the
// text: a text typed past the bottom still moves up, or the line being typed
// would be hidden under the view's edge.
void TextView::scrollToCaret() {
    gfx::Rect caret = caretRect();
    caret.size.height += textContainerInset_.bottom;
    scrollRectToVisible(caret, false);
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
    return {size.width, std::ceil(textHeight + in.top + in.bottom)};
}

bool TextView::canBecomeFirstResponder() const { return editable_ && isUserInteractionEnabled(); }

bool TextView::willBecomeFirstResponder() {
    auto delegate = delegate_.lock();
    return !delegate || delegate->textViewShouldBeginEditing(*this);
}

void TextView::didBecomeFirstResponder() {
    editing_ = true;
    setNeedsDisplay();
    scrollToCaret();
    blink_.start(*this, [this] { return caretRect(); });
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
    blink_.stop();
    setNeedsDisplay();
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
    textChanged();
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

void TextView::tapEnded(const Touch&) {
    // A tap in an editable text view starts editing.
    if (!isFirstResponder()) becomeFirstResponder();
}

void TextView::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    gfx::Rect box = textBox();
    if (box.isEmpty()) return;
    auto guard = canvas.save();
    canvas.clipToRect(bounds());
    if (!text_.empty()) canvas.drawText(layout(), box.origin, textColor_);
    if (isCaretShown()) canvas.fillRect(caretRect(), tintColor_);
}

}  // namespace ui

namespace ui {

// A single tap on an editable text view puts the caret there, as a tap on a
// text field does: a tap-to-dismiss further up must not swallow it.
bool TextView::gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const {
    auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
    if (editable_ && tap && tap->numberOfTapsRequired() == 1 && recognizer.view().get() != this) return false;
    return ScrollView::gestureRecognizerShouldBegin(recognizer);
}

}  // namespace ui
