#include "app/widgets/QivCodeCountdown.hpp"

#include <string>

#include "app/widgets/QivAccountForm.hpp"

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
        button->setTitle(std::string(QivAccountForm::kCodeTitle), ui::ControlState::Normal);
    }
}

void QivCodeCountdown::showCount() {
    if (auto button = button_.lock()) {
        button->setTitle(std::to_string(count_) + "秒后重获验证码", ui::ControlState::Normal);
    }
}
