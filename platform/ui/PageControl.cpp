/*
 * Keeps a page count and a current page, and draws them as a centred row of dots. Setters clamp
 * and request a redraw; a finished touch goes through setCurrentPage and then reports the change.
 */
#include "platform/ui/PageControl.hpp"

#include "platform/gfx/Canvas.hpp"
#include "platform/ui/Touch.hpp"

namespace ui {

void PageControl::setNumberOfPages(int pages) {
    numberOfPages_ = std::max(0, pages);
    // Clamps the current page again: on page 4 of 5, a cut to 3 pages moves it to 2.
    setCurrentPage(currentPage_);
}

void PageControl::setCurrentPage(int page) {
    // With no pages the upper bound is held at 0, so the range stays valid.
    currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(const std::optional<gfx::Color>& color) {
    pageIndicatorTintColor_ = color.value_or(gfx::Color::white().withAlpha(0.2));
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const std::optional<gfx::Color>& color) {
    currentPageIndicatorTintColor_ = color.value_or(gfx::Color::white());
    setNeedsDisplay();
}

gfx::Size PageControl::sizeForNumberOfPages(int pages) const {
    if (pages <= 0) return {0, 37};
    // Gaps lie only between dots: three pages give 3 * 7 + 2 * 9 = 39.
    return {pages * kDotSize + (pages - 1) * kDotSpacing, 37};
}

gfx::Size PageControl::sizeThatFits(gfx::Size) const {
    return sizeForNumberOfPages(numberOfPages_);
}

void PageControl::endTracking(const Touch& touch, bool inside) {
    if (!inside || numberOfPages_ == 0) return;
    double x = touch.locationInView(this).x;
    // The control's middle decides, not the current dot's position; a touch exactly on it goes
    // forward.
    int page = x < bounds().midX() ? currentPage_ - 1 : currentPage_ + 1;
    page = std::clamp(page, 0, numberOfPages_ - 1);
    // At either end the clamp gives back the same page, so no event is sent.
    if (page == currentPage_) return;
    setCurrentPage(page);
    sendActions(ControlEvents::ValueChanged);
}

void PageControl::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    if (numberOfPages_ == 0 || (hidesForSinglePage_ && numberOfPages_ == 1)) return;
    gfx::Size row = sizeForNumberOfPages(numberOfPages_);
    // In bounds 100 wide, three dots start at x 30.5, 46.5 and 62.5.
    double x = bounds().midX() - row.width / 2;
    double y = bounds().midY() - kDotSize / 2;
    for (int i = 0; i < numberOfPages_; ++i) {
        const gfx::Color& color = i == currentPage_ ? currentPageIndicatorTintColor_ : pageIndicatorTintColor_;
        canvas.fillEllipse({x + i * (kDotSize + kDotSpacing), y, kDotSize, kDotSize}, color);
    }
}

}  // namespace ui
