/*
 * Declares a control whose whole state is a page count, a current page and two colours, with
 * sizing and drawing derived from them.
 */
#pragma once
// A row of page dots; a tap left or right of the current dot turns one page
// and sends ValueChanged.

#include <optional>

#include "platform/ui/Control.hpp"

namespace ui {

class PageControl : public Control {
public:
    static constexpr double kDotSize = 7;
    // The gap between neighbouring dots, so each dot starts 7 + 9 = 16 after the previous one.
    static constexpr double kDotSpacing = 9;

    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int pages);
    // Kept within the pages.
    int currentPage() const { return currentPage_; }
    // Counted from 0. Setting it from code sends no ValueChanged; only a touch does.
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    // Affects drawing only; sizeThatFits still reserves room for the single dot.
    void setHidesForSinglePage(bool hides);
    const gfx::Color& pageIndicatorTintColor() const { return pageIndicatorTintColor_; }
    // An empty optional restores the default colour.
    void setPageIndicatorTintColor(const std::optional<gfx::Color>& color);
    const gfx::Color& currentPageIndicatorTintColor() const { return currentPageIndicatorTintColor_; }
    void setCurrentPageIndicatorTintColor(const std::optional<gfx::Color>& color);

    // The width of the row of dots with a fixed height; zero or fewer pages give width 0.
    gfx::Size sizeForNumberOfPages(int pages) const;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

protected:
    void endTracking(const Touch& touch, bool inside) override;

private:
    int numberOfPages_ = 0;
    int currentPage_ = 0;
    bool hidesForSinglePage_ = false;
    gfx::Color pageIndicatorTintColor_ = gfx::Color::white().withAlpha(0.2);
    gfx::Color currentPageIndicatorTintColor_ = gfx::Color::white();
};

}  // namespace ui
