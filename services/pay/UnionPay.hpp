#pragma once
// The UnionPay payment library, simulated: `start` presents its payment
// screen over the caller's screen, lets the member pay (the shared
// PaymentScript decides how that ends and how long it takes), dismisses the
// screen and then tells the delegate one text, "success", "fail" or "cancel",
// on the main run loop, once.

#include <memory>
#include <string>

namespace ui {
class ViewController;
}

namespace pay {

namespace UnionPayResult {
inline constexpr const char* kSuccess = "success";
inline constexpr const char* kFail = "fail";
inline constexpr const char* kCancel = "cancel";
}  // namespace UnionPayResult

class UnionPayDelegate {
public:
    virtual ~UnionPayDelegate() = default;
    virtual void onPaymentResult(const std::string& result) = 0;
};

class UnionPay {
public:
    // The mode of real payments; the library takes no other.
    static constexpr const char* kProductionMode = "00";

    // `tn` is the transaction number the server issued. A start without a
    // number, in another mode or without a screen to present from is refused:
    // false, and the delegate hears "fail" on a later pass.
    static bool start(const std::string& tn, const std::string& mode,
                      const std::shared_ptr<ui::ViewController>& presenter, std::weak_ptr<UnionPayDelegate> delegate);
};

}  // namespace pay
