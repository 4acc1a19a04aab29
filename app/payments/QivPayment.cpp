#include "app/payments/QivPayment.hpp"

#include <utility>

#include "app/QivCore/QivFunction.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/payments/AlipayHandle.hpp"
#include "app/payments/WXHandle.hpp"
#include "app/payments/YLHandle.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/ui/Window.hpp"
#include "services/pay/UnionPay.hpp"

namespace {

QivPayment::Outcome alipayOutcome(const std::string& result) {
    if (result == AlipayHandle::kSuccess) return QivPayment::Outcome::paid();
    return QivPayment::Outcome::failed(std::string(QivPayment::kFailedText), true);
}

// Hears WeChat's and UnionPay's answer for one payment. The services hold
// their listener weakly, so something else keeps it: the request preparing
// the payment while it is out, then WeChat's wait for the answer, or, for
// UnionPay, the listener itself until the answer came. A payment the member
// walks away from in WeChat, or whose request is dropped, goes with its wait.
class PaymentListener : public pay::UnionPayDelegate, public std::enable_shared_from_this<PaymentListener> {
public:
    static std::shared_ptr<PaymentListener> make(QivPayment::Done done) {
        auto listener = std::make_shared<PaymentListener>();
        listener->done_ = std::move(done);
        return listener;
    }

    void onPaymentResult(const std::string& result) override {
        heard_ = true;
        auto keep = std::move(self_);
        if (result == pay::UnionPayResult::kSuccess) {
            done_(QivPayment::Outcome::paid());
        } else if (result == pay::UnionPayResult::kFail) {
            done_(QivPayment::Outcome::failed(std::string(QivPayment::kFailedText)));
        } else if (result == pay::UnionPayResult::kCancel) {
            done_(QivPayment::Outcome::cancelled());
        }
    }

    // The server answered the request preparing the payment; when it refused,
    // nothing will be answered. `heldOnceHandedOver`: the service's wait keeps
    // the listener once it has the request; otherwise it keeps itself.
    base::Callback<void(bool handedOver)> answered(bool heldOnceHandedOver);

    // For a service that holds it weakly: kept until the answer comes.
    void keepUntilAnswered() {
        if (!heard_) self_ = shared_from_this();
    }

private:
    QivPayment::Done done_;
    std::shared_ptr<PaymentListener> self_;
    bool heard_ = false;
};

// Payments whose preparing request is out.
int preparingCount = 0;

base::Callback<void(bool handedOver)> preparing() {
    static const bool registered = (base::registerTestReset("QivPayment", [] { preparingCount = 0; }), true);
    (void)registered;
    ++preparingCount;
    return [done = std::make_shared<bool>(false)](bool) {
        if (std::exchange(*done, true)) return;
        --preparingCount;
    };
}

base::Callback<void(bool handedOver)> PaymentListener::answered(bool heldOnceHandedOver) {
    return [listener = shared_from_this(), counted = preparing(), heldOnceHandedOver](bool handedOver) {
        counted(handedOver);
        if (handedOver && !heldOnceHandedOver) listener->keepUntilAnswered();
    };
}

}  // namespace

bool QivPayment::isPreparing() { return preparingCount > 0; }

bool QivPayment::knows(std::string_view method) {
    return method == kAlipay || method == kWeChatPay || method == kUnionPay;
}

void QivPayment::pay(std::string_view method, const Number& number, Money amount, const std::string& name,
                     const std::shared_ptr<ui::ViewController>& owner, Done done) {
    if (method == kAlipay) {
        auto back = [done = std::move(done)](const std::string& result) { done(alipayOutcome(result)); };
        if (number.order_sn.empty()) {
            AlipayHandle::PayOrderWithPay_sn(number.pay_sn, amount, name, name, std::move(back), preparing());
        } else {
            AlipayHandle::PayOrderWithPay_sn(number.pay_sn, number.order_sn, amount, name, name, std::move(back),
                                             preparing());
        }
    } else if (method == kWeChatPay) {
        auto listener = PaymentListener::make(std::move(done));
        WXHandle::wxHanleWithpay_sn(number.pay_sn, name, amount, listener, listener->answered(true));
    } else if (method == kUnionPay) {
        auto listener = PaymentListener::make(std::move(done));
        YLHandle::ylHanleWithpay_sn(number.pay_sn, number.order_sn, name, amount, owner, listener,
                                    listener->answered(false));
    }
}

void QivPayment::payPrepared(std::string_view method, const PaymentModel::DorloAddResult& prepared,
                             const std::shared_ptr<ui::ViewController>& owner, Done done) {
    if (const auto* tn = std::get_if<std::string>(&prepared)) {
        auto listener = PaymentListener::make(std::move(done));
        listener->keepUntilAnswered();
        YLHandle::start(*tn, owner, listener);
        return;
    }
    const auto& payment = std::get<PaymentModelPtr>(prepared);
    if (!payment) return;
    if (method == kWeChatPay) {
        WXHandle::sendPrepared(payment, "", PaymentListener::make(std::move(done)));
    } else if (method == kAlipay) {
        AlipayHandle::loadAlipayWithpayOrder(
            AlipayHandle::signedOrderString(payment->order_info, payment->sign), AlipayHandle::kAppScheme,
            [done = std::move(done)](const std::string& result) { done(alipayOutcome(result)); });
    }
}

void QivPayment::tell(const Outcome& outcome, double seconds) {
    if (outcome.toldAsMessage) {
        QivFunction::showMessage(outcome.text);
    } else if (auto window = ui::Window::keyWindow()) {
        HUDHelper::addHUDInView(window, outcome.text, seconds);
    }
}
