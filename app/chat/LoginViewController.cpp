/*
 * Builds a sign-in form in code and drives two requests to the chat manager, login and
 * registration. Both paths check the fields first, put up a HUD, send the request and come back
 * through an answer method that takes the HUD down and picks a localized message. A successful
 * login also prepares the client, by importing and loading its database and fetching the groups,
 * before it announces the new state to the rest of the app. The fields must have been built before
 * any of these paths runs.
 */
#include "app/chat/LoginViewController.hpp"

#include "app/chat/IMAlertView.hpp"
#include "app/chat/ShowMessageAlert.hpp"
#include "app/foundation/NSString+Valid.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/foundation/UIViewController+DismissKeyboard.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/ControlEvents.hpp"
#include "platform/ui/Label.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

// Empty text is the fallback for a key without a translation, so the key itself does not appear on
// the screen.
std::string loginText(std::string_view key) { return base::localizedOr(key, ""); }

// Leaves 20 points on either side: a width of 320 gives a field 280 wide. The flexible width keeps
// those margins when the view is resized.
std::shared_ptr<ui::TextField> makeField(double y, double width, const std::string& placeholder) {
    auto field = ui::makeView<ui::TextField>({20, y, width - 40, 40});
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setFont(gfx::Font::system(15));
    field->setPlaceholder(placeholder);
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    field->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    return field;
}

std::shared_ptr<ui::Button> makeButton(double y, double width, const std::string& title, const gfx::Color& color) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({20, y, width - 40, 40});
    button->setBackgroundColor(color);
    button->layer()->setCornerRadius(4);
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    button->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    return button;
}

}  // namespace

bool LoginViewController::isEnabled() {
    return QivConfig::shared().isOn(kSettingName);
}

// Callers have to test for null. A screen that is returned has already been through init().
std::shared_ptr<LoginViewController> LoginViewController::screenIfEnabled() {
    if (!isEnabled()) return nullptr;
    auto screen = std::make_shared<LoginViewController>();
    screen->init();
    return screen;
}

void LoginViewController::buildFields() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::fromRGB(240, 240, 240));
    const double width = root->bounds().size.width;
    usernameTextField = makeField(40, width, loginText("username"));
    passwordTextField = makeField(90, width, loginText("password"));
    passwordTextField->setSecureTextEntry(true);
    loginButton = makeButton(150, width, loginText("login"), gfx::Color::fromRGB(32, 134, 158));
    registerButton = makeButton(200, width, loginText("register"), gfx::Color::fromRGB(120, 120, 120));
    auto useIpLabel = ui::makeView<ui::Label>({20, 260, width - 120, 31});
    useIpLabel->setText(loginText("useIp"));
    useIpLabel->setFont(gfx::Font::system(15));
    useIpLabel->setBackgroundColor(gfx::Color::clear());
    // Placed from the right edge: at a width of 320 it starts at 249 and ends at 300. The flexible
    // left margin keeps it on that edge when the view grows.
    useIpSwitch = ui::makeView<ui::Switch>({width - 20 - 51, 260, 51, 31});
    useIpSwitch->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             usernameTextField, passwordTextField, loginButton, registerButton, useIpLabel, useIpSwitch}) {
        root->addSubview(v);
    }
    // Weak, because the screen owns the controls and the controls own these callbacks.
    auto self = weakSelf<LoginViewController>();
    loginButton->addAction(base::bind(self, &LoginViewController::doLogin), ui::ControlEvents::TouchUpInside);
    registerButton->addAction(base::bind(self, &LoginViewController::doRegister), ui::ControlEvents::TouchUpInside);
    useIpSwitch->addAction(base::bind(self, &LoginViewController::useIpAction), ui::ControlEvents::ValueChanged);
}

void LoginViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Comes before the lines below, which use the fields and the switch without null checks.
    buildFields();
    setupForDismissKeyboard(*this);
    // The user name field alone gets the delegate, so textFieldShouldBeginEditing runs for it and
    // not for the password field.
    usernameTextField->setDelegate(weakSelf<ui::TextFieldDelegate>());
    // The chat manager holds the setting; the switch shows its current value and useIpAction
    // writes changes back.
    useIpSwitch->setOn(im::ImClient::shared().chatManager().isUseIp(), true);
    setTitle(loginText("AppName"));
}

void LoginViewController::useIpAction() { im::ImClient::shared().chatManager().setIsUseIp(useIpSwitch->isOn()); }

bool LoginViewController::isEmpty() {
    if (!usernameTextField->text().empty() && !passwordTextField->text().empty()) return false;
    IMAlertView::showAlertWithTitle(loginText("prompt"), loginText("login.inputNameAndPswd"), {}, loginText("ok"), {});
    return true;
}

// True means refused, and the caller must stop; the alert has then been shown.
bool LoginViewController::refusesName(const std::string& username) {
    if (!isChinese(username)) return false;
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle(loginText("login.nameNotSupportZh"), "", {}, loginText("ok"));
    alert->show();
    return true;
}

void LoginViewController::doLogin() {
    if (isEmpty()) return;
    // Closes the keyboard before the name alert or the HUD can appear.
    view()->endEditing(true);
    const std::string username = usernameTextField->text();
    if (refusesName(username)) return;
    loginWithUsername(username, passwordTextField->text());
}

// Takes the name and password as given: the checks for empty fields and refused names are made in
// doLogin, before this call.
void LoginViewController::loginWithUsername(const std::string& username, const std::string& password) {
    showHudInView(*this, view(), loginText("login.ongoing"));
    // Bound weakly, so a request still under way does not keep a closed screen alive.
    base::Callback<void(const std::optional<base::Value>&, const im::ImErrorOpt&)> answered =
        base::bind(weakSelf<LoginViewController>(), &LoginViewController::loginAnswered);
    im::ImClient::shared().chatManager().login(
        username, password,
        [answered](const std::optional<base::Value>& loginInfo, const im::ImErrorOpt& error) mutable { answered(loginInfo, error); });
}

void LoginViewController::loginAnswered(const std::optional<base::Value>& loginInfo, const im::ImErrorOpt& error) {
    hideHud(*this);
    // Success needs login data as well as no error; an answer with neither falls through to the
    // general failure text.
    if (loginInfo && !error) {
        auto& client = im::ImClient::shared();
        auto& chat = client.chatManager();
        chat.setIsAutoLoginEnabled(true);
        (void)chat.importDataToNewDatabase();
        // Follows the import, so that what the import wrote is there to be loaded.
        chat.loadDataFromDatabase();
        client.groupManager().fetchMyGroupsList({});
        // Posted last, when the client's data has been loaded. MainViewController posts the same
        // name with false for a logout.
        base::NotificationCenter::defaultCenter().post(base::Notification::withValue("loginStateChange", true));
        return;
    }
    // The general text stands unless a known code replaces it: Timeout shows the server timeout
    // text, an unlisted code keeps "login.fail". For a wrong account or password the error's own
    // description is shown.
    std::string message = loginText("login.fail");
    if (error) {
        switch (error->code) {
            case im::ImErrorCode::AccountNotFound:
            case im::ImErrorCode::BadCredentials: message = error->description; break;
            case im::ImErrorCode::ServerUnreachable: message = loginText("error.connectServerFail"); break;
            case im::ImErrorCode::Timeout: message = loginText("error.connectServerTimeout"); break;
            case im::ImErrorCode::NetworkFailure: message = loginText("error.connectNetworkFail"); break;
            default: break;
        }
    }
    ShowMessageAlert(message);
}

void LoginViewController::doRegister() {
    if (isEmpty()) return;
    // The same order as in doLogin: empty fields, keyboard, name, and the HUD just before the
    // request.
    view()->endEditing(true);
    const std::string username = usernameTextField->text();
    if (refusesName(username)) return;
    showHudInView(*this, view(), loginText("register.ongoing"));
    // The answer repeats the password; it is dropped at once.
    base::Callback<void(const im::ImErrorOpt&)> answered =
        base::bind(weakSelf<LoginViewController>(), &LoginViewController::registerAnswered);
    im::ImClient::shared().chatManager().registerNewAccount(
        username, passwordTextField->text(),
        [answered](const std::string&, const std::string&, const im::ImErrorOpt& error) mutable { answered(error); });
}

void LoginViewController::registerAnswered(const im::ImErrorOpt& error) {
    hideHud(*this);
    // Starts as success and is replaced when there is an error, so NameTaken ends as
    // "register.repeat". Success does not sign the member in; the fields keep their text for a tap
    // on the login button.
    std::string key = "register.success";
    if (error) {
        switch (error->code) {
            case im::ImErrorCode::ServerUnreachable: key = "error.connectServerFail"; break;
            case im::ImErrorCode::Timeout: key = "error.connectServerTimeout"; break;
            case im::ImErrorCode::NameTaken: key = "register.repeat"; break;
            case im::ImErrorCode::NetworkFailure: key = "error.connectNetworkFail"; break;
            default: key = "register.fail"; break;
        }
    }
    ShowMessageAlert(loginText(key));
}

bool LoginViewController::textFieldShouldBeginEditing(ui::TextField& textField) {
    // Going back to the user name clears the password, so one typed for an earlier name is not
    // sent with the next. The fields are told apart by address.
    if (&textField == usernameTextField.get()) passwordTextField->setText("");
    return true;
}
