/*
 * Answers what a person would see in the key window and acts on it. Questions about screens walk
 * the tree afresh from the window's root, so nothing is remembered between calls and an answer
 * holds only until the next push, presentation or tab change. Taps look up the bar item, back
 * button or alert button, then go through the driver's tap, which sends touches to a window and
 * runs the main loop until idle. Alerts are asked of the shared AlertQueue instead, so they can be
 * read and answered with no window.
 */
#include "platform/ui/testing/ControllerTesting.hpp"

#include <ctime>

#include "platform/base/Log.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Nib.hpp"
#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ScreenImage.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TabBarItem.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/detail/AlertQueue.hpp"
#include "platform/ui/detail/ModalTransitions.hpp"
#include "platform/ui/testing/Driver.hpp"

namespace ui::testing {

namespace {

// The result of one walk: top is the last controller reached, the other two are the innermost
// containers passed since the last presentation. Each may be null.
struct VisiblePath {
    std::shared_ptr<ViewController> top;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<TabBarController> tabs;
};

VisiblePath visiblePath() {
    VisiblePath path;
    auto window = Window::keyWindow();
    auto c = window ? window->rootViewController() : nullptr;
    // Each pass goes one controller deeper. If a container gives no child, the walk ends with top
    // at the container itself.
    while (c) {
        path.top = c;
        // A presented screen covers whatever presents it, so it is looked for before the container
        // casts, and the containers found so far are dropped because they lie beneath it. With
        // tabs, a navigation stack and a list that presents a plain form, top is the form and both
        // containers are null.
        if (const auto& presented = c->presentedViewControllerDirect()) {
            path.navigation.reset();
            path.tabs.reset();
            c = presented;
        } else if (auto tabs = std::dynamic_pointer_cast<TabBarController>(c)) {
            path.tabs = tabs;
            c = tabs->selectedViewController();
        } else if (auto nav = std::dynamic_pointer_cast<NavigationController>(c)) {
            path.navigation = nav;
            c = nav->topViewController();
        } else {
            break;
        }
    }
    return path;
}

// The strings are held by value, so the answer stays readable after the alert has gone.
AlertInfo infoOf(const detail::AlertPresentation& alert) {
    return {alert.alertTitle(), alert.alertMessage(), alert.buttonTitles()};
}

}  // namespace

std::shared_ptr<ViewController> topViewController() { return visiblePath().top; }
std::shared_ptr<NavigationController> pushOverFirstScreen(Window& window, const std::shared_ptr<ViewController>& screen) {
    auto first = std::make_shared<ViewController>();
    first->init();
    auto nav = std::make_shared<NavigationController>();
    nav->initWithRootViewController(first);
    window.setRootViewController(nav);
    // Settles the first screen as the root before the push, so that the two changes are not
    // handled in one turn of the loop.
    base::RunLoop::main().runUntilIdle();
    nav->pushViewController(screen, false);
    base::RunLoop::main().runUntilIdle();
    return nav;
}

std::shared_ptr<NavigationController> visibleNavigationController() { return visiblePath().navigation; }
std::shared_ptr<TabBarController> visibleTabBarController() { return visiblePath().tabs; }

std::vector<std::shared_ptr<ViewController>> visibleStack() {
    auto nav = visibleNavigationController();
    return nav ? nav->viewControllers() : std::vector<std::shared_ptr<ViewController>>{};
}

std::optional<AlertInfo> presentedAlert() {
    auto top = detail::AlertQueue::top();
    if (!top) return std::nullopt;
    return infoOf(*top);
}

std::vector<AlertInfo> presentedAlerts() {
    std::vector<AlertInfo> infos;
    for (const auto& alert : detail::AlertQueue::shown()) infos.push_back(infoOf(*alert));
    return infos;
}

bool tapAlertButton(int index) {
    auto top = detail::AlertQueue::top();
    if (!top) {
        base::logWarning("tapAlertButton: no alert is showing");
        return false;
    }
    // With two buttons, 0 and 1 pass, while -1 and 2 are logged and refused.
    if (index < 0 || index >= static_cast<int>(top->buttonTitles().size())) {
        base::logWarning("tapAlertButton: no button " + std::to_string(index));
        return false;
    }
    // In a window the tap goes in as touches, so a view lying over the button can take it; true
    // then says that the touches were sent, not that the button was clicked.
    auto view = top->buttonView(index);
    if (view && view->window()) return tap(*view);
    // Shown with no window to lay it on: answer as a tap would.
    top->clickButton(index);
    return true;
}

std::vector<std::string> hudTexts() {
    auto window = Window::keyWindow();
    return window ? hudTextsIn(*window) : std::vector<std::string>{};
}

bool tapTab(int index) {
    auto tabs = visibleTabBarController();
    if (!tabs) return false;
    const auto& bar = tabs->tabBar();
    auto window = bar->window();
    // The index is not compared with the number of tabs here: a null frame from the bar is taken
    // to mean there is no such tab.
    auto frame = bar->itemFrame(index);
    if (!window || bar->isHidden() || frame.isNull()) return false;
    // The frame is in the bar's coordinates and tap wants the window's, which the null target view
    // stands for.
    return tap(*window, bar->convertPoint_toView(frame.center(), nullptr));
}

bool tapBarButton(BarSide side, int index) {
    auto nav = visibleNavigationController();
    if (!nav || nav->isNavigationBarHidden()) return false;
    const auto& bar = nav->navigationBar();
    auto views = side == BarSide::Left ? bar->leftItemViews() : bar->rightItemViews();
    // Checked before the cast to an unsigned index, where -1 would become a huge position.
    if (index < 0 || index >= static_cast<int>(views.size())) return false;
    return tap(*views[static_cast<std::size_t>(index)]);
}

bool tapBack() {
    auto nav = visibleNavigationController();
    if (!nav || nav->isNavigationBarHidden()) return false;
    auto back = nav->navigationBar()->backButton();
    return back && tap(*back);
}

std::shared_ptr<gfx::Image> renderScreen() {
    // With no key window there is no picture, and writeScreenPNG then answers false without
    // touching the path.
    if (!Window::keyWindow()) return nullptr;
    // A fixed time keeps screenshots comparable from run to run.
    return ui::renderScreen(Screen::mainScreen().scale(), "9:41");
}

bool writeScreenPNG(const std::filesystem::path& path) {
    auto picture = renderScreen();
    return picture && writePNG(*picture, path);
}

// Process-wide UI state that is added later needs a line here besides its own registered reset, or
// a test that calls this midway keeps the old value.
void resetControllerState() {
    detail::AlertQueue::reset();
    detail::ModalTransitions::shared().reset();
    Application::sharedApplication().reset();
    Screen::mainScreen().reset();
    Device::currentDevice().reset();
    Storyboard::reset();
    Nib::reset();
    TabBarItem::resetAppearance();
    TabBar::resetAppearance();
}

}  // namespace ui::testing
