#pragma once
// A one-line editable text. Every typed character is offered to the delegate
// as a replacement of a UTF-16 range at the caret; setting the text in code
// tells nobody. While editing, a blinking caret shows where typing goes, and
// a text wider than the field scrolls to keep the caret in view (so what is
// typed at the end shows); a tap puts the caret at the nearest character.

#include <memory>
#include <string>

#include "platform/base/Text.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Forward.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/TextInputTraits.hpp"
#include "platform/ui/detail/CaretBlink.hpp"

namespace ui {

enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

// Every answer defaults to yes; a delegate overrides only what it cares about.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    virtual bool textField_shouldChangeCharactersInRange(TextField&, base::text::Range, const std::string&) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

class TextField : public Control {
public:
    TextField();

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    // Absent restores the default, system 17.
    const gfx::Font& font() const { return font_; }
    void setFont(const std::optional<gfx::Font>& font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const std::optional<gfx::Color>& color);
    // The input's accent (the system blue unless set), which the keyboard
    // manager's toolbar may take for its buttons.
    const gfx::Color& tintColor() const { return tintColor_; }
    void setTintColor(const std::optional<gfx::Color>& color) { tintColor_ = color.value_or(kSystemTint); }
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);

    bool isSecureTextEntry() const { return secureTextEntry_; }
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    bool enablesReturnKeyAutomatically() const { return enablesReturnKeyAutomatically_; }
    void setEnablesReturnKeyAutomatically(bool on) { enablesReturnKeyAutomatically_ = on; }

    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    // Shown when the mode says so, inside the left (right) edge.
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(const std::shared_ptr<View>& view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(const std::shared_ptr<View>& view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);

    std::weak_ptr<TextFieldDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isEditing() const { return editing_; }
    // Where typing goes, in UTF-16 units from the start: the end of a text
    // set in code, after what was typed, or where a tap put it.
    std::size_t caretPosition() const { return caret_; }
    // The caret's box in the field's coordinates, and whether it shows now
    // (only while editing, in the lit half of its blink).
    gfx::Rect caretRect() const;
    bool isCaretShown() const { return editing_ && blink_.isOn(); }
    // The clear button, while it shows; tapping it empties the field.
    std::shared_ptr<Button> clearButton() const;
    // Where the text goes, between the side views.
    gfx::Rect textRectForBounds(const gfx::Rect& bounds) const;

    bool canBecomeFirstResponder() const override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !text_.empty(); }
    void touchesEnded(const Touch& touch) override;
    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

protected:
    bool willBecomeFirstResponder() override;
    void didBecomeFirstResponder() override;
    bool willResignFirstResponder(bool forced) override;
    void didResignFirstResponder() override;
    void layoutSubviews() override;

private:
    // Offers the change to the delegate and applies it when allowed.
    bool replace(base::text::Range range, const std::string& replacement);
    void clearText();
    bool shows(TextFieldViewMode mode) const;
    // What the line shows of the text (a dot a character when secure), and
    // where in it the caret stands.
    std::string shownText() const;
    std::size_t shownCaret() const;
    gfx::TextLayout lineLayout(const std::string& shown, const gfx::Rect& box) const;
    // The line's width in the text's box.
    double lineRoom(const gfx::Rect& box) const;
    // Where the line starts (alignment, then scrolling) and its top.
    gfx::Point lineOrigin(const gfx::TextLayout& layout, const gfx::Rect& box) const;
    // The character boundary nearest to `point`, in UTF-16 units of the text.
    std::size_t caretPositionAt(gfx::Point point) const;
    void moveCaret(std::size_t position);
    // Scrolls the line so the caret shows, and restarts its blink.
    void caretMoved();
    void keepCaretInView();

    std::string text_;
    std::string placeholder_;
    gfx::Font font_;
    gfx::Color textColor_ = gfx::Color::black();
    static constexpr gfx::Color kSystemTint = gfx::Color::fromRGB(0, 122, 255);
    gfx::Color tintColor_ = kSystemTint;
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    bool secureTextEntry_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    bool enablesReturnKeyAutomatically_ = false;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<Button> clearButton_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;
    std::size_t caret_ = 0;
    // How far the line is scrolled left, while editing a text wider than the field.
    double scroll_ = 0;
    detail::CaretBlink blink_;
};

}  // namespace ui
