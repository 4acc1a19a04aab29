/*
 * Carries a simulated payment from the argument checks to the one text the delegate hears. Once
 * the screen is up, start takes the next scripted outcome, waits its delay on the main run loop,
 * dismisses the screen and reports. Refusals are posted to the same loop, so the delegate is not
 * called from inside start.
 */
#include "services/pay/UnionPay.hpp"

#include <utility>

#include "platform/base/Log.hpp"
#include "platform/base/RunLoop.hpp"
#include "services/pay/PaymentScript.hpp"
#include "services/pay/UnionPayViewController.hpp"

namespace pay {

namespace {

const char* unionPayResultFor(PaymentOutcome outcome) {
    switch (outcome) {
        case PaymentOutcome::Success:
            return UnionPayResult::kSuccess;
        case PaymentOutcome::Cancel:
            return UnionPayResult::kCancel;
        case PaymentOutcome::Failure:
        case PaymentOutcome::NetworkError:
        case PaymentOutcome::NotInstalled:  // the library pays in its own screens; nothing else to fall back on
            break;
    }
    return UnionPayResult::kFail;
}

// The delegate is locked only when the task runs, so one destroyed meanwhile is skipped. `result`
// may be a bare pointer because the callers pass constants that live as long as the program.
void tell(std::weak_ptr<UnionPayDelegate> delegate, const char* result) {
    base::RunLoop::main().post([delegate = std::move(delegate), result] {
        if (auto d = delegate.lock()) d->onPaymentResult(result);
    });
}

bool refuse(std::weak_ptr<UnionPayDelegate> delegate, const char* why) {
    base::logWarning(std::string("unionpay: payment refused: ") + why);
    tell(std::move(delegate), UnionPayResult::kFail);
    return false;
}

}  // namespace

bool UnionPay::start(const std::string& tn, const std::string& mode, const std::shared_ptr<ui::ViewController>& presenter,
                     std::weak_ptr<UnionPayDelegate> delegate) {
    if (mode != kProductionMode) return refuse(std::move(delegate), "mode is not 00");
    if (tn.empty()) return refuse(std::move(delegate), "no transaction number");
    if (!presenter) return refuse(std::move(delegate), "no screen to present from");

    auto screen = std::make_shared<UnionPayViewController>();
    screen->initWithTransactionNumber(tn);
    // The weak pointer keeps the waiting task from holding the screen alive, and `delegate` is
    // copied because the refusal below still needs it.
    presenter->presentViewController(screen, true, [screen = std::weak_ptr(screen), delegate] {
        // The member pays once the screen is up; the screen goes before the delegate hears.
        auto step = PaymentScript::shared().next(PaymentService::UnionPay);
        const char* result = unionPayResultFor(step.outcome);
        base::RunLoop::main().postAfter(step.delay, [screen, delegate, result] {
            auto shown = screen.lock();
            // A screen already gone has no dismissal to wait for, so the delegate is told
            // directly.
            if (shown && shown->presentingViewController()) {
                shown->dismissViewControllerAnimated(true, [delegate, result] { tell(delegate, result); });
            } else {
                tell(delegate, result);
            }
        });
    });
    if (!screen->presentingViewController()) return refuse(std::move(delegate), "the payment screen could not be shown");
    return true;
}

}  // namespace pay
