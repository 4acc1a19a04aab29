/*
 * Turns changes of first responder into keyboard moves. A text input taking focus leads to rise,
 * and losing it leads to fall one loop pass later; both set frame_ to the end position, animate
 * the views there through slide, and announce the move through post. The key area and the
 * accessory share frame_, and placeViews divides it between them. slides_ numbers the moves, so
 * that the end of an overtaken fall can tell it is out of date.
 */
#include "platform/ui/Keyboard.hpp"

#include "platform/base/TestResets.hpp"
#include "platform/ui/Responder.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/detail/AlertQueue.hpp"
#include "platform/ui/detail/KeyboardArea.hpp"

namespace ui {

namespace {

bool isTextInput(const Responder* responder) {
    // A null responder gives false, as dynamic_cast of null is null.
    return dynamic_cast<const TextField*>(responder) || dynamic_cast<const TextView*>(responder);
}

}  // namespace

base::Value rectToValue(const gfx::Rect& rect) {
    return base::Value{{"x", rect.origin.x}, {"y", rect.origin.y}, {"width", rect.size.width}, {"height", rect.size.height}};
}

std::optional<gfx::Rect> rectFromValue(const base::Value& value) {
    if (!value.is_object()) return std::nullopt;
    double parts[4];
    const char* names[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        auto found = value.find(names[i]);
        // One missing or non-numeric part rejects the whole rectangle, so no caller sees a
        // half-filled one.
        if (found == value.end() || !found->is_number()) return std::nullopt;
        parts[i] = found->get<double>();
    }
    return gfx::Rect{parts[0], parts[1], parts[2], parts[3]};
}

std::optional<KeyboardInfo> KeyboardInfo::fromUserInfo(const base::Value& userInfo) {
    if (!userInfo.is_object()) return std::nullopt;
    auto begin = userInfo.find(KeyboardFrameBeginUserInfoKey);
    auto end = userInfo.find(KeyboardFrameEndUserInfoKey);
    if (begin == userInfo.end() || end == userInfo.end()) return std::nullopt;
    auto beginRect = rectFromValue(*begin);
    auto endRect = rectFromValue(*end);
    if (!beginRect || !endRect) return std::nullopt;
    KeyboardInfo info{*beginRect, *endRect};
    auto duration = userInfo.find(KeyboardAnimationDurationUserInfoKey);
    if (duration != userInfo.end() && duration->is_number()) info.animationDuration = duration->get<double>();
    auto curve = userInfo.find(KeyboardAnimationCurveUserInfoKey);
    // Only an integer is taken: a curve sent as 7.0 leaves the default 0.
    if (curve != userInfo.end() && curve->is_number_integer()) info.animationCurve = curve->get<int>();
    return info;
}

base::Value KeyboardInfo::toUserInfo() const {
    return base::Value{{KeyboardFrameBeginUserInfoKey, rectToValue(frameBegin)},
                       {KeyboardFrameEndUserInfoKey, rectToValue(frameEnd)},
                       {KeyboardAnimationDurationUserInfoKey, animationDuration},
                       {KeyboardAnimationCurveUserInfoKey, animationCurve}};
}

Keyboard& Keyboard::shared() {
    static Keyboard keyboard;
    // A static initialiser runs once, so the reset is registered once however often shared() is
    // called; the comma expression only supplies a value to store.
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("ui::Keyboard", [] { keyboard.reset(); }), true);
    return keyboard;
}

Keyboard::Keyboard() {
    frame_ = hiddenFrame(height_);
    Responder::firstResponderObservers().add(
        [this](const std::shared_ptr<Responder>&, const std::shared_ptr<Responder>& now) { firstResponderChanged(now); },
        this);
}

gfx::Rect Keyboard::hiddenFrame(double height) const {
    gfx::Rect screen = Screen::mainScreen().bounds();
    // The top edge sits exactly on the screen's bottom: on a screen 667 high, y is 667.
    return {0, screen.height(), screen.width(), height};
}

void Keyboard::setShowsArea(bool shows) {
    showsArea_ = shows;
    showArea();
}

bool Keyboard::isKeyboardView(const View& view) const {
    // Walks up the superviews, so a button inside the accessory counts too. v is never null in the
    // loop, so a missing area or expired accessory matches nothing.
    for (const View* v = &view; v; v = v->superview().get()) {
        if (v == area_.get() || v == accessory_.lock().get()) return true;
    }
    return false;
}

void Keyboard::reset() {
    auto& loop = base::RunLoop::main();
    loop.cancelAll(this);
    pendingFall_ = 0;
    // Makes the completion of a fall still sliding see a newer number and do nothing.
    ++slides_;
    showsArea_ = false;
    showAccessory(nullptr);
    visible_ = false;
    input_.reset();
    height_ = kHeight;
    frame_ = hiddenFrame(height_);
    showArea();
}

void Keyboard::firstResponderChanged(const std::shared_ptr<Responder>& now) {
    auto& loop = base::RunLoop::main();
    // A focus change settles the question again: when focus goes from a field to nobody and then
    // to another field, the fall posted for "nobody" is dropped here before the second field
    // raises the keyboard.
    if (pendingFall_ != 0) loop.cancel(pendingFall_);
    pendingFall_ = 0;
    if (isTextInput(now.get())) return rise(now);
    if (!visible_) return;
    // Focus passing from one field to the next goes through "nobody" for a
    // moment; the keyboard only falls if nobody takes it by the next pass.
    pendingFall_ = loop.post(
        [this] {
            pendingFall_ = 0;
            // Focus is looked up again rather than captured, since it may have moved since the
            // post.
            if (!isTextInput(Responder::firstResponder().get())) fall();
        },
        this);
}

void Keyboard::rise(const std::shared_ptr<Responder>& input) {
    auto accessory = input->inputAccessoryView();
    if (!accessory && accessoryProvider_) accessory = accessoryProvider_(input);
    double accessoryHeight = accessory ? accessory->frame().height() : 0;
    // A changed height_ takes effect here, at the next rise. With 216 for the keys and a 44 high
    // accessory the total is 260, so on a screen 667 high the keyboard ends at y 407.
    double total = height_ + accessoryHeight;
    gfx::Rect screen = Screen::mainScreen().bounds();
    KeyboardInfo info;
    // Read before visible_ is set below: a keyboard already up starts from its present frame, a
    // hidden one from under the screen.
    info.frameBegin = visible_ ? frame_ : hiddenFrame(total);
    info.frameEnd = {0, screen.height() - total, screen.width(), total};
    info.animationDuration = kAnimationDuration;
    info.animationCurve = kAnimationCurve;
    visible_ = true;
    ++slides_;
    input_ = input;
    // What comes up starts where the keyboard starts; what is already there
    // (falling, or up for another input) slides on from where it shows.
    frame_ = info.frameBegin;
    // New views are placed by frame_ as they are added, so this must happen while it holds the
    // start frame; set to the end frame first, they would appear in place without sliding.
    showAccessory(accessory);
    showArea();
    frame_ = info.frameEnd;
    slide(info, {});
    post(KeyboardWillShowNotification, KeyboardDidShowNotification, info);
}

void Keyboard::fall() {
    if (!visible_) return;
    KeyboardInfo info;
    info.frameBegin = frame_;
    // Uses the current frame's height, accessory included, so the whole keyboard clears the screen
    // even if height_ was changed while it was up.
    info.frameEnd = hiddenFrame(frame_.height());
    info.animationDuration = kAnimationDuration;
    info.animationCurve = kAnimationCurve;
    visible_ = false;
    frame_ = info.frameEnd;
    input_.reset();
    // The keys and the accessory slide down with the keyboard and leave once
    // it is down, unless it has come up again meanwhile.
    const auto fallen = ++slides_;
    slide(info, [this, fallen](bool) {
        // A rise or reset during the slide has raised slides_, and the views are then in use again
        // or already gone.
        if (fallen != slides_) return;
        showAccessory(nullptr);
        // visible_ is false by now, so this removes the area and lets it go.
        showArea();
    });
    post(KeyboardWillHideNotification, KeyboardDidHideNotification, info);
}

void Keyboard::slide(const KeyboardInfo& info, View::Completion done) {
    // placeViews runs inside the animation and reads frame_, so callers set the end frame before
    // calling slide.
    View::animate(info.animationDuration, 0, AnimationOption::BeginFromCurrentState | info.animationOptions(),
                  [this] { placeViews(); }, std::move(done));
}

void Keyboard::placeViews() {
    double accessoryHeight = 0;
    if (auto accessory = accessory_.lock()) {
        accessoryHeight = accessory->frame().height();
        // On top of the keyboard, where a finger can reach it.
        accessory->setFrame({frame_.minX(), frame_.minY(), frame_.width(), accessoryHeight});
    }
    if (area_) {
        // A 260 high frame with a 44 high accessory leaves the keys 216, starting 44 below the
        // frame's top.
        area_->setFrame({frame_.minX(), frame_.minY() + accessoryHeight, frame_.width(), frame_.height() - accessoryHeight});
    }
}

void Keyboard::showAccessory(const std::shared_ptr<View>& accessory) {
    auto old = accessory_.lock();
    if (old && old != accessory) old->removeFromSuperview();
    // Held weakly: once added, the window's view tree keeps it alive.
    accessory_ = accessory;
    if (!accessory) return;
    // An accessory that is already up is not placed here, so it moves only with the slide.
    if (accessory != old) placeViews();
    putInKeyWindow(accessory);
}

void Keyboard::showArea() {
    if (!showsArea_ || !visible_) {
        if (area_) area_->removeFromSuperview();
        area_.reset();
        return;
    }
    if (!area_) {
        area_ = makeView<detail::KeyboardArea>();
        placeViews();
    }
    auto input = input_.lock();
    // Set on every call, not just for a new area, because focus may pass to an input wanting
    // another type of keys while the area stays up.
    area_->setInput(detail::keyboardTypeOf(input.get()), detail::returnKeyTypeOf(input.get()));
    putInKeyWindow(area_);
}

void Keyboard::putInKeyWindow(const std::shared_ptr<View>& view) {
    auto window = Window::keyWindow();
    // Without a key window the view is left unadded.
    if (!window) return;
    // Typing into an alert's own field, the keyboard stands over that alert's
    // dimming, as the field does.
    if (auto holder = detail::AlertQueue::overlayHolding(std::dynamic_pointer_cast<View>(input_.lock()).get());
        holder && holder->superview() == window) {
        window->insertSubviewAbove(view, holder);
        return;
    }
    // Over the screens, under any other alert: an alert's buttons always show.
    auto alert = detail::AlertQueue::lowestOverlay();
    // Inserting below needs a sibling, so an alert standing in another window does not count.
    if (alert && alert->superview() == window) {
        window->insertSubviewBelow(view, alert);
    } else {
        window->addSubview(view);
    }
}

void Keyboard::post(const char* will, const char* did, const KeyboardInfo& info) {
    auto& center = base::NotificationCenter::defaultCenter();
    // One user info serves all four notifications, so their frames agree.
    base::Value userInfo = info.toUserInfo();
    center.post(KeyboardWillChangeFrameNotification, userInfo);
    center.post(will, userInfo);
    std::string didName = did;
    // The "did" pair waits on the loop for the duration instead of the slide's completion. It is
    // posted under this object, which lets reset cancel it.
    base::RunLoop::main().postAfter(
        info.animationDuration,
        [didName, userInfo] {
            auto& c = base::NotificationCenter::defaultCenter();
            c.post(KeyboardDidChangeFrameNotification, userInfo);
            c.post(didName, userInfo);
        },
        this);
}

}  // namespace ui
