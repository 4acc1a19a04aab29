#pragma once
// The spinner "正在请求" the WeChat Pay and UnionPay handles show on the key
// window while the server prepares a payment, and the text HUD of a refusal.

#include <memory>

#include "platform/base/Error.hpp"
#include "platform/ui/ProgressHUD.hpp"

class PaymentRequestHUD {
public:
    void show();
    void hide();
    // Hides the spinner and shows the error's text for 1.5 s.
    void fail(const base::Error& error);

private:
    std::shared_ptr<ui::ProgressHUD> hud_;
};
