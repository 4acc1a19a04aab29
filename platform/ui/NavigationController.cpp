/*
 * Keeps a list of controllers and shows the view of the last one beneath a bar. Every change to
 * the list ends in changeStack, which works out who leaves and who joins, then updates the bar. If
 * a new top has to appear on screen, it starts a transition that finishTransition completes from a
 * posted run loop task; otherwise the change is finished at once. The stack, the pending
 * transition and the saved bar looks must stay in step, so other methods build a new list and hand
 * it over instead of editing stack_.
 */
#include "platform/ui/NavigationController.hpp"

#include <algorithm>

#include "platform/base/Log.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/View.hpp"

namespace ui {

namespace {

bool contains(const NavigationController::Controllers& list, const std::shared_ptr<ViewController>& c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

}  // namespace

NavigationController::NavigationController() : bar_(makeView<NavigationBar>()) {
    // Containers place their children; the children adjust their own scroll views.
    setAutomaticallyAdjustsScrollViewInsets(false);
    bar_->hiddenObservers().add([this](bool, bool) { layoutChildren(); }, this);
    bar_->setTranslucencyAction([this] { layoutChildren(); });
}

// The bar is shared and may outlive this controller, while two of its callbacks hold a raw this.
// All of them are taken off here, and a posted end of transition is cancelled.
NavigationController::~NavigationController() {
    bar_->hiddenObservers().removeAll(this);
    bar_->setBackAction({});
    bar_->setTranslucencyAction({});
    if (pendingTask_) base::RunLoop::main().cancel(pendingTask_);
}

void NavigationController::init() {
    ViewController::init();
    // A strong pointer here would make the bar's action keep the controller alive while the
    // controller keeps the bar, so neither would ever be freed.
    std::weak_ptr<NavigationController> weak =
        std::static_pointer_cast<NavigationController>(sharedController());
    bar_->setBackAction([weak] {
        if (auto nav = weak.lock()) nav->popViewControllerAnimated(true);
    });
}

void NavigationController::initWithRootViewController(const std::shared_ptr<ViewController>& root) {
    init();
    if (root) setViewControllers({root}, false);
}

void NavigationController::loadView() {
    auto container = makeView<View>(Screen::mainScreen().bounds());
    container->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // The bar goes in before any screen because installTopView inserts screens below it.
    container->addSubview(bar_);
    setView(container);
    showBarLookOf(topViewController());
    installTopView();
    layoutChildren();
}

// --- The stack ---

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    // Follows the chain of presented controllers to its end: if the stack presents P and P
    // presents Q, the answer is Q.
    if (auto presented = presentedViewController()) {
        while (presented->presentedViewControllerDirect()) presented = presented->presentedViewControllerDirect();
        return presented;
    }
    return topViewController();
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    if (!controller) {
        base::logWarning("pushViewController: nothing to push");
        return;
    }
    // A controller can have one parent and one place in the stack, so one that is already held
    // somewhere, or this controller itself, is refused before anything changes.
    if (contains(stack_, controller) || controller->parentViewController() || controller.get() == this) {
        base::logWarning("pushViewController: the controller is already in a container; ignored");
        return;
    }
    auto next = stack_;
    next.push_back(controller);
    changeStack(std::move(next), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (stack_.size() < 2) {
        base::logWarning("popViewController: nothing above the root to pop; ignored");
        return nullptr;
    }
    // The top is copied first because changeStack replaces stack_, and the copy is also what the
    // caller gets back.
    auto top = stack_.back();
    auto next = stack_;
    next.pop_back();
    changeStack(std::move(next), animated);
    return top;
}

NavigationController::Controllers NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.size() < 2) return {};
    Controllers popped(stack_.begin() + 1, stack_.end());
    changeStack({stack_.front()}, animated);
    return popped;
}

NavigationController::Controllers NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    if (it == stack_.end()) {
        base::logWarning("popToViewController: the controller is not in the stack; ignored");
        return {};
    }
    // Copies everything above the target. With A, B, C, D and target B, the popped list is C, D
    // and the new stack is A, B; a target already on top leaves nothing to pop.
    Controllers popped(it + 1, stack_.end());
    if (popped.empty()) return {};
    changeStack(Controllers(stack_.begin(), it + 1), animated);
    return popped;
}

// Cleans the list before applying it: nulls, repeats and this controller itself are dropped, so A,
// A, B becomes A, B. Controllers whose parent is already this one are kept, which lets a caller
// reorder or trim the current stack. An empty result is allowed and empties the stack.
void NavigationController::setViewControllers(Controllers controllers, bool animated) {
    std::erase(controllers, nullptr);
    Controllers unique;
    for (const auto& c : controllers) {
        if (c.get() == this || contains(unique, c)) continue;
        auto parent = c->parentViewController();
        if (parent && parent.get() != this) {
            base::logWarning("setViewControllers: a controller is already in another container; left out");
            continue;
        }
        unique.push_back(c);
    }
    changeStack(std::move(unique), animated);
}

// Applies a whole new stack, comparing by identity. Going from A, B, C to A, D gives removed B, C
// and added D, while A keeps its parent and gets no move callbacks.
void NavigationController::changeStack(Controllers next, bool animated) {
    // There is room for one pending transition, so an earlier one is completed first and its
    // controllers get their closing callbacks before new ones start.
    if (pending_) finishTransition();
    auto self = sharedController();
    auto oldTop = topViewController();
    auto oldRoot = stack_.empty() ? nullptr : stack_.front();
    Controllers removed;
    Controllers added;
    for (const auto& c : stack_) {
        if (!contains(next, c)) removed.push_back(c);
    }
    for (const auto& c : next) {
        if (!contains(stack_, c)) added.push_back(c);
    }
    // These calls open the parent change. The matching didMoveToParentViewController and
    // removeFromParentViewController come later, below or in finishTransition.
    for (const auto& c : added) addChildViewController(c);
    for (const auto& c : removed) c->willMoveToParentViewController(nullptr);
    stack_ = std::move(next);
    syncBarItems();
    auto newTop = topViewController();
    if (isViewLoaded() && oldTop != newTop) {
        // The old top's look must be saved before the bar is restyled for the new top. The erase
        // further down has to follow, since a popped top has just been saved here too.
        if (oldTop) screenLooks_[oldTop.get()] = bar_->look();
        showBarLookOf(newTop);
    }
    // Keyed by address: a screen that left must not lend its look to a new one at the same place.
    for (const auto& c : removed) screenLooks_.erase(c.get());
    // Only a different first controller matters to the tab bar controller here; pushes and pops
    // above the root skip the refresh.
    if (auto tabs = tabBarController(); tabs && (stack_.empty() ? nullptr : stack_.front()) != oldRoot) {
        tabs->refreshTabBar();
    }

    // A transition needs a visible, loaded stack and a different, existing top. Reordering below
    // the same top, or emptying the stack, takes the immediate path.
    bool onScreen = isVisible() && isViewLoaded() && newTop && oldTop != newTop;
    if (!onScreen) {
        if (isViewLoaded()) installTopView();
        for (const auto& c : removed) {
            // viewIfLoaded avoids creating a view for a screen that was never shown, and the
            // superview test leaves alone a view that now sits elsewhere.
            if (auto v = c->viewIfLoaded(); v && v->superview() == viewIfLoaded()) v->removeFromSuperview();
            c->removeFromParentViewController();
        }
        for (const auto& c : added) c->didMoveToParentViewController(self);
        if (isVisible()) updateBottomBar();
        layoutChildren();
        return;
    }

    // Asking for the view may load it, so this comes before the appearance calls. The new view is
    // then placed and laid out before either screen is told about the change.
    const auto& newView = newTop->view();
    viewIfLoaded()->insertSubviewBelow(newView, bar_);
    updateBottomBar();
    layoutChildren();
    if (oldTop) oldTop->beginAppearanceTransition(false, animated);
    newTop->beginAppearanceTransition(true, animated);
    // The pending record holds shared pointers, so a popped screen stays alive until its closing
    // callbacks have been sent.
    pending_ = Transition{oldTop, newTop, std::move(removed), std::move(added)};
    pendingTask_ = base::RunLoop::main().post(
        [this] {
            // Cleared first so that finishTransition does not try to cancel the task that is
            // running it.
            pendingTask_ = 0;
            finishTransition();
        },
        self);
}

// Runs from the posted task, or early from changeStack when another change arrives. The old top
// may be null, when the stack was empty, but the new top never is, because changeStack requires
// one.
void NavigationController::finishTransition() {
    if (!pending_) return;
    // The record is moved out and cleared before any callback, so a callback that pushes or pops
    // starts a fresh transition instead of finishing this one twice.
    auto t = std::move(*pending_);
    pending_.reset();
    if (pendingTask_) {
        base::RunLoop::main().cancel(pendingTask_);
        pendingTask_ = 0;
    }
    auto self = sharedController();
    if (t.from && t.from != topViewController()) {
        if (auto v = t.from->viewIfLoaded(); v && v->superview() == viewIfLoaded()) v->removeFromSuperview();
    }
    if (t.from) t.from->endAppearanceTransition();
    t.to->endAppearanceTransition();
    for (const auto& c : t.removed) c->removeFromParentViewController();
    for (const auto& c : t.added) c->didMoveToParentViewController(self);
}

// Brings the container in line with the stack without a transition: only the top screen's view
// stays, directly below the bar. Does nothing until the container is loaded.
void NavigationController::installTopView() {
    const auto& container = viewIfLoaded();
    if (!container) return;
    auto top = topViewController();
    for (const auto& c : childViewControllers()) {
        if (c == top) continue;
        if (auto v = c->viewIfLoaded(); v && v->superview() == container) v->removeFromSuperview();
    }
    if (top && top->view()->superview() != container) container->insertSubviewBelow(top->view(), bar_);
}

void NavigationController::showBarLookOf(const std::shared_ptr<ViewController>& top) {
    // Captured once, on the first call, before any screen's look has been applied. Capturing later
    // would record some screen's colours as the default.
    if (!stackLook_) stackLook_ = bar_->look();
    auto found = top ? screenLooks_.find(top.get()) : screenLooks_.end();
    bar_->setLook(found != screenLooks_.end() ? found->second : *stackLook_);
}

void NavigationController::syncBarItems() {
    NavigationBar::Items items;
    // Items follow stack order, root first, so the last one belongs to the top screen.
    for (const auto& c : stack_) items.push_back(c->navigationItem());
    bar_->setItems(std::move(items));
}

// --- Bars ---

bool NavigationController::isNavigationBarHidden() const { return bar_->isHidden(); }

// The second argument is ignored. No layout call is needed here because the constructor registered
// layoutChildren with the bar's hidden observers.
void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    bar_->setHidden(hidden);
}

bool NavigationController::hidesBottomBar() const {
    // The whole stack is asked, not just the top: with A, B, C where only B asks, the tab bar
    // stays hidden under C too.
    return std::any_of(stack_.begin(), stack_.end(), [](const auto& c) { return c->hidesBottomBarWhenPushed(); });
}

void NavigationController::updateBottomBar() {
    auto tabs = tabBarController();
    // The tab bar is shared by all tabs, so a stack that is not the selected one must not change
    // it.
    if (!tabs || tabs->selectedViewController().get() != this) return;
    tabs->tabBar()->setHidden(hidesBottomBar());
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childViewControllersForAppearance() const {
    if (auto top = topViewController()) return {top};
    return {};
}

// Places the bar, then tells each shown screen how much of it the bars cover. With a status bar 20
// high and a visible navigation bar, the bar sits at y 20 and the top cover is 20 plus kHeight;
// with the bar hidden the top cover stays at its default.
void NavigationController::layoutChildren() {
    const auto& container = viewIfLoaded();
    if (!container) return;
    const auto& b = container->bounds();
    double statusTop = 0;
    // Room for the status bar is left only when the container starts at the top; one placed lower
    // down gets none.
    if (!Application::sharedApplication().isStatusBarHidden() &&
        container->convertPoint_toView({0, 0}, nullptr).y < 1) {
        statusTop = Application::sharedApplication().statusBarFrame().height();
    }
    bar_->setFrame({0, statusTop, b.width(), NavigationBar::kHeight});
    bar_->setStatusBarExtension(statusTop);
    BarCover top;
    if (!bar_->isHidden()) top = {statusTop + NavigationBar::kHeight, bar_->isTranslucent()};
    BarCover bottom;
    if (auto tabs = tabBarController()) {
        const auto& tabBar = tabs->tabBar();
        if (!tabBar->isHidden() && tabBar->window() == container->window()) {
            auto tabFrame = tabBar->convertRect_toView(tabBar->bounds(), container.get());
            // The cover is measured from the tab bar's top edge to the container's bottom edge: a
            // container ending at 568 with a tab bar starting at 519 gives 49.
            double overlap = b.maxY() - tabFrame.minY();
            if (overlap > 0 && tabFrame.minY() >= b.minY()) bottom = {overlap, tabBar->isTranslucent()};
        }
    }
    auto place = [&](const std::shared_ptr<ViewController>& c) {
        if (!c) return;
        auto v = c->viewIfLoaded();
        if (v && v->superview() == container) c->placeView(b, top, bottom, statusTop);
    };
    place(topViewController());
    // During a transition the old top's view is still in the container, so it is laid out as well;
    // place ignores a null one.
    if (pending_ && pending_->from != topViewController()) place(pending_->from);
}

}  // namespace ui
