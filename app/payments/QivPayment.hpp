#pragma once
// The one road every payment takes: the order confirmation, the payment
// picker, the video checkout and the wallet's recharge all pay through here.
// A method's code picks the service (Alipay, WeChat Pay, UnionPay); the
// service's own answer becomes one outcome the paying screen reacts to.
//
//   QivPayment::pay(method->payment_code, {order->pay_sn}, order->api_pay_amount, name,
//                   sharedSelf<ui::ViewController>(), base::bind(self, &Screen::payEnded));
//
// A request the server refuses while preparing a payment shows its text and
// ends nothing: the screen hears no outcome and may pay again.

#include <memory>
#include <string>
#include <string_view>

#include "app/foundation/Money.hpp"
#include "app/model/PaymentModel.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Forward.hpp"

class QivPayment {
public:
    static constexpr std::string_view kAlipay = "alipay";
    static constexpr std::string_view kWeChatPay = "wxpay";
    static constexpr std::string_view kUnionPay = "ylpay";

    static constexpr std::string_view kPaidText = "支付成功";
    static constexpr std::string_view kFailedText = "支付失败";
    static constexpr std::string_view kCancelledText = "用户放弃支付";

    // How a payment ended.
    struct Outcome {
        enum class Kind { Paid, Failed, Cancelled };
        Kind kind = Kind::Failed;
        // What the member is told.
        std::string text;
        // Alipay's failure passes as a message; the others stay in a HUD.
        bool toldAsMessage = false;

        static Outcome paid() { return {Kind::Paid, std::string(kPaidText), false}; }
        static Outcome failed(std::string text, bool toldAsMessage = false) {
            return {Kind::Failed, std::move(text), toldAsMessage};
        }
        static Outcome cancelled() { return {Kind::Cancelled, std::string(kCancelledText), false}; }
        bool isPaid() const { return kind == Kind::Paid; }
        bool operator==(const Outcome&) const = default;
    };
    using Done = base::Callback<void(const Outcome& outcome)>;

    // What is paid: a purchase by its pay_sn, or one existing order, which
    // also carries its order_sn.
    struct Number {
        std::string pay_sn;
        std::string order_sn;
    };

    // Whether a method's code is one the road pays with.
    static bool knows(std::string_view method);

    // Pays `amount` (yuan to Alipay, whole fen to the others) through the
    // method's service, `name` naming the goods. `owner` is the screen that
    // pays (UnionPay presents its screens over it). `done` hears the outcome
    // once; an unknown method pays nothing and tells nothing.
    static void pay(std::string_view method, const Number& number, Money amount, const std::string& name,
                    const std::shared_ptr<ui::ViewController>& owner, Done done);

    // Pays what the server has already prepared for the method: a signed
    // Alipay order, WeChat's prepay fields, or a UnionPay transaction number.
    static void payPrepared(std::string_view method, const PaymentModel::DorloAddResult& prepared,
                            const std::shared_ptr<ui::ViewController>& owner, Done done);

    // Whether a payment is being prepared: the server has not answered yet.
    // A second tap on a paying button meanwhile is ignored.
    static bool isPreparing();

    // Tells the member how a payment ended, over the whole window: the paying
    // screen may be leaving.
    static void tell(const Outcome& outcome, double seconds = 1.5);
};
