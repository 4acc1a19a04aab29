#include "platform/ui/AlertView.hpp"

#include <algorithm>

#include "platform/base/Log.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Responder.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/detail/AlertLayout.hpp"

namespace ui {

namespace {

constexpr double kWidth = 270;
constexpr double kPadding = 16;
constexpr double kButtonHeight = 44;

}  // namespace

AlertView::AlertView() = default;
AlertView::~AlertView() = default;

void AlertView::initWithTitle(const std::string& title, const std::string& message,
                              std::weak_ptr<AlertViewDelegate> delegate,
                              const std::optional<std::string>& cancelButtonTitle,
                              const std::vector<std::string>& otherButtonTitles) {
    title_ = title;
    message_ = message;
    delegate_ = std::move(delegate);
    buttons_.clear();
    cancelIndex_ = -1;
    if (cancelButtonTitle) cancelIndex_ = addButtonWithTitle(*cancelButtonTitle);
    for (const auto& other : otherButtonTitles) addButtonWithTitle(other);
}

int AlertView::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelIndex_) return i;
    }
    return -1;
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
    style_ = style;
    fields_.clear();
    // The fields exist as soon as the style is set, so a screen can fill them before showing.
    auto addField = [this](bool secure) {
        auto field = makeView<TextField>({0, 0, kWidth - 2 * kPadding, 26});
        field->setBorderStyle(TextBorderStyle::Line);
        field->setSecureTextEntry(secure);
        fields_.push_back(field);
    };
    switch (style) {
        case AlertViewStyle::Default: break;
        case AlertViewStyle::PlainTextInput: addField(false); break;
        case AlertViewStyle::SecureTextInput: addField(true); break;
        case AlertViewStyle::LoginAndPasswordInput:
            addField(false);
            addField(true);
            break;
    }
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(fields_.size())) return nullptr;
    return fields_[static_cast<std::size_t>(index)];
}

void AlertView::show() {
    if (isShown()) return;
    present(nullptr);
}

void AlertView::clickButton(int index) {
    if (!acceptsTap(index, "AlertView")) return;
    auto keep = shared_from_this();
    if (auto d = delegate()) d->alertView_clickedButtonAtIndex(*this, index);
    if (auto handler = handler_) handler(index, *this);
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool) {
    if (!isShown()) return;
    auto keep = shared_from_this();
    if (auto d = delegate()) d->alertView_willDismissWithButtonIndex(*this, index);
    // Its fields go with it, and so does the keyboard typing into them.
    for (const auto& field : fields_) {
        if (field->isFirstResponder()) field->resignFirstResponder();
    }
    withdraw();
    if (auto d = delegate()) d->alertView_didDismissWithButtonIndex(*this, index);
}

std::shared_ptr<View> AlertView::makeOverlay(const gfx::Rect& bounds) {
    auto overlay = detail::makeDimmedOverlay(bounds);
    double inner = kWidth - 2 * kPadding;
    double y = kPadding + 4;
    auto titleLabel = detail::makeAlertLabel(title_, gfx::Font::boldSystem(17), gfx::Color::black(), inner);
    titleLabel->setFrame({kPadding, y, inner, titleLabel->frame().height()});
    if (!title_.empty()) y += titleLabel->frame().height() + 4;
    auto messageLabel = detail::makeAlertLabel(message_, gfx::Font::system(13), gfx::Color::black(), inner);
    messageLabel->setFrame({kPadding, y, inner, messageLabel->frame().height()});
    if (!message_.empty()) y += messageLabel->frame().height();
    std::vector<std::shared_ptr<View>> fieldViews;
    for (const auto& field : fields_) {
        y += 8;
        field->setFrame({kPadding, y, inner, 26});
        fieldViews.push_back(field);
        y += 26;
    }
    y += kPadding;

    // Two buttons share a row, cancel on the left; otherwise one row each, cancel last.
    int count = numberOfButtons();
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
        if (i != cancelIndex_) order.push_back(i);
    }
    if (cancelIndex_ >= 0 && cancelIndex_ < count) {
        if (count == 2) order.insert(order.begin(), cancelIndex_);
        else order.push_back(cancelIndex_);
    }
    bool sideBySide = count == 2;
    double buttonsHeight = count == 0 ? 0 : (sideBySide ? kButtonHeight : kButtonHeight * count);
    double height = y + buttonsHeight;
    auto box = detail::makeAlertGroup(
        {(bounds.width() - kWidth) / 2, (bounds.height() - height) / 2, kWidth, height}, 7);
    box->addSubview(titleLabel);
    box->addSubview(messageLabel);
    for (const auto& field : fieldViews) box->addSubview(field);
    buttonViews_.assign(static_cast<std::size_t>(count), nullptr);
    std::weak_ptr<detail::AlertPresentation> weak = weak_from_this();
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
        int index = order[slot];
        gfx::Rect frame = sideBySide ? gfx::Rect{kWidth / 2 * double(slot), y, kWidth / 2, kButtonHeight}
                                     : gfx::Rect{0, y + kButtonHeight * double(slot), kWidth, kButtonHeight};
        auto button = detail::makeAlertButton(buttonTitleAtIndex(index), frame, index == cancelIndex_,
                                              detail::kAlertBlue);
        button->addAction(
            [weak, index](Control&) {
                if (auto alert = weak.lock()) alert->clickButton(index);
            },
            ControlEvents::TouchUpInside);
        box->addSubview(detail::makeSeparator({frame.minX(), frame.minY(), frame.width(), 0.5}));
        if (sideBySide && slot == 1) box->addSubview(detail::makeSeparator({frame.minX(), frame.minY(), 0.5, frame.height()}));
        box->addSubview(button);
        buttonViews_[static_cast<std::size_t>(index)] = button;
    }
    overlay->addSubview(box);
    if (!fields_.empty()) keepAboveTheKeyboard(overlay, box);
    return overlay;
}

// While the keyboard types into one of its fields, the alert stands in the
// middle of the room between the status bar and the keyboard, as the phone's
// does, so its buttons stay in sight over the keyboard; it comes back to the
// middle of the screen when the keyboard falls.
void AlertView::keepAboveTheKeyboard(const std::shared_ptr<View>& overlay, const std::shared_ptr<View>& box) {
    std::weak_ptr<View> weakOverlay = overlay, weakBox = box;
    auto place = [weakOverlay, weakBox](std::optional<double> keyboardTop) {
        auto shown = weakOverlay.lock();
        auto group = weakBox.lock();
        if (!shown || !group) return;
        const gfx::Rect bounds = shown->bounds();
        gfx::Rect frame = group->frame();
        frame.origin.y = (bounds.height() - frame.height()) / 2;
        if (keyboardTop) {
            const double top = Screen::kStatusBarHeight;
            frame.origin.y = std::max(top, top + (*keyboardTop - top - frame.height()) / 2);
        }
        group->setFrame(frame);
    };
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(overlay, KeyboardWillShowNotification, [weakOverlay, place](const base::Notification& n) {
        auto shown = weakOverlay.lock();
        auto input = std::dynamic_pointer_cast<View>(Responder::firstResponder());
        auto info = KeyboardInfo::fromNotification(n);
        const bool ownField = shown && input && input->isDescendantOfView(shown.get());
        place(ownField && info ? std::optional<double>(info->frameEnd.minY()) : std::nullopt);
    });
    center.addObserver(overlay, KeyboardWillHideNotification,
                       [place](const base::Notification&) { place(std::nullopt); });
}

}  // namespace ui
