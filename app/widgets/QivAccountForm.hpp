#pragma once
// The pieces the account screens (login, registration, password screens) are
// built from: the bordered, centred fields, the black submit buttons, the
// two-way mode buttons and the SMS code button, and the mobile-number rules.
//
//   userField = QivAccountForm::field({0, 0, width, 33}, "输入手机号", weakSelf<ui::TextFieldDelegate>());

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/base/Text.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"

class QivAccountForm {
public:
    QivAccountForm() = delete;

    static constexpr gfx::Color kTintColor = gfx::Color::fromRGB(94, 185, 192);
    static constexpr gfx::Color kIdleColor = gfx::Color::fromWhite(0.65);
    // Digits a mainland mobile number has.
    static constexpr std::size_t kMobileLength = 11;

    // Centred text, a 1-point border in the tint colour, the screen as delegate.
    // `fontPx` is a design-draft size; none keeps the field's own font.
    static std::shared_ptr<ui::TextField> field(const gfx::Rect& frame, const std::string& placeholder,
                                                const std::weak_ptr<ui::TextFieldDelegate>& delegate,
                                                std::optional<int> fontPx = std::nullopt);
    // As field, with secure entry: drawn as dots, never copied.
    static std::shared_ptr<ui::TextField> passwordField(const gfx::Rect& frame, const std::string& placeholder,
                                                        const std::weak_ptr<ui::TextFieldDelegate>& delegate,
                                                        std::optional<int> fontPx = std::nullopt);
    // White title on black.
    static std::shared_ptr<ui::Button> blackButton(const gfx::Rect& frame, const std::string& title,
                                                   std::optional<int> fontPx = std::nullopt);
    // Grey title, tint colour when selected.
    static std::shared_ptr<ui::Button> modeButton(const gfx::Rect& frame, const std::string& title);
    // "获取验证码" in white on grey, rounded.
    static std::shared_ptr<ui::Button> codeButton(const gfx::Rect& frame);
    static constexpr const char* kCodeTitle = "获取验证码";
    // A clear button under the form: a tap beside the fields closes the keyboard.
    static std::shared_ptr<ui::Button> keyboardCatcher(const gfx::Rect& frame, ui::Action<ui::Control> closeKeyBoard);
    // A clear scroll view filling `view`, the catcher lying behind what goes on it.
    static std::shared_ptr<ui::ScrollView> formScrollView(ui::View& view,
                                                          const std::weak_ptr<ui::ScrollViewDelegate>& delegate,
                                                          ui::Action<ui::Control> closeKeyBoard);

    // Whether a change of the mobile-number field may go in: digits only, and
    // nothing from the twelfth place on, so the field stops at eleven digits.
    static bool acceptsMobileChange(base::text::Range range, const std::string& replacement);
    // A longer (pasted) number keeps its first eleven characters.
    static void cutMobileNumber(ui::TextField& field);
    // Shorter than `minimum` characters, counted as the platform counts them.
    static bool isShorterThan(const std::string& password, std::size_t minimum);

    // The message of the first check that fails, in order; null when all pass:
    //   firstProblem({{number.empty(), "请输入手机号"}, {code.empty(), "请输入验证码"}})
    using Check = std::pair<bool, const char*>;
    static const char* firstProblem(std::initializer_list<Check> checks);
    // How long an input problem and a server's refusal show.
    static constexpr double kInputHudSeconds = 1.0;
    static constexpr double kFailureHudSeconds = 1.5;
    // An input problem in a text HUD for 1 s.
    static void showProblem(const std::shared_ptr<ui::View>& view, const std::string& text);
    // The view's spinner goes and the text (a refusal, or the server's answer)
    // shows for 1.5 s.
    static void showAnswer(const std::shared_ptr<ui::View>& view, const std::string& text);
};
