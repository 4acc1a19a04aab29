#pragma once
// A read-only text: one font and colour, or an attributed text, laid out and
// drawn by the same TextLayout that measures it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/AttributedText.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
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
    // A text too big for the label is drawn smaller, down to the minimum
    // size, before it is cut: one line until it fits the width; more lines
    // until it fits the box in no more lines than the label shows, without a
    // word wrapped between its characters.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size);
    // The font the text is drawn in, in a box of that size.
    gfx::Font fontFitting(gfx::Size box) const;
    // A line may also end after a hyphen-minus between two characters, where
    // the text's own rules keep it with a number after it as they keep a
    // minus sign: a range such as "2005/06/18-2016/12/31" reads on two lines.
    bool breaksLinesAfterHyphens() const { return breaksLinesAfterHyphens_; }
    void setBreaksLinesAfterHyphens(bool breaks);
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

    // The lines drawn in the label's bounds, each with its characters: what
    // a reader sees on each line.
    std::vector<gfx::TextLine> drawnLines() const;

    PropertyObservers<std::string>& textObservers() { return textObservers_; }

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

private:
    // Laid out in `maxSize` in the font fitting `fitting`.
    gfx::TextLayout makeLayout(gfx::Size maxSize, gfx::Size fitting,
                               const std::optional<gfx::Color>& onlyColor = std::nullopt) const;
    // The plain text in that font, with the label's breaks.
    gfx::TextLayout plainLayout(const gfx::Font& font) const;
    bool showsWhole(const gfx::Font& font, gfx::Size box) const;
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
    bool breaksLinesAfterHyphens_ = false;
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
