/*
 * Signs a member in by account and password or through a platform account, and brings both to the
 * same end. Each way sends its request through MemberModel; success goes to loginSucceeded, which
 * announces the login and closes the screen, and failure goes to loginFailed, which shows the
 * message. The ids of the last platform login stay in the inherited QivSocialAccount fields, where
 * registration and linking pick them up. loginOther has to be set before the view loads, as it
 * decides whether the social section is built, and it is read again at each password login to
 * choose the request.
 */
#include "app/shell/QivLoginViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/foundation/QivModelNavController.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/shell/TripsView.hpp"
#include "app/widgets/QivAccountForm.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "services/share/SharePlatforms.hpp"

namespace {

constexpr std::size_t kLoginMinimumPassword = 6;
constexpr const char* kLoginClient = "ios";
constexpr gfx::Color kLoginSeparatorColor{0.81, 0.79, 0.78};

}  // namespace

void QivLoginViewController::viewDidLoad() {
    setTitle("登录");
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivLoginViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivLoginViewController::backButtonClicked)));

    const double width = view()->bounds().size.width;
    contentView = ui::makeView<ui::ScrollView>({0, 0, width, view()->bounds().size.height});
    contentView->setBackgroundColor(gfx::Color::clear());
    contentView->setDelegate(weakSelf<ui::ScrollViewDelegate>());
    view()->addSubview(contentView);

    const gfx::Font captionFont = DVUtils::getFontWithPX(20);
    auto welcome = ui::makeView<TripsView>({0, 34, width, 14});
    welcome->refleshView("欢迎来到Kovi", 5, captionFont);
    welcome->tripsLable->setTextColor(gfx::Color::black());
    contentView->addSubview(welcome);

    auto delegate = weakSelf<ui::TextFieldDelegate>();
    userField = QivAccountForm::field({67, 75, width - 134, 32}, "手机号或邮箱", delegate);
    userField->setKeyboardType(ui::KeyboardType::Default);
    contentView->addSubview(userField);
    pwdField = QivAccountForm::passwordField({67, 116, width - 134, 32}, "请输入密码", delegate);
    contentView->addSubview(pwdField);

    // The two buttons share the width of the fields with a gap of 8. On a width of 320 each is 89
    // wide: 67 to 156 and 164 to 253, where 253 is also the fields' right edge.
    const double buttonWidth = (width - 142) / 2;
    registerBt = QivAccountForm::blackButton({67, 157, buttonWidth, 37}, "注册");
    registerBt->addAction(base::bind(self, &QivLoginViewController::registerBtClicked),
                          ui::ControlEvents::TouchUpInside);
    contentView->addSubview(registerBt);
    loginBt = QivAccountForm::blackButton({75 + buttonWidth, 157, buttonWidth, 37}, "登录");
    loginBt->addAction(base::bind(self, &QivLoginViewController::loginBtClicked), ui::ControlEvents::TouchUpInside);
    contentView->addSubview(loginBt);

    const std::string forgetTitle = "忘记密码?";
    // The text is measured so that the button can end exactly at the login button's right edge.
    const double forgetWidth = gfx::sizeWithFont(forgetTitle, captionFont).width;
    forgetpwdBt = ui::Button::buttonWithType(ui::ButtonType::Custom);
    forgetpwdBt->setFrame({loginBt->frame().maxX() - forgetWidth, 220, forgetWidth, 20});
    forgetpwdBt->setTitle(forgetTitle, ui::ControlState::Normal);
    forgetpwdBt->setTitleColor(QivAccountForm::kTintColor, ui::ControlState::Normal);
    forgetpwdBt->titleLabel()->setFont(captionFont);
    forgetpwdBt->setBackgroundColor(gfx::Color::clear());
    forgetpwdBt->addAction(base::bind(self, &QivLoginViewController::forgetpwdBtClicked),
                           ui::ControlEvents::TouchUpInside);
    contentView->addSubview(forgetpwdBt);

    // In linking mode a platform account is already at hand, so no second one is offered and
    // otherLoginView stays null.
    if (loginOther != kLinkingMode) buildSocialSection(width);

    userField->setText("");
    pwdField->setText("");
}

// Adds to contentView, which must exist by then. The last block ends at 331 + 73 = 404, and the
// content height of 424 leaves 20 free below it.
void QivLoginViewController::buildSocialSection(double width) {
    auto separator = ui::makeView<ui::View>({1, 286, width - 2, 1});
    separator->setBackgroundColor(kLoginSeparatorColor);
    contentView->addSubview(separator);

    auto caption = ui::makeView<TripsView>({0, 302, width, 14});
    caption->refleshView("社交账号登陆", 5, DVUtils::getFontWithPX(20));
    caption->tripsLable->setTextColor(gfx::Color::fromWhite(0.28));
    contentView->addSubview(caption);

    otherLoginView = ui::makeView<OtherLoginView>({0, 331, width, 73});
    otherLoginView->setBackgroundColor(gfx::Color::fromWhite(0.92));
    otherLoginView->delegate = weakSelf<OtherLoginViewDelegate>();
    contentView->addSubview(otherLoginView);
    contentView->setContentSize({width, 424});
}

// Both fields are asked, so the caller need not know which one is being edited.
void QivLoginViewController::closeKeyBoard() {
    userField->resignFirstResponder();
    pwdField->resignFirstResponder();
}

void QivLoginViewController::loginBtClicked() {
    closeKeyBoard();
    const std::string account = userField->text();
    const std::string password = pwdField->text();
    // A null result means that the input passed. Otherwise it is the text to show, and no request
    // is sent.
    const char* problem = QivAccountForm::firstProblem({
        {account.empty(), "请输入手机号或邮箱"},
        {password.empty(), "请输入密码"},
        {QivAccountForm::isShorterThan(password, kLoginMinimumPassword), "密码长度必须大于6位"},
    });
    if (problem) {
        QivAccountForm::showProblem(view(), problem);
        return;
    }

    auto self = weakSelf<QivLoginViewController>();
    auto start = RequestHUD::spinner(self, "登录中。。。");
    auto success = base::bind(self, [](QivLoginViewController& s, const MemberModelPtr&) {
        // The mode is cleared only after a successful login, so a refused attempt can be repeated
        // with the platform ids still joined to it.
        s.loginSucceeded();
        if (s.loginOther == kLinkingMode) s.loginOther = 0;
    });
    auto failure = base::bind(self, [](QivLoginViewController& s, const base::Error& error) {
        s.loginFailed(error.message());
    });
    // Linking mode sends the ids held by this screen along with the account and password. The
    // plain login leaves them out, even if an earlier platform login left some in the fields.
    if (loginOther == kLinkingMode) {
        MemberModel::third_party_loginWithusername(account, password, kLoginClient, qqopenid, qqinfo, weixinopenid,
                                                   sinaopenid, sinainfo, access_token, start, success, failure);
    } else {
        MemberModel::loginWithusername(account, password, kLoginClient, start, success, failure);
    }
}

// The common end of the password login, the platform login and a registration that signs the
// member in. The announcements come before the closing; the notification makes the mine page
// redraw itself, and the delegate is held weakly, so it may be gone by now.
void QivLoginViewController::loginSucceeded() {
    base::NotificationCenter::defaultCenter().post(kLoginMineNotification);
    if (auto delegate = loginViewDelegate.lock()) delegate->loginSuccess();
    backButtonClicked();
    HUDHelper::hideAllHUDsForView(view(), false);
}

std::shared_ptr<QivLoginViewController> QivLoginViewController::presentLogin(
    ui::ViewController& over, std::weak_ptr<QivLoginViewControllerDelegate> delegate) {
    auto login = std::make_shared<QivLoginViewController>();
    login->init();
    // Set before the flow is shown, so that no login can finish without the delegate being told.
    login->loginViewDelegate = std::move(delegate);
    QivModelNavController::presentFlow(over, login);
    return login;
}

// Does not wait for the login: a guest's call returns false at once and no delegate is passed on,
// so the action is not resumed and the member has to start it again.
bool QivLoginViewController::signedInOrLogin(ui::ViewController& over) {
    if (DataStore::isLogin()) return true;
    presentLogin(over);
    return false;
}

void QivLoginViewController::loginFailed(const std::string& message) { QivAccountForm::showAnswer(view(), message); }

void QivLoginViewController::registerBtClicked() {
    // A registration by mobile signs the member in: this flow closes as after a login.
    auto signedIn = base::bind(weakSelf<QivLoginViewController>(), &QivLoginViewController::loginSucceeded);
    // Ids saved by an earlier platform login go along, so the new member can be joined to that
    // account. If the directory has no such screen, nothing opens.
    if (auto screen = ScreenDirectory::shared().registration(socialAccount(), signedIn)) {
        QivModelNavController::presentFlow(*this, screen);
    }
}

void QivLoginViewController::forgetpwdBtClicked() {
    auto reset = base::bind(weakSelf<QivLoginViewController>(), &QivLoginViewController::passwordWasReset);
    if (auto screen = ScreenDirectory::shared().forgottenPassword(reset)) {
        QivModelNavController::presentFlow(*this, screen);
    }
}

// The old password is emptied because it no longer fits the account; the member types the new one.
void QivLoginViewController::passwordWasReset(const std::string& account, const std::string& text) {
    userField->setText(account);
    pwdField->setText("");
    QivAccountForm::showAnswer(view(), text);
}

void QivLoginViewController::backButtonClicked() {
    closeKeyBoard();
    // Found before the pop: once off its stack the screen is in no tab.
    auto tabs = tabBarController();
    // Covers both ways the screen can be on view, pushed on a stack or presented over another
    // screen. Each step is taken only if it applies.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    if (presentingViewController()) dismissViewControllerAnimated(true);
    if (tabs) {
        tabs->setSelectedIndex(0);
        // Shown again, except over a screen that keeps it hidden (a goods
        // detail that sent the visitor here): there it would cover the
        // screen's own buttons.
        auto stack = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
        // If the first tab holds something other than a navigation controller, the cast gives null
        // and the bar is shown.
        tabs->tabBar()->setHidden(stack && stack->hidesBottomBar());
    }
}

void QivLoginViewController::tsinaClicked() { otherLogin(share::platform::kSina); }
void QivLoginViewController::qqClicked() { otherLogin(share::platform::kQQ); }
void QivLoginViewController::weixinClicked() { otherLogin(share::platform::kWechatSession); }

void QivLoginViewController::otherLogin(const std::string& platform) {
    // The callback holds its own copy of the platform name, since the answer may come after this
    // method has returned and the reference has ended.
    share::ShareService::shared().login(
        platform, sharedSelf<ui::ViewController>(),
        base::bind(weakSelf<QivLoginViewController>(),
                   [platform](QivLoginViewController& s, const share::LoginResponse& response) {
                       const auto* account = response.account(platform);
                       // An unsuccessful answer, or one without an account for this platform, ends
                       // here with no request and no message.
                       if (response.responseCode != share::ResponseCode::kSuccess || !account) return;
                       s.didOtherLogin(platform, *account);
                   }));
}

// Fills two sets of values at once: the screen's fields, kept for a later linking or registration,
// and the request, which carries this platform alone. After a refused Sina login followed by a QQ
// login, sinaopenid is still set in the fields but goes out as an empty text.
void QivLoginViewController::didOtherLogin(const std::string& platform, const share::Account& account) {
    const std::string& usid = account.usid;
    const std::string& userName = account.userName;
    // The platform's own fields; the others go as empty texts.
    QivSocialAccount sent{"", "", "", "", "", account.accessToken};
    if (platform == share::platform::kQQ) {
        qqopenid = sent.qqopenid = usid;
        qqinfo = sent.qqinfo = userName;
    } else if (platform == share::platform::kWechatSession) {
        // WeChat is sent with its id alone; QivSocialAccount has no field for its user name.
        weixinopenid = sent.weixinopenid = usid;
    } else if (platform == share::platform::kSina) {
        sinaopenid = sent.sinaopenid = usid;
        sinainfo = sent.sinainfo = userName;
    } else {
        // An unknown platform sends no request and leaves the fields as they were.
        return;
    }
    access_token = account.accessToken;

    auto self = weakSelf<QivLoginViewController>();
    const char* spinner = platform == share::platform::kQQ ? "登陆中。。。" : "登录中。。。";
    // Account and password go as empty texts: the platform id and the token stand for the member
    // here.
    MemberModel::third_party_loginWithusername(
        "", "", kLoginClient, sent.qqopenid, sent.qqinfo, sent.weixinopenid, sent.sinaopenid, sent.sinainfo,
        sent.access_token,
        RequestHUD::spinner(self, spinner),
        base::bind(self, [](QivLoginViewController& s, const MemberModelPtr&) { s.loginSucceeded(); }),
        base::bind(self, [platform](QivLoginViewController& s, const base::Error& error) {
            s.loginFailed(error.message());
            // Each refusal is shown, but only this exact text leads on to linking, so the constant
            // must match the server's wording character for character.
            if (error.message() != kNotLinkedText) return;
            if (!s.navigationController()) return;
            // Only the platform that was refused goes on to the linking.
            QivSocialAccount carried;
            carried.access_token = s.access_token;
            if (platform == share::platform::kQQ) {
                carried.qqopenid = s.qqopenid;
                carried.qqinfo = s.qqinfo;
            } else if (platform == share::platform::kWechatSession) {
                // The last branch can only be Sina, as didOtherLogin has already returned for
                // names other than these three.
                carried.weixinopenid = s.weixinopenid;
            } else {
                carried.sinaopenid = s.sinaopenid;
                carried.sinainfo = s.sinainfo;
            }
            pushScreen(s, ScreenDirectory::shared().authorization(carried));
        }));
}
