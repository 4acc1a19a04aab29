#pragma once
// A multi-line editable text. Typed characters, the return key's "\n"
// included, are offered to the delegate as replacements of UTF-16 ranges;
// setting the text in code tells nobody. Like the platform's, it is a scroll
// view: a text taller than the view scrolls (by finger or wheel), and typing
// brings the caret, which stands at the end of the text, into view.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Text.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextInputTraits.hpp"
#include "platform/ui/detail/CaretBlink.hpp"

namespace ui {

inline constexpr const char* TextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* TextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
inline constexpr const char* TextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

// Every answer defaults to yes; a delegate overrides only what it cares about.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    virtual bool textView_shouldChangeTextInRange(TextView&, base::text::Range, const std::string&) {
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
};

class TextView : public ScrollView {
public:
    TextView();

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    // Absent restores the default, system 12.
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
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    // Around the text inside the view; the platform's default is 8 above and below.
    const gfx::EdgeInsets& textContainerInset() const { return textContainerInset_; }
    void setTextContainerInset(const gfx::EdgeInsets& insets);

    bool isSecureTextEntry() const { return secureTextEntry_; }
    void setSecureTextEntry(bool secure) { secureTextEntry_ = secure; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    bool enablesReturnKeyAutomatically() const { return enablesReturnKeyAutomatically_; }
    void setEnablesReturnKeyAutomatically(bool on) { enablesReturnKeyAutomatically_ = on; }

    std::weak_ptr<TextViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isEditing() const { return editing_; }

    // The width given, and the height the text needs at that width (rounded
    // up), insets included: growing input bars size themselves by it.
    gfx::Size sizeThatFits(gfx::Size size) const override;

    bool canBecomeFirstResponder() const override;
    bool gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !text_.empty(); }
    void setFrame(const gfx::Rect& frame) override;
    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

    // Where the caret stands (the end of the text), in content coordinates,
    // and whether it shows now (only while editing, in the lit half of its blink).
    gfx::Rect caretRect() const;
    bool isCaretShown() const { return editing_ && blink_.isOn(); }
    // Scrolls by whole lines until the caret's line shows whole within the
    // content insets (the keyboard manager's covered part among them), with
    // the container's bottom inset under it where the box has room for it.
    void scrollCaretToVisible();

protected:
    void tapEnded(const Touch& touch) override;
    bool willBecomeFirstResponder() override;
    void didBecomeFirstResponder() override;
    bool willResignFirstResponder(bool forced) override;
    void didResignFirstResponder() override;

public:
    // Between the line fragments' padding and the text container's inset:
    // where the first character stands, inside the container's inset.
    static constexpr double kLinePadding = 5;

private:
    bool replace(base::text::Range range, const std::string& replacement);
    void post(const char* name);
    // The content size follows the text; the caret is scrolled into view
    // while editing.
    void textChanged();
    gfx::Rect textBox() const;
    gfx::TextLayout layout() const;
    // The lines' tops and bottoms in content coordinates, top to bottom (the
    // caret's empty last line after a closing line break included), and the caret.
    struct Lines {
        std::vector<std::pair<double, double>> spans;
        gfx::Rect caret;
    };
    Lines lines() const;
    // The offset at which the caret's line shows whole, stepping from the
    // resting offset by whole lines; `from` when it shows whole there already.
    double wholeLineOffsetForCaret(const Lines& lines, double from) const;
    // The content's height: the text's, or more, so that the offset showing
    // the text's end (where the caret stands) stands on a whole line.
    void updateContentSize(const Lines& lines);
    // The band of the view its whole lines take; the whole view when it
    // cannot hold a single line whole.
    gfx::Rect wholeLinesArea() const;

    std::string text_;
    // The text's height at the view's width, insets included (sizeThatFits).
    double textHeight_ = 0;
    gfx::Font font_;
    gfx::Color textColor_ = gfx::Color::black();
    static constexpr gfx::Color kSystemTint = gfx::Color::fromRGB(0, 122, 255);
    gfx::Color tintColor_ = kSystemTint;
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Left;
    bool editable_ = true;
    gfx::EdgeInsets textContainerInset_{8, 0, 8, 0};
    bool secureTextEntry_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    bool enablesReturnKeyAutomatically_ = false;
    std::weak_ptr<TextViewDelegate> delegate_;
    bool editing_ = false;
    detail::CaretBlink blink_;
};

}  // namespace ui
