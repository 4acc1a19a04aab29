/*
 * Divides a control's bounds into equal titled segments, draws them in one of two looks, and turns
 * a finished tap into a selection and a ValueChanged action. Drawing and hit testing both go
 * through segmentRect, so what is seen and what is tapped agree. The selected index is either
 * NoSegment or a valid position in the titles, and the methods that add or remove titles adjust it
 * to keep that true. Setters only ask for a redraw; the action is sent from endTracking alone.
 */
#include "platform/ui/SegmentedControl.hpp"

#include <cmath>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Touch.hpp"

namespace ui {

SegmentedControl::SegmentedControl() : font_(gfx::Font::system(13)) {}

// The titles go in first because sizeToFit measures them through sizeThatFits; the zero width is
// only a starting value. Later title changes do not resize the control, they only redraw it.
void SegmentedControl::initWithItems(const std::vector<std::string>& titles) {
    titles_ = titles;
    initWithFrame({0, 0, 0, 29});
    sizeToFit();
}

std::string SegmentedControl::titleForSegmentAtIndex(int index) const {
    if (index < 0 || index >= numberOfSegments()) return {};
    return titles_[static_cast<std::size_t>(index)];
}

void SegmentedControl::setTitle(const std::string& title, int segment) {
    if (segment < 0 || segment >= numberOfSegments()) return;
    titles_[static_cast<std::size_t>(segment)] = title;
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, int index) {
    // An index past either end is clamped, so the title is added first or last rather than
    // dropped.
    index = std::clamp(index, 0, numberOfSegments());
    titles_.insert(titles_.begin() + index, title);
    // Keeps the same title selected when it moves right: with 1 selected, inserting at 1 makes it
    // 2. NoSegment is -1 and index is at least 0, so no selection stays no selection.
    if (selected_ >= index) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeSegmentAtIndex(int index) {
    if (index < 0 || index >= numberOfSegments()) return;
    titles_.erase(titles_.begin() + index);
    // Removing the selected segment clears the selection instead of passing it to a neighbour.
    // Removing an earlier one shifts it: with 2 selected, removing 0 leaves 1.
    if (selected_ == index) {
        selected_ = NoSegment;
    } else if (selected_ > index) {
        --selected_;
    }
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
    titles_.clear();
    selected_ = NoSegment;
    setNeedsDisplay();
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    selected_ = index >= 0 && index < numberOfSegments() ? index : NoSegment;
    setNeedsDisplay();
}

void SegmentedControl::setTintColor(const std::optional<gfx::Color>& color) {
    tintColor_ = color.value_or(gfx::Color::fromRGB(0, 122, 255));
    setNeedsDisplay();
}

void SegmentedControl::setLook(Look look) {
    look_ = look;
    setNeedsDisplay();
}

void SegmentedControl::setFont(const gfx::Font& font) {
    font_ = font;
    setNeedsDisplay();
}

gfx::Rect SegmentedControl::segmentRect(int index) const {
    gfx::Rect b = bounds();
    // Bounds 300 wide with three segments give 100 each, so segment 1 starts at 100. The check
    // avoids dividing by zero when there are no titles.
    double width = numberOfSegments() > 0 ? b.width() / numberOfSegments() : 0;
    return {b.minX() + index * width, b.minY(), width, b.height()};
}

int SegmentedControl::segmentAtPoint(gfx::Point point) const {
    for (int i = 0; i < numberOfSegments(); ++i) {
        if (segmentRect(i).contains(point)) return i;
    }
    return NoSegment;
}

gfx::Size SegmentedControl::sizeThatFits(gfx::Size) const {
    double widest = 0;
    for (const auto& title : titles_) widest = std::max(widest, gfx::sizeWithFont(title, font_).width);
    // Each segment gets the widest title plus 20, so with a widest title of 42.3 and three
    // segments the width is 186.9, rounded up to 187.
    return {std::ceil((widest + 20) * numberOfSegments()), 29};
}

void SegmentedControl::endTracking(const Touch& touch, bool inside) {
    if (!inside) return;
    int segment = segmentAtPoint(touch.locationInView(this));
    // Tapping the segment already selected sends nothing, unless the control is momentary.
    if (segment == NoSegment || (segment == selected_ && !momentary_)) return;
    selected_ = momentary_ ? NoSegment : segment;
    setNeedsDisplay();
    sendActions(ControlEvents::ValueChanged);
}

void SegmentedControl::drawTitle(gfx::Canvas& canvas, int index, const gfx::Color& color) const {
    const gfx::Rect r = segmentRect(index);
    gfx::ParagraphStyle style;
    style.alignment = gfx::TextAlignment::Center;
    style.lineBreakMode = gfx::LineBreakMode::TruncateTail;
    gfx::TextLayout layout(titles_[static_cast<std::size_t>(index)], font_, style);
    layout.setMaxSize({r.width(), r.height()});
    layout.setMaximumNumberOfLines(1);
    // Centres the single line vertically by the laid-out height; the paragraph style centres it
    // horizontally.
    canvas.drawText(layout, {r.minX(), r.minY() + (r.height() - layout.size().height) / 2}, color);
}

void SegmentedControl::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    if (look_ == Look::Stripe) {
        for (int i = 0; i < numberOfSegments(); ++i) {
            const bool on = i == selected_;
            drawTitle(canvas, i, on ? tintColor_ : gfx::Color::black());
            if (!on) continue;
            const gfx::Rect r = segmentRect(i);
            canvas.fillRect({r.minX(), r.maxY() - kStripeHeight, r.width(), kStripeHeight}, tintColor_);
        }
        return;
    }
    gfx::Rect b = bounds();
    constexpr double kRadius = 4;
    {
        auto guard = canvas.save();
        canvas.clipToRoundedRect(b, kRadius);
        for (int i = 0; i < numberOfSegments(); ++i) {
            gfx::Rect r = segmentRect(i);
            bool on = i == selected_;
            if (on) canvas.fillRect(r, tintColor_);
            // Segment 0 has no divider, since its left edge belongs to the outline.
            if (i > 0) canvas.strokeLine({r.minX(), r.minY()}, {r.minX(), r.maxY()}, tintColor_, 1);
            drawTitle(canvas, i, on ? gfx::Color::white() : tintColor_);
        }
    }
    // Stroked outside the block above, once the clip has ended; the clip would cut off the outer
    // half of the line.
    canvas.strokeRoundedRect(b, kRadius, tintColor_, 1);
}

}  // namespace ui
