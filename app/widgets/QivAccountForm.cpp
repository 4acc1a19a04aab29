/*
 * Builds the fields, buttons and scroll view of the account screens, and checks and reports what
 * was typed into them. The functions keep no state of their own: a built view goes back to the
 * caller, who places it, except that formScrollView adds its scroll view to the given view itself.
 * For the mobile number, acceptsMobileChange judges an edit before it goes in and cutMobileNumber
 * trims the text afterwards. firstProblem picks a message, and showProblem or showAnswer puts a
 * text on the screen.
 */
#include "app/widgets/QivAccountForm.hpp"

#include <algorithm>

#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "platform/ui/Layer.hpp"

std::shared_ptr<ui::TextField> QivAccountForm::field(const gfx::Rect& frame, const std::string& placeholder,
                                                     const std::weak_ptr<ui::TextFieldDelegate>& delegate,
                                                     std::optional<int> fontPx) {
    auto field = ui::makeView<ui::TextField>(frame);
    field->setPlaceholder(placeholder);
    field->setTextAlignment(gfx::TextAlignment::Center);
    field->layer()->setBorderWidth(1);
    field->layer()->setBorderColor(kTintColor);
    if (fontPx) field->setFont(DVUtils::getFontWithPX(*fontPx));
    field->setDelegate(delegate);
    return field;
}

std::shared_ptr<ui::TextField> QivAccountForm::passwordField(const gfx::Rect& frame, const std::string& placeholder,
                                                             const std::weak_ptr<ui::TextFieldDelegate>& delegate,
                                                             std::optional<int> fontPx) {
    // Goes through field, so a change to the border, colour or alignment there reaches the
    // password fields too.
    auto secure = field(frame, placeholder, delegate, fontPx);
    secure->setSecureTextEntry(true);
    return secure;
}

std::shared_ptr<ui::Button> QivAccountForm::blackButton(const gfx::Rect& frame, const std::string& title,
                                                        std::optional<int> fontPx) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    if (fontPx) button->titleLabel()->setFont(DVUtils::getFontWithPX(*fontPx));
    button->setBackgroundColor(gfx::Color::black());
    return button;
}

std::shared_ptr<ui::Button> QivAccountForm::modeButton(const gfx::Rect& frame, const std::string& title) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title, ui::ControlState::Normal);
    // Both colours are set once, by state, so a screen switches modes by changing the selected
    // state and need not touch the colours.
    button->setTitleColor(kIdleColor, ui::ControlState::Normal);
    button->setTitleColor(kTintColor, ui::ControlState::Selected);
    return button;
}

std::shared_ptr<ui::Button> QivAccountForm::codeButton(const gfx::Rect& frame) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(std::string(kCodeTitle), ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    // The same 24 px that QivCodeCountdown gives back to the title when its count ends; the two
    // sizes have to change together, or the button looks different after the first wait.
    button->titleLabel()->setFont(DVUtils::getFontWithPX(24));
    button->setBackgroundColor(kIdleColor);
    button->layer()->setCornerRadius(6);
    return button;
}

std::shared_ptr<ui::Button> QivAccountForm::keyboardCatcher(const gfx::Rect& frame,
                                                            ui::Action<ui::Control> closeKeyBoard) {
    auto catcher = ui::Button::buttonWithType(ui::ButtonType::Custom);
    catcher->setFrame(frame);
    catcher->setBackgroundColor(gfx::Color::clear());
    catcher->addAction(std::move(closeKeyBoard), ui::ControlEvents::TouchUpInside);
    return catcher;
}

std::shared_ptr<ui::ScrollView> QivAccountForm::formScrollView(ui::View& view,
                                                               const std::weak_ptr<ui::ScrollViewDelegate>& delegate,
                                                               ui::Action<ui::Control> closeKeyBoard) {
    // Takes the size the view has at this moment, so the view needs its bounds before the call.
    // The origin is 0, 0 because the scroll view lies in the view's own coordinates.
    const gfx::Rect frame{0, 0, view.bounds().size.width, view.bounds().size.height};
    auto scroll = ui::makeView<ui::ScrollView>(frame);
    scroll->setBackgroundColor(gfx::Color::clear());
    scroll->setDelegate(delegate);
    view.addSubview(scroll);
    // Goes in before the form's parts: what the screen adds later lies above the catcher and gets
    // its own taps, and the rest reach the catcher.
    scroll->addSubview(keyboardCatcher(frame, std::move(closeKeyBoard)));
    return scroll;
}

bool QivAccountForm::acceptsMobileChange(base::text::Range range, const std::string& replacement) {
    // An empty replacement, which is what a deletion sends, passes all_of and counts as digits.
    // With 11 as the limit, a digit typed at location 10 goes in and one at location 11 is
    // refused.
    bool digitsOnly = std::all_of(replacement.begin(), replacement.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digitsOnly && range.location < kMobileLength;
}

void QivAccountForm::cutMobileNumber(ui::TextField& field) {
    // Needed besides acceptsMobileChange, which looks at where a change begins and not at how long
    // the text becomes: 5 digits pasted at location 9 pass there and make 14, cut here to 11. A
    // text within the limit is not set again.
    if (base::text::length(field.text()) > kMobileLength) field.setText(base::text::substringTo(field.text(), kMobileLength));
}

bool QivAccountForm::isShorterThan(const std::string& password, std::size_t minimum) {
    return base::text::length(password) < minimum;
}

const char* QivAccountForm::firstProblem(std::initializer_list<Check> checks) {
    // The conditions were all worked out when the list was built, so a later one cannot rely on an
    // earlier one having stopped the run. For {false, "a"}, {true, "b"}, {true, "c"} the answer is
    // "b". The pointer returned is the caller's own, not a copy.
    for (const auto& [failing, message] : checks) {
        if (failing) return message;
    }
    return nullptr;
}

void QivAccountForm::showProblem(const std::shared_ptr<ui::View>& view, const std::string& text) {
    HUDHelper::addHUDInView(view, text, kInputHudSeconds);
}

void QivAccountForm::showAnswer(const std::shared_ptr<ui::View>& view, const std::string& text) {
    // Clears what is showing first, so the answer does not lie over a spinner; showProblem adds
    // its text without this step.
    HUDHelper::hideAllHUDsForView(view, false);
    HUDHelper::addHUDInView(view, text, kFailureHudSeconds);
}
