#pragma once
// A text view that shows a grey hint while it is empty: the chat input's, and
// the text of an evaluation being written.

#include <string>

#include "platform/gfx/Color.hpp"
#include "platform/ui/TextView.hpp"

class XHMessageTextView : public ui::TextView {
  public:
    // Typed text and hint in system 16 on white, the width following the
    // holder, indicators kept off the rounded border.
    void initWithFrame(const gfx::Rect& frame) override;

    const std::string& placeHolder() const { return placeHolder_; }
    // A hint longer than one line is cut to a line less eight characters
    // and ends in "...".
    void setPlaceHolder(const std::string& text);
    const gfx::Color& placeHolderTextColor() const { return placeHolderTextColor_; }
    void setPlaceHolderTextColor(const gfx::Color& color);

    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

    // Lines the text takes at a line's worth of characters (UTF-16 units).
    std::size_t numberOfLinesOfText() const;
    // 33 on a phone, 109 on other devices.
    static std::size_t maxCharactersPerLine();
    static std::size_t numberOfLinesForMessage(const std::string& text);

  private:
    std::string placeHolder_;
    gfx::Color placeHolderTextColor_ = gfx::Color::lightGray();
};
