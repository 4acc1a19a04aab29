/*
 * Creates the window at the main screen's bounds, sets the status bar through the shared
 * application, and shows the window last, once its background is set.
 */
#include "app/foundation/UIWindow+Launch.hpp"

#include "platform/ui/Application.hpp"
#include "platform/ui/Screen.hpp"

std::shared_ptr<ui::Window> appWindow() {
    auto window = ui::makeView<ui::Window>(ui::Screen::mainScreen().bounds());
    auto& app = ui::Application::sharedApplication();
    app.setStatusBarHidden(false);
    app.setStatusBarStyle(ui::StatusBarStyle::LightContent);
    window->setBackgroundColor(gfx::Color::white());
    window->makeKeyAndVisible();
    return window;
}
