/*
 * Builds a scrolling form of three password fields and a submit button, checks the entries on the
 * device and sends them with the session key. The methods share the fields that viewDidLoad
 * creates, so the view must be loaded before any of the others runs. A tap on the button closes
 * the keyboard, then either shows the first problem found or starts the request. Success leaves
 * through backButtonClicked, the same way out as the back button.
 */
#include "app/members/QivChangePwdViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/QivAccountForm.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"

namespace {

// Six characters are too few here: the new password needs seven.
constexpr std::size_t kChangePwdMinimumPassword = 7;

}  // namespace

void QivChangePwdViewController::viewDidLoad() {
    setTitle("修改登录密码");
    view()->setBackgroundColor(gfx::Color::white());
    // Handlers get a weak reference: the controller owns the controls that store them, and a
    // strong one would keep both alive.
    auto self = weakSelf<QivChangePwdViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivChangePwdViewController::backButtonClicked)));

    const double width = view()->bounds().size.width;
    contentView = QivAccountForm::formScrollView(*view(), weakSelf<ui::ScrollViewDelegate>(),
                                                 base::bind(self, &QivChangePwdViewController::closeKeyBoard));

    auto delegate = weakSelf<ui::TextFieldDelegate>();
    // 134 is twice the left inset of 67, which centres the column: a view 320 wide gets fields
    // from 67 to 253.
    const double fieldWidth = width - 134;
    oldpwdField = QivAccountForm::passwordField({67, 32, fieldWidth, 33}, "当前密码", delegate, 24);
    pwdField = QivAccountForm::passwordField({67, oldpwdField->frame().maxY() + 22, fieldWidth, 33}, "新密码",
                                             delegate, 24);
    confpwdField = QivAccountForm::passwordField({67, pwdField->frame().maxY() + 22, fieldWidth, 33}, "确认密码",
                                                 delegate);
    for (const auto& field : {oldpwdField, pwdField, confpwdField}) {
        field->setReturnKeyType(ui::ReturnKeyType::Done);
        contentView->addSubview(field);
    }
    submitBt = QivAccountForm::blackButton({67, confpwdField->frame().maxY() + 50, fieldWidth, 37}, "提交确认", 30);
    submitBt->addAction(base::bind(self, &QivChangePwdViewController::submitBtClicked),
                        ui::ControlEvents::TouchUpInside);
    contentView->addSubview(submitBt);
    contentView->setContentSize({width, submitBt->frame().maxY() + 20});
}

void QivChangePwdViewController::closeKeyBoard() {
    for (const auto& field : {oldpwdField, pwdField, confpwdField}) field->resignFirstResponder();
}

bool QivChangePwdViewController::textFieldShouldReturn(ui::TextField&) {
    closeKeyBoard();
    return true;
}

void QivChangePwdViewController::backButtonClicked() {
    closeKeyBoard();
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void QivChangePwdViewController::submitBtClicked() {
    closeKeyBoard();
    // Taken as typed: a space is part of a password.
    const std::string& old = oldpwdField->text();
    const std::string& password = pwdField->text();
    const std::string& confirm = confpwdField->text();
    // The empty checks come before the length check so that a blank field gets its own message.
    // "abcdef" stops at the length check, while "abcdefg" against "abcdefh" passes it and stops at
    // the comparison. The current password is tested only for being empty, so a shorter one set
    // earlier can still be entered.
    const char* problem = QivAccountForm::firstProblem({
        {old.empty(), "请输入旧密码"},
        {password.empty(), "请输入新密码"},
        {confirm.empty(), "请输入确认密码"},
        {QivAccountForm::isShorterThan(password, kChangePwdMinimumPassword) ||
             QivAccountForm::isShorterThan(confirm, kChangePwdMinimumPassword),
         "密码长度必须大于6位"},
        {password != confirm, "新密码和确认密码不一致，需要重新输入"},
    });
    if (problem) {
        QivAccountForm::showProblem(view(), problem);
        return;
    }
    auto self = weakSelf<QivChangePwdViewController>();
    // Only success pops the page. After a failure the fields keep their text, so the member can
    // correct it and submit again.
    MemberModel::modify_pwdWithkey(
        DataStore::curMemberKey(), old, password, confirm,
        RequestHUD::spinner(self, "提交中。。。"),
        RequestHUD::hidingSpinner(self, [](QivChangePwdViewController& s, const std::string&) { s.backButtonClicked(); }),
        RequestHUD::failureText(self));
}
