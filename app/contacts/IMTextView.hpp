#pragma once
// A text view that shows a grey placeholder while it holds no text of its
// own; its text is then "" (never the placeholder).

#include <string>

#include "platform/gfx/Color.hpp"
#include "platform/ui/TextView.hpp"

class IMTextView : public ui::TextView {
public:
    ~IMTextView() override;
    void initWithFrame(const gfx::Rect& frame) override;

    // "" while the placeholder shows.
    std::string text() const;
    // An empty text is ignored: the view keeps what it shows.
    void setText(const std::string& text);
    void setTextColor(const gfx::Color& color);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    // Applies from the next time the placeholder shows.
    void setPlaceholderColor(const gfx::Color& color) { placeholderColor_ = color; }
    bool isEditingText() const { return editing_; }
    bool showsPlaceholder() const;

    void startEditing();
    void finishEditing();

private:
    std::string placeholder_;
    gfx::Color placeholderColor_ = gfx::Color::lightGray();
    gfx::Color contentColor_ = gfx::Color::black();
    bool editing_ = false;
};
