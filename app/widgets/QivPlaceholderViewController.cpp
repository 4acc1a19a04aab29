#include "app/widgets/QivPlaceholderViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"

void QivPlaceholderViewController::initWithName(const std::string& screenName, const std::string& title) {
    ui::ViewController::init();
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

void QivPlaceholderViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The screen below may have hidden the bars for its own header; the way
    // back needs the navigation bar, and the tab bar shows where the stack
    // shows it.
    auto nav = navigationController();
    if (!nav) return;
    nav->setNavigationBarHidden(false, animated);
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(nav->hidesBottomBar());
}

void QivPlaceholderViewController::back() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

std::shared_ptr<QivPlaceholderViewController> QivPlaceholderViewController::make(const std::string& screenName,
                                                                                const std::string& title) {
    auto placeholder = std::make_shared<QivPlaceholderViewController>();
    placeholder->initWithName(screenName, title);
    return placeholder;
}
