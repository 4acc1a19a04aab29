#pragma once
// A chat input's text view that shows a grey hint while it is empty.

#include <string>

#include "platform/gfx/Color.hpp"
#include "platform/ui/TextView.hpp"

class XHMessageTextView : public ui::TextView {
public:
    const std::string& placeHolder() const { return placeHolder_; }
    void setPlaceHolder(const std::string& text);
    const gfx::Color& placeHolderTextColor() const { return placeHolderTextColor_; }
    void setPlaceHolderTextColor(const gfx::Color& color);

    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

private:
    std::string placeHolder_;
    gfx::Color placeHolderTextColor_ = gfx::Color::lightGray();
};
