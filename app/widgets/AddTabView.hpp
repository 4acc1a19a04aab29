#pragma once
// One tab of the tab pager's strip: holds the view its data source gave,
// draws hairlines along its top and bottom edges and, when selected, the
// teal underline.

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

class AddTabView : public ui::View {
public:
    static constexpr gfx::Color kLineColor = gfx::Color::fromRGB(204, 204, 204);
    static constexpr gfx::Color kUnderlineColor = gfx::Color::fromRGB(101, 203, 208);

    void initWithFrame(const gfx::Rect& frame) override;

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // Kept for the pager's callers; the underline is always the teal above.
    const gfx::Color& indicatorColor() const { return indicatorColor_; }
    void setIndicatorColor(const gfx::Color& color) { indicatorColor_ = color; }

    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

private:
    bool selected_ = false;
    gfx::Color indicatorColor_ = kUnderlineColor;
};
