#include "platform/ui/TextView.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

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

namespace {

// How far a line may stand past an edge and still count as whole: what the
// layout's fractions of a point leave.
constexpr double kWholeLineSlack = 0.5;

}  // namespace

void TextView::textChanged() {
    textHeight_ = sizeThatFits(bounds().size).height;
    updateContentSize(lines());
    gfx::Point offset = contentOffset();
    gfx::Point highest = maximumContentOffset();
    if (offset.y > highest.y) setContentOffset({offset.x, highest.y});
    setNeedsDisplay();
    if (editing_) {
        scrollCaretToVisible();
        blink_.start(*this, [this] { return caretRect(); });
    }
}

gfx::Rect TextView::textBox() const {
    gfx::Rect box{0, 0, bounds().width(), textHeight_};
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
        double textHeight = textHeight_ - textContainerInset_.top - textContainerInset_.bottom;
        at.origin.y = std::max(0.0, textHeight - font_.lineHeight());
    } else if (!text_.empty()) {
        at = layout().characterRect(base::text::length(text_));
        if (at.height() <= 0) at.size.height = font_.lineHeight();
    }
    return {box.minX() + at.minX(), box.minY() + at.minY(), detail::CaretBlink::kWidth, at.height()};
}

TextView::Lines TextView::lines() const {
    Lines found;
    const double top = textBox().minY();
    if (!text_.empty()) {
        for (const auto& line : layout().lines()) found.spans.emplace_back(top + line.rect.minY(), top + line.rect.maxY());
    }
    found.caret = caretRect();
    if (found.spans.empty() || found.caret.minY() >= found.spans.back().second - kWholeLineSlack) {
        found.spans.emplace_back(found.caret.minY(), found.caret.maxY());
    }
    return found;
}

double TextView::wholeLineOffsetForCaret(const Lines& lines, double from) const {
    const auto& in = contentInset();
    const double rest = -in.top;
    const double shown = bounds().height() - in.top - in.bottom;
    const gfx::Rect& caret = lines.caret;
    const double below = caret.maxY() + textContainerInset_.bottom;
    auto showsWhole = [&](double offset) {
        return caret.minY() >= offset + in.top - kWholeLineSlack && below <= offset + in.top + shown + kWholeLineSlack;
    };
    if (showsWhole(from)) return from;
    // Each line in turn where the first stands at rest, until the caret's shows.
    const double first = lines.spans.front().first;
    for (const auto& [top, bottom] : lines.spans) {
        if (top > caret.minY() + kWholeLineSlack) break;
        const double offset = rest + top - first;
        if (showsWhole(offset)) return offset;
    }
    // A box too low for a line and the insets around it: the caret's line in its middle.
    return std::max(rest, caret.midY() - in.top - shown / 2);
}

void TextView::updateContentSize(const Lines& lines) {
    const double rest = minimumContentOffset().y;
    const double end = wholeLineOffsetForCaret(lines, rest);
    double height = textHeight_;
    // The offset showing the end must be within reach.
    if (end > rest) height = std::max(height, end + bounds().height() - contentInset().bottom);
    setContentSize({bounds().width(), height});
}

// Scrolling off only keeps the member's finger and wheel from moving the
// text: a text typed past the bottom still moves up, or the line being typed
// would be hidden under the view's edge.
void TextView::scrollCaretToVisible() {
    const Lines found = lines();
    updateContentSize(found);
    const gfx::Point offset = contentOffset();
    const double y = wholeLineOffsetForCaret(found, offset.y);
    if (y != offset.y) setContentOffset({offset.x, y});
}

gfx::Rect TextView::wholeLinesArea() const {
    const gfx::Rect b = bounds();
    const auto spans = lines().spans;
    std::optional<std::size_t> first;
    std::size_t last = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].first < b.minY() - kWholeLineSlack || spans[i].second > b.maxY() + kWholeLineSlack) continue;
        if (!first) first = i;
        last = i;
    }
    if (!first) return b;
    // Above the first whole line and below the last, only the lines the edges cut would show.
    const double top = *first > 0 ? spans[*first].first : b.minY();
    const double bottom = last + 1 < spans.size() ? spans[last].second : b.maxY();
    return {b.minX(), top, b.width(), bottom - top};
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
    scrollCaretToVisible();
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
    canvas.clipToRect(wholeLinesArea());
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
