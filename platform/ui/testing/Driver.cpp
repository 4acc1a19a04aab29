/*
 * Turns gestures and key presses into the calls a window and its responders receive, then runs the
 * main loop until idle so that a test sees the effect. Gestures convert their points from view to
 * window coordinates and send Began, sometimes Moved, and Ended to the window; a view in no window
 * gives false. Typing focuses the input and feeds it one character at a time. True tells that the
 * input was delivered, not that the intended view acted on it.
 */
#include "platform/ui/testing/Driver.hpp"

#include "platform/base/RunLoop.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/detail/Graphemes.hpp"

namespace ui::testing {

namespace {

void settle() { base::RunLoop::main().runUntilIdle(); }

// The window and the view's centre in it.
std::shared_ptr<Window> locate(const View& view, gfx::Point& point) {
    auto window = view.window();
    // The point is left as it was here, so callers test the returned window before using it.
    if (!window) return nullptr;
    point = view.convertPoint_toView(view.bounds().center(), window.get());
    return window;
}

bool sendKeys(Responder& input, const std::string& text) {
    for (const auto& character : detail::characters(text)) {
        // Looked up again for each character, since handling the previous one may have moved the
        // focus or changed the key window. While the input has the focus the character goes
        // through the window; otherwise it goes straight to the input, so the rest of the text
        // still lands there.
        auto window = Window::keyWindow();
        if (window && Responder::firstResponder().get() == &input) {
            window->sendText(character);
        } else {
            input.insertText(character);
        }
        settle();
    }
    return true;
}

template <typename Input>
bool focusAndType(Input& input, const std::string& text) {
    // An input that already has the focus is not asked again, so typing twice in a row continues
    // without a second focus change.
    if (!input.isFirstResponder() && !input.becomeFirstResponder()) return false;
    settle();
    return sendKeys(input, text);
}

template <typename T>
std::shared_ptr<T> findFirst(View& root, const std::function<bool(T&)>& matches) {
    if (auto* typed = dynamic_cast<T*>(&root); typed && matches(*typed)) {
        // The dynamic_cast above proved the type, so the static cast holds. A matching view must
        // be owned by a shared_ptr, or shared_from_this throws.
        return std::static_pointer_cast<T>(root.shared_from_this());
    }
    for (const auto& child : root.subviews()) {
        if (auto found = findFirst<T>(*child, matches)) return found;
    }
    return nullptr;
}

}  // namespace

bool tap(Window& window, gfx::Point location) {
    window.sendTouch(TouchPhase::Began, location);
    window.sendTouch(TouchPhase::Ended, location);
    settle();
    return true;
}

bool tap(const View& view) {
    gfx::Point point;
    auto window = locate(view, point);
    return window && tap(*window, point);
}

// The point is worked out once and the window is held, so the second tap lands on the same spot
// even if the first one moved or removed the view.
bool doubleTap(const View& view) {
    gfx::Point point;
    auto window = locate(view, point);
    if (!window) return false;
    tap(*window, point);
    tap(*window, point);
    return true;
}

bool longPress(const View& view, double seconds) {
    gfx::Point point;
    auto window = locate(view, point);
    if (!window) return false;
    window->sendTouch(TouchPhase::Began, point);
    // The clock moves while the finger is still down, so that a timer started by the touch can
    // fire before the lift.
    base::RunLoop::main().advance(seconds);
    window->sendTouch(TouchPhase::Ended, point);
    settle();
    return true;
}

namespace {

// The finger down on `from`, held `seconds`, moved to `to` in `steps` and lifted.
bool pressAndMove(const View& view, gfx::Point from, gfx::Point to, double seconds, int steps) {
    auto window = view.window();
    if (!window) return false;
    // Both ends are fixed in window coordinates before the first touch, so a view that moves under
    // the finger does not bend the path.
    gfx::Point start = view.convertPoint_toView(from, window.get());
    gfx::Point end = view.convertPoint_toView(to, window.get());
    window->sendTouch(TouchPhase::Began, start);
    if (seconds > 0) base::RunLoop::main().advance(seconds);
    // Zero or a negative count becomes one, so at least one Moved comes before the lift.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        // k runs from 1/steps to 1. From x 0 to 100 in 5 steps the moves go to 20, 40, 60, 80 and
        // 100, so the last one already reaches the end and Ended adds no distance.
        double k = static_cast<double>(i) / steps;
        window->sendTouch(TouchPhase::Moved, {start.x + (end.x - start.x) * k, start.y + (end.y - start.y) * k});
    }
    window->sendTouch(TouchPhase::Ended, end);
    settle();
    return true;
}

}  // namespace

bool longPressAndDrag(const View& view, gfx::Point from, gfx::Point to, double seconds, int steps) {
    return pressAndMove(view, from, to, seconds, steps);
}

bool drag(const View& view, gfx::Point from, gfx::Point to, int steps) { return pressAndMove(view, from, to, 0, steps); }

bool typeText(TextField& field, const std::string& text) { return focusAndType(field, text); }

bool typeText(TextView& view, const std::string& text) { return focusAndType(view, text); }

bool pressBackspace() {
    auto responder = Responder::firstResponder();
    if (!responder) return false;
    responder->deleteBackward();
    settle();
    return true;
}

bool pressReturn() {
    auto responder = Responder::firstResponder();
    if (!responder) return false;
    responder->insertText("\n");
    settle();
    return true;
}

// Compares the whole text and does not skip hidden labels; isVisible answers that separately.
std::shared_ptr<Label> findLabel(View& root, const std::string& text) {
    return findFirst<Label>(root, [&](Label& label) { return label.text() == text; });
}

std::shared_ptr<Button> findButton(View& root, const std::string& title) {
    return findFirst<Button>(root, [&](Button& button) { return button.currentTitle() == title; });
}

bool isVisible(const View& view) {
    // The part still showing, always in the coordinates of v and cut down on the way to the root.
    gfx::Rect visible = view.bounds();
    const View* v = &view;
    while (true) {
        if (v->isHidden() || v->alpha() < 0.01) return false;
        // A view that does not clip lets its children stick out, so only clipping views and the
        // root cut the rectangle. A child from y 90 to 130 in a clipping parent 100 tall keeps 90
        // to 100; one from 110 to 150 keeps nothing and the answer is false. Siblings lying in
        // front are not considered.
        if (v->clipsToBounds() || !v->superview()) visible.intersect(v->bounds());
        if (visible.isEmpty()) return false;
        auto parent = v->superview();
        if (!parent) return true;
        visible = v->convertRect_toView(visible, parent.get());
        v = parent.get();
    }
}

}  // namespace ui::testing
