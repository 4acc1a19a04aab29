#include "platform/ui/Label.hpp"

#include <algorithm>

#include "platform/base/Text.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/TextLayout.hpp"

namespace ui {

namespace {

// Where a line may start after a hyphen-minus that stands between two
// characters other than spaces.
std::vector<std::size_t> hyphenBreaks(const std::string& text) {
    const std::u16string units = base::text::toUtf16(text);
    auto joins = [](char16_t c) { return c != u' ' && c != u'\t' && c != u'\n' && c != u'\r'; };
    std::vector<std::size_t> breaks;
    for (std::size_t i = 1; i + 1 < units.size(); ++i) {
        if (units[i] == u'-' && joins(units[i - 1]) && joins(units[i + 1])) breaks.push_back(i + 1);
    }
    return breaks;
}

}  // namespace

struct Label::LayoutCache {
    gfx::Size maxSize;
    gfx::TextLayout layout;
    std::optional<gfx::TextLayout> shadow;
    std::optional<gfx::TextLayout> outline;
};

Label::Label() : font_(gfx::Font::system(17)) { setUserInteractionEnabled(false); }

Label::~Label() = default;

void Label::contentChanged() {
    cache_.reset();
    setNeedsDisplay();
}

void Label::setText(const std::string& text) {
    std::string old = text_;
    text_ = text;
    attributedText_.reset();
    contentChanged();
    textObservers_.notify(old, text_);
}

void Label::setFont(const std::optional<gfx::Font>& font) {
    font_ = font.value_or(gfx::Font::system(17));
    contentChanged();
}

void Label::setTextColor(const std::optional<gfx::Color>& color) {
    textColor_ = color.value_or(gfx::Color::black());
    contentChanged();
}

void Label::setTextAlignment(gfx::TextAlignment alignment) {
    alignment_ = alignment;
    contentChanged();
}

void Label::setNumberOfLines(int lines) {
    numberOfLines_ = std::max(0, lines);
    contentChanged();
}

void Label::setLineBreakMode(gfx::LineBreakMode mode) {
    lineBreakMode_ = mode;
    contentChanged();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    adjustsFontSizeToFitWidth_ = adjusts;
    contentChanged();
}

void Label::setMinimumFontSize(double size) {
    minimumFontSize_ = std::max(0.0, size);
    contentChanged();
}

void Label::setBreaksLinesAfterHyphens(bool breaks) {
    breaksLinesAfterHyphens_ = breaks;
    contentChanged();
}

gfx::TextLayout Label::plainLayout(const gfx::Font& font) const {
    gfx::TextLayout layout(text_, font);
    if (breaksLinesAfterHyphens_) layout.setLineBreakOpportunities(hyphenBreaks(text_));
    return layout;
}

bool Label::showsWhole(const gfx::Font& font, gfx::Size box) const {
    if (numberOfLines_ == 1) return gfx::TextLayout(text_, font).size().width <= box.width;
    auto layout = plainLayout(font);
    layout.setMaxSize({box.width, gfx::Size::unlimited().height});
    const gfx::Size size = layout.size();
    return (numberOfLines_ == 0 || layout.lineCount() <= numberOfLines_) && size.width <= box.width &&
           size.height <= box.height && !layout.wrapsInsideWords();
}

gfx::Font Label::fontFitting(gfx::Size box) const {
    if (!adjustsFontSizeToFitWidth_ || attributedText_ || text_.empty()) return font_;
    // Half-point steps from the label's size down to the minimum.
    for (double size = font_.pointSize(); size > minimumFontSize_; size -= 0.5) {
        const auto candidate = font_.withSize(size);
        if (showsWhole(candidate, box)) return candidate;
    }
    return font_.withSize(std::min(font_.pointSize(), std::max(minimumFontSize_, 1.0)));
}

void Label::setShadowColor(const std::optional<gfx::Color>& color) {
    shadowColor_ = color;
    contentChanged();
}

void Label::setShadowOffset(gfx::Size offset) {
    shadowOffset_ = offset;
    setNeedsDisplay();
}

void Label::setOutlineColor(const std::optional<gfx::Color>& color) {
    outlineColor_ = color;
    contentChanged();
}

void Label::setOutlineWidth(double width) {
    outlineWidth_ = std::max(0.0, width);
    setNeedsDisplay();
}

void Label::setAttributedText(const std::optional<gfx::AttributedText>& text) {
    std::string old = text_;
    attributedText_ = text;
    text_ = text ? text->string() : std::string();
    contentChanged();
    textObservers_.notify(old, text_);
}

gfx::TextLayout Label::makeLayout(gfx::Size maxSize, gfx::Size fitting,
                                  const std::optional<gfx::Color>& onlyColor) const {
    auto layout = [&] {
        if (!attributedText_) return plainLayout(fontFitting(fitting));
        gfx::AttributedText attributed = *attributedText_;
        attributed.setDefaults(font_, textColor_);
        // The shadow takes the runs' shapes but not their colours.
        if (onlyColor) attributed.setColor(*onlyColor, {0, attributed.length()});
        gfx::TextLayout made(attributed, font_);
        if (breaksLinesAfterHyphens_) made.setLineBreakOpportunities(hyphenBreaks(text_));
        return made;
    }();
    layout.setMaxSize(maxSize);
    layout.setMaximumNumberOfLines(numberOfLines_);
    // A paragraph style of the attributed text wins over the label's own.
    bool ownStyle = !attributedText_ || !attributedText_->paragraphStyle();
    if (ownStyle) {
        layout.setLineBreakMode(lineBreakMode_);
        layout.setAlignment(alignment_);
    }
    return layout;
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
    if (text_.empty()) return {0, 0};
    const double unlimited = gfx::Size::unlimited().height;
    const bool wraps = numberOfLines_ != 1 && size.width > 0;
    const double width = wraps ? size.width : gfx::Size::unlimited().width;
    // Lines shrink to fit the box they are offered; one line keeps its size, as the width is not bounded.
    const gfx::Size fitting{width, wraps && size.height > 0 ? size.height : unlimited};
    return makeLayout({width, unlimited}, fitting).roundedSize();
}

std::vector<gfx::TextLine> Label::drawnLines() const {
    if (text_.empty()) return {};
    return makeLayout(bounds().size, bounds().size).lines();
}

void Label::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    if (text_.empty()) return;
    gfx::Rect box = bounds();
    if (!cache_ || cache_->maxSize != box.size) {
        cache_ = std::make_unique<LayoutCache>(
            LayoutCache{box.size, makeLayout(box.size, box.size), std::nullopt, std::nullopt});
        if (shadowColor_ && attributedText_) cache_->shadow = makeLayout(box.size, box.size, shadowColor_);
        if (outlineColor_ && attributedText_) cache_->outline = makeLayout(box.size, box.size, outlineColor_);
    }
    const gfx::TextLayout& layout = cache_->layout;
    // Labels centre their text vertically.
    double y = box.minY() + (box.height() - layout.size().height) / 2;
    if (outlineColor_ && outlineWidth_ > 0) {
        // The letters' copy moved to the eight points around them draws the rim.
        const gfx::TextLayout& outline = cache_->outline ? *cache_->outline : layout;
        const double w = outlineWidth_;
        for (double dx : {-w, 0.0, w}) {
            for (double dy : {-w, 0.0, w}) {
                if (dx != 0 || dy != 0) canvas.drawText(outline, {box.minX() + dx, y + dy}, *outlineColor_);
            }
        }
    }
    if (shadowColor_) {
        const gfx::TextLayout& shadow = cache_->shadow ? *cache_->shadow : layout;
        canvas.drawText(shadow, {box.minX() + shadowOffset_.width, y + shadowOffset_.height}, *shadowColor_);
    }
    canvas.drawText(layout, {box.minX(), y}, textColor_);
}

}  // namespace ui
