#pragma once
// A row of titled segments, one of them selected; a tap on another segment
// selects it and sends ValueChanged. Bordered is the system's look (a tinted
// outline, the selected segment filled); Stripe is the published tab-bar kind
// the class rows use: plain titles, the selected one in the tint colour with a
// stripe under its whole segment.

#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Font.hpp"
#include "platform/ui/Control.hpp"

namespace ui {

class SegmentedControl : public Control {
public:
    static constexpr int NoSegment = -1;
    enum class Look { Bordered, Stripe };
    static constexpr double kStripeHeight = 3;

    SegmentedControl();
    void initWithItems(const std::vector<std::string>& titles);

    int numberOfSegments() const { return static_cast<int>(titles_.size()); }
    std::string titleForSegmentAtIndex(int index) const;
    void setTitle(const std::string& title, int segment);
    void insertSegmentWithTitle(const std::string& title, int index);
    void removeSegmentAtIndex(int index);
    void removeAllSegments();

    // NoSegment when none is selected; out-of-range values select none.
    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    // A momentary control shows no lasting selection.
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool momentary) { momentary_ = momentary; }
    const gfx::Color& tintColor() const { return tintColor_; }
    void setTintColor(const std::optional<gfx::Color>& color);
    Look look() const { return look_; }
    void setLook(Look look);
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);

    // The segment under a point in this control's coordinates.
    int segmentAtPoint(gfx::Point point) const;

    // Equal segments, each wide enough for the longest title.
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

protected:
    void endTracking(const Touch& touch, bool inside) override;

private:
    gfx::Rect segmentRect(int index) const;
    void drawTitle(gfx::Canvas& canvas, int index, const gfx::Color& color) const;

    std::vector<std::string> titles_;
    int selected_ = NoSegment;
    bool momentary_ = false;
    Look look_ = Look::Bordered;
    gfx::Color tintColor_ = gfx::Color::fromRGB(0, 122, 255);
    gfx::Font font_;
};

}  // namespace ui
