/*
 * Shows a new alert on each call; a message without a value appears as empty text.
 */
#include "app/chat/ShowMessageAlert.hpp"

#include <memory>

#include "platform/ui/AlertView.hpp"

void ShowMessageAlert(const std::optional<std::string>& message) {
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("", message.value_or(""), {}, std::string("OK"));
    alert->show();
}
