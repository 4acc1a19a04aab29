/*
 * Turns each message into a view when it is asked for and keeps no state between calls.
 */
#include "app/foundation/QivUiPresenter.hpp"

#include "app/foundation/HUDHelper.hpp"
#include "platform/base/Log.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Window.hpp"

void QivUiPresenter::showAlert(const std::string& title, const std::string& message, const std::string& button) {
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle(title, message, {}, button);
    alert->show();
}

void QivUiPresenter::showToast(const std::string& text, double seconds) {
    auto window = ui::Window::keyWindow();
    // With no key window there is nothing to draw the toast over, so the text goes to the log.
    if (!window) {
        base::logInfo("[message] " + text);
        return;
    }
    HUDHelper::addToastInView(window, text, seconds);
}
