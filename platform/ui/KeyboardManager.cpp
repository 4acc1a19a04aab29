#include "platform/ui/KeyboardManager.hpp"

#include <algorithm>
#include <vector>

#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

namespace {

bool isTextInputView(const View* view) {
    return dynamic_cast<const TextField*>(view) || dynamic_cast<const TextView*>(view);
}

// What of the input must clear the keyboard, in window coordinates: a text
// view's caret line (within what the view shows), a field's whole frame.
gfx::Rect clearedPart(const View& input) {
    const gfx::Rect bounds = input.bounds();
    auto* text = dynamic_cast<const TextView*>(&input);
    if (!text || !text->isEditing()) return input.convertRect_toView(bounds, nullptr);
    gfx::Rect line = text->caretRect();
    const double height = std::min(line.height(), bounds.height());
    const double top = std::clamp(line.minY(), bounds.minY(), bounds.maxY() - height);
    return input.convertRect_toView({bounds.minX(), top, bounds.width(), height}, nullptr);
}

// Where the bars over the input end in the window: the navigation bar's
// bottom when its screen shows one, else the status bar's.
double barsBottom(const View& input) {
    for (auto v = input.superview(); v; v = v->superview()) {
        auto controller = std::dynamic_pointer_cast<ViewController>(v->viewController());
        if (!controller) continue;
        auto navigation = controller->navigationController();
        if (!navigation || navigation->isNavigationBarHidden() || !navigation->navigationBar()) break;
        const auto& bar = navigation->navigationBar();
        if (!bar->window()) break;
        return std::max(Screen::kStatusBarHeight, bar->convertRect_toView(bar->bounds(), nullptr).maxY());
    }
    return Screen::kStatusBarHeight;
}

// Moves a view by its position: through its frame when it carries no
// transform, so that those watching the frame hear of it; a frame set on a
// transformed view would take the transform twice.
void placeCenterAt(View& view, gfx::Point center) {
    if (!view.transform().isIdentity()) {
        view.setCenter(center);
        return;
    }
    const gfx::Size size = view.frame().size;
    view.setFrame({center.x - size.width / 2, center.y - size.height / 2, size.width, size.height});
}

}  // namespace

KeyboardManager& KeyboardManager::sharedManager() {
    // Never destroyed: screens kept by other statics unregister their views
    // while the program exits, after a manager of static duration would be gone.
    static KeyboardManager& manager = *new KeyboardManager;
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("ui::KeyboardManager", [] { manager.reset(); }), true);
    return manager;
}

void KeyboardManager::setEnable(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    auto& center = base::NotificationCenter::defaultCenter();
    if (!enabled) {
        Keyboard::shared().setAccessoryProvider(nullptr);
        center.removeObserver(this);
        cancelPendingShow();
        restore();
        removeTapRecognizer();
        return;
    }
    // The keyboard follows the focus from now on, with the toolbar for inputs that bring no accessory.
    Keyboard::shared().setAccessoryProvider(
        [this](const std::shared_ptr<Responder>& input) { return toolbarFor(input); });
    // Other observers of the keyboard may move the input themselves (an input
    // bar riding on the keyboard): where the input stands is judged once they
    // all have been told, on the loop's next pass.
    center.addObserver(this, KeyboardWillShowNotification, [this](const base::Notification& n) {
        auto info = KeyboardInfo::fromNotification(n);
        if (!info) return;
        cancelPendingShow();
        pendingShow_ = base::RunLoop::main().post(
            [this, frame = info->frameEnd] {
                pendingShow_ = 0;
                keyboardWillShow(frame);
            },
            this);
    });
    center.addObserver(this, KeyboardWillHideNotification, [this](const base::Notification&) {
        cancelPendingShow();
        keyboardWillHide();
    });
    // A line typed below the keyboard comes up above it. A view it moved
    // follows the caret both ways; a scroll view the member may have scrolled
    // since is scrolled only when the caret went under the keyboard.
    center.addObserver(this, TextViewTextDidChangeNotification, [this](const base::Notification& n) {
        auto input = std::dynamic_pointer_cast<TextView>(Responder::firstResponder());
        if (!keyboardFrame_ || pendingShow_ != 0 || !input ||
            n.object() != static_cast<const void*>(input.get()))
            return;
        if (movedIsScrollView_ && moved_.lock() && clearedPart(*input).maxY() <= keyboardFrame_->minY())
            return;
        place();
    });
}

void KeyboardManager::cancelPendingShow() {
    if (pendingShow_ != 0) base::RunLoop::main().cancel(pendingShow_);
    pendingShow_ = 0;
}

void KeyboardManager::registerView(const std::shared_ptr<View>& view) {
    if (!view) return;
    unregisterView(*view);
    registered_.push_back({view.get(), view});
}

// Compares addresses and never locks: a view locked here could lose its last
// other owner meanwhile, and its teardown (a screen unregistering its view)
// would then run inside this very loop.
void KeyboardManager::unregisterView(const View& view) {
    std::erase_if(registered_, [&](const Registered& r) { return r.view == &view || r.weak.expired(); });
}

void KeyboardManager::setKeyboardDistanceFromTextField(const std::shared_ptr<View>& input, double distance) {
    if (!input) return;
    std::erase_if(distances_, [&](const Distance& d) { return d.view == input.get() || d.weak.expired(); });
    distances_.push_back({input.get(), input, distance});
}

double KeyboardManager::distanceFor(const View& input) const {
    for (const auto& d : distances_) {
        if (d.view == &input && !d.weak.expired()) return d.distance;
    }
    return distance_;
}

void KeyboardManager::reset() {
    setEnable(false);
    registered_.clear();
    distances_.clear();
    moved_.reset();
    insetText_.reset();
    resignOnTouchOutside_ = true;
    distance_ = 10;
    autoToolbar_ = false;
    toolbarUsesTint_ = false;
}

std::shared_ptr<View> KeyboardManager::targetFor(const View& input) const {
    std::shared_ptr<View> best;
    for (const auto& registered : registered_) {
        auto view = registered.weak.lock();
        if (!view || !input.isDescendantOfView(view.get())) continue;
        // The innermost registered view wins.
        if (!best || view->isDescendantOfView(best.get())) best = view;
    }
    if (best) return best;
    for (auto v = input.superview(); v; v = v->superview()) {
        if (dynamic_cast<ScrollView*>(v.get())) return v;
    }
    std::shared_ptr<View> top;
    for (auto v = input.superview(); v && !dynamic_cast<Window*>(v.get()); v = v->superview()) top = v;
    return top;
}

void KeyboardManager::keyboardWillShow(const gfx::Rect& keyboardFrame) {
    keyboardFrame_ = keyboardFrame;
    place();
}

void KeyboardManager::place() {
    if (!keyboardFrame_) return;
    const gfx::Rect keyboard = *keyboardFrame_;
    auto input = std::dynamic_pointer_cast<View>(Responder::firstResponder());
    if (!input || !input->window()) return;
    auto target = targetFor(*input);
    if (moved_.lock() != target) restore();
    if (resignOnTouchOutside_) installTapRecognizer();
    if (!target) return;
    auto* scroll = dynamic_cast<ScrollView*>(target.get());
    const bool moved = moved_.lock() != nullptr;
    // Worked out from where the target stood before the keyboard came: how
    // far it is moved up now is taken back from where the input stands.
    const double movedUp = !moved   ? 0
                           : scroll ? scroll->contentOffset().y - originalOffset_.y
                                    : originalCenter_.y - target->center().y;
    const gfx::Rect part = clearedPart(*input).shifted(0, movedUp);
    auto text = std::dynamic_pointer_cast<TextView>(input);
    if (text && !text->isEditing()) text.reset();
    // A box scrolling its own text above the keyboard does so until its text
    // fits what shows of it again; meanwhile its page stays where it is, as
    // the line being typed moves with the box's scrolling, not the page's.
    if (text && insetText_.lock() == text) {
        const auto& in = text->contentInset();
        if (text->contentSize().height <= text->bounds().height() - in.top - in.bottom) restoreTextInset();
    }
    const bool scrollsItsText = text && insetText_.lock() == text;
    // What is already above the keyboard stays where it is, and what it
    // covers moves to stand the distance above it. Only what was moved is
    // put back later: a view or an offset changed meanwhile by others stays.
    if (part.maxY() <= keyboard.minY() && !scrollsItsText) {
        restore();
        return;
    }
    const double distance = distanceFor(*input);
    double overlap = part.maxY() + distance - keyboard.minY();
    // A tall input keeps its top on screen; a text view being edited keeps
    // its whole box below the bars over it.
    double room = part.minY() - Screen::kStatusBarHeight;
    gfx::Rect box;
    if (text) {
        box = text->convertRect_toView(text->bounds(), nullptr).shifted(0, movedUp);
        room = std::min(room, box.minY() - barsBottom(*text));
    }
    // Beyond the room, what the keyboard covers of the box is scrolled inside it.
    const bool beyondRoom = text && (scrollsItsText || overlap > room);
    overlap = beyondRoom ? std::max(0.0, room) : std::max(0.0, std::min(overlap, room));
    if (!moved) {
        moved_ = target;
        movedIsScrollView_ = scroll != nullptr;
        originalCenter_ = target->center();
        if (scroll) {
            originalOffset_ = scroll->contentOffset();
            originalInset_ = scroll->contentInset();
        }
    }
    if (scroll) {
        gfx::EdgeInsets inset = originalInset_;
        inset.bottom += keyboard.height();
        if (scroll->contentInset() != inset) scroll->setContentInset(inset);
        const gfx::Point offset{originalOffset_.x, originalOffset_.y + overlap};
        if (scroll->contentOffset() != offset) scroll->setContentOffset(offset);
    } else if (movedUp != overlap) {
        placeCenterAt(*target, {originalCenter_.x, originalCenter_.y - overlap});
    }
    // What the keyboard still covers of the box, the line being typed shows
    // above it by the box's own scrolling.
    if (beyondRoom) insetCoveredText(text, box.maxY() - overlap + distance - keyboard.minY());
}

void KeyboardManager::insetCoveredText(const std::shared_ptr<TextView>& text, double covered) {
    if (insetText_.lock() != text) {
        restoreTextInset();
        insetText_ = text;
        insetTextOriginal_ = text->contentInset();
    }
    gfx::EdgeInsets inset = insetTextOriginal_;
    inset.bottom += std::max(0.0, covered);
    if (text->contentInset() != inset) text->setContentInset(inset);
    text->scrollCaretToVisible();
}

// The text keeps its place as far as the box lets it, no further.
void KeyboardManager::restoreTextInset() {
    auto text = insetText_.lock();
    insetText_.reset();
    if (!text) return;
    text->setContentInset(insetTextOriginal_);
    const gfx::Point high = text->maximumContentOffset();
    if (text->contentOffset().y > high.y) text->setContentOffset({text->contentOffset().x, high.y});
}

void KeyboardManager::keyboardWillHide() {
    keyboardFrame_.reset();
    restore();
    removeTapRecognizer();
}

void KeyboardManager::restore() {
    restoreTextInset();
    auto target = moved_.lock();
    moved_.reset();
    if (!target) return;
    if (auto* scroll = movedIsScrollView_ ? dynamic_cast<ScrollView*>(target.get()) : nullptr) {
        scroll->setContentInset(originalInset_);
        scroll->setContentOffset(originalOffset_);
    } else {
        placeCenterAt(*target, originalCenter_);
    }
}

void KeyboardManager::installTapRecognizer() {
    auto window = Window::keyWindow();
    if (!window) return;
    if (tap_ && tapWindow_.lock() == window) return;
    removeTapRecognizer();
    tap_ = std::make_shared<TapGestureRecognizer>();
    tap_->setCancelsTouchesInView(false);
    tap_->addAction([this](GestureRecognizer& recognizer) { tapped(recognizer); });
    window->addGestureRecognizer(tap_);
    tapWindow_ = window;
}

void KeyboardManager::removeTapRecognizer() {
    if (!tap_) return;
    if (auto window = tapWindow_.lock()) window->removeGestureRecognizer(tap_);
    tap_.reset();
    tapWindow_.reset();
}

void KeyboardManager::tapped(GestureRecognizer& recognizer) {
    if (recognizer.state() != GestureRecognizer::Recognized) return;
    auto window = tapWindow_.lock();
    if (!window) return;
    auto hit = window->hitTest(recognizer.locationInView(window.get()));
    if (hit && isTextInputView(hit.get())) return;
    // The keyboard and its accessory are no part of the screen outside the input.
    if (hit && Keyboard::shared().isKeyboardView(*hit)) return;
    window->endEditing(true);
}

namespace {

// The text inputs of a window, in reading order: top to bottom, then left to right.
void collectInputs(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& inputs) {
    if (view->isHidden()) return;
    if (isTextInputView(view.get())) inputs.push_back(view);
    for (const auto& child : view->subviews()) collectInputs(child, inputs);
}

std::vector<std::shared_ptr<View>> inputsInReadingOrder(const std::shared_ptr<Window>& window) {
    std::vector<std::shared_ptr<View>> inputs;
    if (window) collectInputs(window, inputs);
    std::stable_sort(inputs.begin(), inputs.end(), [](const auto& a, const auto& b) {
        const auto fa = a->convertRect_toView(a->bounds(), nullptr);
        const auto fb = b->convertRect_toView(b->bounds(), nullptr);
        return fa.minY() != fb.minY() ? fa.minY() < fb.minY() : fa.minX() < fb.minX();
    });
    return inputs;
}

const gfx::Color kToolbarInk = gfx::Color::fromRGB(64, 64, 64);

}  // namespace

std::shared_ptr<View> KeyboardManager::toolbarFor(const std::shared_ptr<Responder>& input) const {
    auto view = std::dynamic_pointer_cast<View>(input);
    if (!autoToolbar_ || !view || !isTextInputView(view.get())) return nullptr;
    gfx::Color ink = kToolbarInk;
    if (toolbarUsesTint_) {
        if (auto* field = dynamic_cast<TextField*>(view.get())) ink = field->tintColor();
        if (auto* text = dynamic_cast<TextView*>(view.get())) ink = text->tintColor();
    }
    const double width = Screen::mainScreen().bounds().width();
    auto toolbar = makeView<View>({0, 0, width, kToolbarHeight});
    toolbar->setBackgroundColor(gfx::Color::fromRGB(247, 247, 247));
    auto rule = makeView<View>({0, 0, width, 0.5});
    rule->setBackgroundColor(gfx::Color::fromRGB(200, 199, 204));
    toolbar->addSubview(rule);

    const auto inputs = inputsInReadingOrder(view->window());
    const auto at = std::find(inputs.begin(), inputs.end(), view);
    std::weak_ptr<View> previous;
    std::weak_ptr<View> next;
    if (at != inputs.end()) {
        if (at != inputs.begin()) previous = *(at - 1);
        if (at + 1 != inputs.end()) next = *(at + 1);
    }
    auto step = [&](const char* title, double x, const std::weak_ptr<View>& to) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame({x, 0, 44, kToolbarHeight});
        button->setTitle(title, ControlState::Normal);
        button->setTitleColor(ink, ControlState::Normal);
        button->setTitleColor(ink.withAlpha(0.3), ControlState::Disabled);
        button->titleLabel()->setFont(gfx::Font::system(20));
        button->setEnabled(!to.expired());
        button->addAction(
            [to](Control&) {
                if (auto target = to.lock()) target->becomeFirstResponder();
            },
            ControlEvents::TouchUpInside);
        toolbar->addSubview(button);
    };
    step("‹", 4, previous);
    step("›", 48, next);
    auto done = Button::buttonWithType(ButtonType::Custom);
    done->setFrame({width - 64, 0, 60, kToolbarHeight});
    done->setTitle("完成", ControlState::Normal);
    done->setTitleColor(ink, ControlState::Normal);
    done->titleLabel()->setFont(gfx::Font::boldSystem(16));
    std::weak_ptr<View> weakInput = view;
    done->addAction(
        [weakInput](Control&) {
            if (auto focused = weakInput.lock()) focused->resignFirstResponder();
        },
        ControlEvents::TouchUpInside);
    toolbar->addSubview(done);
    return toolbar;
}

}  // namespace ui
