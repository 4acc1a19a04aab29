#pragma once
// The keyboard manager (published-package kind): while on, it keeps the
// focused text input clear of the keyboard by moving the view that holds it
// (changing its frame; a scroll view is scrolled instead) and puts it back
// when the keyboard falls. Of a text view it keeps the caret's line clear,
// again as each change moves the caret, so a tall box is moved no further
// than the line being typed needs; a tap outside any text input resigns the focus;
// and, once its automatic toolbar is on, it puts that toolbar over the
// keyboard for an input without an accessory view of its own: the previous
// and the next input of the window, and "完成", which ends the editing.

#include <memory>
#include <optional>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Forward.hpp"

namespace ui {

class ScrollView;

class KeyboardManager {
public:
    static KeyboardManager& sharedManager();

    bool isEnabled() const { return enabled_; }
    void setEnable(bool enabled);
    bool shouldResignOnTouchOutside() const { return resignOnTouchOutside_; }
    void setShouldResignOnTouchOutside(bool on) { resignOnTouchOutside_ = on; }
    // The gap kept between the bottom edge of an input it moves and the keyboard.
    double keyboardDistanceFromTextField() const { return distance_; }
    void setKeyboardDistanceFromTextField(double distance) { distance_ = distance; }
    // The gap for one input (held weakly): room for what stands under it and
    // must stay reachable while it is edited (the button it goes with).
    void setKeyboardDistanceFromTextField(const std::shared_ptr<View>& input, double distance);

    // The toolbar over the keyboard. Off until turned on: the app keeps it off,
    // so screens tested without the launch show the keyboard as the app does.
    bool isEnableAutoToolbar() const { return autoToolbar_; }
    void setEnableAutoToolbar(bool on) { autoToolbar_ = on; }
    // The toolbar's buttons in the input's tint colour rather than their own dark grey.
    bool shouldToolbarUsesTextFieldTintColor() const { return toolbarUsesTint_; }
    void setShouldToolbarUsesTextFieldTintColor(bool on) { toolbarUsesTint_ = on; }
    static constexpr double kToolbarHeight = 44;

    // The view moved for inputs inside it; otherwise the input's nearest
    // scroll view, else the top view of its window, moves.
    void registerView(const std::shared_ptr<View>& view);
    void unregisterView(const View& view);

    // Tests: off, nothing registered, nothing moved.
    void reset();

    KeyboardManager(const KeyboardManager&) = delete;
    KeyboardManager& operator=(const KeyboardManager&) = delete;

private:
    KeyboardManager() = default;
    void keyboardWillShow(const gfx::Rect& keyboardFrame);
    void keyboardWillHide();
    // Moves the target of the focused input so it clears the keyboard's frame.
    void place();
    double distanceFor(const View& input) const;
    void cancelPendingShow();
    void restore();
    std::shared_ptr<View> targetFor(const View& input) const;
    void installTapRecognizer();
    void removeTapRecognizer();
    void tapped(GestureRecognizer& recognizer);
    std::shared_ptr<View> toolbarFor(const std::shared_ptr<Responder>& input) const;

    bool enabled_ = false;
    bool resignOnTouchOutside_ = true;
    double distance_ = 10;
    bool autoToolbar_ = false;
    bool toolbarUsesTint_ = false;
    struct Registered {
        const View* view;
        std::weak_ptr<View> weak;
    };
    std::vector<Registered> registered_;
    struct Distance {
        const View* view;
        std::weak_ptr<View> weak;
        double distance;
    };
    std::vector<Distance> distances_;
    // The frame the keyboard last rose to, while it is up.
    std::optional<gfx::Rect> keyboardFrame_;
    // What was moved, and how it stood before.
    std::weak_ptr<View> moved_;
    // Its position alone, which stays true of a view that carries a transform.
    gfx::Point originalCenter_;
    gfx::Point originalOffset_;
    gfx::EdgeInsets originalInset_;
    bool movedIsScrollView_ = false;
    // A text view being edited that is taller than the room between the bars
    // over it and the keyboard: the part the keyboard covers is added to its
    // bottom inset, so its own text scrolls to the line being typed.
    std::weak_ptr<TextView> insetText_;
    gfx::EdgeInsets insetTextOriginal_;
    void insetCoveredText(const std::shared_ptr<TextView>& text, double covered);
    void restoreTextInset();
    base::TaskId pendingShow_ = 0;
    std::shared_ptr<TapGestureRecognizer> tap_;
    std::weak_ptr<Window> tapWindow_;
};

}  // namespace ui
