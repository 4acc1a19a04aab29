/*
 * Shows a titled note on a white page with a back button that pops the screen. The name and title
 * are set before the view loads, because the note copies the title then.
 */
#include "app/widgets/QivPlaceholderViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"

void QivPlaceholderViewController::initWithName(const std::string& screenName, const std::string& title) {
    ui::ViewController::init();
    screenName_ = screenName;
    setTitle(title);
}

void QivPlaceholderViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    // The weak reference keeps the button's action from holding the controller that owns it
    // through the navigation item.
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivPlaceholderViewController>(), &QivPlaceholderViewController::back)));
    auto note = ui::makeView<ui::Label>({20, 120, view()->frame().size.width - 40, 60});
    // Zero lifts the line limit, which the note needs for its line break and for long titles.
    note->setNumberOfLines(0);
    note->setTextAlignment(gfx::TextAlignment::Center);
    note->setTextColor(gfx::Color::fromWhite(0.6));
    note->setText(title() + "\n即将开放");
    view()->addSubview(note);
}

void QivPlaceholderViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The screen below may have hidden the bar for its own header; the way
    // back needs it. (The tab bar follows the stack by itself.)
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void QivPlaceholderViewController::back() {
    // Outside a navigation stack there is nothing to pop, and the tap is ignored.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Use this rather than bare construction, which would leave both name and title unset.
std::shared_ptr<QivPlaceholderViewController> QivPlaceholderViewController::make(const std::string& screenName,
                                                                                const std::string& title) {
    auto placeholder = std::make_shared<QivPlaceholderViewController>();
    placeholder->initWithName(screenName, title);
    return placeholder;
}
