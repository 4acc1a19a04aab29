#pragma once
// What the simulated payment apps do with the next payments: each of the
// three stand-ins (Alipay, WeChat, UnionPay) asks the one shared script for
// its next outcome and how long the member spends in the payment app. Tests
// queue outcomes; the sandbox sets standing ones from a setting.
//
//   pay::PaymentScript::shared().push(pay::PaymentService::Alipay, pay::PaymentOutcome::Cancel);
//   pay::PaymentScript::shared().configure("alipay = success; wechat = cancel 2; unionpay = fail");

#include <array>
#include <deque>
#include <mutex>
#include <string_view>

#include "platform/base/Error.hpp"

namespace pay {

enum class PaymentService { Alipay, WeChat, UnionPay };

enum class PaymentOutcome {
    Success,
    Failure,
    Cancel,        // the member gave up in the payment app
    NetworkError,  // the payment app could not reach its server
    NotInstalled,  // no payment app on the device
};

struct PaymentStep {
    PaymentOutcome outcome = PaymentOutcome::Success;
    double delay = 1.0;  // seconds on the main run loop's clock before the answer comes back

    bool operator==(const PaymentStep&) const = default;
};

class PaymentScript {
public:
    static PaymentScript& shared();

    // Queues the outcome of the next payment of `service` that has none queued.
    void push(PaymentService service, PaymentOutcome outcome, double delay = 0.0);
    // The outcome of every payment once the queue is used up (success after 1 s at first).
    void setStanding(PaymentService service, PaymentOutcome outcome, double delay = 1.0);
    // Takes the next step of `service`: the queued one, else the standing one.
    PaymentStep next(PaymentService service);

    // Standing outcomes from text: entries "service = outcome [delay]" separated
    // by ";" or new lines, services alipay, wechat, unionpay, outcomes success,
    // fail, cancel, network, notinstalled. Nothing changes when an entry is wrong.
    base::Status configure(std::string_view text);

    // Empty queues, success after 1 s.
    void reset();

private:
    struct Lane {
        std::deque<PaymentStep> queued;
        PaymentStep standing;
    };

    mutable std::mutex mutex_;
    std::array<Lane, 3> lanes_;
};

}  // namespace pay
