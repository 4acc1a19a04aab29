#include "app/members/QivRegisterViewController.hpp"

#include <variant>

#include "app/QivCore/RequestHUD.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/QivAccountForm.hpp"

namespace {

constexpr std::size_t kRegisterMinimumPassword = 6;

}  // namespace

void QivRegisterViewController::viewDidLoad() {
    buildForms("注册", "手机号注册", "邮箱注册");
    auto catcher = QivAccountForm::keyboardCatcher(
        {0, 0, view()->bounds().size.width, view()->bounds().size.height},
        base::bind(weakSelf<QivRegisterViewController>(), &QivRegisterViewController::closeKeyBoard));
    contentView->insertSubview(catcher, 0);
    initMailSubView();
}

void QivRegisterViewController::initMailSubView() {
    const double width = mailView->bounds().size.width;
    auto delegate = weakSelf<ui::TextFieldDelegate>();
    mailTextF = QivAccountForm::field({0, 30, width, 33}, "输入邮箱", delegate, 24);
    mailTextF->setKeyboardType(ui::KeyboardType::EmailAddress);
    pwdTextF = QivAccountForm::passwordField({0, 85, width, 33}, "输入密码", delegate, 24);
    confPwdTextF = QivAccountForm::passwordField({0, 140, width, 33}, "再次输入密码", delegate);
    for (const auto& field : {mailTextF, pwdTextF, confPwdTextF}) {
        field->setReturnKeyType(ui::ReturnKeyType::Done);
        mailView->addSubview(field);
    }
    mailSubmitBtn = QivAccountForm::blackButton({0, 223, width, 37}, "提交确认", 30);
    mailSubmitBtn->addAction(base::bind(weakSelf<QivRegisterViewController>(), &QivRegisterViewController::submitBtClicked),
                             ui::ControlEvents::TouchUpInside);
    mailView->addSubview(mailSubmitBtn);
}

void QivRegisterViewController::closeKeyBoard() {
    QivPhoneFormViewController::closeKeyBoard();
    for (const auto& field : {mailTextF, pwdTextF, confPwdTextF}) field->resignFirstResponder();
}

void QivRegisterViewController::requestCode(const std::string& number, QivStartBlock start, QivTextBlock success,
                                            QivFaileBlock failure) {
    MemberModel::registidentifycodeWithusername(number, std::move(start), std::move(success), std::move(failure));
}

void QivRegisterViewController::submitBtClicked() {
    closeKeyBoard();
    const bool phone = isPhoneMode();
    const std::string username = phone ? userField->text() : mailTextF->text();
    const std::string captcha = phone ? codeField->text() : std::string();
    const std::string password = phone ? pwdField->text() : pwdTextF->text();
    const std::string confirm = phone ? confpwdField->text() : confPwdTextF->text();
    const char* problem = QivAccountForm::firstProblem({
        {phone && username.empty(), "请输入手机号"},
        {!phone && username.empty(), "请输入邮箱"},
        {phone && captcha.empty(), "请输入验证码"},
        {password.empty(), "请输入密码"},
        {confirm.empty(), "再次输入密码不能为空"},
        {QivAccountForm::isShorterThan(password, kRegisterMinimumPassword) ||
             QivAccountForm::isShorterThan(confirm, kRegisterMinimumPassword),
         "密码长度必须大于6位"},
        {password != confirm, "两次输入不一致，需要重新输入"},
    });
    if (problem) {
        showProblem(problem);
        return;
    }

    auto self = weakSelf<QivRegisterViewController>();
    MemberModel::registerWithusername(
        username, captcha, password, confirm, "ios", qqopenid, qqinfo, weixinopenid, sinaopenid, sinainfo,
        access_token, phone ? kMobileType : kMailType, RequestHUD::spinner(self, "提交中..."),
        RequestHUD::hidingSpinner(self,
                                  [](QivRegisterViewController& s, const MemberModel::RegisterResult& result) {
                                      if (const auto* text = std::get_if<std::string>(&result)) {
                                          s.showMessageThenClose(*text);
                                          return;
                                      }
                                      s.dismissFlow(s.didSignIn);
                                  }),
        RequestHUD::failureText(self));
}
