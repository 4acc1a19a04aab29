/*
 * Scrolls content by moving the bounds origin: the offset changes made here go through setBounds,
 * which tells the subclass, the observers and the delegate. Touch handlers turn finger positions
 * into beginDragging, dragBy and endDragging; the lift works out a resting offset, which
 * startSettle hands to the main run loop and stopSettling applies. Animated moves and zooms take
 * their final value at once and post only the delegate's closing call. settleTarget_ holds a value
 * exactly while a settle is pending, and a task id of zero means nothing is posted. Delegates may
 * call back in, so state is changed before they are told.
 */
#include "platform/ui/ScrollView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/base/RunLoop.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/detail/AnimationTransaction.hpp"

namespace ui {

namespace {

// Finger speeds (points per second) that turn a page even when it moved
// less than half of one.
constexpr double kFlickVelocity = 300;
// How far momentum carries the content per point-per-second of finger speed.
constexpr double kMomentumSeconds = 0.35;
// A finger held still this long before it lifts has stopped: it throws nothing.
constexpr double kStillBeforeLift = 0.1;

// The offset takes its value at once, as any animated change does, and the
// content is shown gliding there over a scroll's time.
void glide(ScrollView& view, gfx::Point offset, AnimationCurve curve) {
    detail::AnimationTransaction transaction;
    transaction.duration = ScrollView::kScrollAnimationDuration;
    // The curve's number sits in the options from bit 16 up, so it is shifted there before the
    // transaction opens around the offset change.
    transaction.options = static_cast<AnimationOptions>(curve) << 16;
    detail::beginAnimationTransaction(std::move(transaction));
    view.setContentOffset(offset);
    detail::commitAnimationTransaction();
}

}  // namespace

ScrollView::ScrollView() { setClipsToBounds(true); }

// The weak pointer has already expired here and serves only to name the owner the tasks were
// posted under.
ScrollView::~ScrollView() { base::RunLoop::main().cancelAll(weak_from_this()); }

// --- Content ---

void ScrollView::setContentSize(gfx::Size size) {
    gfx::Size old = contentSize_;
    contentSize_ = size;
    sizeObservers_.notify(old, size);
}

void ScrollView::setContentOffset(gfx::Point offset) {
    gfx::Rect b = bounds();
    b.origin = offset;
    setBounds(b);
}

void ScrollView::setContentOffset(gfx::Point offset, bool animated) {
    // The content stops where it is put: a bounce or a fling under way would
    // otherwise take it back to where the finger sent it.
    stopSettling(std::nullopt);
    // An animated move to the offset already held takes the plain path, so no
    // scrollViewDidEndScrollingAnimation follows it.
    if (!animated || offset == contentOffset()) return setContentOffset(offset);
    animateTo(offset, [this](ScrollViewDelegate& d) { d.scrollViewDidEndScrollingAnimation(*this); });
}

void ScrollView::animateTo(gfx::Point offset, std::function<void(ScrollViewDelegate&)> ending) {
    auto& loop = base::RunLoop::main();
    // setContentOffset and scrollToTop share this one task: a newer animated move drops the older
    // one's closing call, and only the last is reported.
    if (animationTask_ != 0) loop.cancel(animationTask_);
    glide(*this, offset, AnimationCurve::EaseInOut);
    // Owned by this view: dropped once it is gone, and it is held while the task runs.
    animationTask_ = loop.postAfter(
        kScrollAnimationDuration,
        [this, ending = std::move(ending)] {
            // Cleared before the ending runs, because the ending may start another animated move
            // whose new id must not be overwritten.
            animationTask_ = 0;
            if (auto d = delegate()) ending(*d);
        },
        weak_from_this());
}

void ScrollView::setContentInset(const gfx::EdgeInsets& inset) {
    contentInset_ = inset;
    // A finger or a pending settle may hold the content past the edge, and endSettle applies the
    // new limits later. At rest the offset is corrected now: at -64 under a top inset of 64,
    // dropping the inset to 0 brings it to 0.
    if (dragging_ || settleTarget_) return;
    gfx::Point inRange = clamped(contentOffset());
    if (inRange != contentOffset()) setContentOffset(inRange);
}

void ScrollView::setBounds(const gfx::Rect& newBounds) {
    gfx::Point old = bounds().origin;
    View::setBounds(newBounds);
    gfx::Point now = bounds().origin;
    // A change of size alone is not a scroll and ends here. Otherwise the subclass hook runs
    // first, so its cells match the new offset when observers and then the delegate look at them.
    if (now == old) return;
    auto self = sharedView();  // a delegate may drop the last other reference
    contentOffsetDidChange();
    offsetObservers_.notify(old, now);
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

gfx::Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

gfx::Point ScrollView::maximumContentOffset() const {
    // The upper limit never falls below the lower, which std::clamp requires and which rests short
    // content at its top. With insets of 64 above and 50 below in a view 480 high, content of 1000
    // gives -64 to 570; content of 200 would give -230, so both limits are -64.
    gfx::Point low = minimumContentOffset();
    const gfx::Rect& b = bounds();
    return {std::max(low.x, contentSize_.width + contentInset_.right - b.width()),
            std::max(low.y, contentSize_.height + contentInset_.bottom - b.height())};
}

gfx::Point ScrollView::clamped(gfx::Point offset) const {
    gfx::Point low = minimumContentOffset();
    gfx::Point high = maximumContentOffset();
    return {std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
}

void ScrollView::scrollRectToVisible(const gfx::Rect& rect, bool animated) {
    if (rect.isNull()) return;
    gfx::Point offset = contentOffset();
    const gfx::Rect& b = bounds();
    // Works out one axis. With 100 to 500 visible, a rectangle from 450 to 550 moves the offset by
    // min(50, 350), to 150; one from 450 to 1000 moves it by min(500, 350), to 450, where its
    // start is at the edge.
    auto axis = [](double offset, double visibleStart, double visibleLength, double minEdge, double maxEdge) {
        double visibleEnd = visibleStart + visibleLength;
        if (minEdge < visibleStart) return offset - (visibleStart - minEdge);
        // A rectangle taller than the view shows its start.
        if (maxEdge > visibleEnd) return offset + std::min(maxEdge - visibleEnd, minEdge - visibleStart);
        return offset;
    };
    // The insets are taken off the visible span, so the rectangle ends up clear of whatever covers
    // those margins.
    offset.y = axis(offset.y, b.minY() + contentInset_.top, b.height() - contentInset_.top - contentInset_.bottom,
                    rect.minY(), rect.maxY());
    offset.x = axis(offset.x, b.minX() + contentInset_.left, b.width() - contentInset_.left - contentInset_.right,
                    rect.minX(), rect.maxX());
    setContentOffset(clamped(offset), animated);
}

void ScrollView::scrollToTop() {
    if (!scrollsToTop_) return;
    if (auto d = delegate(); d && !d->scrollViewShouldScrollToTop(*this)) return;
    // The top is minus the inset, not zero, and the sideways position stays. A view already there
    // returns without telling the delegate.
    gfx::Point top{contentOffset().x, -contentInset_.top};
    if (top == contentOffset()) return;
    animateTo(top, [this](ScrollViewDelegate& d) { d.scrollViewDidScrollToTop(*this); });
}

// --- Zooming ---

std::shared_ptr<View> ScrollView::zoomingView() {
    auto d = delegate();
    return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

void ScrollView::setMinimumZoomScale(double scale) {
    minimumZoomScale_ = scale;
    // Each limit pushes the other along, keeping minimum <= maximum for the std::clamp in
    // applyZoom. The current zoom scale does not change until the next zoom.
    if (maximumZoomScale_ < scale) maximumZoomScale_ = scale;
}

void ScrollView::setMaximumZoomScale(double scale) {
    maximumZoomScale_ = scale;
    if (minimumZoomScale_ > scale) minimumZoomScale_ = scale;
}

void ScrollView::applyZoom(double scale, gfx::Point anchor) {
    auto view = zoomingView();
    if (!view) return;
    scale = std::clamp(scale, minimumZoomScale_, maximumZoomScale_);
    const double old = zoomScale_;
    // The content point under the anchor is noted before anything is scaled. Going from scale 1 to
    // 2 with offset y 100 and anchor y 200, that point is 300; it becomes 600, so the new offset
    // is 400 and the point stays under the fingers unless clamping moves it.
    const gfx::Point onContent{contentOffset().x + anchor.x, contentOffset().y + anchor.y};
    zoomScale_ = scale;
    const gfx::Size natural = view->bounds().size;
    view->setTransform(gfx::AffineTransform::makeScale(scale, scale));
    // Half the scaled size as centre puts the scaled view's top left corner at the content's
    // origin: 100 by 200 at scale 2 is centred on (100, 200).
    view->setCenter({natural.width * scale / 2, natural.height * scale / 2});
    // Must come before the offset is set, since clamped() takes its limits from the content size.
    setContentSize({natural.width * scale, natural.height * scale});
    const double ratio = old > 0 ? scale / old : 1;
    setContentOffset(clamped({onContent.x * ratio - anchor.x, onContent.y * ratio - anchor.y}));
    if (auto d = delegate()) d->scrollViewDidZoom(*this);
}

void ScrollView::setZoomScale(double scale, bool animated) {
    auto view = zoomingView();
    if (!view) return;
    stopSettling(std::nullopt);
    const gfx::Rect& b = bounds();
    applyZoom(scale, {b.width() / 2, b.height() / 2});
    // The scale is already applied in both cases; animated only adds the scrollViewDidEndZooming
    // call after the scroll duration.
    if (!animated) return;
    auto& loop = base::RunLoop::main();
    if (zoomTask_ != 0) loop.cancel(zoomTask_);
    zoomTask_ = loop.postAfter(
        kScrollAnimationDuration,
        [this] {
            zoomTask_ = 0;
            auto view = zoomingView();
            if (auto d = delegate()) d->scrollViewDidEndZooming(*this, view.get(), zoomScale_);
        },
        weak_from_this());
}

void ScrollView::zoomToRect(const gfx::Rect& rect, bool animated) {
    auto view = zoomingView();
    if (!view || rect.width() <= 0 || rect.height() <= 0) return;
    const gfx::Rect& b = bounds();
    // The smaller ratio lets the whole rectangle fit: 100 by 100 in a view of 320 by 480 gives
    // 3.2, or 3 when that is the maximum.
    const double scale = std::clamp(std::min(b.width() / rect.width(), b.height() / rect.height()),
                                    minimumZoomScale_, maximumZoomScale_);
    setZoomScale(scale, animated);
    // The rectangle is in unscaled coordinates, so its centre is multiplied by the scale just set.
    // At scale 3 a centre of (100, 100) becomes (300, 300), and the offset in a 320 by 480 view is
    // (140, 60) before clamping.
    const gfx::Point centre{(rect.minX() + rect.width() / 2) * scale,
                            (rect.minY() + rect.height() / 2) * scale};
    setContentOffset(clamped({centre.x - b.width() / 2, centre.y - b.height() / 2}));
}

bool ScrollView::beginZooming() {
    auto view = zoomingView();
    // Both limits start at 1, so pinching is refused until one of them is changed.
    if (!view || maximumZoomScale_ <= minimumZoomScale_) return false;
    stopSettling(std::nullopt);
    zooming_ = true;
    if (auto d = delegate()) d->scrollViewWillBeginZooming(*this, view.get());
    return true;
}

void ScrollView::zoomBy(double scale, gfx::Point centre) {
    if (!zooming_ || scale <= 0) return;
    // The factor multiplies the scale reached so far, so callers pass the spread since their last
    // call, not since the pinch began.
    applyZoom(zoomScale_ * scale, centre);
}

void ScrollView::endZooming() {
    if (!zooming_) return;
    zooming_ = false;
    auto view = zoomingView();
    if (auto d = delegate()) d->scrollViewDidEndZooming(*this, view.get(), zoomScale_);
}

void ScrollView::setScrollEnabled(bool on) {
    scrollEnabled_ = on;
    // Disabling scrolling in mid-drag lets go as a still finger would, so the content settles
    // instead of staying past an edge.
    if (!on && dragging_) endDragging();
}

// --- Refresh controls ---

void ScrollView::setRefreshHeader(const std::shared_ptr<RefreshHeader>& header) {
    // Setting the same header again must not detach and attach it. An old one is detached before
    // it leaves the view, and a new one is attached once it is a subview.
    if (header_ == header) return;
    if (header_) {
        header_->detach({});
        header_->removeFromSuperview();
    }
    header_ = header;
    if (!header_) return;
    addSubview(header_);
    header_->attach(std::static_pointer_cast<ScrollView>(sharedView()), {});
}

void ScrollView::setRefreshFooter(const std::shared_ptr<RefreshFooter>& footer) {
    if (footer_ == footer) return;
    if (footer_) {
        footer_->detach({});
        footer_->removeFromSuperview();
    }
    footer_ = footer;
    if (!footer_) return;
    addSubview(footer_);
    footer_->attach(std::static_pointer_cast<ScrollView>(sharedView()), {});
}

// --- Drags ---

bool ScrollView::canScrollVertically() const {
    double visible = bounds().height() - contentInset_.top - contentInset_.bottom;
    return contentSize_.height > visible || (bounces_ && alwaysBounceVertical_);
}

bool ScrollView::canScrollHorizontally() const {
    double visible = bounds().width() - contentInset_.left - contentInset_.right;
    return contentSize_.width > visible || (bounces_ && alwaysBounceHorizontal_);
}

bool ScrollView::movesAlong(gfx::Point way) const {
    if (!scrollEnabled_) return false;
    // An exact diagonal counts as vertical.
    return std::abs(way.y) >= std::abs(way.x) ? canScrollVertically() : canScrollHorizontally();
}

bool ScrollView::beginDragging() {
    if (dragging_) return true;
    if (!scrollEnabled_ || (!canScrollVertically() && !canScrollHorizontally())) return false;
    auto self = sharedView();
    // A pending settle lands first, so the drag starts from its resting place and dragStartOffset_
    // holds the page that settleTarget counts from.
    finishDeceleration();
    dragging_ = true;
    tracking_ = true;
    dragStartOffset_ = contentOffset();
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
    draggingObservers_.notify(false, true);
    return true;
}

void ScrollView::dragBy(gfx::Point translation) {
    if (!dragging_) return;
    gfx::Point offset = contentOffset();
    // The offset runs against the finger: moving up 30 points (translation -30) takes an offset of
    // 100 to 130. An axis that cannot scroll ignores its share.
    if (canScrollHorizontally()) offset.x -= translation.x;
    if (canScrollVertically()) offset.y -= translation.y;
    if (!bounces_) offset = clamped(offset);
    setContentOffset(offset);
}

gfx::Point ScrollView::settleTarget(gfx::Point velocity) const {
    gfx::Point offset = contentOffset();
    // Speed has the finger's sign, hence the minus: lifting at -1000 points per second from offset
    // 100 aims for 450, then the limits apply.
    if (!pagingEnabled_) return clamped(offset - velocity * kMomentumSeconds);
    // Picks the page to rest on. With pages of 320, a drag begun at 320 and lifted at 400 stands
    // at 1.25: a flick at -500 rounds up to page 2, offset 640, while a slow lift rounds back to
    // page 1. Content 1000 wide has pages 0 to 3, the last only partly filled.
    auto page = [](double offset, double start, double pageLength, double contentLength, double v) {
        if (pageLength <= 0) return offset;
        double position = offset / pageLength;
        double turned = v < -kFlickVelocity ? std::ceil(position) : v > kFlickVelocity ? std::floor(position)
                                                                                         : std::round(position);
        // One page per flick, as far as the content goes.
        double startPage = std::round(start / pageLength);
        double lastPage = std::max(0.0, std::ceil(contentLength / pageLength) - 1);
        turned = std::clamp(turned, startPage - 1, startPage + 1);
        return std::clamp(turned, 0.0, lastPage) * pageLength;
    };
    gfx::Point target = offset;
    if (canScrollHorizontally())
        target.x = page(offset.x, dragStartOffset_.x, bounds().width(), contentSize_.width, velocity.x);
    if (canScrollVertically())
        target.y = page(offset.y, dragStartOffset_.y, bounds().height(), contentSize_.height, velocity.y);
    return target;
}

void ScrollView::endDragging(gfx::Point velocity) {
    if (!dragging_) return;
    auto self = sharedView();
    dragging_ = false;
    tracking_ = false;
    const gfx::Point proposed = settleTarget(velocity);
    gfx::Point target = proposed;
    if (auto d = delegate()) d->scrollViewWillEndDragging(*this, velocity, target);
    const bool chosen = target != proposed;
    // Decided before observers and the delegate hear of the lift, because the delegate is told
    // this answer.
    bool willDecelerate = target != contentOffset();
    draggingObservers_.notify(true, false);
    if (auto d = delegate()) d->scrollViewDidEndDragging(*this, willDecelerate);
    // Those told may have changed the inset (a refresh strip holding itself
    // open); a resting place the delegate chose stays.
    if (!chosen) target = settleTarget(velocity);
    // If only a changed inset calls for movement, the content still settles, but without the
    // decelerating calls, as none was announced.
    if (willDecelerate || target != contentOffset()) startSettle(target, willDecelerate);
}

void ScrollView::startSettle(gfx::Point target, bool decelerate) {
    auto& loop = base::RunLoop::main();
    if (settleTask_ != 0) loop.cancel(settleTask_);
    // Set before the delegate is told, so that it can call stopSettling through setContentOffset.
    // The task posted below then finds no target and does nothing.
    settleTarget_ = target;
    decelerating_ = decelerate;
    if (decelerate) {
        if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    }
    settleTask_ = loop.post(
        [this] {
            settleTask_ = 0;
            endSettle();
        },
        weak_from_this());
}

void ScrollView::finishDeceleration() { endSettle(); }

void ScrollView::endSettle() {
    if (!settleTarget_) return;
    // The limits may have moved since the finger lifted (a refresh ended).
    stopSettling(pagingEnabled_ ? *settleTarget_ : clamped(*settleTarget_));
}

void ScrollView::stopSettling(std::optional<gfx::Point> at) {
    if (!settleTarget_) return;
    auto self = sharedView();
    if (settleTask_ != 0) base::RunLoop::main().cancel(settleTask_);
    settleTask_ = 0;
    // Cleared before the glide, whose offset change reaches the delegate: a nested call that stops
    // or finishes the settle then returns at once.
    settleTarget_.reset();
    // Slowing down to where the finger sent it.
    if (at) glide(*this, *at, AnimationCurve::EaseOut);
    // Only a settle announced as decelerating is reported as ended.
    if (decelerating_) {
        decelerating_ = false;
        if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
    }
}

// --- Touches ---

void ScrollView::resetTouch() {
    touchStart_.reset();
    swiping_ = false;
    touchVelocity_ = {};
}

void ScrollView::touchesBegan(const Touch& touch) {
    finishDeceleration();
    touchStart_ = touch;
    lastTouchLocation_ = touch.locationInWindow;
    lastTouchTime_ = touch.timestamp;
    touchVelocity_ = {};
    swiping_ = false;
    tracking_ = scrollEnabled_;
}

void ScrollView::touchesMoved(const Touch& touch) {
    if (!touchStart_) return;
    gfx::Point location = touch.locationInWindow;
    gfx::Point total = location - touchStart_->locationInWindow;
    gfx::Point step = location - lastTouchLocation_;
    double dt = touch.timestamp - lastTouchTime_;
    // Two events with the same timestamp keep the previous speed instead of dividing by zero. A
    // step of 12 points in 0.016 seconds gives 750 per second.
    if (dt > 0) touchVelocity_ = step * (1.0 / dt);
    lastTouchLocation_ = location;
    lastTouchTime_ = touch.timestamp;
    if (swiping_) return;
    if (!dragging_) {
        // Measured in a straight line from the start: 6 across and 8 down is exactly 10 and starts
        // a drag.
        if (std::hypot(total.x, total.y) < kDragSlop) return;
        if (sidewaysSwipe(*touchStart_, total)) {
            swiping_ = true;
            return;
        }
        if (!beginDragging()) return;
        // The content catches up with the whole way the finger has come.
        dragBy(total);
        return;
    }
    dragBy(step);
}

void ScrollView::touchesEnded(const Touch& touch) {
    if (!touchStart_) return;
    auto self = sharedView();
    // Movement events stop while the finger rests, so the last speed would be stale: a last move
    // at 5.00 and a lift at 5.15 count as standing still.
    if (touch.timestamp - lastTouchTime_ > kStillBeforeLift) touchVelocity_ = {};
    if (dragging_) {
        endDragging(touchVelocity_);
    } else if (swiping_) {
        sidewaysSwipeEnded(touch.locationInWindow - touchStart_->locationInWindow);
    } else {
        tapEnded(touch);
    }
    tracking_ = false;
    resetTouch();
}

void ScrollView::touchesCancelled(const Touch&) {
    // A cancelled drag settles without momentum; a cancelled sideways swipe gets no closing call.
    if (dragging_) endDragging();
    tracking_ = false;
    resetTouch();
}

void ScrollView::tapEnded(const Touch&) {}

}  // namespace ui
