/*
 * Keeps the spinner's handle from show to hide; a refusal takes the spinner down first, then puts
 * its text on whichever window is key by then.
 */
#include "app/payments/PaymentRequestHUD.hpp"

#include "app/foundation/HUDHelper.hpp"
#include "platform/ui/Window.hpp"

void PaymentRequestHUD::show() {
    if (auto window = ui::Window::keyWindow()) hud_ = HUDHelper::addHUDProgressInView(window, "正在请求");
}

void PaymentRequestHUD::hide() {
    if (hud_) HUDHelper::hideHUD(hud_, 0, false);
    hud_.reset();
}

void PaymentRequestHUD::fail(const base::Error& error) {
    hide();
    if (auto window = ui::Window::keyWindow()) HUDHelper::addHUDInView(window, error.message(), 1.5);
}
