#include "platform/ui/TextField.hpp"

#include <algorithm>
#include <vector>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Touch.hpp"
#include "platform/ui/detail/Graphemes.hpp"

namespace ui {

namespace {

constexpr gfx::Color kPlaceholderColor = gfx::Color::fromWhite(0.7);
constexpr double kClearButtonSize = 19;
// A dot for each character of a secure text.
constexpr const char* kSecureDot = "\u2022";

}  // namespace

TextField::TextField() : font_(gfx::Font::system(17)) {}

void TextField::setText(const std::string& text) {
    text_ = text;
    // Text put in by code leaves the caret after it, as the platform does.
    moveCaret(base::text::length(text_));
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    setNeedsDisplay();
}

void TextField::setFont(const std::optional<gfx::Font>& font) {
    font_ = font.value_or(gfx::Font::system(17));
    keepCaretInView();
    setNeedsDisplay();
}

void TextField::setTextColor(const std::optional<gfx::Color>& color) {
    textColor_ = color.value_or(gfx::Color::black());
    setNeedsDisplay();
}

void TextField::setTextAlignment(gfx::TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    borderStyle_ = style;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    secureTextEntry_ = secure;
    keepCaretInView();
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearButtonMode_ = mode;
    setNeedsLayout();
}

void TextField::setLeftView(const std::shared_ptr<View>& view) {
    if (leftView_ && leftView_->superview().get() == this) leftView_->removeFromSuperview();
    leftView_ = view;
    if (view) addSubview(view);
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    leftViewMode_ = mode;
    setNeedsLayout();
}

void TextField::setRightView(const std::shared_ptr<View>& view) {
    if (rightView_ && rightView_->superview().get() == this) rightView_->removeFromSuperview();
    rightView_ = view;
    if (view) addSubview(view);
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    rightViewMode_ = mode;
    setNeedsLayout();
}

std::shared_ptr<Button> TextField::clearButton() const {
    return clearButton_ && !clearButton_->isHidden() ? clearButton_ : nullptr;
}

bool TextField::shows(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::Never: return false;
        case TextFieldViewMode::WhileEditing: return editing_;
        case TextFieldViewMode::UnlessEditing: return !editing_;
        case TextFieldViewMode::Always: return true;
    }
    return false;
}

gfx::Rect TextField::textRectForBounds(const gfx::Rect& bounds) const {
    gfx::Rect r = bounds;
    double inset = borderStyle_ == TextBorderStyle::None ? 0 : 7;
    double left = inset;
    double right = inset;
    if (leftView_ && shows(leftViewMode_)) left = std::max(left, leftView_->frame().maxX());
    if (rightView_ && shows(rightViewMode_)) right += rightView_->frame().width();
    if (clearButton()) right += kClearButtonSize + 6;
    r.shrink(gfx::EdgeInsets{0, left, 0, right});
    return r.isNull() ? gfx::Rect{bounds.minX(), bounds.minY(), 0, bounds.height()} : r;
}

void TextField::layoutSubviews() {
    gfx::Rect b = bounds();
    if (leftView_) {
        gfx::Size size = leftView_->frame().size;
        leftView_->setFrame({b.minX(), b.minY() + (b.height() - size.height) / 2, size.width, size.height});
        leftView_->setHidden(!shows(leftViewMode_));
    }
    double right = b.maxX();
    if (rightView_) {
        gfx::Size size = rightView_->frame().size;
        right -= size.width;
        rightView_->setFrame({right, b.minY() + (b.height() - size.height) / 2, size.width, size.height});
        rightView_->setHidden(!shows(rightViewMode_));
        if (rightView_->isHidden()) right = b.maxX();
    }
    bool wantsClear = shows(clearButtonMode_) && !text_.empty();
    if (wantsClear && !clearButton_) {
        clearButton_ = Button::buttonWithType(ButtonType::Custom);
        clearButton_->setTitle("\u00D7", ControlState::Normal);
        clearButton_->setTitleColor(gfx::Color::white(), ControlState::Normal);
        clearButton_->titleLabel()->setFont(gfx::Font::system(13));
        clearButton_->setBackgroundColor(gfx::Color::fromWhite(0.75));
        clearButton_->layer()->setCornerRadius(kClearButtonSize / 2);
        std::weak_ptr<TextField> weak = std::static_pointer_cast<TextField>(shared_from_this());
        clearButton_->addAction(
            [weak](Control&) {
                if (auto field = weak.lock()) field->clearText();
            },
            ControlEvents::TouchUpInside);
        addSubview(clearButton_);
    }
    if (clearButton_) {
        clearButton_->setFrame({right - kClearButtonSize - 6, b.minY() + (b.height() - kClearButtonSize) / 2,
                                kClearButtonSize, kClearButtonSize});
        clearButton_->setHidden(!wantsClear);
    }
    // The side views and the clear button leave the text its room.
    keepCaretInView();
}

bool TextField::canBecomeFirstResponder() const { return isEnabled() && isUserInteractionEnabled(); }

bool TextField::willBecomeFirstResponder() {
    auto delegate = delegate_.lock();
    return !delegate || delegate->textFieldShouldBeginEditing(*this);
}

void TextField::didBecomeFirstResponder() {
    editing_ = true;
    caretMoved();
    setNeedsLayout();
    setNeedsDisplay();
    if (auto delegate = delegate_.lock()) delegate->textFieldDidBeginEditing(*this);
    sendActions(ControlEvents::EditingDidBegin);
}

bool TextField::willResignFirstResponder(bool forced) {
    if (forced) return true;
    auto delegate = delegate_.lock();
    return !delegate || delegate->textFieldShouldEndEditing(*this);
}

void TextField::didResignFirstResponder() {
    editing_ = false;
    blink_.stop();
    // Out of editing the line shows its start again.
    scroll_ = 0;
    setNeedsLayout();
    setNeedsDisplay();
    if (auto delegate = delegate_.lock()) delegate->textFieldDidEndEditing(*this);
    sendActions(ControlEvents::EditingDidEnd);
}

bool TextField::replace(base::text::Range range, const std::string& replacement) {
    auto self = shared_from_this();  // the delegate may drop the field
    if (auto delegate = delegate_.lock()) {
        if (!delegate->textField_shouldChangeCharactersInRange(*this, range, replacement)) return false;
    }
    text_ = base::text::replace(text_, range, replacement);
    moveCaret(range.location + base::text::length(replacement));
    setNeedsLayout();
    setNeedsDisplay();
    sendActions(ControlEvents::EditingChanged);
    return true;
}

void TextField::insertText(const std::string& text) {
    if (text == "\n") {
        // The return key asks; it never types into a one-line field.
        auto delegate = delegate_.lock();
        if (!delegate || delegate->textFieldShouldReturn(*this)) sendActions(ControlEvents::EditingDidEndOnExit);
        return;
    }
    if (text.empty()) return;
    replace({caret_, 0}, text);
}

void TextField::deleteBackward() {
    if (caret_ == 0) return;
    std::size_t last = detail::lastCharacterUtf16Length(base::text::substringTo(text_, caret_));
    replace({caret_ - last, last}, "");
}

void TextField::clearText() {
    auto delegate = delegate_.lock();
    if (delegate && !delegate->textFieldShouldClear(*this)) return;
    text_.clear();
    moveCaret(0);
    setNeedsLayout();
    setNeedsDisplay();
    sendActions(ControlEvents::EditingChanged);
}

void TextField::touchesEnded(const Touch& touch) {
    bool wasTracking = isTracking();
    Control::touchesEnded(touch);
    if (!wasTracking || !isTouchInside()) return;
    // A tap in the field starts editing and puts the caret where it fell.
    if (!isFirstResponder() && !becomeFirstResponder()) return;
    moveCaret(caretPositionAt(touch.locationInView(this)));
}

std::string TextField::shownText() const {
    if (!secureTextEntry_) {
        // One line: a line break put in by code shows as a space, in the same units.
        std::string shown = text_;
        std::replace_if(
            shown.begin(), shown.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        return shown;
    }
    std::string dots;
    for (std::size_t i = detail::characters(text_).size(); i > 0; --i) dots += kSecureDot;
    return dots;
}

std::size_t TextField::shownCaret() const {
    if (!secureTextEntry_) return caret_;
    // A dot is one unit, whatever the character it stands for.
    return detail::characters(base::text::substringTo(text_, caret_)).size();
}

double TextField::lineRoom(const gfx::Rect& box) const {
    // While editing, the caret needs its width after the text too.
    return std::max(0.0, box.width() - (editing_ ? detail::CaretBlink::kWidth : 0));
}

gfx::TextLayout TextField::lineLayout(const std::string& shown, const gfx::Rect& box) const {
    gfx::ParagraphStyle style;
    style.lineBreakMode = gfx::LineBreakMode::Clip;
    style.alignment = alignment_;
    // As wide as its text; a text that fits is aligned in the room as a label's is,
    // one that does not is shown in part (scrolled while editing).
    gfx::TextLayout layout(shown, font_, style);
    const double room = lineRoom(box);
    if (layout.size().width > room || room <= 0) return layout;
    // Aligned in the whole box, but for a caret at the right edge: it keeps its room.
    const double width = alignment_ == gfx::TextAlignment::Right ? room : box.width();
    layout.setMaxSize({width, gfx::Size::unlimited().height});
    return layout;
}

gfx::Point TextField::lineOrigin(const gfx::TextLayout& layout, const gfx::Rect& box) const {
    const gfx::Size size = layout.size();
    const double height = size.height > 0 ? size.height : font_.lineHeight();
    double y = box.minY() + (box.height() - height) / 2;
    if (contentVerticalAlignment() == ContentVerticalAlignment::Top) y = box.minY();
    if (contentVerticalAlignment() == ContentVerticalAlignment::Bottom) y = box.maxY() - height;
    const bool overflows = size.width > lineRoom(box);
    return {box.minX() - (overflows ? scroll_ : 0), y};
}

gfx::Rect TextField::caretRect() const {
    const gfx::Rect box = textRectForBounds(bounds());
    const auto layout = lineLayout(shownText(), box);
    const gfx::Point origin = lineOrigin(layout, box);
    const double height = font_.lineHeight();
    if (text_.empty()) {
        // Where the first character will go.
        const double x = alignment_ == gfx::TextAlignment::Center  ? box.width() / 2
                         : alignment_ == gfx::TextAlignment::Right ? lineRoom(box)
                                                                   : 0;
        return {origin.x + x, origin.y, detail::CaretBlink::kWidth, height};
    }
    const double lineHeight = std::max(layout.size().height, height);
    return {origin.x + layout.characterRect(shownCaret()).minX(), origin.y + (lineHeight - height) / 2,
            detail::CaretBlink::kWidth, height};
}

std::size_t TextField::caretPositionAt(gfx::Point point) const {
    if (text_.empty()) return 0;
    const gfx::Rect box = textRectForBounds(bounds());
    const auto layout = lineLayout(shownText(), box);
    const double x = point.x - lineOrigin(layout, box).x;
    // Character boundaries: where each stands in the text and in what is shown.
    std::vector<std::size_t> units{0};
    for (const auto& character : detail::characters(text_))
        units.push_back(units.back() + base::text::length(character));
    auto shownAt = [&](std::size_t boundary) { return secureTextEntry_ ? boundary : units[boundary]; };
    auto xAt = [&](std::size_t boundary) { return layout.characterRect(shownAt(boundary)).minX(); };
    // The first boundary at or after the point, then whichever of it and the one before is nearer.
    std::size_t low = 0, high = units.size() - 1;
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (xAt(mid) < x) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    if (low > 0 && x - xAt(low - 1) < xAt(low) - x) --low;
    return units[low];
}

void TextField::moveCaret(std::size_t position) {
    caret_ = std::min(position, base::text::length(text_));
    caretMoved();
}

void TextField::caretMoved() {
    keepCaretInView();
    if (!editing_) return;
    blink_.start(*this, [this] { return caretRect(); });
    setNeedsDisplay();
}

void TextField::keepCaretInView() {
    if (!editing_) {
        scroll_ = 0;
        return;
    }
    const gfx::Rect box = textRectForBounds(bounds());
    const auto layout = lineLayout(shownText(), box);
    const double width = layout.size().width;
    const double room = lineRoom(box);
    if (width <= room || room <= 0) {
        scroll_ = 0;
        return;
    }
    // The least scrolling that shows the caret, and never past the text's end.
    const double caret = layout.characterRect(shownCaret()).minX();
    scroll_ = std::clamp(scroll_, caret - room, caret);
    scroll_ = std::clamp(scroll_, 0.0, width - room);
}

void TextField::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    gfx::Rect b = bounds();
    if (borderStyle_ == TextBorderStyle::RoundedRect) {
        canvas.fillRoundedRect(b, 5, gfx::Color::white());
        canvas.strokeRoundedRect(b, 5, gfx::Color::fromWhite(0.8), 1);
    } else if (borderStyle_ == TextBorderStyle::Line || borderStyle_ == TextBorderStyle::Bezel) {
        canvas.strokeRect(b, gfx::Color::black(), 1);
    }
    const bool showPlaceholder = text_.empty();
    const std::string shown = showPlaceholder ? placeholder_ : shownText();
    const gfx::Rect box = textRectForBounds(b);
    auto guard = canvas.save();
    canvas.clipToRect(box);
    if (!shown.empty()) {
        auto layout = lineLayout(shown, box);
        // The placeholder keeps to the start of the field; only the text scrolls.
        gfx::Point origin = lineOrigin(layout, box);
        if (showPlaceholder) origin.x = box.minX();
        // What is not being edited and is too long ends with "…", as the platform's fields do.
        if ((showPlaceholder || !editing_) && layout.size().width > box.width()) {
            layout.setLineBreakMode(gfx::LineBreakMode::TruncateTail);
            layout.setMaximumNumberOfLines(1);
            layout.setMaxSize({box.width(), gfx::Size::unlimited().height});
            origin.x = box.minX();
        }
        canvas.drawText(layout, origin, showPlaceholder ? kPlaceholderColor : textColor_);
    }
    if (isCaretShown()) canvas.fillRect(caretRect(), tintColor_);
}

}  // namespace ui
