#pragma once
// The simulated system keyboard. It follows the first responder: it rises
// when a text field or text view takes focus (and again, re-announced, when
// focus moves between them) and falls when focus is gone, posting the
// platform's keyboard notifications on the default centre with the frames
// (screen coordinates), duration and curve in their user info.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Callback.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/ui/AnimationOptions.hpp"
#include "platform/ui/Forward.hpp"

namespace ui {

namespace detail {
class KeyboardArea;
}

inline constexpr const char* KeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* KeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* KeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* KeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* KeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* KeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";

inline constexpr const char* KeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* KeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* KeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* KeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

// What a keyboard notification carries.
struct KeyboardInfo {
    gfx::Rect frameBegin;
    gfx::Rect frameEnd;
    double animationDuration = 0;
    int animationCurve = 0;

    // Absent when the user info lacks the frames (a notification posted by
    // app code); a missing duration or curve reads as 0.
    static std::optional<KeyboardInfo> fromUserInfo(const base::Value& userInfo);
    static std::optional<KeyboardInfo> fromNotification(const base::Notification& notification) {
        return fromUserInfo(notification.userInfo());
    }
    base::Value toUserInfo() const;
    // The curve as block animation options (shifted left by 16).
    AnimationOptions animationOptions() const { return static_cast<AnimationOptions>(animationCurve) << 16; }
};

base::Value rectToValue(const gfx::Rect& rect);
std::optional<gfx::Rect> rectFromValue(const base::Value& value);

class Keyboard {
public:
    static constexpr double kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;
    static constexpr int kAnimationCurve = 7;

    // Made on first use, and follows the first responder from then on.
    static Keyboard& shared();

    bool isVisible() const { return visible_; }
    // In screen coordinates; below the screen while hidden.
    gfx::Rect frame() const { return frame_; }
    // Without the input accessory view.
    double height() const { return height_; }
    void setHeight(double height) { height_ = height; }

    // Whether the keyboard's own area is shown while it is up: a view at its
    // place in the key window that draws the keys and takes the taps there,
    // as the phone's keyboard does. Off, the area is only where the keyboard
    // would be (tests and headless runs); the desktop window turns it on.
    bool showsArea() const { return showsArea_; }
    void setShowsArea(bool shows);
    // The view drawing the keys while the area shows, else null.
    const std::shared_ptr<detail::KeyboardArea>& area() const { return area_; }
    // Whether `view` is one of the keyboard's: its area or the input accessory.
    bool isKeyboardView(const View& view) const;
    // Asked for an accessory view when the input that takes focus has none of
    // its own (the keyboard manager's toolbar); null clears it.
    using AccessoryProvider = std::function<std::shared_ptr<View>(const std::shared_ptr<Responder>& input)>;
    void setAccessoryProvider(AccessoryProvider provider) { accessoryProvider_ = std::move(provider); }

    // Tests: hidden, at the default height, nothing pending, without posting.
    void reset();

    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

private:
    Keyboard();
    void firstResponderChanged(const std::shared_ptr<Responder>& now);
    void rise(const std::shared_ptr<Responder>& input);
    void fall();
    // Moves the keyboard's views to where it now stands, over its own
    // duration and curve; `done` once there.
    void slide(const KeyboardInfo& info, base::Callback<void(bool)> done);
    // The accessory on top of the keyboard's frame, the keys below it.
    void placeViews();
    void post(const char* will, const char* did, const KeyboardInfo& info);
    gfx::Rect hiddenFrame(double height) const;
    void showAccessory(const std::shared_ptr<View>& accessory);
    void showArea();
    void putInKeyWindow(const std::shared_ptr<View>& view);

    bool visible_ = false;
    bool showsArea_ = false;
    std::shared_ptr<detail::KeyboardArea> area_;
    // What the keyboard types into while it is up.
    std::weak_ptr<Responder> input_;
    gfx::Rect frame_;
    double height_ = kHeight;
    std::weak_ptr<View> accessory_;
    AccessoryProvider accessoryProvider_;
    base::TaskId pendingFall_ = 0;
    // Counts the keyboard's moves: a fall's end only takes the views away
    // when no move came after it.
    unsigned slides_ = 0;
};

}  // namespace ui
