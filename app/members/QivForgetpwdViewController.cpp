/*
 * Resets a forgotten password through one of two forms, by mobile number or by mail. The mobile
 * fields come from the base class; the mail form is added here. Both submit buttons lead to
 * submitBtClicked, which sends the form that isPhoneMode says is in use. The mobile way closes the
 * flow and then calls didResetPassword, while the mail way hands the server's answer to
 * showMessageThenClose.
 */
#include "app/members/QivForgetpwdViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/QivAccountForm.hpp"

namespace {

// Six characters are too few here: the new password needs seven.
constexpr std::size_t kForgetpwdMinimumPassword = 7;

}  // namespace

void QivForgetpwdViewController::viewDidLoad() {
    // Has to run first: the lines below measure mailView and add to it.
    buildForms("忘记密码", "手机号找回", "邮箱找回");
    const double width = mailView->bounds().size.width;
    mailTextF = QivAccountForm::field({0, 40, width, 33}, "输入邮箱", weakSelf<ui::TextFieldDelegate>(), 24);
    mailTextF->setKeyboardType(ui::KeyboardType::EmailAddress);
    mailTextF->setReturnKeyType(ui::ReturnKeyType::Done);
    mailView->addSubview(mailTextF);
    mailSubmitBtn = QivAccountForm::blackButton({0, mailTextF->frame().maxY() + 60, width, 37}, "提交确认", 30);
    mailSubmitBtn->addAction(
        base::bind(weakSelf<QivForgetpwdViewController>(), &QivForgetpwdViewController::submitBtClicked),
        ui::ControlEvents::TouchUpInside);
    mailView->addSubview(mailSubmitBtn);
}

void QivForgetpwdViewController::requestCode(const std::string& number, QivStartBlock start, QivTextBlock success,
                                             QivFaileBlock failure) {
    MemberModel::forgetidentifycodeWithusername(number, std::move(start), std::move(success), std::move(failure));
}

void QivForgetpwdViewController::submitBtClicked() {
    closeKeyBoard();
    // mailTextF belongs to this class, so it gives up the keyboard separately from the base form's
    // closeKeyBoard.
    mailTextF->resignFirstResponder();
    if (isPhoneMode()) {
        submitPhone();
    } else {
        submitMail();
    }
}

void QivForgetpwdViewController::submitPhone() {
    const std::string& password = pwdField->text();
    const std::string& confirm = confpwdField->text();
    // Blank fields are reported from the top of the form down, before length and equality. Two
    // entries of "abcdef" match but stop at the length check, as seven characters are needed.
    const char* problem = QivAccountForm::firstProblem({
        {userField->text().empty(), "请输入手机号"},
        {codeField->text().empty(), "请输入验证码"},
        {password.empty(), "请输入重置密码"},
        {confirm.empty(), "再次输入密码不能为空"},
        {QivAccountForm::isShorterThan(password, kForgetpwdMinimumPassword) ||
             QivAccountForm::isShorterThan(confirm, kForgetpwdMinimumPassword),
         "密码长度必须大于6位"},
        {password != confirm, "两次输入不一致，需要重新输入"},
    });
    if (problem) {
        showProblem(problem);
        return;
    }
    auto self = weakSelf<QivForgetpwdViewController>();
    MemberModel::forget_pwdWithusername(
        userField->text(), codeField->text(), password, confirm, RequestHUD::spinner(self, "提交中..."),
        RequestHUD::hidingSpinner(self,
                                  [](QivForgetpwdViewController& s, const std::string& text) {
                                      // The callback, number and text are copied into the closure
                                      // because it runs after the flow has closed, when this
                                      // controller and its fields may be gone.
                                      s.dismissFlow([reset = s.didResetPassword, account = s.userField->text(),
                                                     text] { reset(account, text); });
                                  }),
        RequestHUD::failureText(self));
}

// Only an empty address is stopped here. didResetPassword is not called on this path, since no new
// password has been set yet.
void QivForgetpwdViewController::submitMail() {
    if (mailTextF->text().empty()) {
        showProblem("请输入邮箱账号");
        return;
    }
    auto self = weakSelf<QivForgetpwdViewController>();
    MemberModel::findPwdByMailWithmember_name(
        mailTextF->text(), RequestHUD::spinner(self, "提交中..."),
        base::bind(self, &QivForgetpwdViewController::showMessageThenClose), RequestHUD::failureText(self));
}
