/*
 * Shows one of several child controllers at a time above a shared tab bar. Taps enter through
 * userSelectedTab, which consults the delegate, while code enters through the setters; both end in
 * select, which updates the index, the bar, the installed view, the layout and the appearance
 * callbacks. The state they share is tabs_ and selectedIndex_, and the index must be -1 or a
 * position in tabs_ whenever another method runs. init connects the bar's taps, so a controller
 * has to go through it before tapping works.
 */
#include "platform/ui/TabBarController.hpp"

#include <algorithm>

#include "platform/base/Log.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarItem.hpp"
#include "platform/ui/View.hpp"

namespace ui {

// A delegate that does not override this allows the tab to be selected.
bool TabBarControllerDelegate::tabBarController_shouldSelectViewController(TabBarController&,
                                                                           const std::shared_ptr<ViewController>&) {
    return true;
}

void TabBarControllerDelegate::tabBarController_didSelectViewController(TabBarController&,
                                                                        const std::shared_ptr<ViewController>&) {}

TabBarController::TabBarController() : tabBar_(makeView<TabBar>()) {
    setAutomaticallyAdjustsScrollViewInsets(false);
    // Both callbacks capture a raw this. The bar is shared and may outlive the controller, so the
    // destructor has to take them off again.
    tabBar_->hiddenObservers().add([this](bool, bool) { layoutChildren(); }, this);
    tabBar_->setTranslucencyAction([this] { layoutChildren(); });
}

TabBarController::~TabBarController() {
    tabBar_->hiddenObservers().removeAll(this);
    tabBar_->setTranslucencyAction({});
    tabBar_->setSelectAction({}, {});
}

void TabBarController::init() {
    ViewController::init();
    // The action holds only a weak pointer. A strong one would form a cycle, because the
    // controller owns the bar and the bar owns the action.
    std::weak_ptr<TabBarController> weak = std::static_pointer_cast<TabBarController>(sharedController());
    tabBar_->setSelectAction(
        [weak](int index) {
            if (auto tabs = weak.lock()) tabs->userSelectedTab(index);
        },
        {});
}

void TabBarController::loadView() {
    auto container = makeView<View>(Screen::mainScreen().bounds());
    container->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // The bar goes in before installSelectedView runs, since that method inserts the selected view
    // directly below it. setView must also come first, because installSelectedView and
    // layoutChildren return early without a loaded view.
    container->addSubview(tabBar_);
    setView(container);
    installSelectedView();
    layoutChildren();
}

// Replaces the tabs, dropping nulls, repeats and this controller itself: {A, null, B, A} becomes
// {A, B}. The selected controller stays selected if it is still in the list, at its new position;
// otherwise the first tab is chosen.
void TabBarController::setViewControllers(Controllers controllers, bool) {
    auto self = sharedController();
    auto old = selectedViewController();
    bool visible = isVisible();
    std::erase(controllers, nullptr);
    Controllers unique;
    for (const auto& c : controllers) {
        if (c.get() != this && std::find(unique.begin(), unique.end(), c) == unique.end()) unique.push_back(c);
    }
    for (const auto& c : tabs_) {
        if (std::find(unique.begin(), unique.end(), c) != unique.end()) continue;
        // Only the selected tab of a visible controller was on screen, so only that one gets
        // disappearance callbacks, wrapped around the removal of its view.
        if (c == old && visible) c->beginAppearanceTransition(false, false);
        c->willMoveToParentViewController(nullptr);
        if (auto v = c->viewIfLoaded(); v && v->superview() == viewIfLoaded()) v->removeFromSuperview();
        if (c == old && visible) c->endAppearanceTransition();
        c->removeFromParentViewController();
    }
    for (const auto& c : unique) {
        // A controller that is already a child is left alone, so it does not go through the parent
        // callbacks a second time.
        if (c->parentViewController().get() == this) continue;
        addChildViewController(c);
        c->didMoveToParentViewController(self);
    }
    tabs_ = std::move(unique);
    int index = tabs_.empty() ? -1 : 0;
    if (old) {
        auto it = std::find(tabs_.begin(), tabs_.end(), old);
        if (it != tabs_.end()) index = static_cast<int>(it - tabs_.begin());
    }
    // The old index may not fit the new list. Setting -1 also gets past the early return in select
    // when the number is unchanged, and keeps a removed tab from receiving disappearance callbacks
    // twice.
    selectedIndex_ = -1;
    refreshTabBar();
    if (index >= 0) select(index);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    // Only negative values are checked here, so whoever writes selectedIndex_ must keep it inside
    // tabs_.
    return selectedIndex_ < 0 ? nullptr : tabs_[static_cast<std::size_t>(selectedIndex_)];
}

void TabBarController::setSelectedIndex(int index) {
    if (index < 0 || index >= static_cast<int>(tabs_.size())) {
        base::logWarning("setSelectedIndex: no tab " + std::to_string(index) + "; ignored");
        return;
    }
    select(index);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    auto it = std::find(tabs_.begin(), tabs_.end(), controller);
    if (it == tabs_.end()) {
        base::logWarning("setSelectedViewController: not one of the tabs; ignored");
        return;
    }
    select(static_cast<int>(it - tabs_.begin()));
}

void TabBarController::userSelectedTab(int index) {
    if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
    // A copy of the pointer keeps the controller alive across the delegate calls, and the last
    // call names the same controller as the first.
    auto chosen = tabs_[static_cast<std::size_t>(index)];
    if (auto d = delegate(); d && !d->tabBarController_shouldSelectViewController(*this, chosen)) return;
    // A tap on the current tab changes no selection, but the delegate is still told about it
    // below.
    if (index == selectedIndex_) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(chosen)) nav->popToRootViewControllerAnimated(true);
    } else {
        select(index);
    }
    if (auto d = delegate()) d->tabBarController_didSelectViewController(*this, chosen);
}

// Expects a valid index, as the callers check it beforehand.
void TabBarController::select(int index) {
    if (index == selectedIndex_) return;
    auto old = selectedViewController();
    selectedIndex_ = index;
    auto next = selectedViewController();
    tabBar_->setSelectedIndex(index);
    // Off screen, the switch sends no appearance callbacks, and it installs the new view only if
    // the container has been loaded.
    bool visible = isVisible() && isViewLoaded();
    if (!visible) {
        if (isViewLoaded()) installSelectedView();
        layoutChildren();
        return;
    }
    next->view();
    installSelectedView();
    auto nav = std::dynamic_pointer_cast<NavigationController>(next);
    tabBar_->setHidden(nav && nav->hidesBottomBar());
    layoutChildren();
    // The views have already been swapped and laid out when these callbacks run. Both transitions
    // begin before either one ends, with the old screen going first.
    if (old) old->beginAppearanceTransition(false, false);
    next->beginAppearanceTransition(true, false);
    if (old) old->endAppearanceTransition();
    next->endAppearanceTransition();
}

void TabBarController::installSelectedView() {
    const auto& container = viewIfLoaded();
    if (!container) return;
    auto selected = selectedViewController();
    for (const auto& c : tabs_) {
        if (c == selected) continue;
        // viewIfLoaded keeps tabs that were not opened yet from loading their views just to be
        // removed.
        if (auto v = c->viewIfLoaded(); v && v->superview() == container) v->removeFromSuperview();
    }
    // view() loads the selected tab's view on demand. Going below the bar keeps the bar drawn on
    // top.
    if (selected && selected->view()->superview() != container) container->insertSubviewBelow(selected->view(), tabBar_);
}

void TabBarController::refreshTabBar() {
    TabBar::Items items;
    TabBar::Items fallbacks;
    for (const auto& c : tabs_) {
        items.push_back(c->tabBarItem());
        // An empty fallback is pushed as well, so that both lists stay in step with tabs_. A
        // navigation stack followed by a plain screen gives {first screen's item, null}.
        std::shared_ptr<TabBarItem> fallback;
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(c); nav && !nav->viewControllers().empty()) {
            fallback = nav->viewControllers().front()->tabBarItem();
        }
        fallbacks.push_back(fallback);
    }
    tabBar_->setItems(std::move(items));
    tabBar_->setFallbackItems(std::move(fallbacks), {});
    tabBar_->setSelectedIndex(selectedIndex_);
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childViewControllersForAppearance() const {
    // Just the selected child takes part in this controller's own appearance changes; the others
    // are off screen.
    if (auto selected = selectedViewController()) return {selected};
    return {};
}

void TabBarController::layoutChildren() {
    const auto& container = viewIfLoaded();
    if (!container) return;
    const auto& b = container->bounds();
    tabBar_->setFrame({0, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight});
    double statusTop = 0;
    // The status bar matters only if the container starts at the top of the window. A top edge at
    // 0 gets the bar's height, one at 20 gets 0.
    if (!Application::sharedApplication().isStatusBarHidden() &&
        container->convertPoint_toView({0, 0}, nullptr).y < 1) {
        statusTop = Application::sharedApplication().statusBarFrame().height();
    }
    BarCover bottom;
    // A hidden bar covers nothing, so the selected view may use the full height.
    if (!tabBar_->isHidden()) bottom = {TabBar::kHeight, tabBar_->isTranslucent()};
    auto selected = selectedViewController();
    // Layout can run in the middle of a switch, so a view that is not in this container is left
    // untouched.
    if (selected && selected->viewIfLoaded() && selected->viewIfLoaded()->superview() == container) {
        selected->placeView(b, {}, bottom, statusTop);
    }
}

}  // namespace ui

