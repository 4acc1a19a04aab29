#pragma once
// A read-only text: one font and colour, or an attributed text, laid out and
// drawn by the same TextLayout that measures it.

#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/AttributedText.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/View.hpp"

namespace ui {

class Label : public View {
public:
    Label();
    ~Label() override;

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    // Absent restores the default, system 17.
    const gfx::Font& font() const { return font_; }
    void setFont(const std::optional<gfx::Font>& font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const std::optional<gfx::Color>& color);
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);
    // 0 means as many lines as the text needs.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    gfx::LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(gfx::LineBreakMode mode);
    // A one-line text too wide for the label is drawn smaller, down to the
    // minimum size, before it is cut.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size);
    // The font the text is drawn in at that width.
    gfx::Font fontFittingWidth(double width) const;
    // Setting one of text and attributed text replaces the other.
    const std::optional<gfx::AttributedText>& attributedText() const { return attributedText_; }
    void setAttributedText(const std::optional<gfx::AttributedText>& text);
    // A copy of the text in one colour under it, moved by the offset, so a
    // line stays readable over a busy background. Absent draws none.
    const std::optional<gfx::Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(const std::optional<gfx::Color>& color);
    gfx::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(gfx::Size offset);
    // A rim of one colour all around the letters, `outlineWidth` points wide,
    // so a line reads over any picture, light or dark. Absent draws none.
    const std::optional<gfx::Color>& outlineColor() const { return outlineColor_; }
    void setOutlineColor(const std::optional<gfx::Color>& color);
    double outlineWidth() const { return outlineWidth_; }
    void setOutlineWidth(double width);

    PropertyObservers<std::string>& textObservers() { return textObservers_; }

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

private:
    gfx::TextLayout makeLayout(gfx::Size maxSize, const std::optional<gfx::Color>& onlyColor = std::nullopt) const;
    void contentChanged();

    std::string text_;
    std::optional<gfx::AttributedText> attributedText_;
    gfx::Font font_;
    gfx::Color textColor_ = gfx::Color::black();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Left;
    int numberOfLines_ = 1;
    gfx::LineBreakMode lineBreakMode_ = gfx::LineBreakMode::TruncateTail;
    bool adjustsFontSizeToFitWidth_ = false;
    double minimumFontSize_ = 0;
    std::optional<gfx::Color> shadowColor_;
    gfx::Size shadowOffset_{0, -1};
    std::optional<gfx::Color> outlineColor_;
    double outlineWidth_ = 1;
    PropertyObservers<std::string> textObservers_;
    // The layout last drawn, kept while nothing it depends on changes.
    struct LayoutCache;
    mutable std::unique_ptr<LayoutCache> cache_;
};

}  // namespace ui
