/*
 * Carries a controller from loading its view through appearing, layout under bars, containment and
 * modal presentation. A change of appearance has two halves, begin and end, and each half passes
 * from a controller down to its children. Presentation links the roots of two controller trees:
 * the begin half and the view insertion happen at once, while the end half is posted to the main
 * run loop. A shared pending count covers the time between, during which a new presentation is
 * refused and a dismissal is queued. The window's root controller goes through the same place,
 * begin and end steps.
 */
#include "platform/ui/ViewController.hpp"

#include <algorithm>

#include "platform/base/Log.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Nib.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TabBarItem.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/detail/ModalTransitions.hpp"

namespace ui {

namespace {

// The address of the static is a key that belongs to no controller. Modal steps are posted under
// it, not under a screen that the destructor's cancelAll names, because they must run to reach
// finish() and release the pending count.
const void* modalOwner() {
    static const char owner = 0;
    return &owner;
}

}  // namespace

ViewController::ViewController() = default;

ViewController::~ViewController() { base::RunLoop::main().cancelAll(weak_from_this()); }

void ViewController::initWithNibName(const std::string& nibName) {
    nibName_ = nibName;
    init();
}

// --- The view ---

const std::shared_ptr<View>& ViewController::view() {
    // The flag stops recursion: a loadView that calls view() before setting one gets the null
    // pointer back instead of loading again.
    if (view_ || loadingView_) return view_;
    loadingView_ = true;
    loadView();
    // Reached when no nib is named, when the nib is missing or holds no usable view, or when an
    // override sets nothing.
    if (!view_) {
        auto view = makeView<View>(Screen::mainScreen().bounds());
        view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        setView(view);
    }
    loadingView_ = false;
    // Runs with view_ set and the flag cleared, so view() called from here returns at once.
    viewDidLoad();
    return view_;
}

void ViewController::setView(const std::shared_ptr<View>& view) {
    if (view_ == view) return;
    // The old view loses its link back to this controller but is not taken out of its superview.
    // The early return above keeps a repeated call from touching the link.
    if (view_) view_->setViewController({}, {});
    view_ = view;
    if (view_) view_->setViewController(weak_from_this(), {});
}

void ViewController::loadView() {
    if (nibName_.empty()) return;
    auto contents = Nib::instantiate(nibName_, sharedController());
    if (!contents) {
        base::logWarning("loadView: no nib named " + nibName_);
        return;
    }
    // An outlet called "view" wins; otherwise the first top-level object is taken.
    if (auto it = contents->outlets.find("view"); it != contents->outlets.end() && it->second) {
        setView(it->second);
    } else if (!contents->topLevelObjects.empty()) {
        setView(contents->topLevelObjects.front());
    }
}

// --- Appearance ---

std::vector<std::shared_ptr<ViewController>> ViewController::childViewControllersForAppearance() const {
    return children_;
}

// The state changes before the callback, so isVisible() already gives the new answer inside
// viewWillAppear. Beginning to appear while still disappearing is accepted and turns the
// transition round without a viewDidDisappear.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        if (isVisible()) return;
        appearance_ = AppearanceState::Appearing;
        appearanceAnimated_ = animated;
        // Loads the view first, so that viewDidLoad comes before viewWillAppear.
        view();
        viewWillAppear(animated);
    } else {
        if (!isVisible()) return;
        appearance_ = AppearanceState::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (const auto& child : childViewControllersForAppearance()) child->beginAppearanceTransition(appearing, animated);
}

// Finishes whichever direction was begun, with the animated flag remembered from then. A settled
// controller returns without forwarding, so an extra call does nothing.
void ViewController::endAppearanceTransition() {
    if (appearance_ == AppearanceState::Appearing) {
        appearance_ = AppearanceState::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    for (const auto& child : childViewControllersForAppearance()) child->endAppearanceTransition();
}

// --- Items ---

void ViewController::setTitle(const std::string& title) {
    title_ = title;
    navigationItem()->setTitle(title);
    // tabBarItem() is virtual and an override may answer null.
    if (auto item = tabBarItem()) item->setTitle(title);
}

const std::shared_ptr<NavigationItem>& ViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = std::make_shared<NavigationItem>();
        navigationItem_->setTitle(title_);
    }
    return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = std::make_shared<TabBarItem>();
        tabBarItem_->setTitle(title_);
    }
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    // After a null item, the default tabBarItem() builds a fresh one from the title.
    tabBarItem_ = std::move(item);
    if (auto tabs = tabBarController()) tabs->refreshTabBar();
}

// --- Layout under the bars ---

void ViewController::setEdgesForExtendedLayout(RectEdge edges) {
    edgesForExtendedLayout_ = edges;
    setNeedsContainerLayout();
}

void ViewController::setExtendedLayoutIncludesOpaqueBars(bool includes) {
    extendedLayoutIncludesOpaqueBars_ = includes;
    setNeedsContainerLayout();
}

void ViewController::setNeedsContainerLayout() {
    // A controller without a parent is not laid out again here; the new flag counts at its next
    // placeView.
    if (auto parent = parent_.lock()) parent->layoutChildren();
}

// Turns the bars into a frame and scroll insets. With an area from 0 to 568, an opaque top bar of
// 64, a translucent bottom bar of 49 and default flags, the view runs from 64 to 568. The top
// inset is then 0, since the frame already clears the bar, and the bottom inset is 568 - 519 = 49.
void ViewController::placeView(const gfx::Rect& area, BarCover top, BarCover bottom, double statusBarHeight) {
    const auto& v = view();
    bool extendTop = (edgesForExtendedLayout_ & RectEdges::Top) && (top.translucent || extendedLayoutIncludesOpaqueBars_);
    bool extendBottom =
        (edgesForExtendedLayout_ & RectEdges::Bottom) && (bottom.translucent || extendedLayoutIncludesOpaqueBars_);
    double y = area.minY() + (top.height > 0 && !extendTop ? top.height : 0);
    double maxY = area.maxY() - (bottom.height > 0 && !extendBottom ? bottom.height : 0);
    // Bars taller than the area give a height of zero, not a negative one.
    v->setFrame({area.minX(), y, area.width(), std::max(0.0, maxY - y)});
    if (automaticallyAdjustsScrollViewInsets_) {
        // The top guide is the status bar even where no bar covers the view.
        double topGuide = area.minY() + std::max(top.height, statusBarHeight);
        double bottomGuide = area.maxY() - bottom.height;
        adjustScrollViewInsets(std::max(0.0, topGuide - y), std::max(0.0, maxY - bottomGuide));
    }
    // Comes last because children are placed within the frame just set.
    layoutChildren();
}

void ViewController::adjustScrollViewInsets(double top, double bottom) {
    // The platform adjusts the scroll view that is the view itself or its first subview.
    std::shared_ptr<View> candidate = view_;
    // When the view itself does not scroll, its first subview is tried; if that does not scroll
    // either, the method returns without changes.
    if (!std::dynamic_pointer_cast<ScrollView>(candidate) && !std::dynamic_pointer_cast<WebView>(candidate) && view_ &&
        !view_->subviews().empty()) {
        candidate = view_->subviews().front();
    }
    auto scroll = std::dynamic_pointer_cast<ScrollView>(candidate);
    if (auto web = std::dynamic_pointer_cast<WebView>(candidate)) {
        // A web view's page starts below the bars as a scroll view's content
        // does; one placed below a bar already is covered by less of it.
        scroll = web->scrollView();
        if (web != view_) {
            // A web view starting at 44 under a top inset of 64 needs just the remaining 20. The
            // bottom is reduced likewise by the gap below the web view.
            top = std::max(0.0, top - web->frame().minY());
            bottom = std::max(0.0, bottom - (view_->bounds().height() - web->frame().maxY()));
        }
    }
    if (!scroll) return;
    // Only the part this controller added is replaced; insets a screen set stay.
    auto inset = scroll->contentInset();
    double oldTop = inset.top;
    // Applies the difference from the last pass. An inset of 74, of which 64 was added here,
    // becomes 30 when the new top is 20, so the screen's own 10 remains.
    inset.top += top - appliedInsetTop_;
    inset.bottom += bottom - appliedInsetBottom_;
    auto indicators = scroll->scrollIndicatorInsets();
    indicators.top += top - appliedInsetTop_;
    indicators.bottom += bottom - appliedInsetBottom_;
    appliedInsetTop_ = top;
    appliedInsetBottom_ = bottom;
    // Content resting at its top has an offset of minus the inset. This is tested against the old
    // inset before the new one is set; an inset going from 0 to 64 then moves the offset from 0 to
    // -64, while content scrolled elsewhere is not moved here.
    bool atTop = scroll->contentOffset().y == -oldTop;
    scroll->setContentInset(inset);
    scroll->setScrollIndicatorInsets(indicators);
    if (atTop) scroll->setContentOffset({scroll->contentOffset().x, -inset.top});
}

// --- Containment ---

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    // Null, the controller itself and an existing child are ignored. A child of another parent
    // leaves that one first, so it is never listed under two. Views are not touched, and
    // didMoveToParentViewController for the new parent is not sent from here.
    if (!child || child.get() == this) return;
    if (auto old = child->parent_.lock()) {
        if (old.get() == this) return;
        child->willMoveToParentViewController(nullptr);
        child->removeFromParentViewController();
    }
    child->willMoveToParentViewController(sharedController());
    children_.push_back(child);
    child->parent_ = sharedController();
}

void ViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    parent_.reset();
    if (!parent) return;
    // The parent's list may hold the last reference, and erasing it would destroy this controller
    // before the callback below.
    auto keep = sharedController();
    std::erase_if(parent->children_, [this](const auto& c) { return c.get() == this; });
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // The search starts at the parent, so a container does not find itself, and it does not cross
    // from a presented screen to its presenter.
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(p)) return tabs;
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::rootAncestor() {
    auto c = sharedController();
    while (auto p = c->parent_.lock()) c = p;
    return c;
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    if (view_) {
        if (auto superview = view_->superview()) return superview;
    }
    if (auto parent = parent_.lock()) return parent;
    return presenting_.lock();
}

// --- Modal presentation ---

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    const ViewController* c = this;
    // Owns the ancestor that c points to, which could otherwise be freed when p leaves scope.
    std::shared_ptr<ViewController> hold;
    while (auto p = c->parent_.lock()) {
        hold = p;
        c = hold.get();
    }
    return c->presenting_.lock();
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    const ViewController* c = this;
    std::shared_ptr<ViewController> hold;
    while (auto p = c->parent_.lock()) {
        hold = p;
        c = hold.get();
    }
    return c->presented_;
}

// Dismissals raise the same count, so this is also true while a screen is leaving.
bool ViewController::isPresentationUnderWay() { return detail::ModalTransitions::shared().pending > 0; }

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           Completion completion) {
    if (!controller) {
        base::logWarning("presentViewController: nothing to present");
        return;
    }
    if (isPresentationUnderWay()) {
        base::logWarning("presentViewController: a presentation is under way; ignored");
        return;
    }
    // The link is kept on the root, so a nested child presents on behalf of its whole tree. A
    // refusal on any of these checks does not call the completion.
    auto presenter = rootAncestor();
    if (presenter->presented_) {
        base::logWarning("presentViewController: this screen already presents another; ignored");
        return;
    }
    if (controller == presenter || controller->parent_.lock() || controller->presenting_.lock()) {
        base::logWarning("presentViewController: the controller is already shown; ignored");
        return;
    }
    auto& transitions = detail::ModalTransitions::shared();
    // Raised before the view loads and the callbacks run, so a present made from them is refused
    // and a dismiss is queued.
    ++transitions.pending;
    presenter->presented_ = controller;
    controller->presenting_ = presenter;

    const auto& presentedView = controller->view();
    std::shared_ptr<Window> window = presenter->view_ ? presenter->view_->window() : nullptr;
    double statusBar = Application::sharedApplication().statusBarFrame().height();
    // Placed before insertion and viewWillAppear, so both see the final frame. No bars are passed;
    // the status bar height alone can produce a top inset.
    controller->placeView(window ? window->bounds() : Screen::mainScreen().bounds(), {}, {}, statusBar);
    if (window) {
        if (presenter->view_->superview() == window) window->insertSubviewAbove(presentedView, presenter->view_);
        else window->addSubview(presentedView);
    } else {
        base::logDebug("presentViewController: the presenter is not in a window; presenting without one");
    }
    bool covers = controller->modalPresentationStyle_ == ModalPresentationStyle::FullScreen;
    // The presenter starts to leave before the new screen starts to appear; one that was not
    // visible gets no callbacks.
    if (covers && presenter->isVisible()) presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);

    std::weak_ptr<ViewController> weakPresenter = presenter;
    base::RunLoop::main().post(
        [weakPresenter, controller, completion = std::move(completion)]() mutable {
            // The presenter is held weakly. If it has gone, the count is still released, but the
            // completion is not called.
            if (auto p = weakPresenter.lock()) p->finishPresentation(controller, std::move(completion));
            else detail::ModalTransitions::shared().finish();
        },
        modalOwner());
}

void ViewController::finishPresentation(const std::shared_ptr<ViewController>& presented, Completion completion) {
    bool covers = presented->modalPresentationStyle_ == ModalPresentationStyle::FullScreen;
    // The presenter's view is removed only if this presentation still stands and the new view is
    // in a window to replace it.
    if (covers && presented_ == presented && view_ && presented->view_ && presented->view_->window()) {
        // The platform takes a covered screen out of the window.
        view_->removeFromSuperview();
    }
    if (appearance_ == AppearanceState::Disappearing) endAppearanceTransition();
    presented->endAppearanceTransition();
    // The count is still raised here, so a dismiss called from the completion is queued.
    if (completion) completion();
    detail::ModalTransitions::shared().finish();
}

void ViewController::dismissViewControllerAnimated(bool animated, Completion completion) {
    auto& transitions = detail::ModalTransitions::shared();
    if (transitions.pending > 0) {
        // Called while a screen comes or goes (from its viewWillAppear, say):
        // dismiss once that is done.
        std::weak_ptr<ViewController> weak = sharedController();
        // The weak reference drops the request, completion included, if the controller goes first.
        // The presented stack is looked up when the request runs, not now.
        transitions.deferred.push_back([weak, animated, completion = std::move(completion)]() mutable {
            if (auto self = weak.lock()) self->runDismissal(animated, std::move(completion));
        });
        return;
    }
    runDismissal(animated, std::move(completion));
}

void ViewController::runDismissal(bool animated, Completion completion) {
    auto root = rootAncestor();
    // If A presents B and B presents C, a call on A dismisses B and C, and a call on B or C
    // dismisses C alone.
    std::shared_ptr<ViewController> presenter = root->presented_ ? root : root->presenting_.lock();
    if (!presenter) {
        base::logWarning("dismissViewController: nothing is presented; ignored");
        return;
    }
    std::vector<std::shared_ptr<ViewController>> stack;
    for (auto c = presenter->presented_; c; c = c->presented_) stack.push_back(c);

    auto& transitions = detail::ModalTransitions::shared();
    ++transitions.pending;
    // The topmost screen goes first, the reverse of the order in which they were presented.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) (*it)->beginAppearanceTransition(false, animated);
    // Read before the presenter's state changes, and kept for the posted step so that begin and
    // end match. A presenter that stayed visible beneath gets neither.
    bool reappears = !presenter->isVisible();
    const auto& firstView = stack.front()->view_;
    // A presenter whose view finishPresentation removed gets it back directly below the first
    // presented view, before its viewWillAppear.
    if (presenter->view_ && !presenter->view_->superview() && firstView && firstView->superview()) {
        firstView->superview()->insertSubviewBelow(presenter->view_, firstView);
    }
    if (reappears) presenter->beginAppearanceTransition(true, animated);

    base::RunLoop::main().post(
        [presenter, stack, reappears, completion = std::move(completion)]() mutable {
            for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
                auto& c = *it;
                if (c->view_) c->view_->removeFromSuperview();
                c->endAppearanceTransition();
                c->presenting_.reset();
                c->presented_.reset();
            }
            // A callback above may have changed the link, so it is cleared only if it still names
            // this stack.
            if (presenter->presented_ == stack.front()) presenter->presented_.reset();
            if (reappears) presenter->endAppearanceTransition();
            if (completion) completion();
            detail::ModalTransitions::shared().finish();
        },
        modalOwner());
}

// --- The window's root ---

std::shared_ptr<ViewController> Window::rootViewController() const { return rootViewController_; }

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
    if (controller == rootViewController_) return;
    // Moved out first, so rootViewController() already answers the new controller during the old
    // one's callbacks.
    auto old = std::move(rootViewController_);
    rootViewController_ = controller;
    if (old) {
        old->beginAppearanceTransition(false, false);
        if (old->view_ && old->view_->superview().get() == this) old->view_->removeFromSuperview();
        // The old root finishes leaving at once, without waiting for the run loop.
        old->endAppearanceTransition();
    }
    if (!controller) return;
    const auto& rootView = controller->view();
    rootView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // Index 0 puts the root view beneath whatever the window already holds.
    insertSubview(rootView, 0);
    controller->placeView(bounds(), {}, {}, Application::sharedApplication().statusBarFrame().height());
    if (isHidden()) return;
    controller->beginAppearanceTransition(true, false);
    // If the root is replaced before this runs, the old controller has already settled as
    // Disappeared and the late call does nothing.
    base::RunLoop::main().post(base::bind(controller, &ViewController::endAppearanceTransition), controller);
}

}  // namespace ui
