#include "platform/ui/RefreshDropView.hpp"

#include <cmath>

#include "platform/gfx/Canvas.hpp"
#include "platform/ui/ScrollView.hpp"

namespace ui {

void RefreshDropView::initWithFrame(const gfx::Rect& frame) {
    View::initWithFrame(frame);
    setUserInteractionEnabled(false);
    setHidden(true);
}

std::shared_ptr<ScrollView> RefreshDropView::scrollView() const {
    return std::dynamic_pointer_cast<ScrollView>(superview());
}

void RefreshDropView::didMoveToSuperview() { place(); }

void RefreshDropView::place() {
    auto sv = scrollView();
    if (!sv) return;
    // Above the content, from the top of the pull down to the content.
    double height = std::max(kLoadingHeight, stretch_);
    setFrame({0, -height, sv->bounds().width(), height});
}

void RefreshDropView::setTopInset(ScrollView& scrollView, double top) {
    gfx::EdgeInsets inset = scrollView.contentInset();
    inset.top = top;
    scrollView.setContentInset(inset);
}

void RefreshDropView::scrollViewDidScroll() {
    auto sv = scrollView();
    if (!sv) return;
    double pull = -(sv->contentOffset().y + upInset_);
    stretch_ = std::max(0.0, pull);
    place();
    setNeedsDisplay();
    if (loading_) return;
    if (stretch_ <= 0) {
        if (missWhenGoingBack_) setHidden(true);
        return;
    }
    setHidden(false);
    if (sv->isDragging() && pull >= kBreakDistance) {
        loading_ = true;
        auto self = sharedView();
        if (auto d = delegate()) d->slimeRefreshStartRefresh(*this);
    }
}

void RefreshDropView::scrollViewDidEndDraging() {
    auto sv = scrollView();
    if (!sv || !loading_) return;
    // Held open while the refresh runs; the scroll view settles there.
    setTopInset(*sv, upInset_ + kLoadingHeight);
}

void RefreshDropView::setLoadingWithExpansion() {
    auto sv = scrollView();
    if (loading_) return;
    loading_ = true;
    setHidden(false);
    if (sv) {
        setTopInset(*sv, upInset_ + kLoadingHeight);
        sv->setContentOffset({sv->contentOffset().x, -(upInset_ + kLoadingHeight)});
    }
    auto self = sharedView();
    if (auto d = delegate()) d->slimeRefreshStartRefresh(*this);
}

void RefreshDropView::endRefresh() {
    if (!loading_) return;
    loading_ = false;
    if (auto sv = scrollView()) setTopInset(*sv, upInset_);
    stretch_ = 0;
    setHidden(true);
}

void RefreshDropView::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    const gfx::Rect& b = bounds();
    double radius = 12;
    double cx = b.midX();
    double top = b.minY() + 4;
    if (loading_) {
        // A ring where the drop broke.
        canvas.strokeRoundedRect({cx - radius, b.maxY() - 2 * radius - 4, 2 * radius, 2 * radius}, radius, bodyColor_,
                                 std::max(1.0, lineWidth_ * 2));
        return;
    }
    // The drop: a round head that thins towards the content as it stretches.
    double length = std::max(0.0, b.height() - 8 - 2 * radius);
    double tail = radius * std::max(0.3, 1.0 - length / kBreakDistance);
    canvas.fillEllipse({cx - radius, top, 2 * radius, 2 * radius}, skinColor_);
    canvas.fillRect({cx - tail, top + radius, 2 * tail, length}, bodyColor_);
    canvas.fillEllipse({cx - tail, top + radius + length - tail, 2 * tail, 2 * tail}, bodyColor_);
    canvas.strokeRoundedRect({cx - radius, top, 2 * radius, 2 * radius}, radius, shadowColor_, lineWidth_);
}

}  // namespace ui
