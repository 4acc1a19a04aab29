#pragma once
// Signs a chat account in to the messaging client, or registers a new one,
// with a user name and a password typed by hand, and switches the client's
// use-IP connection. Members sign in to the chat through the marketplace
// login, so no screen opens this one: it serves a private chat server, and
// only when the "chat_login_screen" setting is on. The password is typed
// into a secure field and is never kept by the screen or the app.

#include <memory>
#include <optional>
#include <string>

#include "app/widgets/BaseViewController.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TextField.hpp"
#include "services/im/ImTypes.hpp"

class LoginViewController : public BaseViewController, public ui::TextFieldDelegate {
public:
    static constexpr const char* kSettingName = "chat_login_screen";

    // Whether the setting lets the screen be used.
    static bool isEnabled();
    // A new screen while the setting is on; null otherwise.
    static std::shared_ptr<LoginViewController> screenIfEnabled();

    void viewDidLoad() override;

    std::shared_ptr<ui::TextField> usernameTextField;
    std::shared_ptr<ui::TextField> passwordTextField;
    std::shared_ptr<ui::Button> registerButton;
    std::shared_ptr<ui::Button> loginButton;
    std::shared_ptr<ui::Switch> useIpSwitch;

    void doLogin();
    void doRegister();
    void useIpAction();
    void loginWithUsername(const std::string& username, const std::string& password);
    // True, after telling the member, when a field is empty.
    bool isEmpty();

    // ui::TextFieldDelegate
    bool textFieldShouldBeginEditing(ui::TextField& textField) override;

private:
    // The two fields, the two buttons and the switch, laid out in code.
    void buildFields();
    // Stops, after telling the member, a name the chat does not take.
    bool refusesName(const std::string& username);
    void loginAnswered(const std::optional<base::Value>& loginInfo, const im::ImErrorOpt& error);
    void registerAnswered(const im::ImErrorOpt& error);
};
