/*
 * Builds a form for a new payment password and runs its two requests through MemberModel: one
 * sends a code to the typed account, the other submits that code with the password entered twice.
 * Both handlers close the keyboard and require an account before anything is sent. Errors are
 * shown on the page, which stays open; a successful submit goes back to the page before.
 */
#include "app/wallet/QivChangePayPwdViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/QivAccountForm.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"

void QivChangePayPwdViewController::viewDidLoad() {
    setTitle("修改支付密码");
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivChangePayPwdViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivChangePayPwdViewController::backButtonClicked)));

    const double width = view()->bounds().size.width;
    contentView = QivAccountForm::formScrollView(*view(), weakSelf<ui::ScrollViewDelegate>(),
                                                 base::bind(self, &QivChangePayPwdViewController::closeKeyBoard));

    auto delegate = weakSelf<ui::TextFieldDelegate>();
    // Margins of 67 points on both sides: a width of 320 leaves 186.
    const double fieldWidth = width - 134;
    userField = QivAccountForm::field({67, 32, fieldWidth, 33}, "输入手机号或邮箱", delegate, 24);
    codeField = QivAccountForm::field({67, userField->frame().maxY() + 22, 76, 33}, "验证码", delegate, 24);
    codeField->setKeyboardType(ui::KeyboardType::NumberPad);
    const double codeX = codeField->frame().maxX() + 10;
    // Fills the rest of the row so that its right edge meets the account field's. At a width of
    // 320 the code field ends at 143, and the button runs from 153 to 253.
    codeBt = QivAccountForm::codeButton({codeX, codeField->frame().origin.y, userField->frame().maxX() - codeX, 33});
    // The countdown's text has to fit beside the short code field.
    codeBt->titleLabel()->setFont(DVUtils::getFontWithPX(14));
    codeBt->addAction(base::bind(self, &QivChangePayPwdViewController::codeBtClicked),
                      ui::ControlEvents::TouchUpInside);
    pwdField = QivAccountForm::passwordField({67, codeField->frame().maxY() + 22, fieldWidth, 33}, "重置支付密码",
                                             delegate, 24);
    confpwdField = QivAccountForm::passwordField({67, pwdField->frame().maxY() + 22, fieldWidth, 33},
                                                 "再次输入密码", delegate);
    for (const auto& field : {userField, codeField, pwdField, confpwdField}) {
        field->setReturnKeyType(ui::ReturnKeyType::Done);
        contentView->addSubview(field);
    }
    contentView->addSubview(codeBt);
    submitBt = QivAccountForm::blackButton({67, confpwdField->frame().maxY() + 50, fieldWidth, 37}, "提交确认", 30);
    submitBt->addAction(base::bind(self, &QivChangePayPwdViewController::submitBtClicked),
                        ui::ControlEvents::TouchUpInside);
    contentView->addSubview(submitBt);
    // The height follows the last button: the fields end at 65, 120, 175 and 230, the button runs
    // from 280 to 317, and the content is 337 high. A row added below the button has to be counted
    // here to be reachable by scrolling.
    contentView->setContentSize({width, submitBt->frame().maxY() + 20});
}

// Shows the message itself when the account is empty, so a caller just returns on false.
bool QivChangePayPwdViewController::hasAccount() {
    if (!userField->text().empty()) return true;
    QivAccountForm::showProblem(view(), "请输入手机号");
    return false;
}

void QivChangePayPwdViewController::closeKeyBoard() {
    // Asks all four fields, so no caller needs to know which one is being edited.
    for (const auto& field : {userField, codeField, pwdField, confpwdField}) field->resignFirstResponder();
}

bool QivChangePayPwdViewController::textFieldShouldReturn(ui::TextField&) {
    closeKeyBoard();
    return true;
}

void QivChangePayPwdViewController::backButtonClicked() {
    closeKeyBoard();
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void QivChangePayPwdViewController::codeBtClicked() {
    closeKeyBoard();
    if (!hasAccount()) return;
    auto self = weakSelf<QivChangePayPwdViewController>();
    MemberModel::forgetidentifycodeWithusername(
        userField->text(),
        RequestHUD::spinner(self, "发送中..."),
        base::bind(self,
                   [](QivChangePayPwdViewController& s, const std::string& text) {
                       QivAccountForm::showAnswer(s.view(), text);
                       // The countdown starts in the success callback alone, so a failed request
                       // does not make the user wait before asking for another code.
                       s.countdown_.start(s.sharedSelf<ui::ViewController>(), s.codeBt);
                   }),
        base::bind(self, [](QivChangePayPwdViewController& s, const base::Error& error) {
            QivAccountForm::showAnswer(s.view(), error.message());
        }));
}

void QivChangePayPwdViewController::submitBtClicked() {
    closeKeyBoard();
    if (!hasAccount()) return;
    // Taken as typed: a space is part of a password.
    const std::string& password = pwdField->text();
    const std::string& confirm = confpwdField->text();
    // The order of the entries decides which message is shown when several apply. The empty checks
    // come before the comparison: with a password typed and the confirmation left blank, both of
    // the last two are true, and the user is told about the blank field. The result is null when
    // no entry applies.
    const char* problem = QivAccountForm::firstProblem({
        {codeField->text().empty(), "请输入验证码"},
        {password.empty(), "请输入重置支付密码"},
        {confirm.empty(), "再次输入密码不能为空"},
        {password != confirm, "两次输入不一致，需要重新输入"},
    });
    if (problem) {
        QivAccountForm::showProblem(view(), problem);
        return;
    }
    auto self = weakSelf<QivChangePayPwdViewController>();
    // The member's key goes along with the typed account. Success leaves the page through
    // backButtonClicked; a failure shows the error and keeps what was typed for another try.
    MemberModel::set_paypwdWithkey(
        DataStore::curMemberKey(), userField->text(), codeField->text(), password, confirm,
        RequestHUD::spinner(self, "提交中。。。"),
        RequestHUD::hidingSpinner(self,
                                  [](QivChangePayPwdViewController& s, const std::string&) { s.backButtonClicked(); }),
        base::bind(self, [](QivChangePayPwdViewController& s, const base::Error& error) {
            QivAccountForm::showAnswer(s.view(), error.message());
        }));
}
