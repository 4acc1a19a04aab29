/*
 * Reads the chat user's name out of the login info and shows the shared alert.
 */
#include "app/contacts/ContactsCommon.hpp"

#include <memory>

#include "platform/base/LocalizedStrings.hpp"
#include "platform/ui/AlertView.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

std::string signedInChatUser() {
    auto info = im::ImClient::shared().chatManager().loginInfo();
    // No login info, a value that is no object and a "username" that is no string all end in "".
    if (!info || !info->is_object()) return {};
    auto name = info->find("username");
    return name != info->end() && name->is_string() ? name->get<std::string>() : std::string();
}

void showOkAlert(const std::string& title, const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle(title, message, {}, base::localizedOr("ok", ""));
    alert->show();
}
