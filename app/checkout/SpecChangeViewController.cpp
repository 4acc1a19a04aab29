/*
 * Presents a white screen whose one control is a button that dismisses it. The static entry
 * creates the controller, runs init and shows it from the key window's root controller.
 */
#include "app/checkout/SpecChangeViewController.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Window.hpp"

void SpecChangeViewController::initView() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    closeBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Keeps the button 10 points from the right edge: on a root 320 wide it runs from 260 to 310.
    closeBtn->setFrame({root->bounds().width() - 60, 26, 50, 32});
    closeBtn->setTitle("关闭", ui::ControlState::Normal);
    closeBtn->setTitleColor(gfx::Color::fromRGB(90, 90, 93), ui::ControlState::Normal);
    closeBtn->titleLabel()->setFont(gfx::Font::system(15));
    closeBtn->addAction(base::bind(weakSelf<SpecChangeViewController>(), &SpecChangeViewController::colseBtnClick),
                        ui::ControlEvents::TouchUpInside);
    root->addSubview(closeBtn);
}

void SpecChangeViewController::colseBtnClick() { dismissViewControllerAnimated(true); }

void SpecChangeViewController::presentFromKeyWindow() {
    auto window = ui::Window::keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    // With no key window, or one without a root controller, nothing is created or shown and the
    // caller is not told.
    if (!root) return;
    auto sheet = std::make_shared<SpecChangeViewController>();
    sheet->init();
    root->presentViewController(sheet, true);
}
