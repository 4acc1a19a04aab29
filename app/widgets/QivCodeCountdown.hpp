#pragma once
// The wait after an SMS code was sent: the code button shows
// "%d秒后重获验证码" from 60 down and stays disabled, then offers
// "获取验证码" again. The timer holds its screen weakly and stops when the
// screen goes; the code stays valid on the server all the same.

#include <memory>

#include "platform/base/RunLoop.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ViewController.hpp"

class QivCodeCountdown {
public:
    static constexpr int kSeconds = 60;

    QivCodeCountdown() = default;
    QivCodeCountdown(const QivCodeCountdown&) = delete;
    QivCodeCountdown& operator=(const QivCodeCountdown&) = delete;
    ~QivCodeCountdown() { timer_.invalidate(); }

    // Starts the wait on `button`, ticking for as long as `screen` lives.
    void start(const std::shared_ptr<ui::ViewController>& screen, const std::shared_ptr<ui::Button>& button);
    // One second less; the button is free again at 0.
    void timerFireMethod();
    // Seconds left; 0 when no wait runs.
    int count() const { return count_; }

private:
    void showCount();

    int count_ = 0;
    base::Timer timer_;
    std::weak_ptr<ui::Button> button_;
};
