#include "platform/ui/View.hpp"

#include <algorithm>
#include <cmath>

#include "platform/base/RunLoop.hpp"
#include "platform/ui/DrawingChanges.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/ViewOnScreen.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/detail/AnimationTransaction.hpp"
#include "platform/ui/detail/ViewAnimations.hpp"

namespace ui {

namespace {

// What changed shows only where the view can show: the window draws again
// and an animation under way times its completion. Whether it shows.
bool noteShownChange(const View& view) {
    if (!isOnScreen(view)) return false;
    noteDrawingChange();
    detail::noteAnimatableChange();
    return true;
}

gfx::Rect frameOf(gfx::Point center, gfx::Size size, const gfx::AffineTransform& transform) {
    if (transform.isIdentity()) return {center.x - size.width / 2, center.y - size.height / 2, size.width, size.height};
    gfx::Rect local{-size.width / 2, -size.height / 2, size.width, size.height};
    return transform.apply(local).shifted(center.x, center.y);
}

// Views waiting for the end-of-turn pass of layout and viewWillDraw.
struct UpdateQueue {
    std::vector<std::weak_ptr<View>> views;
    base::TaskId task = 0;
};

UpdateQueue& updates() {
    static UpdateQueue queue;
    return queue;
}

// Shares a size change of the parent out to the flexible parts of one axis,
// in proportion to their sizes (equally when they are all zero).
std::pair<double, double> resizeAxis(double start, double length, double oldTotal, double newTotal, bool flexStart,
                                     bool flexLength, bool flexEnd) {
    int count = int(flexStart) + int(flexLength) + int(flexEnd);
    if (count == 0) return {start, length};
    double delta = newTotal - oldTotal;
    double end = oldTotal - start - length;
    double parts[3] = {flexStart ? std::max(0.0, start) : 0, flexLength ? std::max(0.0, length) : 0,
                       flexEnd ? std::max(0.0, end) : 0};
    double sum = parts[0] + parts[1] + parts[2];
    auto share = [&](int i, bool flexible) {
        if (!flexible) return 0.0;
        return sum > 0 ? delta * parts[i] / sum : delta / count;
    };
    return {start + share(0, flexStart), length + share(1, flexLength)};
}

// The key paths layer animations move, shown over the values the view shows.
void presentLayerAnimations(const Layer& layer, ViewPresentation& shown) {
    if (auto opacity = layer.presentationValue("opacity", shown.alpha)) shown.alpha = std::clamp(*opacity, 0.0, 1.0);
    auto parts = detail::componentsOf(shown.transform);  // translation, rotation, scales, shear
    bool changed = false;
    auto take = [&](const char* keyPath, double& part) {
        if (auto value = layer.presentationValue(keyPath, part)) {
            part = *value;
            changed = true;
        }
    };
    take("transform.rotation", parts[2]);
    take("transform.rotation.z", parts[2]);
    take("transform.scale.x", parts[3]);
    take("transform.scale.y", parts[4]);
    if (auto scale = layer.presentationValue("transform.scale", parts[3])) {
        parts[3] = parts[4] = *scale;
        changed = true;
    }
    // A turn about an axis in the screen's plane, seen from the front,
    // narrows the view across that axis.
    if (auto turn = layer.presentationValue("transform.rotation.x", 0.0)) {
        parts[4] *= std::cos(*turn);
        changed = true;
    }
    if (auto turn = layer.presentationValue("transform.rotation.y", 0.0)) {
        parts[3] *= std::cos(*turn);
        changed = true;
    }
    if (changed) shown.transform = detail::transformFrom(parts);
}

}  // namespace

bool isOnScreen(const View& view) {
    const View* at = &view;
    std::shared_ptr<View> held;  // keeps the ancestor looked at alive
    for (;;) {
        if (at->isHidden() || at->alpha() < kInvisibleAlpha) return false;
        auto parent = at->superview();
        if (!parent) return dynamic_cast<const Window*>(at) != nullptr;
        held = std::move(parent);
        at = held.get();
    }
}

View::View() : layer_(std::make_shared<Layer>()) {}

View::~View() = default;

void View::initWithFrame(const gfx::Rect& frame) { setFrame(frame); }

// --- Geometry ---

gfx::Rect View::frame() const { return frameOf(center_, bounds_.size, transform_); }

gfx::Rect ViewPresentation::frame() const { return frameOf(center, bounds.size, transform); }

void View::animateChange(detail::AnimatedValue value, bool shown, auto from, auto to) {
    const auto* transaction = detail::currentAnimationTransaction();
    if (!transaction || !shown || from == to) return;
    if (!animations_) animations_ = std::make_unique<detail::ViewAnimations>();
    animations_->start(value, detail::componentsOf(from), detail::componentsOf(to), *transaction,
                       base::RunLoop::main().now());
}

ViewPresentation View::presentation() const {
    ViewPresentation shown{center_, bounds_, transform_, alpha_, backgroundColor_, false};
    presentBlockAnimations(shown);
    if (layer_->hasRunningAnimations()) {
        shown.moving = true;
        presentLayerAnimations(*layer_, shown);
    }
    return shown;
}

void View::presentBlockAnimations(ViewPresentation& shown) const {
    if (!animations_) return;
    const double now = base::RunLoop::main().now();
    animations_->dropEnded(now);
    if (animations_->empty()) {
        animations_.reset();
        return;
    }
    shown.moving = true;
    // Values nothing animates keep their model value exactly.
    auto present = [&](detail::AnimatedValue value, auto model, auto from) {
        auto left = animations_->remaining(value, now);
        if (std::all_of(left.begin(), left.end(), [](double v) { return v == 0; })) return model;
        auto parts = detail::componentsOf(model);
        for (std::size_t i = 0; i < parts.size(); ++i) parts[i] += left[i];
        return from(parts);
    };
    using detail::AnimatedValue;
    shown.center = present(AnimatedValue::Center, center_, detail::pointFrom);
    shown.bounds = present(AnimatedValue::Bounds, bounds_, detail::rectFrom);
    shown.transform = present(AnimatedValue::Transform, transform_, detail::transformFrom);
    shown.alpha = present(AnimatedValue::Alpha, alpha_, [](const detail::Components& c) {
        return std::clamp(c[0], 0.0, 1.0);
    });
    shown.backgroundColor = present(AnimatedValue::Background, backgroundColor_, detail::colorFrom);
}

void View::setFrame(const gfx::Rect& frame) {
    gfx::Rect old = this->frame();
    const gfx::Point oldCenter = center_;
    const gfx::Rect oldBounds = bounds_;
    gfx::Rect f = frame.isNull() ? gfx::Rect{} : frame.standardized();
    center_ = {f.midX(), f.midY()};
    bounds_.size = f.size;
    const bool shown = noteShownChange(*this);
    animateChange(detail::AnimatedValue::Center, shown, oldCenter, center_);
    animateChange(detail::AnimatedValue::Bounds, shown, oldBounds, bounds_);
    if (oldBounds.size != bounds_.size) boundsSizeChanged(oldBounds.size);
    frameObservers_.notify(old, this->frame());
}

void View::setBounds(const gfx::Rect& bounds) {
    const gfx::Rect oldBounds = bounds_;
    bounds_ = bounds.isNull() ? gfx::Rect{} : bounds;
    bounds_.size = {bounds_.width(), bounds_.height()};
    animateChange(detail::AnimatedValue::Bounds, noteShownChange(*this), oldBounds, bounds_);
    if (oldBounds.size != bounds_.size) boundsSizeChanged(oldBounds.size);
}

void View::setCenter(gfx::Point center) {
    const gfx::Point old = center_;
    center_ = center;
    animateChange(detail::AnimatedValue::Center, noteShownChange(*this), old, center_);
}

void View::setTransform(const gfx::AffineTransform& transform) {
    const gfx::AffineTransform old = transform_;
    transform_ = transform;
    animateChange(detail::AnimatedValue::Transform, noteShownChange(*this), old, transform_);
}

void View::boundsSizeChanged(gfx::Size oldSize) {
    setNeedsLayout();
    if (auto parent = superview()) parent->setNeedsLayout();
    if (!autoresizesSubviews_) return;
    auto children = subviews_;
    for (auto& child : children) child->autoresize(oldSize, bounds_.size);
}

void View::autoresize(gfx::Size oldParentSize, gfx::Size newParentSize) {
    using namespace Autoresizing;
    AutoresizingMask m = autoresizingMask_;
    if (m == None) return;
    gfx::Rect f = frame();
    auto [x, width] = resizeAxis(f.minX(), f.width(), oldParentSize.width, newParentSize.width,
                                 m & FlexibleLeftMargin, m & FlexibleWidth, m & FlexibleRightMargin);
    auto [y, height] = resizeAxis(f.minY(), f.height(), oldParentSize.height, newParentSize.height,
                                  m & FlexibleTopMargin, m & FlexibleHeight, m & FlexibleBottomMargin);
    setFrame({x, y, std::max(0.0, width), std::max(0.0, height)});
}

// --- Appearance ---

void View::setAlpha(double alpha) {
    const double old = alpha_;
    bool shown = isOnScreen(*this);
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    // Fading in or out shows, from either end.
    if (shown && !isOnScreen(*this)) {
        noteDrawingChange();
        detail::noteAnimatableChange();
    } else {
        shown = noteShownChange(*this);
    }
    animateChange(detail::AnimatedValue::Alpha, shown, old, alpha_);
}

void View::setHidden(bool hidden) {
    bool old = hidden_;
    bool shown = isOnScreen(*this);
    hidden_ = hidden;
    if (shown || isOnScreen(*this)) noteDrawingChange();
    hiddenObservers_.notify(old, hidden);
}

void View::setBackgroundColor(const std::optional<gfx::Color>& color) {
    const std::optional<gfx::Color> old = backgroundColor_;
    backgroundColor_ = color;
    animateChange(detail::AnimatedValue::Background, noteShownChange(*this), old, backgroundColor_);
}

bool View::clipsToBounds() const { return layer_->masksToBounds(); }

void View::setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }

void View::setContentMode(ContentMode mode) {
    contentMode_ = mode;
    if (isOnScreen(*this)) noteDrawingChange();
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    if (tag_ == tag) return sharedView();
    for (auto& child : subviews_) {
        if (auto found = child->viewWithTag(tag)) return found;
    }
    return nullptr;
}

// --- The tree ---

std::shared_ptr<Window> View::window() const {
    const View* top = this;
    while (auto parent = top->superview_.lock()) top = parent.get();
    auto* window = dynamic_cast<const Window*>(top);
    if (!window) return nullptr;
    return std::static_pointer_cast<Window>(const_cast<Window*>(window)->shared_from_this());
}

bool View::isDescendantOfView(const View* view) const {
    if (!view) return false;
    for (const View* v = this; v;) {
        if (v == view) return true;
        auto parent = v->superview_.lock();
        v = parent.get();
    }
    return false;
}

void View::addSubview(const std::shared_ptr<View>& view) { attach(view, subviews_.size()); }

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) { attach(view, index); }

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    auto index = static_cast<std::size_t>(it - subviews_.begin());
    auto current = std::find(subviews_.begin(), subviews_.end(), view);
    if (current != subviews_.end() && current < it) --index;
    attach(view, index);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    auto index = static_cast<std::size_t>(it - subviews_.begin()) + 1;
    auto current = std::find(subviews_.begin(), subviews_.end(), view);
    if (current != subviews_.end() && current < it) --index;
    attach(view, index);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    std::rotate(it, it + 1, subviews_.end());
    if (isOnScreen(*this)) noteDrawingChange();
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    std::rotate(subviews_.begin(), it, it + 1);
    if (isOnScreen(*this)) noteDrawingChange();
}

void View::attach(const std::shared_ptr<View>& view, std::size_t index) {
    // A view cannot hold itself or one of its ancestors.
    if (!view || isDescendantOfView(view.get())) return;
    // The view may leave a place on screen for one that is not.
    if (isOnScreen(*this) || isOnScreen(*view)) noteDrawingChange();
    auto self = sharedView();
    auto oldParent = view->superview();
    if (oldParent.get() == this) {
        subviews_.erase(std::find(subviews_.begin(), subviews_.end(), view));
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
        return;
    }
    auto oldWindow = view->window();
    auto newWindow = window();
    if (oldParent && oldWindow != newWindow) {
        if (auto focused = view->findFirstResponder()) focused->resignFirstResponder(true);
    }
    view->willMoveToSuperview(self);
    if (oldWindow != newWindow) view->notifyWillMoveToWindow(newWindow);
    if (oldParent) oldParent->detach(view);
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
    view->superview_ = self;
    view->didMoveToSuperview();
    if (oldWindow != newWindow) view->notifyDidMoveToWindow();
    didAddSubview(view);
    setNeedsLayout();
    view->setNeedsLayout();
}

void View::detach(const std::shared_ptr<View>& view) {
    willRemoveSubview(view);
    if (isOnScreen(*this)) noteDrawingChange();
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it != subviews_.end()) subviews_.erase(it);
    view->superview_.reset();
    setNeedsLayout();
}

void View::removeFromSuperview() {
    auto parent = superview();
    if (!parent) return;
    auto self = sharedView();  // the parent held the last reference, maybe
    if (auto focused = findFirstResponder()) focused->resignFirstResponder(true);
    auto oldWindow = window();
    willMoveToSuperview(nullptr);
    if (oldWindow) notifyWillMoveToWindow(nullptr);
    parent->detach(self);
    didMoveToSuperview();
    if (oldWindow) notifyDidMoveToWindow();
}

void View::notifyWillMoveToWindow(const std::shared_ptr<Window>& newWindow) {
    willMoveToWindow(newWindow);
    auto children = subviews_;
    for (auto& child : children) child->notifyWillMoveToWindow(newWindow);
}

void View::notifyDidMoveToWindow() {
    didMoveToWindow();
    // A view about to be shown gets its viewWillDraw before the first display.
    if (needsDisplay_ && superview()) scheduleUpdate(sharedView());
    auto children = subviews_;
    for (auto& child : children) child->notifyDidMoveToWindow();
}

int View::depth() const {
    int depth = 0;
    for (auto parent = superview(); parent; parent = parent->superview()) ++depth;
    return depth;
}

// --- Layout and display ---

void View::setNeedsLayout() {
    if (needsLayout_) return;
    needsLayout_ = true;
    scheduleUpdate(sharedView());
}

void View::layoutIfNeeded() {
    auto self = sharedView();  // layoutSubviews may remove this view
    // Layout of one view may dirty others below it: go round until settled,
    // with a bound so that two views fighting over a frame cannot hang the loop.
    for (int round = 0; round < 8; ++round) {
        bool any = false;
        if (needsLayout_) {
            needsLayout_ = false;
            any = true;
            layoutSubviews();
        }
        auto children = subviews_;
        for (auto& child : children) {
            if (child->needsLayout_ || !child->subviews_.empty()) child->layoutIfNeeded();
        }
        if (!any && !needsLayout_) break;
    }
}

gfx::Size View::sizeThatFits(gfx::Size) const {
    return bounds_.size;
}

void View::sizeToFit() {
    gfx::Size fitted = sizeThatFits(bounds_.size);
    gfx::Rect f = frame();
    setFrame({f.origin, fitted});
}

void View::setNeedsDisplay() {
    needsDisplay_ = true;
    if (isOnScreen(*this)) noteDrawingChange();
    scheduleUpdate(sharedView());
}

void View::drawRect(gfx::Canvas&, const gfx::Rect&) const {}

void View::layoutAndDisplayIfNeeded() {
    auto self = sharedView();
    // viewWillDraw may add subviews that want layout and display in turn.
    for (int round = 0; round < 4; ++round) {
        layoutIfNeeded();
        bool drewAny = false;
        std::function<void(View&)> display = [&](View& view) {
            if (view.hidden_) return;
            if (view.needsDisplay_) {
                view.needsDisplay_ = false;
                drewAny = true;
                view.viewWillDraw();
            }
            auto children = view.subviews_;
            for (auto& child : children) display(*child);
        };
        display(*this);
        if (!drewAny) break;
    }
}

void View::scheduleUpdate(const std::shared_ptr<View>& view) {
    auto& queue = updates();
    queue.views.push_back(view);
    auto& loop = base::RunLoop::main();
    // Keep one pass, at the end of the queue: a cancelled pending pass is posted
    // again, and one dropped by a reset of the loop is replaced.
    if (queue.task != 0) loop.cancel(queue.task);
    queue.task = loop.post(&View::runUpdatePass);
}

void View::runUpdatePass() {
    auto& queue = updates();
    auto pending = std::move(queue.views);
    queue.views.clear();
    queue.task = 0;
    std::vector<std::shared_ptr<View>> roots;
    for (auto& weak : pending) {
        auto view = weak.lock();
        if (!view) continue;
        while (auto parent = view->superview()) view = parent;
        if (std::find(roots.begin(), roots.end(), view) == roots.end()) roots.push_back(view);
    }
    for (auto& root : roots) root->layoutIfNeeded();
    for (auto& root : roots) {
        if (root->window()) root->layoutAndDisplayIfNeeded();
    }
}

// --- Coordinates and hit testing ---

gfx::AffineTransform View::transformToSuperview() const {
    const gfx::Size& size = bounds_.size;
    return gfx::AffineTransform::makeTranslation(-bounds_.origin.x - size.width / 2,
                                                 -bounds_.origin.y - size.height / 2)
        .concatenated(transform_)
        .concatenated(gfx::AffineTransform::makeTranslation(center_.x, center_.y));
}

gfx::AffineTransform View::transformToAncestor(const View* ancestor) const {
    gfx::AffineTransform t;
    const View* v = this;
    while (v && v != ancestor) {
        auto parent = v->superview_.lock();
        if (!parent) break;
        t.concat(v->transformToSuperview());
        v = parent.get();
    }
    return t;
}

gfx::Point View::convertPoint_toView(gfx::Point point, const View* view) const {
    gfx::Point root = transformToAncestor(nullptr).apply(point);
    if (!view) return root;
    auto inverse = view->transformToAncestor(nullptr).inverted();
    return inverse ? inverse->apply(root) : root;
}

gfx::Point View::convertPoint_fromView(gfx::Point point, const View* view) const {
    gfx::Point root = view ? view->transformToAncestor(nullptr).apply(point) : point;
    auto inverse = transformToAncestor(nullptr).inverted();
    return inverse ? inverse->apply(root) : root;
}

gfx::Rect View::convertRect_toView(const gfx::Rect& rect, const View* view) const {
    gfx::Rect root = transformToAncestor(nullptr).apply(rect);
    if (!view) return root;
    auto inverse = view->transformToAncestor(nullptr).inverted();
    return inverse ? inverse->apply(root) : root;
}

gfx::Rect View::convertRect_fromView(const gfx::Rect& rect, const View* view) const {
    gfx::Rect root = view ? view->transformToAncestor(nullptr).apply(rect) : rect;
    auto inverse = transformToAncestor(nullptr).inverted();
    return inverse ? inverse->apply(root) : root;
}

bool View::pointInside(gfx::Point point) const { return bounds_.contains(point); }

std::shared_ptr<View> View::hitTest(gfx::Point point) {
    if (hidden_ || !userInteractionEnabled_ || alpha_ < kInvisibleAlpha) return nullptr;
    if (!pointInside(point)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        auto& child = *it;
        auto inverse = child->transformToSuperview().inverted();
        if (!inverse) continue;
        if (auto hit = child->hitTest(inverse->apply(point))) return hit;
    }
    return sharedView();
}

// --- Responders ---

std::shared_ptr<Responder> View::findFirstResponder() {
    auto responder = Responder::firstResponder();
    auto* view = dynamic_cast<View*>(responder.get());
    return view && view->isDescendantOfView(this) ? responder : nullptr;
}

bool View::endEditing(bool force) {
    auto responder = findFirstResponder();
    if (!responder) return true;
    return responder->resignFirstResponder(force);
}

std::shared_ptr<Responder> View::nextResponder() const {
    if (auto controller = controller_.lock()) return controller;
    return superview();
}

void View::setViewController(std::weak_ptr<Responder> controller, Passkey<ViewController>) {
    controller_ = std::move(controller);
}

// --- Gestures ---

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    if (auto old = recognizer->view(); old && old.get() != this) old->removeGestureRecognizer(recognizer);
    if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end()) return;
    recognizers_.push_back(recognizer);
    recognizer->setView(sharedView(), {});
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    if (it == recognizers_.end()) return;
    recognizers_.erase(it);
    recognizer->setView(nullptr, {});
}

bool View::gestureRecognizerShouldBegin(const GestureRecognizer&) const {
    return true;
}

}  // namespace ui
