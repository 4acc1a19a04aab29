/*
 * Builds and runs a page with two forms, of which one shows at a time, for screens that derive
 * from it. A derived screen calls buildForms, which lays out the page and the mobile form and
 * leaves mailView empty. Taps and text events then come back to the methods here, while
 * requestCode and submitBtClicked are left to the derived class. The handlers use the fields
 * directly, so buildForms has to run before them.
 */
#include "app/members/QivPhoneFormViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/widgets/QivAccountForm.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"

void QivPhoneFormViewController::buildForms(const std::string& title, const std::string& phoneTitle,
                                            const std::string& mailTitle) {
    setTitle(title);
    view()->setBackgroundColor(gfx::Color::white());
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivPhoneFormViewController>(), &QivPhoneFormViewController::backButtonClicked)));

    const double width = view()->bounds().size.width;
    const double screenWidth = ui::Screen::mainScreen().bounds().size.width;
    // Leaves 67 on each side and splits the rest between the two buttons. On a screen 320 wide,
    // half is 93 and the panel 186: the first button spans 67 to 160, the second 160 to 253.
    const double half = (screenWidth - 134) / 2;
    const double panelWidth = 2 * half;
    contentView = ui::makeView<ui::ScrollView>({0, 0, width, view()->bounds().size.height});
    contentView->setBackgroundColor(gfx::Color::clear());
    contentView->setDelegate(weakSelf<ui::ScrollViewDelegate>());
    // The panels start at 100 and are 400 high, so they end at 500, inside the scrollable height
    // of 505.
    contentView->setContentSize({width, 505});
    view()->addSubview(contentView);

    auto self = weakSelf<QivPhoneFormViewController>();
    phoneBtn = QivAccountForm::modeButton({67, 60, half, 30}, phoneTitle);
    phoneBtn->setSelected(true);
    mailBtn = QivAccountForm::modeButton({screenWidth / 2, 60, half, 30}, mailTitle);
    // changeBtnSelectedStatus tells the buttons apart by this tag; without it both would choose
    // the mobile form.
    mailBtn->setTag(kMailButtonTag);
    for (const auto& button : {phoneBtn, mailBtn}) {
        button->addAction(base::bind(self, &QivPhoneFormViewController::changeBtnSelectedStatus),
                          ui::ControlEvents::TouchUpInside);
        contentView->addSubview(button);
    }

    phoneView = ui::makeView<ui::View>({67, 100, panelWidth, 400});
    contentView->addSubview(phoneView);
    mailView = ui::makeView<ui::View>({67, 100, panelWidth, 400});
    mailView->setHidden(true);
    contentView->addSubview(mailView);
    // Comes after phoneView is made, because it takes its width from that panel and adds the
    // fields to it.
    initPhoneSubView();
}

// Fields are 33 high and start every 55, which leaves gaps of 22. In a panel 186 wide, the code
// field takes 76, then a gap of 10, and the code button the remaining 100.
void QivPhoneFormViewController::initPhoneSubView() {
    const double panelWidth = phoneView->bounds().size.width;
    auto self = weakSelf<QivPhoneFormViewController>();
    auto delegate = weakSelf<ui::TextFieldDelegate>();
    userField = QivAccountForm::field({0, 0, panelWidth, 33}, "输入手机号", delegate, 24);
    userField->setKeyboardType(ui::KeyboardType::NumberPad);
    codeField = QivAccountForm::field({0, 55, 76, 33}, "验证码", delegate, 24);
    codeBt = QivAccountForm::codeButton({86, 55, panelWidth - 86, 33});
    codeBt->addAction(base::bind(self, &QivPhoneFormViewController::codeBtClicked), ui::ControlEvents::TouchUpInside);
    pwdField = QivAccountForm::passwordField({0, 110, panelWidth, 33}, "重置密码", delegate, 24);
    confpwdField = QivAccountForm::passwordField({0, 165, panelWidth, 33}, "再次输入密码", delegate);
    submitBt = QivAccountForm::blackButton({0, 248, panelWidth, 37}, "提交确认", 30);
    submitBt->addAction(base::bind(self, &QivPhoneFormViewController::submitBtClicked),
                        ui::ControlEvents::TouchUpInside);
    for (const auto& field : {userField, codeField, pwdField, confpwdField}) {
        field->setReturnKeyType(ui::ReturnKeyType::Done);
        phoneView->addSubview(field);
    }
    phoneView->addSubview(codeBt);
    phoneView->addSubview(submitBt);
}

void QivPhoneFormViewController::changeBtnSelectedStatus(ui::Control& sender) {
    const bool mail = sender.tag() == kMailButtonTag;
    // Selection and visibility are set together for both sides, so exactly one form shows and
    // isPhoneMode agrees with it. A sender with another tag selects the mobile form.
    mailBtn->setSelected(mail);
    phoneBtn->setSelected(!mail);
    phoneView->setHidden(mail);
    mailView->setHidden(!mail);
}

// Covers the four fields of the mobile form, not mailTextF. It is virtual, so a derived screen can
// take in its own fields.
void QivPhoneFormViewController::closeKeyBoard() {
    for (const auto& field : {userField, codeField, pwdField, confpwdField}) field->resignFirstResponder();
}

void QivPhoneFormViewController::backButtonClicked() {
    closeKeyBoard();
    dismissFlow();
}

void QivPhoneFormViewController::dismissFlow(ui::ViewController::Completion then) {
    if (presentingViewController()) {
        dismissViewControllerAnimated(true, std::move(then));
    } else {
        then();
    }
}

void QivPhoneFormViewController::codeBtClicked() {
    // Comes before the number is read: ending the edit of the number field runs
    // textFieldDidEndEditing, which cuts the number first.
    closeKeyBoard();
    if (userField->text().empty()) {
        showProblem("请输入手机号");
        return;
    }
    auto self = weakSelf<QivPhoneFormViewController>();
    requestCode(userField->text(), RequestHUD::spinner(self, "发送中..."),
                RequestHUD::hidingSpinner(self,
                                          [](QivPhoneFormViewController& s, const std::string&) {
                                              // The countdown starts when the request has
                                              // succeeded, not at the tap, so a failed request
                                              // does not make the member wait before asking again.
                                              s.countdown_.start(s.sharedSelf<ui::ViewController>(), s.codeBt);
                                          }),
                RequestHUD::failureText(self));
}

bool QivPhoneFormViewController::textField_shouldChangeCharactersInRange(ui::TextField& field,
                                                                         base::text::Range range,
                                                                         const std::string& replacement) {
    // Other fields accept every change; just the number field is passed on to the mobile number
    // check.
    return &field != userField.get() || QivAccountForm::acceptsMobileChange(range, replacement);
}

void QivPhoneFormViewController::textFieldDidEndEditing(ui::TextField& field) {
    // A second pass over the number once editing ends, in addition to the check made on each
    // change.
    if (&field == userField.get()) QivAccountForm::cutMobileNumber(field);
}

bool QivPhoneFormViewController::textFieldShouldReturn(ui::TextField&) {
    // The return key closes the keyboard and does not submit, whichever field it is pressed in.
    closeKeyBoard();
    return true;
}

void QivPhoneFormViewController::showProblem(const std::string& text) { QivAccountForm::showProblem(view(), text); }

void QivPhoneFormViewController::showMessageThenClose(const std::string& text) {
    QivAccountForm::showAnswer(view(), text);
    // The closure holds a bare this and the last argument is a weak reference, so the wait does
    // not keep the screen alive.
    base::RunLoop::main().postAfter(
        QivAccountForm::kFailureHudSeconds, [this] { dismissFlow(); }, weakSelf<QivPhoneFormViewController>());
}
