#include "app/shell/QivPlaceholderViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/shell/ShellScreens.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"

void QivPlaceholderViewController::initWithName(const std::string& screenName, const std::string& title) {
    init();
    screenName_ = screenName;
    setTitle(title);
}

void QivPlaceholderViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivPlaceholderViewController>(), &QivPlaceholderViewController::back)));
    auto note = ui::makeView<ui::Label>({20, 120, view()->frame().size.width - 40, 60});
    note->setNumberOfLines(0);
    note->setTextAlignment(gfx::TextAlignment::Center);
    note->setTextColor(gfx::Color::fromWhite(0.6));
    note->setText(title() + "\n即将开放");
    view()->addSubview(note);
}

void QivPlaceholderViewController::back() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

std::shared_ptr<ui::ViewController> QivPlaceholderViewController::screenNamed(const std::string& screenName,
                                                                             const std::string& title) {
    if (const auto& make = ShellScreens::shared().screenNamed) {
        if (auto screen = make(screenName)) return screen;
    }
    auto placeholder = std::make_shared<QivPlaceholderViewController>();
    placeholder->initWithName(screenName, title);
    return placeholder;
}
