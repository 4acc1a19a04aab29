#pragma once
// The login screen, shown by every screen that needs a signed-in member: an
// account and a password, registration, the forgotten password, and login
// with a QQ, WeChat or Sina Weibo account through the share service. A
// platform account that belongs to no member leads to the account linking,
// which comes back here in linking mode (`loginOther` 3): the account and
// password log in and link the platform ids in the same request.

#include <memory>
#include <optional>
#include <string>

#include "app/shell/OtherLoginView.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"
#include "services/share/ShareService.hpp"

class QivLoginViewControllerDelegate {
public:
    virtual ~QivLoginViewControllerDelegate() = default;
    // After a successful login, before the screen closes itself.
    virtual void loginSuccess() {}
};

// A QQ, WeChat or Sina Weibo account as the share service handed it over, on
// its way from a refused platform login to the registration or linking that
// joins it to a member. Unset fields are left out of the requests.
struct QivSocialAccount {
    using Text = std::optional<std::string>;

    Text qqopenid;
    Text weixinopenid;
    Text sinaopenid;
    Text qqinfo;
    Text sinainfo;
    // The share service's token for the account: the server links or signs in
    // a platform account only with it.
    Text access_token;

    // The account part of a screen that carries one.
    QivSocialAccount& socialAccount() { return *this; }
    const QivSocialAccount& socialAccount() const { return *this; }
};

class QivLoginViewController : public ui::ViewController,
                               public QivSocialAccount,
                               public ui::TextFieldDelegate,
                               public ui::ScrollViewDelegate,
                               public OtherLoginViewDelegate {
public:
    static constexpr int kLinkingMode = 3;
    // The server's refusal of a platform account that belongs to no member.
    static constexpr const char* kNotLinkedText = "请输入用户信息与第三方信息绑定";
    static constexpr const char* kLoginMineNotification = "refleshMineView";

    // The login gate of a member's action: true when a member is signed in;
    // otherwise the login flow opens over `over` and the answer is false.
    //   if (!QivLoginViewController::signedInOrLogin(*this)) return;
    static bool signedInOrLogin(ui::ViewController& over);
    // The login flow over `over`, telling `delegate` of a login.
    static std::shared_ptr<QivLoginViewController> presentLogin(
        ui::ViewController& over, std::weak_ptr<QivLoginViewControllerDelegate> delegate = {});

    void viewDidLoad() override;

    void loginBtClicked();
    void registerBtClicked();
    void forgetpwdBtClicked();
    void backButtonClicked();
    void closeKeyBoard();
    // "sina", "qq" or "wxsession".
    void otherLogin(const std::string& platform);

    // OtherLoginViewDelegate
    void tsinaClicked() override;
    void qqClicked() override;
    void weixinClicked() override;

    std::shared_ptr<ui::ScrollView> contentView;
    std::shared_ptr<ui::TextField> userField;
    std::shared_ptr<ui::TextField> pwdField;
    std::shared_ptr<ui::Button> registerBt;
    std::shared_ptr<ui::Button> loginBt;
    std::shared_ptr<ui::Button> forgetpwdBt;
    // Absent in linking mode.
    std::shared_ptr<OtherLoginView> otherLoginView;
    std::weak_ptr<QivLoginViewControllerDelegate> loginViewDelegate;
    int loginOther = 0;

private:
    void buildSocialSection(double width);
    void loginSucceeded();
    void loginFailed(const std::string& message);
    // Back from the forgotten password with a new one: the account is filled in
    // and the server's text shown, so the member signs in with it at once.
    void passwordWasReset(const std::string& account, const std::string& text);
    void didOtherLogin(const std::string& platform, const share::Account& account);
};
