#pragma once
// A retained view tree with the platform's semantics: geometry in points
// (frame derived from center, bounds and transform), subviews drawn outside
// their parent unless it clips, layout at the end of the run-loop turn, hit
// testing, and a draw hook run while rendering.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Forward.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/AnimationOptions.hpp"
#include "platform/ui/Forward.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Passkey.hpp"
#include "platform/ui/PropertyObservers.hpp"
#include "platform/ui/Responder.hpp"
#include "platform/ui/ViewPresentation.hpp"

namespace ui {

using AutoresizingMask = unsigned;
namespace Autoresizing {
constexpr AutoresizingMask None = 0;
constexpr AutoresizingMask FlexibleLeftMargin = 1u << 0;
constexpr AutoresizingMask FlexibleWidth = 1u << 1;
constexpr AutoresizingMask FlexibleRightMargin = 1u << 2;
constexpr AutoresizingMask FlexibleTopMargin = 1u << 3;
constexpr AutoresizingMask FlexibleHeight = 1u << 4;
constexpr AutoresizingMask FlexibleBottomMargin = 1u << 5;
}  // namespace Autoresizing

using ContentMode = gfx::ContentMode;

namespace detail {
class ViewAnimations;
enum class AnimatedValue : std::uint8_t;
}  // namespace detail

class View : public Responder {
public:
    View();
    ~View() override;

    // Two-phase creation: make_shared, then init. Subclasses build their
    // subviews in an override that calls this first.
    virtual void initWithFrame(const gfx::Rect& frame);
    void init() { initWithFrame({}); }

    // Geometry. The frame is derived from center, bounds size and transform.
    gfx::Rect frame() const;
    virtual void setFrame(const gfx::Rect& frame);
    const gfx::Rect& bounds() const { return bounds_; }
    virtual void setBounds(const gfx::Rect& bounds);
    gfx::Point center() const { return center_; }
    void setCenter(gfx::Point center);
    const gfx::AffineTransform& transform() const { return transform_; }
    void setTransform(const gfx::AffineTransform& transform);

    // Appearance.
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    // Absent is clear.
    const std::optional<gfx::Color>& backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(const std::optional<gfx::Color>& color);
    // The same switch as the layer's masksToBounds.
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    const std::shared_ptr<Layer>& layer() const { return layer_; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Depth first, the receiver included.
    std::shared_ptr<View> viewWithTag(int tag);

    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

    // The tree.
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    std::shared_ptr<Window> window() const;
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void removeFromSuperview();
    bool isDescendantOfView(const View* view) const;

    // Layout. layoutSubviews runs at the end of the run-loop turn after a size
    // change, an added subview or setNeedsLayout.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual gfx::Size sizeThatFits(gfx::Size size) const;
    void sizeToFit();
    AutoresizingMask autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(AutoresizingMask mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

    // Coordinates; a null view means the window (the root of this tree).
    gfx::Point convertPoint_toView(gfx::Point point, const View* view) const;
    gfx::Point convertPoint_fromView(gfx::Point point, const View* view) const;
    gfx::Rect convertRect_toView(const gfx::Rect& rect, const View* view) const;
    gfx::Rect convertRect_fromView(const gfx::Rect& rect, const View* view) const;

    // The deepest visible, interactive view under `point` (in this view's
    // coordinates), or null.
    virtual std::shared_ptr<View> hitTest(gfx::Point point);
    virtual bool pointInside(gfx::Point point) const;

    // Resigns the first responder found in this subtree; `force` overrides a
    // refusal. Answers whether no first responder is left here.
    bool endEditing(bool force);
    std::shared_ptr<Responder> findFirstResponder();

    // Drawing. drawRect draws the view's own content in its bounds, after the
    // background and before the subviews, on a context saved and restored
    // around it. viewWillDraw runs once after each setNeedsDisplay (and before
    // a view is first shown or hit-tested), where a view may still change its
    // subviews; drawing itself changes nothing.
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    virtual void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const;
    // Runs pending layout, then pending viewWillDraw hooks, over this subtree.
    void layoutAndDisplayIfNeeded();

    // Gestures.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    // A recognizer about to begin asks the view it touched; controls refuse
    // taps of recognizers further up so that buttons keep working.
    virtual bool gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const;

    // Observed properties: told the old and new value on every assignment.
    PropertyObservers<gfx::Rect>& frameObservers() { return frameObservers_; }
    PropertyObservers<bool>& hiddenObservers() { return hiddenObservers_; }

    // Block animations: the changes take their final values at once; the
    // completion runs after delay plus duration on the run loop's clock, or on
    // the next pass when nothing animatable changed. Meanwhile a view that
    // shows presents values between the old and the new on the animation's
    // curve (frame, bounds, center, transform, alpha, background colour).
    using Changes = std::function<void()>;
    // Bound to its screen (base::bind), it does nothing once the screen is gone.
    using Completion = base::Callback<void(bool finished)>;
    static void animate(double duration, const Changes& changes);
    static void animate(double duration, const Changes& changes, Completion completion);
    static void animate(double duration, double delay, AnimationOptions options, const Changes& changes,
                        Completion completion);
    static void beginAnimations(const std::string& name);
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationCurve(AnimationCurve curve);
    static void setAnimationDidStop(base::Callback<void()> didStop);
    static void commitAnimations();
    // What the view shows at the run loop's present time, its layer's
    // animations (opacity, scale, rotation) included.
    ViewPresentation presentation() const;

    // Responder chain.
    std::shared_ptr<Responder> nextResponder() const override;
    // The controller whose root view this is answers as the next responder.
    void setViewController(std::weak_ptr<Responder> controller, Passkey<ViewController>);
    std::shared_ptr<Responder> viewController() const { return controller_.lock(); }

    std::shared_ptr<View> sharedView() { return std::static_pointer_cast<View>(shared_from_this()); }

protected:
    virtual void layoutSubviews() {}
    virtual void viewWillDraw() {}
    // Hooks of tree changes, in the platform's order.
    virtual void willMoveToSuperview(const std::shared_ptr<View>&) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(const std::shared_ptr<Window>&) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(const std::shared_ptr<View>&) {}
    virtual void willRemoveSubview(const std::shared_ptr<View>&) {}

private:
    friend class Window;
    void attach(const std::shared_ptr<View>& view, std::size_t index);
    void detach(const std::shared_ptr<View>& view);
    void boundsSizeChanged(gfx::Size oldSize);
    void autoresize(gfx::Size oldParentSize, gfx::Size newParentSize);
    void notifyWillMoveToWindow(const std::shared_ptr<Window>& newWindow);
    void notifyDidMoveToWindow();
    // From this view's coordinates into its superview's, and back.
    gfx::AffineTransform transformToSuperview() const;
    gfx::AffineTransform transformToAncestor(const View* ancestor) const;
    int depth() const;
    // The values block animations under way move, as shown now.
    void presentBlockAnimations(ViewPresentation& shown) const;
    // Starts the animation of a value that changed inside an animation block,
    // when the view showed before or after the change.
    void animateChange(detail::AnimatedValue value, bool shown, auto from, auto to);
    static void scheduleUpdate(const std::shared_ptr<View>& view);
    static void runUpdatePass();

    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::weak_ptr<Responder> controller_;
    std::shared_ptr<Layer> layer_;
    gfx::Point center_;
    gfx::Rect bounds_;
    gfx::AffineTransform transform_;
    double alpha_ = 1.0;
    bool hidden_ = false;
    std::optional<gfx::Color> backgroundColor_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    int tag_ = 0;
    bool userInteractionEnabled_ = true;
    bool needsLayout_ = false;
    bool needsDisplay_ = true;
    AutoresizingMask autoresizingMask_ = Autoresizing::None;
    bool autoresizesSubviews_ = true;
    PropertyObservers<gfx::Rect> frameObservers_;
    PropertyObservers<bool> hiddenObservers_;
    // Block animations under way; null until one starts. Ended ones are
    // forgotten as the view is looked at.
    mutable std::unique_ptr<detail::ViewAnimations> animations_;
};

// make_shared followed by initWithFrame.
template <typename T = View>
std::shared_ptr<T> makeView(const gfx::Rect& frame = {}) {
    auto view = std::make_shared<T>();
    view->initWithFrame(frame);
    return view;
}

}  // namespace ui
