/*
 * Offers a visitor with an unlinked social account two ways on: a registration form, or the login
 * form set to linking. Both button handlers copy the inherited social account into the new form
 * before handing it to QivModelNavController, so the form knows the account when it is shown. The
 * views are stacked downwards, each placed from the final frame of the one above. The outcome is
 * not reported back by the forms: viewWillAppear looks in DataStore for a current member instead.
 */
#include "app/members/AuthorizeViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/foundation/QivModelNavController.hpp"
#include "app/members/QivRegisterViewController.hpp"
#include "app/model/DataStore.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"

namespace {

std::shared_ptr<ui::Label> authorizeLabel(const gfx::Rect& frame, const std::string& text, const gfx::Color& color) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setFont(gfx::Font::system(16));
    label->setTextAlignment(gfx::TextAlignment::Left);
    label->setTextColor(color);
    label->setText(text);
    return label;
}

std::shared_ptr<ui::Button> authorizeButton(const gfx::Rect& frame, const std::string& title) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title, ui::ControlState::Normal);
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    button->layer()->setCornerRadius(6);
    button->setClipsToBounds(true);
    return button;
}

}  // namespace

void AuthorizeViewController::viewDidLoad() {
    setTitle("登录");
    view()->setBackgroundColor(gfx::Color::white());
    // Weak, because the buttons belong to this controller's view: a strong reference in their
    // actions would close a ring and keep the controller alive.
    auto self = weakSelf<AuthorizeViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &AuthorizeViewController::backButtonClicked)));

    const double screenWidth = ui::Screen::mainScreen().bounds().size.width;
    const auto grey = gfx::Color::lightGray();
    auto greeting = authorizeLabel({30, 100, 200, 40}, "亲爱的用户:", grey);
    auto explanation = authorizeLabel({30, greeting->frame().maxY(), screenWidth - 40, 40},
                                      "为了给您更好的服务,请关联一个Kovi账号", gfx::Color::black());
    // One line would cut the sentence short on a narrow screen: it wraps, and
    // what follows moves down with it.
    explanation->setNumberOfLines(0);
    explanation->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    // Measured at the label's own width, after font and text are set, with 1000 as a height no
    // sentence here reaches. The frame can grow but not shrink: a result of 38 leaves the 40
    // points, one of 58 makes the label 58 high and moves what follows down by 18.
    const double wrapped = explanation->sizeThatFits({screenWidth - 40, 1000}).height;
    if (wrapped > explanation->frame().size.height) {
        auto frame = explanation->frame();
        frame.size.height = wrapped;
        explanation->setFrame(frame);
    }
    // With the explanation at its usual 40 points (140 to 180), this label starts at 210, the
    // register button at 260, the next label at 334 and the link button at 384.
    auto newAccount = authorizeLabel({30, explanation->frame().maxY() + 30, 200, 40}, "还没有Kovi账号?", grey);
    registerBtn = authorizeButton({30, newAccount->frame().maxY() + 10, screenWidth - 60, 44}, "快速注册");
    registerBtn->setBackgroundColor(gfx::Color::black());
    registerBtn->addAction(base::bind(self, &AuthorizeViewController::registerBtnClick),
                           ui::ControlEvents::TouchUpInside);
    auto existing = authorizeLabel({30, registerBtn->frame().maxY() + 30, 200, 40}, "已有Kovi账号?", grey);
    bindBtn = authorizeButton({30, existing->frame().maxY() + 10, screenWidth - 60, 44}, "关联账号");
    bindBtn->setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
    bindBtn->layer()->setBorderWidth(1);
    bindBtn->layer()->setBorderColor(grey);
    bindBtn->addAction(base::bind(self, &AuthorizeViewController::bindBtnClick), ui::ControlEvents::TouchUpInside);
    // The list type is spelled out because labels and buttons have different pointer types, from
    // which a bare braced list could not deduce one.
    for (const std::shared_ptr<ui::View>& part :
         std::initializer_list<std::shared_ptr<ui::View>>{greeting, explanation, newAccount, registerBtn, existing,
                                                          bindBtn}) {
        view()->addSubview(part);
    }
}

void AuthorizeViewController::viewWillAppear(bool animated) {
    // Runs on the first appearance too, when there is normally no member yet and the screen stays.
    ui::ViewController::viewWillAppear(animated);
    // Back from a registration or linking login that signed a member in.
    if (DataStore::getCurMember() && presentingViewController()) dismissViewControllerAnimated(true);
}

void AuthorizeViewController::registerBtnClick() {
    auto registration = std::make_shared<QivRegisterViewController>();
    registration->init();
    registration->socialAccount() = socialAccount();
    QivModelNavController::presentFlow(*this, registration);
}

void AuthorizeViewController::bindBtnClick() {
    auto login = std::make_shared<QivLoginViewController>();
    login->init();
    login->loginOther = QivLoginViewController::kLinkingMode;
    login->socialAccount() = socialAccount();
    QivModelNavController::presentFlow(*this, login);
}

void AuthorizeViewController::backButtonClicked() {
    // Without a navigation controller there is nothing to go back to, and the tap does nothing.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
