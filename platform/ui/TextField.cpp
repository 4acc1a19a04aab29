#include "platform/ui/TextField.hpp"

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

}  // namespace

TextField::TextField() : font_(gfx::Font::system(17)) {}

void TextField::setText(const std::string& text) {
    text_ = text;
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    setNeedsDisplay();
}

void TextField::setFont(const std::optional<gfx::Font>& font) {
    font_ = font.value_or(gfx::Font::system(17));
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
}

bool TextField::canBecomeFirstResponder() const { return isEnabled() && isUserInteractionEnabled(); }

bool TextField::willBecomeFirstResponder() {
    auto delegate = delegate_.lock();
    return !delegate || delegate->textFieldShouldBeginEditing(*this);
}

void TextField::didBecomeFirstResponder() {
    editing_ = true;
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
    replace({base::text::length(text_), 0}, text);
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    std::size_t last = detail::lastCharacterUtf16Length(text_);
    std::size_t length = base::text::length(text_);
    replace({length - last, last}, "");
}

void TextField::clearText() {
    auto delegate = delegate_.lock();
    if (delegate && !delegate->textFieldShouldClear(*this)) return;
    text_.clear();
    setNeedsLayout();
    setNeedsDisplay();
    sendActions(ControlEvents::EditingChanged);
}

void TextField::touchesEnded(const Touch& touch) {
    bool wasTracking = isTracking();
    Control::touchesEnded(touch);
    // A tap in the field starts editing.
    if (wasTracking && isTouchInside() && !isFirstResponder()) becomeFirstResponder();
}

void TextField::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    gfx::Rect b = bounds();
    if (borderStyle_ == TextBorderStyle::RoundedRect) {
        canvas.fillRoundedRect(b, 5, gfx::Color::white());
        canvas.strokeRoundedRect(b, 5, gfx::Color::fromWhite(0.8), 1);
    } else if (borderStyle_ == TextBorderStyle::Line || borderStyle_ == TextBorderStyle::Bezel) {
        canvas.strokeRect(b, gfx::Color::black(), 1);
    }
    bool showPlaceholder = text_.empty();
    std::string shown = text_;
    if (secureTextEntry_ && !showPlaceholder) {
        shown.clear();
        for (std::size_t i = detail::characters(text_).size(); i > 0; --i) shown += "\u2022";
    }
    if (showPlaceholder) shown = placeholder_;
    if (shown.empty()) return;
    gfx::Rect box = textRectForBounds(b);
    gfx::ParagraphStyle style;
    style.lineBreakMode = gfx::LineBreakMode::Clip;
    style.alignment = alignment_;
    gfx::TextLayout layout(shown, font_, style);
    layout.setMaxSize({box.width(), gfx::Size::unlimited().height});
    layout.setMaximumNumberOfLines(1);
    double height = layout.size().height;
    double y = box.minY() + (box.height() - height) / 2;
    if (contentVerticalAlignment() == ContentVerticalAlignment::Top) y = box.minY();
    if (contentVerticalAlignment() == ContentVerticalAlignment::Bottom) y = box.maxY() - height;
    auto guard = canvas.save();
    canvas.clipToRect(box);
    canvas.drawText(layout, {box.minX(), y}, showPlaceholder ? kPlaceholderColor : textColor_);
}

}  // namespace ui
