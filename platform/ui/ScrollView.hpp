#pragma once
// A view whose bounds origin is the content offset: content larger than the
// view is moved by dragging, settles within its limits (or on page edges)
// after the finger lifts, and tells its delegate each step.
//
// Headless, a drag is a sequence of calls (beginDragging, dragBy,
// endDragging) made by the touch handlers or by the test driver. Content
// follows the finger one to one, past the edges too while the view bounces.
// After the finger lifts, the settle (deceleration or bounce back) is posted
// to the run loop; finishDeceleration() ends it at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/PropertyObservers.hpp"
#include "platform/ui/Touch.hpp"
#include "platform/ui/View.hpp"

namespace ui {

class ScrollView;
class RefreshHeader;
class RefreshFooter;

// Every call defaults to doing nothing; a delegate overrides what it cares about.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // The finger lifts moving at `velocity` (points per second, as the
    // finger goes); the content will come to rest at `targetContentOffset`,
    // which the delegate may move (a wheel stopping on a row).
    virtual void scrollViewWillEndDragging(ScrollView&, gfx::Point, gfx::Point&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    // After an animated setContentOffset or scrollRectToVisible.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView&) {}
    // The subview that zooming scales; none (the default) keeps the scroll
    // view from zooming at all.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView&, View*) {}
    // After every change of the zoom scale.
    virtual void scrollViewDidZoom(ScrollView&) {}
    // After a pinch ends or an animated zoom has run, with the scale reached.
    virtual void scrollViewDidEndZooming(ScrollView&, View*, double) {}
};

class ScrollView : public View {
public:
    // Seconds an animated offset change takes before its delegate call.
    static constexpr double kScrollAnimationDuration = 0.3;
    // How far a finger moves before a touch becomes a drag.
    static constexpr double kDragSlop = 10;

    ScrollView();
    ~ScrollView() override;

    // --- Content ---
    gfx::Size contentSize() const { return contentSize_; }
    void setContentSize(gfx::Size size);
    gfx::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(gfx::Point offset);
    // Animated: the offset takes its final value at once and the content is
    // shown moving there; the delegate hears the end of the animation after
    // kScrollAnimationDuration.
    void setContentOffset(gfx::Point offset, bool animated);
    const gfx::EdgeInsets& contentInset() const { return contentInset_; }
    // Keeps the offset, except that a view at rest is brought back within the
    // new limits.
    void setContentInset(const gfx::EdgeInsets& inset);
    const gfx::EdgeInsets& scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(const gfx::EdgeInsets& insets) { indicatorInsets_ = insets; }
    // Scrolls as little as needed for `rect` (content coordinates) to show.
    void scrollRectToVisible(const gfx::Rect& rect, bool animated);

    // The range the offset settles in: from minus the top and left insets to
    // the end of the content plus the bottom and right insets.
    gfx::Point minimumContentOffset() const;
    gfx::Point maximumContentOffset() const;

    // --- Behaviour ---
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool on) { pagingEnabled_ = on; }
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    // Allows dragging along an axis whose content fits the view.
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on);
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool on) { showsVertical_ = on; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool on) { showsHorizontal_ = on; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool on) { scrollsToTop_ = on; }
    // What a tap on the status bar does: back to the top when allowed.
    void scrollToTop();

    // --- Zooming ---
    // The delegate's view for zooming is scaled by the zoom scale (its
    // transform), stands at the content's origin, and its scaled size is the
    // content size. Scales are kept between the minimum and the maximum.
    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale);
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale);
    // Zooms so that `rect`, in the zooming view's own coordinates, fills the
    // view as far as the scale limits allow, centred on it.
    void zoomToRect(const gfx::Rect& rect, bool animated);
    bool isZooming() const { return zooming_; }

    // --- Pinches, from the touch handlers or the test driver ---
    // Refused (false) with no view for zooming or no room between the limits.
    bool beginZooming();
    // The fingers spread by `scale` (2 doubles the size) around `centre`, a
    // point of this view's visible area that keeps its place on the content.
    void zoomBy(double scale, gfx::Point centre);
    void endZooming();

    // --- State ---
    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    // Held weakly. Tables and collection views keep a typed delegate of
    // their own and set this one with it.
    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Observers of the offset (every change), the content size and the drag
    // (true when a drag begins, false when the finger lifts, before the
    // settle is worked out).
    PropertyObservers<gfx::Point>& contentOffsetObservers() { return offsetObservers_; }
    PropertyObservers<gfx::Size>& contentSizeObservers() { return sizeObservers_; }
    PropertyObservers<bool>& draggingObservers() { return draggingObservers_; }

    // --- Pull-to-refresh controls, added as subviews ---
    const std::shared_ptr<RefreshHeader>& refreshHeader() const { return header_; }
    void setRefreshHeader(const std::shared_ptr<RefreshHeader>& header);
    const std::shared_ptr<RefreshFooter>& refreshFooter() const { return footer_; }
    void setRefreshFooter(const std::shared_ptr<RefreshFooter>& footer);

    // --- Drags, from the touch handlers or the test driver ---
    // Refused (false) while scrolling is disabled.
    bool beginDragging();
    // The finger moved by `translation`: the content follows it.
    void dragBy(gfx::Point translation);
    // The finger lifted moving at `velocity` points per second (positive
    // downwards and rightwards, like the finger).
    void endDragging(gfx::Point velocity = {});
    // Ends a pending settle now.
    void finishDeceleration();
    // Whether a finger that went `way` (mostly up or down, or mostly
    // sideways) moves the content.
    bool movesAlong(gfx::Point way) const;

    void setBounds(const gfx::Rect& bounds) override;

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    // After every change of the offset, before the delegate hears of it:
    // tables and collection views show and recycle their cells here.
    virtual void contentOffsetDidChange() {}
    // A touch that ended without becoming a drag (a tap). The default keeps
    // it, as the platform's scroll views do.
    virtual void tapEnded(const Touch& touch);
    // A drag that begins mostly sideways; answering true keeps it from
    // scrolling (tables use it for swipe-to-delete).
    virtual bool sidewaysSwipe(const Touch&, gfx::Point) { return false; }
    virtual void sidewaysSwipeEnded(gfx::Point) {}

private:
    std::shared_ptr<View> zoomingView();
    // Scales the zooming view to `scale`, keeping the content under `anchor`
    // (a point of the visible area) in its place.
    void applyZoom(double scale, gfx::Point anchor);
    bool canScrollVertically() const;
    bool canScrollHorizontally() const;
    gfx::Point clamped(gfx::Point offset) const;
    gfx::Point settleTarget(gfx::Point velocity) const;
    void startSettle(gfx::Point target, bool decelerate);
    void endSettle();
    // Ends a settle under way, at `at` or where the content is.
    void stopSettling(std::optional<gfx::Point> at);
    // Moves at once; `ending` tells the delegate after the animation's time.
    void animateTo(gfx::Point offset, std::function<void(ScrollViewDelegate&)> ending);
    void resetTouch();

    gfx::Size contentSize_;
    gfx::EdgeInsets contentInset_;
    gfx::EdgeInsets indicatorInsets_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    PropertyObservers<gfx::Point> offsetObservers_;
    PropertyObservers<gfx::Size> sizeObservers_;
    PropertyObservers<bool> draggingObservers_;
    std::shared_ptr<RefreshHeader> header_;
    std::shared_ptr<RefreshFooter> footer_;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool scrollEnabled_ = true;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool scrollsToTop_ = true;
    double zoomScale_ = 1;
    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    bool zooming_ = false;
    std::uint64_t zoomTask_ = 0;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool swiping_ = false;
    // The settle after a drag, and the end of an animated offset change.
    std::optional<gfx::Point> settleTarget_;
    std::uint64_t settleTask_ = 0;
    std::uint64_t animationTask_ = 0;
    // Touch tracking.
    std::optional<Touch> touchStart_;
    gfx::Point lastTouchLocation_;
    double lastTouchTime_ = 0;
    gfx::Point touchVelocity_;
    gfx::Point dragStartOffset_;
};

}  // namespace ui
