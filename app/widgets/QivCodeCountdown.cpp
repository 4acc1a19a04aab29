#include "app/widgets/QivCodeCountdown.hpp"

#include <string>

#include "app/foundation/DVUtils.hpp"
#include "app/widgets/QivAccountForm.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Label.hpp"

namespace {

// The code button's own size, and the smallest the count may shrink to.
constexpr int kCodeTitlePx = 24;
constexpr double kSmallestCountSize = 10;
constexpr double kCountMargin = 4;

// The count is longer than "获取验证码": on a narrow button it shrinks to fit
// rather than lose its middle; the plain title gets the button's own size back.
void showTitle(ui::Button& button, const std::string& title) {
    gfx::Font font = DVUtils::getFontWithPX(kCodeTitlePx);
    const double room = button.bounds().width() - 2 * kCountMargin;
    while (font.pointSize() > kSmallestCountSize && gfx::TextLayout(title, font).size().width > room) {
        font = font.withSize(font.pointSize() - 0.5);
    }
    button.titleLabel()->setFont(font);
    button.setTitle(title, ui::ControlState::Normal);
}

}  // namespace

void QivCodeCountdown::start(const std::shared_ptr<ui::ViewController>& screen,
                             const std::shared_ptr<ui::Button>& button) {
    timer_.invalidate();
    button_ = button;
    count_ = kSeconds;
    showCount();
    if (button) button->setEnabled(false);
    // The countdown lives inside the screen, so the screen being alive is enough.
    timer_ = base::Timer::scheduled(1.0, true, base::bind(screen, [this] { timerFireMethod(); }));
}

void QivCodeCountdown::timerFireMethod() {
    if (count_ <= 0) return;
    --count_;
    showCount();
    if (count_ > 0) return;
    timer_.invalidate();
    if (auto button = button_.lock()) {
        button->setEnabled(true);
        showTitle(*button, QivAccountForm::kCodeTitle);
    }
}

void QivCodeCountdown::showCount() {
    if (auto button = button_.lock()) {
        showTitle(*button, std::to_string(count_) + "秒后重获验证码");
    }
}
